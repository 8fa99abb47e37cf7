#!/usr/bin/env bash
# The continuity report of another build of bezier-export (the Windows one under Wine, the
# WebAssembly one under node) against the report the native build gives: the same bytes,
# as JSON and as a table, for the classic teapot in both net file formats.
# usage: continuity_builds_test.sh NODE TEAPOT_SCRIPT EXPECTED_PREFIX wine|node PROGRAM
set -u -o pipefail
node=$1
teapot_script=$2
expected=$3
runner=$4
program=$5
source "$(dirname "$0")/other_build.sh"
enterOtherBuild "$node" "$runner" "$program"
"$node" "$teapot_script" . 32 || { echo "FAIL: the teapot could not be made (cd tests && npm ci)"; exit 1; }
status=0
for file in teapot-index.bpt teapot-patches.bpt; do
  for form in json txt; do
    words=(--continuity "$file")
    [ "$form" = txt ] && words+=(--text)
    if ! run "${words[@]}" >"report.$form" 2>errors.txt; then
      echo "FAIL: $runner $program ${words[*]} did not run:"; tail -5 errors.txt; exit 1
    fi
    if ! cmp -s "report.$form" "$expected.$form"; then
      echo "FAIL: ${words[*]} gives other bytes than the native build:"
      diff "report.$form" "$expected.$form" | head -10
      status=1
    fi
  done
done
[ $status = 0 ] && echo "PASS: the same reports, byte for byte, from $program"
exit $status
