#!/usr/bin/env bash
# Fails on any tracked C++ file that is off the house style or breaks the layering:
#   - formatted otherwise than clang-format 14 makes it with the repo's .clang-format;
#   - a line over 100 columns;
#   - an include against the layering: the game folders (src/state, shopping, cashier, menus,
#     cameras, audio, services) include no backend header (SDL, GL, AL, stb,
#     src/platform/backend), nothing of src/app and not the engine's own state
#     (platform/WorldInternal.h); src/platform includes no game folder
#     and nothing of src/app, and its core no backend header either; no include reaches up
#     a folder with "../".
#   scripts/check_style.sh [FILE...]   (default: every tracked C++ file)
set -euo pipefail
cd "$(dirname "$0")/.."

fmt=${CLANG_FORMAT:-}
if [ -z "$fmt" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1; then fmt=$candidate; break; fi
  done
fi
if [ -z "$fmt" ]; then
  echo "style: clang-format 14 is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
major=$("$fmt" --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [ "$major" != 14 ]; then
  echo "style: the house formatter is clang-format 14, and $fmt is version ${major:-unknown}" >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
[ ${#files[@]} -gt 0 ] || { echo "style: no C++ files"; exit 0; }

failed=0
off=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 4 "$fmt" --dry-run --Werror 2>&1 |
      sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
      sort -u || true)
if [ -n "$off" ]; then
  failed=1
  while read -r f; do echo "style: $f: off the style (fix: $fmt -i $f)"; done <<<"$off"
fi

python3 - "${files[@]}" <<'PY' || failed=1
import re
import sys

GAME = ("state", "shopping", "cashier", "menus", "cameras", "audio", "services")
BACKEND = re.compile(r'^(SDL|SDL2/|GL/|GLES\d*/|EGL/|KHR/|AL/|stb|platform/backend/)')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
problems = []
for path in sys.argv[1:]:
    parts = path.split("/")
    folder = parts[1] if len(parts) > 2 and parts[0] == "src" else None
    core = folder == "platform" and len(parts) == 3
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, line in enumerate(lines, 1):
        if len(line) > 100:
            problems.append("%s:%d: %d columns, over 100" % (path, n, len(line)))
        m = INCLUDE.match(line)
        if not m:
            continue
        name = m.group(2)
        why = None
        if "../" in name or name.startswith(".."):
            why = "reaches up a folder; include it by its path from src/"
        elif folder in GAME and BACKEND.match(name):
            why = "a game folder includes a backend header"
        elif folder in GAME and name.startswith("app/"):
            why = "a game folder includes the executable's code"
        elif folder in GAME and name == "platform/WorldInternal.h":
            why = "a game folder reaches into the engine's own state; World.h is its side"
        elif folder == "platform" and name.split("/")[0] in GAME + ("app",):
            why = "the engine includes the game"
        elif core and BACKEND.match(name):
            why = "the engine core includes a backend header"
        if why:
            problems.append("%s:%d: #include %s: %s" % (path, n, name, why))
for p in problems:
    print("style: " + p)
sys.exit(1 if problems else 0)
PY

if [ "$failed" -ne 0 ]; then
  echo "style: see above; clang-format 14 formats, and lines over 100 columns need rewording" >&2
  exit 1
fi
echo "style: ${#files[@]} C++ files on the style, within 100 columns and the layering"
