#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 and starts the programs
# there: a minimal bookworm is unpacked into a folder (debootstrap; its
# tarball is kept between runs), the package goes in with
# `apt-get install --no-install-recommends ./zelpa_*.deb`, so what it
# declares in Depends must be enough, and inside that system:
#   zelpa-cli versao / exemplo 2024 (fresh HOME) / listar / verificar 1,
#   man -w zelpa-cli, the desktop entry validated, and
#   zelpa (offscreen) still running after a few seconds with a quiet stderr.
# Needs root (chroot, mounts) and the Debian package registry. Not part of
# CI: slow, network. Run as `nice -n 19 bash scripts/verificar_pacote.sh`.
# Options: --sem-construir (use the newest build/zelpa_*.deb as it is),
#          --manter (keep the unpacked system for a look afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
renice -n 19 $$ >/dev/null 2>&1 || true

construir=1
manter=0
for a in "$@"; do
  case "$a" in
    --sem-construir) construir=0 ;;
    --manter) manter=1 ;;
    *) echo "Opção desconhecida: $a" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -ne 0 ]; then
  echo "Este script precisa ser executado como root (chroot e montagens)." >&2
  exit 2
fi

PASTA=${ZELPA_VERIFICACAO:-/var/tmp/zelpa-verificacao}
BASE="$PASTA/bookworm-minbase.tgz"
RAIZ="$PASTA/raiz"
mkdir -p "$PASTA"

# The mirror this machine already uses for bookworm, so the check reaches the
# same registry as apt-get here.
espelho() {
  local uri=""
  if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    uri=$(awk '/^URIs:/ && !/security/ {print $2; exit}' /etc/apt/sources.list.d/*.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '/^deb / && !/security/ {print $2; exit}' /etc/apt/sources.list)
  fi
  echo "$uri"
}
ESPELHO=$(espelho)
if [ -z "$ESPELHO" ]; then
  echo "Nenhum repositório do Debian configurado em /etc/apt." >&2
  exit 2
fi

if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
fi

# 1. The package.
if [ "$construir" = 1 ]; then
  bash scripts/install.sh --somente-pacote
fi
pacote=$(ls -t build/zelpa_*.deb 2>/dev/null | head -1 || true)
if [ -z "$pacote" ]; then
  echo "Pacote não encontrado em build/ (rode sem --sem-construir)." >&2
  exit 2
fi
echo "Pacote: $pacote"

# 2. A clean system, from the cached tarball when there is one.
if [ ! -s "$BASE" ]; then
  echo "Baixando o sistema mínimo (uma vez; fica em $BASE)..."
  rm -rf "$PASTA/tarball"
  debootstrap --variant=minbase --make-tarball="$BASE.tmp" bookworm "$PASTA/tarball" "$ESPELHO" \
    >"$PASTA/debootstrap-tarball.log" 2>&1
  mv "$BASE.tmp" "$BASE"
  rm -rf "$PASTA/tarball"
fi

desmontar() {
  for m in "$RAIZ/dev/pts" "$RAIZ/dev" "$RAIZ/sys" "$RAIZ/proc"; do
    if mountpoint -q "$m" 2>/dev/null; then umount -l "$m" || true; fi
  done
}
limpar() {
  desmontar
  if [ "$manter" = 0 ]; then rm -rf "$RAIZ"; fi
}
trap limpar EXIT

desmontar
rm -rf "$RAIZ"
echo "Preparando o sistema limpo em $RAIZ..."
debootstrap --variant=minbase --unpack-tarball="$BASE" bookworm "$RAIZ" "$ESPELHO" \
  >"$PASTA/debootstrap.log" 2>&1
mount -t proc proc "$RAIZ/proc"
mount -t sysfs sys "$RAIZ/sys"
mount --bind /dev "$RAIZ/dev"
mount --bind /dev/pts "$RAIZ/dev/pts"
cp /etc/resolv.conf "$RAIZ/etc/resolv.conf"
cp "$pacote" "$RAIZ/tmp/"
nome=$(basename "$pacote")

dentro() { chroot "$RAIZ" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

falhas=0
ok() { echo "OK     $1"; }
falha() { echo "FALHA  $1"; falhas=$((falhas + 1)); }

# 3. The package with only what it declares.
dentro bash -c 'export DEBIAN_FRONTEND=noninteractive;
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "/tmp/'"$nome"'"' \
  >"$PASTA/instalacao.log" 2>&1 \
  && ok "apt-get install ./$nome (sem recomendados)" \
  || { falha "apt-get install ./$nome (veja $PASTA/instalacao.log)"; tail -20 "$PASTA/instalacao.log"; exit 1; }
echo "Pacotes instalados no sistema limpo: $(dentro dpkg-query -W -f='.' | wc -c)"

# The programs run as an ordinary user with an empty home, as on a new desktop.
dentro useradd -m -s /bin/bash usuario >/dev/null 2>&1 || true
comousuario() {
  chroot --userspec=usuario:usuario "$RAIZ" /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
    HOME=/home/usuario XDG_RUNTIME_DIR=/tmp/xdg-usuario "$@"
}
dentro bash -c 'mkdir -p /tmp/xdg-usuario && chown usuario:usuario /tmp/xdg-usuario && chmod 700 /tmp/xdg-usuario'

passo() {
  local titulo=$1; shift
  local saida
  if saida=$(comousuario "$@" 2>&1); then
    ok "$titulo"
  else
    falha "$titulo"
  fi
  echo "$saida" | head -8 | sed 's/^/         /'
}
passo "zelpa-cli versao" zelpa-cli versao
passo "zelpa-cli exemplo 2024 (HOME vazio)" zelpa-cli exemplo 2024
passo "zelpa-cli listar" zelpa-cli listar
passo "zelpa-cli verificar 1" zelpa-cli verificar 1
# Printing lays text out with the fonts the package depends on.
passo "zelpa-cli imprimir 1 (PDF)" zelpa-cli imprimir 1 /home/usuario/impressao.pdf
if [ -s "$RAIZ/home/usuario/impressao.pdf" ]; then ok "PDF impresso ($(stat -c %s "$RAIZ/home/usuario/impressao.pdf") bytes)"
else falha "PDF impresso vazio ou ausente"; fi
for m in $(cd "$RAIZ/usr/share/zelpa" && ls *.pdf 2>/dev/null); do ok "manual /usr/share/zelpa/$m"; done
# Archives and spreadsheets go through modules in /usr/lib/zelpa.
passo "zelpa-cli backup 1" bash -c 'mkdir -p /home/usuario/copias && zelpa-cli backup 1 /home/usuario/copias'
passo "zelpa-cli restaurar (a cópia)" bash -c 'zelpa-cli restaurar /home/usuario/copias/*.dpc'
passo "zelpa-cli exportar (planilha)" zelpa-cli exportar "SELECT * FROM Prestacoes" /home/usuario/prestacoes.xlsx

# 4. The window program, offscreen: alive after a few seconds, nothing alarming.
comousuario QT_QPA_PLATFORM=offscreen zelpa >"$RAIZ/tmp/zelpa.out" 2>"$RAIZ/tmp/zelpa.err" &
pid=$!
sleep 6
if kill -0 "$pid" 2>/dev/null; then
  ok "zelpa (offscreen) em execução após 6 s"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
else
  wait "$pid" 2>/dev/null && rc=0 || rc=$?
  falha "zelpa (offscreen) terminou antes de 6 s (código $rc)"
fi
# The offscreen platform itself notes that it cannot pass size hints on to a
# window system; that line is the platform's, not the program's.
grep -v -x 'This plugin does not support propagateSizeHints()' "$RAIZ/tmp/zelpa.err" >"$RAIZ/tmp/zelpa.err2" || true
if [ -s "$RAIZ/tmp/zelpa.err2" ]; then
  falha "zelpa escreveu na saída de erros:"
  head -20 "$RAIZ/tmp/zelpa.err2" | sed 's/^/         /'
else
  ok "zelpa: nada na saída de erros além do aviso da plataforma offscreen"
fi

# 5. Tools a desktop brings (not dependencies of ours): the manual page and
# the desktop entry.
dentro bash -c 'export DEBIAN_FRONTEND=noninteractive;
  apt-get install -y -qq --no-install-recommends man-db desktop-file-utils' \
  >"$PASTA/ferramentas.log" 2>&1 || echo "(man-db/desktop-file-utils não instalados)"
if dentro sh -c 'command -v man' >/dev/null 2>&1; then
  if s=$(dentro man -w zelpa-cli 2>&1); then ok "man -w zelpa-cli: $s"; else falha "man -w zelpa-cli: $s"; fi
fi
if dentro sh -c 'command -v desktop-file-validate' >/dev/null 2>&1; then
  if s=$(dentro desktop-file-validate /usr/share/applications/zelpa.desktop 2>&1) && [ -z "$s" ]; then
    ok "desktop-file-validate zelpa.desktop"
  else
    falha "desktop-file-validate zelpa.desktop: $s"
  fi
fi
icone=/usr/share/icons/hicolor/scalable/apps/zelpa.svg
if [ -f "$RAIZ$icone" ]; then ok "ícone $icone"; else falha "ícone $icone ausente"; fi

echo
if [ "$falhas" = 0 ]; then
  echo "Instalação e início verificados num Debian 12 limpo."
else
  echo "$falhas verificação(ões) falharam."
fi
[ "$falhas" = 0 ]
