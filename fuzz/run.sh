#!/usr/bin/env bash
# Builds the fuzzers with clang and runs them side by side for a bounded time.
#   fuzz/run.sh [SECONDS]      (default 60; BUILD_DIR overrides build-fuzz)
# fuzz_map: the map reader, seeded with the game's four arenas as the
# generator makes them (built in the same folder, or taken from DATA_DIR) and
# the odd files in fuzz/corpus. fuzz_replay: the replay reader, seeded with
# fuzz/corpus-replay and the recorded matches' replay files in tests/replays. fuzz_datafile: the datafile check, seeded with
# the game's small datafiles, good copies of all six, and files written by the
# library's own datafile tool, compressed and not. fuzz_bmp: the ship picture
# reader, seeded with OwnShip.bmp and small pictures of each depth and header.
# Each runs for SECONDS on a core of its own, so the whole takes SECONDS.
# What a fuzzer finds goes into the build folder, and a crashing input is
# left there as <fuzzer>-crash-* to become a test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${BUILD_DIR:-build-fuzz}
fuzzers=(fuzz_map fuzz_datafile fuzz_bmp fuzz_replay)

CC=clang CXX=clang++ cmake -S . -B "$build" -DVENNAROIKKA_FUZZ=ON \
  -DVENNAROIKKA_TESTS=OFF -DVENNAROIKKA_BENCH=OFF >/dev/null
if [ -n "${DATA_DIR:-}" ]; then
  data=$DATA_DIR
  cmake --build "$build" -j"$(nproc)" --target "${fuzzers[@]}" fuzz_seeds
else
  data=$build/data
  cmake --build "$build" -j"$(nproc)" --target "${fuzzers[@]}" fuzz_seeds gamedata
fi

seeds=$build/fuzz-seeds
rm -rf "$seeds"
mkdir -p "$build/fuzz-artifacts" "$seeds/map" "$seeds/replay"
for f in "${fuzzers[@]}"; do mkdir -p "$build/fuzz-corpus/$f"; done
for name in Cave Empty Nice Metal; do
  cp "$data/$name.map" "$seeds/map/"
done
"$build/fuzz/fuzz_seeds" "$seeds"
cp fuzz/corpus-replay/* tests/replays/*.vrp "$seeds/replay/"
cp "$data/Missiles.dat" "$data/Textures.dat" "$data/ship.dat" "$seeds/datafile/"
cp "$data/OwnShip.bmp" "$seeds/bmp/"
# pictures.dat as the library's tool writes it, stored as it is, compressed
# object by object and compressed whole, with a font, a sprite or MIDI at the
# position the game does not read.
tools=$seeds/tool
mkdir -p "$tools"
cp "$seeds/bmp/8-bit-40.bmp" "$tools/small.bmp"
cp "$seeds/bmp/largest.bmp" "$tools/pal.bmp"
printf 'MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xff\x2f\0' >"$tools/tune.mid"
for kind in BMP RLE MIDI; do
  unread=small.bmp
  [ "$kind" = MIDI ] && unread=tune.mid
  for compression in -c0 -c1 -c2; do
    out=pictures-$kind$compression.dat
    for i in 0 1 2 3 4 5 6 7 8 9; do
      case $i in
        3) type=PAL from=pal.bmp ;;
        5) type=$kind from=$unread ;;
        *) type=BMP from=small.bmp ;;
      esac
      # Each object takes its name from its file.
      cp "$tools/$from" "$tools/o$i-$from"
      (cd "$tools" && dat -a -n0 -s1 "$compression" -bpp 8 -t "$type" "$out" "o$i-$from" >/dev/null)
    done
    mv "$tools/$out" "$seeds/datafile/"
  done
done

# fuzz_map reads no more than a map's 60 lines of 80; a datafile of the
# game's size and the largest ship picture fit the other two.
max_len() {
  case $1 in
    fuzz_map) echo 6000 ;;
    fuzz_datafile) echo 16384 ;;
    fuzz_bmp) echo 17000 ;;
    fuzz_replay) echo 4096 ;;
  esac
}
pids=()
for f in "${fuzzers[@]}"; do
  kind=${f#fuzz_}
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$f" -max_total_time="$seconds" -max_len="$(max_len "$f")" $([ "$f" = fuzz_replay ] && echo -malloc_limit_mb=64) -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$f-" "$build/fuzz-corpus/$f" "$seeds/$kind" \
    $([ "$f" = fuzz_map ] && echo fuzz/corpus) >"$build/fuzz-artifacts/$f.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!fuzzers[@]}"; do
  f=${fuzzers[i]}
  log=$build/fuzz-artifacts/$f.log
  if wait "${pids[i]}"; then result=ok; else result=FAILED status=1; fi
  echo "$f: $result, $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions," \
    "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log") a second," \
    "corpus $(ls "$build/fuzz-corpus/$f" | wc -l) inputs"
  [ "$result" = ok ] || tail -n 40 "$log"
done
exit "$status"
