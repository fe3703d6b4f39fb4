#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs to build, test and demo.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config patch
    juce-modules-source libgtest-dev libbenchmark-dev
    ngspice gnuplot-nox sox lilv-utils jalv jackd2 fonts-dejavu-core xvfb xauth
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
