# JUCE's plug-in wrappers with the project's fixes.
#
# Debian's JUCE modules cannot be changed, so the one module that needs fixes,
# juce_audio_plugin_client, is copied into the build tree, every patch in
# patches/juce_audio_plugin_client is applied to the copy, and the plug-in's
# wrapper targets are pointed at the copy. Each patch file says what it fixes.
# The copy is made again only when the patches change.

set(LX_PATCH_FOLDER ${CMAKE_SOURCE_DIR}/patches/juce_audio_plugin_client)
set(LX_PATCHED_MODULES ${CMAKE_BINARY_DIR}/juce-patched)
file(GLOB LX_JUCE_PATCHES ${LX_PATCH_FOLDER}/*.patch)
list(SORT LX_JUCE_PATCHES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LX_JUCE_PATCHES})

set(LX_PATCH_STAMP_TEXT "${JUCE_MODULES_DIR}")
foreach(patch_file IN LISTS LX_JUCE_PATCHES)
    file(SHA256 ${patch_file} patch_hash)
    string(APPEND LX_PATCH_STAMP_TEXT " ${patch_hash}")
endforeach()

set(LX_PATCH_STAMP ${LX_PATCHED_MODULES}/patches.stamp)
set(LX_OLD_STAMP_TEXT "")
if(EXISTS ${LX_PATCH_STAMP})
    file(READ ${LX_PATCH_STAMP} LX_OLD_STAMP_TEXT)
endif()

if(NOT LX_OLD_STAMP_TEXT STREQUAL LX_PATCH_STAMP_TEXT)
    find_program(LX_PATCH_PROGRAM patch REQUIRED)
    set(staging ${LX_PATCHED_MODULES}.staging)
    file(REMOVE_RECURSE ${staging} ${LX_PATCHED_MODULES})
    file(COPY ${JUCE_MODULES_DIR}/juce_audio_plugin_client DESTINATION ${staging})
    foreach(patch_file IN LISTS LX_JUCE_PATCHES)
        execute_process(
            COMMAND ${LX_PATCH_PROGRAM} -p1 --forward --batch --silent -d ${staging} -i ${patch_file}
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "The JUCE patch ${patch_file} does not apply to ${JUCE_MODULES_DIR}:\n${patch_output}")
        endif()
    endforeach()
    file(RENAME ${staging} ${LX_PATCHED_MODULES})
    file(WRITE ${LX_PATCH_STAMP} "${LX_PATCH_STAMP_TEXT}")
endif()

# The wrapper targets compile the module's per-format source files, which
# include the wrappers by relative path: pointing them at the copy is enough.
foreach(kind IN ITEMS VST3 LV2 Standalone)
    get_target_property(wrapper_sources juce_audio_plugin_client_${kind} INTERFACE_SOURCES)
    list(TRANSFORM wrapper_sources
        REPLACE "^${JUCE_MODULES_DIR}/juce_audio_plugin_client/" "${LX_PATCHED_MODULES}/juce_audio_plugin_client/")
    set_target_properties(juce_audio_plugin_client_${kind} PROPERTIES INTERFACE_SOURCES "${wrapper_sources}")
endforeach()
