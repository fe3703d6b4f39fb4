#!/usr/bin/env bash
# The Standalone launcher without a display: one clear message and exit
# status 1, where the app itself would crash.
# usage: standalone_display_test.sh LAUNCHER
set -uo pipefail
launcher=$1
number=500
while [[ -e /tmp/.X11-unix/X$number ]]; do number=$((number + 1)); done

failed=0
for display in "" ":$number" ":$number.0"; do
    if [[ -z $display ]]; then
        output=$(env -u DISPLAY bash "$launcher" 2>&1)
    else
        output=$(DISPLAY=$display bash "$launcher" 2>&1)
    fi
    status=$?
    if [[ $status -ne 1 || $output != *"needs a display (X11)"* ]]; then
        echo "FAIL with DISPLAY='$display': status $status, output: $output"
        failed=1
    fi
done
((failed)) || echo "PASS"
exit $failed
