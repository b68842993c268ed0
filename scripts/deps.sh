#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only those missing.
# Usage: scripts/deps.sh [play|test|bench]
set -euo pipefail

play=(build-essential cmake pkg-config liballegro4-dev libsdl2-dev libasound2-dev zlib1g-dev espeak-ng x11-utils)
test=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-xkb-utils xkb-data imagemagick clang libclang-rt-14-dev python3)

want=("${play[@]}")
case "${1:-play}" in
  test) want+=("${test[@]}") ;;
  bench) want+=("${test[@]}" gdb) ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
