#!/usr/bin/env bash
# The game's folders include only their own and the folders under them:
# shell -> replay -> match -> arena, hud -> base -> sys. Prints every include that
# points elsewhere and fails on one.
# Usage: tests/layers.sh SOURCE_DIR
set -euo pipefail
cd "$1"
declare -A below=(
  [sys]="sys"
  [base]="base sys"
  [arena]="arena base sys"
  [hud]="hud base sys"
  [match]="match arena hud base sys"
  [replay]="replay match arena hud base sys"
  [net]="net replay match arena hud base sys"
  [shell]="shell net replay match arena hud base sys"
)
bad=0 seen=0
for from in "${!below[@]}"; do
  for f in "$from"/*.cpp "$from"/*.h "$from"/*.c; do
    [ -e "$f" ] || continue
    while IFS=: read -r line to; do
      seen=$((seen + 1))
      case " ${below[$from]} " in
        *" $to "*) ;;
        *) echo "$f:$line: includes $to/, which is not under $from/"; bad=1 ;;
      esac
    done < <(grep -n '^#include "[a-z]*/' "$f" | sed 's/^\([0-9]*\):#include "\([a-z]*\)\/.*/\1:\2/')
  done
done
[ "$seen" -gt 100 ] || { echo "only $seen includes found: the folders moved?"; exit 1; }
exit $bad
