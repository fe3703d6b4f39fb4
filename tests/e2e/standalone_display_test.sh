#!/usr/bin/env bash
# The Standalone app without a display, started through its launcher script
# and directly: one clear message and exit status 1, never a crash. DISPLAY is
# unset, or names a display nobody serves.
# usage: standalone_display_test.sh LAUNCHER APP
set -uo pipefail
launcher=$1 app=$2
number=500
while [[ -e /tmp/.X11-unix/X$number ]]; do number=$((number + 1)); done

failed=0
for command in "bash $launcher" "$app"; do
    for display in "" ":$number" ":$number.0"; do
        if [[ -z $display ]]; then
            output=$(env -u DISPLAY timeout 20 $command 2>&1)
        else
            output=$(DISPLAY=$display timeout 20 $command 2>&1)
        fi
        status=$?
        if [[ $status -ne 1 || $output != *"needs a display (X11)"* ]]; then
            echo "FAIL: $command with DISPLAY='$display': status $status, output: $output"
            failed=1
        fi
    done
done
((failed)) || echo "PASS"
exit $failed
