#!/usr/bin/env bash
# The source package in debian/, as a distribution builds it: from a fresh copy of the
# committed tree, dpkg-source -b makes the source package and dpkg-buildpackage -us -uc -b
# the binary one (it checks the build dependencies itself). lintian, pedantic, finds no
# error or warning in either. The package installs with dpkg into a root of its own, its
# dependencies are packages this system has, its programs run there (the short script's
# frame and export the build's own, byte for byte, the recorded sessions too, a STEP
# round trip), and it removes cleanly.
# usage: debian_source_package_test.sh SOURCE_DIR VERSION BEZIER_REPLAY
set -u -o pipefail
source=$1
version=$2
replay=$3
. "$(dirname "$0")/checks.sh" source-package

tree=$work/bezier-$version
mkdir -p "$tree"
git -C "$source" archive HEAD | tar -x -C "$tree" || { echo "FAIL: cannot copy the committed tree"; exit 1; }
if ! (cd "$work" && dpkg-source -b "bezier-$version") >"$work/source.log" 2>&1; then
  tail -20 "$work/source.log"
  echo "FAIL: dpkg-source -b makes no source package"
  exit 1
fi
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=${JOBS:-4}" dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1; then
  tail -30 "$work/build.log"
  echo "FAIL: dpkg-buildpackage -us -uc -b fails"
  exit 1
fi
arch=$(dpkg --print-architecture)
dsc=$work/bezier_$version.dsc
deb=$work/bezier_${version}_$arch.deb
[ -f "$dsc" ] || fail "no $(basename "$dsc")"
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb")"; exit 1; }

for package in "$dsc" "$deb"; do
  tags=$(lintian --pedantic -I -E --fail-on none "$package" 2>"$work/lintian.err")
  echo "lintian $(basename "$package"): ${tags:-no tags}"
  [ -z "$(grep -E '^[EW]: ' <<<"$tags")" ] || fail "lintian finds errors or warnings in $(basename "$package")"
done

# Every dependency is a package of this system (the build machine has them all).
for dependency in $(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/:any//' | tr -d ' '); do
  dpkg-query -W "$dependency" >/dev/null 2>&1 || fail "the dependency $dependency is no package here"
done

# Installed by dpkg into a root of its own: its database, then the package's files.
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
if ! dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$work/install.log" 2>&1; then
  tail -10 "$work/install.log"
  echo "FAIL: dpkg does not install the package"
  exit 1
fi
for program in bezier bezier-replay bezier-export; do
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version 2>&1)
  [ "$got" = "$program $version" ] || fail "the installed $program --version says: $got"
done
printf 'key space\nrdown 300 200\nmove 340 260\nrup 340 260\nshot turned\nkey tab\nkey s\n' >"$work/script.txt"
"$root/usr/bin/bezier-replay" "$work/script.txt" "$work/installed" || fail "the installed bezier-replay failed"
"$replay" "$work/script.txt" "$work/built" || fail "the build's bezier-replay failed"
for file in turned.bgra turned.png surface.3ds; do
  cmp -s "$work/installed/$file" "$work/built/$file" || fail "$file differs from the build's"
done
"$source/tests/golden/golden_frames_test.sh" "$root/usr/bin/bezier-replay" >"$work/golden.log" 2>&1 ||
  { tail -5 "$work/golden.log"; fail "the recorded sessions differ with the package's bezier-replay"; }
(cd "$work/installed" && "$root/usr/bin/bezier-export" surface.bpt surface.step &&
   "$root/usr/bin/bezier-export" surface.step again.bpt && cmp -s surface.bpt again.bpt) ||
  fail "the installed bezier-export does not take the net through STEP and back"

dpkg --root="$root" --force-script-chrootless -r bezier >"$work/remove.log" 2>&1 || fail "dpkg does not remove the package"
left=$(find "$root/usr" -type f 2>/dev/null)
[ -z "$left" ] || fail "the removal leaves: $left"

end_if_failed source-package
echo "PASS: the source package builds, installs and runs: $(basename "$deb")"
