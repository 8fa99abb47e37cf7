#!/usr/bin/env bash
# The desktop program end to end on a virtual X display of its own: drives the real window
# with xdotool as a user would and checks that the window shows exactly what bezier-replay
# draws for the same messages (blue, green and red bytes), the export, and the exit codes.
#
# Usage: desktop_e2e.sh BEZIER BEZIER_REPLAY X11_HELPER
#
# Run 1: the first frame; the window moved off the corner; a right-button turn that ends
#        beyond the window's top-left corner (negative client positions, captured mouse);
#        Space; a left-button drag of a visible marker; Tab (surface.3ds); the wheel,
#        a middle-button pan, a Shift + right-button pan, minus, F and Home; Esc (exit 0).
# Run 2: the keyboard focus lost in the middle of a left drag (the drag ends); a burst of
#        thousands of movements with the right button held, after which the view must
#        show the last position at once (no backlog); then the close request a window
#        manager sends (exit 0).
# Every wait is bounded. Needs Xvfb and xdotool.
set -u

bezier=$1
replay=$2
helper=$3
test_name="desktop e2e"
burst_moves=3000
# A few frames of about 5 ms, with room for a loaded machine. A backlog would take seconds:
# every message queued behind the burst costs a frame, at least the 3 ms pause.
burst_bound_ms=250

source "$(dirname "$0")/e2e_common.sh"
start_display 1280x1100

# window_shows NAME: the window's client area has the blue, green and red bytes of
# $work/NAME/NAME.bgra. capture_time: when the capture began.
window_shows() {
    capture_time=$(date +%s%N)
    "$helper" capture "$window" "$work/$1-window.bgra" 2>"$work/$1-capture.log" &&
        "$helper" compare "$work/$1-window.bgra" "$work/$1/$1.bgra" >"$work/$1-compare.log"
}

# expect_frame NAME WHAT: the window settles on the replayed frame NAME within 5 s.
expect_frame() {
    wait_until 5 window_shows "$1" ||
        fail "$2: the window differs from bezier-replay: $(cat "$work/$1-compare.log" "$work/$1-capture.log")"
}

# --- run 1: a user's session ---------------------------------------------------------------

start_bezier "$work/run1"
step "run 1: window $window"

# The window: its title, a 1000 x 1000 client area at the corner, where the frame fits
# one to one.
[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "the title is '$(xdotool getwindowname "$window")'"
geometry=$(xwininfo -id "$window")
for line in 'Absolute upper-left X:  0' 'Absolute upper-left Y:  0' 'Width: 1000' 'Height: 1000'; do
    grep -q "$line\$" <<<"$geometry" || fail "window geometry: expected '$line' in: $geometry"
done

# The window's icon is the program's own 64-pixel one (not blank), not the window
# manager's generic one.
icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON 2>&1 | head -c 4000)
[[ "$icon" == "_NET_WM_ICON = 64, 64, "* ]] || fail "the window has no 64-pixel icon: ${icon:0:80}"
[ "$(tr ',' '\n' <<<"${icon#*= 64, 64, }" | sort -u | wc -l)" -gt 8 ] || fail "the window's icon is blank"

session=""
replay_frame first "$session"
expect_frame first "the first frame"
step "the first frame is identical"

# The user moves the window away from the corner, so that a turn can go past its top-left
# corner: client positions there are negative, and arrive because the mouse is captured.
x windowmove "$window" 150 100
wait_until 5 bash -c "xwininfo -id $window | grep -q 'Absolute upper-left X:  150'" || fail "the window did not move"

x mousemove --window "$window" 500 500 mousedown 3
x mousemove --window "$window" 520 470 mousemove --window "$window" 400 300
x mousemove --window "$window" -- 150 40 mousemove --window "$window" -- -90 -40 mouseup 3
x mousemove --window "$window" 900 900  # no button held: the view stays
session+="rdown 500 500
move 520 470
move 400 300
move 150 40
move -90 -40
rup -90 -40
move 900 900"
replay_frame turned "$session"
expect_frame turned "the right-button turn"
cmp -s "$work/first/first.bgra" "$work/turned/turned.bgra" && fail "the turn changed nothing"
step "the right-button turn is identical"

x key space
session+="
key space"
replay_frame filled "$session"
expect_frame filled "Space"
step "Space (filled mode) is identical"

# A left drag from a marker that the filled frame leaves visible: the replayed frame's
# pick bytes tell where one is.
read -r marker_x marker_y marker_point < <("$helper" marker "$work/filled/filled.bgra") ||
    fail "no visible marker in the filled frame"
drop_x=$((marker_x + 60))
drop_y=$((marker_y + 45))
x mousemove --window "$window" "$marker_x" "$marker_y" mousedown 1
x mousemove --window "$window" $((marker_x + 20)) $((marker_y + 15)) mousemove --window "$window" "$drop_x" "$drop_y" mouseup 1
session+="
move $marker_x $marker_y
ldown $marker_x $marker_y
move $((marker_x + 20)) $((marker_y + 15))
move $drop_x $drop_y
lup $drop_x $drop_y"
replay_frame dragged "$session"
expect_frame dragged "the left drag of point $marker_point"
cmp -s "$work/filled/filled.bgra" "$work/dragged/dragged.bgra" && fail "the drag changed nothing"
step "the left drag of point $marker_point from ($marker_x, $marker_y) is identical"

x key Tab
session+="
key tab"
wait_until 5 test -f "$work/run1/surface.3ds" || fail "Tab wrote no surface.3ds"
size=$(stat -c %s "$work/run1/surface.3ds")
header=$(od -An -tx1 -N6 "$work/run1/surface.3ds" | tr -d ' \n')
[ "$size" -eq 6713 ] && [ "$header" = 4d4d391a0000 ] || fail "surface.3ds: $size bytes starting $header"
replay_frame exported "$session"
cmp -s "$work/run1/surface.3ds" "$work/exported/surface.3ds" || fail "surface.3ds differs from bezier-replay's"
expect_frame exported "after Tab, with the input settled"
step "Tab: surface.3ds of 6713 bytes, identical to bezier-replay's; the frame is identical"

# The view: three wheel notches about a point, a middle-button pan, a pan with Shift and
# the right button, the main keyboard's minus, then F and Home.
x mousemove --window "$window" 700 300 click --repeat 3 --delay 30 4
x mousemove --window "$window" 300 300 mousedown 2 mousemove --window "$window" 340 330 mouseup 2
x keydown shift mousemove --window "$window" 500 500 mousedown 3 mousemove --window "$window" 470 520 mouseup 3 keyup shift
x key minus
session+="
move 700 300
wheel 700 300 120
wheel 700 300 120
wheel 700 300 120
move 300 300
mdown 300 300
move 340 330
mup 340 330
move 500 500 shift
rdown 500 500 shift
move 470 520 shift
rup 470 520 shift
key minus"
replay_frame viewed "$session"
cmp -s "$work/exported/exported.bgra" "$work/viewed/viewed.bgra" && fail "zoom and pan changed nothing"
expect_frame viewed "the wheel, the pans and minus"
x key f
session+="
key f"
replay_frame fitted "$session"
expect_frame fitted "F"
x key Home
session+="
key home"
replay_frame home "$session"
expect_frame home "Home"
step "the wheel, a middle-button pan, a Shift + right-button pan, minus, F and Home are identical"

x key Escape
expect_exit 0 "Esc"
step "Esc: exit code 0"

# --- run 2: a lost focus, a burst of movements, then the close request ---------------------

start_bezier "$work/run2"
step "run 2: window $window"

# Another window takes the keyboard focus in the middle of a left drag of point 12 (its
# marker is at (680, 680) at start): the drag ends there as a release would, the marker
# turns from red (held) to white, and later movements leave the point alone.
x mousemove --window "$window" 680 680 mousedown 1 mousemove --window "$window" 720 700
session="ldown 680 680
move 720 700"
replay_frame held "$session"
expect_frame held "the left drag of point 12"
x windowfocus "$root"
session+="
lup 720 700"
replay_frame focus-lost "$session"
cmp -s "$work/held/held.bgra" "$work/focus-lost/focus-lost.bgra" && fail "the press at (680, 680) picked nothing"
expect_frame focus-lost "the focus lost during a drag"
x mousemove --window "$window" 780 760
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window again"
x mouseup 1
session+="
move 780 760
lup 780 760"
replay_frame refocused "$session"
expect_frame refocused "a move and the release after the focus came back"
step "the focus lost during a drag ends it; later movements leave the point alone"

x mousemove --window "$window" 100 100 mousedown 3

# Positions that differ from one to the next (the server drops a move to where the pointer
# already is), all inside the window.
moves=()
for ((i = 1; i <= burst_moves; i++)); do
    moves+=(mousemove --window "$window" $((100 + i * 7 % 800)) $((100 + i * 13 % 800)))
done
last_x=$((100 + burst_moves * 7 % 800))
last_y=$((100 + burst_moves * 13 % 800))
replay_frame burst "$session
rdown 100 100
move $last_x $last_y"

burst_start=$(date +%s%N)
timeout 120 xdotool "${moves[@]}" || fail "xdotool could not send the burst"
burst_end=$(date +%s%N)
wait_until 10 window_shows burst ||
    fail "after $burst_moves movements the view never reached the last one: $(cat "$work/burst-compare.log")"
caught_up_ms=$(((capture_time - burst_end) / 1000000))  # when the matching capture began
[ $caught_up_ms -le $burst_bound_ms ] ||
    fail "the view reached the last of $burst_moves movements only after $caught_up_ms ms: a backlog"
step "burst: $burst_moves movements in $(((burst_end - burst_start) / 1000000)) ms; the view showed the last one $caught_up_ms ms later"
x mouseup 3

"$helper" close "$window" || fail "cannot send the close request"
expect_exit 0 "the close request"
step "the close request (WM_DELETE_WINDOW): exit code 0"

passed=1
echo "PASS: desktop e2e: frames identical to bezier-replay, export, burst, Esc and close"
