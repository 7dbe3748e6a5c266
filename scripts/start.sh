#!/usr/bin/env bash
# Installs what is missing, builds and starts the program on the default
# data folder (extra arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
if [ -x build/src/zelpa/zelpa ]; then
  exec build/src/zelpa/zelpa "$@"
fi
exec build/src/cli/zelpa-cli "$@" listar
