#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, then the
# in-process suites again in sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2 --timeout 600
bash scripts/test-checked.sh
