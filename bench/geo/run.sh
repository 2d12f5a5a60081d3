#!/usr/bin/env bash
# Country lookups on one core: the country table against a plain
# std::lower_bound over the raw ranges. Usage: bench/geo/run.sh [build dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
cmake --build "$build" --target bench_geo geoip_table >/dev/null
tor="$build/geoip-package/usr/share/tor"
taskset -c 0 "$build/bin/bench_geo" "$tor/geoip" "$tor/geoip6" "$build/bin/geoip/country.dat"
