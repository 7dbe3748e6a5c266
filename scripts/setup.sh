#!/usr/bin/env bash
# Installs the Debian packages Zelpa needs to build, run and test.
# Idempotent: installs only what is missing and stays quiet when all is there.
# When the system's own updater holds the package lock (often in a new
# machine's first hour), it waits for it, saying so, then goes on.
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
# For the tests of this script: other packages, another apt-get, other locks.
if [ -n "${ZELPA_PACOTES:-}" ]; then read -r -a PACKAGES <<<"$ZELPA_PACOTES"; fi
APT_GET=${ZELPA_APT_GET:-apt-get}
TRAVAS=${ZELPA_TRAVAS_APT:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}
ESPERA_MAXIMA=${ZELPA_ESPERA_APT:-3600}   # seconds

# Whether another process holds a lock (fcntl or flock) on the file: the
# kernel's list of locks names its device and inode (readable by anyone).
trava_ocupada() {
  local f=$1 dev ino maj min
  [ -e "$f" ] || return 1
  dev=$(stat -L -c %D "$f" 2>/dev/null) || return 1
  ino=$(stat -L -c %i "$f" 2>/dev/null) || return 1
  dev=$((16#$dev))
  maj=$(( (dev >> 8) & 0xfff ))
  min=$(( (dev & 0xff) | ((dev >> 12) & 0xfff00) ))
  awk -v alvo="$(printf '%02x:%02x:%s' "$maj" "$min" "$ino")" \
    '{ for (i = 1; i <= NF; i++) if ($i == alvo) { achou = 1 } } END { exit achou ? 0 : 1 }' /proc/locks 2>/dev/null
}

esperar_gerenciador_de_pacotes() {
  local inicio=$SECONDS avisado=0 f ocupada
  while :; do
    ocupada=""
    for f in $TRAVAS; do
      if trava_ocupada "$f"; then ocupada=$f; break; fi
    done
    [ -z "$ocupada" ] && break
    if [ $avisado -eq 0 ]; then
      echo "O gerenciador de pacotes do sistema está ocupado (provavelmente a atualização automática; $ocupada)."
      echo "Aguardando ele terminar para instalar o que falta..."
      avisado=1
    fi
    if [ $((SECONDS - inicio)) -ge "$ESPERA_MAXIMA" ]; then
      echo "O gerenciador de pacotes continua ocupado depois de $ESPERA_MAXIMA segundos. Espere a atualização do" \
           "sistema terminar e rode este comando de novo." >&2
      exit 1
    fi
    sleep 2
  done
  if [ $avisado -eq 1 ]; then echo "O gerenciador de pacotes está livre; continuando."; fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ] && [ -z "${ZELPA_APT_GET:-}" ]; then SUDO="sudo"; fi
  echo "Instalando pacotes: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  esperar_gerenciador_de_pacotes
  # Should the updater take the lock again between the check and the call,
  # apt-get itself waits for it.
  $SUDO "$APT_GET" -o DPkg::Lock::Timeout="$ESPERA_MAXIMA" update -qq >/dev/null
  esperar_gerenciador_de_pacotes
  $SUDO "$APT_GET" -o DPkg::Lock::Timeout="$ESPERA_MAXIMA" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
