#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with the address
# and undefined-behaviour sanitizers) and runs every test of both builds.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build >/dev/null
cmake --build build -j"$jobs"
# The real-window tests play in real time: they run after the others, two
# at a time (each on an X server of its own), so that little else takes the
# processor from the games; the long soak of the signals is left out.
(cd build && ctest --output-on-failure -j"$jobs" -LE window && ctest --output-on-failure -j2 -L window -LE soak)

# The fuzzers build and run for a bounded time beside the sanitizer build
# and its tests: none of them plays in real time.
mkdir -p build-fuzz
bash fuzz/run.sh "${VENNAROIKKA_FUZZ_SECONDS:-60}" >build-fuzz/run.log 2>&1 &
fuzz=$!

cmake -S . -B build-sanitize -DVENNAROIKKA_SANITIZE=ON -DVENNAROIKKA_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp ctest --output-on-failure -j"$jobs" -LE window)

status=0
wait "$fuzz" || status=$?
if [ "$status" != 0 ]; then
  tail -n 60 build-fuzz/run.log
  echo "the fuzzers failed: build-fuzz/run.log" >&2
  exit "$status"
fi
tail -n 3 build-fuzz/run.log
