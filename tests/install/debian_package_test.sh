#!/usr/bin/env bash
# Makes the .deb of a build with CPack, unpacks it with dpkg-deb -x as dpkg would lay it
# out, and checks what it holds: the two programs run from the unpacked tree (--version,
# and a short script whose frame and export must be the build's own, byte for byte), the
# desktop entry names a program and an icon that are in the package, the icon is a
# 256 x 256 PNG, and the manual pages format without warnings.
# usage: debian_package_test.sh BUILD_DIR VERSION BEZIER_REPLAY
set -u -o pipefail
build=$1
version=$2
replay=$3
. "$(dirname "$0")/checks.sh" package

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  tail -20 "$work/cpack.log"
  echo "FAIL: cpack made no package"
  exit 1
fi
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one .deb: ${debs[*]}"; exit 1; }
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = bezier ] || fail "the package is $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the version is $(dpkg-deb -f "$deb" Version)"
dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
root=$work/root/usr

for file in bin/bezier bin/bezier-replay share/applications/bezier.desktop \
            share/icons/hicolor/256x256/apps/bezier.png share/man/man1/bezier.1 \
            share/man/man1/bezier-replay.1; do
  [ -f "$root/$file" ] || fail "the package has no /usr/$file"
done

for program in bezier bezier-replay; do
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/$program" --version 2>&1)
  [ "$got" = "$program $version" ] || fail "/usr/bin/$program --version says: $got"
done

# A short session: the shaded mesh, its frame and its export, from the unpacked tool and
# from the build's own; both must write the same bytes.
printf 'key space\nrdown 300 200\nmove 340 260\nrup 340 260\nshot turned\nkey tab\n' >"$work/script.txt"
"$root/bin/bezier-replay" "$work/script.txt" "$work/unpacked" || fail "the unpacked bezier-replay failed"
"$replay" "$work/script.txt" "$work/built" || fail "the build's bezier-replay failed"
for file in turned.bgra turned.png surface.3ds; do
  [ -s "$work/unpacked/$file" ] || fail "the unpacked bezier-replay wrote no $file"
  cmp -s "$work/unpacked/$file" "$work/built/$file" || fail "$file differs from the build's"
done

desktop=$root/share/applications/bezier.desktop
grep -qx 'Type=Application' "$desktop" || fail "the desktop entry is not an application"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/bin/$exec_program" ] || fail "the desktop entry runs '$exec_program', which the package lacks"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "the desktop entry's icon '$icon' is not in the package"

# PNG signature, then the IHDR chunk's width and height.
header=$(od -An -tx1 -N24 "$root/share/icons/hicolor/256x256/apps/bezier.png" | tr -d ' \n')
[ "${header:0:32}" = 89504e470d0a1a0a0000000d49484452 ] || fail "the icon is not a PNG"
[ "${header:32:16}" = 0000010000000100 ] || fail "the icon is not 256 x 256: ${header:32:16}"

if command -v man >/dev/null 2>&1; then
  for page in bezier bezier-replay; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page of $page: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/share/man/man1/$page.1" 2>/dev/null | grep -q "$version" ||
      fail "the manual page of $page does not give the version"
  done
fi

end_if_failed package
echo "PASS: $(basename "$deb") unpacks and runs"
