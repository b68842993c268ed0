#!/usr/bin/env bash
# Measures the running game under Xvfb and prints two tables. First, at
# scale 1: the cost of a match pass against two frame copies (headless), the
# pace of a match (the intervals between the frames it shows, and its passes
# against its own clock), the processor use in the menu, a match, the pause
# and the result screen, the time from exec to the first splash, and the peak
# memory. Then for scale 1, a x2 window, a x3 window and full screen x2 on a
# 2560 x 1440 desktop: the processor use in the menu and a match, the pass
# intervals, and the time from a key press (at a random moment of the pace)
# to the present that sends the first frame showing it (bench/frametimes.c
# times SDL's presents); last, for each screen, where a key's time goes step
# by step (the wait for the tick, the pass, enlarging, SDL's put to the X
# server and the wait for its copy, the measuring itself).
# Usage: bench/measure.sh [BUILD_DIR]   (default: build; needs gdb for the clock)
# PRESSES=N sets the presses on the credits (200); PRESENT=renderer or
# =surface measures with that [display] present setting (none: the game's
# own choice); SDL_FRAMEBUFFER_ACCELERATION=opengl or =software measures
# SDL's presents of the window surface through its renderer (the window's
# pixels updated where they changed). Run it
# under `taskset -c 0,1` for a two-core machine; MEASURE_OUT names the folder
# its files go to (build/measure), so that runs can go side by side.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../scripts/deps.sh" bench
build=$(cd "${1:-$here/../build}" && pwd)
out=${MEASURE_OUT:-$build/measure}
rm -rf "$out"; mkdir -p "$out"

bench_out=$("$build/bench/pass_bench" --benchmark_min_time=1 --benchmark_color=false 2>/dev/null)
pass_line=$(grep "^match pass" <<<"$bench_out")
controls_line=$(grep "^both sides' controls" <<<"$bench_out" || echo "both sides' controls: not measured")

export FRAMETIMES_OUT=$out/frames.txt FRAMETIMES_TRACE=$out/trace.txt
GAME_PRELOAD=$build/bench/libframetimes.so
source "$here/../tests/window/lib.sh" "$build/vennaroikka" "$build/data" "$out"
if [ -n "${PRESENT:-}" ]; then
  mkdir -p "$XDG_CONFIG_HOME/vennaroikka"
  printf '[display]\npresent = %s\n' "$PRESENT" >"$XDG_CONFIG_HOME/vennaroikka/settings.cfg"
fi

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }
# cpu_use SECONDS: share of one core used by the game over that time, in %.
cpu_use() {
  local t0 t1
  t0=$(cpu_ticks); sleep "$1"; t1=$(cpu_ticks)
  awk -v a="$t0" -v b="$t1" -v s="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", (b - a) / hz / s * 100 }'
}
clock_now() {
  gdb -batch -p "$GAME_PID" -ex 'print the_match.minute*6000+the_match.seconds*100+the_match.minisecond' -ex 'print (long)frametimes_count' 2>/dev/null |
    awk '/^\$1/ { c = $3 } /^\$2/ { f = $3 } END { print c, f }'
}
new_x() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=; fi
  start_x "$1"
}
# intervals FROM TO: count, mean, 99th percentile and max (ms) between the frames on those lines.
intervals() {
  sed -n "$(($1 + 1)),${2}p" "$FRAMETIMES_OUT" |
    awk 'NR > 1 { printf "%.4f\n", ($1 - prev) * 1000 } { prev = $1 }' | sort -n |
    awk '{ d[++n] = $1; sum += $1 } END { printf "%d %.3f %.2f %.2f", n, sum / n, d[int(n * 0.99)], d[n] }'
}
# first_frames PRESSES: for each press, the first frame after it that sends
# more than 800 window pixels (more than the pointer's or a clock's change). Prints count, mean, the mean's standard error, 99th
# percentile and max in ms.
first_frames() {
  awk 'NR == FNR { press[++n] = $1; next } { t[++m] = $1; px[m] = $2 }
    END {
      j = 1
      for (i = 1; i <= n; i++) {
        while (j <= m && (t[j] <= press[i] || px[j] <= 800)) j++
        if (j > m) break
        printf "%.4f\n", (t[j] - press[i]) * 1000
      }
    }' "$1" "$FRAMETIMES_OUT" | sort -n |
    awk '{ d[++k] = $1; sum += $1; sq += $1 * $1 }
      END {
        mean = sum / k; sd = sqrt((sq - k * mean * mean) / (k - 1))
        printf "%d %.2f %.2f %.2f %.2f", k, mean, sd / sqrt(k), d[int(k * 0.99)], d[k]
      }'
}

# breakdown PRESSES: where each press's time goes (bench/breakdown.awk),
# one table row a step.
breakdown() { awk -f "$here/breakdown.awk" "$1" "$FRAMETIMES_TRACE" | awk 'NR > 1'; }

# credits_latency: from the menu, PRESSES times: Credits, then Space at a random
# moment of the pace, timed to the first frame of the menu after it (a whole
# new screen to send).
credits_latency() {
  local i s
  : >"$out/presses.txt"
  for i in $(seq "${PRESSES:-200}"); do
    s=$(screen_sum)
    click 400 170
    wait_change "$s" 10 || fail "no credits"
    wait_still 5
    python3 "$here/keypress.py" space 1 100 0 10 >>"$out/presses.txt"
    sleep 0.3
  done
  first_frames "$out/presses.txt"
}
# turn_latency: in a match where nothing else moves, Red turns on Left; the
# game draws the ships before it moves them, so a turn shows a pass later.
turn_latency() {
  key_hold F3 150 # the info box counts its charge up: off
  sleep 1
  python3 "$here/keypress.py" Left 40 100 250 10 >"$out/turns.txt"
  sleep 0.5
  first_frames "$out/turns.txt"
}

new_x 800x600
exec_ns=$(date +%s%N)
start_game
wait_until '[ -s "$FRAMETIMES_OUT" ]' 10
first_frame=$(head -n1 "$FRAMETIMES_OUT" | cut -d' ' -f1)
startup_ms=$(awk -v a="$exec_ns" -v b="$first_frame" 'BEGIN { printf "%.0f", (b * 1e9 - a) / 1e6 }')

pass_splashes
cpu_menu=$(cpu_use 10)
menu_two_player_match
sleep 1
read -r clock0 frames0 <<<"$(clock_now)"
line0=$(wc -l <"$FRAMETIMES_OUT")
cpu_match=$(cpu_use 10)
line1=$(wc -l <"$FRAMETIMES_OUT")
read -r clock1 frames1 <<<"$(clock_now)"
read -r count mean p99 max <<<"$(intervals "$line0" "$line1")"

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
printf '| pass intervals over 10 s of a match (%s) | mean %s ms, 99th percentile %s ms, max %s ms | 10.0 +- 0.1, <= 12 |\n' "$count" "$mean" "$p99" "$max"
printf '| passes against the clock shown | %s frames shown, clock advanced %s hundredths | equal |\n' \
  "$((frames1 - frames0))" "$((clock1 - clock0))"
printf '| processor use: menu / match / paused / result screen | %s %% / %s %% / %s %% / %s %% | menu <= 2 %%, match <= 10 %% |\n' \
  "$cpu_menu" "$cpu_match" "$cpu_pause" "$cpu_result"
printf '| exec to first splash | %s ms | <= 150 ms |\n' "$startup_ms"
printf '| peak resident memory | %s MB | <= 40 MB |\n' "$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')"

# scale LABEL SERVER WINDOW SCALE FRAME_X FRAME_Y OPTION...: one row of the second table.
rows=() steps=()
scale() {
  local label=$1
  new_x "$2"
  GAME_SIZE=$3 GAME_SCALE=$4 FRAME_X=$5 FRAME_Y=$6
  shift 6
  GAME_ARGS=("$@")
  start_game
  move_mouse 700 560 # the keys go where the pointer is
  pass_splashes
  local menu match n mean p99 max l0 l1 presses lmean lse lp99 lmax turns tmean tse tp99 tmax
  menu=$(cpu_use 10)
  read -r presses lmean lse lp99 lmax <<<"$(credits_latency)"
  steps+=("| **$label** | | |" "$(breakdown "$out/presses.txt")")
  menu_two_player_match
  sleep 1
  l0=$(wc -l <"$FRAMETIMES_OUT")
  match=$(cpu_use 10)
  l1=$(wc -l <"$FRAMETIMES_OUT")
  read -r n mean p99 max <<<"$(intervals "$l0" "$l1")"
  read -r turns tmean tse tp99 tmax <<<"$(turn_latency)"
  stop_game
  rows+=("$(printf '| %s | %s %% / %s %% | mean %s ms, 99th percentile %s ms, max %s ms | mean %s ms (+- %s), 99th percentile %s ms, max %s ms (%s presses) | mean %s ms, max %s ms (%s presses) |' \
    "$label" "$menu" "$match" "$mean" "$p99" "$max" "$lmean" "$lse" "$lp99" "$lmax" "$presses" "$tmean" "$tmax" "$turns")")
}
present_path=${PRESENT:-${SDL_FRAMEBUFFER_ACCELERATION:-as the game chooses}}
echo "presents: $present_path; cores: $(nproc)"
scale "scale 1 (no settings, 800 x 600 desktop)" 800x600 800x600 1 0 0
scale "x2 window" 1920x1440 1600x1200 2 0 0 --window --scale 2
scale "x3 window" 3840x2160 2400x1800 3 0 0 --window --scale 3
scale "full screen x2, 2560 x 1440" 2560x1440 2560x1440 2 480 120 --fullscreen --scale 2
printf '\n| screen | processor use: menu / match | pass intervals over 10 s | key press to the first frame showing it (Space on the credits) | a turn in a match, key press to the frame showing it |\n|---|---|---|---|---|\n'
printf '%s\n' "${rows[@]}"
echo "targets: menu <= 2 %, match <= 10 %; mean 10.0 +- 0.1 ms, 99th percentile <= 12 ms; mean <= 6 ms, max <= 11 ms"
printf '\n| Space on the credits, step by step | mean ms | max ms |\n|---|---|---|\n'
printf '%s\n' "${steps[@]}"
