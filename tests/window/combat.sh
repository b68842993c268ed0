#!/usr/bin/env bash
# Red shoots Green down in a real window: both ships fly to where the Cave
# arena's rock stops them, Red holds both fire keys, Green loses two rounds,
# explodes, and the result screen follows without anyone pressing Escape.
source "$(dirname "$0")/lib.sh"

# The way there depends on the arena's layout: combat_plan.py finds one in
# the map file. Every flight ends against rock, so where it ends does not
# depend on how many passes the hold lasted.
plan=$(python3 "$(dirname "$0")/combat_plan.py" "$DATA_DIR/Cave.map") || fail "no way for Red to reach Green"
eval "$plan"
echo "plan: ${ACTIONS[*]}; Red fires from ($RED_X, $RED_Y) on heading $FIRE_HEADING at Green at ($GREEN_X, $GREEN_Y)"

# A held turn key turns once at once and again every 5 passes, so a hold of
# 5n - 2 passes (10 ms each) turns exactly n codes. One xdotool run presses,
# waits and lets go, so that no process start lengthens the hold.
turn() {
  xdotool keydown "$1" sleep "$(awk "BEGIN { print ($2 * 5 - 2) / 100 }")" keyup "$1"
  sleep 0.2
}

# A 60 x 60 square around where Green waits.
green_square() { _grab -crop "60x60+$((GREEN_X - 18))+$((GREEN_Y - 18))" +repage "$1"; }
# How many pixels of two pictures differ (compare's status says only whether any do).
differing() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1; }
# The result screen is black to the left and right of its picture.
result_showing() { [ "$(region_mean 0 0 200 600)" = 0 ] && [ "$(region_mean 600 0 200 600)" = 0 ]; }
# True when a ship's picture fills part of the 24 x 24 box at X Y.
ship_at() { awk "BEGIN { exit !($(region_mean "$1" "$2" 24 24) > 0.05) }"; }

start_game
enter_two_player_match
wait_until 'ship_at 746 30 && ship_at 30 546' 5 || { shot start >/dev/null; fail "the ships are not at their starts"; }
shot start >/dev/null

for a in "${ACTIONS[@]}"; do
  IFS=: read -r what k n <<<"$a"
  case $what in
    turn) turn "$k" "$n" ;;
    fly) key_hold "$k" "$n" ;;
  esac
done
wait_until 'ship_at "$RED_X" "$RED_Y" && ship_at "$GREEN_X" "$GREEN_Y"' 5 ||
  { shot aimed >/dev/null; fail "Red did not reach ($RED_X, $RED_Y) or Green ($GREEN_X, $GREEN_Y)"; }
shot aimed >/dev/null
result_showing && fail "the arena looks like the result screen"
green_square "$ARTIFACTS/green-ship.png"

key_down Return
key_down l
start=$SECONDS
i=0
while ! result_showing; do
  [ $((SECONDS - start)) -lt 90 ] || { key_up Return; key_up l; shot stuck >/dev/null; fail "Green never died"; }
  i=$((i + 1))
  green_square "$ARTIFACTS/green-$i.png"
  rm -f "$ARTIFACTS/green-$((i - 20)).png"
done
key_up Return
key_up l
took=$((SECONDS - start))
shot result >/dev/null
echo "fire held ${took} s until the result screen"
# Two rounds of more than 99 pain at 5 a missile every 50 passes (and 1 a
# phaser every 25) take well over 8 s at 100 passes a second.
[ "$took" -ge 8 ] || fail "the match ended after ${took} s: too soon for two rounds"

# The last pictures before the result screen: the explosion in place of the
# ship, in more than one picture. A shot flying past changes a few dozen
# pixels of the square; an explosion picture hundreds.
booms=()
for f in $(ls -v "$ARTIFACTS"/green-[0-9]*.png); do
  n=$(differing "$ARTIFACTS/green-ship.png" "$f")
  if [ "$n" -gt 200 ]; then booms+=("$(md5sum <"$f" | cut -d' ' -f1)"); fi
done
distinct=$(printf '%s\n' "${booms[@]}" | sort -u | grep -c . || true)
echo "explosion pictures seen: $distinct"
[ "$distinct" -ge 2 ] || fail "no explosion seen where Green stood"

# "Wins: 2" for Red, "Wins: 0" for Green: the digits at (288, 188) and (288, 228) differ.
_grab -crop 8x8+288+188 +repage "$ARTIFACTS/red-wins.png"
_grab -crop 8x8+288+228 +repage "$ARTIFACTS/green-wins.png"
[ "$(differing "$ARTIFACTS/red-wins.png" "$ARTIFACTS/green-wins.png")" -gt 0 ] || fail "both sides show the same wins"

leave_result_screen
stop_game
echo "combat: ok"
