#!/usr/bin/env bash
# The recorded sessions replayed by the 32-bit Windows build of bezier-replay under Wine:
# every frame and export must be the bytes that the native build and the independent
# model give. This covers all of the Windows build's arithmetic, compiled for 32-bit x86.
# usage: golden_under_wine.sh BEZIER_REPLAY_EXE
set -u -o pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() {
  timeout 30 wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX="$work/prefix" HOME="$work" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# A first, empty run makes the prefix, so that no session's time limit pays for it.
printf '' >"$work/empty.txt"
timeout 120 wine "$exe" "$work/empty.txt" "$work/empty" </dev/null >/dev/null 2>&1 ||
  { echo "FAIL: bezier-replay.exe does not run under Wine"; exit 1; }
bash "$here/../../golden/golden_frames_test.sh" "$exe" wine
