#!/usr/bin/env bash
# scripts/setup.sh while another program holds the package lock: it says it
# waits, waits until the lock is let go, then installs (a stand-in apt-get
# here, over a stand-in lock file).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
trava="$pasta/lock-frontend"
: >"$trava"
cat >"$pasta/apt-get" <<'FIM'
#!/bin/sh
echo "$*" >>"$(dirname "$0")/chamadas"
FIM
chmod +x "$pasta/apt-get"
falhar() { echo "FALHA: $*" >&2; exit 1; }

# The updater: holds the lock for 3 seconds (fcntl locks are seen the same way).
flock "$trava" sleep 3 &
segurando=$!
sleep 0.5
inicio=$(date +%s)
saida=$(ZELPA_PACOTES="pacote-que-nao-existe-zelpa" ZELPA_APT_GET="$pasta/apt-get" ZELPA_TRAVAS_APT="$trava" \
        bash "$raiz/scripts/setup.sh" 2>&1) || falhar "setup.sh terminou com erro: $saida"
fim=$(date +%s)
wait $segurando
echo "$saida"
echo "$saida" | grep -q "Aguardando ele terminar" || falhar "não disse que esperava"
[ $((fim - inicio)) -ge 2 ] || falhar "não esperou a trava ($((fim - inicio)) s)"
grep -q "install -y -qq --no-install-recommends pacote-que-nao-existe-zelpa" "$pasta/chamadas" \
  || falhar "não instalou depois da espera"

# Held for longer than it may wait: a clear message, nothing installed.
rm -f "$pasta/chamadas"
flock "$trava" sleep 6 &
segurando=$!
sleep 0.5
if saida=$(ZELPA_PACOTES="pacote-que-nao-existe-zelpa" ZELPA_APT_GET="$pasta/apt-get" ZELPA_TRAVAS_APT="$trava" \
           ZELPA_ESPERA_APT=2 bash "$raiz/scripts/setup.sh" 2>&1); then
  falhar "setup.sh não deveria ter continuado"
fi
kill $segurando 2>/dev/null || true
echo "$saida" | grep -q "continua ocupado depois de 2 segundos" || falhar "mensagem da espera esgotada: $saida"
[ ! -e "$pasta/chamadas" ] || falhar "instalou com a trava ocupada"
echo "ok"
