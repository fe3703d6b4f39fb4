#!/usr/bin/env bash
# The Standalone app started over crafted files in the user's folders (run this
# under xvfb-run): its own settings file nested 100,000 deep, the editor's
# settings file with a processing instruction before text (on which JUCE's
# parser never returns) and a layout file that names an external document
# type. The window opens, the two settings files are kept aside as
# "*.damaged", and the layout file, which the product only reads, is left alone.
# usage: standalone_crafted_settings_test.sh APP
set -euo pipefail
source "$(dirname "$0")/standalone_session.sh"

app_settings="$home/.config/KIV Audio Argent Channel.settings"
editor_settings="$home/.config/KIV Audio/Argent Channel.settings"
layout="$home/.config/KIV Audio/KIVConsoleDesk.layout"
mkdir -p "$home/.config/KIV Audio"
awk 'BEGIN { printf "<?xml version=\"1.0\"?>\n<PROPERTIES>"; for (i = 0; i < 100000; i++) printf "<a>";
             for (i = 0; i < 100000; i++) printf "</a>"; print "</PROPERTIES>" }' >"$app_settings"
printf '<?xml version="1.0"?>\n<PROPERTIES><?x?>text<VALUE name="defaultScale" val="2"/></PROPERTIES>\n' >"$editor_settings"
printf '<?xml version="1.0"?>\n<!DOCTYPE PROPERTIES SYSTEM "crafted.dtd">\n<PROPERTIES><VALUE name="layout_lx_compThr" val="&v;"/></PROPERTIES>\n' >"$layout"
printf '<!ENTITY v "10,20,86,82">' >"$home/.config/KIV Audio/crafted.dtd"
layout_before=$(md5sum <"$layout")

start_app "$1"
kill -0 "$pid" 2>/dev/null || fail "the app ended after opening its window"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ $WIDTH -ge 470 && $WIDTH -le 486 ]] || fail "window is $WIDTH wide, not the editor at 100 %"
echo "window open at 100 %"

[[ -f "$app_settings.damaged" ]] || fail "the app's settings file was not kept aside"
[[ -f "$editor_settings.damaged" ]] || fail "the editor's settings file was not kept aside"
[[ $(md5sum <"$layout") == "$layout_before" ]] || fail "the layout file changed"
echo "crafted settings kept aside, layout file left alone"
echo PASS
