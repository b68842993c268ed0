#!/usr/bin/env bash
# The game on a large desktop with no settings: the whole desktop at the
# largest whole scale, centred on black; Alt+Enter to a window at the largest
# whole scale within 90 % of the desktop and back; a resized window takes
# the largest whole scale that fits, centred; SDL_VIDEODRIVER=x11 opens it
# too; and no shared memory of the game's outlives it, even killed.
source "$(dirname "$0")/lib.sh"

start_x 2560x1440
# black_outside X Y W H: nothing lit around that part of the whole window.
black_outside() {
  local f
  f=$(raw_shot "$1")
  [ "$(convert "$f" -fill black -draw "rectangle $2,$3 $(($2 + $4 - 1)),$(($3 + $5 - 1))" -format '%[fx:maxima]' info:)" = 0 ]
}
# lit X Y W H: something drawn in that part of the whole window.
lit() { [ "$(convert "$(raw_shot "$1")" -crop "$4x$5+$2+$3" +repage -format '%[fx:maxima]' info:)" != 0 ]; }
window_of() { xwininfo -root -tree | awk -v s=" $1+" 'index($0, s) && /"Vennaroikka"/ { print $1; exit }'; }

# No settings: full screen, x2 (x3 would be 1800 rows), at (480, 120).
GAME_SIZE=2560x1440 GAME_SCALE=2 FRAME_X=480 FRAME_Y=120
start_game
move_mouse 700 560
wait_still 5 || fail "the splash does not settle"
black_outside full 480 120 1600 1200 || fail "no settings: something drawn around the x2 frame"
lit full-inside 480 120 1600 1200 || fail "no settings: no splash in the frame"

# The game's shared memory (its window surface, SDL's) is marked for
# removal once attached: gone with the game, killed or not.
segments() { ipcs -m -p | awk -v p="$GAME_PID" '$3 == p { print $1 }'; }
[ -n "$(segments)" ] || fail "the window surface is in no shared memory: nothing to check"
[ "$(ipcs -m | awk -v id="$(segments | head -n1)" '$2 == id { print $7 }')" = dest ] ||
  fail "the game's shared memory is not marked for removal: $(ipcs -m)"
pid=$GAME_PID
kill -KILL "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=$pid
wait_until '[ -z "$(segments)" ]' 5 || fail "shared memory left after SIGKILL: $(segments)"
GAME_PID=

# Alt+Enter: a window of 1600 x 1200 (2304 x 1296 is 90 % of the desktop); again: full screen.
SDL_VIDEODRIVER=x11 start_game
move_mouse 700 560
wait_still 5 || fail "SDL_VIDEODRIVER=x11: the splash does not settle"
xdotool key alt+Return
wait_until '[ -n "$(window_of 1600x1200)" ]' 10 || fail "Alt+Enter gave no x2 window: $(xwininfo -root -tree | grep Venn)"
WID=$(window_of 1600x1200) GAME_SIZE=1600x1200 FRAME_X=0 FRAME_Y=0
wait_until 'lit window 0 0 1600 1200' 10 || fail "the x2 window shows nothing"
xdotool mousemove --window "$WID" 700 560
xdotool key alt+Return
wait_until '[ -n "$(window_of 2560x1440)" ]' 10 || fail "Alt+Enter again gave no full screen"
WID=$(window_of 2560x1440)
wait_until 'black_outside full-again 480 120 1600 1200 && lit full-again-inside 480 120 1600 1200' 10 ||
  fail "back in full screen, the frame is not where it was"

# A window resized by the player: 1000 x 700 shows x1 at (100, 50), black around.
xdotool mousemove --window "$WID" 700 560
xdotool key alt+Return
wait_until '[ -n "$(window_of 1600x1200)" ]' 10 || fail "no window to resize"
WID=$(window_of 1600x1200)
xdotool windowsize "$WID" 1000 700
wait_until '[ -n "$(window_of 1000x700)" ]' 10 || fail "the window was not resized"
WID=$(window_of 1000x700)
wait_until 'black_outside resized 100 50 800 600 && lit resized-inside 100 50 800 600' 10 ||
  fail "the resized window does not show the x1 frame centred on black"
stop_game
echo "desktop: ok"
