# Sourced by the tests that hold another build of bezier-export (the Windows one under
# Wine, the WebAssembly one under node) to the native one's bytes: a work folder of the
# test's own, entered, and `run ARGS...` to start that build's program in it. Under Wine
# one persistent server serves the whole test, so that no program starts as Wine's own
# server stops on a loaded machine.
# usage: source other_build.sh; enterOtherBuild NODE wine|node PROGRAM
enterOtherBuild() {
  otherNode=$1
  otherRunner=$2
  otherProgram=$3
  work=$(mktemp -d)
  trap leaveOtherBuild EXIT
  if [ "$otherRunner" = wine ]; then
    source "$(dirname "${BASH_SOURCE[0]}")/../e2e/wine/wine_server.sh"
    startWineServer "$work" || exit 1
  fi
  cd "$work" || exit 1
}

leaveOtherBuild() {
  [ "$otherRunner" = wine ] && stopWineServer
  rm -rf "$work"
}

run() {
  if [ "$otherRunner" = wine ]; then
    timeout 120 wine "$otherProgram" "$@" </dev/null
  else
    timeout 120 "$otherNode" "$otherProgram" "$@" </dev/null
  fi
}
