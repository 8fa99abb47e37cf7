#!/usr/bin/env bash
# The Windows build's file store under Wine: Ctrl-C in the middle of a write (Wine turns
# SIGINT into the console's Ctrl-C event) removes the temporary file and ends the run
# with STATUS_CONTROL_C_EXIT; a FIFO in the place of a kept source or a target is
# refused without a copy being emptied; a read-only file is refused; temporary files a
# killed run left are removed by the next write once older than a day. Ctrl-Break and
# the console's closing, which Wine does not send, through console-event-test.exe (which
# calls the handler as Windows does). A new file (the recovery file's) never over an
# earlier one, through new-file-test.exe.
# usage: file_store_under_wine.sh BEZIER_REPLAY_EXE CONSOLE_EVENT_TEST_EXE NEW_FILE_TEST_EXE
set -u -o pipefail
exe=$(realpath "$1")
eventTest=$(realpath "$2")
newFileTest=$(realpath "$3")
source "$(dirname "$0")/replay_wine_prefix.sh" "$exe"

failed=0
fail() { echo "FAIL $case: $*"; failed=1; }

# start NAME LINES...: writes the script into $work/NAME and starts the tool on it in
# the background, with OUTDIR out; `pid` is its process.
start() {
  case=$1
  shift
  mkdir -p "$work/$case/out"
  printf '%s\n' "$@" >"$work/$case/script.txt"
  (cd "$work/$case" && exec timeout 120 wine "$exe" script.txt out </dev/null >/dev/null 2>errors) &
  pid=$!
}

finish() {
  wait "$pid"
  status=$?
  errors=$(tr -d '\r' <"$work/$case/errors")
}

replay() {
  start "$@"
  finish
}

temporaries() { ls -A "$work/$case/out" | grep -F '.tmp-'; }

# Ctrl-C while a shot's temporary file is being written, a few times over.
shots=()
for i in $(seq 1000); do shots+=("shot a"); done
for attempt in 1 2 3; do
  start "interrupted-$attempt" "${shots[@]}"
  # Each shot encodes its PNG first and then writes its two files, so the temporaries
  # are there for a small part of the run: look for them without pausing, while it runs.
  seen=0
  while [ $seen -eq 0 ] && kill -0 "$pid" 2>/dev/null; do
    temporaries >/dev/null && seen=1
  done
  [ $seen -eq 1 ] || fail "no temporary file was seen"
  # timeout passes SIGINT on to the program.
  kill -INT "$pid"
  finish
  [ "$status" -eq 58 ] || fail "exit status $status, not 58 (STATUS_CONTROL_C_EXIT)"
  [ -z "$(temporaries)" ] || fail "left $(temporaries)"
  [ ! -e "$work/$case/out/a.bgra" ] || [ "$(stat -c %s "$work/$case/out/a.bgra")" = 4000000 ] ||
    fail "a.bgra is $(stat -c %s "$work/$case/out/a.bgra") bytes"
done

for event in break close logoff; do
  case=$event
  mkdir -p "$work/$event"
  timeout 120 wine "$eventTest" "$event" "$(winepath -w "$work/$event" 2>/dev/null)" </dev/null >/dev/null 2>&1
  status=$?
  if [ "$event" = logoff ]; then
    [ "$status" -eq 0 ] || fail "exit status $status: the event was not passed on"
    [ "$(stat -c %s "$work/$event/big.bin" 2>/dev/null)" = 67108864 ] || fail "big.bin was not written"
  else
    [ "$status" -eq 58 ] || fail "exit status $status, not 58 (STATUS_CONTROL_C_EXIT)"
    # The temporary still open for writing goes when wineserver closes the ended process's
    # handles, which may be a moment after its exit status is known.
    for _ in $(seq 100); do [ -z "$(ls -A "$work/$event")" ] && break; sleep 0.1; done
    left=$(ls -A "$work/$event")
    [ -z "$left" ] || fail "left $left"
  fi
done

# A FIFO as the kept export: refused at once, the old copy as it was.
mkdir -p "$work/keep-from-fifo/out"
mkfifo "$work/keep-from-fifo/out/surface.3ds"
echo "an older copy" >"$work/keep-from-fifo/out/k.3ds"
replay keep-from-fifo "keep k"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$errors" = "script.txt:1: cannot read out/surface.3ds: not a regular file" ] || fail "message: $errors"
[ "$(cat "$work/$case/out/k.3ds")" = "an older copy" ] || fail "k.3ds is now $(stat -c %s "$work/$case/out/k.3ds") bytes"

# A FIFO, and a read-only file, as a target: refused, left as they were.
mkdir -p "$work/export-onto-fifo/out"
mkfifo "$work/export-onto-fifo/out/surface.3ds"
replay export-onto-fifo "key tab"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$errors" = "script.txt:1: cannot write out/surface.3ds: not a regular file" ] || fail "message: $errors"
[ -p "$work/$case/out/surface.3ds" ] || fail "the FIFO was replaced"

mkdir -p "$work/read-only/out"
echo old >"$work/read-only/out/surface.3ds"
chmod 444 "$work/read-only/out/surface.3ds"
replay read-only "key tab"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[[ "$errors" == "script.txt:1: cannot write out/surface.3ds: "* ]] || fail "message: $errors"
[ "$(cat "$work/$case/out/surface.3ds")" = old ] || fail "surface.3ds was replaced"

# What a killed run left: removed by the next write once older than a day.
mkdir -p "$work/stale/out"
touch -d '2 days ago' "$work/stale/out/.x.tmp-ABCDEF"
touch "$work/stale/out/.x.tmp-GHIJKL"
replay stale "key tab"
[ "$status" -eq 0 ] || fail "exit status $status: $errors"
[ "$(ls -A "$work/$case/out" | tr '\n' ' ')" = ".x.tmp-GHIJKL surface.3ds " ] ||
  fail "out/ holds $(ls -A "$work/$case/out" | tr '\n' ' ')"

# A new file: made once, refused over the earlier one, nothing but it and the stale
# temporary's younger sibling left.
case=new-file
mkdir -p "$work/$case"
touch -d '2 days ago' "$work/$case/.x.tmp-ABCDEF"
touch "$work/$case/.x.tmp-GHIJKL"
timeout 120 wine "$newFileTest" "$(winepath -w "$work/$case" 2>/dev/null)" </dev/null >"$work/$case.log" 2>&1 ||
  fail "$(tr -d '\r' <"$work/$case.log")"
[ "$(ls -A "$work/$case" | tr '\n' ' ')" = ".x.tmp-GHIJKL recovery.bpt " ] ||
  fail "the directory holds $(ls -A "$work/$case" | tr '\n' ' ')"

[ "$failed" -eq 0 ] && echo "Windows file store: all cases passed"
exit $failed
