#!/bin/sh
# Pictures of the main window with each registration section open, under a
# real X server (Xvfb) at 1024x720 and 800x600, from the sample report.
# Usage: gerar.sh BUILD_DIR   (writes the PNG files beside this script and
# fails when the program writes anything on standard error)
set -e
build=${1:-build}
aqui=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Two program folders: the sample's seat is in RJ; configured for SP, the
# "main address in this state" entry appears too.
"$build/src/cli/zelpa-cli" --pasta "$tmp/rj" --estado RJ exemplo 2023 >/dev/null 2>&1
mkdir -p "$tmp/sp" && cp -r "$tmp/rj/." "$tmp/sp/"
sed -i "s|^Estado=.*|Estado=SP|; s|^DatabasePath=.*|DatabasePath=$tmp/sp|" "$tmp/sp/Zelpa.cfg"
falhas=0
for tamanho in 1024x720 800x600; do
  for tela in "Cadastro" "Endereço Principal neste Estado" "Outros Endereços" "Quadro Associativo" \
              "Estatuto e Regimento Interno" "Representante Legal da Organização"; do
    pasta="$tmp/rj"
    [ "$tela" = "Endereço Principal neste Estado" ] && pasta="$tmp/sp"
    nome=$(echo "$tela" | iconv -f utf-8 -t ascii//TRANSLIT | tr ' ' '_')
    XDG_RUNTIME_DIR="$tmp" xvfb-run -a -s "-screen 0 ${tamanho}x24" \
      "$build/src/zelpa/zelpa" --pasta "$pasta" --abrir 1 --tela "$tela" \
      --captura "$aqui/${nome}_${tamanho}.png" 2>"$tmp/erro.txt" || falhas=$((falhas + 1))
    if [ -s "$tmp/erro.txt" ]; then
      echo "$tela ($tamanho):"; cat "$tmp/erro.txt"; falhas=$((falhas + 1))
    fi
  done
done
exit $falhas
