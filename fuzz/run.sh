#!/usr/bin/env bash
# Builds the map and replay fuzzers with clang and runs each for a bounded time.
#   fuzz/run.sh [SECONDS]      (default 60 each; BUILD_DIR overrides build-fuzz)
# Seeds: the game's four arenas as the generator makes them (built in the
# same folder, or taken from DATA_DIR), and the odd files in fuzz/corpus;
# for replays, fuzz/corpus-replay (files written by the replay writer from
# the recorded matches in tests/replays).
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
  cmake --build "$build" -j"$(nproc)" --target fuzz_map fuzz_replay
else
  data=$build/data
  cmake --build "$build" -j"$(nproc)" --target fuzz_map fuzz_replay gamedata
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

mkdir -p "$build/fuzz-corpus-replay"
log=$build/fuzz-artifacts/fuzz_replay.log
set +e
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/fuzz_replay" -max_total_time="$seconds" -max_len=4096 -malloc_limit_mb=64 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/replay-" "$build/fuzz-corpus-replay" fuzz/corpus-replay 2>&1 | tee "$log"
replay_status=${PIPESTATUS[0]}
set -e
echo "replay executions: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
echo "replay executions per second: $(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
echo "replay corpus: $(ls "$build/fuzz-corpus-replay" | wc -l) inputs"
[ "$status" -ne 0 ] && exit "$status"
exit "$replay_status"
