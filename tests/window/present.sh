#!/usr/bin/env bash
# The two ways a frame reaches the screen show the same pixels: the window
# surface enlarged by the game and SDL's renderer (forced with [display]
# present = renderer; Mesa's software OpenGL here) enlarging the frame as a
# texture, at x2 in a window and at x2 in the middle of a full 2560 x 1440
# screen, for the splash, the menu with its pointer and the credits. Both
# send nothing to the X server while nothing changes; with no setting, a
# machine without a GPU presents through the window surface, OpenGL never
# loaded.
source "$(dirname "$0")/lib.sh"

settings() { printf '[display]\npresent = %s\n' "$1" >"$XDG_CONFIG_HOME/vennaroikka/settings.cfg"; }
mkdir -p "$XDG_CONFIG_HOME/vennaroikka"
opengl_loaded() { grep -q 'libGLX\|_dri\.so' "/proc/$GAME_PID/maps"; }
written() { awk '/^wchar/ { print $2 }' "/proc/$GAME_PID/io"; }

# screens PATH LABEL: the splash, the menu and the credits of the game as
# GAME_* say, the frame shrunk back to 800 x 600; each PATH-LABEL-SCREEN.png.
screens() {
  start_game
  move_mouse 700 560
  wait_still 5 || fail "$1 $2: the splash does not settle"
  shot "$1-$2-splash" >/dev/null
  if [ "$1" = renderer ]; then
    opengl_loaded || fail "$2: present = renderer, but OpenGL is not loaded: $(cat "$GAME_ERR")"
  else
    ! opengl_loaded || fail "$2: OpenGL loaded without a renderer asked for"
  fi
  grep -q 'no renderer' "$GAME_ERR" && fail "$2: $(cat "$GAME_ERR")"
  pass_splashes
  move_mouse 420 104
  wait_still 5 || fail "$1 $2: the menu does not settle"
  # Still: nothing goes to the X server (a moved pointer does).
  local before
  before=$(written)
  sleep 1
  [ "$(written)" = "$before" ] || fail "$1 $2: $(($(written) - before)) bytes written in a still menu"
  move_mouse 430 110
  wait_until '[ "$(written)" != "'"$before"'" ]' 5 || fail "$1 $2: a moved pointer sent nothing"
  move_mouse 420 104
  wait_still 5 || fail "$1 $2: the menu does not settle again"
  shot "$1-$2-menu" >/dev/null
  local s
  s=$(screen_sum)
  click 400 170
  wait_change "$s" 10 || fail "$1 $2: no credits"
  wait_still 5 || fail "$1 $2: the credits do not settle"
  shot "$1-$2-credits" >/dev/null
  stop_game
}

same_screens() {
  local s differ
  for s in splash menu credits; do
    differ=$(compare -metric AE "$ARTIFACTS/surface-$1-$s.png" "$ARTIFACTS/renderer-$1-$s.png" null: 2>&1) || true
    [ "$differ" = 0 ] || fail "$1, $s: the renderer's picture differs from the surface's in $differ pixels"
  done
}

start_x 1600x1200
GAME_SIZE=1600x1200 GAME_SCALE=2 FRAME_X=0 FRAME_Y=0 GAME_ARGS=(--window --scale 2)
settings surface
screens surface x2
settings renderer
screens renderer x2
same_screens x2

kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=
start_x 2560x1440
GAME_SIZE=2560x1440 GAME_SCALE=2 FRAME_X=480 FRAME_Y=120 GAME_ARGS=(--fullscreen --scale 2)
settings surface
screens surface full
settings renderer
screens renderer full
same_screens full
# Around the frame, black on both.
for p in surface renderer; do
  settings "$p"
  start_game
  move_mouse 700 560
  wait_still 5 || fail "$p: the splash does not settle"
  whole=$(raw_shot "$p-whole")
  [ "$(convert "$whole" -fill black -draw 'rectangle 480,120 2079,1319' -format '%[fx:maxima]' info:)" = 0 ] ||
    fail "$p full screen: something drawn around the frame"
  stop_game
done

# No setting, no GPU device: the window surface.
rm "$XDG_CONFIG_HOME/vennaroikka/settings.cfg"
if ! ls /dev/dri/renderD* /dev/nvidia0 >/dev/null 2>&1; then
  start_game
  wait_still 5 || fail "auto: the splash does not settle"
  ! opengl_loaded || fail "auto, no GPU device: OpenGL loaded"
  stop_game
fi
echo "present: ok"
