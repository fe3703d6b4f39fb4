#!/usr/bin/env bash
# Starts the Standalone app. It needs an X11 display, and without one JUCE's
# window code crashes, so this checks for one first and says so instead.
# usage: scripts/standalone.sh [APP_ARGUMENTS...]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
app="$repo/build/source/ArgentChannel_artefacts/Release/Standalone/KIVAudioArgentChannel"

# True when $DISPLAY names an X server that accepts connections: a local
# display through its socket, a remote one (such as an ssh tunnel) over TCP.
display_reachable() {
    local display=${DISPLAY:-}
    [[ $display =~ ^([^:]*):([0-9]+)(\.[0-9]+)?$ ]] || return 1
    local host=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]}
    if [[ -z $host || $host == unix ]]; then
        [[ -S /tmp/.X11-unix/X$number ]]
    else
        timeout 2 bash -c "exec 3<>/dev/tcp/$host/$((6000 + number))" 2>/dev/null
    fi
}

if ! display_reachable; then
    echo "KIVAudioArgentChannel needs a display (X11); DISPLAY is ${DISPLAY:-not set}." >&2
    echo "Run it on a desktop, or under a virtual display: xvfb-run -a $0" >&2
    exit 1
fi
if [[ ! -x $app ]]; then
    echo "The Standalone app is not built yet: run bash scripts/demo.sh first." >&2
    exit 1
fi
exec "$app" "$@"
