#include "scene/undo_history.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "model_fixtures.h"
#include "scene/patch_split.h"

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

// Splits among point steps: each undo gives back the model before, each redo the split
// again, bit for bit; and the splits' ring wraps around its end with them intact.
TEST_F(UndoHistoryTest, SplitStepsGiveTheirModelsBackAmongPointStepsAndAroundTheirRing) {
    static Model shown;
    std::vector<std::vector<uint8_t>> models;
    auto bits = [](const Model& m) {
        std::vector<uint8_t> b(reinterpret_cast<const uint8_t*>(m.points),
                               reinterpret_cast<const uint8_t*>(m.points + m.pointCount));
        b.insert(b.end(), reinterpret_cast<const uint8_t*>(m.patchPoints), reinterpret_cast<const uint8_t*>(m.patchPoints + m.patchCount));
        return b;
    };
    // Around the ring first: splits undone and made anew, each after the last one's words.
    buildGridModel(shown, 2, 2, 90.0f, 60.0f);
    const int32_t around = kUndoSplitWords / (kSplitStep + 7 + 2 * 17) + 3;
    for (int32_t n = 0; n < around; ++n) {
        ASSERT_EQ(planSplit(shown, n % 4, n % 2 == 0 ? SplitDirection::kU : SplitDirection::kV).outcome, SplitOutcome::kSplit);
        recordSplitStep(shown, n % 4, n % 2 == 0 ? SplitDirection::kU : SplitDirection::kV);
        makeSplit(&shown);
        applySplitStep(*undoStep(), true, &shown);
    }
    EXPECT_LT(undoSplits.next, kUndoSplitWords / 2);  // it came round
    // Then splits of ever more patches with a point step after each.
    for (int32_t n = 0; n < 5; ++n) {
        models.push_back(bits(shown));
        const SplitDirection direction = n % 2 == 0 ? SplitDirection::kU : SplitDirection::kV;
        ASSERT_EQ(planSplit(shown, 0, direction).outcome, SplitOutcome::kSplit) << n;
        recordSplitStep(shown, 0, direction);
        makeSplit(&shown);
        record(n);
    }
    models.push_back(bits(shown));
    EXPECT_EQ(undoHistory.held, 10);
    for (int32_t n = 4; n >= 0; --n) {
        const UndoStep* point = undoStep();
        ASSERT_TRUE(point && !isSplitStep(*point));
        EXPECT_EQ(stepChange(*point, 0).before.x, static_cast<float>(n));
        const UndoStep* split = undoStep();
        ASSERT_TRUE(split && isSplitStep(*split));
        applySplitStep(*split, true, &shown);
        EXPECT_TRUE(bits(shown) == models[static_cast<size_t>(n)]) << n;
    }
    EXPECT_EQ(undoStep(), nullptr);
    for (int32_t n = 1; n <= 5; ++n) {
        const UndoStep* split = redoStep();
        ASSERT_TRUE(split && isSplitStep(*split));
        applySplitStep(*split, false, &shown);
        EXPECT_TRUE(bits(shown) == models[static_cast<size_t>(n)]) << n;
        EXPECT_FALSE(isSplitStep(*redoStep()));
    }
    EXPECT_EQ(redoStep(), nullptr);
}

// A history as a shell keeps it: two splits and two point steps, the last split and the
// point step after it undone, on a grid of four patches.
struct KeptHistoryTest : UndoHistoryTest {
    static inline Model shown;
    static inline UndoHistory history;
    static inline UndoSplits splits;

    void SetUp() override {
        UndoHistoryTest::SetUp();
        buildGridModel(shown, 2, 2, 90.0f, 60.0f);
        split(0, SplitDirection::kU);
        move(3, {1.5f, -2.0f, 7.0f});
        split(1, SplitDirection::kV);
        move(20, {0.25f, 4.0f, -1.0f});
        for (int32_t n = 0; n < 2; ++n) {
            const UndoStep* step = undoStep();
            if (isSplitStep(*step)) {
                applySplitStep(*step, true, &shown);
            } else {
                shown.points[stepChange(*step, 0).point] = stepChange(*step, 0).before;
            }
        }
        history = undoHistory;
        splits = undoSplits;
    }
    static void split(int32_t patch, SplitDirection direction) {
        ASSERT_EQ(planSplit(shown, patch, direction).outcome, SplitOutcome::kSplit);
        recordSplitStep(shown, patch, direction);
        makeSplit(&shown);
    }
    static void move(int32_t point, const ControlPoint& to) {
        recordPointStep(point, shown.points[point], to);
        shown.points[point] = to;
    }
    // The words of the split step of age `age`.
    static int32_t& word(int32_t age, int32_t i) {
        return undoSplits.words[(undoHistory.steps[(undoHistory.oldest + age) % kUndoSteps].first + i) % kUndoSplitWords];
    }
};

TEST_F(KeptHistoryTest, AHistoryAsItWasKeptLeadsToItsModelAndUndoesAsBefore) {
    EXPECT_TRUE(historyLeadsTo(shown));
    // The check leaves the steps as they were: the redo makes the same split again.
    static Model before;
    copyModel(shown, &before);
    const UndoStep* step = redoStep();
    ASSERT_TRUE(step && isSplitStep(*step));
    applySplitStep(*step, false, &shown);
    EXPECT_GT(shown.patchCount, before.patchCount);
    undoStep();
    applySplitStep(*step, true, &shown);
    EXPECT_TRUE(sameModel(shown, before));
    resetUndoHistory();
    EXPECT_TRUE(historyLeadsTo(shown));  // no steps at all
}

TEST_F(KeptHistoryTest, ADamagedOrForeignHistoryIsRefused) {
    static Model other;
    ASSERT_GT(word(0, kFreed), 0);
    const struct {
        const char* what;
        void (*damage)();
    } cases[] = {
        {"more steps than the ring", [] { undoHistory.held = kUndoSteps + 1; }},
        {"more done than held", [] { undoHistory.done = undoHistory.held + 1; }},
        {"an oldest step outside the ring", [] { undoHistory.oldest = -1; }},
        {"a next change outside its ring", [] { undoHistory.nextChange = kUndoChanges; }},
        {"a next split outside its ring", [] { undoSplits.next = -3; }},
        {"a step's changes outside their ring", [] { undoHistory.steps[1].first = kUndoChanges; }},
        {"a step of no changes", [] { undoHistory.steps[1].count = -1; }},
        {"a change of a point the model lacks", [] { undoHistory.changes[undoHistory.steps[1].first].point = 1000; }},
        {"a change whose point is not where it leads", [] { undoHistory.changes[undoHistory.steps[1].first].after.x = 9.0f; }},
        {"a split outside its ring", [] { undoHistory.steps[0].first = kUndoSplitWords; }},
        {"a split of the wrong length", [] { ++word(0, kLength); }},
        {"a split of no rows", [] { word(0, kRows) = 0; }},
        {"a split of a patch the model lacks", [] { word(0, kPatch) = 4; }},
        {"a split in no direction", [] { word(0, kDirection) = 2; }},
        {"a split of other counts", [] { ++word(0, kPoints); }},
        {"a row of a patch the model lacks", [] { word(0, kSplitHeader) = 9; }},
        {"a row naming a point the model lacks", [] { word(0, kSplitHeader + 1) = 1 << 20; }},
        {"a row not as the split found it", [] { std::swap(word(0, kSplitHeader + 1), word(0, kSplitHeader + 2)); }},
        {"a freed point's value changed", [] { ++word(0, kSplitHeader + word(0, kRows) * kRowWords + 1); }},
        {"a split not after the one before", [] { undoHistory.steps[2].first = (undoHistory.steps[2].first + 1) % kUndoSplitWords; }},
        {"a redo of a split the other way", [] { word(2, kDirection) ^= 1; }},
    };
    for (const auto& c : cases) {
        undoHistory = history;
        undoSplits = splits;
        c.damage();
        EXPECT_FALSE(historyLeadsTo(shown)) << c.what;
    }
    // Whole steps, but of another model: a moved point not where its step left it, a
    // model that was never split.
    undoHistory = history;
    undoSplits = splits;
    copyModel(shown, &other);
    other.points[3].z = std::nextafter(other.points[3].z, 1e9f);
    EXPECT_FALSE(historyLeadsTo(other));
    buildGridModel(other, 2, 2, 90.0f, 60.0f);
    EXPECT_FALSE(historyLeadsTo(other));
}

}  // namespace
