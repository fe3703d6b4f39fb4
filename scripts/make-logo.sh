#!/usr/bin/env bash
# Draws the maker's logo (resources/kiv_logo.png, 500 x 500 RGBA, white on
# transparent; the editor tints it) with ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 500x500 xc:none \
    -fill none -stroke white -strokewidth 26 -draw "circle 250,250 250,24" \
    -stroke white -strokewidth 10 -draw "circle 250,250 250,68" \
    -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 170 -gravity center -annotate +0-12 "KIV" \
    -fill white -draw "rectangle 130,335 370,353" \
    PNG32:resources/kiv_logo.png
echo "wrote resources/kiv_logo.png"

# The desktop icon of the installed Standalone app: the same logo on a dark
# rounded square, 256 x 256, so that it shows on light and dark panels alike.
convert -size 256x256 xc:none -fill "#2b2b2e" -draw "roundrectangle 8,8 247,247 40,40" \
    \( resources/kiv_logo.png -resize 200x200 \) -gravity center -composite \
    PNG32:resources/argent-channel.png
echo "wrote resources/argent-channel.png"
