#!/usr/bin/env bash
# The browser build: built with Debian's emscripten into build-web/, then
# played in headless Chromium (tools/web/browser_test.mjs). Prints the
# download size and the browser's frame times of the race.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web.sh test
