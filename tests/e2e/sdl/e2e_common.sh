# What the desktop program's end-to-end tests share: a private Xvfb server (and a window
# manager where a test asks for one), the program started and found, bounded waits, and
# bezier-replay drawing the frames the window must show. Sourced by the tests, after they
# set bezier, replay, helper and test_name. Every wait is bounded.

title='Bezier surfces  SSE2'
work=$(mktemp -d "${TMPDIR:-/tmp}/bezier-${test_name// /-}.XXXXXX")
# A quit with unsaved changes keeps them in the state directory: the test's own.
export XDG_STATE_HOME="$work/state"
xvfb_pid=
wm_pid=
bezier_pid=
passed=0

stop_process() {  # PID: asks it to end, then makes it
    local pid=$1 tries=0
    kill "$pid" 2>/dev/null || return 0
    while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    [ -n "$bezier_pid" ] && stop_process "$bezier_pid"
    [ -n "$wm_pid" ] && stop_process "$wm_pid"
    [ -n "$xvfb_pid" ] && stop_process "$xvfb_pid"
    if [ $passed -eq 1 ]; then
        rm -rf "$work"
    else
        echo "$test_name: the files of this run are kept in $work"
    fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $test_name: $*"
    exit 1
}

step() {
    echo "$test_name: $*"
}

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; fails after
# SECONDS.
wait_until() {
    local deadline=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@"; do
        [ "$(date +%s%N)" -lt $deadline ] || return 1
        sleep 0.05
    done
}

x() {  # xdotool, bounded
    timeout 30 xdotool "$@" || fail "xdotool $1 failed"
}

for tool in Xvfb xdotool xwininfo xprop timeout od cmp; do
    command -v $tool >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done

# start_display WIDTHxHEIGHT: a private X server with one screen of that size.
start_display() {
    # -displayfd picks a free display and writes its number once the server accepts
    # clients; -noreset keeps it from resetting, and refusing clients meanwhile, when the
    # last one leaves.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until 10 grep -q '^[0-9]' "$work/display" || fail "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
    export DISPLAY=":$(head -1 "$work/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_FRAMEBUFFER_ACCELERATION
    # In a sanitizer build: the system's SDL, D-Bus and X libraries keep some memory to
    # the end, which would count as leaks of the program's own.
    export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    step "Xvfb $1 on display $DISPLAY"
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')  # focusing it takes the focus away
}

# start_window_manager: openbox, as a desktop has one: it decorates windows, gives them
# the focus and says how large its decorations are.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps installs it)"
    mkdir -p "$work/home"
    HOME="$work/home" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_until 10 wm_running || fail "openbox did not start: $(tail -3 "$work/openbox.log")"
    step "openbox is running"
}

window=

# The title may go on after the program's own: the net's file, a report.
find_window() {
    window=$(xdotool search --onlyvisible --name "^${title}" 2>/dev/null | head -1)
    [ -n "$window" ]
}

focus_window() {  # LOG
    find_window && timeout 2 xdotool windowfocus --sync "$window" 2>"$1"
}

# start_bezier DIR [ARGUMENT...]: the program in working directory DIR, and its window,
# focused.
start_bezier() {
    mkdir -p "$1"
    (cd "$1" && exec "$bezier" "${@:2}") >"$1/stdout" 2>"$1/stderr" &
    bezier_pid=$!
    wait_until 10 find_window || fail "no visible window titled '$title' (stderr: $(cat "$1/stderr"))"
    wait_until 10 focus_window "$1/focus.log" || fail "cannot focus the window: $(cat "$1/focus.log")"
}

# expect_exit CODE WHAT: the program ends by itself within 10 s, with CODE.
expect_exit() {
    wait_until 10 bash -c "! kill -0 $bezier_pid 2>/dev/null" || fail "$2: the program did not end"
    wait "$bezier_pid"
    local code=$?
    bezier_pid=
    [ $code -eq "$1" ] || fail "$2: exit code $code, expected $1"
    ! find_window || fail "$2: the window is still there"
}

# replay_frame NAME SCRIPT: bezier-replay draws SCRIPT (one message per line) and writes
# the last frame as $work/NAME/NAME.bgra (and any export in $work/NAME).
replay_frame() {
    printf '%s\n' "$2" "shot $1" >"$work/$1.replay"
    timeout 60 "$replay" "$work/$1.replay" "$work/$1" >"$work/$1.log" 2>&1 ||
        fail "bezier-replay $1: $(cat "$work/$1.log")"
}

# client_geometry: "X Y WIDTH HEIGHT" of the window's client area on the screen.
client_geometry() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
