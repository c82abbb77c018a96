#!/usr/bin/env bash
# A short run of every fuzz driver (tools/fuzz.sh; TQ_FUZZ_SECONDS each,
# default 20), so a regression in the code that reads outside input shows
# at once. Uses the build of 50-sanitizers.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
for driver in fuzz/*_fuzzer.cpp; do
  name=$(basename "$driver" _fuzzer.cpp)
  tools/fuzz.sh "$name" "${TQ_FUZZ_SECONDS:-20}"
done
