#!/usr/bin/env bash
# Runs the main-window benchmarks side by side. Usage: bench/mainwindow/run.sh [build dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
source "$here/scripts/deps.sh"
velvaro_install time hyperfine
cmake --build "$build" --target bench_showtable bench_startup splits >/dev/null
[ -f "$build/geoip-package/usr/share/tor/geoip" ] && cmake --build "$build" --target geoip_table >/dev/null
bin="$build/bin"
lib="$bin/libsplits.so"
export QT_QPA_PLATFORM=offscreen

echo "== cached table of 100,000 rows"
"$bin/bench_showtable" "$lib" read
"$bin/bench_showtable" "$lib" show
if [ -f "$bin/geoip/country.dat" ]; then
  "$bin/bench_showtable" "$lib" countries
  "$bin/bench_showtable" "$lib" filter
fi
/usr/bin/time -f "show: peak memory %M KB" "$bin/bench_showtable" "$lib" show >/dev/null

echo "== cached table of 100 rows, two of them holding a 10 MB cell"
"$bin/bench_showtable" "$lib" read 100 10000000
"$bin/bench_showtable" "$lib" show 100 10000000

echo "== start-up to the first shown window (data directory with the default catalogue)"
data=$(mktemp -d)
cp "$here"/data/* "$data"/
printf '[FORM]\r\nTOP=0\r\n' > "$data/config.ini"
cd "$data"
# Under the offscreen platform an empty window draws no text, so the minimal
# program never loads a font; on a display both do. Measure on one.
if [ -n "${DISPLAY:-}" ]; then
  env -u QT_QPA_PLATFORM hyperfine -N --warmup 3 --runs 40 "$bin/bench_startup minimal" "$bin/bench_startup velvaro $lib"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" env -u QT_QPA_PLATFORM \
    hyperfine -N --warmup 3 --runs 40 "$bin/bench_startup minimal" "$bin/bench_startup velvaro $lib"
fi
rm -rf "$data"
