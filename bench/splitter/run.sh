#!/usr/bin/env bash
# Splitter benchmark: a generated 100,000-row proxy table page, split by
# libsplits.so, by a bare grep for dotted quads and by a BeautifulSoup
# script, side by side in one run. Wall time and peak memory of each process
# come from /usr/bin/time -v.
#
#   bench/splitter/run.sh [build-dir] [runs]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
runs="${2:-5}"
lib="$(cd "$build/bin" && pwd)/libsplits.so"
work="$(mktemp -d /tmp/splits-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

[ -f "$lib" ] || { echo "build the splits target first: $lib is missing" >&2; exit 2; }
page="$work/page.html"
/usr/bin/python3 "$here/gen_page.py" "$page" 100000
size=$(stat -c %s "$page")
gcc -O2 -Wall -o "$work/split_file" "$here/split_file.c" -ldl
mkdir -p "$work/cwd"

# measure NAME COMMAND...: appends "NAME wall_seconds peak_kb" to results.
measure() {
  local name="$1"; shift
  /usr/bin/time -v -o "$work/time.txt" "$@" > /dev/null 2>> "$work/stderr.txt"
  local wall kb
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
  kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  echo "$name $wall $kb" >> "$work/results.txt"
}

cat "$page" > /dev/null  # into the page cache for everyone alike
for i in $(seq "$runs"); do
  measure grep sh -c "grep -oE '[0-9]+(\\.[0-9]+){3}' '$page' > '$work/grep.out'"
  measure splits sh -c "cd '$work/cwd' && '$work/split_file' '$lib' '$page' 1"
done
measure bs4 /usr/bin/python3 "$here/bs4_extract.py" "$page" "$work/bs4.tsv"

rows=$(( $(wc -l < "$work/cwd/cache/0001.tmp") - 2 ))
bs4rows=$(( $(wc -l < "$work/bs4.tsv") - 1 ))
median() { grep "^$1 " "$work/results.txt" | awk '{ print $2 }' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
fastest() { grep "^$1 " "$work/results.txt" | awk '{ print $2 }' | sort -n | head -1; }
peak() { grep "^$1 " "$work/results.txt" | awk '{ print $3 }' | sort -n | tail -1; }

g=$(median grep); s=$(median splits); b=$(median bs4)
echo "page: $size bytes, 100000 rows; splitter rows: $rows, BeautifulSoup rows: $bs4rows"
echo "runs: $runs, alternating (wall time: median and fastest; peak RSS: the largest seen)"
printf '%-8s median %6s s  fastest %6s s  %10s KB\n' grep "$g" "$(fastest grep)" "$(peak grep)" \
  splits "$s" "$(fastest splits)" "$(peak splits)" bs4 "$b" "$(fastest bs4)" "$(peak bs4)"
echo "SplitStr call alone: $(grep 'SplitStr call' "$work/stderr.txt" | awk '{ print $3 }' | sort -n | tr '\n' ' ')s"
awk -v g="$g" -v s="$s" -v gf="$(fastest grep)" -v sf="$(fastest splits)" 'BEGIN {
  printf "splits / grep, fastest runs: %.2f\n", sf / gf }'
awk -v g="$g" -v s="$s" -v b="$b" -v kb="$(peak splits)" -v size="$size" 'BEGIN {
  printf "splits / grep wall time: %.2f (limit 1.50) %s\n", s / g, (s / g <= 1.5 ? "ok" : "OVER");
  printf "bs4 / splits wall time:  %.1f (at least 40) %s\n", b / s, (b / s >= 40 ? "ok" : "UNDER");
  printf "splits peak RSS / page:  %.2f (limit 3.00) %s\n", kb * 1024 / size, (kb * 1024 / size <= 3 ? "ok" : "OVER");
}'
