#!/usr/bin/env bash
# The configuration `make run`, `make install` and `make deb` use (BEZIER_VIEWER_ONLY=ON)
# must neither look for the test tools (so that the run profile of install-deps is enough)
# nor build anything but the three programs, the icons and the compressed documents.
# usage: viewer_only_test.sh SOURCE_DIR CXX_COMPILER
set -u -o pipefail
source=$1
compiler=$2
. "$(dirname "$0")/checks.sh" viewer-only

if ! cmake -S "$source" -B "$work" -DBEZIER_VIEWER_ONLY=ON -DCMAKE_CXX_COMPILER="$compiler" \
       -G "Unix Makefiles" >"$work/configure.log" 2>&1; then
  tail -20 "$work/configure.log"
  echo "FAIL: the viewer-only configuration does not configure"
  exit 1
fi
# What find_package leaves in the cache for GoogleTest and Google Benchmark. (Xlib is the
# desktop program's own: it links it for its error handler.)
looked_for=$(grep -E '^(GTest_DIR|GTEST_[A-Z_]*|benchmark_DIR):' "$work/CMakeCache.txt")
[ -z "$looked_for" ] || fail "it looks for test tools: $looked_for"

cmake --build "$work" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p' | sort >"$work/targets"
for wanted in bezier bezier-replay bezier-export bezier-icon; do
  grep -qx "$wanted" "$work/targets" || fail "it does not build $wanted"
done
for unwanted in core_tests replay_tool_tests frame_bench rotation-table; do
  ! grep -qx "$unwanted" "$work/targets" || fail "it builds $unwanted"
done

end_if_failed viewer-only
echo "PASS: the viewer-only configuration builds $(grep -cx 'bezier\|bezier-replay\|bezier-export' "$work/targets") programs and no test tools"
