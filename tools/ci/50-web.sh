#!/usr/bin/env bash
# The browser build: built with Debian's emscripten into build-web/ (warnings
# as errors, as the desktop build), then played in headless Chromium
# (tools/web/browser_test.mjs). Prints the download size and the browser's
# frame times of the race.
set -euo pipefail
cd "$(dirname "$0")/../.."

skip() {
  echo "50-web: SKIPPED, $1"
  exit 0
}

# Only a machine whose package manager cannot give emscripten and chromium
# skips; anything else that goes wrong fails the check.
command -v apt-get >/dev/null 2>&1 || skip "no apt-get: the browser build needs Debian's emscripten and chromium"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || skip "not root and no sudo: the packages cannot be installed"
  SUDO="sudo"
fi
for p in emscripten chromium; do
  if ! apt-cache show "$p" >/dev/null 2>&1; then
    $SUDO apt-get update -qq
    apt-cache show "$p" >/dev/null 2>&1 || skip "apt has no package $p for this machine"
  fi
done

TORQUELLA_WERROR=ON tools/web.sh test
