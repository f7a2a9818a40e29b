#!/usr/bin/env bash
# Peak memory (maximum resident set size) of the game's runs, each measured by
# /usr/bin/time: ten seconds in the window from the start (splash, then the main menu), ten
# seconds of store level 2 in the window, a screenshot of level 2, and level 2 headless. The
# window runs use the offscreen driver, so no display is needed.
#   bench/memory.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build}/supermarket
[ -x "$game" ] || { echo "memory: no $game (build first)" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
shot=$(mktemp --suffix=.png)
peak=$(mktemp)
trap 'rm -f "$shot" "$peak"' EXIT
run() {
  local what=$1
  shift
  /usr/bin/time -o "$peak" -f "%M" "$game" "$@" >/dev/null 2>&1
  printf '%-40s %4d MiB\n' "$what" $((($(tail -1 "$peak") + 512) / 1024))
}
run "window, 10 s from the start" --seconds 10
run "window, 10 s of store level 2" --scene "Customer Mode" --level 2 --seconds 10
run "screenshot of store level 2" --screenshot "$shot" --scene "Customer Mode" --level 2 --seconds 2
run "headless, 5 s of store level 2" --headless --scene "Customer Mode" --level 2 --seconds 5
