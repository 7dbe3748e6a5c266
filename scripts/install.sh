#!/usr/bin/env bash
# Installs what is missing, builds the programs and the manuals, makes the
# Debian package (build/zelpa_*.deb) and installs it with apt-get, which
# brings the libraries it declares. `--somente-pacote` stops after making it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(zelpa-cli zelpa_manuais)
if [ -f src/app/main.cpp ]; then targets+=(zelpa); fi
cmake --build build --target "${targets[@]}"
rm -f build/zelpa_*.deb
(cd build && cpack -G DEB >/dev/null)
pacote=$(ls build/zelpa_*.deb)
echo "Pacote: $pacote"
if [ "${1:-}" = "--somente-pacote" ]; then exit 0; fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq "./$pacote" >/dev/null
echo "Instalado: zelpa e zelpa-cli em /usr/bin, manuais e dados em /usr/share/zelpa"
