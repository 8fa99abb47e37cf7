#!/usr/bin/env bash
# The permissions of the files bezier-replay replaces, with the tool run as an
# unprivileged user (root may write any file, so as root the tool runs through setpriv
# as nobody): a replaced file keeps its mode, a file or directory the user may not write
# is refused and left as it was, a new file gets 0666 less the umask, and what one run
# wrote the next run reads.
# usage: permissions_test.sh BEZIER_REPLAY [RUNNER...]
#   RUNNER: a command that runs the program, such as node for the WebAssembly build.
set -u -o pipefail
replay=$(realpath "$1")
shift
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"

user=()
if [ "$(id -u)" -eq 0 ]; then
  user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  # The user must reach the program: a copy in the scratch directory (a WebAssembly
  # build's module beside it).
  mkdir "$work/program"
  cp "$replay" "$work/program/"
  [ -f "${replay%.js}.wasm" ] && cp "${replay%.js}.wasm" "$work/program/"
  replay="$work/program/$(basename "$replay")"
  chmod -R a+rX "$work/program"
fi

failed=0
fail() { echo "FAIL $case: $*"; failed=1; }

# prepare CASE: a fresh directory CASE/out owned by the user.
prepare() {
  case=$1
  mkdir -p "$work/$case/out"
  [ ${#user[@]} -eq 0 ] || chown -R 65534:65534 "$work/$case"
}

# replay UMASK [OPTIONS...] -- LINES...: runs the tool as the user in $work/$case on a
# script of LINES, with OUTDIR out; sets status and errors.
replay() {
  local mask=$1 options=()
  shift
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  printf '%s\n' "$@" >"$work/$case/script.txt"
  chmod 0644 "$work/$case/script.txt"
  (cd "$work/$case" && umask "$mask" &&
     timeout 120 "${user[@]}" "${runner[@]}" "$replay" "${options[@]}" script.txt out \
       </dev/null >/dev/null 2>errors)
  status=$?
  errors=$(cat "$work/$case/errors")
}

mode() { stat -c %a "$1"; }

# A replaced file keeps its mode, whatever the umask.
for kept in 600 755 640; do
  prepare "keeps-$kept"
  echo old >"$work/$case/out/k.3ds"
  chmod "$kept" "$work/$case/out/k.3ds"
  [ ${#user[@]} -eq 0 ] || chown 65534:65534 "$work/$case/out/k.3ds"
  replay 000 -- "key tab" "keep k"
  [ "$status" -eq 0 ] || fail "exit status $status: $errors"
  [ "$(mode "$work/$case/out/k.3ds")" = "$kept" ] || fail "k.3ds is now $(mode "$work/$case/out/k.3ds")"
  cmp -s "$work/$case/out/k.3ds" "$work/$case/out/surface.3ds" || fail "k.3ds is not the export"
done

# A read-only file, and a file in a directory the user may not write: refused, as they were.
prepare refuses-read-only-file
echo old >"$work/$case/out/k.3ds"
chmod 444 "$work/$case/out/k.3ds"
replay 022 -- "key tab" "keep k" "shot later"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$errors" = "script.txt:2: cannot write out/k.3ds: Permission denied" ] || fail "message: $errors"
[ "$(cat "$work/$case/out/k.3ds")" = old ] || fail "k.3ds was replaced"
[ "$(mode "$work/$case/out/k.3ds")" = 444 ] || fail "k.3ds is now $(mode "$work/$case/out/k.3ds")"
[ "$(ls -A "$work/$case/out" | tr '\n' ' ')" = "k.3ds surface.3ds " ] || fail "out/ holds $(ls -A "$work/$case/out")"

prepare refuses-read-only-directory
echo old >"$work/$case/out/k.3ds"
echo export >"$work/$case/out/surface.3ds"
[ ${#user[@]} -eq 0 ] || chown 65534:65534 "$work/$case/out/"*
chmod 555 "$work/$case/out"
replay 022 -- "keep k"
chmod 755 "$work/$case/out"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$errors" = "script.txt:1: cannot write out/k.3ds: Permission denied" ] || fail "message: $errors"
[ "$(cat "$work/$case/out/k.3ds")" = old ] || fail "k.3ds was replaced"

# New files: 0666 less the umask. A second run, as the same user, reads what the first
# wrote, and a saved net file opens again.
prepare new-files
replay 027 -- "key tab" "shot a" "key 0x53"
[ "$status" -eq 0 ] || fail "exit status $status: $errors"
for file in surface.3ds a.bgra surface.bpt; do
  [ "$(mode "$work/$case/out/$file")" = 640 ] || fail "$file is $(mode "$work/$case/out/$file"), not 640"
done
[ ! -e "$work/$case/out/a.png" ] || [ "$(mode "$work/$case/out/a.png")" = 640 ] || fail "a.png is $(mode "$work/$case/out/a.png")"
replay 022 --net out/surface.bpt -- "keep k" "key 0x53"
[ "$status" -eq 0 ] || fail "second run: exit status $status: $errors"
cmp -s "$work/$case/out/k.3ds" "$work/$case/out/surface.3ds" || fail "k.3ds is not the export"
[ "$(mode "$work/$case/out/surface.bpt")" = 640 ] || fail "the saved net is $(mode "$work/$case/out/surface.bpt"), not 640"

if [ ${#user[@]} -gt 0 ]; then
  # A file of a group the user is not in: the new one is of the user's own group, whose
  # members get no more than everyone else.
  prepare group-not-kept
  echo old >"$work/$case/out/k.3ds"
  chown 65534:0 "$work/$case/out/k.3ds"
  chmod 664 "$work/$case/out/k.3ds"
  replay 022 -- "key tab" "keep k"
  [ "$status" -eq 0 ] || fail "exit status $status: $errors"
  [ "$(stat -c '%a %u:%g' "$work/$case/out/k.3ds")" = "644 65534:65534" ] ||
    fail "k.3ds is $(stat -c '%a %u:%g' "$work/$case/out/k.3ds")"

  # Run by root, the replacement keeps another user's file theirs.
  prepare owner-kept
  echo old >"$work/$case/out/k.3ds"
  chown 1234:4321 "$work/$case/out/k.3ds"
  chmod 640 "$work/$case/out/k.3ds"
  saved=("${user[@]}")
  user=()
  replay 022 -- "key tab" "keep k"
  user=("${saved[@]}")
  [ "$status" -eq 0 ] || fail "exit status $status: $errors"
  [ "$(stat -c '%a %u:%g' "$work/$case/out/k.3ds")" = "640 1234:4321" ] ||
    fail "k.3ds is $(stat -c '%a %u:%g' "$work/$case/out/k.3ds")"
fi

[ "$failed" -eq 0 ] && echo "permissions: all cases passed"
exit $failed
