#!/usr/bin/env bash
# Every way the desktop program is ended from outside keeps the unsaved work: after a drag,
# each of these leaves exactly one recovery file, said on stderr, that reopens to the
# dragged frame. On a virtual X display of its own; the state directory is the test's.
#
# Usage: desktop_endings_e2e.sh BEZIER BEZIER_REPLAY X11_HELPER
#
#   SIGTERM, SIGINT      as a close request (exit status 0)
#   SIGHUP               the terminal closed (0)
#   SIGTERM then SIGHUP  a logout (0)
#   the X server ending  the display gone ("the connection to the display was lost", 1)
set -u

bezier=$1
replay=$2
helper=$3
test_name="desktop endings e2e"

source "$(dirname "$0")/e2e_common.sh"
start_display 1280x1100
kept="$XDG_STATE_HOME/bezier"
recovery_files() { find "$kept" -maxdepth 1 -type f -name 'recovery-*.bpt' 2>/dev/null | sort; }

replay_frame dragged "move 680 680
ldown 680 680
move 700 690
move 720 700
lup 720 700"

# ends NAME CODE SIGNAL...: a drag, then the signals one after the other; the program must
# end with CODE and keep one more recovery file, which reopens to the dragged frame.
ends() {
    local name=$1 code=$2
    shift 2
    recovery_files >"$work/$name.before"
    start_bezier "$work/$name"
    x mousemove --window "$window" 680 680 mousedown 1
    x mousemove --window "$window" 700 690 mousemove --window "$window" 720 700 mouseup 1
    wait_until 5 bash -c "xdotool getwindowname $window | grep -qF '*surface.bpt'" || fail "$name: the drag did not mark the title"
    for signal in "$@"; do
        if [ "$signal" = display ]; then
            kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
            xvfb_pid=
        else
            kill -s "$signal" "$bezier_pid"
        fi
    done
    wait_until 10 bash -c "! kill -0 $bezier_pid 2>/dev/null" || fail "$name: the program did not end"
    wait "$bezier_pid"
    local status=$?
    bezier_pid=
    [ "$status" -eq "$code" ] || fail "$name: exit status $status, not $code (stderr: $(cat "$work/$name/stderr"))"
    local added newest
    added=$(recovery_files | comm -13 "$work/$name.before" -)
    [ "$(printf '%s' "$added" | grep -c .)" -eq 1 ] || fail "$name: kept '$added', not one recovery file (stderr: $(cat "$work/$name/stderr"))"
    newest=$added
    grep -qxF "bezier: the unsaved net is kept in $newest; to reopen it: bezier '$newest'" "$work/$name/stderr" ||
        fail "$name: stderr: $(cat "$work/$name/stderr")"
    printf 'shot reopened\n' >"$work/$name.replay"
    timeout 60 "$replay" --net "$newest" "$work/$name.replay" "$work/$name-reopened" >"$work/$name.log" 2>&1 ||
        fail "$name: bezier-replay cannot open the recovery file: $(cat "$work/$name.log")"
    cmp -s "$work/$name-reopened/reopened.bgra" "$work/dragged/dragged.bgra" || fail "$name: the recovery file reopens to another frame"
    step "$name: exit status $code, the work kept in $newest"
}

ends sigterm 0 TERM
ends sigint 0 INT
ends sighup 0 HUP
ends logout 0 TERM HUP
ends display-gone 1 display
grep -qx "bezier: the connection to the display was lost" "$work/display-gone/stderr" ||
    fail "display-gone: stderr does not say so: $(cat "$work/display-gone/stderr")"

passed=1
echo "PASS: desktop endings e2e: SIGTERM, SIGINT, SIGHUP, a logout and the display gone keep the unsaved work"
