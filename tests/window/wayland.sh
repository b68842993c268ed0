#!/usr/bin/env bash
# The game on Wayland: with no X display to fall back on, it opens on a
# private weston compositor as app id "vennaroikka", full screen at the
# output's size, shows the same first splash as on X11, centred on black,
# takes keys and the pointer through the compositor's seat, goes to a
# window and back to full screen on Alt+Enter with the pointer still free,
# and quits from the menu with status 0 and its banner.
#
# Weston runs on its X11 backend inside the test's own Xvfb: its headless
# backend offers no seat, and SDL 2.26 crashes in SDL_Init on a compositor
# without one. The X server only shows weston's output and feeds it input;
# the game itself gets no DISPLAY.
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null || fail "weston is not installed (bash scripts/deps.sh test)"

# Weston's window is its output, 1024 x 768: the 800 x 600 frame is centred
# at (112, 84) with black around it, on X11 as on Wayland.
start_x 1024x768
GAME_SIZE=1024x768 FRAME_X=112 FRAME_Y=84

# The first splash on X11, to compare the Wayland one with.
start_game
wait_still 5 || fail "X11: the splash does not settle"
x11_splash=$(screen_sum)
stop_game

RUNTIME=$(mktemp -d)
WESTON_PID=
trap '_cleanup; [ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null; rm -rf "$RUNTIME"' EXIT
XDG_RUNTIME_DIR=$RUNTIME weston --backend=x11-backend.so --socket=wayland-test --width=1024 --height=768 \
  --use-pixman --no-config --log="$ARTIFACTS/weston.log" >"$ARTIFACTS/weston.out" 2>&1 &
WESTON_PID=$!
weston_window() { xwininfo -root -tree | awk '/"Weston Compositor/ && / 1024x768\+/ { print $1; exit }'; }
wait_until '[ -S "$RUNTIME/wayland-test" ] && [ -n "$(weston_window)" ]' 20 ||
  fail "weston did not start: $(tail -n 5 "$ARTIFACTS/weston.log")"
WID=$(weston_window)
# The keys go to weston's window: the X11 game's window took the focus and
# left none behind.
xdotool windowfocus "$WID"
xdotool mousemove --window "$WID" 512 384

# The game's protocol log (WAYLAND_DEBUG) is its standard error.
(cd "$DATA_DIR" && exec env -u DISPLAY XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY=wayland-test \
  SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=1 "$GAME") >"$GAME_OUT" 2>"$GAME_ERR" &
GAME_PID=$!
wait_until 'grep -q "wl_surface@[0-9]*\.attach(wl_buffer" "$GAME_ERR" || ! game_running' 30 ||
  fail "no frame sent to the compositor"
game_running || fail "the game ended on Wayland: $(grep -v '^\[' "$GAME_ERR" | tail -n 5)"
grep -q 'xdg_toplevel@[0-9]*\.set_app_id("vennaroikka")' "$GAME_ERR" ||
  fail "no app id vennaroikka: $(grep -o 'set_app_id([^)]*)' "$GAME_ERR")"
grep -q 'xdg_toplevel@[0-9]*\.set_fullscreen' "$GAME_ERR" || fail "not asked full screen"

wait_until 'screen_lit' 20 || fail "nothing shown by the compositor"
wait_still 5 || fail "the splash does not settle"
shot splash1 >/dev/null
[ "$(screen_sum)" = "$x11_splash" ] || fail "the Wayland splash is not the X11 one"
# Around the frame: black, not the compositor's desktop.
black_around() { [ "$(convert "$(raw_shot output)" -fill black -draw 'rectangle 112,84 911,683' -format '%[fx:maxima]' info:)" = 0 ]; }
black_around || fail "something shows around the frame"

pass_splashes
move_mouse 400 300
wait_still 5 || fail "the menu does not settle"
shot menu >/dev/null
menu=$(screen_sum)

# Alt+Enter: a window on the compositor's desktop (which shows around it);
# again: full screen, the menu centred on black as it was, the game's
# pointer where the compositor's is (not held by SDL's warp emulation).
xdotool key alt+Return
wait_until 'grep -q "xdg_toplevel@[0-9]*\.unset_fullscreen" "$GAME_ERR"' 10 || fail "Alt+Enter did not leave full screen"
# 800 x 600, or with the title bar that libdecor draws where the compositor draws none.
wait_until 'grep -Eq "set_window_geometry\(0, (0, 800, 600|-[0-9]+, 800, 6[0-9][0-9])\)" "$GAME_ERR"' 10 || fail "Alt+Enter gave no 800 x 600 window"
wait_until '[ "$(convert "$(raw_shot windowed)" -fill black -draw "rectangle 112,84 911,683" -format "%[fx:maxima]" info:)" != 0 ]' 10 ||
  fail "no desktop around the window"
xdotool key alt+Return
wait_until '[ "$(grep -c "xdg_toplevel@[0-9]*\.set_fullscreen" "$GAME_ERR")" = 2 ]' 10 || fail "Alt+Enter did not return to full screen"
move_mouse 700 500
sleep 0.3
move_mouse 400 300
wait_until '[ "$(screen_sum)" = "$menu" ] && black_around' 10 || { shot menu_again >/dev/null; fail "full screen again: not the menu as it was"; }
! grep -q 'lock_pointer' "$GAME_ERR" || fail "the desktop's pointer was locked"
quit_from_menu
wait_still 5 || fail "the exit picture does not settle"
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS: $(grep -v '^\[' "$GAME_ERR" | tail -n 5)"
grep -q '^ORMVALDIXEREN' "$GAME_OUT" || fail "no banner at the end: $(cat "$GAME_OUT")"
echo "wayland: ok"
