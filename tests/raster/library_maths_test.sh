#!/usr/bin/env bash
# The surface modes' exact path calls no mathematical library function but sqrt, and the
# exact frexp and ldexp: the others (atan2, acos, pow, exp, log, ...) give different
# results on this project's builds. Reads the undefined symbols of the modes' object
# files and refuses any that the C maths library defines.
# usage: library_maths_test.sh OBJECT...   (every object of the core; the modes' are picked)
set -euo pipefail
libm=$(gcc -print-file-name=libm.so.6)
[ -f "$libm" ] || libm=$(find /lib /usr/lib -name 'libm.so.6' | head -1)
maths=$(nm -D --defined-only "$libm" | awk '{print $3}' | sed 's/@.*//' | sort -u)
allowed='^(sqrt|frexp|ldexp)$'
checked=0
failed=0
for object in "$@"; do
  case "$object" in
    */surface_measures.cpp.o*|*/surface_modes.cpp.o*|*/surface_curvature.cpp.o*|*/surface_normals.cpp.o*|*/surface_image.cpp.o*) ;;
    *) continue ;;
  esac
  checked=$((checked + 1))
  for symbol in $(nm -u "$object" | awk '{print $2}' | sed 's/@.*//'); do
    if grep -qx -- "$symbol" <<<"$maths" && ! [[ "$symbol" =~ $allowed ]]; then
      echo "FAIL $(basename "$object") calls $symbol"
      failed=1
    fi
  done
done
[ "$checked" -eq 5 ] || { echo "FAIL: found $checked of the 5 objects of the surface modes"; exit 1; }
[ "$failed" -eq 0 ] && echo "the surface modes call no library maths but sqrt, frexp and ldexp"
exit "$failed"
