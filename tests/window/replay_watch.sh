#!/usr/bin/env bash
# A replay watched in the window: it plays, Space holds it still and lets it
# go, the jumps and speeds move it on, Enter takes the match over (recorded
# as a new replay that --verify takes, Green flown by --bot's hunter), Escape ends it at the result screen
# and Space leaves with status 0; at x8 a replay plays to its end; a match
# played from the menu is recorded, Escape and all, and verifies.
source "$(dirname "$0")/lib.sh"
REPLAYS=$(cd "$(dirname "$0")/../replays" && pwd)
FOLDER=$XDG_DATA_HOME/vennaroikka/replays

GAME_ARGS=(--window --bot normal --replay "$REPLAYS/cave_fight.vrp")
start_game
s=$(screen_sum); wait_change "$s" 5 || fail "the replay does not play"
key_hold space 60
sleep 0.2
a=$(screen_sum); sleep 0.5; [ "$(screen_sum)" = "$a" ] || fail "Space does not hold the replay still"
key_hold space 60
wait_change "$a" 5 || fail "Space does not let the replay go on"
key_hold Right 60; key_hold Right 60; key_hold Left 60; key_hold Up 60; key_hold F3 60
shot watching >/dev/null
a=$(screen_sum); wait_change "$a" 5 || fail "the replay stopped after the jumps"
[ ! -e "$FOLDER" ] || [ -z "$(ls -A "$FOLDER")" ] || fail "watching recorded a replay"
key_hold Return 60
wait_until '[ -n "$(ls "$FOLDER" 2>/dev/null)" ]' 10 || fail "the match taken over is not recorded"
key_hold Down 400 # Green's reverse: the players fly their ships now
key_hold Escape 60
a=$(screen_sum); wait_change "$a" 5 || true
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "status $GAME_STATUS after the takeover"
taken=$(ls "$FOLDER"/*.vrp | head -n1)
(cd "$DATA_DIR" && DISPLAY= "$GAME" --replay "$taken" --verify) >"$ARTIFACTS/taken.txt" || fail "the taken-over match does not verify: $(cat "$ARTIFACTS/taken.txt")"
grep -q "against the normal bot" "$ARTIFACTS/taken.txt" || fail "with --bot the hunter does not fly Green: $(cat "$ARTIFACTS/taken.txt")"

# x8: the 39 seconds of cave_fight in about five, then the result screen.
GAME_ARGS=(--window --replay "$REPLAYS/cave_fight.vrp")
start_game
for i in 1 2 3; do key_hold Up 60; done
sleep 9
a=$(screen_sum); sleep 0.5; [ "$(screen_sum)" = "$a" ] || fail "the replay does not end on the result screen"
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "status $GAME_STATUS after the replay"

# A match played from the menu and left with Escape is recorded, and its
# replay plays as it was played; then watched again, it is the newest.
rm -rf "$FOLDER"
GAME_ARGS=(--window)
start_game
enter_two_player_match
key_hold Up 300; key_hold Left 200; key_hold Return 60; key_hold Up 300
key_hold Escape 60
a=$(screen_sum); wait_change "$a" 5 || true
leave_result_screen
quit_from_menu
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "status $GAME_STATUS after the match"
[ "$(ls "$FOLDER" | wc -l)" = 1 ] || fail "the match is not recorded once: $(ls "$FOLDER")"
(cd "$DATA_DIR" && DISPLAY= "$GAME" --replay last --verify) >"$ARTIFACTS/match.txt" || fail "the match's replay does not verify: $(cat "$ARTIFACTS/match.txt")"
grep -q "left with Escape" "$ARTIFACTS/match.txt" || fail "the match's replay does not end with Escape: $(cat "$ARTIFACTS/match.txt")"
echo "replay watch: OK"
