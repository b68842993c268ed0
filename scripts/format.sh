#!/usr/bin/env bash
# Checks that every C and C++ source is as clang-format writes it, or with
# --fix writes it so. The data tools' outputs and the fuzzers' corpora are not sources.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' | grep -v corpus)
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
fi
