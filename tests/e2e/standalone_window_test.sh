#!/usr/bin/env bash
# The Standalone app in a real window, started the way a user starts it (run
# this under xvfb-run): the editor opens at 100 % and shows its panel, and a
# right click opens the menu, whose "Size" 150 % makes the editor 705 x 825
# and writes the default size into the user's settings file at once.
# usage: standalone_window_test.sh APP
set -euo pipefail
source "$(dirname "$0")/standalone_session.sh"

start_app "$1"

# The app's frame: a border on each side, its title and message bars on top.
editor_origin() { # width height: sets EX EY, the screen position of the editor
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local border=$(( (WIDTH - $1) / 2 ))
    EX=$((X + border)) EY=$((Y + HEIGHT - border - $2))
    [[ $border -ge 0 && $border -le 8 ]] || fail "window is $WIDTH x $HEIGHT, not around an editor $1 wide"
}

# pixel X Y SCALE: the screen colour at a point of the editor's 470 x 550 frame, as R G B.
pixel() {
    local x y
    x=$(awk -v v="$1" -v s="$3" 'BEGIN { printf "%d", v * s + 0.5 }')
    y=$(awk -v v="$2" -v s="$3" 'BEGIN { printf "%d", v * s + 0.5 }')
    local hex
    hex=$(import -window root -crop "1x1+$((EX + x))+$((EY + y))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1)
    printf '%d %d %d\n' "0x${hex:1:2}" "0x${hex:3:2}" "0x${hex:5:2}"
}

# Colours from the drawing rules: the backdrop between the panels is dark and
# blue-grey, the output panel at (330, 300), clear of controls, about
# (95, 113, 122) (gradient, vignette 7.6 % darker, grain), and the fader cap at
# 0 dB, a quarter down its 55 px at (390, 203.5): its gradient 0xffdccca3 ->
# 0xff978964 at 0.25 under the top shade's 9 % gives cream (185, 171, 134).
check_panel() { # scale
    read -r r g b < <(pixel 157 400 "$1")
    [[ $r -le 48 && $b -gt $r ]] || fail "backdrop at scale $1 is ($r, $g, $b)"
    read -r r g b < <(pixel 330 300 "$1")
    [[ $r -ge 79 && $r -le 111 && $g -ge 97 && $g -le 129 && $b -ge 106 && $b -le 138 ]] || fail "panel at scale $1 is ($r, $g, $b)"
    read -r r g b < <(pixel 390 203.5 "$1")
    [[ $r -ge 173 && $r -le 197 && $g -ge 159 && $g -le 183 && $b -ge 122 && $b -le 146 ]] || fail "fader cap at scale $1 is ($r, $g, $b)"
}

# The pointer stays clear of the window: a control under it shows its value.
xdotool mousemove 1590 1190
editor_origin 470 550
check_panel 1
echo "editor at 100 %: 470 x 550, panel colours as drawn"

# Right click on a knob, then the keyboard: down past the A/B, copy and paste
# items (undo and redo are disabled) and Presets to Size, into its sub-menu,
# 100 %, 125 %, 150 %.
xdotool mousemove $((EX + 260)) $((EY + 300)) click 3
sleep 0.7
for key in Down Down Down Down Down Down Right Down Down Return; do
    xdotool key "$key"
    sleep 0.25
done
xdotool mousemove 1590 1190
sleep 1
editor_origin 705 825
check_panel 1.5
echo "editor at 150 %: 705 x 825, panel colours as drawn"

settings="$home/.config/KIV Audio/Argent Channel.settings"
[[ -f $settings ]] || fail "no settings file at $settings"
grep -q 'name="defaultScale" val="1.5"' "$settings" || fail "settings file does not hold defaultScale 1.5: $(cat "$settings")"
echo "defaultScale 1.5 written"
echo PASS
