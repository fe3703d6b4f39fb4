#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, then the
# plug-in validators on the built bundles, then the in-process suites again in
# sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2 --timeout 600
bash scripts/validate-plugins.sh
bash scripts/test-checked.sh
