#!/usr/bin/env bash
# Builds one fuzz driver (fuzz/NAME_fuzzer.cpp) in build-sanitize and runs it
# for SECONDS on its seed corpus; further arguments go to libFuzzer.
#
#   tools/fuzz.sh NAME SECONDS [-jobs=N ...]
#   NAME: settings games notifications remote_config consent crosspromo
#         picture track dressing command_line replay bindings pad_mappings
#
# New inputs collect in build-sanitize/fuzz-corpus/NAME, findings in
# build-sanitize/fuzz-findings/NAME; the exit status is not 0 when a crash,
# a hang (an input over 60 s), a leak or an undefined-behaviour report was
# found. The last line gives the executions of the run.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  sed -n '2,/^set/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
name=$1 seconds=$2
shift 2
[ -f "fuzz/${name}_fuzzer.cpp" ] || { echo "fuzz.sh: no driver named '$name'" >&2; exit 2; }
tools/sanitizers/build.sh "fuzz_$name" >/dev/null
. tools/sanitizers/env.sh

seeds=(fuzz/corpus/"$name")
# The tracks' and the dressing's seeds are the shipped files themselves.
case $name in track | dressing) seeds=(assets/tracks) ;; esac
work=build-sanitize/fuzz-corpus/$name
findings=build-sanitize/fuzz-findings/$name
mkdir -p "$work" "$findings"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
build-sanitize/fuzz/"fuzz_$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  tail -60 "$log" >&2
  echo "fuzz.sh: $name found a fault (see $findings)" >&2
  exit $status
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
echo "fuzz $name: ${runs:-?} executions in $seconds s, no crash, hang, leak or undefined behaviour"
