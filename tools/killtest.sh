#!/usr/bin/env bash
# Kill test: SIGKILLs the game COUNT times over a menu-race loop, at random
# moments and around its saves, and checks after each kill that its files
# parse and no coin, win or opened track was lost (tools/killtest/main.cpp).
#
#   tools/killtest.sh COUNT [SEED]
#
# Uses the game of the main build (build/, made by tools/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:?usage: tools/killtest.sh COUNT [SEED]}
[ -x build/src/torquella ] || tools/build.sh
cmake --build build --target torquella torquella_killtest >/dev/null
exec build/tools/killtest/torquella_killtest --game build/src/torquella --kills "$count" ${2:+--seed "$2"}
