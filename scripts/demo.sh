#!/usr/bin/env bash
# Installs what is missing, builds the plug-in formats and the render tool
# (the tests and benchmarks are left to scripts/test.sh), and renders two
# examples through the built VST3 bundle, hosted the way a DAW hosts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh ArgentChannel_VST3 ArgentChannel_LV2 ArgentChannel_Standalone argent-render

artefacts=$PWD/build/source/ArgentChannel_artefacts/Release
render=$PWD/build/tools/render/argent-render_artefacts/Release/argent-render
rate=48000
mkdir -p out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# levels FILE [START LENGTH]: peak and RMS level over all channels, in dBFS.
levels() {
    local file=$1
    shift
    sox "$file" -n ${1:+trim "$1" "$2"} stats 2>&1 |
        awk '/^Pk lev dB/ { peak = $4 } /^RMS lev dB/ { rms = $4 } END { printf "peak %6s dBFS   RMS %6s dBFS", peak, rms }'
}

# drum_loop FILE: four bars of kick, snare and hi-hat at 120 BPM in a room
# with a little noise, then a second of the room alone; stereo, 24 bits.
drum_loop() {
    sox -n -r $rate -c 1 "$work/kick.wav" synth 0.4 sine 160/42 fade l 0 0.4 0.38 gain -5
    sox -n -r $rate -c 1 "$work/snare.wav" synth 0.22 whitenoise synth 0.22 sine mix 185 gain -7 highpass 180 fade l 0 0.22 0.21
    sox -n -r $rate -c 1 "$work/hat.wav" synth 0.06 whitenoise gain -16 highpass 7000 fade l 0 0.06 0.058
    sox -n -r $rate -c 1 "$work/bed.wav" trim 0 2 # silence as long as one bar
    local hits=(-v 1 "$work/bed.wav") sound time
    # One bar: kick on 1, on the "and" of 2 and on 3, snare on 2 and 4, hi-hat on every eighth.
    for hit in kick@0 kick@0.75 kick@1.0 snare@0.5 snare@1.5 hat@0 hat@0.25 hat@0.5 hat@0.75 hat@1.0 hat@1.25 hat@1.5 hat@1.75; do
        sound=${hit%@*} time=${hit#*@}
        sox "$work/$sound.wav" "$work/$hit.wav" pad "$time"
        hits+=(-v 1 "$work/$hit.wav")
    done
    sox -m "${hits[@]}" "$work/bar.wav"
    sox "$work/bar.wav" "$work/loop.wav" repeat 3 pad 0 1
    sox -n -r $rate -c 1 "$work/room.wav" synth 9 pinknoise gain -50
    sox -m -v 1 "$work/loop.wav" -v 1 "$work/room.wav" -b 24 "$1" remix 1 1
}

echo
echo "== Example 1: test signal through the microphone input"
echo "   A steady 440 Hz tone with a decaying 80 Hz thump every half second (4 s, stereo)."
echo "   Microphone input driven at 45 dB, high-pass 60 Hz, LMF +4 dB, HF +3 dB, compressor 4:1, stereo link."
sox -n -r $rate -c 2 -b 24 "$work/tone.wav" synth 4 sine 440 gain -18
sox -n -r $rate -c 2 -b 24 "$work/thump.wav" synth 0.5 sine 80 fade q 0.001 0.5 0.45 gain -6 repeat 7
sox -m -v 1 "$work/tone.wav" -v 1 "$work/thump.wav" out/demo-input.wav
"$render" --force --set inLine=On --set inGain=45 --set hpfOn=On --set hpfHz=60 \
    --set m1Gain=4 --set hiGain=3 --set compOn=On --set compThr=-4 --set compRatio=4 --set linkMode=Stereo \
    out/demo-input.wav out/demo-output.wav
echo "   input:  $(levels out/demo-input.wav)"
echo "   output: $(levels out/demo-output.wav)"

echo
echo "== Example 2: a drum loop through a \"Drum bus\" chain"
echo "   Kick, snare and hi-hat at 120 BPM over a little room noise (9 s, stereo)."
echo "   Drum bus: high-pass 40 Hz; gate opening at -35 dBFS with 20 dB range and fast attack;"
echo "   compressor 4:1 from -12 dBFS with fast attack; LF +4 dB at 63 Hz, LMF -3 dB at 360 Hz,"
echo "   HF +3 dB at 11 kHz; stereo link."
drum_bus=(
    --set hpfOn=On --set hpfHz=40
    --set gateMode=Gate --set gateThr=-15 --set gateRange=20 --set gateRel=200 --set gateFast=On
    --set compOn=On --set compThr=8 --set compRatio=4 --set compFast=On --set compRel=150
    --set loFreq=63 --set loGain=4 --set m1Freq=360 --set m1Gain=-3 --set hiFreq=11000 --set hiGain=3
    --set linkMode=Stereo
)
drum_loop out/drums-input.wav
"$render" --force "${drum_bus[@]}" out/drums-input.wav out/drums-output.wav
echo "   input:  $(levels out/drums-input.wav)   room noise alone (last 0.7 s): $(levels out/drums-input.wav 8.2 0.7 | sed 's/.*RMS *//')"
echo "   output: $(levels out/drums-output.wav)   room noise alone (last 0.7 s): $(levels out/drums-output.wav 8.2 0.7 | sed 's/.*RMS *//')"

echo
echo "VST3 bundle:       $artefacts/VST3/KIVAudioArgentChannel.vst3"
echo "LV2 bundle:        $artefacts/LV2/KIVAudioArgentChannel.lv2"
echo "Standalone app:    $PWD/scripts/standalone.sh (starts $artefacts/Standalone/KIVAudioArgentChannel; needs a display (X11))"
echo "Render tool:       $render"
echo "                   to run it as argent-render: export PATH=\"$(dirname "$render"):\$PATH\""
echo "To install:        cmake --install build --prefix /usr/local   (for every user, as root)"
echo "                   cmake -B build -DLX_USER_INSTALL=ON && cmake --install build   (for you: ~/.vst3, ~/.lv2, ~/.local)"
echo "                   or as a Debian package: (cd build && cpack) && apt install ./build/argent-channel_*.deb"
echo "Example 1:         $PWD/out/demo-input.wav -> $PWD/out/demo-output.wav"
echo "Example 2:         $PWD/out/drums-input.wav -> $PWD/out/drums-output.wav"
