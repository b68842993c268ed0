#!/usr/bin/env bash
# Start-up and shutdown in a real window: the sound failure forced through
# the library's configuration file, each missing file and a damaged one
# named after the library is down, the files found nowhere, each ending the
# game at once with its notice after it; a closed standard stream; the game
# started from another folder; then the splashes (one key each, never the
# mouse), Quit straight from the menu, the exit picture, the exact banner
# and status 0.
source "$(dirname "$0")/lib.sh"
start_x

SCRATCH=$(mktemp -d)
trap '_cleanup; rm -rf "$SCRATCH"' EXIT

# run_failure NAME DIR [VAR=VALUE...]: the game in DIR as a desktop menu or
# a launcher starts it, no terminal on any of its streams. A failure ends it
# at once: it has ended when waited for a second. Its notice comes after.
run_failure() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && exec env "$@" "$GAME") </dev/null >"$ARTIFACTS/$name.txt" 2>"$ARTIFACTS/$name.err" &
  end_within_a_second $! "$name"
  [ "$GAME_STATUS" = 1 ] || fail "$name: status $GAME_STATUS"
  local err
  err=$(cat "$ARTIFACTS/$name.err")
  close_notice "$name"
  [ "$(cat "$ARTIFACTS/$name.err")" = "$err" ] || fail "$name: the notice wrote on the game's standard error"
}

# No sound: the message and the library's reason come before any file is
# looked at, so an empty folder gives the sound message and not OwnShip's.
mkdir -p "$SCRATCH/empty" "$SCRATCH/nosound"
printf '[sound]\ndigi_card = ALSA\n' >"$SCRATCH/nosound/allegro.cfg"
run_failure sound "$SCRATCH/empty" ALLEGRO="$SCRATCH/nosound"
[ "$(head -n1 "$ARTIFACTS/sound.txt")" = "Error initialising sound system" ] || fail "sound failure: $(cat "$ARTIFACTS/sound.txt")"
[ "$(grep -c '' "$ARTIFACTS/sound.txt")" = 2 ] || fail "sound failure is not two lines: $(cat "$ARTIFACTS/sound.txt")"
[ -n "$(sed -n 2p "$ARTIFACTS/sound.txt")" ] || fail "no reason from the library"

# Each file of the game missing on its own: its message alone.
FILES="OwnShip.bmp sound01.dat sound02.dat pictures.dat ship.dat Textures.dat Missiles.dat Cave.map Empty.map Nice.map Metal.map"
for f in $FILES; do
  rm -rf "$SCRATCH/lacks"
  cp -r "$DATA_DIR" "$SCRATCH/lacks"
  rm "$SCRATCH/lacks/$f"
  run_failure "no-$f" "$SCRATCH/lacks"
  want="Error reading $f"
  [ "$f" = OwnShip.bmp ] && want="$want"$'\n'"Read OwnShip.txt"
  [ "$(cat "$ARTIFACTS/no-$f.txt")" = "$want" ] || fail "$f missing: $(cat "$ARTIFACTS/no-$f.txt")"
done

# pictures.dat cut in half: its own message, no crash.
cp -r "$DATA_DIR" "$SCRATCH/cut"
size=$(stat -c %s "$SCRATCH/cut/pictures.dat")
truncate -s $((size / 2)) "$SCRATCH/cut/pictures.dat"
run_failure cut "$SCRATCH/cut"
printf 'Error reading pictures.dat\n' | cmp -s - "$ARTIFACTS/cut.txt" || fail "cut pictures.dat: $(cat "$ARTIFACTS/cut.txt")"

# The game's files nowhere: not here, not beside a copy of the program, not
# in its data folder nor in an installed one. OwnShip.bmp comes first, then
# the folders looked in.
mkdir -p "$SCRATCH/lonely/bin"
cp "$GAME" "$SCRATCH/lonely/bin/vennaroikka"
BUILD_GAME=$GAME
GAME=$SCRATCH/lonely/bin/vennaroikka
run_failure nowhere "$SCRATCH/empty"
GAME=$BUILD_GAME
printf 'Error reading OwnShip.bmp\nRead OwnShip.txt\nThe game'"'"'s files are in none of these folders: %s\n' \
  "$SCRATCH/empty, $SCRATCH/lonely/bin, $SCRATCH/lonely/bin/data, $SCRATCH/share/games/vennaroikka" |
  cmp -s - "$ARTIFACTS/nowhere.txt" || fail "the files nowhere: $(cat "$ARTIFACTS/nowhere.txt")"

# Started without one of its standard streams: the failure still ends the
# game at once, and with its files the game plays and a signal ends it.
rm -rf "$SCRATCH/lacks"
cp -r "$DATA_DIR" "$SCRATCH/lacks"
rm "$SCRATCH/lacks/Cave.map"
for fd in 0 1 2; do
  (cd "$SCRATCH/lacks" && eval 'exec "$GAME" '"$fd"'>&-') </dev/null >"$ARTIFACTS/closed$fd.txt" 2>"$ARTIFACTS/closed$fd.err" &
  end_within_a_second $! "Cave.map missing, descriptor $fd closed"
  [ "$GAME_STATUS" = 1 ] || fail "Cave.map missing, descriptor $fd closed: status $GAME_STATUS"
  close_notice "descriptor $fd closed"
  (cd "$DATA_DIR" && eval 'exec "$GAME" '"$fd"'>&-') </dev/null >"$ARTIFACTS/closed$fd.txt" 2>"$ARTIFACTS/closed$fd.err" &
  GAME_PID=$!
  wait_until 'WID=$(_game_window); [ -n "$WID" ] || ! game_running' 60
  [ -n "$WID" ] || fail "descriptor $fd closed: no game window"
  wait_until 'screen_lit' 20 || fail "descriptor $fd closed: nothing drawn"
  kill "$GAME_PID"
  end_within_a_second "$GAME_PID" "descriptor $fd closed, SIGTERM"
  GAME_PID=
  [ "$GAME_STATUS" = 143 ] || fail "descriptor $fd closed: status $GAME_STATUS after SIGTERM"
done

# Started from a folder without the game's files, the program in the build
# finds them in its data folder and plays; a settings file named from where
# it was started is still read (its unknown section warned of).
printf '[nosuchsection]\n' >"$SCRATCH/empty/mine.cfg"
WORK_DIR=$SCRATCH/empty GAME_ARGS=(--config mine.cfg)
start_game
wait_still 5
from_elsewhere=$(screen_sum)
stop_game
grep -qF "$SCRATCH/empty/mine.cfg" "$GAME_ERR" || fail "the settings named from the folder it started in were not read: $(cat "$GAME_ERR")"
GAME_ARGS=()

# The whole way with good files.
cp -r "$DATA_DIR" "$SCRATCH/good"
WORK_DIR=$SCRATCH/good
start_game
wait_still 5
shot splash1 >/dev/null
[ "$(screen_sum)" = "$from_elsewhere" ] || fail "started elsewhere, the first splash is not the one of the data folder"
[ "$(pixel 100 50)" = "#000000" ] || fail "the first splash is not on black"
awk "BEGIN { exit !($(region_mean 200 100 400 400) > 0.02) }" || fail "no first splash"
splash1=$(screen_sum)

# Mouse buttons do not advance a splash.
click 400 300
sleep 0.5
[ "$(screen_sum)" = "$splash1" ] || fail "a click left the first splash"

key_hold space 150
wait_change "$splash1" 10 || fail "the first splash stayed"
wait_still 5 || fail "the second splash does not settle"
shot splash2 >/dev/null
splash2=$(screen_sum)
click 100 100
sleep 0.5
[ "$(screen_sum)" = "$splash2" ] || fail "a click left the second splash"

key_hold space 150
wait_change "$splash2" 10 || fail "the second splash stayed"
shot menu >/dev/null

# Quit without playing: the four map streams are still open and are closed once.
quit_from_menu
wait_still 5 || fail "the exit picture does not settle"
shot exit >/dev/null
awk "BEGIN { exit !($(region_mean 200 100 400 400) > 0.02) }" || fail "no exit picture"
game_running || fail "the game ended without a key on the exit picture"
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS: $(cat "$GAME_OUT")"

{
  printf 'ORMVALDIXEREN%s\n' "$(printf '%66s' '' | tr ' ' -)"
  printf 'Version:%68s1.2\n' ''
  printf 'Product:%60sVennaroikka\n' ''
  printf 'Web:%75s\n' 'https://vennaroikka.example.org'
  printf '%79s\n' '' | tr ' ' -
} >"$ARTIFACTS/banner-wanted.txt"
cmp -s "$ARTIFACTS/banner-wanted.txt" "$GAME_OUT" || fail "the console is not the banner alone: $(cat "$GAME_OUT")"
# Without a sound card: one line, not ALSA's own.
if grep -q 'without sound' "$GAME_ERR"; then
  [ "$(grep -c '' "$GAME_ERR")" = 1 ] || fail "more than one line about sound: $(cat "$GAME_ERR")"
  ! grep -q '^ALSA lib ' "$GAME_ERR" || fail "ALSA's own complaints came through"
fi
echo "startup: ok"
