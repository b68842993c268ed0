#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with the address
# and undefined-behaviour sanitizers) and runs every test of both builds.
# Here a compiler warning fails the build (a developer's own build only shows
# it); clang-tidy must find nothing, the threaded parts' tests run once more
# under ThreadSanitizer, and the fuzzers run for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh test
jobs=$(nproc)
# Every source as clang-format writes it (scripts/format.sh --fix writes it so).
bash scripts/format.sh

cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build -j"$jobs"
# Beside the headless tests, which leave most cores idle while their slowest
# ones run: clang-tidy, and the threaded parts' tests under ThreadSanitizer
# (only those are built there). Each one's output comes when it is over.
bash scripts/tidy.sh build "$jobs" >build/tidy.log 2>&1 &
tidy=$!
mkdir -p build-tsan
(cmake -S . -B build-tsan -DVENNAROIKKA_TSAN=ON -DVENNAROIKKA_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null &&
  cmake --build build-tsan -j"$jobs" --target thread_tests && cd build-tsan && ctest --output-on-failure -j"$jobs" -L threads) \
  >build-tsan/test.log 2>&1 &
tsan=$!
(cd build && ctest --output-on-failure -j"$jobs" -LE window)
beside=0
wait "$tidy" || beside=1
cat build/tidy.log
if wait "$tsan"; then tail -n 25 build-tsan/test.log; else cat build-tsan/test.log; beside=1; fi
[ "$beside" -eq 0 ]
# The real-window tests play in real time, two at a time (each on an X
# server of its own); the long soak of the signals is left out. Meanwhile,
# at a lower priority so that the games keep their pace, the fuzzers run
# for a bounded time and the sanitizer build is made and tested.
mkdir -p build-fuzz build-sanitize
nice -n 10 bash fuzz/run.sh "${VENNAROIKKA_FUZZ_SECONDS:-60}" >build-fuzz/run.log 2>&1 &
fuzz=$!
(cmake -S . -B build-sanitize -DVENNAROIKKA_SANITIZE=ON -DVENNAROIKKA_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null &&
  nice -n 10 cmake --build build-sanitize -j"$jobs" && cd build-sanitize &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp nice -n 10 ctest --output-on-failure -j"$jobs" -LE window) \
  >build-sanitize/test.log 2>&1 &
sanitize=$!
window=0
(cd build && ctest --output-on-failure -j2 -L window -LE soak) || window=$?

status=0
if wait "$sanitize"; then tail -n 5 build-sanitize/test.log; else tail -n 200 build-sanitize/test.log; status=1; fi
if wait "$fuzz"; then tail -n 5 build-fuzz/run.log; else tail -n 60 build-fuzz/run.log; echo "the fuzzers failed: build-fuzz/run.log" >&2; status=1; fi
[ "$window" -eq 0 ] || status=1
exit "$status"
