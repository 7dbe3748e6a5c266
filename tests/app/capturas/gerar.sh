#!/bin/sh
# Pictures of the main window at 1024x768 and 800x600 (Xvfb) with the
# sections whose layout was fixed for small screens, from the 2022 sample
# (tests/app/tst_telas.cpp checks every section offscreen).
# Usage: gerar.sh BUILD_DIR   (writes the PNG files beside this script and
# fails when the program writes anything on standard error)
set -e
build=${1:-build}
aqui=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/src/cli/zelpa-cli" --pasta "$tmp/p" --estado RJ exemplo 2022 >/dev/null 2>&1
falhas=0
captura() {   # TAMANHO TELA
  nome=$(echo "$2" | iconv -f utf-8 -t ascii//TRANSLIT | tr -cd 'A-Za-z0-9 ' | cut -c1-40 | tr ' ' '_')
  XDG_RUNTIME_DIR="$tmp" xvfb-run -a -s "-screen 0 ${1}x24" \
    "$build/src/app/zelpa" --pasta "$tmp/p" --abrir 1 --tela "$2" \
    --captura "$aqui/${nome}_${1}.png" 2>"$tmp/erro.txt" || falhas=$((falhas + 1))
  if [ -s "$tmp/erro.txt" ]; then
    echo "$2 ($1):"; cat "$tmp/erro.txt"; falhas=$((falhas + 1))
  fi
}
# Every fixed section at 1024x768; the ones that must also wrap at 800x600.
for tela in "Instituição" "Propósito e Finalidade" "Informações Sobre os Órgãos da Organização" \
            "Ações Judiciais ou Processos Administrativos em que a Organização é Ré" "Auxílios e Contribuições" \
            "Descrição dos Bens Imóveis Próprios" "Ativo" \
            "Profissional de Contabilidade Responsável pelas Informações das Demonstrações Contábeis"; do
  captura 1024x768 "$tela"
done
for tela in "Instituição" "Ações Judiciais ou Processos Administrativos em que a Organização é Ré" \
            "Propósito e Finalidade" "Ativo"; do
  captura 800x600 "$tela"
done
exit $falhas
