#!/usr/bin/env bash
# The game ended by signals in a real window: TERM, INT, HUP and QUIT in a
# start-up that never finishes; SIGTERM in each place the game waits in
# (again and again with SIGNAL_ROUNDS set); SIGHUP at the confirmation,
# SIGINT and SIGQUIT at the menu; SIGTERM in a match with the X server stopped at once, as at a desktop
# logout; and SIGINT ignored by whoever started the game stays ignored.
# Each ends through the game's shutdown with 128 + the signal's number. The
# X server stopped with no signal ends the game with 1.
source "$(dirname "$0")/lib.sh"

# signal_end NAME SIGNAL STATUS: sends SIGNAL and waits for the game to end with STATUS.
signal_end() {
  kill -"$2" "$GAME_PID"
  wait_game_end 10 || fail "$1: the game did not end"
  [ "$GAME_STATUS" = "$3" ] || fail "$1: status $GAME_STATUS, not $3"
  if grep -v '^ALSA lib' "$GAME_ERR" | grep -qi 'signal\|abort'; then fail "$1: $(cat "$GAME_ERR")"; fi
  [ ! -s "$GAME_OUT" ] || fail "$1: the console holds $(cat "$GAME_OUT")"
}

# go_to N: from the first splash to the N-th of the places the game waits
# in: the first splash, the menu, the setup dialog, the confirmation (the
# library's own loop, whose mouse hook its timer thread calls as well), a
# match, F6's dialog in a match.
PLACES=("the first splash" "the menu" "the setup dialog" "the confirmation" "a match" "F6's dialog")
go_to() {
  case $1 in
    0) ;;
    1) pass_splashes ;;
    2 | 3)
      pass_splashes
      _press 400 110 || fail "New game did nothing"
      wait_for_pixel 494 100 '#FFFFFF' 10 || fail "no setup dialog"
      [ "$1" = 2 ] || _press 400 524 || fail "no confirmation"
      ;;
    4 | 5)
      enter_two_player_match
      [ "$1" = 4 ] || { key_hold F6 120; wait_for_pixel 496 30 '#FFFFFF' 5 || fail "F6 opened no options dialog"; }
      ;;
  esac
}

# A start-up that never finishes (Cave.map a pipe nobody writes to): each
# signal ends it at once with its status.
start_x
STUCK=$ARTIFACTS/stuck
rm -rf "$STUCK"
cp -r "$DATA_DIR" "$STUCK"
rm "$STUCK/Cave.map"
mkfifo "$STUCK/Cave.map"
for s in TERM:143 INT:130 HUP:129 QUIT:131; do
  (cd "$STUCK" && exec "$GAME") </dev/null >"$GAME_OUT" 2>"$GAME_ERR" &
  GAME_PID=$!
  wait_until '[ -n "$(_game_window)" ] || ! game_running' 60
  [ -n "$(_game_window)" ] || fail "stuck start-up: no window"
  kill -"${s%:*}" "$GAME_PID"
  end_within_a_second "$GAME_PID" "SIG${s%:*} in a start-up that never finishes"
  GAME_PID=
  [ "$GAME_STATUS" = "${s#*:}" ] || fail "SIG${s%:*} in a start-up that never finishes: status $GAME_STATUS"
done
rm -rf "$STUCK"
echo "signals: TERM, INT, HUP and QUIT each ended a start-up that never finishes with 128 + N"

# One SIGTERM in each place; SIGNAL_ROUNDS rounds of them in the long run.
rounds=${SIGNAL_ROUNDS:-1}
count=$((rounds * ${#PLACES[@]}))
for ((i = 0; i < count; i++)); do
  start_game
  go_to $((i % 6))
  signal_end "SIGTERM $((i + 1)) at ${PLACES[i % 6]}" TERM 143
done
echo "signals: $count of $count SIGTERMs, $rounds in each of ${#PLACES[@]} places, ended with 143"

start_game
pass_splashes
_press 400 110 || fail "New game did nothing"
wait_for_pixel 494 100 '#FFFFFF' 10 || fail "no setup dialog"
_press 400 524 || fail "no confirmation"
signal_end "SIGHUP at the confirmation" HUP 129

start_game
pass_splashes
signal_end "SIGINT at the menu" INT 130

# SIGQUIT as SIGTERM, never the library's own abort.
start_game
signal_end "SIGQUIT at the first splash" QUIT 131
start_game
pass_splashes
signal_end "SIGQUIT at the menu" QUIT 131

# A desktop logout: SIGTERM, and the X server goes at once.
start_game
enter_two_player_match
kill -TERM "$GAME_PID"
kill "$XVFB_PID"
wait_game_end 10 || fail "the game hangs with the X server gone"
[ "$GAME_STATUS" = 143 ] || fail "SIGTERM and the X server gone: status $GAME_STATUS"
set +e; wait "$XVFB_PID"; set -e
XVFB_PID=

# The X server stopped with no signal: the game ends at once, with status 1.
start_game
enter_two_player_match
kill "$XVFB_PID"
set +e; wait "$XVFB_PID"; set -e
XVFB_PID=
wait_game_end 10
[ "$GAME_STATUS" = 1 ] || fail "the X server gone: status $GAME_STATUS"

# Started with SIGINT ignored, as a script's background job is: SIGINT does
# nothing, the splash still answers its key, and SIGTERM ends the game. Had
# SIGINT been taken, the status would be 130.
trap '' INT
start_game
trap - INT
kill -INT "$GAME_PID"
s=$(screen_sum)
key_hold space 150
wait_change "$s" 10 || fail "the game stopped answering after an ignored SIGINT"
game_running || fail "an ignored SIGINT ended the game"
signal_end "SIGTERM after an ignored SIGINT" TERM 143
echo "signals: ok"
