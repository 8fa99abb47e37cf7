#!/bin/bash
# The operating system sits behind files/: scene/ and app/ hold no platform #if and
# include no system's own header, and files/ includes nothing of the rooms above it.
# usage: system_calls_test.sh SOURCE_DIR
set -u
cd "$1" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A conditional on the platform: _WIN32, _WIN64, __EMSCRIPTEN__, __unix__, __linux__,
# __APPLE__, _MSC_VER, __MINGW32__ and the like.
platform_if='^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*\b(_WIN(32|64)|WIN32|__EMSCRIPTEN__|EMSCRIPTEN|__unix(__)?|unix|__linux(__)?|linux|__APPLE__|__MACH__|_MSC_VER|__MINGW(32|64)__|__CYGWIN__|__ANDROID__|__[A-Za-z]*BSD__)\b'
# A header that only one kind of system has.
system_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows\.h|io\.h|direct\.h|unistd\.h|fcntl\.h|dirent\.h|emscripten(/[a-z_]+)?\.h|sys/[a-z_]+\.h)>'

# The patterns catch what they are for (a pattern that matched nothing would pass all).
sample=$'#if defined(_WIN32) && !defined(_WIN64)\n#ifdef __EMSCRIPTEN__\n  #  elif defined(__linux__)\n#ifndef __unix__\n#include <windows.h>\n#include <sys/stat.h>\n'
[ "$(grep -cE "$platform_if" <<<"$sample")" -eq 4 ] || fail "the platform #if pattern misses a sample line"
[ "$(grep -cE "$system_header" <<<"$sample")" -eq 2 ] || fail "the system header pattern misses a sample line"
harmless=$'#if BEZIER_PNG\n#include <cstdio>\n#ifdef BEZIER_KEY_OUTPUTS\n'
[ "$(grep -cE "$platform_if|$system_header" <<<"$harmless")" -eq 0 ] || fail "the patterns take a harmless line"

for room in scene app; do
  found=$(grep -rnE "$platform_if" "$room" --include='*.h' --include='*.cpp' --include='*.in')
  [ -z "$found" ] || fail "a platform #if in $room/ (its system calls belong in files/):"$'\n'"$found"
  found=$(grep -rnE "$system_header" "$room" --include='*.h' --include='*.cpp' --include='*.in')
  [ -z "$found" ] || fail "a system's own header in $room/ (its calls belong in files/):"$'\n'"$found"
done

# files/ stands on common/ alone.
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' files --include='*.h' --include='*.cpp' |
        grep -vE '#[[:space:]]*include[[:space:]]*"(common|files)/')
[ -z "$found" ] || fail "files/ includes a room above it:"$'\n'"$found"

if [ $failures -ne 0 ]; then
  echo "FAIL: $failures checks"
  exit 1
fi
echo "scene/ and app/ call the system only through files/"
