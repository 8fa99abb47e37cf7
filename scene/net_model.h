#pragma once
// A net file as a model, and a model's edits back into a net file.
//
// Which points are one point: in the index format (and free-form OBJ), the patches'
// points that name the same vertex; in the patch format with two or more patches, points of bit-identical
// coordinates; a one-patch model of the patch format (a one-patch file, or one patch
// opened alone) keeps its 16 points in order, as a ControlNet has them. Model points are
// numbered in the order the patches first use them, so that a patch whose 16 points are
// all different is points 0..15 of a one-patch model in either format.
//
// Saving: a model point is edited when its bits differ from those it had when the file
// was last read or saved, and a patch when its point numbers differ (a split). An edited
// point changes its vertex (index format) or every patch that uses it (patch format);
// a point the file has no vertex for yet (a split's) becomes a new vertex after the
// table's; the patches are the model's when its patch table changed. Everything else is
// taken from the file as it is on disk now, so that edits made meanwhile by others are
// kept. An edited vertex or patch that changed on disk since the last read or save is a
// conflict (a split patch is edited through all of its points), as is any change of the
// file's shape (its format, patch count, patch table or vertex count) on disk.
#include <cstdint>

#include "scene/model.h"
#include "scene/net_file.h"

// Where a model's points live in the file it was built from.
struct NetModelSource {
    int32_t firstPatch;                     // the file's patch that is the model's patch 0
    int32_t mappedPoints;                   // index format: points 0 .. mappedPoints - 1 have a vertex
    int32_t fileVertex[kMaxModelPoints];    // index format: each point's vertex (0-based)
};

// Builds the model of every patch of `file` (`patchNumber` 0) or of patch `patchNumber`
// alone (1-based; it must exist). `file` must hold at least one patch.
void buildNetModel(const NetFile& file, int32_t patchNumber, Model* model, NetModelSource* source);

enum class NetMerge : uint8_t {
    Merged,         // `result` holds the disk's file with this model's edits
    Conflict,       // an edited vertex or patch also changed on disk
    ShapeChanged,   // the disk's file has another format, patch table or patch count
    TooManyVertices,  // the new points would pass kMaxNetVertices in the file's table
};

// Puts the model's edits (its changes since `known`, the model at the last read or save)
// into `result`, starting from `disk`, the file as it is now; `synced` is the file as it
// was at the last read or save. With `overwrite`, conflicts are settled for this model's
// edits, and a changed shape gives `synced` with the edits. `result` may not be `disk` or
// `synced`. On a conflict `conflictAt` is the first patch (patch format) or vertex (index
// format) in conflict, 0-based. A model whose patch table changed is one of every patch
// of its file (source.firstPatch 0); its patches are the file's.
NetMerge mergeModelEdits(const Model& model, const Model& known, const NetModelSource& source,
                         const NetFile& synced, const NetFile& disk, bool overwrite, NetFile* result,
                         int32_t* conflictAt);

// After `merged`, a merge of `model`, was written: the model's new points are its new
// vertices from now on.
void takeMergedVertices(const NetFile& merged, const Model& model, NetModelSource* source);

// Sets every point of `model` to its value in `file`, the file it was built from or one of
// the same shape (as a merge leaves it): a point several patches share takes its first
// patch's value.
void takeFilePoints(const NetFile& file, const NetModelSource& source, Model* model);
