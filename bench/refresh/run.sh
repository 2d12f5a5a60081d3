#!/usr/bin/env bash
# Update of all pages over 50 loopback pages of 200 proxies each, side by side
# with curl fetching the same URLs. Usage: bench/refresh/run.sh [build dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$here/build}"
runs="${2:-5}"
cmake --build "$build" --target bench_updateall splits refresh_test_splits >/dev/null
"$build/bin/bench_updateall" "$build/bin/libsplits.so" 50 200 "$runs"
"$build/bin/bench_updateall" "$(find "$build/tests/refresh" -name '*refresh_test_splits*.so' | head -1)" 50 200 "$runs"
