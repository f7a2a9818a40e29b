#!/usr/bin/env bash
# Installs what building and testing the browser game needs on Debian 12, beside what
# setup.sh installs: the WebAssembly compiler, Chromium for the page tests, and the npm
# packages (into web/node_modules, never system-wide). Safe to run again at any time.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium nodejs npm)

missing=()
for p in "${packages[@]}"; do
  # Node.js may come from another repository that ships npm inside its nodejs package.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] || scripts/apt_install.sh "${missing[@]}"
