#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only those missing.
# Usage: scripts/deps.sh [play|test|bench|voices]
set -euo pipefail

play=(build-essential cmake pkg-config liballegro4-dev libsdl2-dev libxxhash-dev libasound2-dev zlib1g-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev espeak-ng xfonts-base libenet-dev libminiupnpc-dev)
test=(libgtest-dev iproute2 libbenchmark-dev xvfb xauth xdotool weston x11-utils x11-xkb-utils xkb-data imagemagick clang clang-format clang-tidy libclang-rt-14-dev python3)

# bench/net_setting.sh: network namespaces, a delaying wire between them, loss
bench=(gdb valgrind iputils-ping nftables vde-switch vde-wirefilter)

# tools/voices_check.py: the speech recogniser that hears the voices, and numpy
voices=(pocketsphinx pocketsphinx-en-us python3-numpy)

want=("${play[@]}")
case "${1:-play}" in
  test) want+=("${test[@]}" "${voices[@]}") ;;
  bench) want+=("${test[@]}" "${bench[@]}") ;;
  voices) want+=("${voices[@]}") ;;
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
