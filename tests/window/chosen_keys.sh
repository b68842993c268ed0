#!/usr/bin/env bash
# Keys from the settings file in a real window: with [red] thrust = I, I flies
# Red down the screen from its start and Up does nothing.
source "$(dirname "$0")/lib.sh"

# The arena below the info box, whose counters change every frame.
ARENA_CROP=800x559+0+41
arena_sum() { _grab -crop "$ARENA_CROP" +repage rgb:- | md5sum | cut -d' ' -f1; }
arena_still() {
  local a b
  a=$(arena_sum); sleep 0.05; b=$(arena_sum)
  [ "$a" = "$b" ]
}
# changed_box A.png B.png: the box (W H X Y, window coordinates) of every
# arena pixel that differs between two screenshots.
changed_box() {
  local box w h x y
  box=$(convert "$1" "$2" -crop "$ARENA_CROP" +repage -compose difference -composite \
    -threshold 0 -format '%@' info: 2>/dev/null)
  IFS='x+' read -r w h x y <<<"$box"
  echo "$w $h $x $((y + 41))"
}

mkdir -p "$XDG_CONFIG_HOME/vennaroikka"
printf '[red]\nthrust = I\n' >"$XDG_CONFIG_HOME/vennaroikka/settings.cfg"

start_game
enter_two_player_match
wait_until arena_still 10 || fail "the match never settled"
start=$(shot start)

key_hold Up 300
wait_until arena_still 10 || fail "the arena kept changing after Up"
after_up=$(shot after_up)
read -r w _ _ _ <<<"$(changed_box "$start" "$after_up")"
[ "$w" -eq 0 ] || fail "Up still moved something (${w} pixels wide) with thrust on I"

key_hold i 300
wait_until arena_still 10 || fail "Red kept moving after I was let go"
after_i=$(shot after_i)
read -r w h x y <<<"$(changed_box "$after_up" "$after_i")"
echo "I changed ${w}x${h} at $x,$y"
[ "$w" -gt 0 ] || fail "holding I did not move Red"
[ "$x" -ge 730 ] && [ $((x + w)) -le 790 ] || fail "Red did not move straight down (x $x, width $w)"
[ $((y + h)) -ge 70 ] || fail "Red moved less than 16 pixels"
grep -q 'settings' "$GAME_ERR" && fail "the settings were warned of: $(cat "$GAME_ERR")"

stop_game
echo "chosen keys: ok"
