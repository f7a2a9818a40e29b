#!/usr/bin/env bash
# Plays each stage script of tests/screenshots/ offscreen and saves its last frame as
# docs/screenshot-<stage>.png, the README's pictures of a store level. Builds first.
#   scripts/take_screenshots.sh [stage ...]
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
[ -x build/supermarket ] || scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
  for f in tests/screenshots/*.txt; do stages+=("$(basename "$f" .txt)"); done
fi
for stage in "${stages[@]}"; do
  script=tests/screenshots/$stage.txt
  args=$(sed -n '1s/^# args://p' "$script")
  eval "build/supermarket --screenshot docs/screenshot-$stage.png --save $save/$stage.db \
    --fresh-save $args --script $script" >/dev/null 2>"$save/$stage.log" || {
    echo "screenshots: $stage failed:" >&2
    tail -5 "$save/$stage.log" >&2
    exit 1
  }
  echo "docs/screenshot-$stage.png"
done
