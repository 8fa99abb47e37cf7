#pragma once
// The arithmetic of the surface tessellations, on storage the caller owns: bezier-export's
// (tessellation/surface_mesh.h, sized to each mesh) and G's (tessellation/key_surface_mesh.h, static,
// sized for the largest model) lay out the same vertices and triangles from it.

#include <cstdint>

#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/view_transform.h"
#include "tessellation/chord_grid.h"

struct MeshPoint {
    double x, y, z;
};

// The mesh's arrays, long enough for what the tessellation writes into them; the counts
// and bounds are filled in.
struct MeshArrays {
    float* positions;    // x, y, z per vertex
    float* normals;      // unit
    float* texcoords;    // u, v per vertex
    float* colours;      // red, green, blue in 0..1
    uint32_t* indices;   // three per triangle
    int32_t vertexCount;
    int32_t triangleCount;
    float minimum[3];
    float maximum[3];
};

// One patch edge, as a model's tessellation sorts them to find the shared ones.
struct EdgeRecord {
    int32_t points[4];  // the edge's model points, in the lesser of its two directions
    int32_t patch, edge;
    bool reversed;      // the points run against the edge's own direction
};

// One patch corner: its model point and its sample.
struct CornerRecord {
    int32_t point;
    uint32_t sample;
};

// A model's working storage: `samples` = patchCount * (steps + 1)^2 of each per-sample
// array, 4 * patchCount records of each kind.
struct ModelWorkspace {
    MeshPoint* positions;   // per sample, in the export axes
    MeshPoint* normals;     // per sample, unit
    uint32_t* parent;       // per sample: the groups of samples that are one vertex
    uint32_t* vertexOf;     // per sample
    uint32_t* firstSample;  // per vertex
    MeshPoint* normalSums;  // per vertex
    EdgeRecord* edges;
    CornerRecord* corners;
    int32_t vertexCount;    // set by groupModelSamples
    bool flip;              // set by groupModelSamples: the triangles turn the other way
};

// One patch, as tessellateSurface (tessellation/surface_mesh.h) describes it: (steps + 1)^2
// vertices and 2 steps^2 triangles into `mesh`; `exact` holds (steps + 1)^2 points.
//
// The colours follow the filled mode at both angles 0 and `viewScale` view units a model
// unit (scene/view_transform.h's viewScale of a zoom step: the view the net opens in).
void tessellatePatchInto(const NetPatch& patch, int32_t steps, MeshPoint* exact, MeshArrays* mesh,
                         double viewScale = kViewScale);

// A whole model, as tessellateModelSurface describes it, in two steps: the samples and
// which of them are one vertex (so the caller can size the mesh: workspace->vertexCount
// vertices, at most 2 patchCount steps^2 triangles), then the mesh itself.
// With `grids` (one a patch, shared edges of the same count: tessellation/chord_grid.h),
// patch p is grids[p].across x grids[p].down quads instead, and the samples are
// the sum of (across + 1)(down + 1).
void groupModelSamples(const Model& model, int32_t steps, ModelWorkspace* workspace,
                       const PatchGrid* grids = nullptr);
void layOutModelMesh(const Model& model, int32_t steps, const ModelWorkspace& workspace, MeshArrays* mesh,
                     const PatchGrid* grids = nullptr, double viewScale = kViewScale);
