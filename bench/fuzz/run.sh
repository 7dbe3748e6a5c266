#!/usr/bin/env bash
# Builds the fuzz targets (clang + libFuzzer + ASan + UBSan) and runs each for
# a bounded time over its corpus in bench/fuzz/corpus/<target>, which then
# becomes the smallest set of old and new inputs with the same coverage.
#
#   bash bench/fuzz/run.sh [SEGUNDOS_POR_ALVO] [alvo ...]
#
# Default 60 s per target, every target, one after the other. Settings:
#   ZELPA_FUZZ_JUNTOS=1          the targets run at the same time (a long
#                                campaign: SEGUNDOS is then the whole run)
#   ZELPA_FUZZ_EXECUCOES=N       each target stops after N executions
#   ZELPA_FUZZ_NICE=19           niceness of the runs (default 19: the
#                                machine stays usable)
#   ZELPA_FUZZ_RELATORIO=file    where the table goes (default
#                                build-fuzz/resultado.tsv)
# Needs clang with the libFuzzer runtime, which the ordinary setup does not
# install:
#
#   apt-get install -y clang-14 libclang-rt-14-dev
#
# Targets: paradox (tables read, written back and read again), arquivo
# (encrypted .dpc archives, their tables read), rtf (read, written, read
# again), csv (reference data), configuracao (Zelpa.cfg read, changed, saved,
# read again), rais (RAIS declaration files), colagem (clipboard text pasted
# into typed columns). A new reader of outside input adds a function in
# alvos.cpp, a line in kAlvosFuzz and a pair in CMakeLists.txt, and is run
# here with the others.
set -euo pipefail
cd "$(dirname "$0")"
FUZZ=$(pwd)
RAIZ=$(cd ../.. && pwd)
SEGUNDOS=${1:-60}
shift || true
ALVOS=("$@")
if [ ${#ALVOS[@]} -eq 0 ]; then ALVOS=(paradox arquivo rtf csv configuracao rais colagem); fi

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
# Seeds for a target that has no corpus yet (the others keep theirs).
SEMENTES=$BUILD/sementes
rm -rf "$SEMENTES"
"$BUILD/gerar_sementes" "$SEMENTES" >/dev/null
for alvo in "${ALVOS[@]}"; do
  if [ ! -d "$CORPUS/$alvo" ] && [ -d "$SEMENTES/$alvo" ]; then cp -r "$SEMENTES/$alvo" "$CORPUS/$alvo"; fi
done

RELATORIO=${ZELPA_FUZZ_RELATORIO:-$BUILD/resultado.tsv}
printf 'alvo\tsegundos\texecucoes\texec/s\tcobertura\tentradas\tfalhas\n' > "$RELATORIO"
EXECUCOES=()
if [ -n "${ZELPA_FUZZ_EXECUCOES:-}" ]; then EXECUCOES=(-runs="$ZELPA_FUZZ_EXECUCOES"); fi
NICE=${ZELPA_FUZZ_NICE:-19}

rodar() {
  local alvo=$1
  local extra=()
  if [ "$alvo" = rtf ]; then extra=("$RAIZ/tests/print/rtf"); fi
  local novo=$BUILD/novos/$alvo
  rm -rf "$novo"; mkdir -p "$novo" "$BUILD/falhas/$alvo"
  local log=$BUILD/$alvo.log
  local inicio=$SECONDS rc=0
  nice -n "$NICE" "$BUILD/${alvo}_fuzz" -max_total_time="$SEGUNDOS" "${EXECUCOES[@]}" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD/falhas/$alvo/" "$novo" "$CORPUS/$alvo" \
    "${extra[@]}" >"$log" 2>&1 || rc=$?
  local duracao=$((SECONDS - inicio))
  local execs cov taxa
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  taxa=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  # The kept corpus becomes the smallest set of inputs, old and new, that
  # covers what they all cover (so its replay in the tests stays quick);
  # the inputs that once failed (regressao-*) always stay.
  local minimo=$BUILD/minimo/$alvo
  rm -rf "$minimo"; mkdir -p "$minimo"
  if nice -n "$NICE" "$BUILD/${alvo}_fuzz" -merge=1 -max_len=65536 "$minimo" "$CORPUS/$alvo" "$novo" >>"$log" 2>&1 \
     && [ -n "$(ls "$minimo")" ]; then
    find "$CORPUS/$alvo" -maxdepth 1 -type f ! -name 'regressao-*' -delete
    cp "$minimo"/* "$CORPUS/$alvo"/
  fi
  local falhas entradas
  falhas=$(ls "$BUILD/falhas/$alvo" | wc -l)
  entradas=$(ls "$CORPUS/$alvo" | wc -l)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$alvo" "$duracao" "${execs:-0}" "${taxa:-0}" "${cov:-?}" "$entradas" \
    "$falhas" >> "$RELATORIO"
  if [ $rc -ne 0 ]; then echo "$alvo: falha (veja $log e $BUILD/falhas/$alvo)" >&2; fi
}

if [ -n "${ZELPA_FUZZ_JUNTOS:-}" ]; then
  for alvo in "${ALVOS[@]}"; do rodar "$alvo" & done
  wait
else
  for alvo in "${ALVOS[@]}"; do rodar "$alvo"; done
fi
column -t -s $'\t' "$RELATORIO"
