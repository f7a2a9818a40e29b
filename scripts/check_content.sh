#!/usr/bin/env bash
# Runs every content script on a copy of the tree and fails if any file it writes comes out
# different from the one kept in content/: generated content is changed through its script,
# never by hand, and the scripts are safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r scripts content "$work/"
# In the order they build on each other (models first: the others size things by them).
for s in make_models make_clips make_pictures dress_store build_levels build_store_hud build_menus \
         build_shops build_cashier; do
  (cd "$work/scripts" && python3 "$s.py") >/dev/null || { echo "content: $s.py failed" >&2; exit 1; }
done
if ! diff -r content "$work/content" >"$work/diff.txt"; then
  echo "content: the generated files differ from what the scripts make now:" >&2
  grep -E '^(diff|Only in)' "$work/diff.txt" | sed "s|$work/||g" >&2
  echo "content: run the scripts in scripts/ and commit what they write" >&2
  exit 1
fi
echo "content: every generated file is as its script makes it"
