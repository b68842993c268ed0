#!/usr/bin/env bash
# Two games on two X servers, one hosting and one joining over 127.0.0.1:
# each player's own setup, a match flown with keys on both machines, Escape
# on the joiner's ending it on both, the same result screen on both, and the
# same replay recorded on both.
source "$(dirname "$0")/lib.sh"

port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
declare -A DISP WIN PID
for side in host join; do
  rm -rf "${ARTIFACTS:?}/$side/data"
  mkdir -p "$ARTIFACTS/$side/config/vennaroikka" "$ARTIFACTS/$side/data"
  # The router is never asked: this test talks to 127.0.0.1 only.
  printf '[online]\nport = %s\nupnp = off\n' "$port" >"$ARTIFACTS/$side/config/vennaroikka/settings.cfg"
done
trap 'for p in "${PID[@]}" "${XVFBS[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
XVFBS=()
for side in host join; do
  ARTIFACTS_SIDE=$ARTIFACTS/$side
  start_x
  DISP[$side]=$DISPLAY
  XVFBS+=("$XVFB_PID")
  XVFB_PID=
done

use() { export DISPLAY=${DISP[$1]}; WID=${WIN[$1]:-}; GAME_OUT=$ARTIFACTS/$1/console.txt; }
launch() { # side options...
  local side=$1; shift
  use "$side"
  (cd "$DATA_DIR" && XDG_CONFIG_HOME=$ARTIFACTS/$side/config XDG_DATA_HOME=$ARTIFACTS/$side/data \
    exec "$GAME" --window "$@") >"$ARTIFACTS/$side/console.txt" 2>&1 &
  PID[$side]=$!
  wait_until 'WID=$(_game_window); [ -n "$WID" ]' 60 || fail "no $side window"
  WIN[$side]=$WID
  wait_until 'screen_lit' 20 || fail "nothing drawn in the $side window"
}

launch host --host
pass_splashes
wait_until 'grep -q "waiting for a player on port '"$port"'" "$GAME_OUT"' 10 || fail "the host does not wait: $(cat "$GAME_OUT")"
shot host_waiting >/dev/null

launch join --join "127.0.0.1:$port"
pass_splashes
# Each sees only its own side of the setup dialog: Green's list on the
# joiner's machine, Red's on the host's.
wait_for_pixel 100 100 '#FFFFFF' 10 || fail "no setup dialog on the joiner's machine"
[ "$(pixel 494 100)" = '#000000' ] || fail "the joiner's dialog shows Red's side"
use host
wait_for_pixel 494 100 '#FFFFFF' 10 || fail "no setup dialog on the host's machine"
[ "$(pixel 100 100)" = '#000000' ] || fail "the host's dialog shows Green's side"

for side in host join; do
  use "$side"
  _press 400 524 || fail "the $side's setup did not close"
done
for side in host join; do
  use "$side"
  wait_still 10
  shot "${side}_confirmation" >/dev/null
  _press 400 315 || fail "no match on the $side's machine"
  move_mouse 790 590
done

# Both fly: Red turns and thrusts on the host's keys, Green on the joiner's.
use host; key_down Right; key_down Up
use join; key_down d; key_down w
sleep 1.2
use host; key_up Right; key_up Up; key_hold Return 150
use join; key_up d; key_up w; key_hold Tab 150
sleep 1
use host; shot host_match >/dev/null
use join; shot join_match >/dev/null
key_hold Escape 200

for side in host join; do
  use "$side"
  wait_still 10 || fail "the $side's screen does not settle"
done
sleep 0.5
use host; host_result=$(screen_sum); shot host_result >/dev/null
use join; join_result=$(screen_sum); shot join_result >/dev/null
[ "$host_result" = "$join_result" ] || fail "the result screens differ"
# The result screen: the match picture's frame, not the arena.
[ "$(region_mean 200 100 400 400)" != 0 ] || fail "no result screen"

for side in host join; do
  use "$side"
  leave_result_screen
  quit_from_menu
  key_hold space 150
done
for side in host join; do
  wait_until '! kill -0 '"${PID[$side]}" 10 || fail "the $side's game did not end"
done
grep -h "vennaroikka:" "$ARTIFACTS"/*/console.txt | grep -v -e "no sound card" -e "waiting for a player" && fail "a complaint on a console" || true
# Both machines recorded the match: the same passes, each verified by a
# replay played offline against its own checksums.
declare -A VERIFIED
for side in host join; do
  replays=("$ARTIFACTS/$side"/data/vennaroikka/replays/*.vrp)
  [ "${#replays[@]}" = 1 ] && [ -f "${replays[0]}" ] || fail "the $side's machine recorded ${#replays[@]} replays"
  VERIFIED[$side]=$(cd "$DATA_DIR" && XDG_CONFIG_HOME=$ARTIFACTS/$side/config XDG_DATA_HOME=$ARTIFACTS/$side/data \
    "$GAME" --replay "${replays[0]}" --verify 2>&1) || fail "the $side's replay does not verify: ${VERIFIED[$side]}"
done
# What each says, without its file's name and its speed.
for side in host join; do VERIFIED[$side]=$(sed -e 's/^[^:]*: //' -e 's/; [0-9]* passes a second//' <<<"${VERIFIED[$side]}"); done
[ "${VERIFIED[host]}" = "${VERIFIED[join]}" ] || fail "the replays differ: ${VERIFIED[host]} / ${VERIFIED[join]}"
echo "online: host and joiner played one match, show the same result and recorded it alike (${VERIFIED[host]})"
