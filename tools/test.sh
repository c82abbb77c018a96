#!/usr/bin/env bash
# Builds everything and runs the whole test suite (headless; rendering tests
# start their own Xvfb), then the further checks in tools/ci/, in name order
# (other build types, sanitizers, fuzzers, the install, the browser build).
# TQ_CHECKS=none runs only the main suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
tools/check_layering.sh
(cd build && ctest --output-on-failure --parallel "${TQ_JOBS:-$(nproc)}" --timeout 60)
if [ "${TQ_CHECKS:-all}" != none ]; then
  for check in tools/ci/*.sh; do
    [ -e "$check" ] || continue
    echo "== $check"
    start=$SECONDS
    "$check"
    echo "== $check done in $((SECONDS - start)) s"
  done
fi
