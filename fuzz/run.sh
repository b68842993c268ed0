#!/usr/bin/env bash
# Builds the map fuzzer with clang and runs it for a bounded time.
#   fuzz/run.sh [SECONDS]      (default 60; BUILD_DIR overrides build-fuzz)
# Seeds: the game's four arenas as the generator makes them (built in the
# same folder, or taken from DATA_DIR), and the odd files in fuzz/corpus.
# What the fuzzer finds goes into the build folder, and a crashing input is
# left there as crash-* to become a test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${BUILD_DIR:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -DVENNAROIKKA_FUZZ=ON \
  -DVENNAROIKKA_TESTS=OFF -DVENNAROIKKA_BENCH=OFF >/dev/null
if [ -n "${DATA_DIR:-}" ]; then
  data=$DATA_DIR
  cmake --build "$build" -j"$(nproc)" --target fuzz_map
else
  data=$build/data
  cmake --build "$build" -j"$(nproc)" --target fuzz_map gamedata
fi

mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts" "$build/fuzz-seeds"
for name in Cave Empty Nice Metal; do
  cp "$data/$name.map" "$build/fuzz-seeds/"
done
log=$build/fuzz-artifacts/fuzz_map.log
set +e
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/fuzz_map" -max_total_time="$seconds" -max_len=6000 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" "$build/fuzz-corpus" "$build/fuzz-seeds" fuzz/corpus 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
echo "executions: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
echo "executions per second: $(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
echo "corpus: $(ls "$build/fuzz-corpus" | wc -l) inputs"
exit "$status"
