#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz/ (or $ZV_FUZZ_BUILD), seeds
# their corpora from the sample issue, and runs each for SECONDS (default 60), several at once
# when cores allow ($ZV_FUZZ_JOBS, default all). A corpus grows from run to run.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$zv_root"
seconds=${1:-60}
shift || true
bash scripts/setup.sh
jobs=${ZV_FUZZ_JOBS:-$zv_jobs}
build=${ZV_FUZZ_BUILD:-build-fuzz}
# Undefined behaviour stops a run as a crash does (ZV_SANITIZE), so no finding scrolls past.
zv_configure fuzz "$build"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
zv_jobs=$jobs zv_build "$build" "$build/fuzz-build.log" "${targets[@]}"
# A target's DOS folder outlives it when libFuzzer ends the process: they all go in here.
TMPDIR=$(mktemp -d "$(pwd -P)/$build/tmp-XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# Seeds: the sample issue's own members, made by the normal build's toolkit, and the settings
# files its programs write. ZV_SEED_BUILD names another build of the tree to take them from.
seedbuild=${ZV_SEED_BUILD:-build}
zvdat=$seedbuild/tools/zvdat/zvdat
dat=$seedbuild/issue/ZV17.DAT
corpus=$build/corpus
mkdir -p "$corpus"
seed() {  # seed TARGET FILE...: copies each file that exists
  local target=$1
  shift
  mkdir -p "$corpus/$target"
  for f in "$@"; do [ -s "$f" ] && cp "$f" "$corpus/$target/" || true; done
}
seed_with_head() {  # seed_with_head TARGET NAME HEADBYTE FILE...: one seed, HEADBYTE then the files
  local target=$1 name=$2 head=$3
  shift 3
  for f in "$@"; do [ -s "$f" ] || return 0; done
  mkdir -p "$corpus/$target"
  { printf "\\$(printf %o "$head")"; cat "$@"; } > "$corpus/$target/$name"
}
if [ -x "$zvdat" ] && [ -f "$dat" ]; then
  tmp=$(mktemp -d)
  members=(ELOSZO.DAT POD.DAT CUCC.DAT 20.PCX 18.PCX 17.PCX U6.PCX ZV17_1.PCX ZV17320.PCX ZVCHARS2.DAT ZVCHARS3.DAT
    ZVTHINGS.DAT)
  members+=($("$zvdat" list "$dat" 2>/dev/null | awk '$2 ~ /\.AMD$/ {print $2}'))
  for m in "${members[@]}"; do "$zvdat" extract "$dat" "$m" "$tmp/$m" >/dev/null 2>&1 || true; done
  "$zvdat" pack "$tmp/small.dat" "ELOSZO.DAT=$tmp/ELOSZO.DAT" "20.PCX=$tmp/20.PCX" >/dev/null 2>&1 || true
  seed fuzz_archive "$tmp/small.dat"
  seed fuzz_article_lines "$tmp/ELOSZO.DAT" "$tmp/CUCC.DAT"
  seed fuzz_article_store "$tmp/ELOSZO.DAT" "$tmp/CUCC.DAT"
  seed_with_head fuzz_text_article cucc 0 "$tmp/CUCC.DAT"
  seed_with_head fuzz_text_article eloszo 1 "$tmp/ELOSZO.DAT"
  seed fuzz_pcx_reader "$tmp/20.PCX" "$tmp/U6.PCX"
  for p in 20.PCX 17.PCX U6.PCX; do
    seed_with_head fuzz_show_picture "$p" 1 "$tmp/$p"
    seed_with_head fuzz_vga_picture "$p" 1 "$tmp/$p"
  done
  for n in 17 18 20; do seed_with_head fuzz_inline_picture "$n.PCX" $((n - 1)) "$tmp/$n.PCX"; done
  seed fuzz_amd_song "$tmp"/*.AMD
  "$zvdat" vgm "$tmp/SHELTER.AMD" 5 "$tmp/shelter.vgm" >/dev/null 2>&1 || true
  seed fuzz_vgm "$tmp/shelter.vgm"
  seed fuzz_issue_build "$tmp/POD.DAT"
  seed_with_head fuzz_issue_book pod 70 "$tmp/POD.DAT"
  seed_with_head fuzz_things_charset things 128 "$tmp/ZVCHARS2.DAT" "$tmp/ZVTHINGS.DAT"
  # A whole issue is too large for a fuzzing input: the members a short run needs, packed.
  run=("ZV17_1.PCX=$tmp/ZV17_1.PCX" "ZVCHARS2.DAT=$tmp/ZVCHARS2.DAT" "ZVCHARS3.DAT=$tmp/ZVCHARS3.DAT"
    "ZVTHINGS.DAT=$tmp/ZVTHINGS.DAT" "ELOSZO.DAT=$tmp/ELOSZO.DAT" "CUCC.DAT=$tmp/CUCC.DAT" "17.PCX=$tmp/17.PCX"
    "U6.PCX=$tmp/U6.PCX" "ZV17320.PCX=$tmp/ZV17320.PCX")
  for a in "$tmp"/*.AMD; do [ -f "$a" ] && run+=("$(basename "$a")=$a"); done
  "$zvdat" pack "$tmp/run.dat" "${run[@]}" >/dev/null 2>&1 && {
    seed fuzz_zv17_run "$tmp/run.dat"
    seed fuzz_zv17b_run "$tmp/run.dat"
  }
  # The settings files as the programs save them, from a short run on the sample issue.
  for program in zv17 zv17b; do
    exe=$seedbuild/src/host/$program
    [ -x "$exe" ] || continue
    mkdir -p "$tmp/$program"
    cp "$dat" "$tmp/$program/"
    if [ $program = zv17 ]; then
      printf 'wait 100\nkey Space\nwait 100\nkey Enter\nwait 50\nkey Ctrl-F2\nwait 50\nkey Esc\nquit\n' > "$tmp/script"
    else
      printf 'wait 50\nkey s\nkey v\nkey 3\nwait 100\nkey Space\nwait 50\nkey Enter\nwait 50\nkey Ctrl-F2\nkey Esc\nquit\n' > "$tmp/script"
    fi
    "$exe" --headless --no-adlib --seed 1 --dir "$tmp/$program" --script "$tmp/script" >/dev/null 2>&1 || true
  done
  seed fuzz_config "$tmp/zv17/ZV17.CFG"
  # ZV17B saves its settings only from its menu: a file of grey-on-black attributes stands in.
  { head -c 262 /dev/zero | tr '\0' '\7'; printf '\0\16\1\2\1\3'; } > "$tmp/ZV17B.CFG"
  seed_with_head fuzz_text_settings settings 134 "$tmp/ZV17B.CFG" "$tmp/zv17b/ZV17.KJL"
  seed_with_head fuzz_text_settings bookmarks 0 "$tmp/zv17b/ZV17.KJL"
  rm -rf "$tmp"
fi
seed fuzz_script tests/scripts/*.txt
# The soak targets write their own seeds: their tours of the screens, and the test scripts'.
for t in "${targets[@]}"; do
  case $t in
    fuzz_zv17_soak)
      ZV_SOAK_SEEDS="$corpus/$t" "$build/fuzz/$t" tests/scripts/zv17_screens.txt tests/scripts/article_pictures.txt ;;
    fuzz_zv17b_soak) ZV_SOAK_SEEDS="$corpus/$t" "$build/fuzz/$t" tests/scripts/zv17b_*.txt ;;
  esac > /dev/null
done

# Inputs that hold a whole archive or the interface graphics need more room than the rest.
max_len() {
  case $1 in
    fuzz_zv17_run | fuzz_zv17b_run) echo 600000 ;;
    fuzz_things_charset) echo 140000 ;;
    fuzz_zv17_soak | fuzz_zv17b_soak) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

status=0
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t"
  # A fixed seed (ZV_FUZZ_SEED, default 1; 0 = random) makes a run repeatable: a slower machine explores
  # a prefix of what a faster one does, so a short CI run finds only what a longer run here would.
  ( "$build"/fuzz/"$t" "$corpus/$t" -seed="${ZV_FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=25 \
      -artifact_prefix="$build/$t-" -print_final_stats=1 > "$build/$t.log" 2>&1 &&
      echo "$t: ok, $(awk '/stat::number_of_executed_units/ {print $2}' "$build/$t.log") runs," \
        "$(grep -h 'DONE' "$build/$t.log" | sed -E 's/.*(cov: [0-9]+ ft: [0-9]+ corp: [0-9]+).*/\1/')" ) \
    || { echo "$t: FAILED ($build/$t.log)"; tail -40 "$build/$t.log"; exit 1; } &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}" || status=1; pids=("${pids[@]:1}"); fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
