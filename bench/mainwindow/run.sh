#!/usr/bin/env bash
# Runs the main-window benchmarks side by side. Usage: bench/mainwindow/run.sh [build dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
source "$here/scripts/deps.sh"
velvaro_install time
cmake --build "$build" --target bench_showtable splits >/dev/null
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

# Start-up to the first painted window: bench/startup/run.sh.
