#!/bin/sh
# Starts the installed game in the folder that holds its files.
here=$(dirname "$(readlink -f "$0")")
# A replay named by a relative path is looked for where the player was.
VENNAROIKKA_START_DIR=$PWD
export VENNAROIKKA_START_DIR
cd "$here/../share/games/vennaroikka" || exit 1
exec "$here/../lib/vennaroikka/vennaroikka" "$@"
