#!/usr/bin/env bash
# Instructions per channel and sample of LXStripProcessor::processBlock, counted
# by callgrind (independent of the machine's load), for one second of stereo
# audio at 48 kHz with the default settings and with everything on.
# Usage: bench/count-instructions.sh PROCESSOR_BENCH_BINARY [OUTPUT_FOLDER]
# Keeps the callgrind files in OUTPUT_FOLDER (default: a temporary folder) for
# callgrind_annotate.
set -euo pipefail
if (($# < 1)); then
    echo "usage: $0 PROCESSOR_BENCH_BINARY [OUTPUT_FOLDER]" >&2
    exit 2
fi
binary=$1
folder=${2:-$(mktemp -d)}
mkdir -p "$folder"
for allOn in 0 1; do
    out="$folder/callgrind.all_on_$allOn.out"
    # One iteration of one second: valgrind is slow enough that the minimum
    # time is reached after the first.
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='LXStripProcessor::processBlock*' \
        "$binary" --benchmark_filter="BM_OneSecondStereo/rate:48000/all_on:$allOn\$" --benchmark_min_time=0.01 \
        >/dev/null 2>"$out.log"
    instructions=$(awk '/Collected/ { print $4 }' "$out.log")
    setting=defaults
    ((allOn)) && setting="all on"
    awk -v s="$setting" -v n="$instructions" 'BEGIN { printf "%s: %d instructions, %.0f per channel and sample\n", s, n, n / 96000 }'
done
echo "callgrind files in $folder"
