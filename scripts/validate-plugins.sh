#!/usr/bin/env bash
# Runs the two plug-in validators on the built bundles, as before a release:
# - Steinberg's VST3 validator with its extensive tests on the VST3 bundle;
# - pluginval at strictness 10, its tests in random order twice over, on the
#   VST3 bundle and on the LV2 bundle (found by its URI), under Xvfb.
# Each pluginval run has a fixed seed, so a failure repeats with the same test
# order and values. Usage: scripts/validate-plugins.sh [SEED] (one seed for
# both formats instead of the fixed ones).
#
# The validators are not packaged by Debian and are not part of the
# repository: they are taken from ../shared/tools/validators beside it. Without
# that folder (a user's clone) the stage is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

validators=../shared/tools/validators
if [ ! -d "$validators" ]; then
    echo "validators: skipped, $validators not found (pluginval and vst3-validator are not in the repository)"
    exit 0
fi
pluginval=$(realpath "$validators/pluginval")
vst3_validator=$(realpath "$validators/vst3-validator")

vst3_seed=${1:-0x2a17}
lv2_seed=${1:-0x5e3d}
artefacts=$PWD/build/source/ArgentChannel_artefacts/Release
vst3_bundle=$artefacts/VST3/KIVAudioArgentChannel.vst3
lv2_bundle=$artefacts/LV2/KIVAudioArgentChannel.lv2
logs=$PWD/build/validators
mkdir -p "$logs"

# Every run gets a private HOME: the validators write settings and logs there,
# and pluginval finds LV2 bundles in its .lv2 folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
private_home() { mktemp -d "$scratch/home.XXXXXX"; }

# run NAME COMMAND...: runs one validator with its output in build/validators;
# prints one line on success, the failures and the log's end otherwise.
failed=0
run() {
    local name=$1 log="$logs/$1.log" start status=0
    shift
    start=$(date +%s)
    "$@" >"$log" 2>&1 || status=$?
    local seconds=$(($(date +%s) - start))
    if [ "$status" -eq 0 ]; then
        echo "validators: $name passed in ${seconds} s"
    else
        grep -E "!!!|FAILED|\[failed\]|Failed" "$log" | head -n 40 || true
        tail -n 15 "$log"
        echo "validators: $name FAILED (exit status $status, full log: $log)"
        failed=1
    fi
}

# pluginval under a virtual display (its editor tests open windows).
pluginval_run() { # HOME SEED PLUGIN [more options]
    local home=$1 seed=$2 plugin=$3
    shift 3
    HOME=$home xvfb-run -a -s "-screen 0 1280x1024x24" "$pluginval" --strictness-level 10 \
        --randomise --repeat 2 --random-seed "$seed" "$@" --validate "$plugin"
}

stage_start=$(date +%s)

home=$(private_home)
run vst3-validator env HOME="$home" "$vst3_validator" -e "$vst3_bundle"

home=$(private_home)
run "pluginval-vst3-seed-$vst3_seed" pluginval_run "$home" "$vst3_seed" "$vst3_bundle"

# LV2: the bundle in the private HOME's .lv2 folder, the plug-in named by its URI.
home=$(private_home)
mkdir -p "$home/.lv2"
cp -r "$lv2_bundle" "$home/.lv2/"
uri=$(LV2_PATH="$home/.lv2" lv2ls | head -n 1)
# pluginval's "Plugin state restoration" cannot pass under LV2 with this
# pluginval: its LV2 host (JUCE 7.0.5) takes an LV2 plug-in's parameter values
# only from the messages the plug-in sends while it processes a block, and the
# test reads the values back after a restore without processing one. Every
# LV2 plug-in whose parameters are messages (all JUCE ones) fails it whatever
# it does. tests/hosted (Lv2Host.*) checks the same round trip in JUCE's LV2
# host with the block in between.
printf '%s\n' "Plugin state restoration" >"$home/lv2-disabled-tests.txt"
run "pluginval-lv2-seed-$lv2_seed" pluginval_run "$home" "$lv2_seed" "$uri" \
    --disabled-tests "$home/lv2-disabled-tests.txt"

echo "validators: stage took $(($(date +%s) - stage_start)) s"
exit "$failed"
