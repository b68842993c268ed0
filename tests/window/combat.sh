#!/usr/bin/env bash
# Red shoots Green down in a real window: both ships steer to where the Cave
# arena's rock stops them, Red holds both fire keys, Green loses two rounds,
# explodes, and the result screen follows without anyone pressing Escape.
source "$(dirname "$0")/lib.sh"

# Every move below ends against rock, so where it ends does not depend on how
# many passes the hold lasted. Turns do: a held turn key turns once at once
# and again every 5 passes, so a hold of 5n - 2 passes (10 ms each) turns
# exactly n codes. One xdotool run presses, waits and lets go, so that no
# process start lengthens the hold.
turn() {
  xdotool keydown "$1" sleep "$(awk "BEGIN { print ($2 * 5 - 2) / 100 }")" keyup "$1"
  sleep 0.2
}

# Where Green stands at the end: a 60 x 60 square around its 24-pixel picture.
GREEN_CROP=60x60+58+551
green_square() { _grab -crop "$GREEN_CROP" +repage "$1"; }
# How many pixels of two pictures differ (compare's status says only whether any do).
differing() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1; }

# The result screen is black where the Cave's rock fills the top-left corner.
result_showing() { [ "$(region_mean 0 60 100 100)" = 0 ]; }

start_game
enter_two_player_match
sleep 0.3
shot start >/dev/null

# Red (746, 30) heading down: on down its column until rock stops it at (746, 406).
key_hold Up 2600
# Green (30, 546) heading up: five codes clockwise to heading 5 (right,
# leaning down), then on until rock stops it at (76, 569).
turn d 5
key_hold w 800
# Red: five codes anticlockwise and three back, heading 6 (down-right). Its
# missiles wrap past the right edge and meet Green after 52 steps, its
# phasers after 38.
turn Left 5
turn Right 3
sleep 0.3
shot aimed >/dev/null
awk "BEGIN { exit !($(region_mean 746 406 24 24) > 0.1) }" || fail "Red is not at (746, 406)"
awk "BEGIN { exit !($(region_mean 76 569 24 24) > 0.1) }" || fail "Green is not at (76, 569)"
result_showing && fail "no rock in the top-left corner of the arena"
green_square "$ARTIFACTS/green-ship.png"

key_down Return
key_down l
start=$SECONDS
i=0
while ! result_showing; do
  [ $((SECONDS - start)) -lt 60 ] || { key_up Return; key_up l; fail "Green never died"; }
  i=$((i + 1))
  green_square "$ARTIFACTS/green-$i.png"
  rm -f "$ARTIFACTS/green-$((i - 20)).png"
done
key_up Return
key_up l
took=$((SECONDS - start))
shot result >/dev/null
echo "fire held ${took} s until the result screen"
# Two rounds of 100 pain at 7 pain per 50 passes take about 15 s at 100 passes a second.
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
