#!/usr/bin/env bash
# Installs the given Debian packages with apt-get, as root or through sudo; shared by the
# setup scripts, which work out what is missing. Usage: apt_install.sh PACKAGE...
set -euo pipefail
[ $# -eq 0 ] && exit 0
echo "Installing: $*"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "These packages are missing and this user cannot install them: $*" >&2
  exit 1
fi
"${run[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${run[@]}" apt-get install -y -qq --no-install-recommends "$@"
