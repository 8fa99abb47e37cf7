#!/usr/bin/env bash
# Another build of bezier-export (the Windows one under Wine, the WebAssembly one under
# node) against the native one: the same bytes for the teapot as free-form OBJ and back,
# at --tolerance, upright with --up z, and with the colours of its fitted view; and, having
# no CAD kernel, STEP refused with the reason.
# usage: exports_across_builds_test.sh NODE TEAPOT_SCRIPT NATIVE_EXPORT wine|node PROGRAM
set -u -o pipefail
node=$1
teapot_script=$2
native=$3
runner=$4
program=$5
source "$(dirname "$0")/other_build.sh"
enterOtherBuild "$node" "$runner" "$program"
"$node" "$teapot_script" . || { echo "FAIL: the teapot could not be made (cd tests && npm ci)"; exit 1; }
status=0
cases=("teapot-index.bpt --free-form teapot.obj" "teapot.obj back.bpt" "teapot-index.bpt --tolerance 0.01 fine.obj"
       "teapot-index.bpt --up z --steps 8 upright.glb" "teapot-patches.bpt --steps 8 fitted.gltf")
for words in "${cases[@]}"; do
  read -r -a argv <<<"$words"
  out=${argv[-1]}
  "$native" "${argv[@]}" 2>"$work/native.err" || { echo "FAIL: native bezier-export $words: $(cat "$work/native.err")"; status=1; continue; }
  mv "$out" "native-$out"
  [ "$out" = teapot.obj ] && cp "native-$out" "$out"  # the next case reads it
  run "${argv[@]}" >/dev/null 2>"$work/other.err" || { echo "FAIL: $runner bezier-export $words: $(cat "$work/other.err")"; status=1; continue; }
  cmp -s "$out" "native-$out" || { echo "FAIL: $words: the $runner build's $out differs from the native one"; status=1; }
done
run teapot-index.bpt teapot.step >/dev/null 2>"$work/step.err"
code=$?
[ $code -eq 1 ] && grep -q "STEP and IGES need Open CASCADE Technology" "$work/step.err" ||
  { echo "FAIL: the $runner build took STEP without the kernel (exit $code): $(cat "$work/step.err")"; status=1; }
[ $status -eq 0 ] && echo "PASS: the $runner bezier-export writes the native one's bytes, and refuses STEP"
exit $status
