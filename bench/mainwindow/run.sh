#!/usr/bin/env bash
# Runs the main-window benchmarks. Usage: bench/mainwindow/run.sh [build dir [earlier build dir]]
# With an earlier build (e.g. of main, with this benchmark's source), each
# figure is given for both, one line after the other.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
builds=("$(cd "${1:-$here/build}" && pwd)")
[ $# -ge 2 ] && builds+=("$(cd "$2" && pwd)")
source "$here/scripts/deps.sh"
velvaro_install time
for build in "${builds[@]}"; do
  cmake --build "$build" --target bench_showtable splits >/dev/null
  [ -f "$build/geoip-package/usr/share/tor/geoip" ] && cmake --build "$build" --target geoip_table >/dev/null
done
export QT_QPA_PLATFORM=offscreen

# Runs one benchmark on every build, naming the build when there are two.
bench() {
  for build in "${builds[@]}"; do
    local name=""
    [ ${#builds[@]} -gt 1 ] && name="$(basename "$build"): "
    printf '%s' "$name"
    "$build/bin/bench_showtable" "$build/bin/libsplits.so" "$@" 2>/dev/null || echo "$* failed"
  done
}

echo "== cached table of 100,000 rows"
bench read
bench show
bench checked
bench sorted
bench unique
if [ -f "${builds[0]}/bin/geoip/country.dat" ]; then
  bench countries
  bench filter
fi
for build in "${builds[@]}"; do
  /usr/bin/time -f "$(basename "$build") show: peak memory %M KB" \
    "$build/bin/bench_showtable" "$build/bin/libsplits.so" show >/dev/null 2>/tmp/bench-time.$$ || true
  tail -1 /tmp/bench-time.$$
done
rm -f /tmp/bench-time.$$

echo "== cached table of 100 rows, two of them holding a 10 MB cell"
bench read 100 10000000
bench show 100 10000000

# Start-up to the first painted window: bench/startup/run.sh.
