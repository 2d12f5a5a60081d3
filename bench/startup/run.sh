#!/usr/bin/env bash
# Start-up to the first painted main window, timed by X events (map, last
# paint) in alternating runs with a minimal Qt Widgets program on one Xvfb.
# Two yardsticks run in the same rotation: the empty window with one label
# (what any text costs) and a plain Qt program showing the main window's kind
# of content without the program's work (what the content itself costs).
# Desktop sessions run a session bus, and Qt's accessibility bridge talks to
# it in every program that shows a window; where none runs, libdbus forks to
# try to start one. With "bus" the rotation runs with a session bus of its
# own, as on a desktop.
# Usage: bench/startup/run.sh [build dir] [runs] [bus]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs="${2:-21}"
source "$here/scripts/deps.sh"
velvaro_install xvfb libx11-dev libxdamage-dev gcc
if [ "${3:-}" = bus ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  velvaro_install dbus-daemon
  exec dbus-run-session -- "$0" "$build" "$runs" bus
fi
cmake --build "$build" --target velvaro bench_minimal bench_label bench_content splits >/dev/null
bin="$build/bin"
work=$(mktemp -d)
trap 'kill "${xvfb:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 -o "$work/mapwatch" /work/shared/tools/startup-x/mapwatch.c -lX11 -lXdamage

# The default catalogue and a settings file, as after the first run.
mkdir -p "$work/data"
cp "$here"/data/* "$work/data/"
printf '[FORM]\r\nTOP=0\r\nLEFT=0\r\nWIDTH=573\r\nHEIGHT=513\r\n[MAIL]\r\nHOST=\r\nUSER=\r\n' > "$work/data/config.ini"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
unset QT_QPA_PLATFORM

: > "$work/minimal.txt"; : > "$work/label.txt"; : > "$work/content.txt"; : > "$work/velvaro.txt"
for i in $(seq "$runs"); do
  "$work/mapwatch" "$work/data" minimal 400 "$bin/bench_minimal" >> "$work/minimal.txt"
  "$work/mapwatch" "$work/data" "Velvaro Ver 1.1.4" 400 "$bin/velvaro" >> "$work/velvaro.txt"
  "$work/mapwatch" "$work/data" label 400 "$bin/bench_label" >> "$work/label.txt"
  "$work/mapwatch" "$work/data" content 400 "$bin/bench_content" >> "$work/content.txt"
done

python3 - "$work" <<'PY'
import statistics, sys
def load(name):
    rows = [dict(zip(l.split()[0::2], map(float, l.split()[1::2]))) for l in open(f"{sys.argv[1]}/{name}.txt") if l.strip()]
    return {k: statistics.median(r[k] for r in rows) for k in rows[0]}, len(rows)
m, n = load("minimal")
others = {name: load(name)[0] for name in ("label", "content", "velvaro")}
print(f"medians of {n} alternating runs (ms from fork); ratios to the minimal window:")
print(f"{'':12}{'minimal':>10}" + "".join(f"{name:>10}{'ratio':>7}" for name in others) + f"{'velvaro/content':>17}")
for k in ("map", "firstpaint", "lastpaint", "cpu_user", "cpu_sys", "maxrss_kb"):
    row = f"{k:12}{m[k]:10.1f}"
    for v in others.values():
        row += f"{v[k]:10.1f}{v[k] / m[k] if m[k] else 0:7.2f}"
    c, v = others["content"][k], others["velvaro"][k]
    print(row + f"{v / c if c else 0:17.2f}")
PY
