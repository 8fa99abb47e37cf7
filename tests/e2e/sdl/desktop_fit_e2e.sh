#!/usr/bin/env bash
# The desktop program on a screen too small for its frame: a 1366 x 768 virtual display
# with openbox, a window manager that decorates windows as desktops do. The window, title
# bar and borders included, must lie on the screen, the frame scaled to fit; the picture
# must be the replayed frame as the program scales it; presses and drags at scaled
# positions must do what bezier-replay does for the frame positions they map to.
#
# Usage: desktop_fit_e2e.sh BEZIER BEZIER_REPLAY X11_HELPER
#
# Run 1: the window on the screen; the first frame; a right-button turn that ends beyond
#        the window (mapped past the frame's edge); Space; a drag of
#        a marker pressed at its scaled position; Tab, with the title saying what was
#        written and then the program's title again; the window resized to a wide shape
#        (the frame centred between black bars) and a turn there; Esc (exit 0).
# Run 2: a directory named surface.3ds in the way: Tab says on stderr and in the title
#        that it could not be written, and the directory stays; F1 shows the controls in
#        a message box; S saves the net and says so; Esc (exit 0).
# Run 3: the window made 450 x 450: the averaged picture keeps the net's lines whole
#        (nearest-pixel scaling would break them into many more pieces); a press on a
#        screen pixel that shows a marker only in part picks that marker and drags it.
# Run 4: --output-dir: the title says where the files go; P writes the frame as
#        bezier-replay's shot PNG and G the glTF bezier-replay writes, both there and
#        nowhere else, the title naming each; Esc (exit 0).
set -u

bezier=$1
replay=$2
helper=$3
test_name="desktop fit e2e"
source "$(dirname "$0")/e2e_common.sh"
readonly screen_width=1366 screen_height=768
start_display ${screen_width}x${screen_height}
start_window_manager

# window_shows NAME: the whole client area shows $work/NAME/NAME.bgra as the program
# shows it at the window's size.
window_shows() {
    "$helper" shows "$window" "$work/$1/$1.bgra" >"$work/$1-shows.log" 2>&1
}

expect_frame() {  # NAME WHAT
    wait_until 5 window_shows "$1" || fail "$2: the window does not show bezier-replay's frame: $(cat "$work/$1-shows.log")"
}

client_size=
measure_client() {
    read -r client_x client_y client_w client_h < <(client_geometry)
    client_size="$client_w $client_h"
}

# to_frame X Y: the frame position that client position (X, Y) maps to.
to_frame() {
    "$helper" to-frame $client_size "$1" "$2"
}

# gesture_line WORD X Y: a replay line for a client position, mapped to the frame.
gesture_line() {
    echo "$1 $(to_frame "$2" "$3")"
}

title_is() {  # TEXT
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]
}

# --- run 1 -----------------------------------------------------------------------------

start_bezier "$work/run1"
measure_client
step "run 1: window $window, client area ${client_w}x${client_h} at ($client_x, $client_y)"

# The client area is a square smaller than the frame, and the decorated window lies on
# the screen.
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
[ -n "$bottom" ] || fail "openbox did not decorate the window"
[ "$client_w" -eq "$client_h" ] && [ "$client_w" -lt 1000 ] || fail "the client area is ${client_w}x${client_h}"
[ $((client_x - left)) -ge 0 ] && [ $((client_y - top)) -ge 0 ] &&
    [ $((client_x + client_w + right)) -le $screen_width ] &&
    [ $((client_y + client_h + bottom)) -le $screen_height ] ||
    fail "the window (${client_w}x${client_h} at ($client_x, $client_y), frame $left $right $top $bottom) is not wholly on the screen"
step "the decorated window lies on the screen"

session=""
replay_frame first "$session"
expect_frame first "the first frame"
step "the first frame, scaled, is identical"

# The turn ends beyond the window's right edge, where the captured mouse maps on at the
# same scale, past the frame's last column.
x mousemove --window "$window" 360 360 mousedown 3
x mousemove --window "$window" 380 340 mousemove --window "$window" 1100 200 mouseup 3
session+="$(gesture_line move 360 360)
$(gesture_line rdown 360 360)
$(gesture_line move 380 340)
$(gesture_line move 1100 200)
$(gesture_line rup 1100 200)"
replay_frame turned "$session"
expect_frame turned "the right-button turn"
cmp -s "$work/first/first.bgra" "$work/turned/turned.bgra" && fail "the turn changed nothing"
step "the right-button turn at scaled positions is identical"

x key space
session+="
key space"
replay_frame filled "$session"
expect_frame filled "Space"

# A marker the filled frame shows, pressed at the client position that shows it.
read -r marker_x marker_y marker_point < <("$helper" marker "$work/filled/filled.bgra") ||
    fail "no visible marker in the filled frame"
read -r press_x press_y < <("$helper" to-client $client_size "$marker_x" "$marker_y")
read -r mapped_x mapped_y < <(to_frame "$press_x" "$press_y")
picked=$(od -An -tu1 -j $(((mapped_y * 1000 + mapped_x) * 4 + 3)) -N1 "$work/filled/filled.bgra" | tr -d ' ')
[ "$picked" = "$marker_point" ] ||
    fail "client ($press_x, $press_y) maps to ($mapped_x, $mapped_y), pick byte $picked, not marker $marker_point"
# The pointer comes back into the window from beyond its edge, as a user's would, before
# it goes to the marker: SDL loses the first movement after the capture's end outside.
x mousemove --window "$window" $((press_x - 12)) $((press_y - 9)) mousemove --window "$window" "$press_x" "$press_y" mousedown 1
x mousemove --window "$window" $((press_x + 20)) $((press_y + 15)) mousemove --window "$window" $((press_x + 45)) $((press_y + 35)) mouseup 1
session+="
$(gesture_line move "$press_x" "$press_y")
$(gesture_line ldown "$press_x" "$press_y")
$(gesture_line move $((press_x + 20)) $((press_y + 15)))
$(gesture_line move $((press_x + 45)) $((press_y + 35)))
$(gesture_line lup $((press_x + 45)) $((press_y + 35)))"
replay_frame dragged "$session"
cmp -s "$work/filled/filled.bgra" "$work/dragged/dragged.bgra" && fail "the drag changed nothing"
expect_frame dragged "the drag of point $marker_point"
step "point $marker_point, pressed at client ($press_x, $press_y) = frame ($mapped_x, $mapped_y), dragged as bezier-replay drags it"

x key Tab
session+="
key tab"
replay_frame exported "$session"
wait_until 5 test -f "$work/run1/surface.3ds" || fail "Tab wrote no surface.3ds"
wait_until 5 cmp -s "$work/run1/surface.3ds" "$work/exported/surface.3ds" ||
    fail "surface.3ds differs from bezier-replay's for the mapped positions"
wait_until 2 title_is "$title - wrote surface.3ds" || fail "after Tab the title is '$(xdotool getwindowname "$window")'"
grep -qx 'bezier: wrote surface.3ds' "$work/run1/stderr" || fail "stderr after Tab: $(cat "$work/run1/stderr")"
# Then the net's state again: the drag changed the built-in net, which S would save.
wait_until 8 title_is "$title - *surface.bpt" || fail "the title stays '$(xdotool getwindowname "$window")'"
step "Tab: surface.3ds identical to bezier-replay's; the title said so and came back"

# The user makes the window wide: the frame is centred between black bars, and positions
# map through the new size.
x windowsize "$window" 900 520
wait_until 5 bash -c "xwininfo -id $window | grep -q 'Width: 900'" || fail "the window was not resized"
measure_client
expect_frame exported "the window resized to ${client_w}x${client_h}"
x mousemove --window "$window" 450 250 mousedown 3
x mousemove --window "$window" 300 100 mousemove --window "$window" 640 400 mouseup 3
session+="
$(gesture_line move 450 250)
$(gesture_line rdown 450 250)
$(gesture_line move 300 100)
$(gesture_line move 640 400)
$(gesture_line rup 640 400)"
replay_frame wide "$session"
expect_frame wide "a turn in the wide window"
step "resized to ${client_w}x${client_h}: the frame is letterboxed, and a turn there is identical"

x key Escape
expect_exit 0 "Esc"

# --- run 2: the export cannot be written -----------------------------------------------

mkdir -p "$work/run2/surface.3ds"
start_bezier "$work/run2"
x key Tab
reason_title() {
    [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "! $title - could not write surface.3ds: "?*"; the previous file is unchanged" ]]
}
wait_until 5 reason_title || fail "after a failed Tab the title is '$(xdotool getwindowname "$window")'"
grep -q '^bezier: could not write surface.3ds: .*; the previous file is unchanged$' "$work/run2/stderr" ||
    fail "stderr after a failed Tab: $(cat "$work/run2/stderr")"
[ -d "$work/run2/surface.3ds" ] || fail "the failed export replaced the directory"
step "a failed Tab: '$(xdotool getwindowname "$window")'"

# F1 shows the controls in a message box, which holds the program until it is closed.
x key F1
help_box=
find_help() {  # by xwininfo, which reads the UTF-8 name SDL gives the box
    help_box=$(xwininfo -root -tree | awk '/ "Bezier surface: controls": / { print $1; exit }')
    [ -n "$help_box" ]
}
wait_until 5 find_help || fail "F1 showed no message box titled 'Bezier surface: controls'"
timeout 5 xdotool windowfocus --sync "$help_box" key Return || fail "cannot close the message box"
wait_until 5 bash -c '! xwininfo -root -tree | grep -q " \"Bezier surface: controls\": "' ||
    fail "Return did not close the message box"
wait_until 5 focus_window "$work/run2/focus.log" || fail "cannot focus the window after the message box"
step "F1: the controls in a message box, closed with Return"

# S saves the control net, and says so the same way.
x key s
wait_until 5 title_is "$title - wrote surface.bpt" || fail "after S the title is '$(xdotool getwindowname "$window")'"
[ -s "$work/run2/surface.bpt" ] || fail "S wrote no surface.bpt"
grep -qx 'bezier: wrote surface.bpt' "$work/run2/stderr" || fail "stderr after S: $(cat "$work/run2/stderr")"
step "S: surface.bpt written, and the title said so"
x key Escape
expect_exit 0 "Esc after a failed Tab"

# --- run 3: a small window --------------------------------------------------------------

start_bezier "$work/run3"
x windowsize "$window" 450 450
wait_until 5 bash -c "xwininfo -id $window | grep -q 'Width: 450'" || fail "the window was not made 450 x 450"
measure_client
[ "$client_size" = "450 450" ] || fail "run 3: the client area is $client_size"
expect_frame first "the first frame at 450 x 450"
frame_pieces=$("$helper" pieces-of "$work/first/first.bgra" 1000 nearest)
nearest_pieces=$("$helper" pieces-of "$work/first/first.bgra" 450 nearest)
shown_pieces=$("$helper" pieces "$window") || fail "cannot count the window's green pieces"
[ "$shown_pieces" -le "$frame_pieces" ] && [ "$nearest_pieces" -gt $((3 * shown_pieces)) ] ||
    fail "at 450 x 450 the net shows in $shown_pieces pieces (the frame has $frame_pieces, nearest pixel gives $nearest_pieces)"
step "450 x 450: the net in $shown_pieces pieces (the frame itself $frame_pieces, by nearest pixel $nearest_pieces)"

# A screen pixel whose centre shows no marker, but part of one: the press picks it.
read -r press_x press_y marker_point marker_x marker_y < <("$helper" footprint-press "$work/first/first.bgra" 450 450) ||
    fail "no screen pixel at 450 x 450 shows a marker in part only"
read -r mapped_x mapped_y < <(to_frame "$press_x" "$press_y")
read -r moved_x moved_y < <(to_frame $((press_x + 20)) $((press_y + 15)))
x mousemove --window "$window" $((press_x - 12)) $((press_y - 9)) mousemove --window "$window" "$press_x" "$press_y" mousedown 1
x mousemove --window "$window" $((press_x + 10)) $((press_y + 7)) mousemove --window "$window" $((press_x + 20)) $((press_y + 15)) mouseup 1
# bezier-replay presses on the marker's own pixel and moves by the same frame offset.
drop="$((marker_x + moved_x - mapped_x)) $((marker_y + moved_y - mapped_y))"
replay_frame small_drag "move $marker_x $marker_y
ldown $marker_x $marker_y
move $drop
lup $drop"
cmp -s "$work/first/first.bgra" "$work/small_drag/small_drag.bgra" && fail "the replayed drag changed nothing"
expect_frame small_drag "the drag of point $marker_point pressed at ($press_x, $press_y) of 450 x 450"
step "point $marker_point, pressed at ($press_x, $press_y) where the frame pixel ($mapped_x, $mapped_y) is no marker's, picked and dragged"
x key Escape
expect_exit 0 "Esc in the small window"

# --- run 4: the files go where the command line says; P and G ---------------------------

files="$work/run4/files"
mkdir -p "$files"
base_title=$title
title="$base_title - files in $files"
start_bezier "$work/run4" --output-dir "$files"
replay_frame pictured "key g"
x key p
wait_until 5 title_is "$base_title - wrote $files/surface.png" ||
    fail "after P the title is '$(xdotool getwindowname "$window")'"
cmp -s "$files/surface.png" "$work/pictured/pictured.png" || fail "P's surface.png is not bezier-replay's shot"
x key g
wait_until 5 title_is "$base_title - wrote $files/surface.glb" ||
    fail "after G the title is '$(xdotool getwindowname "$window")'"
cmp -s "$files/surface.glb" "$work/pictured/surface.glb" || fail "G's surface.glb is not bezier-replay's"
wait_until 8 title_is "$title" || fail "the title stays '$(xdotool getwindowname "$window")'"
[ "$(ls "$work/run4")" = "$(printf 'files\nfocus.log\nstderr\nstdout')" ] ||
    fail "files outside the output directory: $(ls "$work/run4")"
step "--output-dir: P and G wrote bezier-replay's bytes there, and the title said where"
x key Escape
expect_exit 0 "Esc after P and G"
title=$base_title

passed=1
echo "PASS: desktop fit e2e: on the screen, scaled frames identical, mapped presses and drags, feedback"
