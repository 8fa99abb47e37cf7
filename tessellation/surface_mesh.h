#pragma once
// The patch tessellated for bezier-export: steps x steps quads from the exact control net,
// evaluated in double precision, with what today's mesh formats carry per vertex.
//
// Axes: those of glTF, y up with the viewer on +z: (x, -y, -z) of model space, a half
// turn about x that turns no face inside out. The start-up view (both angles 0) shows
// model x to the right, y downwards and z away, so a front view of the exported mesh
// shows the patch as the viewer starts. Vertex n = j * (steps + 1) + i lies at
// u = i / steps, v = j / steps: u (the net's column direction) runs fastest, as in the
// net file.
//
// The buffers are sized once, when the mesh is laid out.

#include <cstdint>
#include <vector>

#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/view_transform.h"
#include "tessellation/chord_grid.h"
#include "tessellation/surface_tessellation.h"

constexpr int32_t kDefaultExportSteps = 64;
constexpr int32_t kMaxExportSteps = 1024;

struct SurfaceMesh {
    int32_t patchCount;              // the patches tessellated, 1 .. kMaxPatches
    int32_t steps;                   // quads along u and along v of each, 1..kMaxExportSteps
                                     // (0: each patch its own grid)
    int32_t vertexCount;             // (steps + 1)^2 for one patch; fewer than
                                     // patchCount * (steps + 1)^2 for a model (shared seams)
    int32_t triangleCount;           // 2 * steps^2 for one patch
    std::vector<float> positions;    // x, y, z per vertex, in the axes above
    std::vector<float> normals;      // unit, on the side the triangles face
    std::vector<float> texcoords;    // u, v per vertex
    std::vector<float> colours;      // red, green, blue in 0..1, as the viewer shows them
    std::vector<uint32_t> indices;   // three per triangle, counter-clockwise from the front
    float minimum[3];                // per axis over the positions
    float maximum[3];
};

// The mesh's buffers and counts as the tessellation's arrays, for the writers that take
// those (the .glb layout).
MeshArrays meshArraysOf(SurfaceMesh& mesh);

// Model space to the export axes.
inline void toExportAxes(const double model[3], double out[3]) {
    out[0] = model[0];
    out[1] = -model[1] + 0.0;  // + 0.0: a zero is written 0, not -0
    out[2] = -model[2] + 0.0;
}

// Tessellates `patch` into `mesh`, `steps` quads in each direction (1..kMaxExportSteps).
//
// Normals are the cross product of the derivatives along u and v, made unit. Where the
// derivatives give no direction (a collapsed edge, a cusp), the normal is the lit
// surface's (tessellation/surface_normals.h): a step of 1/1024 across the edge toward the
// inside of the patch, and (0, 0, 1) where the whole patch is degenerate. A derivative
// that is only a residue of rounding, far below its terms, counts as none.
//
// The triangles face the start-up view: when the surface seen from the front covers
// more area turning clockwise than counter-clockwise, winding and normals are reversed.
//
// Colours follow the viewer's filled mode at the start-up view: in view units (three
// times model units), red grows with x, green with y and blue with depth from the
// bounding box's low corner, each as (distance x range / 255), saturating at 255.
//
// `viewScale` sets the colours' view (tessellation/surface_tessellation.h): the starting
// one unless given.
void tessellateSurface(const NetPatch& patch, int32_t steps, SurfaceMesh* mesh, double viewScale = kViewScale);

// The most samples a model's tessellation may take (patches times (steps + 1)^2), which
// keeps its working storage to about a gigabyte.
constexpr int64_t kMaxModelSamples = int64_t{1} << 23;

// Tessellates every patch of `model` into one mesh, each patch as tessellateSurface does
// it, with the seams shared: where patches share the four control points of an edge (in
// either direction), the edge's samples are one vertex, and so are the corners of patches
// that share the corner's control point; an edge whose four points are one point is one
// vertex. A shared vertex takes the position and texture coordinates of the first patch
// that has it, and the normalised sum of the unit normals of all the patches' samples it
// stands for, so shading runs smoothly across the seams (the first patch's normal where
// they cancel out). Triangles left with two corners on one vertex are dropped.
//
// The whole model faces one way: outward (triangles counter-clockwise seen from outside)
// when it encloses a volume, as a teapot does, and else toward the start-up view as one
// patch does. Colours come from one bounding box over all the vertices.
//
// With `grids` (tessellation/chord_grid.h: one per patch, shared edges of the same count),
// each patch is its own grid instead, and `steps` is 0 in the mesh.
void tessellateModelSurface(const Model& model, int32_t steps, SurfaceMesh* mesh, const PatchGrid* grids = nullptr,
                            double viewScale = kViewScale);
