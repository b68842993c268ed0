#!/usr/bin/env bash
# clang-tidy over the game's own sources and headers with the checks in
# .clang-tidy; prints every finding and fails on any.
# Usage: scripts/tidy.sh [BUILD_DIR [JOBS]]
# BUILD_DIR (default build) must be configured, and built once so that the
# generated files the sources include exist; it holds compile_commands.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${2:-$(nproc)}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json: configure $build first"; exit 1; }

# The game's folders; not the tests, tools, benchmarks or fuzz targets.
dirs=(arena base hud match net replay shell sys)

files=()
for d in "${dirs[@]}"; do
  for f in "$root/$d"/*.cpp "$root/$d"/*.c; do
    [ -e "$f" ] || continue
    files+=("$f")
  done
done
[ ${#files[@]} -ge 30 ] || { echo "tidy: only ${#files[@]} sources found: the folders moved?"; exit 1; }
headers="^$root/($(IFS='|'; echo "${dirs[*]}"))/"

# One clang-tidy a source, in parallel; each prints only when it finds something.
export tidy build headers
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 1 sh -c '
  out=$("$tidy" -p "$build" --quiet --header-filter="$headers" "$1" 2>&1) && exit 0
  printf "%s\n" "$out" | grep -v "warnings generated\.$"
  exit 1' sh || { echo "tidy: findings above (fix them, or silence one line with // NOLINT(check): reason)"; exit 1; }
echo "tidy: ${#files[@]} sources, no findings"
