#include "app/model_surface.h"

#include <algorithm>
#include <cstring>

#include "files/worker_threads.h"
#include "scene/model.h"
#include "tessellation/grid_mesh.h"
#include "tessellation/patch_evaluator.h"
#include "tessellation/seam_strips.h"

namespace {

// What a patch's kept results were made from, and how far they go.
struct PatchKept {
    ControlPoint view[kPointCount];
    bool samples, strips, litGrid, litStrips;
    float lo[3], hi[3];            // of its 256 samples
    float stripLo[3], stripHi[3];  // of its 33 strip samples, where it has them
};

PatchKept kept[kMaxPatches];
uint32_t serials[kMaxPatches];  // raised by every change of a patch's vertices or colours
VertexColour litColours[kMaxMeshVertices];
VertexColour litStripColours[kMaxPatches * kStripVertexCount];
KeptSurface keptSurface{serials, {}};
int32_t patchesUpdated = 0;  // the model's patch count at the last update

void boxOf(const MeshVertex* vertices, int32_t count, float lo[3], float hi[3]) {
    const float first[3] = {vertices[0].x, vertices[0].y, vertices[0].z};
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = first[a];
    for (int32_t n = 1; n < count; ++n) {
        const float v[3] = {vertices[n].x, vertices[n].y, vertices[n].z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
    }
}

void foldBox(const float lo[3], const float hi[3], float intoLo[3], float intoHi[3]) {
    for (int a = 0; a < 3; ++a) {
        intoLo[a] = std::min(intoLo[a], lo[a]);
        intoHi[a] = std::max(intoHi[a], hi[a]);
    }
}

void changed(int32_t p) {
    if (++serials[p] == 0) serials[p] = 1;  // 0 stands for none
}

void addStrips(int32_t p) {
    PatchKept& k = kept[p];
    MeshVertex* const strip = seamStrips.vertices + p * kStripVertexCount;
    evaluateStripSamples(k.view, strip);
    boxOf(strip, kStripVertexCount, k.stripLo, k.stripHi);
    k.strips = true;
    k.litStrips = false;
}

struct Update {
    bool strips, lit;
};

// The patches the update has work for, found on the caller's thread.
int32_t pending[kMaxPatches];
int32_t pendingCount = 0;
ControlPoint pendingView[kMaxPatches][kPointCount];

bool needsWork(int32_t p, const Update& update, const ControlPoint view[kPointCount]) {
    const PatchKept& k = kept[p];
    if (!k.samples || std::memcmp(view, k.view, sizeof(ControlPoint) * kPointCount) != 0) return true;
    if (update.strips && !k.strips) return true;
    return update.lit && (!k.litGrid || (update.strips && !k.litStrips));
}

void updatePatch(int32_t p, const ControlPoint view[kPointCount], const Update& update) {
    PatchKept& k = kept[p];
    if (!k.samples || std::memcmp(view, k.view, sizeof k.view) != 0) {
        std::memcpy(k.view, view, sizeof k.view);
        MeshVertex* const samples = gridMesh.vertices + p * kVertexCount;
        SampleBox box;
        evaluatePatchSamples(view, samples, &box);
        std::memcpy(k.lo, box.lo, sizeof k.lo);
        std::memcpy(k.hi, box.hi, sizeof k.hi);
        k.samples = true;
        k.strips = k.litGrid = k.litStrips = false;
    }
    if (update.strips && !k.strips) addStrips(p);
    if (update.lit && (!k.litGrid || (update.strips && !k.litStrips))) {
        lightPatch(view, litColours + p * kVertexCount, update.strips ? litStripColours + p * kStripVertexCount : nullptr);
        k.litGrid = true;
        k.litStrips = update.strips;
    }
    changed(p);
}

// The least work, in patch evaluations, that is shared by the threads.
constexpr int32_t kWorkForThreads = 128;

// A share of the pending patches: piece, piece + kPieces, ...
constexpr int32_t kPieces = 4 * kMaxWorkerThreads;

void updateShare(int32_t piece, void* context) {
    const Update& update = *static_cast<const Update*>(context);
    for (int32_t n = piece; n < pendingCount; n += kPieces) updatePatch(pending[n], pendingView[n], update);
}

}  // namespace

void updateModelSurface(bool strips, bool lit) {
    Update update{strips, lit};
    // Which patches have work, then that work, shared by the threads where it is more
    // than a drag's few patches.
    pendingCount = 0;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        ControlPoint* const view = pendingView[pendingCount];
        for (int i = 0; i < kPointCount; ++i) view[i] = modelView.points[model.patchPoints[p][i]];
        if (needsWork(p, update, view)) pending[pendingCount++] = p;
    }
    // Threads pay for their hand-over only with enough work: a patch's lighting costs
    // about eight of its evaluations.
    const int32_t work = pendingCount * (lit ? 8 : 1);
    if (workerThreadCount() == 1 || work < kWorkForThreads)
        for (int32_t n = 0; n < pendingCount; ++n) updatePatch(pending[n], pendingView[n], update);
    else
        runPieces(std::min(pendingCount, kPieces), updateShare, &update);
    patchesUpdated = model.patchCount;
    gridMesh.vertexCount = static_cast<uint32_t>(model.patchCount) * kVertexCount;
    seamStrips.patchCount = strips ? model.patchCount : 0;
    // The box of every vertex the mesh pass draws: the strips' too where it draws them.
    float lo[3], hi[3];
    std::memcpy(lo, kept[0].lo, sizeof lo);
    std::memcpy(hi, kept[0].hi, sizeof hi);
    const bool withStrips = strips && model.patchCount >= 2;
    for (int32_t p = 0; p < model.patchCount; ++p) {
        foldBox(kept[p].lo, kept[p].hi, lo, hi);
        if (withStrips) foldBox(kept[p].stripLo, kept[p].stripHi, lo, hi);
    }
    keptSurface.box = colourBoxFrom(lo, hi);
}

void addModelStrips() {
    // A lone patch has none, as it is drawn.
    if (patchesUpdated < 2 || seamStrips.patchCount >= patchesUpdated) return;
    for (int32_t p = 0; p < patchesUpdated; ++p)
        if (!kept[p].strips) {
            addStrips(p);
            changed(p);
        }
    seamStrips.patchCount = patchesUpdated;
}

const VertexColour* modelLitColours() { return litColours; }
const VertexColour* modelLitStripColours() { return litStripColours; }
const KeptSurface* keptModelSurface() { return &keptSurface; }

const ControlPoint* modelPatchView(int32_t patch) { return kept[patch].view; }

RowBand modelPatchSurfaceRows(int32_t patch, bool strips, bool points) {
    const PatchKept& k = kept[patch];
    float lo = k.lo[1], hi = k.hi[1];
    if (strips && k.strips) {
        lo = std::min(lo, k.stripLo[1]);
        hi = std::max(hi, k.stripHi[1]);
    }
    // The samples are whole numbers; a corner's row is the sample's y + 500 as a 16-bit
    // value, a point's the same held to 1 .. 999.
    const double top = static_cast<double>(lo) + kScreenOffset, bottom = static_cast<double>(hi) + kScreenOffset;
    if (!(top >= INT16_MIN && bottom <= INT16_MAX)) return kAllRows;
    if (points) {
        const double last = kImageSize - 1;
        return RowBand{static_cast<int32_t>(std::clamp(top, 1.0, last)), static_cast<int32_t>(std::clamp(bottom, 1.0, last)) + 1};
    }
    const auto first = static_cast<int32_t>(std::clamp(top, 0.0, static_cast<double>(kImageSize)));
    const auto end = static_cast<int32_t>(std::clamp(bottom + 1.0, 0.0, static_cast<double>(kImageSize)));
    return RowBand{first, end};
}

void forgetModelSurface() {
    for (PatchKept& k : kept) k.samples = false;
    // The serials only ever rise, so that no corners built before can pass for new ones.
    for (int32_t p = 0; p < kMaxPatches; ++p) changed(p);
    patchesUpdated = 0;
}
