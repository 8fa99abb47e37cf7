#!/usr/bin/env bash
# Saves of one net file by the Windows build of bezier-replay under Wine, where the lock
# is LockFileEx on NAME.lock beside the file, gone again once the last save lets it go:
# each run drags point 5 of one patch of a two-patch file and saves; runs saving
# different patches, one after the other and two at once, both keep their edits, the file
# is still a net file of two patches, and nothing else is left beside it.
# usage: net_save_under_wine.sh BEZIER_REPLAY_EXE NATIVE_BEZIER_REPLAY
set -u -o pipefail
exe=$1
native=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/replay_wine_prefix.sh" "$exe"
mkdir "$work/saves" && cd "$work/saves"

# Two flat patches, 16 points each, far apart: point 5 of the first is under the cursor
# at (110, 470) at start-up, of the second at (830, 470).
{
  echo 2
  for base in -150 90; do
    echo "3 3"
    for r in 0 1 2 3; do
      for c in 0 1 2 3; do echo "$((base + 20 * c)) $((-30 + 20 * r)) $((5 * ((r * 3 + c) % 4)))"; done
    done
  done
} >two.bpt
drag() {  # drag X Y DX: a script that drags the marker at X, Y by DX to the right and saves
  printf 'ldown %d %d\nmove %d %d\nlup %d %d\nkey s\n' "$1" "$2" $(($1 + $3)) "$2" $(($1 + $3)) "$2"
}
fail=0
# Point 5's x in each patch, as the native replay tool reads the file back.
check() {  # check WANT1 WANT2 WHAT
  printf 'shot f\n' >show.txt
  if ! "$native" --net two.bpt show.txt shown >/dev/null 2>&1; then
    echo "FAIL: $3: two.bpt is no longer a net file"; fail=1; return
  fi
  local got1 got2
  got1=$(awk 'NR==8 {print $1}' two.bpt)
  got2=$(awk 'NR==25 {print $1}' two.bpt)
  if [ "$got1" != "$1" ] || [ "$got2" != "$2" ]; then
    echo "FAIL: $3: point 5 at x $got1 and $got2, not $1 and $2"; fail=1
  fi
}

drag 110 470 30 >left.txt
timeout 120 wine "$exe" --net two.bpt left.txt out1 </dev/null >log1.txt 2>&1 || { echo "FAIL: the first save"; cat log1.txt; fail=1; }
check -120 110 "one save"
# Nothing left in the folder that the user did not ask for.
left() { ls -A | grep -v -x -e two.bpt -e '.*\.txt' -e 'out.*' -e shown; }
[ -z "$(left)" ] || { echo "FAIL: left beside the net file: $(left)"; fail=1; }

# Both at once, each from the file as it is now, 5 times, each point 5 dragged by 3 pixels
# (one model unit): neither edit may be lost.
for pair in 1 2 3 4 5; do
  left=$(awk 'NR==8 {print $1}' two.bpt)
  right=$(awk 'NR==25 {print $1}' two.bpt)
  drag $((left * 3 + 500)) 470 3 >a.txt
  drag $((right * 3 + 500)) 470 3 >b.txt
  timeout 120 wine "$exe" --net two.bpt a.txt outa </dev/null >loga.txt 2>&1 &
  first=$!
  timeout 120 wine "$exe" --net two.bpt b.txt outb </dev/null >logb.txt 2>&1 &
  second=$!
  wait $first || { echo "FAIL: pair $pair, the first patch's save"; cat loga.txt; fail=1; }
  wait $second || { echo "FAIL: pair $pair, the second patch's save"; cat logb.txt; fail=1; }
  check $((left + 1)) $((right + 1)) "pair $pair"
  [ -z "$(left)" ] || { echo "FAIL: pair $pair left beside the net file: $(left)"; fail=1; }
done
[ $fail = 0 ] && echo "PASS: saves under Wine keep every edit"
exit $fail
