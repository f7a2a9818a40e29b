#!/usr/bin/env bash
# Bakes the text faces into content/fonts/ (text_atlas.png and its glyph table
# text_atlas.json) with the bake tool, built first. Run it after changing the baked glyphs
# or the baker, and commit what it writes: a test fails while the committed files differ
# from what the baker makes.
#   scripts/bake_font.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target bake_font
"$dir/bake_font" content
