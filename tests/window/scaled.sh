#!/usr/bin/env bash
# The enlarged picture and the window on a desktop: the x1 window shows the
# splash in the palette's colours; a x2 window shows the
# splash, the menu with its pointer, a setup dialog, the confirmation and a
# match exactly as the x1 window does, each pixel a 2 x 2 block, and its
# buttons answer clicks where they are drawn; full screen on a large desktop
# puts the x2 frame in the middle with black around; the window's title,
# class and icon; its close button ends the game with status 0 from the menu,
# the confirmation, a match and the key setup page; --help, --version and a
# bad option.
source "$(dirname "$0")/lib.sh"
HERE=$(dirname "$0")

# The command line answers before anything opens.
"$GAME" --help >"$ARTIFACTS/help.txt" || fail "--help: status $?"
grep -q '^Usage: vennaroikka ' "$ARTIFACTS/help.txt" || fail "--help: $(cat "$ARTIFACTS/help.txt")"
grep -q -- '--scale auto|fit|1|2|3|4' "$ARTIFACTS/help.txt" || fail "--help does not name the scales"
[ "$("$GAME" --version)" = "vennaroikka 1.2" ] || fail "--version: $("$GAME" --version)"
set +e; "$GAME" --scale 5 >"$ARTIFACTS/bad.out" 2>"$ARTIFACTS/bad.err"; status=$?; set -e
[ "$status" = 2 ] || fail "a bad scale: status $status"
[ "$(grep -c '' "$ARTIFACTS/bad.err")" = 1 ] && grep -q "'5'.*--help" "$ARTIFACTS/bad.err" ||
  fail "a bad scale: $(cat "$ARTIFACTS/bad.err")"
[ ! -s "$ARTIFACTS/bad.out" ] || fail "a bad option printed on stdout"

start_x 1600x1200

# same_enlarged X1 XN NAME [N]: the xN picture (x2 unless given) is the x1
# one with every pixel N x N times.
same_enlarged() {
  local n=${4:-2} differ
  convert "$1" -sample "${n}00%" "$ARTIFACTS/$3-x1-enlarged.png"
  differ=$(compare -metric AE "$ARTIFACTS/$3-x1-enlarged.png" "$2" null: 2>&1) || true
  [ "$differ" = 0 ] || fail "$3: the x$n screen differs from the x1 one in $differ pixels"
}

# new_server SIZE [OPTION...]: a fresh X server in place of the last one.
new_server() {
  kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=
  start_x "$@"
}

# settled_splash NAME: the game started as GAME_* say, its first splash still.
settled_splash() {
  start_game
  move_mouse 700 560
  wait_still 5 || fail "$1: the splash does not settle"
}

# screens SCALE: from the splash to a match, a whole-frame picture at each step.
screens() {
  local n=$1
  GAME_SCALE=$n GAME_SIZE=$((800 * n))x$((600 * n)) GAME_ARGS=(--window --scale "$n")
  start_game
  # The keys go where the pointer is: into the window.
  move_mouse 700 560
  wait_still 5 || fail "x$n: the splash does not settle"
  raw_shot "splash-x$n" >/dev/null
  pass_splashes
  move_mouse 420 104
  wait_still 5 || fail "x$n: the menu does not settle"
  raw_shot "menu-x$n" >/dev/null
  # New game, clicked where the x1 button is, enlarged.
  _press 420 104 || fail "x$n: New game did nothing"
  wait_for_pixel 494 100 '#FFFFFF' 10 || fail "x$n: no setup dialog"
  move_mouse 700 560
  wait_still 5 || fail "x$n: the setup dialog does not settle"
  raw_shot "setup-x$n" >/dev/null
  _press 400 524 || fail "x$n: no confirmation"
  move_mouse 700 560
  wait_still 5 || fail "x$n: the confirmation does not settle"
  raw_shot "confirm-x$n" >/dev/null
  # The confirmation takes Space as the library's alert did (x2; Enter would fire), or a click on OK (x1).
  if [ "$n" = 1 ]; then
    _press 400 315 || fail "x$n: no match"
  else
    local before
    before=$(screen_sum)
    key_hold space 150
    wait_change "$before" 10 || fail "x$n: Space did not confirm"
  fi
  move_mouse 790 590
  # The info box counts the missile charge up: off with F3, nothing moves.
  key_hold F3 150
  wait_still 5 || fail "x$n: the match does not settle"
  raw_shot "match-x$n" >/dev/null
}

# close_window: the close button, as a window manager sends it.
close_window() { python3 "$HERE/wm_close.py" "$WID"; }

screens 1
# The colours the window shows: the first splash, as the datafile holds it,
# through the game's palette.
rm -f "$ARTIFACTS/splash-wanted.bmp" # dat asks before it writes over a file
dat "$DATA_DIR/pictures.dat" -pal PICTURES_03_PALETTE_BMP -e -o "$ARTIFACTS/splash-wanted.bmp" PICTURES_00_SPLASH_BMP </dev/null >/dev/null
convert "$ARTIFACTS/splash-x1.png" -crop 400x400+200+100 +repage "$ARTIFACTS/splash-x1-picture.png"
differ=$(compare -metric AE "$ARTIFACTS/splash-wanted.bmp" "$ARTIFACTS/splash-x1-picture.png" null: 2>&1) || true
[ "$differ" = 0 ] || fail "x1: the splash's colours are not its picture's through the palette: $differ pixels differ"
close_window
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "x1: closed in a match, status $GAME_STATUS"

screens 2
for s in splash menu setup confirm match; do
  same_enlarged "$ARTIFACTS/$s-x1.png" "$ARTIFACTS/$s-x2.png" "$s"
done

# The window as a desktop sees it.
props=$(xprop -id "$WID")
grep -qx 'WM_NAME(STRING) = "Vennaroikka"' <<<"$props" || fail "title: $(grep WM_NAME <<<"$props")"
grep -qx 'WM_CLASS(STRING) = "vennaroikka", "vennaroikka"' <<<"$props" || fail "class: $(grep WM_CLASS <<<"$props")"
python3 "$HERE/icon_pixels.py" "$WID" "$ARTIFACTS/icon.ppm" || fail "the icon cannot be read"
convert "$DATA_DIR/vennaroikka.xpm" -background black -flatten "$ARTIFACTS/icon-wanted.png"
differ=$(compare -metric AE "$ARTIFACTS/icon.ppm" "$ARTIFACTS/icon-wanted.png" null: 2>&1) || true
[ "$differ" = 0 ] || fail "the window's icon is not the game's: $differ pixels differ"
grep -qx 'StartupWMClass=vennaroikka' "$HERE/../../shell/install/vennaroikka.desktop" ||
  fail "the desktop entry does not name the window's class"

# Closed in a match: at once, through the shutdown, the banner printed.
close_window
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "x2: closed in a match, status $GAME_STATUS"
grep -q '^Product: .*Vennaroikka$' "$GAME_OUT" || fail "no banner after the close: $(cat "$GAME_OUT")"

# Closed in the menu: no exit picture waits for a key.
start_game
move_mouse 700 560
pass_splashes
close_window
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "closed in the menu, status $GAME_STATUS"
[ "$(grep -c '' "$GAME_OUT")" = 5 ] || fail "closed in the menu: $(cat "$GAME_OUT")"

# Closed at the confirmation, which waits for its answer at the game's pace.
start_game
move_mouse 700 560
pass_splashes
_press 420 104 || fail "New game did nothing"
wait_for_pixel 494 100 '#FFFFFF' 10 || fail "no setup dialog"
_press 400 524 || fail "no confirmation"
close_window
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "closed at the confirmation, status $GAME_STATUS"

# Closed on the key setup page: it ends as the page does, with no banner
# and no settings written.
GAME_ARGS=(--window --scale 2 --setup-keys)
start_game
wait_still 5 || fail "the key setup page does not settle"
close_window
wait_game_end 5
[ "$GAME_STATUS" = 0 ] || fail "closed on the key setup page, status $GAME_STATUS"
[ ! -s "$GAME_OUT" ] || fail "closed on the key setup page: $(cat "$GAME_OUT")"
[ ! -e "$XDG_CONFIG_HOME/vennaroikka/settings.cfg" ] || fail "closed on the key setup page, settings written"

# Full screen on a 2560 x 1440 desktop, x2: the frame at (480, 120), black around.
new_server 2560x1440
GAME_SIZE=2560x1440 GAME_SCALE=2 FRAME_X=480 FRAME_Y=120 GAME_ARGS=(--fullscreen --scale 2)
settled_splash "full screen"
whole=$(raw_shot fullscreen)
convert "$whole" -crop 1600x1200+480+120 +repage "$ARTIFACTS/fullscreen-frame.png"
same_enlarged "$ARTIFACTS/splash-x1.png" "$ARTIFACTS/fullscreen-frame.png" fullscreen
# Nothing is drawn outside the frame.
convert "$whole" -fill black -draw 'rectangle 480,120 2079,1319' -format '%[fx:maxima]' info: >"$ARTIFACTS/around.txt"
[ "$(cat "$ARTIFACTS/around.txt")" = 0 ] || fail "full screen: something drawn around the frame"
pass_splashes
move_mouse 420 104
wait_still 5
convert "$(raw_shot fullscreen-menu)" -crop 1600x1200+480+120 +repage "$ARTIFACTS/fullscreen-menu-frame.png"
same_enlarged "$ARTIFACTS/menu-x1.png" "$ARTIFACTS/fullscreen-menu-frame.png" fullscreen-menu
stop_game

# A server without the rendering extension: the game enlarges by itself.
new_server 1600x1200 -extension RENDER
! xdpyinfo -queryExtensions | grep -q RENDER || fail "the server still has its rendering extension"
GAME_SIZE=1600x1200 GAME_SCALE=2 FRAME_X=0 FRAME_Y=0 GAME_ARGS=(--window --scale 2)
settled_splash "x2 without rendering"
same_enlarged "$ARTIFACTS/splash-x1.png" "$(raw_shot splash-x2-unrendered)" splash-x2-unrendered
stop_game

# x3: each pixel a 3 x 3 block, the splash and the menu.
new_server 2560x1920
GAME_SIZE=2400x1800 GAME_SCALE=3 FRAME_X=0 FRAME_Y=0 GAME_ARGS=(--window --scale 3)
settled_splash x3
same_enlarged "$ARTIFACTS/splash-x1.png" "$(raw_shot splash-x3)" splash-x3 3
# Covered by another window and uncovered, the window shows the frame again.
xmessage -geometry 600x400+100+100 "over the game" 2>/dev/null &
cover=$!
wait_until '[ "$(compare -metric AE "$ARTIFACTS/splash-x3.png" "$(raw_shot covered-x3)" null: 2>&1)" != 0 ]' 10 ||
  fail "x3: the covering window does not show"
kill "$cover"; wait "$cover" 2>/dev/null || true
wait_until '[ "$(compare -metric AE "$ARTIFACTS/splash-x3.png" "$(raw_shot uncovered-x3)" null: 2>&1)" = 0 ]' 10 ||
  fail "x3: uncovered, the window does not show the splash again"
pass_splashes
move_mouse 420 104
wait_still 5 || fail "x3: the menu does not settle"
same_enlarged "$ARTIFACTS/menu-x1.png" "$(raw_shot menu-x3)" menu-x3 3
stop_game
echo "scaled: ok"
