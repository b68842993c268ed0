#!/usr/bin/env bash
# Measures the running game under Xvfb and prints one table: the cost of a
# match pass against two frame copies (headless), the pace of a match (the
# intervals between the frames it shows, and its passes against its own
# clock), the processor use in the menu, a match, the pause and the result
# screen, the time from exec to the first splash, and the peak memory.
# Usage: bench/measure.sh [BUILD_DIR]   (default: build; needs gdb for the clock)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../scripts/deps.sh" bench
build=$(cd "${1:-$here/../build}" && pwd)
out=$build/measure
rm -rf "$out"; mkdir -p "$out"

bench_out=$("$build/bench/pass_bench" --benchmark_min_time=1 --benchmark_color=false 2>/dev/null)
pass_line=$(grep "^match pass" <<<"$bench_out")
controls_line=$(grep "^both sides' controls" <<<"$bench_out" || echo "both sides' controls: not measured")

export FRAMETIMES_OUT=$out/frames.txt
GAME_PRELOAD=$build/bench/libframetimes.so
source "$here/../tests/window/lib.sh" "$build/vennaroikka" "$build/data" "$out"
start_x
exec_ns=$(date +%s%N)
start_game
first_frame=$(head -n1 "$FRAMETIMES_OUT")
startup_ms=$(awk -v a="$exec_ns" -v b="$first_frame" 'BEGIN { printf "%.0f", (b * 1e9 - a) / 1e6 }')

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }
# cpu_use SECONDS: share of one core used by the game over that time, in %.
cpu_use() {
  local t0 t1
  t0=$(cpu_ticks); sleep "$1"; t1=$(cpu_ticks)
  awk -v a="$t0" -v b="$t1" -v s="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", (b - a) / hz / s * 100 }'
}
clock_now() {
  gdb -batch -p "$GAME_PID" -ex 'print minute*6000+seconds*100+minisecond' -ex 'print frametimes_count' 2>/dev/null |
    awk '/^\$1/ { c = $3 } /^\$2/ { f = $3 } END { print c, f }'
}

pass_splashes
cpu_menu=$(cpu_use 10)
menu_two_player_match
sleep 1
read -r clock0 frames0 <<<"$(clock_now)"
line0=$(wc -l <"$FRAMETIMES_OUT")
cpu_match=$(cpu_use 10)
line1=$(wc -l <"$FRAMETIMES_OUT")
read -r clock1 frames1 <<<"$(clock_now)"
stats=$(sed -n "$((line0 + 1)),${line1}p" "$FRAMETIMES_OUT" |
  awk 'NR > 1 { printf "%.4f\n", ($1 - prev) * 1000 } { prev = $1 }' | sort -n |
  awk '{ d[++n] = $1; sum += $1 } END { printf "%d %.3f %.2f %.2f", n, sum / n, d[int(n * 0.99)], d[n] }')
read -r intervals mean p99 max <<<"$stats"

key_hold p 150
wait_still 5
cpu_pause=$(cpu_use 10)
key_hold p 150
sleep 0.5
key_hold Escape 200
sleep 1
cpu_result=$(cpu_use 10)
peak_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$GAME_PID/status")
stop_game

printf '\n| measure | figure | target |\n|---|---|---|\n'
printf '| %s | | pass at most 1.5 x the copy |\n' "$pass_line"
printf '| %s | | <= 20 us |\n' "$controls_line"
printf '| pass intervals over 10 s of a match (%s) | mean %s ms, 99th percentile %s ms, max %s ms | 10.0 +- 0.1, <= 12 |\n' "$intervals" "$mean" "$p99" "$max"
printf '| passes against the clock shown | %s frames shown, clock advanced %s hundredths | equal |\n' \
  "$((frames1 - frames0))" "$((clock1 - clock0))"
printf '| processor use: menu / match / paused / result screen | %s %% / %s %% / %s %% / %s %% | <= 15 %% each |\n' \
  "$cpu_menu" "$cpu_match" "$cpu_pause" "$cpu_result"
printf '| exec to first splash | %s ms | <= 150 ms |\n' "$startup_ms"
printf '| peak resident memory | %s MB | <= 32 MB |\n' "$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
