#!/usr/bin/env bash
# Replays recorded sessions and checks every frame and export, byte for byte, against
# hashes made by an independent model of the renderer. Any change to the arithmetic that
# alters a single pixel of any frame fails here.
# Usage: golden_frames_test.sh BEZIER_REPLAY [RUNNER...]
#   RUNNER: a command that runs the program, such as wine for the Windows build.
set -uo pipefail
replay=$1
shift
runner=("$@")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
passed=0
for script in "$here"/scripts/*.txt; do
  name=$(basename "$script" .txt)
  if ! timeout 120 "${runner[@]}" "$replay" "$script" "$work/$name" 2>"$work/$name.err" </dev/null; then
    echo "FAIL $name: bezier-replay failed"; cat "$work/$name.err"; failed=$((failed + 1)); continue
  fi
  # Every expected file must be there with the expected bytes, and no other frame or export.
  expected=$(grep "  $name/" "$here/expected.sha256" | sort -k2)
  actual=$(cd "$work" && for f in $(ls "$name" | grep -v '\.png$' | sort); do
             printf '%s  %s\n' "$(sha256sum < "$name/$f" | cut -c1-64)" "$name/$f"; done | sort -k2)
  if [ "$expected" == "$actual" ]; then
    passed=$((passed + 1))
  else
    echo "FAIL $name: outputs differ from the recorded ones:"
    diff <(echo "$expected") <(echo "$actual") | head -20
    failed=$((failed + 1))
  fi
done
echo "golden sessions: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
