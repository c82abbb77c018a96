#!/usr/bin/env bash
# Builds everything and runs the whole test suite (headless; rendering tests
# start their own Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
tools/check_layering.sh
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
