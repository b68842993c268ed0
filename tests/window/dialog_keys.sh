#!/usr/bin/env bash
# The keys that close a dialog, tapped as a player taps them, in a real
# window: Enter on the confirmation fires no missile of Red's; Escape on F6's
# options dialog leaves the match going, and Escape again ends it; Escape on
# the confirmation is the way back: the result screen with no wins at once.
source "$(dirname "$0")/lib.sh"

crop_sum() { _grab -crop "$3x$4+$1+$2" +repage rgb:- | md5sum | cut -d' ' -f1; }
RED_NAME='650 0 150 8'     # "Name: RedPlayer" in Red's info box
RED_MISSILES='650 24 150 8' # "Missiles: 0/5"

# A match begun with the mouse: what its start and its result screen look like.
start_game
enter_two_player_match
wait_until '[ "$(crop_sum $RED_NAME)" != "$(crop_sum 0 590 150 8)" ]' 5 || fail "no info box"
name_line=$(crop_sum $RED_NAME)
no_missiles=$(crop_sum $RED_MISSILES)
s=$(screen_sum)
key_hold Escape 150
wait_change "$s" 5 || fail "Escape did not end the first match"
wait_still 5 || fail "the result screen does not stand still"
result=$(screen_sum)
shot result >/dev/null
leave_result_screen

# Escape closes the confirmation: no match, the same result screen.
_press 400 110 || fail "New game did nothing"
wait_for_pixel 494 100 '#FFFFFF' 10 || fail "no setup dialog"
_press 400 524 || fail "no confirmation"
move_mouse 790 590
key_hold Escape 120
wait_until '[ "$(screen_sum)" = "$result" ]' 5 || { shot after_escape >/dev/null; fail "Escape on the confirmation did not go to the result screen"; }
leave_result_screen

# Enter closes the confirmation and is held on a little, as a firm press is:
# the match starts with no missile fired.
_press 400 110 || fail "New game did nothing"
wait_for_pixel 494 100 '#FFFFFF' 10 || fail "no setup dialog"
_press 400 524 || fail "no confirmation"
move_mouse 790 590
key_hold Return 400
wait_until '[ "$(crop_sum $RED_NAME)" = "$name_line" ]' 5 || fail "Enter on the confirmation started no match"
shot enter_start >/dev/null
[ "$(crop_sum $RED_MISSILES)" = "$no_missiles" ] || { shot fired >/dev/null; fail "Enter on the confirmation fired Red's missile"; }

# F6, then Escape tapped: the dialog closes and the match goes on.
key_hold F6 120
wait_for_pixel 496 30 '#FFFFFF' 5 || fail "F6 opened no options dialog"
key_hold Escape 120
wait_until '[ "$(crop_sum $RED_NAME)" = "$name_line" ]' 5 || fail "the options dialog stayed"
s=$(screen_sum)
wait_change "$s" 5 || fail "the match stopped after the options dialog"
[ "$(screen_sum)" != "$result" ] || fail "Escape on the options dialog ended the match"
shot after_options >/dev/null

# Escape again ends the match.
key_hold Escape 150
wait_until '[ "$(screen_sum)" = "$result" ]' 5 || fail "Escape in the match did not end it"
leave_result_screen
quit_from_menu
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
echo "dialog keys: ok"
