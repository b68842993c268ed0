#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it with the options given.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh play
cmake -S . -B build -DVENNAROIKKA_TESTS=OFF -DVENNAROIKKA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vennaroikka gamedata
cd build/data
exec ../vennaroikka "$@"
