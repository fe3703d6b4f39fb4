#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and renders a demo signal
# through the built VST3 bundle, hosted the way a DAW hosts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

artefacts=build/source/ArgentChannel_artefacts/Release
render=build/tools/render/argent-render_artefacts/Release/argent-render
mkdir -p out
# A demo signal: a drum-like decaying 80 Hz thump every half second under a
# 440 Hz tone, in stereo at 48 kHz.
sox -n -r 48000 -c 2 -b 24 out/demo-input.wav synth 4 sine 440 gain -18 \
    : synth 0.5 sine 80 fade q 0.001 0.5 0.45 gain -6 repeat 7
"$render" --force --set compOn=1 --set compThr=-4 --set compRatio=4 \
    --set inLine=1 --set inGain=45 --set hpfOn=1 --set hpfHz=60 \
    --set m1Gain=4 --set hiGain=3 --set linkMode=Stereo \
    out/demo-input.wav out/demo-output.wav

echo
echo "VST3 bundle:       $PWD/$artefacts/VST3/KIVAudioArgentChannel.vst3"
echo "LV2 bundle:        $PWD/$artefacts/LV2/KIVAudioArgentChannel.lv2"
echo "Standalone app:    $PWD/$artefacts/Standalone/KIVAudioArgentChannel"
echo "Demo input:        $PWD/out/demo-input.wav"
echo "Demo output:       $PWD/out/demo-output.wav"
