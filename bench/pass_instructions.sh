#!/usr/bin/env bash
# Instructions of one match pass in pass_bench's heaviest scene, counted by
# valgrind's callgrind inside NewGame_pass only (the machine's own counters
# are often not there in a virtual machine). Prints figures.
# Usage: bench/pass_instructions.sh [PASS_BENCH]   (default: build/bench/pass_bench; needs valgrind)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../scripts/deps.sh" bench
bench=$(realpath "${1:-$here/../build/bench/pass_bench}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='NewGame_pass()' \
  "$bench" --benchmark_filter=match_pass --benchmark_min_time=0.2 >/dev/null 2>&1
python3 - "$out/cg" <<'PY'
import re, sys
names, fn, cfn, passes, total = {}, None, None, 0, 0
for line in open(sys.argv[1]):
    m = re.match(r'(c?fn)=\((\d+)\)(?: (.*))?', line.rstrip('\n'))
    if m:
        kind, i, name = m.groups()
        if name:
            names[i] = name
        if kind == 'fn':
            fn = names[i]
        else:
            cfn = names[i]
        continue
    m = re.match(r'calls=(\d+)', line)
    if m and fn and fn.startswith('NewGame_pass') and cfn.startswith('Read_controls'):
        passes += int(m.group(1))
    if line.startswith('totals:'):
        total = int(line.split()[1])
print(f"{passes} passes, {total} instructions, {total / passes:.0f} a pass")
PY
