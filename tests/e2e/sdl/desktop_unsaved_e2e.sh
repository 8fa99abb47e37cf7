#!/usr/bin/env bash
# Unsaved work in the desktop program on a virtual X display of its own: the title's mark,
# Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z from the keyboard, and the recovery file a quit with
# unsaved changes keeps in the state directory (the test's own XDG_STATE_HOME).
#
# Usage: desktop_unsaved_e2e.sh BEZIER BEZIER_REPLAY X11_HELPER
#
# Run 1: a drag marks the title; Ctrl+Z takes it back to the first frame and the plain
#        title; Ctrl+Shift+Z and Ctrl+Y do it again; Esc keeps the net in a recovery file,
#        said on stderr with the command that reopens it, and bezier-replay opens that file
#        to the frame the drag made.
# Run 2: nothing changed: Esc keeps nothing.
# Run 3: the recovery file opened (its name in the title), a drag, the close request: a
#        second recovery file, the first one untouched.
set -u

bezier=$1
replay=$2
helper=$3
test_name="desktop unsaved e2e"

source "$(dirname "$0")/e2e_common.sh"
start_display 1280x1100
kept="$XDG_STATE_HOME/bezier"

title_is() {  # TEXT
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]
}

expect_title() {  # TEXT WHAT
    wait_until 5 title_is "$1" || fail "$2: the title is '$(xdotool getwindowname "$window")', not '$1'"
}

window_shows() {  # NAME: the client area has the bytes of $work/NAME/NAME.bgra
    "$helper" capture "$window" "$work/$1-window.bgra" 2>"$work/$1-capture.log" &&
        "$helper" compare "$work/$1-window.bgra" "$work/$1/$1.bgra" >"$work/$1-compare.log"
}

expect_frame() {  # NAME WHAT
    wait_until 5 window_shows "$1" ||
        fail "$2: the window differs from bezier-replay: $(cat "$work/$1-compare.log" "$work/$1-capture.log")"
}

recovery_files() { find "$kept" -maxdepth 1 -type f -name 'recovery-*.bpt' 2>/dev/null | sort; }

# Point 12's marker is at (680, 680) in the first frame.
drag_point_12() {
    x mousemove --window "$window" 680 680 mousedown 1
    x mousemove --window "$window" 700 690 mousemove --window "$window" 720 700 mouseup 1
}
drag_session="move 680 680
ldown 680 680
move 700 690
move 720 700
lup 720 700"

# --- run 1 ---------------------------------------------------------------------------------

start_bezier "$work/run1"
[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "the first title is '$(xdotool getwindowname "$window")'"
replay_frame first ""
replay_frame dragged "$drag_session"
expect_frame first "the first frame"

drag_point_12
expect_frame dragged "the drag of point 12"
expect_title "$title - *surface.bpt" "after the drag"
x key ctrl+z
expect_frame first "Ctrl+Z"
expect_title "$title" "after Ctrl+Z"
x key ctrl+shift+z
expect_frame dragged "Ctrl+Shift+Z"
expect_title "$title - *surface.bpt" "after Ctrl+Shift+Z"
x key ctrl+z ctrl+y
expect_frame dragged "Ctrl+Z, Ctrl+Y"
step "the drag, Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y: frames and title as they should be"

x key Escape
expect_exit 0 "Esc with unsaved changes"
mapfile -t files < <(recovery_files)
[ "${#files[@]}" -eq 1 ] || fail "Esc kept ${#files[@]} recovery files: ${files[*]}"
first_file=${files[0]}
grep -qxF "bezier: the unsaved net is kept in $first_file; to reopen it: bezier '$first_file'" "$work/run1/stderr" ||
    fail "stderr after Esc: $(cat "$work/run1/stderr")"
printf 'shot reopened\n' >"$work/reopened.replay"
timeout 60 "$replay" --net "$first_file" "$work/reopened.replay" "$work/reopened" >"$work/reopened.log" 2>&1 ||
    fail "bezier-replay cannot open the recovery file: $(cat "$work/reopened.log")"
cmp -s "$work/reopened/reopened.bgra" "$work/dragged/dragged.bgra" || fail "the recovery file reopens to another frame"
cp "$first_file" "$work/first-kept.bpt"
step "Esc: $first_file kept, said on stderr, and it reopens to the dragged frame"

# --- run 2 ---------------------------------------------------------------------------------

start_bezier "$work/run2"
x key Escape
expect_exit 0 "Esc without changes"
[ "$(recovery_files | wc -l)" -eq 1 ] || fail "Esc without changes kept a file: $(recovery_files)"
[ ! -s "$work/run2/stderr" ] || fail "stderr after Esc without changes: $(cat "$work/run2/stderr")"
step "Esc without changes: nothing kept"

# --- run 3 ---------------------------------------------------------------------------------

start_bezier "$work/run3" "$first_file"
expect_title "$title - $(basename "$first_file")" "the recovery file opened"
x mousemove --window "$window" 720 700 mousedown 1
x mousemove --window "$window" 690 650 mousemove --window "$window" 650 600 mouseup 1
expect_title "$title - *$(basename "$first_file")" "after a drag"
"$helper" close "$window" || fail "cannot send the close request"
expect_exit 0 "the close request with unsaved changes"
mapfile -t files < <(recovery_files)
[ "${#files[@]}" -eq 2 ] || fail "the close request left ${#files[@]} recovery files: ${files[*]}"
cmp -s "$first_file" "$work/first-kept.bpt" || fail "the first recovery file changed"
grep -q "^bezier: the unsaved net is kept in $kept/recovery-" "$work/run3/stderr" ||
    fail "stderr after the close request: $(cat "$work/run3/stderr")"
step "the close request: a second recovery file, the first untouched"

passed=1
echo "PASS: desktop unsaved e2e: the title's mark, undo and redo keys, recovery files at the quit"
