#!/bin/sh
# Pictures of every section of the 2010 and 2022 samples and of every window
# the screen test (tests/app/tst_telas.cpp) opens, at 1024x768 and 800x600,
# and contact sheets to look at them: each sheet shows one screen at both
# sizes side by side, at full size.
#
# Usage: gerar.sh BUILD_DIR OUT_DIR [REDUZIDAS_DIR]
#   OUT_DIR/telas/NAME_WxH.png   every picture (the test's own grab of the window)
#   OUT_DIR/folhas/NAME.png      the sheets
#   OUT_DIR/achados_WxH.txt      what the test found at that size; at 800x600
#                                the fit checks (made for 1024x768) fail for
#                                some sections, and that list is the point
#   REDUZIDAS_DIR                if given, the sheets again, four screens a
#                                page at half size in JPEG (what is kept
#                                beside this script as evidence), with the
#                                800x600 findings
# The screens are laid out offscreen on a screen of each size (Qt's offscreen
# platform reads the screen from a JSON file). Needs ImageMagick's convert.
# Ends with 1 when the test fails at 1024x768.
set -e
build=${1:?BUILD_DIR}
saida=${2:?OUT_DIR}
reduzidas=$3
teste="$build/tests/app/app_tst_telas"
[ -x "$teste" ] || { echo "$teste não existe: cmake --build $build --target app_tst_telas" >&2; exit 2; }
command -v convert >/dev/null || { echo "falta o convert do ImageMagick (apt-get install imagemagick)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rm -rf "$saida/telas" "$saida/folhas"
mkdir -p "$saida/telas" "$saida/folhas"
falhou=0
for tamanho in 1024x768 800x600; do
  printf '{ "screens": [ { "name": "tela", "x": 0, "y": 0, "width": %s, "height": %s, "dpi": 96, "dpr": 1 } ] }\n' \
    "${tamanho%x*}" "${tamanho#*x}" >"$tmp/tela.json"
  rc=0
  XDG_RUNTIME_DIR="$tmp" ZELPA_TELA=$tamanho ZELPA_CAPTURAS="$saida/telas" \
    QT_QPA_PLATFORM="offscreen:configfile=$tmp/tela.json" "$teste" >"$tmp/saida.txt" 2>&1 || rc=$?
  # Each finding: the case, then the lines the test printed for it.
  awk '/^FAIL!/ { sub(/^FAIL!  : TstTelas::/, ""); print; mostra = 1; next }
       /^   Loc:/ { mostra = 0; print ""; next }
       mostra' "$tmp/saida.txt" >"$saida/achados_$tamanho.txt"
  tail -n 2 "$tmp/saida.txt" | head -n 1
  [ "$tamanho" = 1024x768 ] && [ $rc -ne 0 ] && falhou=1
done
# Sheets: NAME at 1024x768 beside NAME at 800x600, the name above.
folha() {   # NAME DESTINATION SCALE
  convert \( "$saida/telas/$1_1024x768.png" -background white -gravity east -splice 16x0 \) \
    "$saida/telas/$1_800x600.png" -gravity north +append \
    \( -background '#d8d8d8' -fill black -font DejaVu-Sans -pointsize 18 label:" $1 — 1024x768 | 800x600 " \) \
    +swap -gravity west -append -resize "$3" "$2"
}
ls "$saida/telas" | sed -n 's/_1024x768\.png$//p' | while read -r nome; do
  if [ -f "$saida/telas/${nome}_800x600.png" ]; then
    folha "$nome" "$saida/folhas/$nome.png" 100%
  else
    convert "$saida/telas/${nome}_1024x768.png" "$saida/folhas/$nome.png"
  fi
done
if [ -n "$reduzidas" ]; then
  mkdir -p "$reduzidas"
  rm -f "$reduzidas"/folha_*.jpg
  ls "$saida/folhas" | awk '{ printf "%s%s", $0, (NR % 4 ? " " : "\n") } END { if (NR % 4) print "" }' >"$tmp/grupos"
  n=0
  while read -r grupo; do
    n=$((n + 1))
    # shellcheck disable=SC2086  # the file names hold no spaces
    (cd "$saida/folhas" && convert $grupo -background white -splice 0x12 -append -resize 50% -quality 60 \
      "$tmp/f.jpg")
    mv "$tmp/f.jpg" "$reduzidas/$(printf 'folha_%02d.jpg' $n)"
  done <"$tmp/grupos"
  cp "$saida/achados_800x600.txt" "$reduzidas/"
fi
exit $falhou
