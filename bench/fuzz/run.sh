#!/usr/bin/env bash
# Builds the fuzz targets (clang + libFuzzer + ASan + UBSan) and runs each for
# a bounded time over its corpus in bench/fuzz/corpus/<target>, which grows
# with the new inputs found (merged, so it stays small).
#
#   bash bench/fuzz/run.sh [SEGUNDOS_POR_ALVO] [alvo ...]
#
# Default 60 s per target, every target. Needs clang with the libFuzzer
# runtime, which the ordinary setup does not install:
#
#   apt-get install -y clang-14 libclang-rt-14-dev
#
# Targets: paradox (tables read, written back and read again), arquivo
# (encrypted .dpc archives, their tables read), rtf (read, written, read
# again), csv (reference data), configuracao (Zelpa.cfg read, changed, saved,
# read again). New readers of outside input (the RAIS declaration file, the
# clipboard paste parser) add a function in alvos.cpp, a line in kAlvosFuzz
# and a pair in CMakeLists.txt, and are run here with the others.
set -euo pipefail
cd "$(dirname "$0")"
FUZZ=$(pwd)
RAIZ=$(cd ../.. && pwd)
SEGUNDOS=${1:-60}
shift || true
ALVOS=("$@")
if [ ${#ALVOS[@]} -eq 0 ]; then ALVOS=(paradox arquivo rtf csv configuracao); fi

CLANG=$(command -v clang-14 || command -v clang || true)
CLANGXX=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$CLANG" ] || [ -z "$CLANGXX" ]; then
  echo "clang não encontrado: apt-get install -y clang-14 libclang-rt-14-dev" >&2
  exit 1
fi
BUILD=${ZELPA_FUZZ_BUILD:-$RAIZ/build-fuzz}
CC=$CLANG CXX=$CLANGXX cmake -S "$FUZZ" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "${ZELPA_FUZZ_JOBS:-2}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:malloc_limit_mb=2048
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CORPUS=$FUZZ/corpus
if [ ! -d "$CORPUS/paradox" ]; then "$BUILD/gerar_sementes" "$CORPUS"; fi

RELATORIO=$BUILD/resultado.tsv
printf 'alvo\tsegundos\texecucoes\texec/s\tcobertura\tentradas\tfalhas\n' > "$RELATORIO"
for alvo in "${ALVOS[@]}"; do
  extra=()
  if [ "$alvo" = rtf ]; then extra=("$RAIZ/tests/print/rtf"); fi
  novo=$BUILD/novos/$alvo
  rm -rf "$novo"; mkdir -p "$novo" "$BUILD/falhas/$alvo"
  log=$BUILD/$alvo.log
  set +e
  "$BUILD/${alvo}_fuzz" -max_total_time="$SEGUNDOS" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$BUILD/falhas/$alvo/" "$novo" "$CORPUS/$alvo" "${extra[@]}" \
    >"$log" 2>&1
  rc=$?
  set -e
  # Keep only the inputs that add coverage to the kept corpus.
  "$BUILD/${alvo}_fuzz" -merge=1 -max_len=65536 "$CORPUS/$alvo" "$novo" >>"$log" 2>&1 || true
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  falhas=$(ls "$BUILD/falhas/$alvo" | wc -l)
  entradas=$(ls "$CORPUS/$alvo" | wc -l)
  taxa=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$alvo" "$SEGUNDOS" "${execs:-0}" "${taxa:-0}" "${cov:-?}" "$entradas" "$falhas" \
    >> "$RELATORIO"
  if [ $rc -ne 0 ]; then echo "$alvo: falha (veja $log e $BUILD/falhas/$alvo)" >&2; fi
done
column -t -s $'\t' "$RELATORIO"
