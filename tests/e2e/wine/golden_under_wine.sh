#!/usr/bin/env bash
# The recorded sessions replayed by the 32-bit Windows build of bezier-replay under Wine:
# every frame and export must be the bytes that the native build and the independent
# model give. This covers all of the Windows build's arithmetic, compiled for 32-bit x86.
# usage: golden_under_wine.sh BEZIER_REPLAY_EXE
set -u -o pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
# A fresh prefix, made before any session's time limit runs.
source "$here/replay_wine_prefix.sh" "$exe"
bash "$here/../../golden/golden_frames_test.sh" "$exe" wine
