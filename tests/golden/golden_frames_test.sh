#!/usr/bin/env bash
# Replays recorded sessions and checks every frame and export, byte for byte, against
# hashes made by an independent model of the renderer (scripts/, expected.sha256) and, for
# the lit surface and the surface modes, by this program's portable path (lit/, surface/,
# each with its expected.sha256). Any change to the arithmetic that alters a single pixel
# of any frame fails here.
# Usage: golden_frames_test.sh [--threads N] BEZIER_REPLAY [RUNNER...]
#   --threads N: the replay tool draws on N threads (every N gives the same bytes).
#   RUNNER: a command that runs the program, such as wine for the Windows build.
set -uo pipefail
options=()
if [ "${1:-}" == "--threads" ]; then
  options=(--threads "$2")
  shift 2
fi
replay=$1
shift
runner=("$@")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
passed=0
# The sessions of one folder against the hashes listed beside them. A session NAME.txt
# with a NAME.bpt beside it starts from that control net.
replay_sessions() {  # FOLDER HASHES
  local folder=$1 hashes=$2 script name net
  for script in "$folder"/*.txt; do
    name=$(basename "$script" .txt)
    net=()
    [ -f "$folder/$name.bpt" ] && net=(--net "$folder/$name.bpt")
    if ! timeout 120 "${runner[@]}" "$replay" "${options[@]}" "${net[@]}" "$script" "$work/$name" 2>"$work/$name.err" </dev/null; then
      echo "FAIL $name: bezier-replay failed"; cat "$work/$name.err"; failed=$((failed + 1)); continue
    fi
    compare_outputs "$name" "$hashes"
  done
}

compare_outputs() {  # NAME HASHES
  local name=$1 expected actual
  # Every expected file must be there with the expected bytes, and no other frame or export.
  expected=$(grep "  $name/" "$2" | sort -k2)
  actual=$(cd "$work" && for f in $(ls "$name" | grep -v '\.png$' | sort); do
             printf '%s  %s\n' "$(sha256sum < "$name/$f" | cut -c1-64)" "$name/$f"; done | sort -k2)
  if [ "$expected" == "$actual" ]; then
    passed=$((passed + 1))
  else
    echo "FAIL $name: outputs differ from the recorded ones:"
    diff <(echo "$expected") <(echo "$actual") | head -20
    failed=$((failed + 1))
  fi
}

replay_sessions "$here/scripts" "$here/expected.sha256"
# Sessions of the lit surface, recorded by this program's portable arithmetic path.
replay_sessions "$here/lit" "$here/lit/expected.sha256"
# Sessions of the surface-quality modes (zebra, isophotes, curvature, draft) on the
# teapot, the built-in patch and a net with a collapsed row, recorded the same way.
replay_sessions "$here/surface" "$here/surface/expected.sha256"
echo "golden sessions: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
