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

// At most half the patches split (the halves must fit kMaxPatches), each with ten new
// points of its own and five on each of its two split edges.
constexpr int32_t kMostNewPoints = 20 * (kMaxPatches / 2);

struct SplitScratch {
    uint8_t reached[kMaxPatches];  // 0, or 1 + the SplitDirection the patch splits in
    int32_t queue[kMaxPatches];
    int32_t edgeCount;
    SplitEdge edges[2 * kMaxPatches];
    // The model being made, before it is known to fit.
    int32_t patchPoints[kMaxPatches][kPointCount];
    ControlPoint points[kMaxModelPoints + kMostNewPoints];
    uint8_t used[kMaxModelPoints + kMostNewPoints];  // 1 before, 2 after the split, 3 both
    int32_t renumbered[kMostNewPoints];              // a new point's final number, by its order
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

SplitResult splitPatch(const Model& m, int32_t patch, SplitDirection direction, Model* out) {
    SplitResult result{SplitOutcome::kSplit, 0, m.patchCount, m.pointCount};
    if (!reachPatches(m, patch, direction, &result.patchesSplit)) {
        result.outcome = SplitOutcome::kCrossesItself;
        return result;
    }
    // Five new points on every split edge that is not a point, counted once, and ten
    // inside every split patch.
    scratch.edgeCount = 0;
    int32_t newPoints = 0;
    for (int32_t p = 0; p < m.patchCount; ++p) {
        if (scratch.reached[p] == 0) continue;
        const SplitDirection d = static_cast<SplitDirection>(scratch.reached[p] - 1);
        newPoints += 10;
        for (const int32_t line : {0, 3}) {
            SplitEdge edge{};
            linePoints(m, p, d, line, edge.line);
            bool reversed = false;
            if (collapsed(edge.line) || edgeFor(edge.line, &reversed)) continue;
            scratch.edges[scratch.edgeCount++] = edge;
            newPoints += 5;
        }
    }
    result.patchCount = m.patchCount + result.patchesSplit;
    result.pointCount = m.pointCount + newPoints;  // before the inner points go
    if (result.patchCount > kMaxPatches) {
        result.outcome = SplitOutcome::kTooManyPatches;
        return result;
    }

    // The halves, into the scratch model.
    int32_t patchCount = m.patchCount;
    int32_t pointCount = m.pointCount;
    std::memcpy(scratch.points, m.points, sizeof(ControlPoint) * static_cast<size_t>(m.pointCount));
    std::memcpy(scratch.patchPoints, m.patchPoints, sizeof(m.patchPoints[0]) * static_cast<size_t>(m.patchCount));
    scratch.edgeCount = 0;
    const auto addPoint = [&](const ControlPoint& p) {
        scratch.points[pointCount] = p;
        return pointCount++;
    };
    for (int32_t p = 0; p < m.patchCount; ++p) {
        if (scratch.reached[p] == 0) continue;
        const SplitDirection d = static_cast<SplitDirection>(scratch.reached[p] - 1);
        const int32_t second = patchCount++;
        for (int32_t line = 0; line < 4; ++line) {
            int32_t numbers[4];
            linePoints(m, p, d, line, numbers);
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
                for (int32_t t = 0; t < 4; ++t) p4[t] = m.points[numbers[t]];
                splitLine(p4, p7);
                for (int32_t i = 1; i < 6; ++i) q[i] = addPoint(p7[i]);
                if (edge) {
                    SplitEdge& made = scratch.edges[scratch.edgeCount++];
                    std::memcpy(made.line, numbers, sizeof made.line);
                    for (int32_t i = 0; i < 5; ++i) made.made[i] = q[1 + i];
                }
            }
            for (int32_t t = 0; t < 4; ++t) {
                scratch.patchPoints[p][netIndex(d, line, t)] = q[t];
                scratch.patchPoints[second][netIndex(d, line, t)] = q[3 + t];
            }
        }
    }
    // The inner points of the split lines are left to no patch: the last new points take
    // their numbers, so that the model holds only points its patches use, as a file read
    // in would, and every other point keeps its number.
    std::memset(scratch.used, 0, static_cast<size_t>(pointCount));
    for (int32_t p = 0; p < m.patchCount; ++p)
        for (const int32_t n : m.patchPoints[p]) scratch.used[n] |= 1;
    for (int32_t p = 0; p < patchCount; ++p)
        for (const int32_t n : scratch.patchPoints[p]) scratch.used[n] |= 2;
    const int32_t firstNew = m.pointCount;
    for (int32_t i = 0; i < pointCount - firstNew; ++i) scratch.renumbered[i] = firstNew + i;
    int32_t last = pointCount;  // the new points from here on have moved
    for (int32_t n = 0; n < m.pointCount && last > firstNew; ++n) {
        if (scratch.used[n] != 1) continue;
        --last;
        scratch.points[n] = scratch.points[last];
        scratch.renumbered[last - firstNew] = n;
    }
    for (int32_t p = 0; p < patchCount; ++p)
        for (int32_t& n : scratch.patchPoints[p])
            if (n >= firstNew) n = scratch.renumbered[n - firstNew];
    pointCount = last;
    result.pointCount = pointCount;
    if (pointCount > kMaxModelPoints) {
        result.outcome = SplitOutcome::kTooManyPoints;
        return result;
    }
    out->patchCount = patchCount;
    out->pointCount = pointCount;
    std::memcpy(out->points, scratch.points, sizeof(ControlPoint) * static_cast<size_t>(pointCount));
    std::memcpy(out->patchPoints, scratch.patchPoints, sizeof(scratch.patchPoints[0]) * static_cast<size_t>(patchCount));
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
