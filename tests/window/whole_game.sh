#!/usr/bin/env bash
# A whole game in a real window, played as a player would: the splashes, the
# menu buttons under the pointer, a two-player match set up by typing names and
# clicking the lists and played until Red wins a round, the result screen with
# the typed names, the options, a bot match, the credits, Quit, the exit
# picture and the banner. Green's name is 31 letters, ten of them "ä" or "ö",
# typed in a UTF-8 locale. With DOCS_DIR set, the pictures of the menu, the
# setup, the match and the result screen are also copied there.
source "$(dirname "$0")/lib.sh"
export LANG=C.UTF-8
# 31 letters in 41 bytes; "Name: " and the name is 37 letters. (xdotool
# types a capital "Ä" as a small one.)
GREEN_NAME="Väinö Määttä Pöyhönen Hämäläine"

DOCS_DIR=${DOCS_DIR:-}
WHITE=#FFFFFF

# crop_sum X Y W H: a checksum of one part of the window.
crop_sum() { _grab -crop "$3x$4+$1+$2" +repage rgb:- | md5sum | cut -d' ' -f1; }

# keep NAME: a screenshot kept for the documentation as well.
keep() {
  local f
  f=$(shot "$1")
  [ -z "$DOCS_DIR" ] || { mkdir -p "$DOCS_DIR" && cp "$f" "$DOCS_DIR/$1.png"; }
}

# tap KEY N: N short presses, each seen by one pass and each turning a ship
# once (a held turn key turns again after five passes).
tap() {
  local i
  for ((i = 0; i < $2; i++)); do xdotool keydown "$1" sleep 0.02 keyup "$1" sleep 0.08; done
}

# The menu's buttons: button i is drawn at x 350..449, y 100 + 20 i .. 119 + 20 i.
button_y() { echo $((100 + 20 * $1)); }
# Their left halves, where the pointer in these tests never is.
buttons_sum() { crop_sum 350 100 46 100; }
button_sum() { crop_sum 350 "$(button_y "$1")" 46 20; }

# press X Y WHAT: clicks at (X, Y) and waits for the picture to change. The
# pointer goes there first: it is drawn in the menu and in the dialogs, and
# its move alone changes the picture.
press() {
  local s
  move_mouse "$1" "$2"
  sleep 0.2
  s=$(screen_sum)
  click "$1" "$2"
  wait_change "$s" 10 || fail "$3"
}

# click_button I: starts the action of menu button I.
click_button() {
  press 400 $(($(button_y "$1") + 10)) "menu button $1 did nothing"
  move_mouse 790 590
  sleep 0.3
}

# pick X Y: clicks a list entry and checks that its bar is lit. A list
# follows the pointer while it sees the button down, so the pointer waits
# for the release to arrive before it goes anywhere else.
pick() {
  local tries
  for tries in 1 2 3; do
    click "$1" "$2"
    sleep 0.3
    [ "$(pixel $(($1 + 50)) "$2")" = "$WHITE" ] && [ "$(pixel $(($1 + 90)) "$2")" = "$WHITE" ] && return 0
  done
  shot "pick-$1-$2" >/dev/null
  fail "the list entry at ($1, $2) was not chosen"
}

# type_name X Y NAME: replaces the text of the name field at (X, Y).
type_name() {
  click "$1" "$2"
  sleep 0.2
  xdotool key End
  xdotool key --delay 20 $(printf 'BackSpace %.0s' $(seq 32))
  xdotool type --delay 40 "$3"
}

# confirm NAME: clicks OK in a setup dialog, keeps a picture of the
# confirmation as NAME and prints its path, then clicks the confirmation's OK.
confirm() {
  press 400 524 "OK did not bring the confirmation"
  sleep 0.2
  shot "$1"
  press 400 315 "the confirmation did not start the match"
  move_mouse 790 590
}

# text_mask X Y W PNG: the dark text of the 8-pixel line at (X, Y) on a light
# background, as a white-on-black mask.
text_mask() {
  _grab png:- | convert png:- -crop "$3x8+$1+$2" +repage -colorspace gray -negate -threshold 80% "$4"
}

# text_right X Y W: where the dark text of the 8-pixel line at (X, Y) on a
# light background ends, counted from X. The box starts a pixel early so that
# its corners are background.
text_right() {
  local box w h x y
  box=$(_grab png:- | convert png:- -crop "$(($3 + 1))x10+$(($1 - 1))+$(($2 - 1))" +repage \
    -colorspace gray -negate -threshold 80% -format '%@' info:)
  IFS='x+' read -r w h x y <<<"$box"
  echo $((x + w - 1))
}

# The name's letters have keys of their own, as on a Finnish keyboard. On
# the default layout xdotool lends each "ä" a spare key and takes it back at
# once, and the game, reading the key after it was taken back, loses the
# letter now and then.
start_x
setxkbmap -layout fi || fail "no Finnish keyboard layout"
start_game
[ "$(pixel 100 50)" = "#000000" ] || fail "the first splash is not on black"
[ "$(pixel 400 300)" != "#000000" ] || fail "no first splash"
shot splash1 >/dev/null
pass_splashes

# --- The menu: the pointer over the lower half of each button lights it; a
# pointer beside or above the buttons lights none.
move_mouse 700 500
wait_until '[ "$(region_mean 350 100 100 100)" != 0 ]' 10 || fail "no menu buttons"
wait_still 5 || fail "the menu does not stand still"
normal=$(buttons_sum)
for i in 0 1 2 3 4; do
  normal_i=$(button_sum "$i")
  y=$(button_y "$i")
  move_mouse 445 $((y + 18))
  wait_until '[ "$(button_sum '"$i"')" != "'"$normal_i"'" ]' 5 || fail "button $i does not light under the pointer"
  [ "$i" = 0 ] && keep menu
  move_mouse 300 $((y + 5))
  wait_until '[ "$(buttons_sum)" = "'"$normal"'" ]' 5 || fail "a pointer left of button $i still lights a button"
done
move_mouse 420 92
sleep 0.3
[ "$(buttons_sum)" = "$normal" ] || fail "a pointer above the buttons lights one"

# --- Two-player setup: names typed, ships and voices clicked in the lists.
# A list entry i is the 8-pixel line at y = list top + 2 + 8 i.
click_button 0
wait_for_pixel 100 100 "$WHITE" 5 || fail "no Green ship list on the setup dialog"
type_name 230 73 "$GREEN_NAME"
type_name 624 73 Aino
pick 200 121 # Green: Tank (2)
pick 600 177 # Red: Killer (9)
pick 200 413 # Green's voice: Happy (1)
pick 600 429 # Red's voice: Kid (3)
move_mouse 790 590
sleep 0.3
keep setup
confirmation=$(confirm confirm_two_player)
echo "confirmation: $confirmation"

# --- The match on Cave. Red (Killer, 26 pixels) starts at (744, 30) heading
# down, Green (Tank, 28) at (30, 542) heading up. Red drives along three
# walls, each leg held until the wall stops it, to (48, 111), turns to face
# down and fires at Green below it until it has won the round.
WINS_RED='698 32 8 8' # the digit of "Wins: 0" in Red's info box
PAIN_GREEN='0 8 72 8' # Green's "Pain: N" line
# Green's name line as the library draws it: what F3 takes away from the
# arena's top-left corner (no ship is there).
NAME_LINE_W=$((37 * 8))
name_line_sum() { _grab -crop "${NAME_LINE_W}x8+0+0" +repage rgb:- | md5sum | cut -d' ' -f1; }
wait_until 'a=$(name_line_sum); [ "$(region_mean 0 0 '"$NAME_LINE_W"' 8)" != 0 ] && [ "$(name_line_sum)" = "$a" ]' 5 ||
  fail "no info box in the match"
with_box=$(name_line_sum)
_grab -crop "${NAME_LINE_W}x8+0+0" +repage "$ARTIFACTS/name_with_box.png"
key_hold F3 150
wait_until '[ "$(name_line_sum)" != "$with_box" ]' 5 || fail "F3 did not take the info box away"
_grab -crop "${NAME_LINE_W}x8+0+0" +repage "$ARTIFACTS/name_without_box.png"
key_hold F3 150
wait_until '[ "$(name_line_sum)" = "$with_box" ]' 5 || fail "F3 did not bring the info box back"
convert "$ARTIFACTS/name_with_box.png" "$ARTIFACTS/name_without_box.png" -compose difference -composite \
  -colorspace gray -threshold 0 "$ARTIFACTS/name_in_box.png"
no_wins=$(crop_sum $WINS_RED)
shot match_start >/dev/null
tap Left 7; key_hold Down 1500        # heading 1, backwards: down and left to (692, 134)
tap Right 3; key_hold Up 2500         # heading 4: right over the edge to (94, 134)
tap Right 1; key_hold Down 1000       # heading 5, backwards: up and left to (48, 111)
tap Right 3                           # heading 8: down
shot match_aimed >/dev/null
unhurt=$(crop_sum $PAIN_GREEN)
key_down Return
wait_until '[ "$(crop_sum '"$PAIN_GREEN"')" != "'"$unhurt"'" ]' 20 || { key_up Return; shot no_hit >/dev/null; fail "Red's fire never hurt Green"; }
keep match
wait_until '[ "$(crop_sum '"$WINS_RED"')" != "'"$no_wins"'" ]' 40 || { key_up Return; shot no_round >/dev/null; fail "Red did not win a round"; }
key_up Return
shot round_won >/dev/null

# --- Escape: the result screen with the names typed in the setup.
s=$(screen_sum)
key_hold Escape 200
wait_change "$s" 5 || fail "Escape did not end the match"
sleep 0.3
keep result
[ "$(pixel 100 50)" = "#000000" ] || fail "the result screen is not on black"
red_right=$(text_right 240 180 200)
green_right=$(text_right 240 220 "$NAME_LINE_W")
echo "result: Red's name line ends at +$red_right, Green's at +$green_right"
# "Name: Aino" is 10 characters; the last letter ends a pixel or two short
# of its cell.
[ "$red_right" -gt 72 ] && [ "$red_right" -le 80 ] || fail "Red's name on the result screen is not Aino"
[ "$green_right" -gt $((NAME_LINE_W - 8)) ] || fail "Green's name on the result screen lacks letters"
# Green's whole name, drawn as in the info box.
text_mask 240 220 "$NAME_LINE_W" "$ARTIFACTS/name_on_result.png"
differ=$(compare -metric AE "$ARTIFACTS/name_in_box.png" "$ARTIFACTS/name_on_result.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "Green's name on the result screen differs from the info box in $differ pixels"
leave_result_screen

# --- Options: Collision off, Metal chosen, Done; opened again, it shows both.
click_button 2
wait_for_pixel 496 30 "$WHITE" 5 || fail "no map list in the options"
shot options >/dev/null
collision_box='96 31 11 10'
ticked=$(crop_sum $collision_box)
click 30 36
sleep 0.3
unticked=$(crop_sum $collision_box)
[ "$unticked" != "$ticked" ] || fail "the Collision box did not change"
pick 600 59 # Metal (3)
press 423 524 "Done did not close the options"
move_mouse 790 590
sleep 0.3
click_button 2
[ "$(crop_sum $collision_box)" = "$unticked" ] || fail "Collision came back ticked"
[ "$(pixel 680 59)" = "$WHITE" ] || fail "Metal is no longer chosen"
shot options_again >/dev/null
press 423 524 "Done did not close the options"
move_mouse 790 590

# --- A bot match: Red does nothing and the bot moves on its own.
click_button 1
wait_for_pixel 494 100 "$WHITE" 5 || fail "no Red ship list on the bot setup"
[ "$(pixel 100 100)" = "#000000" ] || fail "the bot setup shows a Green list"
pick 600 129 # Red: Car (3)
confirmation=$(confirm confirm_bot)
echo "confirmation: $confirmation"
ARENA='800x559+0+41'
arena_sum() { _grab -crop "$ARENA" +repage rgb:- | md5sum | cut -d' ' -f1; }
sleep 0.5
shot bot_match >/dev/null
a=$(arena_sum)
wait_until '[ "$(arena_sum)" != "'"$a"'" ]' 10 || fail "the bot does not move"
b=$(arena_sum)
wait_until '[ "$(arena_sum)" != "'"$b"'" ]' 10 || fail "the bot stopped"
shot bot_moved >/dev/null
s=$(screen_sum)
key_hold Escape 200
wait_change "$s" 5 || fail "Escape did not end the bot match"
shot bot_result >/dev/null
leave_result_screen

# --- Credits until Space.
menu=$(screen_sum)
click_button 3
wait_until '[ "$(region_mean 0 0 100 100)" != 0 ]' 5 || fail "no credits picture"
shot credits >/dev/null
s=$(screen_sum)
key_hold space 150
wait_change "$s" 5 || fail "Space did not leave the credits"
wait_until '[ "$(region_mean 350 100 100 100)" != 0 ]' 5 || fail "no menu after the credits"

# --- Quit: the exit picture, then the banner and a clean exit.
click_button 4
wait_until '[ "$(region_mean 200 300 100 100)" != 0 ]' 5 || fail "no exit picture"
shot exit >/dev/null
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
tail -n 5 "$GAME_OUT" > "$ARTIFACTS/banner.txt"
head -n1 "$ARTIFACTS/banner.txt" | grep -q '^ORMVALDIXEREN-' || fail "no banner: $(cat "$GAME_OUT")"
awk 'length($0) != 79 { bad = 1 } END { exit bad }' "$ARTIFACTS/banner.txt" || fail "banner lines are not 79 characters"
echo "whole game: ok"
