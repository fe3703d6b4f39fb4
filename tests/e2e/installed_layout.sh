# The files an install lays out under PREFIX (source it): check_layout PREFIX
# fails with the first one missing; installed_files lists them.
installed_files=(
    bin/argent-channel
    bin/argent-render
    lib/vst3/KIVAudioArgentChannel.vst3/Contents/x86_64-linux/KIVAudioArgentChannel.so
    lib/vst3/KIVAudioArgentChannel.vst3/Contents/Resources/manual.html
    lib/lv2/KIVAudioArgentChannel.lv2/libKIVAudioArgentChannel.so
    lib/lv2/KIVAudioArgentChannel.lv2/manifest.ttl
    lib/lv2/KIVAudioArgentChannel.lv2/dsp.ttl
    lib/lv2/KIVAudioArgentChannel.lv2/manual.html
    share/applications/argent-channel.desktop
    share/icons/hicolor/256x256/apps/argent-channel.png
    share/doc/argent-channel/manual.html
)

check_layout() {
    local prefix=$1 file
    for file in "${installed_files[@]}"; do
        [[ -f $prefix/$file ]] || { echo "FAIL: $prefix/$file is not installed"; return 1; }
    done
    for file in bin/argent-channel bin/argent-render; do
        [[ -x $prefix/$file ]] || { echo "FAIL: $prefix/$file is not executable"; return 1; }
    done
    desktop-file-validate "$prefix/share/applications/argent-channel.desktop" || { echo "FAIL: the desktop entry is not valid"; return 1; }
    echo "all ${#installed_files[@]} files in place under $prefix"
}
