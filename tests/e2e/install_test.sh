#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file in its place, nothing
# else in bin, and the installed render tool renders through the installed
# VST3 bundle.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
source "$(dirname "$0")/installed_layout.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
check_layout "$work/prefix"
extra=$(ls "$work/prefix/bin" | grep -v -x -e argent-channel -e argent-render || true)
[[ -z $extra ]] || { echo "FAIL: more programs installed than the two: $extra"; exit 1; }

tool=$work/prefix/bin/argent-render
"$tool" --help | grep -q -F "(default: $work/prefix/lib/vst3/KIVAudioArgentChannel.vst3)" \
    || { echo "FAIL: the installed tool does not default to the installed bundle"; "$tool" --help | grep -A1 -e --plugin; exit 1; }
sox -n -r 48000 -c 2 -b 24 "$work/in.wav" synth 0.5 sine 1000 vol 0.25
"$tool" "$work/in.wav" "$work/out.wav" 2>"$work/render.log" || { echo "FAIL: the installed tool did not render: $(cat "$work/render.log")"; exit 1; }
echo "the installed tool rendered through the installed bundle"
echo PASS
