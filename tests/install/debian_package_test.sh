#!/usr/bin/env bash
# Makes the .deb as `make deb` does (the programs built with the distribution's flags by
# scripts/distribution-build, packed by CPack), checks it with lintian, pedantic (no
# errors, no warnings), checks that the flags took (every program bound now, with the
# stack protector, and only bezier-export linking the CAD kernel) and that the recorded
# sessions give their frames under them, unpacks it with dpkg-deb -x as dpkg would lay it
# out, and checks what it holds: the three programs run from the unpacked tree
# (--version, a short script whose frame and export must be the build's own, byte for
# byte, and an export of its saved net), the desktop entry is valid and names a program,
# an icon and a file type that are in the package, the icons are PNGs of their sizes and
# a well-formed SVG, the file type is recognised by name and by content, the AppStream
# metadata is valid and its screenshots are docs/'s pictures, and the manual pages are
# compressed and format without warnings.
# usage: debian_package_test.sh SOURCE_DIR VERSION BEZIER_REPLAY
set -u -o pipefail
source=$1
version=$2
replay=$3
. "$(dirname "$0")/checks.sh" package

if ! "$source/scripts/distribution-build" "$source" "$work/build" "${JOBS:-4}" >"$work/build.log" 2>&1 ||
   ! cpack -G DEB --config "$work/build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  tail -20 "$work/build.log" "$work/cpack.log"
  echo "FAIL: no package made with the distribution's flags"
  exit 1
fi
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one .deb: ${debs[*]}"; exit 1; }
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = bezier ] || fail "the package is $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the version is $(dpkg-deb -f "$deb" Version)"
# lintian's tags go to stdout, one a line; its note about running as root to stderr.
if command -v lintian >/dev/null 2>&1; then
  tags=$(lintian --pedantic -I -E --fail-on none "$deb" 2>"$work/lintian.err")
  echo "lintian: ${tags:-no tags}"
  [ -z "$(grep -E '^[EW]: ' <<<"$tags")" ] || fail "lintian finds errors or warnings"
else
  fail "lintian is not installed (scripts/install-deps)"
fi

dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
root=$work/root/usr

# The hardening: relocations read-only and bound at start (BIND_NOW), the stack
# protector in. The CAD kernel is bezier-export's alone.
for program in bezier bezier-replay bezier-export; do
  dynamic=$(readelf -d "$root/bin/$program")
  grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$program is not bound now"
  # (Read whole first: grep -q would end the pipe early, which pipefail counts as failure.)
  segments=$(readelf -lW "$root/bin/$program")
  grep -q GNU_RELRO <<<"$segments" || fail "$program has no read-only relocations"
  symbols=$(readelf --dyn-syms -W "$root/bin/$program")
  grep -q __stack_chk_fail <<<"$symbols" || fail "$program has no stack protector"
  kernel=$(grep -c 'NEEDED.*libTK' <<<"$dynamic")
  if [ "$program" = bezier-export ]; then
    [ "$kernel" -gt 0 ] || fail "bezier-export does not link the CAD kernel"
  else
    [ "$kernel" -eq 0 ] || fail "$program links the CAD kernel"
  fi
done
"$source/tests/golden/golden_frames_test.sh" "$work/build/platform/headless/bezier-replay" >"$work/golden.log" 2>&1 ||
  { tail -5 "$work/golden.log"; fail "the recorded sessions differ under the distribution's flags"; }

sizes=(16 24 32 48 64 128 256)
for file in bin/bezier bin/bezier-replay bin/bezier-export share/applications/bezier.desktop \
            share/man/man1/bezier.1.gz share/man/man1/bezier-replay.1.gz \
            share/man/man1/bezier-export.1.gz share/doc/bezier/copyright \
            share/doc/bezier/changelog.gz share/mime/packages/bezier.xml \
            share/metainfo/org.example.bezier.metainfo.xml \
            share/icons/hicolor/scalable/apps/bezier.svg \
            "${sizes[@]/#/share/icons/hicolor/}"; do
  case $file in share/icons/hicolor/[0-9]*) file="${file}x${file##*/}/apps/bezier.png" ;; esac
  [ -f "$root/$file" ] || fail "the package has no /usr/$file"
done

for program in bezier bezier-replay bezier-export; do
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

# The net the unpacked viewer saves, exported by the unpacked bezier-export.
printf 'key s\n' >"$work/save.txt"
"$root/bin/bezier-replay" "$work/save.txt" "$work/saved" || fail "the unpacked bezier-replay did not save"
"$root/bin/bezier-export" "$work/saved/surface.bpt" "$work/saved/surface.glb" ||
  fail "the unpacked bezier-export failed"
[ "$(head -c 4 "$work/saved/surface.glb" 2>/dev/null)" = glTF ] || fail "the unpacked bezier-export wrote no glTF"

desktop=$root/share/applications/bezier.desktop
if command -v desktop-file-validate >/dev/null 2>&1; then
  problems=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $problems"
  [ -z "$problems" ] || fail "desktop-file-validate: $problems"
else
  fail "desktop-file-validate is not installed (scripts/install-deps)"
fi
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/bin/$exec_program" ] || fail "the desktop entry runs '$exec_program', which the package lacks"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "the desktop entry's icon '$icon' is not in the package"

# PNG signature, then the IHDR chunk's width and height, for every size.
for size in "${sizes[@]}"; do
  header=$(od -An -tx1 -N24 "$root/share/icons/hicolor/${size}x${size}/apps/bezier.png" | tr -d ' \n')
  expected=$(printf '%08x%08x' "$size" "$size")
  [ "${header:0:32}" = 89504e470d0a1a0a0000000d49484452 ] || fail "the $size-pixel icon is not a PNG"
  [ "${header:32:16}" = "$expected" ] || fail "the $size-pixel icon is ${header:32:16}"
done
python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg" or not r.get("viewBox"))' \
  "$root/share/icons/hicolor/scalable/apps/bezier.svg" || fail "the scalable icon is not an SVG with a viewBox"

# The file type, known by its name and, without one, by the content the programs write;
# other text is not taken for it.
mime=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
[ "$mime" = model/x-bezier-patch ] || fail "the desktop entry opens '$mime'"
mkdir -p "$work/data/mime"
cp -r "$root/share/mime/packages" "$work/data/mime/"
update-mime-database "$work/data/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database refuses the file type"
cp "$work/saved/surface.bpt" "$work/saved/unnamed"
printf '12 apples\n3 3\n' >"$work/saved/other.txt"
for case in surface.bpt:model/x-bezier-patch unnamed:model/x-bezier-patch other.txt:text/plain; do
  type=$(XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share gio info -a standard::content-type \
         "$work/saved/${case%%:*}" 2>/dev/null | sed -n 's/.*content-type: //p')
  [ "$type" = "${case#*:}" ] || fail "${case%%:*} is taken for '$type', not ${case#*:}"
done

if command -v appstreamcli >/dev/null 2>&1; then
  report=$(appstreamcli validate --no-net "$root/share/metainfo/org.example.bezier.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $report"
  echo "appstreamcli: $report"
  ! grep -qE '^[EW]: ' <<<"$report" || fail "appstreamcli finds errors or warnings"
else
  fail "appstreamcli is not installed (scripts/install-deps)"
fi

# The screenshots are the README's pictures in docs/, of the sizes the metadata gives.
python3 - "$root/share/metainfo/org.example.bezier.metainfo.xml" "$source/docs" <<'PY' || fail "the metadata's screenshots are not docs/'s pictures"
import os, struct, sys, xml.etree.ElementTree as tree
images = tree.parse(sys.argv[1]).getroot().findall('./screenshots/screenshot/image')
assert images, 'no screenshots'
for image in images:
    path = os.path.join(sys.argv[2], image.text.rsplit('/docs/', 1)[1])
    with open(path, 'rb') as picture:
        width, height = struct.unpack('>II', picture.read(24)[16:24])
    assert (str(width), str(height)) == (image.get('width'), image.get('height')), path
PY

[ "$(gzip -dc "$root/share/doc/bezier/changelog.gz" | head -1)" = "bezier ($version) unstable; urgency=medium" ] ||
  fail "the changelog does not start with this version"
head -1 "$root/share/doc/bezier/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
for page in bezier bezier-replay bezier-export; do
  file="$root/share/man/man1/$page.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page of $page: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "$version" ||
    fail "the manual page of $page does not give the version"
done

end_if_failed package
echo "PASS: $(basename "$deb") unpacks and runs"
