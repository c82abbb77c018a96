#!/usr/bin/env bash
# Every C++ source of the clone follows .clang-format (clang-format from
# Debian, installed by tools/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || tools/setup.sh
echo "-- format ($(clang-format --version))"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 -P "${TQ_JOBS:-$(nproc)}" -n 40 clang-format --dry-run --Werror; then
  echo "Files above drift from .clang-format; run clang-format -i on them." >&2
  exit 1
fi
