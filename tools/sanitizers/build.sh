#!/usr/bin/env bash
# Builds the given targets in build-sanitize: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, every source also carrying libFuzzer's coverage
# hooks, so one build serves the test suite and the fuzz drivers; a unity
# build like the main one (TQ_UNITY=OFF builds file by file), through the
# compiler cache (tools/cache.sh). Installs clang and its sanitizer runtimes
# first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh clang libclang-rt-14-dev llvm-14
. tools/cache.sh
# -O1 and line tables: what the sanitizers' reports need, at a good part less
# compile time than -O2 -g.
opt="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" \
  -DTORQUELLA_FUZZ=ON -DTQ_TEST_TIMEOUT=900 -DTORQUELLA_WERROR="${TORQUELLA_WERROR:-OFF}" \
  -DCMAKE_UNITY_BUILD="${TQ_UNITY:-ON}" >/dev/null
cmake --build build-sanitize --parallel "${TQ_JOBS:-$(nproc)}" --target "$@"
