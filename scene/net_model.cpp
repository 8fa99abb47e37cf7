#include "scene/net_model.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Compares bits, not values: +0 and -0 are different points.
bool sameBits(const ControlPoint& a, const ControlPoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Finds points of bit-identical coordinates among up to kMaxModelPoints: an open
// addressing table of point numbers, twice as large, so that it never fills.
constexpr int32_t kSlots = 2 * kMaxModelPoints;
constexpr int32_t kEmpty = -1;

struct PointTable {
    int32_t slot[kSlots];   // a model point, or kEmpty
    int32_t seen[kMaxNetVertices];  // index format: each vertex's model point, or kEmpty
};

PointTable table;

// Hashes the same bits that sameBits compares, so equal points start at the same slot.
uint32_t hashOf(const ControlPoint& p) {
    uint32_t h = std::bit_cast<uint32_t>(p.x) * 0x9E3779B1u;
    h = (h ^ (h >> 15) ^ std::bit_cast<uint32_t>(p.y)) * 0x85EBCA77u;
    h = (h ^ (h >> 13) ^ std::bit_cast<uint32_t>(p.z)) * 0xC2B2AE3Du;
    return h ^ (h >> 16);
}

// The model point with the bits of `p`, made when there is none yet.
int32_t pointWithBits(const ControlPoint& p, Model* model) {
    uint32_t at = hashOf(p) % kSlots;
    // Linear probing, wrapping from the last slot to 0. The empty slot that ends the search is
    // where the new point goes.
    for (;;) {
        const int32_t n = table.slot[at];
        if (n == kEmpty) break;
        if (sameBits(model->points[n], p)) return n;
        at = (at + 1) % kSlots;
    }
    const int32_t n = model->pointCount++;
    model->points[n] = p;
    table.slot[at] = n;
    return n;
}

bool sameShape(const NetFile& a, const NetFile& b) {
    if (a.format != b.format || a.patchCount != b.patchCount) return false;
    if (a.format == NetFormat::Patches) return true;
    // Only the rows in use count; those past patchCount may differ.
    return a.numberBase == b.numberBase && a.vertexCount == b.vertexCount &&
           std::memcmp(a.patchVertices, b.patchVertices, static_cast<size_t>(a.patchCount) * sizeof a.patchVertices[0]) == 0;
}

bool samePatch(const NetPatch& a, const NetPatch& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void buildNetModel(const NetFile& file, int32_t patchNumber, Model* model, NetModelSource* source) {
    const int32_t first = patchNumber == 0 ? 0 : patchNumber - 1;
    const int32_t count = patchNumber == 0 ? file.patchCount : 1;
    model->patchCount = count;
    model->pointCount = 0;
    source->firstPatch = first;
    if (hasVertexTable(file.format)) {
        for (int32_t v = 0; v < file.vertexCount; ++v) table.seen[v] = kEmpty;
        for (int32_t p = 0; p < count; ++p) {
            for (int32_t k = 0; k < kPointCount; ++k) {
                const int32_t vertex = file.patchVertices[first + p][k];
                if (table.seen[vertex] == kEmpty) {
                    table.seen[vertex] = model->pointCount;
                    source->fileVertex[model->pointCount] = vertex;
                    model->points[model->pointCount++] = file.vertices[vertex];
                }
                model->patchPoints[p][k] = table.seen[vertex];
            }
        }
        source->mappedPoints = model->pointCount;
        return;
    }
    if (count == 1) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            model->points[k] = file.patches[first].points[k];
            model->patchPoints[0][k] = k;
        }
        model->pointCount = kPointCount;
        return;
    }
    for (int32_t& slot : table.slot) slot = kEmpty;
    for (int32_t p = 0; p < count; ++p) {
        for (int32_t k = 0; k < kPointCount; ++k) {
            model->patchPoints[p][k] = pointWithBits(file.patches[first + p].points[k], model);
        }
    }
}

NetMerge mergeModelEdits(const Model& model, const Model& known, const NetModelSource& source,
                         const NetFile& synced, const NetFile& disk, bool overwrite, NetFile* result,
                         int32_t* conflictAt) {
    const bool shapeKept = sameShape(synced, disk);
    if (!shapeKept && !overwrite) return NetMerge::ShapeChanged;
    const NetFile& base = shapeKept ? disk : synced;
    bool conflict = false;
    auto noteConflict = [&](int32_t at) {
        if (!conflict) *conflictAt = at;
        conflict = true;
    };
    auto edited = [&](int32_t point) {
        return point >= known.pointCount || !sameBits(model.points[point], known.points[point]);
    };
    // A patch whose point numbers changed: split, or made by a split.
    auto renumbered = [&](int32_t patch) {
        return patch >= known.patchCount ||
               std::memcmp(model.patchPoints[patch], known.patchPoints[patch], sizeof model.patchPoints[patch]) != 0;
    };
    bool tableChanged = model.patchCount != known.patchCount;
    for (int32_t p = 0; p < model.patchCount && !tableChanged; ++p) tableChanged = renumbered(p);
    if (hasVertexTable(synced.format)) {
        const int32_t mapped = std::min(source.mappedPoints, model.pointCount);
        const int32_t added = model.pointCount - mapped;
        if (base.vertexCount + added > kMaxNetVertices) return NetMerge::TooManyVertices;
        *result = base;
        auto vertexOf = [&](int32_t point) { return point < mapped ? source.fileVertex[point] : base.vertexCount + point - mapped; };
        for (int32_t n = 0; n < model.pointCount; ++n) {
            if (!edited(n)) continue;
            const int32_t vertex = vertexOf(n);
            if (shapeKept && n < mapped && !sameBits(disk.vertices[vertex], synced.vertices[vertex])) noteConflict(vertex);
            result->vertices[vertex] = model.points[n];
        }
        result->vertexCount = base.vertexCount + added;
        if (tableChanged) {
            // A split patch was made of its vertices as they were here.
            for (int32_t p = 0; p < known.patchCount && p < synced.patchCount && shapeKept; ++p) {
                if (p < model.patchCount && !renumbered(p)) continue;
                for (const int32_t vertex : synced.patchVertices[p])
                    if (!sameBits(disk.vertices[vertex], synced.vertices[vertex])) noteConflict(vertex);
            }
            result->patchCount = model.patchCount;
            for (int32_t p = 0; p < model.patchCount; ++p)
                for (int32_t k = 0; k < kPointCount; ++k) result->patchVertices[p][k] = vertexOf(model.patchPoints[p][k]);
        }
        resolveNetPatches(result);
    } else {
        *result = base;
        for (int32_t p = 0; p < model.patchCount; ++p) {
            bool patchEdited = renumbered(p);
            for (int32_t k = 0; k < kPointCount; ++k) patchEdited = patchEdited || edited(model.patchPoints[p][k]);
            if (!patchEdited) continue;
            const int32_t filePatch = source.firstPatch + p;
            if (shapeKept && filePatch < synced.patchCount && !samePatch(disk.patches[filePatch], synced.patches[filePatch])) {
                noteConflict(filePatch);
            }
            for (int32_t k = 0; k < kPointCount; ++k) {
                result->patches[filePatch].points[k] = model.points[model.patchPoints[p][k]];
            }
        }
        if (tableChanged) result->patchCount = model.patchCount;
    }
    return conflict && !overwrite ? NetMerge::Conflict : NetMerge::Merged;
}

void takeMergedVertices(const NetFile& merged, const Model& model, NetModelSource* source) {
    if (!hasVertexTable(merged.format) || model.pointCount <= source->mappedPoints) return;
    const int32_t first = merged.vertexCount - (model.pointCount - source->mappedPoints);
    for (int32_t n = source->mappedPoints; n < model.pointCount; ++n) source->fileVertex[n] = first + n - source->mappedPoints;
    source->mappedPoints = model.pointCount;
}

void takeFilePoints(const NetFile& file, const NetModelSource& source, Model* model) {
    if (file.format == NetFormat::Indexed) {
        for (int32_t n = 0; n < model->pointCount; ++n) model->points[n] = file.vertices[source.fileVertex[n]];
        return;
    }
    // Backwards, so that the first patch's value is the one left.
    for (int32_t p = model->patchCount - 1; p >= 0; --p) {
        for (int32_t k = kPointCount - 1; k >= 0; --k) {
            model->points[model->patchPoints[p][k]] = file.patches[source.firstPatch + p].points[k];
        }
    }
}
