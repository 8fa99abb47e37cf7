# Sourced by the tests that run the Windows build of bezier-replay under Wine: makes a
# scratch directory $work with a Wine prefix and a wine server of its own (wine_server.sh),
# both removed with everything in it at exit, and runs the program once on an empty
# script, so that making the prefix is paid for before any timed run. Exits with a message
# if the program does not run.
# usage: source replay_wine_prefix.sh BEZIER_REPLAY_EXE
source "$(dirname "${BASH_SOURCE[0]}")/wine_server.sh"
work=$(mktemp -d)
cleanup() {
  stopWineServer
  rm -rf "$work"
}
trap cleanup EXIT

startWineServer "$work" || exit 1
printf '' >"$work/empty.txt"
timeout 120 wine "$1" "$work/empty.txt" "$work/empty" </dev/null >/dev/null 2>&1 ||
  { echo "FAIL: bezier-replay.exe does not run under Wine"; exit 1; }
