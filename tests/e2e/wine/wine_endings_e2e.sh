#!/usr/bin/env bash
# The unsaved work of bezier.exe under Wine, on a virtual X display of its own, when the
# program ends in the ways only Windows has: the session ending (WM_QUERYENDSESSION and
# WM_ENDSESSION, sent by end-session-test.exe as Windows sends them at a logout) keeps it
# in one recovery file and ends the program with status 0; a program with no stderr (as
# one started from the desktop) says where it kept it in a message box before the window
# goes, and ends once the box is closed.
# usage: wine_endings_e2e.sh BEZIER_EXE END_SESSION_TEST_EXE
set -u -o pipefail
exe=$(realpath "$1")
endSession=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_server.sh"
work=$(mktemp -d)
xvfbPid=
viewerPid=
cleanup() {
  [ -n "$viewerPid" ] && kill "$viewerPid" 2>/dev/null
  stopWineServer
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null && wait "$xvfbPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# waitFor SECONDS WHAT COMMAND...: COMMAND every 100 ms until it succeeds.
waitFor() {
  local seconds=$1 what=$2
  local deadline=$(($(date +%s) + seconds))
  shift 2
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "waited $seconds s for $what"
    sleep 0.1
  done
}

Xvfb -displayfd 3 -screen 0 1280x1100x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfbPid=$!
waitFor 10 "Xvfb" grep -q '^[0-9]' "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
startWineServer "$work" || exit 1
kept="$WINEPREFIX/drive_c/users"
recoveryFiles() { find "$kept" -path '*/AppData/Local/bezier/recovery-*.bpt' -type f | sort; }

kTitle='Bezier surfces  SSE2'
window=
findWindow() {
  window=$(xdotool search --onlyvisible --name "^${kTitle}" 2>/dev/null | head -1)
  [ -n "$window" ]
}
# startViewer DIR REDIRECTION: the viewer in DIR, its window found, point 12 dragged.
startViewer() {
  mkdir -p "$1"
  if [ "$2" = no-stderr ]; then
    # As the desktop starts it: no standard handles (start.exe hands on none).
    (cd "$1" && exec wine start /wait /unix "$exe" >"$1.log" 2>&1) &
  else
    (cd "$1" && exec wine "$exe" >"$1.log" 2>&1) &
  fi
  viewerPid=$!
  waitFor 60 "the window" findWindow
  timeout 5 xdotool windowfocus "$window" || fail "cannot focus the window"
  marked() { timeout 5 xdotool getwindowname "$window" | grep -qF '*surface.bpt'; }
  for try in 1 2 3; do
    timeout 10 xdotool mousemove --window "$window" 680 680 mousedown 1 \
      mousemove --window "$window" 700 690 mousemove --window "$window" 720 700 mouseup 1
    sleep 0.5
    marked && break
  done
  waitFor 10 "the drag to mark the title" marked
}
# waitForExit CODE WHAT
waitForExit() {
  waitFor 30 "$2: the program to end" bash -c "! kill -0 $viewerPid 2>/dev/null"
  wait "$viewerPid"
  local status=$?
  viewerPid=
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, not $1"
}

# The session ends.
startViewer "$work/session" stderr
timeout 60 wine "$endSession" >"$work/end-session.log" 2>&1 || fail "end-session-test: $(cat "$work/end-session.log")"
waitForExit 0 "the session's end"
[ "$(recoveryFiles | wc -l)" -eq 1 ] || fail "the session's end kept: '$(recoveryFiles)'"
grep -q '^bezier: the unsaved net is kept in C:\\users\\.*recovery-.*\.bpt' "$work/session.log" ||
  fail "the session's end said: $(cat "$work/session.log")"
echo "the session's end: the work kept in $(basename "$(recoveryFiles)")"

# No stderr: Esc shows where the work went in a box; the window waits for it.
startViewer "$work/desktop" no-stderr
timeout 5 xdotool key --window "$window" Escape
box=
findBox() {
  box=$(xdotool search --onlyvisible --name '^Bezier surface: unsaved work$' 2>/dev/null | head -1)
  [ -n "$box" ]
}
waitFor 30 "a message box titled Bezier surface: unsaved work" findBox
[ "$(recoveryFiles | wc -l)" -eq 2 ] || fail "Esc with no stderr kept: '$(recoveryFiles)'"
kill -0 "$viewerPid" 2>/dev/null || fail "the program ended before its box was closed"
timeout 5 xdotool windowfocus "$box"
timeout 5 xdotool key --window "$box" Return
waitForExit 0 "Esc with no stderr, the box closed"
echo "no stderr: a box said where the work was kept before the window went"
echo "PASS: wine endings e2e"
