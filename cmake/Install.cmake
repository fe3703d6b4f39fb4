# cmake --install build [--prefix DIR] lays the product out where Linux hosts
# and desktops look for it:
#   PREFIX/lib/vst3/KIVAudioArgentChannel.vst3   the VST3 bundle
#   PREFIX/lib/lv2/KIVAudioArgentChannel.lv2     the LV2 bundle
#   PREFIX/bin/argent-channel                    the Standalone app, with its
#       desktop entry and icon under PREFIX/share
#   PREFIX/bin/argent-render                     the render tool
#   PREFIX/share/doc/argent-channel/manual.html  the manual
# A user install (-DLX_USER_INSTALL=ON) puts everything under ~/.local and the
# plug-ins in the user's own plug-in folders, ~/.vst3 and ~/.lv2.
# `cpack` (or the target `package`) makes a Debian package of the same layout
# under /usr.
option(LX_USER_INSTALL "Install for the current user: ~/.local, ~/.vst3 and ~/.lv2" OFF)
if(LX_USER_INSTALL)
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
    set(LX_VST3_DIR "$ENV{HOME}/.vst3")
    set(LX_LV2_DIR "$ENV{HOME}/.lv2")
else()
    set(LX_VST3_DIR lib/vst3)
    set(LX_LV2_DIR lib/lv2)
endif()

set(LX_ARTEFACTS ${CMAKE_BINARY_DIR}/source/ArgentChannel_artefacts/$<CONFIG>)
install(DIRECTORY ${LX_ARTEFACTS}/VST3/KIVAudioArgentChannel.vst3 DESTINATION ${LX_VST3_DIR} USE_SOURCE_PERMISSIONS)
install(DIRECTORY ${LX_ARTEFACTS}/LV2/KIVAudioArgentChannel.lv2 DESTINATION ${LX_LV2_DIR} USE_SOURCE_PERMISSIONS)
install(PROGRAMS ${LX_ARTEFACTS}/Standalone/KIVAudioArgentChannel DESTINATION bin RENAME argent-channel)
install(TARGETS argent-render RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/resources/manual.html DESTINATION share/doc/argent-channel)
install(FILES ${CMAKE_SOURCE_DIR}/resources/argent-channel.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/argent-channel.png DESTINATION share/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME argent-channel)
set(CPACK_PACKAGE_VENDOR "KIV Audio")
set(CPACK_PACKAGE_CONTACT "KIV Audio <support@kivaudio.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Console channel strip plug-in (VST3, LV2), Standalone app and batch renderer")
set(CPACK_PACKAGE_DESCRIPTION "One channel of an analog mixing console, modelled from its components:\n mic/line input, filters, a four-band equaliser, compressor, gate/expander and fader.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The libraries the binaries link against, found by dpkg-shlibdeps, after the
# ones JUCE opens only when a window opens (X11 and its extensions) and the
# fonts the editor's texts are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2, fontconfig-config, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
