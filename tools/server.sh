#!/usr/bin/env bash
# Builds the games server and runs it on 127.0.0.1 with its SQLite file in
# the user's data folder ($XDG_DATA_HOME/torquella-server, or
# ~/.local/share/torquella-server). Arguments go to the server, e.g.
# tools/server.sh --port 8932 --config my-tuning.json
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORQUELLA_WERROR="${TORQUELLA_WERROR:-OFF}" -DCMAKE_UNITY_BUILD="${TQ_UNITY:-ON}" >/dev/null
cmake --build build --parallel "${TQ_JOBS:-$(nproc)}" --target torquella-server
data="${XDG_DATA_HOME:-$HOME/.local/share}/torquella-server"
mkdir -p "$data"
has_db=0
for a in "$@"; do [[ "$a" == --db || "$a" == --db=* ]] && has_db=1; done
if [ "$has_db" -eq 1 ]; then
  exec build/src/server/torquella-server --host 127.0.0.1 "$@"
fi
exec build/src/server/torquella-server --host 127.0.0.1 --db "sqlite:$data/torquella-server.db" "$@"
