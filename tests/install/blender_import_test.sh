#!/usr/bin/env bash
# Blender, as Debian ships it, imports bezier-export's --up z glTF of the teapot upright:
# its bounds in Blender (z up) are the teapot's own x, y and z, the bottom at z 0 and the
# knob on top. Skipped (exit 77) where Blender is not installed: it is
# a large package that the test run does not install.
# usage: blender_import_test.sh BEZIER_EXPORT NODE TEAPOT_SCRIPT
set -u -o pipefail
export_tool=$1
node=$2
teapot=$3
if ! command -v blender >/dev/null 2>&1; then
  echo "SKIP: Blender is not installed"
  exit 77
fi
if ! /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  echo "SKIP: Blender's glTF importer needs python3-numpy, which Blender recommends"
  exit 77
fi
. "$(dirname "$0")/checks.sh" blender

"$node" "$teapot" "$work" >/dev/null || { echo "FAIL: no teapot"; exit 1; }
"$export_tool" "$work/teapot-index.bpt" --up z --steps 8 "$work/teapot.glb" || { echo "FAIL: bezier-export"; exit 1; }
cat >"$work/bounds.py" <<'PY'
import sys
import bpy
bpy.ops.wm.read_factory_settings(use_empty=True)
# Smooth shading: Debian 12's Blender 3.4 guesses flat faces (its default, NORMALS) with
# numpy's bool alias, which its numpy 1.24 no longer has.
bpy.ops.import_scene.gltf(filepath=sys.argv[sys.argv.index('--') + 1], import_shading='SMOOTH')
low, high = [float('inf')] * 3, [float('-inf')] * 3
for item in bpy.context.scene.objects:
    if item.type != 'MESH':
        continue
    for vertex in item.data.vertices:
        world = item.matrix_world @ vertex.co
        for axis in range(3):
            low[axis] = min(low[axis], world[axis])
            high[axis] = max(high[axis], world[axis])
print('BOUNDS %.4f %.4f %.4f %.4f %.4f %.4f' % (low[0], low[1], low[2], high[0], high[1], high[2]))
PY
bounds=$(blender --background --factory-startup --python "$work/bounds.py" -- "$work/teapot.glb" 2>&1 | sed -n 's/^BOUNDS //p')
[ -n "$bounds" ] || { echo "FAIL: Blender imported nothing"; exit 1; }
echo "Blender's bounds: $bounds"
# The teapot's own bounds, from the POSITION accessor of the same export as JSON: glTF's
# (x, z, -y) of model space with --up z, which Blender turns back to (x, y, z), z up.
"$export_tool" "$work/teapot-index.bpt" --up z --steps 8 "$work/teapot.gltf" || { echo "FAIL: bezier-export"; exit 1; }
python3 - "$work/teapot.gltf" $bounds <<'PY' || fail "the teapot does not stand upright in Blender"
import json, sys
gltf = json.load(open(sys.argv[1]))
accessor = gltf['accessors'][gltf['meshes'][0]['primitives'][0]['attributes']['POSITION']]
(gx0, gy0, gz0), (gx1, gy1, gz1) = accessor['min'], accessor['max']
want = [gx0, -gz1, gy0, gx1, -gz0, gy1]  # model x, y, z: low, then high
got = [float(v) for v in sys.argv[2:]]
assert all(abs(a - b) < 1e-3 for a, b in zip(got, want)), (got, want)
assert want[2] > -1e-3 and want[5] > 3, want  # the bottom at z 0, the knob above 3
PY
end_if_failed blender
echo "PASS: Blender imports the teapot upright"
