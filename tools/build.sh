#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/.
# A unity build (several sources compiled as one) takes half the compiler
# time of a file-by-file one; TQ_UNITY=OFF builds file by file. Compiles go
# through the compiler cache (tools/cache.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
. tools/cache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORQUELLA_WERROR="${TORQUELLA_WERROR:-OFF}" -DCMAKE_UNITY_BUILD="${TQ_UNITY:-ON}" >/dev/null
cmake --build build --parallel "${TQ_JOBS:-$(nproc)}"
