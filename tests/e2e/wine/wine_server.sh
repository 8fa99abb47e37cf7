# Sourced by the tests that run Windows programs under Wine: a Wine prefix of the test's
# own and one wine server for it, up until the test ends. Left to itself Wine starts a
# server with the first program and stops it a few seconds after the last one ended; a
# program started just then, on a loaded machine, fails with "wine client error:0:
# recvmsg: Connection reset by peer" before it runs at all.
# usage: source wine_server.sh; startWineServer DIR (the prefix is DIR/prefix, made
# then, and HOME is DIR); stopWineServer at exit ends the server and every program of
# the prefix.
startWineServer() {
  export WINEPREFIX="$1/prefix" HOME="$1" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$WINEPREFIX"
  wineServerPrefix=$WINEPREFIX
  # -p: persistent, it never stops on its own. It is ready once the command returns.
  timeout 30 wineserver -p || { echo "FAIL: the wine server does not start"; return 1; }
  # The prefix is made before the first program, whose output then has no notes of it.
  timeout 120 wineboot -i >"$1/wineboot.log" 2>&1 ||
    { echo "FAIL: wineboot failed: $(tail -3 "$1/wineboot.log")"; return 1; }
}

# Only the server started here: never one of a prefix the test did not make.
stopWineServer() {
  [ -n "${wineServerPrefix:-}" ] && WINEPREFIX=$wineServerPrefix timeout 30 wineserver -k 2>/dev/null
  return 0
}
