#!/usr/bin/env bash
# The desktop program at rest: after its first frame, a window that gets no input makes
# no frame copies at all, and one movement that turns the view makes exactly one. The
# program says every copy on stderr when BEZIER_COUNT_FRAME_COPIES is set; the test counts
# those lines, so nothing here depends on how fast the machine is.
#
# Usage: desktop_idle_e2e.sh BEZIER BEZIER_REPLAY X11_HELPER
set -u

bezier=$1
replay=$2
helper=$3
test_name="desktop idle e2e"
source "$(dirname "$0")/e2e_common.sh"
start_display 1280x1100
export BEZIER_COUNT_FRAME_COPIES=1

copies() {
    grep -c '^bezier: frame copy ' "$work/run/stderr"
}

# settled: the count has not moved for half a second. `count` holds it.
count=0
settled() {
    local before
    before=$(copies)
    sleep 0.5
    count=$(copies)
    [ "$count" -eq "$before" ]
}

window_shows() {  # NAME
    "$helper" capture "$window" "$work/$1-window.bgra" 2>"$work/$1-capture.log" &&
        "$helper" compare "$work/$1-window.bgra" "$work/$1/$1.bgra" >"$work/$1-compare.log"
}

x mousemove 1279 1099  # the pointer away from where the window appears
start_bezier "$work/run"
replay_frame first ""
wait_until 5 window_shows first || fail "the first frame: $(cat "$work/first-compare.log")"
wait_until 5 settled || fail "the frame copies never stop: $(copies) so far"
first=$count
[ "$first" -ge 1 ] || fail "the first frame was shown without a copy being counted"
step "the first frame took $first copies"

sleep 2
[ "$(copies)" -eq "$first" ] || fail "$(($(copies) - first)) frame copies in 2 s without input"
step "no frame copies in 2 s without input"

x mousemove --window "$window" 500 500
x mousedown 3
wait_until 5 settled || fail "the frame copies never stop after the right button"
pressed=$count
x mousemove --window "$window" 520 470
replay_frame turned "move 500 500
rdown 500 500
move 520 470"
wait_until 5 window_shows turned || fail "the movement: $(cat "$work/turned-compare.log")"
wait_until 5 settled || fail "the frame copies never stop after a movement"
[ "$count" -eq $((pressed + 1)) ] || fail "one movement made $((count - pressed)) frame copies"
step "one movement, one frame copy"

sleep 2
[ "$(copies)" -eq "$count" ] || fail "$(($(copies) - count)) frame copies in 2 s after the movement"
x mouseup 3
x key Escape
expect_exit 0 "Esc"

passed=1
echo "PASS: desktop idle e2e: no copies at rest, one copy for one movement"
