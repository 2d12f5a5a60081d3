#!/usr/bin/env bash
# The Debian package on a fresh Debian 12: a minimal base system made with
# debootstrap (kept as a tarball in the build folder for later runs) receives
# the package through apt-get, which must pull in everything it needs; then
# the programs run there: velvaro-cli without a display, velvaro on this
# machine's virtual display, filling a new data directory with the installed
# catalogue.
# Exit 77 (skipped) where no base system can be made or reached: not root, no
# debootstrap, no mount namespace, no mirror.
# Usage: debian-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "making and entering a Debian system needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
unshare --mount --fork true 2>/dev/null || skip "no mount namespace for the Debian system"
mirror="${VELVARO_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

work=$(mktemp -d "${TMPDIR:-/tmp}/velvaro-debian.XXXXXX")
program_pid=
debian_job=
server_pid=
cleanup() {
  set +e
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$debian_job" ] && wait "$debian_job" 2>/dev/null
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

# The base system: debootstrap once, then the tarball of the result. Runs in
# one build folder share it and apt's downloads, one run at a time.
base="$build/debian-base/bookworm-minbase.tar"
mkdir -p "$(dirname "$base")"
exec 9>"$build/debian-base/lock"
flock 9
if [ ! -f "$base" ]; then
  echo "debootstrap --variant=minbase bookworm from $mirror"
  debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; skip "debootstrap failed"; }
  tar -C "$work/base" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$work/base"
fi
root="$work/root"
mkdir "$root"
tar -C "$root" -xf "$base"
# Packages apt fetched in earlier runs stay in the build folder too.
archives="$build/debian-base/apt-archives"
mkdir -p "$archives/partial"

deb=$("$here/../../scripts/package" "$work/deb" | tail -n1)
echo "package: $deb"
dpkg-deb -f "$deb" Depends Recommends
cp "$deb" "$root/tmp/velvaro.deb"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES

# Runs a shell script (standard input) inside the Debian system, with its own
# /proc, apt's package cache and this machine's X sockets. The script's
# process id goes to /tmp/script.pid there.
in_debian() {
  ARCHIVES=$archives unshare --mount --fork --kill-child -- bash -c '
    set -e
    echo $$ >"$1/tmp/script.pid"
    mount -t proc proc "$1/proc"
    mount --bind "$ARCHIVES" "$1/var/cache/apt/archives"
    mkdir -p "$1/tmp/.X11-unix"
    [ -d /tmp/.X11-unix ] && mount --bind /tmp/.X11-unix "$1/tmp/.X11-unix"
    exec chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive "${@:2}" bash -s' _ "$root" "$@"
}

in_debian <<'SCRIPT' || { status=$?; [ $status -eq 77 ] && skip "the Debian mirror cannot be reached"; fail "installing $deb"; }
apt-get -qq update || exit 77
apt-get install -y -q /tmp/velvaro.deb
SCRIPT

in_debian <<'SCRIPT' || fail "the installed programs"
set -e
for f in /usr/lib/velvaro/velvaro /usr/lib/velvaro/velvaro-cli /usr/lib/velvaro/libsplits.so; do
  if ldd "$f" | grep 'not found'; then echo "$f lacks libraries"; exit 1; fi
done
# The Japanese faces the window asks for first: its panels are laid out for
# their line height.
for face in IPAGothic IPAPGothic; do
  found=$(fc-match -f '%{family[0]}' "$face")
  [ "$found" = "$face" ] || { echo "no font $face (fontconfig offers $found)"; exit 1; }
done
velvaro-cli --version
SCRIPT

# The installed command line refreshes a page through the installed splitter:
# the page comes from a loopback server of this machine, whose network the
# Debian system shares; the list exported from it is the served one.
mkdir "$work/pages" "$root/tmp/cli"
printf '192.0.2.10:8080\r\n192.0.2.11:3128\r\n' >"$work/pages/list.txt"
python3 - "$work/pages" "$work/port" 2>"$work/server.log" <<'SERVER' &
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.HTTPServer(("127.0.0.1", 0), handler)
with open(sys.argv[2] + ".part", "w") as f:
    f.write(str(server.server_port))
__import__("os").rename(sys.argv[2] + ".part", sys.argv[2])
server.serve_forever()
SERVER
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the page server did not start"
printf 'Local\r\n' >"$root/tmp/cli/sitename.ini"
printf '[CONFIG]\r\nSITE=1\r\n[REMAILER]\r\nSITE=9\r\n[SITE00]\r\nNAME=Local\r\nPAGE=1\r\nC01=0,list\r\nU01=http://127.0.0.1:%s/list.txt\r\n' \
  "$(cat "$work/port")" >"$root/tmp/cli/site.ini"
in_debian <<'SCRIPT' || fail "velvaro-cli update and export in the Debian system"
set -e
velvaro-cli --data /tmp/cli update 1
velvaro-cli --data /tmp/cli export list 1 -o /tmp/cli/list.out
SCRIPT
cmp "$work/pages/list.txt" "$root/tmp/cli/list.out" || fail "the installed velvaro-cli exported another list"
echo "velvaro-cli refreshed a page and exported it on a fresh Debian 12"
kill "$server_pid"
server_pid=

start_display
rm -f "$root/tmp/script.pid"
in_debian "DISPLAY=$TEST_DISPLAY" "QT_QPA_PLATFORM=xcb" <<'SCRIPT' >"$work/velvaro.log" 2>&1 &
cd /root && exec velvaro
SCRIPT
debian_job=$!
for _ in $(seq 50); do [ -s "$root/tmp/script.pid" ] && break; sleep 0.1; done
program_pid=$(cat "$root/tmp/script.pid")
# The first-start message comes after the site list has been read.
if ! wait_for_window "情報.*" 60 >/dev/null; then
  show_windows
  cat "$work/velvaro.log"
  fail "velvaro showed no first-start message"
fi
data="$root/root/.local/share/velvaro"
for f in sitename.ini site.ini irsc.dll geoip/country.dat geoip/NOTICE geoip/copyright; do
  case $f in geoip/*) [ -e "$root/usr/share/velvaro/$f" ] || continue ;; esac
  cmp "$root/usr/share/velvaro/$f" "$data/$f" || fail "$data/$f is not the installed one"
done
echo "velvaro started on a fresh Debian 12 and filled $data from /usr/share/velvaro"

# A picture of the window for people, where the tools are there.
if command -v xdotool >/dev/null && command -v import >/dev/null; then
  box=$(wait_for_window "情報.*" 1)
  DISPLAY=$TEST_DISPLAY xdotool windowfocus --sync "$box" key Return || true
  sleep 2
  import -display "$TEST_DISPLAY" -window root "$build/debian-install.png" && echo "screenshot: $build/debian-install.png"
fi
