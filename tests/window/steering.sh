#!/usr/bin/env bash
# Red's steering keys in a real window: holding thrust moves the ship down the
# screen from its start, holding a turn key turns it where it stands.
source "$(dirname "$0")/lib.sh"

# The part of the window below the info box, whose charge counters change
# every frame: only the ships change there while nobody presses a key.
ARENA_CROP=800x559+0+41

arena_sum() { _grab -crop "$ARENA_CROP" +repage rgb:- | md5sum | cut -d' ' -f1; }

# True once the arena shows the same picture twice in a row.
arena_still() {
  local a b
  a=$(arena_sum); sleep 0.05; b=$(arena_sum)
  [ "$a" = "$b" ]
}

# changed_box A.png B.png: the box (WxH+X+Y, window coordinates) around every
# arena pixel that differs between two screenshots.
changed_box() {
  local box
  box=$(convert "$1" "$2" -crop "$ARENA_CROP" +repage -compose difference -composite \
    -threshold 0 -format '%@' info: 2>/dev/null)
  local w h x y
  IFS='x+' read -r w h x y <<<"$box"
  echo "$w $h $x $((y + 41))"
}

start_game
enter_two_player_match
wait_until arena_still 10 || fail "the match never settled"

# Red starts at (746, 30) heading down, a 24-pixel Red_Ufo.
start=$(shot start)

key_hold Up 250
wait_until arena_still 10 || fail "Red kept moving after thrust was let go"
moved=$(shot moved)
read -r w h x y <<<"$(changed_box "$start" "$moved")"
echo "thrust changed ${w}x${h} at $x,$y"
[ "$w" -gt 0 ] || fail "holding Up did not move Red"
# Straight down: the change stays in Red's column and reaches well below
# the picture's first place (rows 41..54 of it are in the crop).
[ "$x" -ge 730 ] && [ $((x + w)) -le 790 ] || fail "Red did not move straight down (x $x, width $w)"
[ $((y + h)) -ge 70 ] || fail "Red moved less than 16 pixels (change ends at row $((y + h)))"

# Three or four codes round: from down to about left.
key_hold Right 150
wait_until arena_still 10 || fail "the arena kept changing after the turn"
turned=$(shot turned)
read -r w2 h2 x2 y2 <<<"$(changed_box "$moved" "$turned")"
echo "turn changed ${w2}x${h2} at $x2,$y2"
[ "$w2" -gt 0 ] || fail "holding Right did not turn Red"
# A turn happens about the picture's centre: nothing changes beyond the
# picture's circle around the place the thrust left it.
bottom=$((y + h))
[ "$x2" -ge 735 ] && [ $((x2 + w2)) -le 782 ] || fail "the turn moved Red sideways (x $x2, width $w2)"
[ $((y2 + h2)) -le $((bottom + 8)) ] || fail "the turn moved Red down (to row $((y2 + h2)), thrust left $bottom)"

# Thrust in the new heading goes somewhere else than straight down.
key_hold Up 250
wait_until arena_still 10 || fail "Red kept moving after the second thrust"
again=$(shot again)
read -r w3 h3 x3 y3 <<<"$(changed_box "$turned" "$again")"
echo "second thrust changed ${w3}x${h3} at $x3,$y3"
[ "$w3" -gt 30 ] || fail "after turning, thrust did not take Red sideways (change ${w3} wide)"

stop_game
echo "steering: ok"
