#!/usr/bin/env bash
# The game installed the way a package installs it: every file in its place
# under any prefix and under DESTDIR, the launcher starting it from any
# folder (also through a symlink and from PATH) and passing its exit status
# through, the program run by hand from any folder finding its files, and
# the example allegro.cfg's settings taking effect beside the installed
# program.
source "$(dirname "$0")/lib.sh"

BUILD=$(dirname "$GAME")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
STAGE=$ARTIFACTS/stage
rm -rf "$STAGE"
mkdir -p "$STAGE/elsewhere"
LOG=$ARTIFACTS/install.log
: >"$LOG"

GAME_FILES="pictures.dat ship.dat Missiles.dat Textures.dat sound01.dat sound02.dat OwnShip.bmp
  Cave.map Empty.map Nice.map Metal.map OwnShip.txt Palette.bmp"

# check_tree PREFIX: the installed files under PREFIX.
check_tree() {
  local p=$1 share=$1/share/games/vennaroikka f
  for f in $GAME_FILES; do
    cmp -s "$DATA_DIR/$f" "$share/$f" || fail "$share/$f missing or unlike the build's"
  done
  cmp -s "$SOURCE/shell/install/allegro.cfg" "$share/allegro.cfg" || fail "no example allegro.cfg in $share"
  cmp -s "$SOURCE/shell/install/settings.cfg" "$share/settings.cfg" || fail "no example settings.cfg in $share"
  [ -x "$p/lib/vennaroikka/vennaroikka" ] || fail "no program in $p/lib/vennaroikka"
  [ -x "$p/bin/vennaroikka" ] || fail "no launcher in $p/bin"
  [ -x "$p/bin/vennaroikka-map" ] || fail "no map tool in $p/bin"
  local desktop=$p/share/applications/vennaroikka.desktop
  grep -qx 'Categories=Game;ActionGame;' "$desktop" || fail "desktop entry lacks its categories"
  grep -qx 'Exec=vennaroikka' "$desktop" || fail "desktop entry does not start the launcher"
  grep -qx 'Icon=vennaroikka' "$desktop" || fail "desktop entry names no icon"
  grep -qx 'Exec=vennaroikka --setup-keys' "$desktop" || fail "desktop entry has no key setup action"
  grep -qx 'Exec=vennaroikka --replay last' "$desktop" || fail "desktop entry has no action to watch the last match"
  head -n1 "$p/share/pixmaps/vennaroikka.xpm" | grep -q 'XPM' || fail "no icon in $p/share/pixmaps"
}

# Any prefix.
cmake --install "$BUILD" --prefix "$STAGE/prefix" >>"$LOG" || fail "install into a prefix failed"
check_tree "$STAGE/prefix"

# The build's own prefix (/usr/local unless configured otherwise), staged under DESTDIR.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")
[ -n "$prefix" ] || fail "no install prefix in the build"
DESTDIR="$STAGE/dest" cmake --install "$BUILD" >>"$LOG" || fail "install under DESTDIR failed"
check_tree "$STAGE/dest$prefix"
INSTALLED=$STAGE/dest$prefix

# The map tool finds the installed wall pictures and passes the installed arenas.
for m in Cave Empty Nice Metal; do
  "$INSTALLED/bin/vennaroikka-map" "$INSTALLED/share/games/vennaroikka/$m.map" >>"$LOG" 2>&1 ||
    fail "the installed map tool finds fault with $m.map"
done

# The first splash of the game in the build folder, to know it again.
start_game
wait_still 5
splash=$(screen_sum)
stop_game

# The installed game through a symlink to its launcher, from another folder,
# all the way to the exit banner and status 0.
ln -s "$INSTALLED/bin/vennaroikka" "$STAGE/elsewhere/vennaroikka-link"
GAME=$STAGE/elsewhere/vennaroikka-link
WORK_DIR=$STAGE/elsewhere
start_game
wait_still 5
shot installed_splash >/dev/null
[ "$(screen_sum)" = "$splash" ] || fail "the installed game's first splash is not the build's"
pass_splashes
quit_from_menu
key_hold space 150
wait_game_end 10
[ "$GAME_STATUS" = 0 ] || fail "the launcher gave status $GAME_STATUS after a quit"
grep -q '^Product: *Vennaroikka$' "$GAME_OUT" || fail "no exit banner through the launcher"

# The installed program run by hand from another folder, without the
# launcher, finds the installed files.
GAME=$INSTALLED/lib/vennaroikka/vennaroikka
start_game
wait_still 5
[ "$(screen_sum)" = "$splash" ] || fail "the installed program run by hand shows another first splash"
stop_game
GAME=$STAGE/elsewhere/vennaroikka-link

# A signal ends the game itself: the launcher is no shell waiting in between.
start_game
stop_game
[ "$GAME_STATUS" = 143 ] || fail "the launcher gave status $GAME_STATUS for a game stopped by SIGTERM"

# run_installed ROOT: the launcher found on PATH, run from another folder,
# with a failure that ends the game at once; sets GAME_STATUS and GAME_OUT.
run_installed() {
  (cd "$WORK_DIR" && PATH="$1/bin:$PATH" exec vennaroikka) </dev/null >"$GAME_OUT" 2>"$GAME_ERR" &
  end_within_a_second $! "the installed game from $1"
  GAME=$1/lib/vennaroikka/vennaroikka close_notice "the installed game from $1"
}

# A copy that lacks a file of the game: the game's message and status 1.
cp -a "$INSTALLED" "$STAGE/broken"
rm "$STAGE/broken/share/games/vennaroikka/Textures.dat"
run_installed "$STAGE/broken"
[ "$GAME_STATUS" = 1 ] || fail "the launcher gave status $GAME_STATUS for a missing Textures.dat"
grep -qx 'Error reading Textures.dat' "$GAME_OUT" || fail "no message for the missing Textures.dat"

# The example allegro.cfg beside the installed program, with chosen lines in force.
CFG=$INSTALLED/lib/vennaroikka/allegro.cfg
use_settings() {
  cp "$INSTALLED/share/games/vennaroikka/allegro.cfg" "$CFG"
  local line
  for line in "$@"; do
    grep -qx "#$line" "$CFG" || fail "the example has no line \"#$line\""
    sed -i "s/^#$line\$/$line/" "$CFG"
  done
}
full_screen() { local tree; tree=$(xwininfo -root -tree); grep -q ' 1024x768+0+0 ' <<<"$tree"; }
GAME=$INSTALLED/bin/vennaroikka

use_settings 'gfx_card = XWIN'
start_game
! full_screen || fail "gfx_card = XWIN gave a full screen"
stop_game

use_settings 'gfx_card = XWFS'
start_game
full_screen || fail "gfx_card = XWFS gave no full screen"
shot full_screen >/dev/null
stop_game

use_settings 'digi_card = 0'
start_game
stop_game
! grep -q 'Error' "$GAME_OUT" || fail "no sound at all is not enough for the game"

# ALSA's "null" device swallows what it is given: sound through ALSA, heard by nobody.
use_settings 'digi_card = ALSA' 'alsa_device = default'
sed -i 's/^alsa_device = default$/alsa_device = null/' "$CFG"
start_game
stop_game

sed -i 's/^alsa_device = null$/alsa_device = no_such_device/' "$CFG"
run_installed "$INSTALLED"
[ "$GAME_STATUS" = 1 ] || fail "the launcher gave status $GAME_STATUS when ALSA could not be opened"
grep -qx 'Error initialising sound system' "$GAME_OUT" || fail "no message when ALSA could not be opened"

# The example settings.cfg in the player's settings folder, its lines in force,
# and the launcher passing options through.
SETTINGS=$XDG_CONFIG_HOME/vennaroikka/settings.cfg
mkdir -p "$(dirname "$SETTINGS")"
sed 's/^#mode = window$/mode = window/; s/^#scale = 2$/scale = 2/' \
  "$INSTALLED/share/games/vennaroikka/settings.cfg" >"$SETTINGS"
grep -qx 'mode = window' "$SETTINGS" && grep -qx 'scale = 2' "$SETTINGS" || fail "the example lacks its lines"
cp "$INSTALLED/share/games/vennaroikka/allegro.cfg" "$CFG"
GAME_SIZE=1600x1200 GAME_SCALE=2
start_game
stop_game
! grep -q 'settings.cfg' "$GAME_ERR" || fail "the example settings were warned of: $(cat "$GAME_ERR")"
# The command line wins over the file: a window of 800 x 600.
GAME_SIZE=800x600 GAME_SCALE=1 GAME_ARGS=(--scale 1)
start_game
stop_game
GAME_ARGS=()
rm "$SETTINGS"
[ "$(PATH="$INSTALLED/bin:$PATH" vennaroikka --version)" = "vennaroikka 1.2" ] || fail "the launcher lost --version"

rm -rf "$STAGE"
echo "install: all checks passed"
