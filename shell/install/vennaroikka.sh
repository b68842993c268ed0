#!/bin/sh
# Starts the installed game in the folder that holds its files.
here=$(dirname "$(readlink -f "$0")")
cd "$here/../share/games/vennaroikka" || exit 1
exec "$here/../lib/vennaroikka/vennaroikka" "$@"
