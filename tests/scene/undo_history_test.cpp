#include "scene/undo_history.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

// Step n moves point n % 16 from (n, 0, 0) to (n + 0.5, -0, NaN with payload n): the
// coordinates come back bit for bit, signed zeros and NaN payloads included.
ControlPoint before(int32_t n) { return {static_cast<float>(n), 0.0f, 0.0f}; }
ControlPoint after(int32_t n) {
    return {static_cast<float>(n) + 0.5f, -0.0f, std::bit_cast<float>(0x7FC00000u | static_cast<uint32_t>(n))};
}

bool sameBits(const ControlPoint& a, const ControlPoint& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

void record(int32_t n) { recordPointStep(n % 16, before(n), after(n)); }

// The steps undo gives, newest first, until there are none.
std::vector<int32_t> undoAll() {
    std::vector<int32_t> steps;
    while (const UndoStep* step = undoStep()) {
        EXPECT_EQ(step->count, 1);
        const UndoChange& change = stepChange(*step, 0);
        const int32_t n = static_cast<int32_t>(change.before.x);
        EXPECT_EQ(change.point, n % 16);
        EXPECT_TRUE(sameBits(change.before, before(n)) && sameBits(change.after, after(n))) << n;
        steps.push_back(n);
    }
    return steps;
}

struct UndoHistoryTest : ::testing::Test {
    void SetUp() override { resetUndoHistory(); }
};

TEST_F(UndoHistoryTest, UndoAndRedoWalkTheStepsBackAndForth) {
    EXPECT_EQ(undoStep(), nullptr);
    EXPECT_EQ(redoStep(), nullptr);
    for (int32_t n = 0; n < 3; ++n) record(n);
    EXPECT_EQ(redoStep(), nullptr);  // nothing undone yet
    const UndoStep* step = undoStep();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(stepChange(*step, 0).before.x, 2.0f);
    step = redoStep();
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(sameBits(stepChange(*step, 0).after, after(2)));
    EXPECT_EQ(redoStep(), nullptr);
    EXPECT_EQ(undoAll(), (std::vector<int32_t>{2, 1, 0}));
    for (int32_t n = 0; n < 3; ++n) {
        step = redoStep();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(stepChange(*step, 0).before.x, static_cast<float>(n));
    }
    EXPECT_EQ(redoStep(), nullptr);
}

TEST_F(UndoHistoryTest, ANewStepAfterUndosDropsTheStepsThatCouldBeRedone) {
    for (int32_t n = 0; n < 5; ++n) record(n);
    undoStep();
    undoStep();
    record(7);
    EXPECT_EQ(redoStep(), nullptr);
    EXPECT_EQ(undoAll(), (std::vector<int32_t>{7, 2, 1, 0}));
}

TEST_F(UndoHistoryTest, AFullRingDropsTheOldestSteps) {
    // Past the ring's size, around it twice, with undos and a new step in between, so
    // that the ring wraps at every place.
    const int32_t total = 2 * kUndoSteps + 37;
    for (int32_t n = 0; n < total; ++n) record(n);
    EXPECT_EQ(undoHistory.held, kUndoSteps);
    for (int32_t i = 0; i < 10; ++i) undoStep();
    record(total);  // replaces the 10 undone, drops nothing more
    std::vector<int32_t> expected;
    expected.push_back(total);
    for (int32_t n = total - 11; n >= total - kUndoSteps; --n) expected.push_back(n);
    EXPECT_EQ(undoAll(), expected);
    EXPECT_GE(kUndoSteps, 1000);
}

// A step of `count` changes whose points are n, n + 1, ...: each change's before.x names
// its step.
void recordMany(int32_t n, int32_t count) {
    static UndoChange changes[kUndoChanges];
    for (int32_t i = 0; i < count; ++i) changes[i] = UndoChange{(n + i) % kMaxModelPoints, before(n), after(n)};
    recordStep(changes, count);
}

TEST_F(UndoHistoryTest, StepsOfManyPointsKeepEveryChangeAndGoOldestFirstWhenTheirRingIsFull) {
    // Steps of 5000 points fill the ring of changes after three; later ones push the
    // oldest out, around the ring's end, and each step gives back all its changes.
    const int32_t count = 5000;
    for (int32_t n = 0; n < 7; ++n) recordMany(n, count);
    EXPECT_EQ(undoHistory.held, kUndoChanges / count);
    for (int32_t n = 6; n > 6 - kUndoChanges / count; --n) {
        const UndoStep* step = undoStep();
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(step->count, count);
        for (int32_t i = 0; i < count; ++i) {
            const UndoChange& change = stepChange(*step, i);
            ASSERT_EQ(change.point, (n + i) % kMaxModelPoints);
            ASSERT_TRUE(sameBits(change.before, before(n)) && sameBits(change.after, after(n)));
        }
    }
    EXPECT_EQ(undoStep(), nullptr);
    // A step of every point of the largest model fits alone, and one-point steps after it
    // drop it only when they need its room.
    recordMany(0, kUndoChanges);
    EXPECT_EQ(undoHistory.held, 1);
    record(1);
    EXPECT_EQ(undoHistory.held, 1);
    EXPECT_EQ(undoAll(), (std::vector<int32_t>{1}));
    recordStep(nullptr, 0);  // an empty step is no step
    EXPECT_EQ(undoHistory.held, 1);
}

// A model of `patches` patches whose point 0 is (n, 0, 0): the split steps below tell
// one model from another by it.
const Model& numberedModel(int32_t n, int32_t patches) {
    static Model m;
    m.patchCount = patches;
    m.pointCount = kPointCount + patches;
    for (int32_t p = 0; p < patches; ++p)
        for (int32_t k = 0; k < kPointCount; ++k) m.patchPoints[p][k] = (k + p) % m.pointCount;
    for (int32_t i = 0; i < m.pointCount; ++i) m.points[i] = ControlPoint{i == 0 ? static_cast<float>(n) : 1.0f, 0.0f, 0.0f};
    return m;
}

TEST_F(UndoHistoryTest, SplitStepsGiveTheirModelsBackAmongPointStepsAndGoOldestFirstWhenTheirRingIsFull) {
    static Model shown;
    // Split n makes model n + 1 (n + 2 patches) of model n; point steps in between.
    for (int32_t n = 0; n < kUndoSplits + 3; ++n) {
        static Model before;
        copyModel(numberedModel(n, n + 1), &before);
        recordSplitStep(before, numberedModel(n + 1, n + 2));
        record(n);
    }
    // Each split's record is kept until kUndoSplits more were made: the steps before the
    // oldest split held went with it, the point step after the last one gone stays.
    EXPECT_EQ(undoHistory.held, 2 * kUndoSplits + 1);
    copyModel(numberedModel(kUndoSplits + 3, kUndoSplits + 4), &shown);
    for (int32_t n = kUndoSplits + 2; n >= 3; --n) {
        const UndoStep* point = undoStep();
        ASSERT_NE(point, nullptr);
        ASSERT_FALSE(isSplitStep(*point));
        EXPECT_EQ(stepChange(*point, 0).before.x, static_cast<float>(n));
        const UndoStep* split = undoStep();
        ASSERT_NE(split, nullptr);
        ASSERT_TRUE(isSplitStep(*split));
        applySplitStep(*split, true, &shown);
        EXPECT_TRUE(sameModel(shown, numberedModel(n, n + 1))) << n;
    }
    EXPECT_EQ(stepChange(*undoStep(), 0).before.x, 2.0f);
    EXPECT_EQ(undoStep(), nullptr);
    // Redone, each gives its model after; a new split after some undos drops the rest.
    redoStep();
    const UndoStep* split = redoStep();
    ASSERT_TRUE(split && isSplitStep(*split));
    applySplitStep(*split, false, &shown);
    EXPECT_TRUE(sameModel(shown, numberedModel(4, 5)));
    recordSplitStep(shown, numberedModel(40, 6));
    EXPECT_EQ(undoHistory.held, 3);
    EXPECT_EQ(redoStep(), nullptr);
    // The point changes around them keep their ring's room: a step of every point fits.
    recordMany(0, kUndoChanges);
    EXPECT_EQ(undoHistory.held, 3);  // the point step before goes, the splits' steps take none of it
    EXPECT_TRUE(isSplitStep(undoHistory.steps[undoHistory.oldest]));
}

}  // namespace
