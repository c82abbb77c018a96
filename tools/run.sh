#!/usr/bin/env bash
# Builds the game and runs it; arguments are passed to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
exec build/src/torquella "$@"
