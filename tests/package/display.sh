# Shared by the package tests: a virtual display of their own and a look at
# the windows on it. Source this file; stop_display runs on exit.

# Starts Xvfb on a free display and sets TEST_DISPLAY (":N") and XVFB_PID.
# Extra arguments go to Xvfb.
start_display() {
  local numberFile
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 "$@" 3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$numberFile" ] && break
    sleep 0.1
  done
  TEST_DISPLAY=":$(tr -d '\n' <"$numberFile")"
  rm -f "$numberFile"
  [ "$TEST_DISPLAY" != ":" ] || { echo "Xvfb did not start" >&2; return 1; }
}

stop_display() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}

# Waits up to $2 seconds until a window whose title matches the extended
# regular expression $1 exists on TEST_DISPLAY; prints its id.
wait_for_window() {
  local i id
  for ((i = 0; i < $2 * 4; i++)); do
    id=$(xwininfo -display "$TEST_DISPLAY" -root -tree 2>/dev/null |
         grep -E "^ +0x[0-9a-f]+ \"($1)\"" | head -n1 | awk '{print $1}')
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}

# Lists the titled windows on TEST_DISPLAY, for the log of a failed check.
show_windows() {
  xwininfo -display "$TEST_DISPLAY" -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "' || true
}
