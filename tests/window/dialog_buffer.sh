#!/usr/bin/env bash
# Keys typed in a match are the match's: F6's options dialog opened after a
# few shots (Tab, Enter, Space) shows its boxes as an F6 opened before any
# shot does, and Escape then leaves them as they were.
source "$(dirname "$0")/lib.sh"

crop_sum() { _grab -crop "$3x$4+$1+$2" +repage rgb:- | md5sum | cut -d' ' -f1; }
BOXES='0 16 240 80' # Help, the five check boxes and their hotkeys

start_game
enter_two_player_match
wait_until '[ "$(crop_sum 650 0 150 8)" != "$(crop_sum 0 590 150 8)" ]' 5 || fail "no info box"

# F6 with nothing typed before it: how the boxes look.
key_hold F6 120
wait_for_pixel 496 30 '#FFFFFF' 5 || fail "F6 opened no options dialog"
wait_still 5 || fail "the options dialog does not stand still"
boxes=$(crop_sum $BOXES)
shot clean >/dev/null
key_hold Escape 120
wait_until '[ "$(pixel 496 30)" != "#FFFFFF" ]' 5 || fail "the options dialog stayed"

# Fired a few times, then F6: the same boxes, nothing moved or ticked.
for k in Tab Return space Tab Return; do
  key_hold "$k" 60
  sleep 0.1
done
key_hold F6 120
wait_for_pixel 496 30 '#FFFFFF' 5 || fail "F6 opened no options dialog after the shots"
wait_still 5 || fail "the options dialog does not stand still"
[ "$(crop_sum $BOXES)" = "$boxes" ] || { shot after_shots >/dev/null; fail "the shots' keys acted in the options dialog"; }
key_hold Escape 120
wait_until '[ "$(pixel 496 30)" != "#FFFFFF" ]' 5 || fail "the options dialog stayed"

key_hold Escape 150
wait_still 5 || fail "no result screen"
leave_result_screen
quit_from_menu
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
echo "dialog buffer: ok"
