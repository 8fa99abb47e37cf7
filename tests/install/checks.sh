# Sourced by the install tests: a scratch directory ($work) removed at exit, and checks
# that each report a failure and let the others run.
# usage: . checks.sh NAME
work=$(mktemp -d "${TMPDIR:-/tmp}/bezier-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Ends the test with a failure when any check failed.
end_if_failed() {
  if [ $failures -ne 0 ]; then
    echo "FAIL: $failures of the $1 checks"
    exit 1
  fi
}
