#!/usr/bin/env bash
# Builds the libFuzzer targets of the shared text layer with clang, ASan and
# UBSan. Usage: fuzz/build.sh [out-dir]; then run e.g.
#   out/fuzz_ini -max_total_time=300 fuzz/corpus-ini
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$here/fuzz/out}"
source "$here/scripts/deps.sh"
velvaro_install clang libclang-rt-14-dev "${VELVARO_BUILD_PACKAGES[@]}"
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       $(pkg-config --cflags Qt6Core) -I"$here/src/common" -I"$here/src/catalogue")
core=("$here"/src/common/*.cpp "$here/src/catalogue/PageAddress.cpp" "$here/src/catalogue/PageId.cpp"
      "$here/src/catalogue/CacheTable.cpp")
for target in fuzz_ini fuzz_commatext fuzz_cachetable; do
  clang++ "${flags[@]}" "$here/fuzz/$target.cpp" "${core[@]}" $(pkg-config --libs Qt6Core) -o "$out/$target"
done
echo "built into $out"
