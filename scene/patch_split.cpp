#include "scene/patch_split.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The net index of point t (0..3 along the line) of line `line` (0..3 across it): rows
// run along u, columns along v.
int32_t netIndex(SplitDirection direction, int32_t line, int32_t t) {
    return direction == SplitDirection::kU ? 4 * line + t : 4 * t + line;
}

// The four edges of a patch as lines: rows 0 and 3 (v = 0, v = 1), split by a u split;
// columns 0 and 3 (u = 0, u = 1), split by a v split.
struct EdgeLine {
    SplitDirection direction;
    int32_t line;
};
constexpr EdgeLine kEdges[4] = {{SplitDirection::kU, 0}, {SplitDirection::kU, 3}, {SplitDirection::kV, 0}, {SplitDirection::kV, 3}};

void linePoints(const Model& m, int32_t patch, SplitDirection direction, int32_t line, int32_t numbers[4]) {
    for (int32_t t = 0; t < 4; ++t) numbers[t] = m.patchPoints[patch][netIndex(direction, line, t)];
}

bool sameLine(const int32_t a[4], const int32_t b[4], bool* reversed) {
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]) {
        *reversed = false;
        return true;
    }
    if (a[0] == b[3] && a[1] == b[2] && a[2] == b[1] && a[3] == b[0]) {
        *reversed = true;
        return true;
    }
    return false;
}

bool collapsed(const int32_t n[4]) { return n[0] == n[1] && n[1] == n[2] && n[2] == n[3]; }

// A split edge's five new points (a d f e c in the order of its line as first met), or
// the edge's one point for every one where it is drawn into a point.
struct SplitEdge {
    int32_t line[4];
    int32_t made[5];
};

// A split line frees at most its two inner points, and at most half the patches split
// (the halves must fit kMaxPatches), each with two lines of its own and two edges.
constexpr int32_t kMostFreed = 2 * 4 * (kMaxPatches / 2);

struct SplitScratch {
    uint8_t reached[kMaxPatches];  // 0, or 1 + the SplitDirection the patch splits in
    int32_t queue[kMaxPatches];    // the patches reached, `reachedCount` of them
    int32_t reachedCount;
    int32_t edgeCount;
    SplitEdge edges[2 * kMaxPatches];
    // The planned split, of a model of these counts: the points it leaves to no patch
    // (each still to be read by `reads[n]` split lines before its number can be given to
    // a new point).
    int32_t patchCount, pointCount;
    uint8_t kept[kMaxModelPoints];    // 1 where a patch uses the point after the split
    uint16_t reads[kMaxModelPoints];  // new split lines that still read the point
    int32_t freedCount;
    int32_t freed[kMostFreed];  // in the order of their numbers
    int32_t ready[kMostFreed];  // in the order they come free
};
SplitScratch scratch;

float midpoint(float a, float b) { return static_cast<float>((static_cast<double>(a) + b) * 0.5); }

ControlPoint midpoint(const ControlPoint& a, const ControlPoint& b) {
    return ControlPoint{midpoint(a.x, b.x), midpoint(a.y, b.y), midpoint(a.z, b.z)};
}

// The seven points of a line's halves: p0 a d f e c p3.
void splitLine(const ControlPoint p[4], ControlPoint q[7]) {
    const ControlPoint a = midpoint(p[0], p[1]);
    const ControlPoint b = midpoint(p[1], p[2]);
    const ControlPoint c = midpoint(p[2], p[3]);
    const ControlPoint d = midpoint(a, b);
    const ControlPoint e = midpoint(b, c);
    const ControlPoint f = midpoint(d, e);
    q[0] = p[0];
    q[1] = a;
    q[2] = d;
    q[3] = f;
    q[4] = e;
    q[5] = c;
    q[6] = p[3];
}

// The patches the split reaches, marked in scratch.reached; false when one is reached in
// both directions.
bool reachPatches(const Model& m, int32_t first, SplitDirection direction, int32_t* count) {
    std::memset(scratch.reached, 0, sizeof(uint8_t) * static_cast<size_t>(m.patchCount));
    int32_t head = 0, tail = 0;
    scratch.reached[first] = static_cast<uint8_t>(1 + static_cast<int32_t>(direction));
    scratch.queue[tail++] = first;
    while (head < tail) {
        const int32_t p = scratch.queue[head++];
        const SplitDirection d = static_cast<SplitDirection>(scratch.reached[p] - 1);
        for (const int32_t line : {0, 3}) {
            int32_t edge[4];
            linePoints(m, p, d, line, edge);
            if (collapsed(edge)) continue;
            for (int32_t q = 0; q < m.patchCount; ++q) {
                for (const EdgeLine& other : kEdges) {
                    if (q == p && other.direction == d && other.line == line) continue;
                    int32_t numbers[4];
                    bool reversed = false;
                    linePoints(m, q, other.direction, other.line, numbers);
                    if (!sameLine(edge, numbers, &reversed)) continue;
                    const uint8_t wanted = static_cast<uint8_t>(1 + static_cast<int32_t>(other.direction));
                    if (scratch.reached[q] == wanted) continue;
                    if (scratch.reached[q] != 0) return false;
                    scratch.reached[q] = wanted;
                    scratch.queue[tail++] = q;
                }
            }
        }
    }
    *count = tail;
    return true;
}

// The split edge of `line` (met first or again), its new points in the order of `line`.
const SplitEdge* edgeFor(const int32_t line[4], bool* reversed) {
    for (int32_t i = 0; i < scratch.edgeCount; ++i)
        if (sameLine(scratch.edges[i].line, line, reversed)) return &scratch.edges[i];
    return nullptr;
}

}  // namespace

SplitResult planSplit(const Model& m, int32_t patch, SplitDirection direction) {
    SplitResult result{SplitOutcome::kSplit, 0, m.patchCount, m.pointCount};
    scratch.reachedCount = 0;
    if (!reachPatches(m, patch, direction, &result.patchesSplit)) {
        result.outcome = SplitOutcome::kCrossesItself;
        return result;
    }
    scratch.reachedCount = result.patchesSplit;
    // Five new points on every split edge that is not a point, counted once, and ten
    // inside every split patch; each line split anew frees its inner points, unless a
    // patch still uses them after the split.
    const size_t points = static_cast<size_t>(m.pointCount);
    std::memset(scratch.kept, 0, points);
    std::memset(scratch.reads, 0, points * sizeof scratch.reads[0]);
    scratch.edgeCount = 0;
    int32_t newPoints = 0;
    for (int32_t p = 0; p < m.patchCount; ++p) {
        if (scratch.reached[p] == 0) {
            for (const int32_t n : m.patchPoints[p]) scratch.kept[n] = 1;
            continue;
        }
        const SplitDirection d = static_cast<SplitDirection>(scratch.reached[p] - 1);
        newPoints += 10;
        for (int32_t line = 0; line < 4; ++line) {
            SplitEdge edge{};
            linePoints(m, p, d, line, edge.line);
            scratch.kept[edge.line[0]] = scratch.kept[edge.line[3]] = 1;
            bool reversed = false;
            if (line == 0 || line == 3) {
                if (collapsed(edge.line) || edgeFor(edge.line, &reversed)) continue;
                scratch.edges[scratch.edgeCount++] = edge;
                newPoints += 5;
            }
            for (int32_t t = 0; t < 4; ++t) ++scratch.reads[edge.line[t]];
        }
    }
    result.patchCount = m.patchCount + result.patchesSplit;
    result.pointCount = m.pointCount + newPoints;
    if (result.patchCount > kMaxPatches) {
        scratch.reachedCount = 0;
        result.outcome = SplitOutcome::kTooManyPatches;
        return result;
    }
    scratch.freedCount = 0;
    for (int32_t n = 0; n < m.pointCount; ++n)
        if (scratch.kept[n] == 0 && scratch.reads[n] > 0) scratch.freed[scratch.freedCount++] = n;
    scratch.patchCount = m.patchCount;
    scratch.pointCount = m.pointCount;
    result.pointCount -= scratch.freedCount;
    if (result.pointCount > kMaxModelPoints) {
        scratch.reachedCount = 0;
        result.outcome = SplitOutcome::kTooManyPoints;
    }
    return result;
}

int32_t plannedPatches(const int32_t** patches) {
    *patches = scratch.queue;
    return scratch.reachedCount;
}

int32_t plannedFreedPoints(const int32_t** points) {
    *points = scratch.freed;
    return scratch.reachedCount > 0 ? scratch.freedCount : 0;
}

void makeSplit(Model* m) {
    if (scratch.reachedCount == 0 || m->patchCount != scratch.patchCount || m->pointCount != scratch.pointCount) return;
    // A freed point's number goes to a new point once every line that reads it was split,
    // in the order they come free: each new line frees its inner points before it makes
    // five, so the count only grows, to the planned one.
    int32_t given = 0, ready = 0;  // scratch.ready[given .. ready - 1] may be given now
    const auto release = [&](int32_t n) {
        if (--scratch.reads[n] == 0 && scratch.kept[n] == 0) scratch.ready[ready++] = n;
    };
    const auto addPoint = [&](const ControlPoint& p) {
        const int32_t n = given < ready ? scratch.ready[given++] : m->pointCount++;
        m->points[n] = p;
        return n;
    };
    scratch.edgeCount = 0;
    const int32_t patchesBefore = m->patchCount;
    for (int32_t p = 0; p < patchesBefore; ++p) {
        if (scratch.reached[p] == 0) continue;
        const SplitDirection d = static_cast<SplitDirection>(scratch.reached[p] - 1);
        const int32_t second = m->patchCount++;
        for (int32_t line = 0; line < 4; ++line) {
            int32_t numbers[4];
            linePoints(*m, p, d, line, numbers);
            // The seven point numbers of the line's halves.
            int32_t q[7] = {numbers[0], -1, -1, -1, -1, -1, numbers[3]};
            const bool edge = line == 0 || line == 3;
            bool reversed = false;
            const SplitEdge* known = edge ? edgeFor(numbers, &reversed) : nullptr;
            if (edge && collapsed(numbers)) {
                for (int32_t& n : q) n = numbers[0];
            } else if (known) {
                for (int32_t i = 0; i < 5; ++i) q[1 + i] = known->made[reversed ? 4 - i : i];
            } else {
                ControlPoint p4[4], p7[7];
                for (int32_t t = 0; t < 4; ++t) p4[t] = m->points[numbers[t]];
                splitLine(p4, p7);
                for (int32_t t = 0; t < 4; ++t) release(numbers[t]);
                for (int32_t i = 1; i < 6; ++i) q[i] = addPoint(p7[i]);
                if (edge) {
                    SplitEdge& made = scratch.edges[scratch.edgeCount++];
                    std::memcpy(made.line, numbers, sizeof made.line);
                    for (int32_t i = 0; i < 5; ++i) made.made[i] = q[1 + i];
                }
            }
            for (int32_t t = 0; t < 4; ++t) {
                m->patchPoints[p][netIndex(d, line, t)] = q[t];
                m->patchPoints[second][netIndex(d, line, t)] = q[3 + t];
            }
        }
    }
    scratch.reachedCount = 0;  // made once
}

SplitResult splitPatch(const Model& m, int32_t patch, SplitDirection direction, Model* out) {
    const SplitResult result = planSplit(m, patch, direction);
    if (result.outcome != SplitOutcome::kSplit) return result;
    if (out != &m) copyModel(m, out);
    makeSplit(out);
    return result;
}

const char* splitRefusal(const SplitResult& result, char* text, int32_t capacity) {
    const size_t size = static_cast<size_t>(capacity);
    switch (result.outcome) {
        case SplitOutcome::kSplit: std::snprintf(text, size, "%s", ""); break;
        case SplitOutcome::kTooManyPatches:
            std::snprintf(text, size, "the split would make %d patches (%d split across the seams), more than the %d a model may have",
                          result.patchCount, result.patchesSplit, kMaxPatches);
            break;
        case SplitOutcome::kTooManyPoints:
            std::snprintf(text, size, "the split would make %d control points, more than the %d a model may have",
                          result.pointCount, kMaxModelPoints);
            break;
        case SplitOutcome::kCrossesItself:
            std::snprintf(text, size, "the split would run across the seams into a patch it splits the other way");
            break;
    }
    return text;
}
