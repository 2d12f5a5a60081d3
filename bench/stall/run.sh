#!/usr/bin/env bash
# The GUI thread's longest stall while a page downloads from a server that
# drips one byte a second, while a proxy that never answers is measured, and
# while mail goes to a server that never replies. Usage: bench/stall/run.sh [build dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
cmake --build "$build" --target bench_stall splits >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_stall" "$build/bin/libsplits.so"
