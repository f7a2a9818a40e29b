#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, with clang and libFuzzer, in build-fuzz) and runs each for
# a set time from its seeds (scripts/make_fuzz_corpus.py) and what earlier runs found.
#   scripts/fuzz.sh [SECONDS]       seconds per target, 60 unless given
# A target that fails leaves its input in build-fuzz/crashes/ and the script exits 1; such an
# input belongs in a regular test once its cause is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case $seconds in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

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
failed=0
for target in fuzz_scenario_line fuzz_content_file fuzz_content_loader fuzz_save_store \
  fuzz_calculator; do
  mkdir -p "$out/corpus/$target"
  echo "fuzz: $target for ${seconds}s"
  if ! "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$out/crashes/$target-" \
      "$out/corpus/$target" "$out/seeds/$target" >"$out/$target.log" 2>&1; then
    echo "fuzz: $target failed; see $out/$target.log and $out/crashes/" >&2
    tail -n 40 "$out/$target.log" >&2
    failed=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$out/$target.log" | tail -n 2 | sed 's/^/  /'
  fi
done
exit $failed
