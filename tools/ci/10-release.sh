#!/usr/bin/env bash
# Every C++ source follows .clang-format (clang-format from Debian), and the
# build type a user picks first, Release, builds the libraries, the game and
# the track tool without a warning. Tests and benchmarks are left to the main
# suite's build. Unity batches like the main build (5 minutes on two cores
# instead of 10); TQ_UNITY=OFF builds file by file.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh
if ! command -v clang-format >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang-format
fi

echo "-- format ($(clang-format --version))"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "Files above drift from .clang-format; run clang-format -i on them." >&2
  exit 1
fi

echo "-- Release build"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORQUELLA_WERROR=ON -DBUILD_TESTING=OFF \
  -DCMAKE_UNITY_BUILD="${TQ_UNITY:-ON}" >/dev/null
cmake --build build-release --parallel "${TQ_JOBS:-$(nproc)}" --target torquella torquella_tracktool
