#!/usr/bin/env bash
# The build type a user picks first, Release, builds the libraries, the game
# and the track tool without a warning. Tests and benchmarks are left to the
# main suite's build. Unity batches like the main build (5 minutes on two
# cores instead of 10, far less with a warm compiler cache); TQ_UNITY=OFF
# builds file by file.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh
. tools/cache.sh
echo "-- Release build"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORQUELLA_WERROR=ON -DBUILD_TESTING=OFF \
  -DCMAKE_UNITY_BUILD="${TQ_UNITY:-ON}" >/dev/null
cmake --build build-release --parallel "${TQ_JOBS:-$(nproc)}" --target torquella torquella_tracktool
