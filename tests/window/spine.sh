#!/usr/bin/env bash
# The whole way through a two-player match in a real window: both splashes,
# the match with its pause, Escape, the result screen, the exit picture, the
# banner and a clean exit.
source "$(dirname "$0")/lib.sh"

start_game
first=$(screen_sum)
shot splash1 >/dev/null
[ "$(pixel 100 50)" = "#000000" ] || fail "the first splash is not on black"
[ "$(pixel 400 300)" != "#000000" ] || fail "no first splash"

enter_two_player_match
shot match >/dev/null
match=$(screen_sum)
[ "$match" != "$first" ] || fail "the match did not start"

# P pauses: the game stands still with the pause picture at (358, 300).
wait_change "$match" 5 || fail "the match does not run"
key_hold p 150
wait_still 5 || fail "the game did not stop"
shot paused >/dev/null
paused=$(screen_sum)
awk "BEGIN { exit !($(region_mean 358 300 84 20) > 0.1) }" || fail "no pause picture"
key_hold p 150
wait_change "$paused" 5 || fail "the pause did not end"

# Escape ends the match: the result screen.
s=$(screen_sum)
key_hold Escape 200
wait_change "$s" 5 || fail "no result screen"
shot result >/dev/null
[ "$(pixel 100 50)" = "#000000" ] || fail "result screen is not on black"
awk "BEGIN { exit !($(region_mean 200 100 400 400) > 0.1) }" || fail "no result picture"

leave_result_screen
quit_from_menu
shot exit >/dev/null
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"

lines=$(grep -c "" "$GAME_OUT")
[ "$lines" = 5 ] || fail "the console holds more than the banner: $(cat "$GAME_OUT")"
tail -n 5 "$GAME_OUT" > "$ARTIFACTS/banner.txt"
head -n1 "$ARTIFACTS/banner.txt" | grep -q '^ORMVALDIXEREN-' || fail "no banner: $(cat "$GAME_OUT")"
awk 'length($0) != 79 { bad = 1 } END { exit bad }' "$ARTIFACTS/banner.txt" || fail "banner lines are not 79 characters"
echo "spine: ok ($lines console lines)"
