#!/usr/bin/env bash
# Makes the pictures in docs/ from the built binaries (run scripts/build.sh first):
# - docs/editor-100.png, docs/editor-200.png: the editor drawn offscreen at 100 % and 200 %;
# - docs/controls-contact-sheet.png: every control in its main states;
# - docs/standalone.png, docs/menu.png: the Standalone app under a virtual display
#   (Xvfb), as it opens and with its right-click menu open.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
docs=$PWD/docs
app=$build/source/ArgentChannel_artefacts/Release/Standalone/KIVAudioArgentChannel
for tool in "$build/tools/editor-snapshot/editor-snapshot" "$build/tools/contact-sheet/controls-contact-sheet" "$app"; do
    [[ -x $tool ]] || { echo "make-screenshots: $tool is not built; run bash scripts/build.sh first" >&2; exit 1; }
done

# Under Xvfb: start the app, take its window, then open the menu on it.
shoot_standalone() {
    "$app" >"$HOME/app.log" 2>&1 &
    local pid=$! window=
    for _ in $(seq 1 100); do
        window=$(xdotool search --name "KIV Audio Argent Channel" 2>/dev/null | head -n 1) && [[ -n $window ]] && break
        sleep 0.1
    done
    [[ -n $window ]] || { echo "make-screenshots: the Standalone window did not appear" >&2; kill "$pid"; return 1; }
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$docs/standalone.png"
    xdotool mousemove $((X + 200)) $((Y + 330)) click 3
    sleep 0.7
    # Down to "Presets" (past A/B, copy and paste; undo and redo are disabled)
    # and open it.
    for _ in 1 2 3 4 5; do
        xdotool key Down
        sleep 0.3
    done
    xdotool key Right
    sleep 0.7
    import -window root -crop "$((WIDTH + 260))x${HEIGHT}+$X+$Y" "$docs/menu.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "wrote $docs/standalone.png $docs/menu.png"
}

# This script runs itself again inside the virtual display for the app.
if [[ ${1:-} == --inside-display ]]; then
    shoot_standalone
    exit
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config
"$build/tools/editor-snapshot/editor-snapshot" "$docs"
"$build/tools/contact-sheet/controls-contact-sheet" "$docs/controls-contact-sheet.png"
xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" --inside-display
