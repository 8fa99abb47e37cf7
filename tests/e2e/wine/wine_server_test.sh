#!/usr/bin/env bash
# The wine server the Wine tests share (wine_server.sh) stays up between one program and
# the next however long the pause: Wine's own stops a few seconds after its last program,
# and a program started as it stops fails before it runs. Waits past that time for the
# server to end (it must not), then runs the program again on the same server.
# usage: wine_server_test.sh BEZIER_REPLAY_EXE
set -u -o pipefail
exe=$(realpath "$1")
source "$(dirname "$0")/replay_wine_prefix.sh" "$exe"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The server of this prefix: the one whose directory is named for the prefix's device
# and inode.
serverPid() {
  local dir pid
  dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
  for pid in $(pgrep -x wineserver32; pgrep -x wineserver64; pgrep -x wineserver); do
    [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == */"$dir" ]] && { echo "$pid"; return; }
  done
}

first=$(serverPid)
[ -n "$first" ] || fail "no wine server after the first program"
# `wineserver -w` returns when the server ends: Wine's own ends 3 s after its last program.
timeout 8 wineserver -w
[ $? -eq 124 ] || fail "the wine server ended when no program was left"
printf 'shot a\n' >"$work/shot.txt"
(cd "$work" && timeout 120 wine "$exe" shot.txt out </dev/null >/dev/null 2>"$work/errors")
status=$?
[ "$status" -eq 0 ] && [ "$(stat -c %s "$work/out/a.bgra" 2>/dev/null)" = 4000000 ] ||
  fail "the second program, after the pause: exit status $status: $(tr -d '\r' <"$work/errors")"
[ "$(serverPid)" = "$first" ] || fail "the second program ran on another server ($(serverPid), not $first)"

[ "$failed" -eq 0 ] && echo "PASS: one wine server for the whole test"
exit $failed
