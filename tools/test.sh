#!/usr/bin/env bash
# The test command.
#   tools/test.sh          set-up, build, the layering and format checks and
#                          the whole suite (headless; rendering tests start
#                          their own Xvfb)
#   tools/test.sh --all    the same, then every stage of tools/ci/ in name
#                          order (other build types, sanitizers, fuzzers, the
#                          install, the browser build), each timed
# A stage that fails stops the run. TQ_JOBS caps the parallel compilers and
# test processes.
set -euo pipefail
cd "$(dirname "$0")/.."
all=0
case "${1:-}" in
  "") ;;
  --all) all=1 ;;
  *)
    sed -n '2,/^set/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
    ;;
esac

timings=()
run_stage() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  timings+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
  echo "== $name done in $((SECONDS - start)) s"
}

run_stage build tools/build.sh
run_stage layering tools/check_layering.sh
run_stage format tools/check_format.sh
run_stage suite bash -c 'cd build && ctest --output-on-failure --parallel "${TQ_JOBS:-$(nproc)}" --timeout 60'

if [ "$all" -eq 1 ]; then
  for stage in tools/ci/*.sh; do
    [ -e "$stage" ] || continue
    run_stage "$stage" "$stage"
  done
fi

echo "== times"
printf '%s\n' "${timings[@]}"
echo "$(printf '%5d s' "$SECONDS")  in all"
# CI's budget on two cores; a warning, since a loaded machine is slower.
budget=${TQ_CI_BUDGET:-1500}
if [ "$all" -eq 1 ] && [ "$SECONDS" -gt "$budget" ]; then
  echo "test.sh: warning: the run took $SECONDS s, over CI's budget of $budget s" >&2
fi
