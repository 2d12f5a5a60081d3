#!/usr/bin/env bash
# Builds every libFuzzer target with clang, ASan and UBSan (not part of the
# normal build). Usage: fuzz/build.sh [out-dir]; then run e.g.
#   out/fuzz_ini -max_total_time=300 corpus-ini
#   out/fuzz_splitstr -max_total_time=600 -timeout=20 -rss_limit_mb=2048 \
#     -dict=fuzz/splitter/html.dict $PWD/corpus-splitstr $PWD/tests/data/splitter
# (absolute paths: the splitter target works in a folder of its own)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$here/fuzz/out}"
source "$here/scripts/deps.sh"
velvaro_install clang libclang-rt-14-dev "${VELVARO_BUILD_PACKAGES[@]}"
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       $(pkg-config --cflags Qt6Core libxml-2.0 uchardet)
       -I"$here/src" -I"$here" -I"$here/splitter")
libs=($(pkg-config --libs Qt6Core libxml-2.0 uchardet))
# Every catalogue source but the one that needs the build's install paths.
core=("$here"/src/common/*.cpp $(ls "$here"/src/catalogue/*.cpp | grep -v '/DataDirectory\.cpp$'))
for target in fuzz_ini fuzz_commatext fuzz_cachetable; do
  clang++ "${flags[@]}" "$here/fuzz/$target.cpp" "${core[@]}" "${libs[@]}" -o "$out/$target"
done
clang++ "${flags[@]}" "$here/fuzz/splitter/fuzz_splitstr.cpp" "${core[@]}" "$here"/splitter/*.cpp \
  "${libs[@]}" -o "$out/fuzz_splitstr"
echo "built into $out"
