# lib.sh -- helpers for tests that play the game in a real window under Xvfb.
# Source it from a test script called as: script GAME_BINARY DATA_DIR ARTIFACT_DIR
set -euo pipefail

GAME=${1:?game binary}
DATA_DIR=${2:?data folder}
ARTIFACTS=${3:?artifact folder}
mkdir -p "$ARTIFACTS"
GAME_OUT=$ARTIFACTS/console.txt   # what the game prints
GAME_ERR=$ARTIFACTS/errors.txt     # what the libraries under it complain of
GAME_STATUS=
GAME_PID=
XVFB_PID=
WID=
WORK_DIR=${WORK_DIR:-$DATA_DIR}
GAME_ARGS=()          # options the game is started with, a test's own
GAME_SIZE=800x600     # the size of the game's window (or full screen) to look for
GAME_SCALE=1          # how much the game enlarges its 800 x 600 frame
FRAME_X=0 FRAME_Y=0   # where the enlarged frame is in the window
# Grabs, pixels and pointer moves are in frame pixels at every scale: grabs
# are shrunk back to 800 x 600, moves enlarged.
# The game's settings are the test's own: none unless the test writes them.
export XDG_CONFIG_HOME=$ARTIFACTS/config
rm -rf "$XDG_CONFIG_HOME"; mkdir -p "$XDG_CONFIG_HOME"
# The replays of its matches go into the test's own data folder.
export XDG_DATA_HOME=$ARTIFACTS/data
rm -rf "$XDG_DATA_HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }

_cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap _cleanup EXIT

# A private X server for this test: start_x [WIDTHxHEIGHT [OPTION...]],
# 1024x768 unless given, with the server's own options after the size. It
# does not reset when its last client leaves: a game started in that moment
# would have its connection cut.
start_x() {
  local fdfile=$ARTIFACTS/display
  rm -f "$fdfile"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset "${@:2}" 3>"$fdfile" >"$ARTIFACTS/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_until '[ -s "$fdfile" ]' 10 || fail "Xvfb did not start"
  export DISPLAY=:$(head -n1 "$fdfile")
  # The number comes as the server opens; the game needs it answering.
  wait_until 'xwininfo -root' 10 || fail "Xvfb does not answer on $DISPLAY"
}

# wait_until COMMAND SECONDS: true as soon as COMMAND succeeds.
wait_until() {
  local cmd=$1 limit=$2 start=$SECONDS
  while ! eval "$cmd" >/dev/null 2>&1; do
    [ $((SECONDS - start)) -ge "$limit" ] && return 1
    sleep 0.05
  done
}

game_running() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

# The id of the game's picture window (full-screen or windowed), GAME_SIZE large.
_game_window() { xwininfo -root -tree 2>/dev/null | awk -v s=" $GAME_SIZE+" 'index($0, s) { print $1; exit }'; }

# Starts the game in WORK_DIR (the data folder unless set), with the options
# in GAME_ARGS, and waits for its window.
start_game() {
  [ -n "$XVFB_PID" ] || start_x
  (cd "$WORK_DIR" && LD_PRELOAD=${GAME_PRELOAD:-} exec "$GAME" "${GAME_ARGS[@]}") >"$GAME_OUT" 2>"$GAME_ERR" &
  GAME_PID=$!
  wait_until 'WID=$(_game_window); [ -n "$WID" ] || ! game_running' 60
  if [ -z "$WID" ]; then
    cat "$GAME_OUT" "$GAME_ERR" >&2
    xwininfo -root -tree >&2 || true
    game_running && fail "no game window" || fail "the game ended before its window showed"
  fi
  WID=$(_game_window)
  wait_until 'screen_lit' 20 || fail "nothing drawn in the window"
}

# Waits for the game to end by itself; sets GAME_STATUS.
wait_game_end() {
  local limit=${1:-20}
  wait_until '! game_running' "$limit" || fail "the game did not end"
  set +e; wait "$GAME_PID"; GAME_STATUS=$?; set -e
  GAME_PID=
}

stop_game() {
  if game_running; then kill "$GAME_PID"; fi
  set +e; wait "$GAME_PID" 2>/dev/null; GAME_STATUS=$?; set -e
  GAME_PID=
}

# The game's frame from its window, shrunk back to 800 x 600, for import's output.
# A window that goes away while it is grabbed would leave import waiting for ever.
_grab() {
  local crop=$((800 * GAME_SCALE))x$((600 * GAME_SCALE))+$FRAME_X+$FRAME_Y
  if [ "$GAME_SCALE" = 1 ]; then
    timeout 10 import -window "$WID" -crop "$crop" +repage "$@"
  else
    timeout 10 import -window "$WID" -crop "$crop" +repage miff:- | convert miff:- -sample '800x600!' "$@"
  fi
}
# raw_shot NAME: the whole window as it is, not shrunk; prints the PNG's path.
raw_shot() {
  local f=$ARTIFACTS/$1.png
  timeout 10 import -window "$WID" "$f"
  echo "$f"
}

# shot NAME: a PNG of the window in the artifact folder; prints its path.
shot() {
  local f=$ARTIFACTS/$1.png
  _grab "$f"
  echo "$f"
}

# Prints a checksum of what the window shows now.
screen_sum() { _grab rgb:- | md5sum | cut -d' ' -f1; }

# True when some pixel of the window is not black.
screen_lit() { [ "$(_grab -format '%[fx:maxima]' info:)" != 0 ]; }

# wait_change SUM SECONDS: until the window shows something other than SUM.
wait_change() { wait_until '[ "$(screen_sum)" != "'"$1"'" ]' "$2"; }

# region_mean X Y W H: mean brightness (0 to 1) of a part of the window.
region_mean() { _grab -crop "$3x$4+$1+$2" +repage -colorspace gray -format '%[fx:mean]' info:; }

# wait_still SECONDS: until two looks 300 ms apart show the same picture.
wait_still() {
  wait_until 'a=$(screen_sum); sleep 0.3; [ "$(screen_sum)" = "$a" ]' "$1"
}

# pixel X Y: the colour at that point of the window, as #RRGGBB.
pixel() { _grab -crop "1x1+$1+$2" +repage -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-F]\{6\}' | head -n1; }

# wait_for_pixel X Y COLOUR SECONDS
wait_for_pixel() { wait_until '[ "$(pixel '"$1 $2"')" = "'"$3"'" ]' "$4"; }

key_down() { xdotool keydown "$1"; }
key_up() { xdotool keyup "$1"; }
# key_hold KEY MS: held long enough for the game's polling to see it.
key_hold() {
  key_down "$1"
  sleep "$(awk "BEGIN{print ${2:-150}/1000}")"
  key_up "$1"
}
move_mouse() { xdotool mousemove --window "$WID" $(($1 * GAME_SCALE + FRAME_X)) $(($2 * GAME_SCALE + FRAME_Y)); }
click() {
  move_mouse "$1" "$2"
  sleep 0.1
  xdotool mousedown 1; sleep 0.15; xdotool mouseup 1
}

# From the first splash to the first pass of a match.
pass_splashes() {
  local s
  s=$(screen_sum); key_hold space 150; wait_change "$s" 10 || fail "first splash stayed"
  s=$(screen_sum); key_hold space 150; wait_change "$s" 10 || fail "second splash stayed"
}
# _press X Y: clicks and waits for the picture to change. The pointer goes
# there first, because its move alone changes the menu and the dialogs.
_press() {
  local s
  move_mouse "$1" "$2"; sleep 0.2
  s=$(screen_sum); click "$1" "$2"; wait_change "$s" 10
}
# From the menu (a click on the button at y) through its setup dialog (OK at
# the selections the dialog shows, Red's ship list always at (494, 100)) and
# a click on the confirmation's OK to the first pass of the match.
_through_setup() {
  _press 400 "$1" || fail "the menu button at y $1 did nothing"
  wait_for_pixel 494 100 '#FFFFFF' 10 || fail "no setup dialog"
  _press 400 524 || fail "no confirmation"
  _press 400 315 || fail "no match"
  move_mouse 790 590
}
enter_two_player_match() {
  pass_splashes
  _through_setup 110
}
enter_bot_match() {
  pass_splashes
  _through_setup 130
}
# Later matches start from the menu.
menu_two_player_match() { _through_setup 110; }
menu_bot_match() { _through_setup 130; }

# From the result screen back to the menu.
leave_result_screen() {
  local s
  s=$(screen_sum); key_hold space 150; wait_change "$s" 10 || fail "result screen stayed"
}
# From the menu to the exit picture.
quit_from_menu() {
  local s
  s=$(screen_sum); click 400 190; wait_change "$s" 10 || fail "Quit did nothing"
}

# end_within_a_second PID WHAT: a game that ends at once (by itself or on a
# signal) has ended when waited for one second; sets GAME_STATUS.
end_within_a_second() {
  local pid=$1 i
  for ((i = 0; i < 20; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$2: still running a second later"
  fi
  set +e; wait "$pid"; GAME_STATUS=$?; set -e
}

# The small window in which a start-up failure shows when nobody sees the
# terminal: SDL's message box, named as the game is, of no class.
notice_window() { xwininfo -root -tree | awk '/"Vennaroikka": \(\)/ { print $1; exit }'; }
# The processes of this test's game that show a notice.
notice_pids() {
  local p exe
  exe=$(readlink -f "$GAME")
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$exe" ] || continue
    tr '\0' '\n' <"$p/cmdline" 2>/dev/null | grep -qx -- --notice || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" || continue
    echo "${p#/proc/}"
  done
}
# close_notice WHAT: the notice of a failure that already ended the game
# shows by itself, from a process in a session of its own that holds none of
# the game's streams; closed as a window manager would close it, it goes.
close_notice() {
  local win pid fd target ours
  wait_until '[ -n "$(notice_window)" ]' 10 || fail "$1: no notice window"
  win=$(notice_window)
  ours=$(ps -o sid= -p $$ | tr -d ' ')
  [ -n "$(notice_pids)" ] || fail "$1: no process of the game shows the notice"
  for pid in $(notice_pids); do
    [ "$(ps -o sid= -p "$pid" | tr -d ' ')" != "$ours" ] || fail "$1: the notice is in the test's session"
    for fd in /proc/"$pid"/fd/*; do
      target=$(readlink "$fd" 2>/dev/null) || continue
      case $target in "$ARTIFACTS"/* | "$WORK_DIR"/*) fail "$1: the notice holds $target" ;; esac
    done
  done
  python3 "$(dirname "${BASH_SOURCE[0]}")/wm_close.py" "$win"
  wait_until '[ -z "$(notice_window)" ] && [ -z "$(notice_pids)" ]' 10 || fail "$1: the notice stays after its close"
}
