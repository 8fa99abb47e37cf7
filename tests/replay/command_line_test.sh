#!/usr/bin/env bash
# The programs' command lines, run for real: --help and --version on stdout with exit
# status 0 (1 when stdout cannot be written), an unknown or repeated option on stderr
# with status 2, and a net file that cannot be opened: status 2 before anything else
# happens (no window, nothing written).
# usage: command_line_test.sh VERSION [--wine] PROGRAM...
#   VERSION: the project's version, which --version must print
#   --wine: the programs are Windows executables, run under Wine
set -u -o pipefail
version=$1
shift
runner=()
if [ "${1:-}" = --wine ]; then
  runner=(wine)
  shift
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/bezier-command-line.XXXXXX")
source "$(dirname "$0")/../e2e/wine/wine_server.sh"
trap 'stopWineServer; rm -rf "$work"' EXIT
if [ ${#runner[@]} -gt 0 ]; then
  startWineServer "$work" || exit 1
fi
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME ARGS...: runs the program in a fresh directory run/ (with script.txt in it)
# and leaves its exit status, stdout and stderr in $status, $work/out, $work/err.
run() {
  rm -rf "$work/run" && mkdir "$work/run" && echo "shot a" >"$work/run/script.txt"
  (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "${runner[@]}" "$@" \
     </dev/null >"$work/out" 2>"$work/err")
  status=$?
  tr -d '\r' <"$work/out" >"$work/out.txt"
  # Wine's own notes while it makes its fresh prefix are not the program's.
  tr -d '\r' <"$work/err" | grep -Ev "^wine: (created the|configuration in)" >"$work/err.txt"
}

expect() {  # expect WHAT STATUS STDOUT-PATTERN STDERR-PATTERN (Perl patterns, whole text)
  local what=$1 wanted=$2 outPattern=$3 errPattern=$4
  [ "$status" -eq "$wanted" ] || fail "$what: exit status $status, not $wanted"
  if [ -z "$outPattern" ]; then
    [ ! -s "$work/out.txt" ] || fail "$what: wrote to stdout: $(head -3 "$work/out.txt")"
  else
    grep -Pzq -- "$outPattern" "$work/out.txt" || fail "$what: stdout is: $(head -3 "$work/out.txt")"
  fi
  if [ -z "$errPattern" ]; then
    [ ! -s "$work/err.txt" ] || fail "$what: wrote to stderr: $(head -3 "$work/err.txt")"
  else
    grep -Pzq -- "$errPattern" "$work/err.txt" || fail "$what: stderr is: $(head -3 "$work/err.txt")"
  fi
}

for program in "$@"; do
  program=$(realpath "$program")
  name=$(basename "$program" .exe)
  escapedVersion=${version//./\\.}

  run "$program" --help
  expect "$name --help" 0 '(?s)\Ausage: '"$name"' .*surface\.3ds' ""
  run "$program" --version
  expect "$name --version" 0 "\\A$name $escapedVersion\\n\\z" ""
  # Help and version that cannot be written are not answered: exit status 1.
  for option in --help --version; do
    (cd "$work" && timeout 120 "${runner[@]}" "$program" "$option" </dev/null >/dev/full 2>"$work/err")
    status=$?
    [ "$status" -eq 1 ] || fail "$name $option >/dev/full: exit status $status, not 1"
  done
  if [ "$name" = bezier-replay ]; then
    run "$program" --net a.bpt --net b.bpt script.txt
    expect "$name with --net twice" 2 "" "\\A$name: option '--net' given twice\\nusage: $name "
  fi
  run "$program" a.bpt --patch 1 --patch 2
  expect "$name with --patch twice" 2 "" "\\A$name: option '--patch' given twice\\nusage: $name "
  run "$program" --frobnicate
  expect "$name --frobnicate" 2 "" "\\A$name: unknown option '--frobnicate'\\nusage: $name "

  if [ "$name" = bezier-replay ]; then
    run "$program" --net missing.bpt script.txt out
  else
    run "$program" missing.bpt
  fi
  expect "$name with a missing net file" 2 "" '\Amissing\.bpt'
  if [ ${#runner[@]} -gt 0 ]; then
    # A net file that opens by its relative name, whose full path is longer than Windows
    # gives: the reason is said, not "Success".
    long=n
    while [ ${#long} -lt 220 ]; do long=$long/nnnnnnnnnn; done
    mkdir -p "$work/run-net/$long"
    { echo 1; echo 3 3; for point in $(seq 16); do echo "$point 0 0"; done; } >"$work/run-net/$long/net.bpt"
    arguments=("$long/net.bpt")
    [ "$name" = bezier-replay ] && arguments=(--net "$long/net.bpt" "$work/run/script.txt")
    (cd "$work/run-net" && timeout 120 "${runner[@]}" "$program" "${arguments[@]}" \
       </dev/null >/dev/null 2>"$work/err")
    status=$?
    [ "$status" -eq 2 ] || fail "$name with a long path: exit status $status, not 2"
    grep -q "cannot find its full path: File name too long" "$work/err" ||
      fail "$name with a long path: stderr is: $(tr -d '\r' <"$work/err" | grep -v '^wine' | head -2)"
  fi
  [ "$(ls "$work/run")" = script.txt ] || fail "$name with a missing net file wrote $(ls "$work/run")"
done

if [ $failures -ne 0 ]; then
  echo "FAIL: $failures of the command line checks"
  exit 1
fi
echo "PASS: the command lines of $*"
