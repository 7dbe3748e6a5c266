#!/usr/bin/env bash
# Installs the Debian packages Zelpa needs to build, run and test.
# Idempotent: installs only what is missing and stays quiet when all is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-pdf-dev
  qt6-translations-l10n qt6-qpa-plugins
  libzip-dev libxlsxwriter-dev libsqlite3-dev zlib1g-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth
  sqlite3 poppler-utils pxlib-dev zip unzip
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Instalando pacotes: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
