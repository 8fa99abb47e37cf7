#!/usr/bin/env bash
# The Windows build of bezier-replay under Wine, where names are compared as the file
# system does: without case. A keep onto the export in another case leaves it as it is,
# device names are refused when the script is checked, and a failed export ends the run.
# usage: windows_names_under_wine.sh BEZIER_REPLAY_EXE
set -u -o pipefail
exe=$(realpath "$1")
source "$(dirname "$0")/../e2e/wine/replay_wine_prefix.sh" "$exe"

failed=0
fail() { echo "FAIL $case: $*"; failed=1; }

# replay NAME LINES...: writes the script and replays it into $work/NAME/out; sets status
# and errors.
replay() {
  case=$1
  shift
  mkdir -p "$work/$case"
  printf '%s\n' "$@" >"$work/$case/script.txt"
  (cd "$work/$case" && timeout 120 wine "$exe" script.txt out </dev/null >/dev/null 2>errors)
  status=$?
  errors=$(tr -d '\r' <"$work/$case/errors")
}

# The export copied onto itself under other cases: both stay whole.
replay keep-onto-itself "key tab" "keep SURFACE" "keep Surface" "keep k"
[ "$status" -eq 0 ] || fail "exit status $status: $errors"
[ "$(stat -c %s "$work/$case/out/surface.3ds" 2>/dev/null)" = 6713 ] || fail "surface.3ds is not 6,713 bytes"
cmp -s "$work/$case/out/surface.3ds" "$work/$case/out/k.3ds" || fail "k.3ds is not the export"
[ "$(ls "$work/$case/out" | tr '\n' ' ')" = "k.3ds surface.3ds " ] || fail "other files: $(ls "$work/$case/out")"

# Device names, in any case and with any extension, are refused before anything runs.
for line in "shot con" "keep NUL" "shot Aux.x" "shot com1" "keep LPT9" "shot prn.tar"; do
  replay "device-${line// /-}" "key tab" "$line"
  [ "$status" -eq 2 ] || fail "exit status $status, not 2"
  [[ "$errors" == "script.txt:2: NAME \""*"\" is a device on Windows, not a file"* ]] || fail "message: $errors"
  [ ! -e "$work/$case/out" ] || fail "OUTDIR was made"
done

# A directory where the export goes: said, status 1 at once, no later keep, and no
# temporary file left in OUTDIR.
mkdir -p "$work/export-blocked/out/surface.3ds"
replay export-blocked "key tab" "keep k"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[[ "$errors" == "script.txt:1: cannot write out/surface.3ds: "* ]] || fail "message: $errors"
[ "$(ls "$work/$case/out" | tr '\n' ' ')" = "surface.3ds " ] || fail "other files: $(ls "$work/$case/out")"

[ "$failed" -eq 0 ] && echo "Windows names: all cases passed"
exit $failed
