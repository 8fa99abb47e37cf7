#!/usr/bin/env bash
# The rooms' includes point one way, down:
#   common/ <- files/ <- scene/ <- tessellation/ <- raster/ <- export/ <- app/ <- platform/, tools/
# A source file may include a header of its own room or of one below it, never of one
# above. platform/ and tools/ are both the top and include neither each other nor, from
# one of their folders, another folder of theirs (one shell does not include another's
# files; the shared files directly in platform/ include no shell's).
# The checker first proves itself on a small tree of known faults, then checks SOURCE_DIR.
# usage: layers_test.sh SOURCE_DIR
set -u -o pipefail
source=$1
rooms=(common files scene tessellation raster export app platform tools)

# Includes that still point up, each to be removed with the fault it stands for, as
# "file:included/header.h". None at present.
allowed=()

# Prints every include of a room above, as "file:line: #include "..." (reason)".
violations() {
  local tree=$1
  (cd "$tree" && find "${rooms[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) 2>/dev/null |
    LC_ALL=C sort | xargs -r awk -v list="${rooms[*]}" -v allowed="${allowed[*]:-}" '
      BEGIN {
        n = split(list, names, " ")
        for (i = 1; i <= n; ++i) rank[names[i]] = i
        split(allowed, exempt, " ")
        for (i in exempt) skip[exempt[i]] = 1
      }
      match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
        header = $0
        sub(/^[^"]*"/, "", header)
        sub(/".*$/, "", header)
        to = header
        sub(/\/.*$/, "", to)
        if (!(to in rank) || header == to) next
        from = FILENAME
        sub(/\/.*$/, "", from)
        if ((FILENAME ":" header) in skip) next
        reason = ""
        if (rank[to] > rank[from] && !(rank[from] >= rank["platform"] && rank[to] >= rank["platform"])) {
          reason = to "/ is above " from "/"
        } else if (from != to && rank[from] >= rank["platform"] && rank[to] >= rank["platform"]) {
          reason = from "/ and " to "/ are both the top"
        } else if (from == to && rank[from] >= rank["platform"]) {
          # Within platform/ or tools/: a folder of theirs includes only its own and the
          # shared files directly in the room.
          split(FILENAME, own, "/")
          k = split(header, wanted, "/")
          if (k >= 3 && (length(own) < 3 || own[2] != wanted[2]))
            reason = "one folder of " from "/ includes another'"'"'s"
        }
        if (reason != "") printf "%s:%d: %s (%s)\n", FILENAME, FNR, header, reason
      }')
}

# The checker against a tree of known faults and allowed includes.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture"/{common,scene,tessellation,raster,export,app,tools/a,platform/sdl,platform/web}
printf '#include "raster/frame_image.h"\n' > "$fixture/tessellation/evaluator.cpp"
printf '#include <vector>\n  #  include "app/key_outputs.h"\n#include "scene/model.h"\n' > "$fixture/export/writer.h"
printf '#include "common/exact_math.h"\n#include "scene/view.h"\n#include "files/store.h"\n' > "$fixture/scene/net.cpp"
printf '#include "tools/a/b.h"\n#include "platform/frame_fit.h"\n#include "platform/sdl/x.h"\n' > "$fixture/platform/web/page.cpp"
printf '#include "platform/sdl/x.h"\n' > "$fixture/platform/frame_fit.h"
printf '#include "platform/frame_fit.h"\n#include "app/shell.h"\n#include "export/png.h"\n' > "$fixture/tools/a/main.cpp"
printf '#include "nlohmann/json.hpp"\n#include "model_fixtures.h"\n#include "app/version.h"\n' > "$fixture/app/run.cpp"
expected='export/writer.h:2: app/key_outputs.h (app/ is above export/)
platform/frame_fit.h:1: platform/sdl/x.h (one folder of platform/ includes another'"'"'s)
platform/web/page.cpp:1: tools/a/b.h (platform/ and tools/ are both the top)
platform/web/page.cpp:3: platform/sdl/x.h (one folder of platform/ includes another'"'"'s)
tessellation/evaluator.cpp:1: raster/frame_image.h (raster/ is above tessellation/)
tools/a/main.cpp:1: platform/frame_fit.h (tools/ and platform/ are both the top)'
found=$(violations "$fixture")
if [ "$found" != "$expected" ]; then
  echo "FAIL: the checker found, in its own fixture:"
  echo "$found"
  echo "instead of:"
  echo "$expected"
  exit 1
fi

found=$(violations "$source")
if [ -n "$found" ]; then
  echo "FAIL: includes of a room above the file's own:"
  echo "$found"
  exit 1
fi
echo "every include points down or stays in its room"
