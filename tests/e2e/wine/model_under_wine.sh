#!/usr/bin/env bash
# A model of 32 patches that share their edges, opened with --net by the 32-bit Windows
# build of bezier-replay under Wine and by the native build: a drag of a point four
# patches share, the seams shown (C), a drag with tangents kept (T), a turn, filled mode,
# fit and the export must give the same bytes in both, and the export is one object per
# patch.
# usage: model_under_wine.sh BEZIER_REPLAY_EXE BEZIER_REPLAY
set -u -o pipefail
exe=$1
native=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/replay_wine_prefix.sh" "$exe"
fail() { echo "FAIL: $*"; exit 1; }

# 8 x 4 patches on a lattice of 25 x 13 points, 12 units apart, depth rising and falling;
# patch (a, b) takes lattice rows 3b .. 3b + 3 and columns 3a .. 3a + 3.
awk 'BEGIN {
  print 32
  for (b = 0; b < 4; b++) for (a = 0; a < 8; a++) {
    print "3 3"
    for (r = 0; r < 4; r++) for (c = 0; c < 4; c++) {
      row = 3 * b + r; column = 3 * a + c
      printf "%d %d %d\n", 12 * column - 144, 12 * row - 72, ((7 * row + 3 * column) % 5) * 8
    }
  }
}' >"$work/grid.bpt"

# Lattice point (3, 3), a corner of four patches, is drawn at (176, 392); the press is on
# its marker, off the samples at the patches' corners and along their edges.
cat >"$work/script.txt" <<'SCRIPT'
shot start
ldown 174 391
move 204 361
shot dragging
lup 204 361
key c
key t
shot seams
ldown 204 361
move 224 371
lup 224 371
shot tangents
rdown 0 0
move 40 300
rup 40 300
key space
shot filled
key tab
keep filled
key 0x46
shot fitted
SCRIPT

(cd "$work" && timeout 120 "$native" --net grid.bpt script.txt native) || fail "the native replay failed"
(cd "$work" && timeout 300 wine "$exe" --net grid.bpt script.txt windows </dev/null 2>"$work/wine.err") ||
  fail "the Windows replay failed: $(cat "$work/wine.err")"

for file in start.bgra dragging.bgra seams.bgra tangents.bgra filled.bgra fitted.bgra filled.3ds; do
  [ -f "$work/native/$file" ] || fail "the native replay wrote no $file"
  cmp -s "$work/native/$file" "$work/windows/$file" || fail "$file differs between the Windows and the native build"
done
cmp -s "$work/native/start.bgra" "$work/native/dragging.bgra" && fail "the drag changed nothing"
cmp -s "$work/native/filled.bgra" "$work/native/fitted.bgra" && fail "fitting changed nothing"
cmp -s "$work/native/dragging.bgra" "$work/native/seams.bgra" && fail "C showed no seams"
cmp -s "$work/native/seams.bgra" "$work/native/tangents.bgra" && fail "the drag with tangents kept changed nothing"
# Per patch an object of 6,701 bytes, its edge strips' 33 vertices and 62 faces (12 and 8
# bytes each) and its name ("patch1" .. "patch32"), in the main and editor chunks' 12 bytes.
size=$(stat -c %s "$work/windows/filled.3ds")
[ "$size" -eq $((12 + 32 * (6701 + 12 * 33 + 8 * 62) + 9 * 6 + 23 * 7)) ] || fail "the export is $size bytes"
echo "a 32-patch model: every frame and the export identical under Wine ($size bytes of 3ds)"
