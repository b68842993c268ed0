#!/usr/bin/env bash
# A bot match on normal in a real window: the settings file chooses the
# hunter, Red never touches a key, and the hunter finds Red on the arena of
# the options (Cave) and hits it: Red's pain line in the info box changes.
# (That it goes on to win the match is the headless tests' to show: here it
# takes a minute of real time.)
source "$(dirname "$0")/lib.sh"

export XDG_CONFIG_HOME=$ARTIFACTS/config
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME/vennaroikka"
printf '[bot]\nskill = normal\n' >"$XDG_CONFIG_HOME/vennaroikka/settings.cfg"

# Red's "Pain: N" and "Charging: N" lines of the info box, right of the arena's top wall picture.
pain_line() { _grab -crop "150x8+650+8" +repage rgb:- | md5sum | cut -d' ' -f1; }
charging_line() { _grab -crop "150x8+650+16" +repage rgb:- | md5sum | cut -d' ' -f1; }
# The result screen is black to the left and right of its picture.
result_showing() { [ "$(region_mean 0 0 200 600)" = 0 ] && [ "$(region_mean 600 0 200 600)" = 0 ]; }

start_game
enter_bot_match
# The designed bot's match shows no info box; this one does, Red's on the right,
# and Red's charge, never spent, counts up every pass.
wait_until 'a=$(charging_line); [ "$(charging_line)" != "$a" ]' 10 || { shot stuck >/dev/null; fail "no info box counting after the setup"; }
shot start >/dev/null
result_showing && fail "no arena after the setup"
first=$(pain_line)

start=$SECONDS
wait_until '[ "$(pain_line)" != "'"$first"'" ]' 90 || { shot stuck >/dev/null; fail "Red was never hit"; }
echo "Red first hurt after $((SECONDS - start)) s"
shot hurt >/dev/null

grep -q "no such" "$GAME_ERR" && fail "the settings file was refused: $(cat "$GAME_ERR")"
stop_game
echo PASS
