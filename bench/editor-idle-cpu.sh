#!/usr/bin/env bash
# The whole Standalone process with its editor open under a virtual display
# (Xvfb), no audio: its CPU time over SECONDS as a share of one core, at 100 %
# and at 200 %. The figures include X11's share of drawing in the process.
# usage: bench/editor-idle-cpu.sh APP [SECONDS]   (run it under xvfb-run -a)
set -euo pipefail
app=$1 seconds=${2:-10}
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for scale in 1 2; do
    home=$(mktemp -d)
    mkdir -p "$home/.config/KIV Audio"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="defaultScale" val="%s"/>\n</PROPERTIES>\n' "$scale" \
        >"$home/.config/KIV Audio/Argent Channel.settings"
    HOME=$home XDG_CONFIG_HOME=$home/.config "$app" >"$home/app.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
        xdotool search --name "KIV Audio Argent Channel" >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 3 # opening and settling
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
    awk -v s="$scale" -v t=$((after - before)) -v hz="$ticks" -v secs="$seconds" \
        'BEGIN { printf "editor at %d00 %%, no audio: %.1f %% of one core over %d s\n", s, 100 * t / hz / secs, secs }'
done
