#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, with clang and libFuzzer, in build-fuzz) and runs them all at
# once from the kept corpus (fuzz/corpus/TARGET) and the seeds (scripts/make_fuzz_corpus.py).
#   scripts/fuzz.sh [SECONDS [TARGET...]]  each target (all unless named) for SECONDS (60 unless
#                                          given), one process each
#   scripts/fuzz.sh --long [SECONDS [TARGET...]]  for SECONDS (4 hours unless given), sharing
#                                          the machine's cores, going on past a failure
#   scripts/fuzz.sh --merge [TARGET...]    folds what runs found into fuzz/corpus/, minimised
# What a run finds goes to build-fuzz/found/TARGET, never into the tree: --merge keeps of the
# kept corpus, the finds and the seeds only the inputs that reach something the rest do not.
# An input that fails is left in build-fuzz/crashes/ and the script exits 1; such an input
# belongs in a regular test once its cause is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: scripts/fuzz.sh [--long] [SECONDS [TARGET...]] | --merge [TARGET...]" >&2
  exit 2
}
targets=(fuzz_scenario_line fuzz_content_file fuzz_content_loader fuzz_drawn_sizes
  fuzz_save_store fuzz_save_wal fuzz_calculator)
mode=short seconds=60
case ${1:-} in
  --long) mode=long seconds=${2:-14400}; shift $(($# < 2 ? $# : 2)) ;;
  --merge) mode=merge; shift ;;
  *) seconds=${1:-60}; shift $(($# < 1 ? 0 : 1)) ;;
esac
case $seconds in
  '' | *[!0-9]*) usage ;;
esac
if [ $# -gt 0 ]; then
  for target in "$@"; do
    [[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz: no target $target" >&2; usage; }
  done
  targets=("$@")
fi

cxx=${FUZZ_CXX:-}
if [ -z "$cxx" ]; then
  for candidate in clang++-14 clang++; do
    if command -v "$candidate" >/dev/null 2>&1; then cxx=$candidate; break; fi
  done
fi
[ -n "$cxx" ] || { echo "fuzz: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 1; }

out=build-fuzz
if [ ! -f "$out/build.ninja" ]; then
  CXX=$cxx cmake -S fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$out" -j "$(nproc)"
python3 scripts/make_fuzz_corpus.py "$out/seeds"
mkdir -p "$out/crashes"

# The save store syncs every commit; on a memory file system that costs nothing.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Inputs past this are cut: the kept corpus stays small, and the limits worth reaching (nesting,
# sizes, numbers) are reached well within it.
limits=(-timeout=10 -rss_limit_mb=2048 -max_len=16384)

if [ "$mode" = merge ]; then
  for target in "${targets[@]}"; do
    kept=fuzz/corpus/$target fresh=$out/merged/$target finds=$out/merged/$target.found
    mkdir -p "$kept" "$out/found/$target"
    rm -rf "$fresh" "$finds" && mkdir -p "$fresh"
    # The finds as they are now: a run still going replaces them as it shortens them, so one
    # gone before it is copied is no loss.
    mkdir -p "$finds" && { cp "$out/found/$target"/* "$finds" 2>/dev/null || true; }
    # Into an empty folder from all three, so what the kept corpus no longer needs goes too;
    # by the edges each input reaches, not how often it takes them, and texts cut at 4 KB
    # (which loses next to none): a few hundred KB in all are kept, and a run rebuilds the
    # rest from them in seconds. A save file keeps its length: the game's pages are 4 KB.
    cut=4096
    [[ $target == fuzz_save_* ]] && cut=16384
    if ! "$out/$target" -merge=1 -use_counters=0 "${limits[@]}" -max_len="$cut" "$fresh" \
        "$kept" "$finds" "$out/seeds/$target" >"$out/$target.merge.log" 2>&1; then
      echo "fuzz: merging $target failed; see $out/$target.merge.log" >&2
      exit 1
    fi
    rm -rf "$kept" "$finds" && mv "$fresh" "$kept"
    size=$(du -s --apparent-size -BK "$kept" | cut -f1)
    echo "fuzz: $target keeps $(find "$kept" -type f | wc -l) inputs, ${size}B"
  done
  exit 0
fi

# One worker a target, or in the long run as many as the cores allow, all sharing the target's
# finds. A long run's worker starts again after a failure (its input kept), so one fault does
# not end hours of search; libFuzzer's own -fork mode is not used, as it missed failures the
# plain mode finds in a minute.
workers=1
if [ "$mode" = long ]; then
  workers=$(($(nproc) / ${#targets[@]}))
  [ "$workers" -ge 1 ] || workers=1
fi
end=$(($(date +%s) + seconds))
worker() {
  local target=$1 log=$2 left status start
  while left=$((end - $(date +%s))) && [ "$left" -gt 0 ]; do
    status=0 start=$(($(stat -c %s "$log" 2>/dev/null || echo 0) + 1))
    "$out/$target" -max_total_time="$left" "${limits[@]}" -print_final_stats=1 \
      -artifact_prefix="$out/crashes/$target-" \
      "$out/found/$target" "fuzz/corpus/$target" "$out/seeds/$target" >>"$log" 2>&1 || status=$?
    [ "$mode" = long ] && [ "$status" != 0 ] || return "$status"
    # A failure before the search began is an input of the corpus itself: it would only repeat.
    [ "$(tail -c +"$start" "$log" | grep -c INITED)" != 0 ] || return "$status"
  done
}
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$out/found/$target" "fuzz/corpus/$target"
  rm -f "$out/$target".*log
  echo "fuzz: $target for ${seconds}s, $workers worker(s)"
  for w in $(seq "$workers"); do
    log=$out/$target.log
    [ "$w" = 1 ] || log=$out/$target.$w.log
    worker "$target" "$log" &
    pids+=("$target:$!")
  done
done
failed=0 broken=()
for entry in "${pids[@]}"; do
  wait "${entry#*:}" || broken+=("${entry%%:*}")
done
for target in "${targets[@]}"; do
  # A long run goes on past a failure, so the inputs it left are what tells.
  if [[ " ${broken[*]} " == *" $target "* ]] ||
      [ -n "$(find "$out/crashes" -name "$target-*" -newer "$out/seeds")" ]; then
    inputs=$(find "$out/crashes" -name "$target-*" -newer "$out/seeds" | wc -l)
    echo "fuzz: $target failed, $inputs input(s) in $out/crashes/; see $out/$target*.log" >&2
    # How often each failure came, and where in the game's code and the target's it was.
    { grep -hE "SUMMARY|^ +#[0-9]+ .* in (sm::|LLVMFuzzerTestOneInput|\(anonymous)" \
        "$out/$target".*log | sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ in /    /' | sort | uniq -c |
        sort -rn | head -n 12 >&2; } || true
    failed=1
  else
    { grep -E "stat::number_of_executed_units|cov:" "$out/$target.log" | tail -n 2 |
        sed 's/^/  /'; } || true
  fi
done
if [ "$mode" = long ]; then
  echo "fuzz: scripts/fuzz.sh --merge folds the finds into fuzz/corpus/"
fi
exit "$failed"
