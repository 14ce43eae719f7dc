#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz/, seeds their corpora from
# the sample issue, and runs each for SECONDS (default 60), several at once when cores allow.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_FUZZ=ON > build-fuzz.log 2>&1 ||
  { cat build-fuzz.log; exit 1; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
ninja -C build-fuzz -j "$jobs" "${targets[@]}"

# Seeds: the sample issue's own members, made by the normal build's toolkit.
zvdat=build/tools/zvdat/zvdat
dat=build/issue/ZV17.DAT
corpus=build-fuzz/corpus
mkdir -p "$corpus"
seed() {  # seed TARGET FILE...
  mkdir -p "$corpus/$1"
  shift_target=$1
  shift
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$corpus/$shift_target/" || true; done
}
if [ -x "$zvdat" ] && [ -f "$dat" ]; then
  tmp=$(mktemp -d)
  for m in ELOSZO.DAT POD.DAT CUCC.DAT 20.PCX 18.PCX U6.PCX ZVCHARS0.DAT; do
    "$zvdat" extract "$dat" "$m" "$tmp/$m" 2>/dev/null || true
  done
  "$zvdat" pack "$tmp/small.dat" "ELOSZO.DAT=$tmp/ELOSZO.DAT" "20.PCX=$tmp/20.PCX" 2>/dev/null || true
  seed fuzz_archive "$tmp/small.dat"
  seed fuzz_article_lines "$tmp/ELOSZO.DAT" "$tmp/CUCC.DAT"
  seed fuzz_pcx_reader "$tmp/20.PCX" "$tmp/U6.PCX"
  seed fuzz_issue_build "$tmp/POD.DAT"
  rm -rf "$tmp"
fi
seed fuzz_script tests/scripts/*.txt

status=0
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t"
  ( build-fuzz/fuzz/"$t" "$corpus/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -print_final_stats=1 > "build-fuzz/$t.log" 2>&1 && echo "$t: ok $(grep -h 'stat::number_of_executed_units' "build-fuzz/$t.log" | awk '{print $2}') runs" ) \
    || { echo "$t: FAILED (build-fuzz/$t.log)"; tail -30 "build-fuzz/$t.log"; exit 1; } &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}" || status=1; pids=("${pids[@]:1}"); fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
