#!/usr/bin/env bash
# End-to-end test of bezier.exe on a real Win32 implementation: Wine on a private Xvfb
# server, driven with xdotool as a user would drive it. The window's client area is
# compared pixel for pixel with what bezier-replay draws for the same messages.
#
# usage: wine_e2e.sh BEZIER_EXE BEZIER_REPLAY X11_HELPER
#   X11_HELPER: the end-to-end tests' Xlib helper; `X11_HELPER close WINDOW` sends the
#   close request a window manager's close box sends (WM_DELETE_WINDOW).
# On failure the captured and expected pictures are kept in $BEZIER_E2E_KEEP (default:
# ./wine-e2e-failure). The last line printed is PASS or FAIL.
#
# Run 1: first frame; a right-button drag that turns the view and is released outside
# the window (the release still arrives because the program captures the mouse); Space;
# a left-button drag of a marker that the turned, filled frame shows; Tab; the picture
# and surface.3ds against bezier-replay; Ctrl+Z and Ctrl+Y; three notches of the mouse
# wheel (xdotool's button 4), whose message carries a screen position, zoom about the
# pointer as the replay's wheel lines do; Esc, exit code 0, with the unsaved drag kept in
# a recovery file that reopens to the same frame.
# Run 2, with a directory in the way of surface.3ds: first frame; Tab, which must fail,
# say so on stderr and in the title, and leave nothing behind; Space; a close request
# from the X side; exit code 0.
# Run 3, on a 1366 x 768 screen, where the window does not fit one to one: the client area
# lies on the screen and shows the frame scaled; a turn, Space and a drag of a marker
# pressed where the scaled frame shows it, then Tab: the picture and surface.3ds are
# bezier-replay's for the frame positions the client positions map to; the title says
# what Tab wrote; F1 shows the controls in a message box, closed with Return; Enter asks
# for the coordinates of the point dropped last in a box of three fields; the window
# resized to a wide shape shows the frame between black bars, and a turn there is the
# replay's; Esc.
# Run 4, on a display scaled to 150 % with room for the frame at that scale: the client
# area is 1500 x 1500, and the same gestures as in run 3 give the replay's results.
# Run 5, on Wine's own 1366 x 768 virtual desktop, where Wine draws the title bar and the
# frame: the whole window lies on the desktop, and the same gestures as in run 3 give the
# replay's results.
#
# What Wine does differently from Windows, and how the test allows for it:
# - Intermediate mouse movements may be merged. Every gesture's outcome depends only on
#   its last movement (the angles follow the absolute position; a drop commits where the
#   last movement put the point), so every gesture ends with a movement to an exact
#   position, and the replay script carries those same final positions.
# - There is no window manager: nothing decorates the window or gives it the keyboard
#   focus. Wine then makes the X window the client area alone (1000 x 1000), so pointer
#   positions relative to it are client positions; the test gives it the focus itself.
# - Without a window manager, hiding a window waits about 2 s for one to answer, so
#   each exit takes about 2 s.
# - Frames reach the X server a little after they are drawn: pictures are polled until
#   they match, within a bound, and every wait has a bound.
set -u -o pipefail

if [ $# -ne 3 ]; then
    echo "usage: wine_e2e.sh BEZIER_EXE BEZIER_REPLAY X11_HELPER" >&2
    exit 2
fi

readonly kTitle='Bezier surfces  SSE2'
readonly kExportSize=6713
readonly kExportHeader='4d 4d 39 1a 00 00'  # main chunk 0x4D4D, length 6713

log() { echo "wine-e2e: $*"; }

work=
keep=${BEZIER_E2E_KEEP:-$PWD/wine-e2e-failure}
xvfbPid=
viewerPid=
window=
windowGeometry=

fail() {
    log "$*"
    if [ -n "$work" ] && ls "$work"/*.png >/dev/null 2>&1; then
        mkdir -p "$keep" && cp "$work"/*.png "$keep"/ && log "pictures kept in $keep"
    fi
    echo "FAIL: bezier.exe under Wine"
    exit 1
}

cleanup() {
    if [ -n "$viewerPid" ] && kill -0 "$viewerPid" 2>/dev/null; then
        kill "$viewerPid" 2>/dev/null
    fi
    # Ends every process of the private prefix, the wine server included.
    if [ -n "$work" ] && [ -d "$work/prefix" ]; then
        timeout 10 wineserver -k >/dev/null 2>&1
    fi
    if [ -n "$xvfbPid" ]; then
        kill "$xvfbPid" 2>/dev/null
        wait "$xvfbPid" 2>/dev/null
    fi
    if [ -n "$work" ]; then
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'fail "interrupted"' INT TERM

for tool in Xvfb wine wineboot wineserver xdotool xwininfo import convert cmp od timeout; do
    command -v "$tool" >/dev/null 2>&1 || fail "missing tool: $tool (scripts/install-deps installs it)"
done
exe=$(realpath "$1") || fail "no such file: $1"
replay=$(realpath "$2") || fail "no such file: $2"
x11Helper=$(realpath "$3") || fail "no such file: $3"

work=$(mktemp -d "${TMPDIR:-/tmp}/bezier-wine-e2e.XXXXXX") || fail "cannot make a temporary directory"

# --- The executable: a 32-bit GUI program that needs only the DLLs Windows ships --------

if command -v i686-w64-mingw32-objdump >/dev/null 2>&1; then
    headers=$(i686-w64-mingw32-objdump -p "$exe") || fail "$exe is not a Windows executable"
    grep -q 'file format pei-i386' <<<"$headers" || fail "$exe is not a 32-bit x86 PE file"
    grep -q '^Subsystem.*Windows GUI' <<<"$headers" || fail "$exe is not a GUI-subsystem program"
    dlls=$(awk '/DLL Name:/ { print toupper($3) }' <<<"$headers" | sort | xargs)
    for dll in $dlls; do
        case $dll in
            KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL) ;;
            *) fail "$exe needs $dll, which Windows does not ship (imports: $dlls)" ;;
        esac
    done
    log "bezier.exe: PE32 GUI program importing only $dlls"
fi

now() { date +%s.%N; }
since() { echo "$(now) $1" | awk '{ printf "%.1f", $1 - $2 }'; }

# waitFor SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, at most SECONDS long.
waitFor() {
    local seconds=$1 what=$2
    shift 2
    local deadline
    deadline=$(echo "$(now) $seconds" | awk '{ printf "%.3f", $1 + $2 }')
    until "$@"; do
        if awk -v t="$(now)" -v d="$deadline" 'BEGIN { exit !(t > d) }'; then
            fail "timed out after ${seconds} s waiting for $what"
        fi
        sleep 0.1
    done
}

# --- The replay tool: the expected pictures and export -------------------------------

replayDir=$work/replay

# Runs a replay script (given on stdin) in its own directory.
runReplay() {
    local name=$1
    mkdir -p "$replayDir/$name"
    cat >"$replayDir/$name.script"
    timeout 60 "$replay" "$replayDir/$name.script" "$replayDir/$name" >"$replayDir/$name.log" 2>&1 ||
        fail "bezier-replay failed on $name: $(cat "$replayDir/$name.log")"
}

# The blue, green and red bytes of a frame image the replay tool wrote.
colourBytes() {
    convert -size 1000x1000 -depth 8 "bgra:$1" -alpha off "bgr:$2" ||
        fail "cannot convert $1"
}

# The pixel nearest the middle of the biggest visible marker in a frame image, as
# "index column row"; a press there picks that marker's control point.
visibleMarker() {
    od -An -v -tu1 -w4 "$1" | awk '
        $4 < 16 { n[$4]++; c = (NR - 1) % 1000; r = int((NR - 1) / 1000)
                  sc[$4] += c; sr[$4] += r; px[$4, n[$4]] = c; py[$4, n[$4]] = r }
        END {
            best = -1
            for (k = 0; k < 16; k++) if (n[k] > 0 && (best < 0 || n[k] > n[best])) best = k
            if (best < 0) exit 1
            mc = sc[best] / n[best]; mr = sr[best] / n[best]; bd = -1
            for (i = 1; i <= n[best]; i++) {
                d = (px[best, i] - mc) ^ 2 + (py[best, i] - mr) ^ 2
                if (bd < 0 || d < bd) { bd = d; bc = px[best, i]; br = py[best, i] }
            }
            print best, bc, br
        }'
}

# The gestures, as positions in client pixels. The right drag starts inside and ends
# outside the window, to the right of it, at angle sources 1050 AND 511 = 26 and 200: an
# oblique view of the filled surface with most of its shades.
readonly turnPath='300 300  450 280  650 260  850 230  1000 210  1050 200'

# A path is a string of "x y" pairs; a gesture presses at its first point and ends with
# a movement to its last.
pathMoves() {  # the replay lines for the movements after the first point
    local -a p
    local i
    read -ra p <<<"$1"
    for ((i = 2; i < ${#p[@]}; i += 2)); do echo "move ${p[i]} ${p[i + 1]}"; done
}
pathStart() { local -a p; read -ra p <<<"$1"; echo "${p[0]} ${p[1]}"; }
pathEnd() { local -a p; read -ra p <<<"$1"; echo "${p[-2]} ${p[-1]}"; }

turnScript() {
    echo "move $(pathStart "$turnPath")"
    echo "rdown $(pathStart "$turnPath")"
    pathMoves "$turnPath"
    echo "rup $(pathEnd "$turnPath")"
    echo "key space"
}

started=$(now)
runReplay first <<<"shot first"
runReplay turned <<<"$(turnScript)
shot turned"
read -r marker pressX pressY < <(visibleMarker "$replayDir/turned/turned.bgra") ||
    fail "the turned, filled frame shows no marker to drag: choose another turn"
# Drag the marker 70 pixels across and 50 along, towards the middle, in two legs.
stepX=$((pressX < 500 ? 35 : -35))
stepY=$((pressY < 500 ? 25 : -25))
readonly dragPath="$pressX $pressY  $((pressX + stepX)) $((pressY + stepY / 2)) \
 $((pressX + 2 * stepX)) $((pressY + 2 * stepY))"
runReplay final <<<"$(turnScript)
move $pressX $pressY
ldown $pressX $pressY
$(pathMoves "$dragPath")
lup $(pathEnd "$dragPath")
key tab
shot final"
runReplay wheeled <<<"$(grep -v '^shot' "$replayDir/final.script")
move 700 300
wheel 700 300 120
wheel 700 300 120
wheel 700 300 120
shot wheeled"
runReplay spaced <<<"key tab
key space
shot spaced"
for name in first turned final wheeled spaced; do
    colourBytes "$replayDir/$name/$name.bgra" "$work/$name.bgr"
done
# Each gesture must show, or the comparison would not test it.
cmp -s "$work/first.bgr" "$work/turned.bgr" && fail "the turn changed nothing in the replay"
cmp -s "$work/turned.bgr" "$work/final.bgr" && fail "the drag changed nothing in the replay"
cmp -s "$work/first.bgr" "$work/spaced.bgr" && fail "Space changed nothing in the replay"
cmp -s "$work/final.bgr" "$work/wheeled.bgr" && fail "the wheel changed nothing in the replay"
read -r dropX dropY <<<"$(pathEnd "$dragPath")"
log "replay: marker $marker dragged from ($pressX, $pressY) to ($dropX, $dropY), $(since "$started") s"

# --- The X server and the Wine prefix --------------------------------------------------

screenWidth=1280
screenHeight=1100

# startDisplay WIDTH HEIGHT: a private X server with one screen of that size.
startDisplay() {
    screenWidth=$1
    screenHeight=$2
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${screenWidth}x${screenHeight}x24" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfbPid=$!
    displayReady() { grep -q '^[0-9][0-9]*$' "$work/display"; }
    waitFor 15 "Xvfb to start" displayReady
    export DISPLAY=":$(cat "$work/display")"
}

started=$(now)
startDisplay 1280 1100
unset WAYLAND_DISPLAY

mkdir -p "$work/home"
export HOME=$work/home
export WINEPREFIX=$work/prefix
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or Gecko install dialogs, no menu entries written into the home directory.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
# One wine server for the whole test, so the second run does not start Wine afresh.
mkdir -p "$WINEPREFIX"
timeout 30 wineserver -p >"$work/wineserver.log" 2>&1 || fail "wineserver did not start"
timeout 120 wineboot -i >"$work/wineboot.log" 2>&1 ||
    fail "wineboot failed or took over 120 s: $(tail -5 "$work/wineboot.log")"
log "Xvfb on $DISPLAY and a new Wine prefix: $(since "$started") s"

# --- Driving the window ---------------------------------------------------------------

# How Wine starts the program: on its own (each window an X window of its own) or, with
# "explorer /desktop=...", inside a virtual desktop that Wine draws itself, frames and
# title bars included.
viewerStart=()
# Where the client area lies in the program's X window: at its corner, except on Wine's
# virtual desktop, where the X window holds the whole window, frame and title bar too.
clientLeft=0
clientTop=0

startViewer() {  # DIR [GEOMETRY PATTERN, by default the 1000 x 1000 client area]
    local dir=$1 expected=${2:-1000x1000+*}
    mkdir -p "$dir"
    # The pointer rests outside the client area, so the window appears with no movement
    # over it and sees only the test's own.
    timeout 5 xdotool mousemove $((screenWidth - 1)) $((screenHeight - 1)) || fail "xdotool cannot reach $DISPLAY"
    (cd "$dir" && exec wine "${viewerStart[@]}" "$exe") >"$dir.log" 2>&1 &
    viewerPid=$!
    findWindow() {
        kill -0 "$viewerPid" 2>/dev/null || fail "bezier.exe ended before its window appeared"
        window=$(timeout 5 xdotool search --onlyvisible --name "^${kTitle}\$" 2>/dev/null | head -n 1)
        [ -n "$window" ]
    }
    waitFor 60 "a window titled \"$kTitle\"" findWindow
    local geometry
    geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print w "x" h "+" x "+" y }')
    # shellcheck disable=SC2254
    case $geometry in
        $expected) ;;
        *) fail "the window's X window is $geometry, not the client area $expected" ;;
    esac
    windowGeometry=$geometry
    # No window manager gives the window the keyboard focus: the test does.
    timeout 5 xdotool windowfocus "$window" || fail "cannot focus the window"
}

mouse() { timeout 10 xdotool "$@" || fail "xdotool $* failed"; }

# Moves the pointer along a path after its first point, one xdotool call per leg.
glide() {
    local -a p
    local i
    read -ra p <<<"$1"
    for ((i = 2; i < ${#p[@]}; i += 2)); do
        pointAt "${p[i]}" "${p[i + 1]}"
    done
}

pointAt() {  # X Y: the pointer to client position (X, Y)
    mouse mousemove --window "$window" $(($1 + clientLeft)) $(($2 + clientTop))
}

# The files in a directory other than surface.3ds.
otherFiles() { find "$1" -mindepth 1 -maxdepth 1 ! -name surface.3ds -printf '%f '; }

capture() {
    rm -f "$work/screen.bgr"
    timeout 10 import -window "$window" -depth 8 "bgr:$work/screen.bgr" 2>/dev/null &&
        [ "$(stat -c %s "$work/screen.bgr" 2>/dev/null)" = 3000000 ]
}

# Waits until the client area shows exactly the replay's picture NAME.
waitForPicture() {
    local name=$1 seconds=$2 deadline
    deadline=$(echo "$(now) $seconds" | awk '{ printf "%.3f", $1 + $2 }')
    until capture && cmp -s "$work/screen.bgr" "$work/$name.bgr"; do
        if awk -v t="$(now)" -v d="$deadline" 'BEGIN { exit !(t > d) }'; then
            local differing=unknown
            if [ -s "$work/screen.bgr" ]; then
                differing=$(cmp -l "$work/screen.bgr" "$work/$name.bgr" | awk '
                    { p[int(($1 - 1) / 3)] = 1 } END { n = 0; for (i in p) n++; print n }')
                convert -size 1000x1000 -depth 8 "bgr:$work/screen.bgr" "$work/$name-wine.png"
            fi
            cp "$replayDir/$name/$name.png" "$work/$name-replay.png"
            fail "after ${seconds} s the window does not show the replay's picture '$name': $differing pixels differ"
        fi
        kill -0 "$viewerPid" 2>/dev/null || fail "bezier.exe ended while showing '$name'"
        sleep 0.2
    done
}

# Waits for bezier.exe to end and checks its exit code.
waitForExit() {
    local how=$1
    viewerGone() { ! kill -0 "$viewerPid" 2>/dev/null; }
    waitFor 30 "bezier.exe to end after $how" viewerGone
    wait "$viewerPid"
    local code=$?
    viewerPid=
    [ "$code" -eq 0 ] || fail "after $how bezier.exe ended with exit code $code, not 0"
    log "$how: exit code 0"
}

# Run 1.
started=$(now)
runDir=$work/run1
startViewer "$runDir"
log "run 1: window $window ($windowGeometry) after $(since "$started") s"
waitForPicture first 30
log "run 1: first frame identical to the replay's"

read -r startX startY <<<"$(pathStart "$turnPath")"
mouse mousemove --window "$window" "$startX" "$startY"
mouse mousedown 3
glide "$turnPath"
mouse mouseup 3
mouse key space
mouse mousemove --window "$window" "$pressX" "$pressY"
mouse mousedown 1
glide "$dragPath"
mouse mouseup 1
mouse key Tab

exportReady() { [ -e "$runDir/surface.3ds" ]; }
waitFor 15 "surface.3ds after Tab" exportReady
# Tab was the last input, so the frame is now final; frames may still be on their way.
waitForPicture final 15
log "run 1: turned, filled and dragged frame identical to the replay's"

size=$(stat -c %s "$runDir/surface.3ds")
[ "$size" = "$kExportSize" ] || fail "surface.3ds has $size bytes, not $kExportSize"
header=$(od -An -tx1 -N6 "$runDir/surface.3ds" | xargs)
[ "$header" = "$kExportHeader" ] || fail "surface.3ds starts with $header, not $kExportHeader"
cmp -s "$runDir/surface.3ds" "$replayDir/final/surface.3ds" ||
    fail "surface.3ds differs from the replay's export of the same mesh"
leftovers=$(otherFiles "$runDir")
[ -z "$leftovers" ] || fail "the working directory holds more than surface.3ds: $leftovers"
log "run 1: surface.3ds: $kExportSize bytes, identical to the replay's"

# Ctrl+Z takes the drop back (Ctrl as GetKeyState tells it), Ctrl+Y does it again.
mouse key ctrl+z
waitForPicture turned 15
mouse key ctrl+y
waitForPicture final 15
log "run 1: Ctrl+Z showed the frame before the drag, Ctrl+Y the dragged one again"

# The window lies away from the screen's corner, so the wheel's screen position is not
# its client position.
mouse mousemove --window "$window" 700 300
mouse click --repeat 3 --delay 50 4
waitForPicture wheeled 15
log "run 1: three wheel notches at (700, 300): the picture is the replay's"

mouse key Escape
waitForExit "Esc"
# The unsaved drag is kept in a new recovery file in the local application data folder,
# which reopens to the dragged frame.
recovered=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/bezier/recovery-*.bpt' -type f)
[ "$(wc -l <<<"$recovered")" -eq 1 ] && [ -n "$recovered" ] || fail "Esc after a drag kept these recovery files: '$recovered'"
grep -q '^bezier: the unsaved net is kept in C:\\users\\.*\\AppData\\Local\\bezier\\recovery-.*\.bpt; to reopen it: bezier "C:\\.*\.bpt"' "$runDir.log" ||
    fail "Esc after a drag said: $(cat "$runDir.log")"
turnScript >"$work/reopened.script"
echo "shot reopened" >>"$work/reopened.script"
timeout 60 "$replay" --net "$recovered" "$work/reopened.script" "$work/reopened" >"$work/reopened.log" 2>&1 ||
    fail "bezier-replay cannot open the recovery file: $(cat "$work/reopened.log")"
cmp -s "$work/reopened/reopened.bgra" "$replayDir/final/final.bgra" || fail "the recovery file reopens to another frame"
log "run 1: the recovery file $(basename "$recovered") reopens to the dragged frame"
log "run 1 took $(since "$started") s"

# Run 2. A directory named surface.3ds cannot be replaced by a file, so the export fails;
# Space after Tab shows when Tab has been handled.
started=$(now)
runDir=$work/run2
mkdir -p "$runDir/surface.3ds"
startViewer "$runDir"
waitForPicture first 30
mouse key Tab space
waitForPicture spaced 15
[ -d "$runDir/surface.3ds" ] || fail "a failed export replaced the directory surface.3ds"
grep -q '^bezier: could not write surface.3ds: .*; the previous file is unchanged' "$runDir.log" ||
    fail "a failed export said nothing on stderr: $(cat "$runDir.log")"
windowTitle=
failureTitle() {
    windowTitle=$(timeout 5 xdotool getwindowname "$window")
    [[ $windowTitle == "! $kTitle – could not write surface.3ds: "?*"; the previous file is unchanged" ]]
}
waitFor 3 "the title to say that the export failed" failureTitle
log "run 2: the title says '$windowTitle'"
leftovers=$(otherFiles "$runDir")
[ -z "$leftovers" ] || fail "a failed export left files behind: $leftovers"
log "run 2: a failed export left the working directory as it was"
timeout 10 "$x11Helper" close "$window" || fail "the close request could not be sent"
waitForExit "the close request"
log "run 2 took $(since "$started") s"

# Runs 3 and 4 use the same Wine prefix on new X servers.
restartDisplay() {  # WIDTH HEIGHT
    timeout 10 wineserver -k >/dev/null 2>&1
    kill "$xvfbPid" 2>/dev/null
    wait "$xvfbPid" 2>/dev/null
    startDisplay "$1" "$2"
    timeout 30 wineserver -p >"$work/wineserver.log" 2>&1 || fail "wineserver did not start again"
}

# The client area shows the replay's frame NAME, scaled as the program scales it: larger
# than the frame by nearest pixel, exactly; smaller, by the system's HALFTONE stretch,
# which averages by rules of its own: near our average, block by block.
# Wine's stretch comes within 3 of our average at 741 x 741 and 14 at 500 x 500; a drag
# of one point by 20 pixels moves a block's mean by 55.
readonly halftoneTolerance=24
showsScaled() {
    local tolerance=
    { [ "$clientW" -lt 1000 ] || [ "$clientH" -lt 1000 ]; } && tolerance=$halftoneTolerance
    "$x11Helper" shows-at "$window" "$replayDir/$1/$1.bgra" $clientLeft $clientTop "$clientW" "$clientH" $tolerance \
        >"$work/shows.log" 2>&1
}
waitForScaled() {  # NAME
    local deadline
    deadline=$(echo "$(now) 15" | awk '{ printf "%.3f", $1 + $2 }')
    until showsScaled "$1"; do
        if awk -v t="$(now)" -v d="$deadline" 'BEGIN { exit !(t > d) }'; then
            fail "timed out after 15 s waiting for the scaled picture '$1': $(cat "$work/shows.log" 2>/dev/null)"
        fi
        sleep 0.1
    done
}
toFrame() { "$x11Helper" to-frame "$clientW" "$clientH" "$1" "$2"; }

# startScaledViewer RUN: the program in $work/RUN, its client area a square wholly on
# the screen, showing the first frame scaled.
startScaledViewer() {
    local name=${1/run/run }
    runDir=$work/$1
    startViewer "$runDir" '*'
    read -r clientW clientH clientX clientY <<<"$(tr 'x+' '  ' <<<"$windowGeometry")"
    [ "$clientW" -eq "$clientH" ] || fail "$name: the client area is $windowGeometry"
    [ "$clientX" -ge 0 ] && [ "$clientY" -ge 0 ] && [ $((clientX + clientW)) -le $screenWidth ] &&
        [ $((clientY + clientH)) -le $screenHeight ] || fail "$name: the client area $windowGeometry is not on the screen"
    waitForScaled first
    log "$name: the client area $windowGeometry lies on the ${screenWidth}x${screenHeight} screen and shows the first frame scaled"
}

# scaledSession RUN: a turn, Space, the drag of a marker pressed at the position that
# shows it, and Tab; the picture and surface.3ds against the replay's for the mapped
# positions (frames RUN-turned and RUN-final), and the title. The replay script so far
# is left in scaledScript.
readonly scaledTurn='220 220  300 200  420 150  520 120'
scaledSession() {
    local run=$1 name=${1/run/run } startX startY marker markerX markerY pressX pressY dropX dropY
    read -r startX startY <<<"$(pathStart "$scaledTurn")"
    scaledScript="move $(toFrame "$startX" "$startY")
rdown $(toFrame "$startX" "$startY")
move $(toFrame $(pathEnd "$scaledTurn"))
rup $(toFrame $(pathEnd "$scaledTurn"))
key space"
    runReplay "$run-turned" <<<"$scaledScript
shot $run-turned"
    read -r marker markerX markerY < <(visibleMarker "$replayDir/$run-turned/$run-turned.bgra") ||
        fail "$name: the turned, filled frame shows no marker"
    read -r pressX pressY < <("$x11Helper" to-client "$clientW" "$clientH" "$markerX" "$markerY")
    dropX=$((pressX + (pressX < clientW / 2 ? 40 : -40)))
    dropY=$((pressY + (pressY < clientH / 2 ? 30 : -30)))
    scaledScript+="
move $(toFrame "$pressX" "$pressY")
ldown $(toFrame "$pressX" "$pressY")
move $(toFrame "$dropX" "$dropY")
lup $(toFrame "$dropX" "$dropY")
key tab"
    runReplay "$run-final" <<<"$scaledScript
shot $run-final"
    cmp -s "$replayDir/$run-turned/$run-turned.bgra" "$replayDir/$run-final/$run-final.bgra" &&
        fail "$name: the drag of marker $marker changed nothing in the replay"

    pointAt "$startX" "$startY"
    mouse mousedown 3
    glide "$scaledTurn"
    mouse mouseup 3
    mouse key space
    waitForScaled "$run-turned"
    pointAt "$pressX" "$pressY"
    mouse mousedown 1
    pointAt $(((pressX + dropX) / 2)) $(((pressY + dropY) / 2))
    pointAt "$dropX" "$dropY"
    mouse mouseup 1
    mouse key Tab
    waitFor 15 "surface.3ds after Tab" exportReady
    waitForScaled "$run-final"
    cmp -s "$runDir/surface.3ds" "$replayDir/$run-final/surface.3ds" ||
        fail "$name: surface.3ds differs from the replay's for the mapped positions"
    writtenTitle() { [ "$(timeout 5 xdotool getwindowname "$window")" = "$kTitle – wrote surface.3ds" ]; }
    waitFor 3 "the title to say what Tab wrote" writtenTitle
    log "$name: marker $marker pressed at ($pressX, $pressY) of the scaled frame and dragged: picture and surface.3ds as the replay's"
}

# Run 3: a screen too small for the frame.
started=$(now)
restartDisplay 1366 768
startScaledViewer run3
[ "$clientW" -lt 1000 ] || fail "run 3: the frame is not scaled down: $windowGeometry"
# The system's averaging keeps the net's lines whole, where nearest pixel breaks them up.
framePieces=$("$x11Helper" pieces-of "$replayDir/first/first.bgra" 1000 nearest)
nearestPieces=$("$x11Helper" pieces-of "$replayDir/first/first.bgra" "$clientW" nearest)
shownPieces=$("$x11Helper" pieces "$window" $clientLeft $clientTop "$clientW" "$clientH") ||
    fail "run 3: cannot count the green pieces"
[ "$shownPieces" -le "$framePieces" ] && [ "$nearestPieces" -gt $((3 * shownPieces)) ] ||
    fail "run 3: the net shows in $shownPieces pieces (the frame has $framePieces, nearest pixel gives $nearestPieces)"
log "run 3: the net in $shownPieces pieces (the frame itself $framePieces, by nearest pixel $nearestPieces)"
scaledSession run3

# F1 shows the controls in a message box; Return closes it, and the program goes on.
# The program's boxes, found by their titles: the one open is $box, titled $boxTitle.
box=
boxTitle=
findBox() {
    box=$(timeout 5 xdotool search --onlyvisible --name "^${boxTitle}\$" 2>/dev/null | head -n 1)
    [ -n "$box" ]
}
boxGone() { ! findBox; }
# Waits for the box titled $1 that key $2 opens, and gives it the keys.
waitForBox() {
    boxTitle=$1
    waitFor 15 "a box titled '$1' after $2" findBox
    timeout 5 xdotool windowfocus "$box" || fail "cannot focus the box '$1'"
}
# Waits for the box to close after key $1, and gives the window the keys again.
waitForBoxClosed() {
    waitFor 15 "$1 to close the box '$boxTitle'" boxGone
    timeout 5 xdotool windowfocus "$window" || fail "cannot focus the window again"
}

mouse key F1
waitForBox 'Bezier surface: controls' F1
mouse key Return
waitForBoxClosed Return
log "run 3: F1 showed the controls in a message box; Return closed it"

# The window made wide: the frame is centred between black bars, and a turn there maps
# through the new size.
timeout 5 xdotool windowsize "$window" 800 500 || fail "cannot resize the window"
resized() { xwininfo -id "$window" | grep -q 'Width: 800$'; }
waitFor 10 "the window to take its new size" resized
clientW=800
clientH=500
waitForScaled run3-final
scaledScript+="
move $(toFrame 400 250)
rdown $(toFrame 400 250)
move $(toFrame 120 60)
move $(toFrame 700 420)
rup $(toFrame 700 420)"
runReplay run3-wide <<<"$scaledScript
shot run3-wide"
cmp -s "$replayDir/run3-final/run3-final.bgra" "$replayDir/run3-wide/run3-wide.bgra" &&
    fail "run 3: the turn in the wide window changed nothing in the replay"
mouse mousemove --window "$window" 400 250
mouse mousedown 3
mouse mousemove --window "$window" 120 60
mouse mousemove --window "$window" 700 420
mouse mouseup 3
waitForScaled run3-wide
log "run 3: resized to 800x500, the frame letterboxed, and a turn there as the replay's"

# Enter asks for the coordinates of the point dropped last in a box of three edit fields;
# OK places it there, and S saves it as typed.
mouse key Return
waitForBox 'Place the point at' Return
mouse type --delay 30 "1.25"
mouse key Tab
mouse type --delay 30 "0"
mouse key Tab
mouse type --delay 30 "3"
mouse key Return
waitForBoxClosed Return
mouse key s
typedSaved() { grep -qx '1.25 0 3' "$runDir/surface.bpt" 2>/dev/null; }
waitFor 15 "surface.bpt to hold the point typed in the box" typedSaved
log "run 3: Enter asked for the coordinates in a box of three fields; S saved them as typed"
mouse key Escape
waitForExit "Esc"
log "run 3 took $(since "$started") s"

# The display scale Wine reports to programs started after it, as dots per inch.
setDisplayDpi() {
  timeout 30 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
      >"$work/reg.log" 2>&1 || fail "cannot set the display scale to $1 dpi: $(cat "$work/reg.log")"
}

# Run 4: a display scaled to 150 % (144 dots per inch) on a screen large enough for the
# frame at that scale: the program, aware of the scale, shows it 1500 pixels wide.
started=$(now)
restartDisplay 2560 1600
setDisplayDpi 144
startScaledViewer run4
[ "$clientW" -eq 1500 ] || fail "run 4: at 150 % the client area is $windowGeometry, not 1500 x 1500"
scaledSession run4
mouse key Escape
waitForExit "Esc"
log "run 4 took $(since "$started") s"

# Run 5: Wine's own virtual desktop of 1366 x 768, where Wine draws the title bar and the
# frame: the whole window, both included, must lie on the desktop. The program's X window
# holds the whole window; the client area is the square in it that shows the frame.
started=$(now)
restartDisplay 1600 1000
setDisplayDpi 96
viewerStart=(explorer /desktop=bezier-e2e,1366x768)
runDir=$work/run5
startViewer "$runDir" '*'
read -r outerW outerH outerX outerY <<<"$(tr 'x+' '  ' <<<"$windowGeometry")"
desktop=$(xwininfo -root -tree | awk '/"bezier-e2e - Wine desktop"/ { print $1; exit }')
[ -n "$desktop" ] || fail "run 5: no Wine desktop window"
read -r desktopW desktopH desktopX desktopY < <(xwininfo -id "$desktop" | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h, x, y }')
[ "$desktopW" -eq 1366 ] && [ "$desktopH" -eq 768 ] || fail "run 5: the Wine desktop is ${desktopW}x${desktopH}"
[ "$outerX" -ge "$desktopX" ] && [ "$outerY" -ge "$desktopY" ] &&
    [ $((outerX + outerW)) -le $((desktopX + desktopW)) ] && [ $((outerY + outerH)) -le $((desktopY + desktopH)) ] ||
    fail "run 5: the window $windowGeometry, frame and title bar included, is not wholly on the desktop"
# The frame's border is as wide at the sides as at the bottom; the title bar is above.
# The frame is shown smaller, stretched by the system: the border whose square comes
# nearest to it, once one is as near as the system's stretch comes at this size (a
# square a few pixels off comes within the looser tolerance of the later pictures).
findClientSquare() {
    local border candidateW candidateTop distance nearest=7
    clientLeft=
    for border in 1 2 3 4 5 6 7 8; do
        candidateW=$((outerW - 2 * border))
        candidateTop=$((outerH - candidateW - border))
        distance=$("$x11Helper" shows-at "$window" "$replayDir/first/first.bgra" $border $candidateTop $candidateW \
            $candidateW 255 2>/dev/null | awk '{ print $9 }')
        if [ -n "$distance" ] && [ "$distance" -lt "$nearest" ]; then
            nearest=$distance
            clientLeft=$border
            clientTop=$candidateTop
            clientW=$candidateW
            clientH=$candidateW
        fi
    done
    [ -n "$clientLeft" ]
}
waitFor 15 "a square in the window $windowGeometry that shows the first frame scaled" findClientSquare
[ -n "$clientLeft" ] || fail "run 5: no square in the window $windowGeometry shows the first frame scaled"
[ "$clientW" -lt 1000 ] || fail "run 5: the frame is not scaled down"
log "run 5: the window $windowGeometry lies on the 1366x768 Wine desktop; its ${clientW}x${clientH} client area shows the first frame scaled"
scaledSession run5
mouse key Escape
waitForExit "Esc"
log "run 5 took $(since "$started") s"

echo "PASS: bezier.exe under Wine"
