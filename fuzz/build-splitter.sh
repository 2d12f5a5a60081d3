#!/usr/bin/env bash
# Builds the libFuzzer target of the splitter library with clang, ASan and
# UBSan (not part of the normal build). Usage: fuzz/build-splitter.sh [out-dir];
# then run e.g.
#   out/fuzz_splitstr -max_total_time=600 -timeout=20 -rss_limit_mb=2048 \
#     -dict=fuzz/splitter/html.dict corpus-splitstr tests/data/splitter
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$here/fuzz/out}"
source "$here/scripts/deps.sh"
velvaro_install clang libclang-rt-14-dev "${VELVARO_BUILD_PACKAGES[@]}"
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       $(pkg-config --cflags Qt6Core libxml-2.0 uchardet)
       -I"$here/src/common" -I"$here/src/catalogue" -I"$here/splitter")
sources=("$here"/src/common/*.cpp "$here/src/catalogue/PageAddress.cpp" "$here/src/catalogue/PageId.cpp"
         "$here"/splitter/*.cpp)
clang++-14 "${flags[@]}" "$here/fuzz/splitter/fuzz_splitstr.cpp" "${sources[@]}" \
  $(pkg-config --libs Qt6Core libxml-2.0 uchardet) -o "$out/fuzz_splitstr"
echo "built $out/fuzz_splitstr"
