#!/usr/bin/env bash
# The whole test suite and end-to-end autoplay runs of the game under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize, clang; the
# same build gives the fuzz drivers of 60-fuzz.sh). Any report fails the
# check: undefined behaviour aborts, leaks fail at exit.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/sanitizers/build.sh torquella torquella_tests torquella_tracktool fuzzers
. tools/sanitizers/env.sh

(cd build-sanitize && LD_PRELOAD="$TQ_KEEP_GL_DRIVER" ctest --output-on-failure --parallel "${TQ_JOBS:-$(nproc)}")

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# From the consent pop-up through the menu into races and back, twice over.
build-sanitize/src/torquella --headless --autoplay --frames 24000 --data-dir "$data/loop" 2>"$data/loop.log" ||
  { tail -80 "$data/loop.log" >&2; echo "sanitizers: the autoplay loop failed" >&2; exit 1; }
wins=$(grep -c '"won":true' "$data/loop.log" || true)
[ "$wins" -ge 2 ] || { tail -40 "$data/loop.log" >&2; echo "sanitizers: $wins races won in the loop" >&2; exit 1; }
# One race of each mode straight from the command line.
for mode in race time; do
  build-sanitize/src/torquella --headless --mode "$mode" --track 1 --car 2 --autoplay --quit-after-race \
    --data-dir "$data/$mode" >"$data/$mode.out" 2>"$data/$mode.log" ||
    { tail -80 "$data/$mode.log" >&2; echo "sanitizers: the $mode race failed" >&2; exit 1; }
  grep -q '"mode"' "$data/$mode.out" || { echo "sanitizers: no result from the $mode race" >&2; exit 1; }
done
echo "sanitizers: suite and autoplay runs clean ($wins races won in the loop)"
