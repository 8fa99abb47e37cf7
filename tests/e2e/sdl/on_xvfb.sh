#!/usr/bin/env bash
# Runs a test program on a private Xvfb server of its own: on_xvfb.sh PROGRAM [ARGS...]
set -u
test_name=$(basename "$1")
source "$(dirname "$0")/e2e_common.sh"
start_display 640x480
"$@"
status=$?
[ $status -eq 0 ] && passed=1
exit $status
