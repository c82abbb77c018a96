#!/usr/bin/env bash
# The engine layer never includes game code.
set -euo pipefail
cd "$(dirname "$0")/.."
game='(game_data|vehicle|world|race|front_end|props|services)/'
if grep -rnE "#include \"($game|Game\.h)" src/platform; then
  echo "src/platform must not include game headers" >&2
  exit 1
fi
echo "layering ok"
