#!/usr/bin/env bash
# Measures two builds of bench/plugin/processor_bench side by side: ROUNDS
# interleaved rounds (before, after, before, after, ...), each running every
# rate and setting for about a second, and prints the median real-time factor
# of each case and the ratio after / before as a Markdown table.
# Usage: bench/compare-processor.sh BEFORE_BINARY AFTER_BINARY [ROUNDS]
# On a shared machine, run it under the build lock so that no build competes:
#   flock /work/.build.lock bench/compare-processor.sh old/processor_bench build/bench/plugin/processor_bench
set -euo pipefail
if (($# < 2)); then
    echo "usage: $0 BEFORE_BINARY AFTER_BINARY [ROUNDS]" >&2
    exit 2
fi
before=$1 after=$2 rounds=${3:-5}
results=$(mktemp)
trap 'rm -f "$results"' EXIT

for ((round = 1; round <= rounds; ++round)); do
    for build in before after; do
        binary=$before
        [[ $build == after ]] && binary=$after
        "$binary" --benchmark_filter='BM_OneSecondStereo' --benchmark_min_time=1 2>/dev/null |
            awk -v build="$build" '/^BM_OneSecondStereo/ {
                split ($1, part, "[/:]"); rate = part[3]; allOn = part[5]
                for (i = 2; i <= NF; ++i) if ($i ~ /^realtime_factor=/) { sub ("realtime_factor=", "", $i); sub ("/s", "", $i); rtf = $i }
                print build, rate, allOn, rtf }' >>"$results"
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| rate | settings | RTF before | RTF after | ratio |"
echo "|---|---|---|---|---|"
for allOn in 0 1; do
    for rate in 44100 48000 96000; do
        b=$(awk -v r="$rate" -v a="$allOn" '$1 == "before" && $2 == r && $3 == a { print $4 }' "$results" | median)
        a=$(awk -v r="$rate" -v a="$allOn" '$1 == "after" && $2 == r && $3 == a { print $4 }' "$results" | median)
        setting=defaults
        ((allOn)) && setting="all on"
        awk -v r="$rate" -v s="$setting" -v b="$b" -v a="$a" 'BEGIN { printf "| %.1f kHz | %s | %.1f | %.1f | %.2f |\n", r / 1000, s, b, a, a / b }'
    done
done
echo
echo "$rounds interleaved rounds; medians."
