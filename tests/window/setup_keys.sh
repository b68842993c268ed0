#!/usr/bin/env bash
# vennaroikka --setup-keys in a real window, driven by key presses: answers,
# a refused hotkey, Escape and Backspace; the check page lights the keys held
# (screenshots in the artifacts); Enter writes the settings file keeping its
# comments and other lines. A settings folder that cannot be made is reported.
source "$(dirname "$0")/lib.sh"

GAME_ARGS=--setup-keys
cfg=$XDG_CONFIG_HOME/vennaroikka/settings.cfg
mkdir -p "$(dirname "$cfg")"
printf '# my keys\n[display]\nmode = window\n[red]\n# thrust below\nthrust = UP\nrumble = off\n' >"$cfg"

# press KEY: one press, and the page has answered it.
press() {
  local s
  s=$(screen_sum)
  key_hold "$1" 120
  wait_change "$s" 5 || fail "the page did not answer $1"
}
keep() { local i; for ((i = 0; i < $1; i++)); do press Escape; done; }

start_game
shot ask_first >/dev/null
press k          # Red: turn left = K
press BackSpace  # back to turn left
keep 2           # keeps K, keeps Right
press i          # Red: thrust = I
keep 3           # reverse, missile, phaser
press p          # Green: turn left: P is a hotkey, refused
shot hotkey_refused >/dev/null
press m          # Green: turn left = M
keep 4           # right, thrust, reverse, missile
s=$(screen_sum)
key_hold Escape 120 # Green: phaser kept; the check page comes
wait_change "$s" 5 || fail "no check page"
wait_still 5
idle=$(shot check_idle)

# Red's thrust cap (I) and Green's turn left cap (M), lit while held.
red_thrust="210 182 170 38"
green_left="600 90 170 38"
key_down i; key_down m
wait_change "$(screen_sum)" 5 || true
wait_still 5
lit=$(shot check_lit)
key_up i; key_up m
for cap in "$red_thrust" "$green_left"; do
  # shellcheck disable=SC2086
  m=$(convert "$lit" -crop "$(awk '{ print $3 "x" $4 "+" $1 "+" $2 }' <<<"$cap")" +repage -colorspace gray -format '%[fx:mean]' info:)
  # shellcheck disable=SC2086
  m0=$(convert "$idle" -crop "$(awk '{ print $3 "x" $4 "+" $1 "+" $2 }' <<<"$cap")" +repage -colorspace gray -format '%[fx:mean]' info:)
  echo "cap $cap: $m0 idle, $m held"
  awk -v a="$m0" -v b="$m" 'BEGIN { exit !(b > a + 0.2) }' || fail "the cap at $cap did not light while its key was held"
done
# shellcheck disable=SC2086
m=$(convert "$lit" -crop "170x38+210+90" +repage -colorspace gray -format '%[fx:mean]' info:)
m0=$(convert "$idle" -crop "170x38+210+90" +repage -colorspace gray -format '%[fx:mean]' info:)
[ "$m" = "$m0" ] || fail "Red's turn left cap changed though K was not held"

key_hold Return 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "the key setup ended with status $GAME_STATUS"
expected=$(printf '%s\n' '# my keys' '[display]' 'mode = window' '[red]' '# thrust below' 'thrust = I' 'rumble = off' \
  'left = K' 'right = RIGHT' 'reverse = DOWN' 'missile = ENTER' 'phaser = L' '' \
  '[green]' 'left = M' 'right = D' 'thrust = W' 'reverse = S' 'missile = TAB' 'phaser = Q')
[ "$(cat "$cfg")" = "$expected" ] || { diff <(echo "$expected") "$cfg" >&2; fail "the settings file is not as expected"; }
ls -a "$(dirname "$cfg")" | grep -q 'settings.cfg.' && fail "a temporary file was left beside the settings"

# A file where the settings folder should be: Enter reports it, on the
# screen and on stderr, and Escape ends with status 1.
rm -rf "$XDG_CONFIG_HOME/vennaroikka"; echo x >"$XDG_CONFIG_HOME/vennaroikka"
start_game
keep 11
s=$(screen_sum); key_hold Escape 120; wait_change "$s" 5 || fail "no check page"
wait_still 5
s=$(screen_sum)
key_hold Return 150
wait_change "$s" 5 || fail "nothing shown when the file could not be written"
shot cannot_save >/dev/null
game_running || fail "the key setup ended on a file it could not write"
grep -q "cannot save the keys in $XDG_CONFIG_HOME/vennaroikka/settings.cfg" "$GAME_ERR" || fail "nothing on stderr"
key_hold Escape 150
wait_game_end 10
[ "$GAME_STATUS" = 1 ] || fail "status $GAME_STATUS after a failed save"
[ "$(cat "$XDG_CONFIG_HOME/vennaroikka")" = x ] || fail "the file in the way was changed"
echo "setup keys: ok"
