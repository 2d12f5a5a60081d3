#!/usr/bin/env bash
# Runs the Windows build of the Internet Settings backend under wine: set an
# HTTP and a SOCKS proxy, switch off, and a key that cannot be opened; every
# value read back with wine's own reg tool, and the calls' order (values
# first, then the two notices to running programs) taken from wine's trace.
# Usage: internetsettings_under_wine.sh PROBE.exe WINEPREFIX
# Exit status 0 passed, 1 failed, 77 skipped because wine cannot start.
set -uo pipefail

probe=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
# No prompts to install Mono or Gecko, no windows.
export WINEDLLOVERRIDES="mscoree,mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # WHAT ACTUAL EXPECTED
    if [ "$2" == "$3" ]; then echo "ok: $1 = $2"; else fail "$1: got '$2', expected '$3'"; fi
}

if [ ! -f "$probe" ]; then
    echo "FAIL: $probe was not built: x86_64-w64-mingw32-g++ is missing (scripts/deps.sh installs g++-mingw-w64-x86-64)"
    exit 1
fi
if ! command -v wine > /dev/null; then
    echo "FAIL: wine is not installed (scripts/deps.sh installs wine and wine64)"
    exit 1
fi

server=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# The first start builds the prefix, which takes a while. A second try
# follows the end of a wine server that was still going down.
start() { timeout 600 wine cmd.exe /c echo wine-started 2>&1 | tr -d '\r'; }
begin=$SECONDS
started=$(start)
if ! grep -qx wine-started <<< "$started"; then
    timeout 60 "$server" -w
    started=$(start)
fi
if ! grep -qx wine-started <<< "$started"; then
    echo "SKIP: wine cannot start here, so the Windows backend was not run. wine said:"
    echo "$started"
    exit 77
fi
echo "wine started in $((SECONDS - begin)) s"

# The data of one value as reg prints it, or "<none>".
value() {
    local out
    out=$(wine reg query "$key" /v "$1" 2> /dev/null | tr -d '\r' | sed -n "s/^ *$1 \{4\}REG_[A-Z_]* \{4\}//p")
    [ -n "$out" ] && echo "$out" || echo "<none>"
}

# Runs the probe; sets $status, $said (its output) and $calls, the
# registry writes and notices in the order they were made.
run() {
    said=$(WINEDEBUG=-all,trace+reg,trace+wininet wine "$probe" "$@" 2> "$work/trace" | tr -d '\r')
    status=${PIPESTATUS[0]}
    calls=$(sed -n -e 's/.*NtSetValueKey ([^,]*,L"\(Proxy[A-Za-z]*\)".*/\1/p' \
                   -e 's/.*InternetSetOptionW (0* 39 .*/SETTINGS_CHANGED/p' \
                   -e 's/.*InternetSetOptionW (0* 37 .*/REFRESH/p' "$work/trace" | tr '\n' ' ')
    calls=${calls% }
}

# A bypass list of the user's own, which no operation touches.
wine reg add "$key" /v ProxyOverride /t REG_SZ /d '<local>;*.example.invalid' /f > /dev/null
wine reg delete "$key" /v ProxyServer /f > /dev/null 2>&1
wine reg delete "$key" /v ProxyEnable /f > /dev/null 2>&1

echo "== set an HTTP proxy"
run set 127.0.0.1:8080 http
expect "exit status" "$status" 0
# Wine answers the refresh notice with an error, so "notified" is not checked.
echo "probe said: $said"
expect "probe" "${said% notified=*}" "stored=1"
expect "calls" "$calls" "ProxyEnable ProxyServer SETTINGS_CHANGED REFRESH"
expect ProxyEnable "$(value ProxyEnable)" 0x1
expect ProxyServer "$(value ProxyServer)" 127.0.0.1:8080
expect ProxyOverride "$(value ProxyOverride)" '<local>;*.example.invalid'

echo "== set a SOCKS proxy"
run set 127.0.0.1:1080 socks
expect "exit status" "$status" 0
expect "calls" "$calls" "ProxyEnable ProxyServer SETTINGS_CHANGED REFRESH"
expect ProxyEnable "$(value ProxyEnable)" 0x1
expect ProxyServer "$(value ProxyServer)" socks=127.0.0.1:1080

echo "== switch off: the server stays"
run off
expect "exit status" "$status" 0
expect "calls" "$calls" "ProxyEnable SETTINGS_CHANGED REFRESH"
expect ProxyEnable "$(value ProxyEnable)" 0x0
expect ProxyServer "$(value ProxyServer)" socks=127.0.0.1:1080
expect ProxyOverride "$(value ProxyOverride)" '<local>;*.example.invalid'

echo "== the key cannot be opened: nothing written, nobody told"
wine reg export "$key" "$(wine winepath -w "$work/saved.reg" 2> /dev/null | tr -d '\r')" /y > /dev/null
wine reg delete "$key" /f > /dev/null
run set 127.0.0.1:8080 http
expect "exit status" "$status" 1
expect "probe" "$said" "stored=0 notified=0"
expect "calls" "$calls" ""
wine reg query "$key" > /dev/null 2>&1 && fail "the key was created"
wine reg import "$(wine winepath -w "$work/saved.reg" 2> /dev/null | tr -d '\r')" > /dev/null 2>&1
expect "key restored, ProxyServer" "$(value ProxyServer)" socks=127.0.0.1:1080

# Wait for this prefix's wine server to end, so no process outlives the test.
"$server" -w

[ "$failures" -eq 0 ] && echo "PASS" && exit 0
echo "$failures check(s) failed"
exit 1
