#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs to build, test and demo.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config patch
    juce-modules-source libgtest-dev libbenchmark-dev
    ngspice gnuplot-nox sox lilv-utils jalv jackd2
    # The LV2 specifications, which Debian's JUCE recommends: an LV2 developer
    # has them, so the LV2 tests run with them in place.
    lv2-dev
    # The Debian package's checks: its library dependencies (dpkg-shlibdeps,
    # which reads ELF headers with file) and its desktop entry.
    dpkg-dev file desktop-file-utils
    # Windows under a virtual display for the GUI tests and the pictures:
    # Xvfb, xauth (for xvfb-run), xdotool (clicks and keys), ImageMagick (screen grabs).
    xvfb xauth xdotool imagemagick
    # JUCE finds the font folders through fontconfig's fonts.conf; its default
    # sans-serif face is DejaVu Sans, which the controls' texts are drawn in.
    fonts-dejavu-core fontconfig-config
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
