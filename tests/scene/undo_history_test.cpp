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

void record(int32_t n) { recordStep(n % 16, before(n), after(n)); }

// The steps undo gives, newest first, until there are none.
std::vector<int32_t> undoAll() {
    std::vector<int32_t> steps;
    while (const UndoStep* step = undoStep()) {
        const int32_t n = static_cast<int32_t>(step->before.x);
        EXPECT_EQ(step->point, n % 16);
        EXPECT_TRUE(sameBits(step->before, before(n)) && sameBits(step->after, after(n))) << n;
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
    EXPECT_EQ(step->before.x, 2.0f);
    step = redoStep();
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(sameBits(step->after, after(2)));
    EXPECT_EQ(redoStep(), nullptr);
    EXPECT_EQ(undoAll(), (std::vector<int32_t>{2, 1, 0}));
    for (int32_t n = 0; n < 3; ++n) {
        step = redoStep();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->before.x, static_cast<float>(n));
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

TEST_F(UndoHistoryTest, ADropOfSeveralPointsIsUndoneAndRedoneWhole) {
    record(0);
    recordStep(1, before(1), after(1));
    recordStep(2, before(2), after(2), true);
    recordStep(3, before(3), after(3), true);
    std::vector<int32_t> undone;
    while (const UndoStep* step = undoStep()) {
        undone.push_back(step->point);
        if (!step->withPrevious) break;
    }
    EXPECT_EQ(undone, (std::vector<int32_t>{3, 2, 1}));
    std::vector<int32_t> redone;
    for (const UndoStep* step = redoStep(); step; step = redoContinues() ? redoStep() : nullptr) redone.push_back(step->point);
    EXPECT_EQ(redone, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(redoContinues());
}

TEST_F(UndoHistoryTest, AFullRingDropsTheOldestDropWhole) {
    recordStep(0, before(0), after(0));
    for (int32_t n = 1; n < 5; ++n) recordStep(n, before(n), after(n), true);  // one drop of five points
    for (int32_t n = 5; n < kUndoSteps; ++n) record(n);
    EXPECT_EQ(undoHistory.held, kUndoSteps);
    record(kUndoSteps);  // the five-point drop goes, not its first step alone
    EXPECT_EQ(undoHistory.held, kUndoSteps - 4);
    std::vector<int32_t> all = undoAll();
    EXPECT_EQ(all.back(), 5);
    EXPECT_FALSE(undoHistory.steps[undoHistory.oldest].withPrevious);
}

}  // namespace
