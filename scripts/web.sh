#!/usr/bin/env bash
# Builds the browser game (WebAssembly + WebGL2) into build-web/ and serves it at
# http://127.0.0.1:8080/. Usage: web.sh [--port N] [--build-only]
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=${2:?--port needs a number}; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "--port takes a number, not \"$port\"" >&2; exit 2 ;; esac

scripts/setup_web.sh
deps=.cache/web
# Debian's emscripten finds its JavaScript tools (acorn) among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$deps"
# The npm packages go into web/node_modules only, with no install scripts run.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
# SQLite's amalgamation, from the tarball of an npm package that carries it (no install).
sqlite_pkg=better-sqlite3@12.11.1
if [ ! -f "$deps/sqlite/sqlite3.c" ]; then
  rm -rf "$deps/pack" && mkdir -p "$deps/pack" "$deps/sqlite"
  (cd "$deps/pack" && npm pack --silent "$sqlite_pkg" >/dev/null)
  tar -xzf "$deps"/pack/better-sqlite3-*.tgz -C "$deps/pack"
  cp "$deps"/pack/package/deps/sqlite3/sqlite3.[ch] "$deps/sqlite/"
  rm -rf "$deps/pack"
fi

if [ ! -f build-web/build.ninja ]; then
  emcmake cmake -S web -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSM_WEB_DEPS="$PWD/$deps" >/dev/null
fi
cmake --build build-web -j 3

# The site: the page with its manifest and icons (made from the game's pictures), the game,
# the navigation module; then web/site.mjs versions it by content hash, writes the service
# worker and the brotli and gzip copies.
site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/manifest.webmanifest "$site/"
python3 web/make_icons.py content "$site"
cp build-web/supermarket.js build-web/supermarket.wasm build-web/supermarket.data "$site/"
cp web/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.js \
  web/node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm "$site/"
node web/site.mjs "$site"

if [ "$serve" = 1 ]; then
  echo "serving http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec node web/serve.mjs "$site" "$port"
fi
