#!/usr/bin/env bash
# Proxy check benchmarks, the engine side by side with its floor (floor.c:
# the same sockets with epoll and nothing else) in one run:
#   closed   24,000 entries at closed loopback ports
#   silent   10,000 entries at a listener whose queue is full, 2,000 in
#            flight, 2 s connect deadline
#   full     10,000 full checks (SOCKS5 handshake + judge page) through four
#            microsocks proxies, 2,000 in flight
#   large    100,000 entries (90,000 closed ports, 10,000 full checks) at
#            the default 1,000 in flight: peak memory and longest stall of
#            the thread the results arrive on, for the engine alone and for
#            the main window (offscreen) checking a list of those rows; then
#            the window's longest stall for each view change on that list
#
#   bench/check/run.sh [build-dir] [runs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-3}"
cmake --build "$build" --target bench_check bench_checkwindow splits > /dev/null
bench="$build/bin/bench_check"
window="$build/bin/bench_checkwindow"
work="$(mktemp -d /tmp/check-bench.XXXXXX)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
gcc -O2 -Wall -o "$work/floor" "$here/floor.c"
ulimit -n "$(ulimit -Hn)"

# Ports nobody listens on (any address), for the closed-port entries.
/usr/bin/python3 - "$work" << 'PY'
import sys, os
work = sys.argv[1]
listening = set()
for f in ('/proc/net/tcp', '/proc/net/tcp6'):
    for line in open(f).readlines()[1:]:
        p = line.split()
        if p[3] == '0A':
            listening.add(int(p[1].split(':')[1], 16))
ports = [p for p in range(20000, 60000) if p not in listening]
def write(name, n, addrs):
    with open(os.path.join(work, name), 'w') as f:
        for i in range(n):
            f.write('%s:%d\n' % (addrs[i % len(addrs)], ports[i % len(ports)]))
write('closed.txt', 24000, ['127.0.0.%d' % a for a in range(10, 20)])
write('closed90k.txt', 90000, ['127.0.0.%d' % a for a in range(10, 20)])
PY

# A listener with a full queue that never accepts.
/usr/bin/python3 - > "$work/silent.port" << 'PY' &
import socket, sys, time
l = socket.socket(); l.bind(('127.0.0.6', 0)); l.listen(0)
fill = []
for i in range(3):
    s = socket.socket(); s.setblocking(False)
    try: s.connect(l.getsockname())
    except BlockingIOError: pass
    fill.append(s)
print(l.getsockname()[1], flush=True)
time.sleep(3600)
PY
pids+=($!)

# The judge and four SOCKS5 proxies leaving from 127.0.0.2.
judge_port=18580
"$work/floor" judge 127.0.0.5 $judge_port & pids+=($!)
socks_ports=(18581 18582 18583 18584)
# Listening on every address, so the large list names each proxy once
# (127.N.M.3 for many N, M) while four processes serve them all.
for p in "${socks_ports[@]}"; do
  microsocks -i 0.0.0.0 -p "$p" -b 127.0.0.2 2> /dev/null & pids+=($!)
done
sleep 1
silent_port=$(cat "$work/silent.port")
for i in $(seq 0 9999); do echo "127.0.0.6:$silent_port"; done > "$work/silent.txt"
for i in $(seq 0 9999); do echo "127.0.0.3:${socks_ports[$((i % 4))]}"; done > "$work/socks.txt"
for i in $(seq 0 9999); do
  echo "127.$((1 + i / 4 / 250)).$((i / 4 % 250)).3:${socks_ports[$((i % 4))]}"
done > "$work/socks-unique.txt"
cat "$work/closed90k.txt" "$work/socks-unique.txt" > "$work/large.txt"
judge="http://127.0.0.5:$judge_port/"

row() { printf '%-7s %-6s %s\n' "$1" "$2" "$3"; }
echo "ulimit -n: $(ulimit -n); runs: $runs"
for run in $(seq 1 "$runs"); do
  row closed floor  "$("$work/floor" connect "$work/closed.txt" 1000 3000)"
  row closed engine "$("$bench" "$work/closed.txt" 1000 3000 10000)"
  row silent floor  "$("$work/floor" connect "$work/silent.txt" 2000 2000)"
  row silent engine "$("$bench" "$work/silent.txt" 2000 2000 10000)"
  row full   floor  "$("$work/floor" socks5 "$work/socks.txt" 2000 10000 127.0.0.5 $judge_port)"
  row full   engine "$("$bench" "$work/socks.txt" 2000 3000 10000 "$judge" socks5)"
done
row large  engine "$("$bench" "$work/large.txt" 1000 3000 10000 "$judge" socks5)"
QT_QPA_PLATFORM=offscreen "$window" "$build/bin/libsplits.so" "$work/large.txt" "$judge" 1000 2> /dev/null |
  while read -r line; do row large window "$line"; done
echo "load average: $(cat /proc/loadavg)"
