#!/bin/sh
# Pictures of the main window at 1024x768 and 800x600 (Xvfb) with the
# sections whose layout was fixed for small screens, from the 2022 sample.
# Usage: gerar.sh BUILD_DIR   (writes the PNG files beside this script and
# fails when the program writes anything on standard error)
set -e
build=${1:-build}
aqui=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/src/cli/zelpa-cli" --pasta "$tmp/p" --estado RJ exemplo 2022 >/dev/null 2>&1
falhas=0
for tamanho in 1024x768 800x600; do
  for tela in "Instituição" "Propósito e Finalidade" "Informações Sobre os Órgãos da Organização" \
              "Ações Judiciais ou Processos Administrativos em que a Organização é Ré" "Auxílios e Contribuições" \
              "Descrição dos Bens Imóveis Próprios" "Ativo" \
              "Profissional de Contabilidade Responsável pelas Informações das Demonstrações Contábeis"; do
    nome=$(echo "$tela" | iconv -f utf-8 -t ascii//TRANSLIT | tr -cd 'A-Za-z0-9 ' | cut -c1-40 | tr ' ' '_')
    XDG_RUNTIME_DIR="$tmp" xvfb-run -a -s "-screen 0 ${tamanho}x24" \
      "$build/src/app/zelpa" --pasta "$tmp/p" --abrir 1 --tela "$tela" \
      --captura "$aqui/${nome}_${tamanho}.png" 2>"$tmp/erro.txt" || falhas=$((falhas + 1))
    if [ -s "$tmp/erro.txt" ]; then
      echo "$tela ($tamanho):"; cat "$tmp/erro.txt"; falhas=$((falhas + 1))
    fi
  done
done
exit $falhas
