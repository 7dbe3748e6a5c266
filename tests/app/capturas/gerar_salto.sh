#!/bin/sh
# Takes the pictures of the jump from a pendency (the index with its counts,
# the pendencies window over the main window) under Xvfb at 1024x768 into
# this folder, and, offscreen, the main window at 1024x768 with the
# pendencies window along its bottom after a jump to the last field of a
# short section and to a statement cell.
# Run from the build folder: sh ../tests/app/capturas/gerar_salto.sh
set -e
pasta=$(cd "$(dirname "$0")" && pwd)
ZELPA_CAPTURAS="$pasta" ZELPA_TESTE_DADOS="$pasta/../../../data" ZELPA_TESTE_FONTE="$pasta/../.." LC_ALL=C.UTF-8 \
    xvfb-run -a -s '-screen 0 1024x768x24' tests/app/app_tst_salto -platform xcb capturas
ZELPA_CAPTURAS="$pasta" ZELPA_TESTE_DADOS="$pasta/../../../data" ZELPA_TESTE_FONTE="$pasta/../.." LC_ALL=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen tests/app/app_tst_salto "campoForaDaJanela:1024x768 fim de seção curta" \
    "campoForaDaJanela:1024x768 célula de demonstrativo"
