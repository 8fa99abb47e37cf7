#!/usr/bin/env bash
# The Windows build takes its sines and cosines from its own maths library; they must be
# the same floats as the Linux build's for every view angle, or the two could draw
# different frames. Runs the Windows table under Wine and compares it with the native one.
# usage: rotation_table_test.sh WINDOWS_TABLE_EXE NATIVE_TABLE
set -u -o pipefail
exe=$1
native=$2
work=$(mktemp -d)
source "$(dirname "$0")/wine_server.sh"
trap 'stopWineServer; rm -rf "$work"' EXIT

startWineServer "$work" || exit 1
if ! timeout 120 wine "$exe" </dev/null >"$work/windows.txt" 2>"$work/wine.err"; then
  echo "FAIL: the Windows table did not run under Wine"; tail -5 "$work/wine.err"; exit 1
fi
stopWineServer
"$native" >"$work/native.txt"
if ! diff <(tr -d '\r' <"$work/windows.txt") "$work/native.txt" >"$work/diff.txt"; then
  echo "FAIL: view angles whose sine or cosine differ (source, then cx sx cz sz bits):"
  head -20 "$work/diff.txt"; exit 1
fi
echo "PASS: $(wc -l <"$work/native.txt") view angles give the same floats on both builds"
