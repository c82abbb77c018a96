#!/usr/bin/env bash
# The games server: its end-to-end tests again against PostgreSQL (from
# Debian, a cluster of the check's own in a temporary folder), and a small
# bounded load on SQLite and on PostgreSQL. Uses the main build/ that the
# suite has just built (the server and the tests are built there if not).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh postgresql python3
build=${TQ_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORQUELLA_WERROR=ON >/dev/null
fi
cmake --build "$build" --parallel "${TQ_JOBS:-2}" --target torquella torquella-server torquella_tests

. tools/ci/lib/pg_cluster.bash
echo "server: end-to-end tests on PostgreSQL"
TQ_SERVER_TEST_DB="$TQ_PG_ADDRESS" "$build/tests/torquella_tests" --gtest_filter='GamesServer*:WorldLeaderboard*' \
  --gtest_brief=1

echo "server: a small load on SQLite and on PostgreSQL"
tools/server_load.py --server "$build/src/server/torquella-server" --game "$build/src/torquella" \
  --players 50 --results 200 --seconds 60 --db sqlite
tools/server_load.py --server "$build/src/server/torquella-server" --game "$build/src/torquella" \
  --players 50 --results 200 --seconds 60 --db "$TQ_PG_ADDRESS"
