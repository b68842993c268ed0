#!/usr/bin/env bash
# net_setting.sh -- the network bench between real network namespaces: PAIRS
# pairs of a host's and a joiner's namespace, each pair joined through a third
# namespace (the wire) by veth links, two bridges, vde_switch and wirefilter
# (half the round trip plus 0..10 ms each way), with nftables losing the
# given share of UDP each way in the host's namespace. For every setting it
# plays MATCHES matches with net_bench, PAIRS at a time, pings across pair 0
# meanwhile and prints net_bench's figures beside the round trip measured.
# Everything it makes is removed at the end, on an error or Ctrl-C too.
# Needs root and `bash scripts/deps.sh bench`.
# Usage: bench/net_setting.sh [PAIRS [MATCHES [PASSES]]]
#        (TRIPS="0 60 150 250" LOSSES="0 2 5" LIMIT=3300 seconds in all)
set -euo pipefail

pairs=${1:-30}
matches=${2:-200}
passes=${3:-1500}
trips=${TRIPS:-0 60 150 250}
losses=${LOSSES:-0 2 5}
limit=${LIMIT:-3300}
jitter=10
here=$(cd "$(dirname "$0")/.." && pwd)
bench=${NET_BENCH:-$here/build/bench/net_bench}

[ "$(id -u)" -eq 0 ] || { echo "net_setting.sh: needs root (network namespaces)" >&2; exit 2; }
for tool in ip nft vde_switch wirefilter ping "$bench"; do
  command -v "$tool" >/dev/null || { echo "net_setting.sh: $tool is missing" >&2; exit 2; }
done
[ "$pairs" -ge 1 ] && [ "$pairs" -le 64 ] || { echo "net_setting.sh: 1 to 64 pairs" >&2; exit 2; }

tag=vnb$$
wire=${tag}w
run=$(mktemp -d /tmp/net_setting.XXXXXX)
pinger=
player=
made=()

cleanup() {
  trap - EXIT INT TERM
  # timeout passes the signal on to net_bench and every side it forked.
  [ -n "$player" ] && kill -TERM "$player" 2>/dev/null && wait "$player" 2>/dev/null || true
  [ -n "$pinger" ] && kill "$pinger" 2>/dev/null || true
  stop_wires
  for f in "$run"/sw*.pid; do [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true; done
  for ns in "${made[@]}"; do ip netns delete "$ns" 2>/dev/null || true; done
  rm -rf "$run"
}

stop_wires() {
  for f in "$run"/wf*.pid; do
    [ -f "$f" ] || continue
    kill -- "-$(cat "$f")" 2>/dev/null || true # the pipe's whole group, sleep and wirefilter
    rm -f "$f"
  done
}

trap cleanup EXIT
trap 'exit 130' INT TERM

addr() { echo "10.77.0.$((4 * $1 + $2))"; }

in_wire() { ip netns exec "$wire" "$@"; }

ip netns add "$wire"
made+=("$wire")
for ((i = 0; i < pairs; i++)); do
  h=${tag}h$i j=${tag}j$i
  ip netns add "$h"
  made+=("$h")
  ip netns add "$j"
  made+=("$j")
  ip link add link0 netns "$h" type veth peer name h$i netns "$wire"
  ip link add link0 netns "$j" type veth peer name j$i netns "$wire"
  ip -n "$h" addr add "$(addr "$i" 1)/30" dev link0
  ip -n "$j" addr add "$(addr "$i" 2)/30" dev link0
  for ns in "$h" "$j"; do
    ip -n "$ns" link set lo up
    ip -n "$ns" link set link0 up
  done
  # Static neighbours: no ARP through the slow wire, no ARP lost under load.
  ip -n "$h" neigh replace "$(addr "$i" 2)" dev link0 nud permanent \
    lladdr "$(ip -n "$j" -br link show link0 | awk '{print $3}')"
  ip -n "$j" neigh replace "$(addr "$i" 1)" dev link0 nud permanent \
    lladdr "$(ip -n "$h" -br link show link0 | awk '{print $3}')"
  in_wire ip link add bh$i type bridge
  in_wire ip link add bj$i type bridge
  in_wire ip link set h$i master bh$i
  in_wire ip link set j$i master bj$i
  in_wire vde_switch --daemon --hub --tap ta$i --sock "$run/sw$i" --pidfile "$run/sw$i.pid" \
    </dev/null >"$run/sw$i.log" 2>&1
  for ((t = 0; t < 50; t++)); do in_wire ip link show ta$i >/dev/null 2>&1 && break; sleep 0.1; done
  in_wire ip link set ta$i master bh$i
  for dev in h$i j$i ta$i bh$i bj$i; do in_wire ip link set "$dev" up; done
  ip netns exec "$h" nft add table inet vnb
done

# The wire of every pair: each way half the round trip plus 0..jitter ms.
start_wires() {
  local each=$(($1 / 2 + jitter / 2)) i t
  for ((i = 0; i < pairs; i++)); do
    in_wire setsid -f sh -c "echo \$\$ >'$run/wf$i.pid'; sleep infinity | wirefilter -v '$run/sw$i:tap://tb$i' -d $each+$((jitter / 2))U" \
      </dev/null >"$run/wf$i.log" 2>&1
  done
  for ((i = 0; i < pairs; i++)); do
    for ((t = 0; t < 50; t++)); do in_wire ip link show tb$i >/dev/null 2>&1 && break; sleep 0.1; done
    in_wire ip link set tb$i master bj$i
    in_wire ip link set tb$i up
  done
}

# The host's namespace loses this share of the UDP it sends and of the UDP it
# receives: the loss each way.
set_loss() {
  local per_mille=$(($1 * 10)) i
  for ((i = 0; i < pairs; i++)); do
    ip netns exec "${tag}h$i" nft -f - <<EOF
flush table inet vnb
table inet vnb {
  chain out { type filter hook output priority 0; meta l4proto udp numgen random mod 1000 < $per_mille drop; }
  chain in { type filter hook input priority 0; meta l4proto udp numgen random mod 1000 < $per_mille drop; }
}
EOF
  done
}

started=$SECONDS
echo "$matches matches of $passes passes a setting, $pairs side by side, hunter (hard) against hunter,"
echo "between network namespaces: wirefilter adds half the round trip and 0..$jitter ms each way,"
echo "nftables loses the share given each way; ping: the round trip measured across pair 0 meanwhile"
echo
first=1
for rtt in $trips; do
  stop_wires
  start_wires "$rtt"
  for loss in $losses; do
    left=$((limit - (SECONDS - started)))
    [ "$left" -gt 0 ] || { echo "net_setting.sh: out of time before ${rtt} ms, ${loss} %" >&2; exit 1; }
    set_loss "$loss"
    ip netns exec "${tag}h0" ping -q -i 0.2 -w "$left" "$(addr 0 2)" >"$run/ping" 2>&1 &
    pinger=$!
    # In the background, so that a signal is taken at once, not after it.
    timeout "$left" "$bench" --netns "$tag" "$pairs" "$matches" "$passes" "$rtt" "$loss" >"$run/out" &
    player=$!
    wait "$player" || { echo "net_setting.sh: net_bench failed or ran out of time" >&2; exit 1; }
    player=
    out=$(cat "$run/out")
    kill -INT "$pinger" 2>/dev/null || true
    wait "$pinger" || true
    pinger=
    # rtt min/avg/max/mdev = a/b/c/d ms
    ping=$(awk -F'[ /]' '/^rtt/ {printf "%7.1f %6.1f %6.1f", $8, $7, $9}' "$run/ping")
    if [ "$first" = 1 ]; then
      printf '%s | %7s %6s %6s\n' "$(sed -n 1p <<<"$out")" "ping ms" "min" "max"
      first=0
    fi
    printf '%s | %s\n' "$(sed -n 2p <<<"$out")" "$ping"
  done
done
echo
echo "wall time: $((SECONDS - started)) s"
