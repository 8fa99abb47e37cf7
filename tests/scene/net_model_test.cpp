#include "scene/net_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// The tests share these three objects, so a test fills `file` afresh before it builds.
NetFile file;
Model model;
NetModelSource source;

// Patch p's point k of a patch-format file: every point its own, unless `same` says.
ControlPoint pointAt(int p, int k) { return {static_cast<float>(p * 16 + k), 0.5f, -1.0f}; }

void patchFormat(int patches) {
    // Clears the format and vertices that an index-format test may have left.
    file = NetFile{};
    file.patchCount = patches;
    for (int p = 0; p < patches; ++p) {
        for (int k = 0; k < 16; ++k) file.patches[p].points[k] = pointAt(p, k);
    }
}

TEST(NetModel, PointsOfTheSameBitsAreOnePointInAPatchFileOfSeveralPatches) {
    patchFormat(3);
    // Column 3 of patch 0 becomes column 0 of patch 1: 3 to 0, 7 to 4, 11 to 8, 15 to 12.
    for (int k : {3, 7, 11, 15}) file.patches[1].points[k - 3] = file.patches[0].points[k];  // a seam
    file.patches[2].points[0] = file.patches[0].points[3];  // a corner of three patches
    file.patches[2].points[1] = {-0.0f, 0.5f, -1.0f};       // not point 0's +0: another point
    file.patches[2].points[2] = file.patches[2].points[3];  // within one patch too
    buildNetModel(file, 0, &model, &source);
    ASSERT_EQ(model.patchCount, 3);
    // Of 48 points, four go at the seam, one at the corner and one inside patch 2, leaving 42; the
    // -0 point saves nothing.
    EXPECT_EQ(model.pointCount, 48 - 4 - 1 - 1);
    for (int k : {3, 7, 11, 15}) EXPECT_EQ(model.patchPoints[1][k - 3], model.patchPoints[0][k]);
    EXPECT_EQ(model.patchPoints[2][0], model.patchPoints[0][3]);
    EXPECT_NE(model.patchPoints[2][1], model.patchPoints[0][0]);
    EXPECT_EQ(model.patchPoints[2][2], model.patchPoints[2][3]);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(model.patchPoints[0][k], k);  // numbered as first used
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 16; ++k) {
            const ControlPoint& got = model.points[model.patchPoints[p][k]];
            EXPECT_EQ(std::memcmp(&got, &file.patches[p].points[k], sizeof got), 0) << p << " " << k;
        }
    }
}

TEST(NetModel, OnePatchOfThePatchFormatKeepsItsSixteenPointsInOrder) {
    patchFormat(3);
    for (int k = 0; k < 4; ++k) file.patches[1].points[k] = file.patches[1].points[0];  // a collapsed edge
    // The order matters: the pass with 0 cuts `file` down to a single patch, which the pass with 2
    // could not open.
    for (int32_t opened : {2, 0}) {
        const int patch = opened == 0 ? 0 : opened - 1;
        if (opened == 0) file.patchCount = 1, file.patches[0] = file.patches[1];
        buildNetModel(file, opened, &model, &source);
        ASSERT_EQ(model.patchCount, 1);
        // Still 16 although four points coincide, because a lone patch is not merged.
        ASSERT_EQ(model.pointCount, 16);
        EXPECT_EQ(source.firstPatch, patch);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(model.patchPoints[0][k], k);
            EXPECT_EQ(std::memcmp(&model.points[k], &file.patches[patch].points[k], sizeof model.points[k]), 0);
        }
    }
}

TEST(NetModel, TheIndexFormatSharesPointsByNumberAndRemembersTheirVertices) {
    file = NetFile{};
    file.format = NetFormat::Indexed;
    file.patchCount = 2;
    file.vertexCount = 40;
    for (int v = 0; v < 40; ++v) file.vertices[v] = {1.0f, 2.0f, 3.0f};  // all at one place
    for (int k = 0; k < 16; ++k) {
        file.patchVertices[0][k] = 39 - k;
        file.patchVertices[1][k] = k < 4 ? 39 : 20 - k;  // vertex 39 four times, then 16..5
    }
    // Fills the patches' points from the vertex table before the model is built.
    resolveNetPatches(&file);
    buildNetModel(file, 0, &model, &source);
    EXPECT_EQ(model.pointCount, 16 + 12);  // same place, other number: another point
    const std::set<int32_t> distinct(&model.patchPoints[1][0], &model.patchPoints[1][16]);
    EXPECT_EQ(distinct.size(), 13u);
    for (int p = 0; p < 2; ++p) {
        // Leads from a model point back to the vertex it came from.
        for (int k = 0; k < 16; ++k) EXPECT_EQ(source.fileVertex[model.patchPoints[p][k]], file.patchVertices[p][k]);
    }
    buildNetModel(file, 2, &model, &source);  // alone: its own points, still by number
    EXPECT_EQ(model.patchCount, 1);
    EXPECT_EQ(model.pointCount, 13);
    // Numbering starts anew for the lone patch, so its first vertex, 39, is point 0.
    EXPECT_EQ(source.fileVertex[0], 39);
}

}  // namespace

// A split model merged into its file: the index format takes the new points as new
// vertices and the new patch lines; a vertex of a split patch changed on disk is a
// conflict (the split was made of it as it was here), one elsewhere is kept; and new
// vertices past the table's limit are refused.
TEST(NetModelSplit, ASplitGoesIntoTheFileAsNewVerticesAndPatchLines) {
    static NetFile synced, disk, merged;
    static Model known, split;
    synced = NetFile{};
    synced.format = NetFormat::Indexed;
    synced.patchCount = 2;
    synced.vertexCount = 32;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 16; ++k) {
            synced.patchVertices[p][k] = 16 * p + k;
            synced.vertices[16 * p + k] = pointAt(p, k);
        }
    resolveNetPatches(&synced);
    buildNetModel(synced, 0, &known, &source);
    // Patch 0 split in two as the split leaves it: its inner points 1, 2 made into new
    // ones, two more after the table's.
    copyModel(known, &split);
    split.patchCount = 3;
    split.pointCount = 34;
    for (int k = 0; k < 16; ++k) split.patchPoints[2][k] = known.patchPoints[0][k];
    split.patchPoints[0][1] = 32;
    split.patchPoints[2][2] = 33;
    split.points[32] = {100.0f, 1.0f, 2.0f};
    split.points[33] = {101.0f, 1.0f, 2.0f};
    split.points[1] = {102.0f, 1.0f, 2.0f};  // a number the split gave to a point it made
    int32_t at = -1;
    ASSERT_EQ(mergeModelEdits(split, known, source, synced, synced, false, &merged, &at), NetMerge::Merged);
    EXPECT_EQ(merged.patchCount, 3);
    EXPECT_EQ(merged.vertexCount, 34);
    EXPECT_EQ(merged.patchVertices[0][1], 32);
    EXPECT_EQ(merged.patchVertices[2][2], 33);
    EXPECT_EQ(merged.patchVertices[1][5], 21);  // the patch not split keeps its line
    EXPECT_EQ(std::memcmp(&merged.vertices[33], &split.points[33], sizeof(ControlPoint)), 0);
    EXPECT_EQ(std::memcmp(&merged.vertices[1], &split.points[1], sizeof(ControlPoint)), 0);
    EXPECT_EQ(std::memcmp(&merged.patches[2].points[2], &split.points[33], sizeof(ControlPoint)), 0);
    takeMergedVertices(merged, split, &source);
    EXPECT_EQ(source.mappedPoints, 34);
    EXPECT_EQ(source.fileVertex[33], 33);

    buildNetModel(synced, 0, &known, &source);
    struct Case {
        int32_t vertex;  // changed on disk
        NetMerge outcome;
    };
    for (const Case& c : {Case{5, NetMerge::Conflict}, Case{20, NetMerge::Merged}}) {
        disk = synced;
        disk.vertices[c.vertex].y = 7.0f;
        resolveNetPatches(&disk);
        EXPECT_EQ(mergeModelEdits(split, known, source, synced, disk, false, &merged, &at), c.outcome) << c.vertex;
        if (c.outcome == NetMerge::Conflict) {
            EXPECT_EQ(at, c.vertex);
        } else {
            EXPECT_EQ(merged.vertices[20].y, 7.0f);
        }
    }
    synced.vertexCount = kMaxNetVertices - 1;  // unused vertices fill the table
    EXPECT_EQ(mergeModelEdits(split, known, source, synced, synced, false, &merged, &at), NetMerge::TooManyVertices);
}
