#!/usr/bin/env bash
# Start-up and shutdown in a real window: a missing and a damaged
# file named after the library is down, then the splashes (one key each, never the mouse), Quit
# straight from the menu, the exit picture, the exact banner and status 0.
source "$(dirname "$0")/lib.sh"
start_x

SCRATCH=$(mktemp -d)
trap '_cleanup; rm -rf "$SCRATCH"' EXIT

# run_to_end NAME DIR [VAR=VALUE...]: the game in DIR until it stops by itself.
# Its output goes to files, not a terminal, so a failure also shows in a
# small window, which waits to be dismissed: it must come, and is closed
# as a window manager would close it.
run_to_end() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && exec env "$@" timeout 60 "$GAME") >"$ARTIFACTS/$name.txt" 2>"$ARTIFACTS/$name.err" &
  end_dismissing $!
  [ "$GAME_STATUS" = 0 ] || [ -n "$NOTICE" ] || fail "$name: a failure without a notice window"
}

# Allegro's own sound drivers come with its system driver, which the game no
# longer starts (SDL has the desktop): a sound failure forced through
# allegro.cfg is checked again once the sound plays through SDL's audio.
mkdir -p "$SCRATCH/empty"
if false; then
# No sound: the message and the library's reason come before any file is
# looked at, so an empty folder gives the sound message and not OwnShip's.
mkdir -p "$SCRATCH/empty" "$SCRATCH/nosound"
printf '[sound]\ndigi_card = ALSA\n' >"$SCRATCH/nosound/allegro.cfg"
run_to_end sound "$SCRATCH/empty" ALLEGRO="$SCRATCH/nosound"
[ "$GAME_STATUS" = 1 ] || fail "sound failure: status $GAME_STATUS"
[ "$(head -n1 "$ARTIFACTS/sound.txt")" = "Error initialising sound system" ] || fail "sound failure: $(cat "$ARTIFACTS/sound.txt")"
[ "$(grep -c '' "$ARTIFACTS/sound.txt")" = 2 ] || fail "sound failure is not two lines: $(cat "$ARTIFACTS/sound.txt")"
[ -n "$(sed -n 2p "$ARTIFACTS/sound.txt")" ] || fail "no reason from the library"
fi

# Nothing there: OwnShip.bmp comes first.
run_to_end missing "$SCRATCH/empty"
[ "$GAME_STATUS" = 1 ] || fail "missing files: status $GAME_STATUS"
printf 'Error reading OwnShip.bmp\nRead OwnShip.txt\n' | cmp -s - "$ARTIFACTS/missing.txt" || fail "missing files: $(cat "$ARTIFACTS/missing.txt")"

# pictures.dat cut in half: its own message, no crash.
cp -r "$DATA_DIR" "$SCRATCH/cut"
size=$(stat -c %s "$SCRATCH/cut/pictures.dat")
truncate -s $((size / 2)) "$SCRATCH/cut/pictures.dat"
run_to_end cut "$SCRATCH/cut"
[ "$GAME_STATUS" = 1 ] || fail "cut pictures.dat: status $GAME_STATUS"
printf 'Error reading pictures.dat\n' | cmp -s - "$ARTIFACTS/cut.txt" || fail "cut pictures.dat: $(cat "$ARTIFACTS/cut.txt")"

# The whole way with good files.
cp -r "$DATA_DIR" "$SCRATCH/good"
WORK_DIR=$SCRATCH/good
start_game
shot splash1 >/dev/null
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
