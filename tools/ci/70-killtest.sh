#!/usr/bin/env bash
# The kill test with a small count (TQ_KILLS, default 15): the game of the
# main build killed over a menu-race loop, its files checked after each kill.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/killtest.sh "${TQ_KILLS:-15}"
