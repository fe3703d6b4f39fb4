#!/usr/bin/env bash
# Configures and builds the project (Release) into build/: everything, or only
# the targets named on the command line (scripts/build.sh argent-render ...).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-$PWD/build/.ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
if (($#)); then
    cmake --build build -j2 --target "$@"
else
    cmake --build build -j2
fi
