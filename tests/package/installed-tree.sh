#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses it as an installed copy:
# the links on the PATH reach the private folder with the splitter, the menu
# and software-centre entries validate together with the installed icons,
# and both programs started through their links fill a new data directory
# with the installed catalogue and read it.
# Usage: installed-tree.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"
work=$(mktemp -d)
program_pid=
cleanup() {
  set +e
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

program=$(readlink -f "$prefix/bin/velvaro")
programs=$(dirname "$program")
[ "$programs" != "$prefix/bin" ] || fail "$prefix/bin/velvaro is not a link into a private folder"
[ -x "$program" ] || fail "$program is missing"
[ -f "$programs/libsplits.so" ] || fail "the splitter is not beside the program in $programs"
[ "$(readlink -f "$prefix/bin/velvaro-cli")" = "$programs/velvaro-cli" ] || fail "velvaro-cli is not beside velvaro"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree $prefix"

start_display
data="$work/xdg"
(cd "$work" && DISPLAY=$TEST_DISPLAY XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb exec "$prefix/bin/velvaro") \
  >"$work/velvaro.log" 2>&1 &
program_pid=$!
# The first-start message comes after the site list has been read.
if ! wait_for_window "情報.*" 30 >/dev/null; then
  show_windows
  cat "$work/velvaro.log"
  fail "velvaro showed no first-start message"
fi
for f in sitename.ini site.ini irsc.dll geoip/country.dat geoip/NOTICE geoip/copyright; do
  case $f in geoip/*) [ -e "$prefix/share/velvaro/$f" ] || continue ;; esac
  cmp "$prefix/share/velvaro/$f" "$data/velvaro/$f" || fail "$data/velvaro/$f is not the installed one"
done
[ -d "$data/velvaro/cache" ] || fail "no cache folder in $data/velvaro"
echo "installed copy works: $program"

# The command line, with no display: a new data directory of its own, and a
# page without a table yet.
cli_data="$work/cli-xdg"
set +e
message=$(cd "$work" && env -u DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$cli_data" LC_ALL=C.UTF-8 \
  "$prefix/bin/velvaro-cli" show 1 2>&1)
status=$?
set -e
[ $status -eq 1 ] && [ "$message" = "$cli_data/velvaro/cache/0001.tmp: キャッシュが無いため一覧を表示できませんでした。" ] ||
  fail "velvaro-cli show 1 gave $status: $message"
cmp "$prefix/share/velvaro/site.ini" "$cli_data/velvaro/site.ini" || fail "velvaro-cli did not fill $cli_data/velvaro"
echo "installed command line works: $programs/velvaro-cli"
