// Undo and redo through the dispatcher, on random sessions of drags made as the frame
// loop makes them (a frame drawn before every message), between turns of the view and
// switches of the mode: undoing every drop gives back the starting frame byte for byte,
// redoing them the last one, and the title's mark follows the net.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/net_document.h"
#include "app/shell.h"
#include "scene/undo_history.h"
#include "scene/model.h"
#include "test_support.h"

namespace {

bool controlHeld = false;
bool shiftHeld = false;
std::vector<std::string> notices;

bool keyHeld(uint32_t key) { return key == kVkControl ? controlHeld : key == kVkShift && shiftHeld; }
EventResult noDefault(WindowHandle, uint32_t, WParam, LParam) { return 0; }
void noQuit(int32_t) {}
void recordNotice(const char* text) { notices.emplace_back(text); }

const Shell kKeyShell = {nullptr, nullptr, nullptr, nullptr, nullptr,      nullptr,      noDefault, noQuit,
                         nullptr, nullptr, nullptr, nullptr, false,   keyHeld, recordNotice, nullptr};

std::vector<uint8_t> frameBytes() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(frameImage.pixels);
    return std::vector<uint8_t>(bytes, bytes + sizeof frameImage.pixels);
}

struct UndoTest : ::testing::Test {
    void SetUp() override {
        resetEverything();
        controlHeld = shiftHeld = false;
        notices.clear();
        installShell(&kKeyShell);
    }
    void TearDown() override {
        installShell(nullptr);
        resetEverything();
    }

    // One message, after the frame the loop would draw before it.
    static void send(uint32_t message, int32_t x = 0, int32_t y = 0) {
        renderFrame();
        dispatchEvent(nullptr, message, 0, packPosition(x, y));
    }
    static void key(uint32_t code, bool control = false, bool shift = false) {
        renderFrame();
        controlHeld = control;
        shiftHeld = shift;
        dispatchEvent(nullptr, kWmKeyDown, code, 0);
        controlHeld = shiftHeld = false;
    }
    static void undo() { key(kVkZ, true); }
    static void redo(bool withShiftZ) { withShiftZ ? key(kVkZ, true, true) : key(kVkY, true); }

    // Turns the view to the angle sources (x, y), 0..511.
    static void turn(int32_t x, int32_t y) {
        send(kWmRButtonDown, 0, 0);
        send(kWmMouseMove, x, y);
        send(kWmRButtonUp, x, y);
    }

    // Presses a visible pixel of some marker, drags it by (dx, dy) in a few movements and
    // drops it. False when no marker of the frame shows a pixel to press.
    static bool drag(std::mt19937& random, int32_t dx, int32_t dy) {
        renderFrame();
        for (int tries = 0; tries < 64; ++tries) {
            const int32_t k = static_cast<int32_t>(random() % kPointCount);
            const float vx = modelView.points[k].x, vy = modelView.points[k].y;
            if (!(std::fabs(vx) < 490.0f && std::fabs(vy) < 490.0f)) continue;
            const int32_t column = static_cast<int32_t>(std::lrint(vx)) + kScreenOffset - 3 +
                                   static_cast<int32_t>(random() % 6);
            const int32_t row = static_cast<int32_t>(std::lrint(vy)) + kScreenOffset - 1 +
                                static_cast<int32_t>(random() % 3);
            if (pickedPoint(column, row) != k) continue;
            send(kWmLButtonDown, column, row);
            for (int step = 1; step <= 3; ++step) send(kWmMouseMove, column + dx * step / 3, row + dy * step / 3);
            send(kWmLButtonUp, column + dx, row + dy);
            return true;
        }
        return false;
    }
};

TEST_F(UndoTest, UndoingEveryDropOfARandomSessionGivesBackTheStartingFrameAndRedoingTheLast) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        resetEverything();
        std::mt19937 random(seed);
        renderFrame();
        const std::vector<uint8_t> start = frameBytes();
        int32_t drops = 0;
        for (int i = 0; i < 25; ++i) {
            switch (random() % 6) {
                case 0: turn(static_cast<int32_t>(random() % 512), static_cast<int32_t>(random() % 512)); break;
                case 1: key(kVkSpace); break;
                default: {
                    const int32_t dx = static_cast<int32_t>(random() % 121) - 60;
                    const int32_t dy = static_cast<int32_t>(random() % 121) - 60;
                    drops += drag(random, dx, dy) ? 1 : 0;
                    break;
                }
            }
        }
        ASSERT_GT(drops, 5);
        // Back to the starting view and mode, which undo does not change.
        turn(0, 0);
        if (interaction.mode != DisplayMode::kSamplePoints) key(kVkSpace);
        renderFrame();
        const std::vector<uint8_t> end = frameBytes();
        ASSERT_NE(end, start);
        EXPECT_TRUE(netHasUnsavedChanges());

        for (int i = 0; i < undoHistory.held + 3; ++i) undo();  // more than there are: no harm
        renderFrame();
        EXPECT_EQ(frameBytes(), start);
        EXPECT_FALSE(netHasUnsavedChanges());
        EXPECT_STREQ(netTitleText(), "");

        for (int i = 0; i < undoHistory.held + 3; ++i) redo(i % 2 == 1);
        renderFrame();
        EXPECT_EQ(frameBytes(), end);
        EXPECT_STREQ(netTitleText(), "*surface.bpt");
        EXPECT_TRUE(notices.empty());
    }
}

TEST_F(UndoTest, TheKeysNeedCtrlAndAreIgnoredWhileAPointIsHeld) {
    std::mt19937 random(9);
    ASSERT_TRUE(drag(random, 30, -20));
    ControlPoint dropped[kPointCount];
    std::memcpy(dropped, model.points, sizeof dropped);
    key(kVkZ);                // without Ctrl: nothing
    key(kVkY, false, true);   // Shift alone: nothing
    EXPECT_EQ(std::memcmp(dropped, model.points, sizeof dropped), 0);

    // A press on marker 12 (at 680, 680), then Ctrl+Z while it is held: ignored, and the
    // drag goes on to its drop.
    send(kWmLButtonDown, 680, 680);
    undo();
    EXPECT_EQ(std::memcmp(dropped, model.points, sizeof dropped), 0);
    send(kWmMouseMove, 700, 700);
    undo();
    send(kWmLButtonUp, 700, 700);
    EXPECT_EQ(undoHistory.held, 2);
    undo();
    undo();
    EXPECT_FALSE(netHasUnsavedChanges());
}

TEST_F(UndoTest, ANewDropAfterAnUndoLeavesNothingToRedo) {
    send(kWmLButtonDown, 680, 680);  // point 12
    send(kWmMouseMove, 700, 650);
    send(kWmLButtonUp, 700, 650);
    const ControlPoint first = model.points[12];
    undo();
    send(kWmLButtonDown, 260, 366);  // point 5
    send(kWmMouseMove, 290, 356);
    send(kWmLButtonUp, 290, 356);
    const ControlPoint five = model.points[5];
    redo(false);
    redo(true);
    EXPECT_EQ(std::memcmp(&model.points[5], &five, sizeof five), 0);
    EXPECT_EQ(model.points[12].x, 60.0f);  // the undone drop of 12 stays undone
    EXPECT_NE(first.x, 60.0f);
}

TEST_F(UndoTest, ADropThatWouldMakeAPointNonFiniteIsRefused) {
    // z = 2e38 sits within the float range, but three times it, the view depth, does not:
    // the drop's inverse transform would make the point NaN.
    model.points[5].z = 2e38f;
    noteModelChanged();
    renderFrame();
    const std::vector<uint8_t> before = frameBytes();
    const ControlPoint held = model.points[5];
    send(kWmLButtonDown, 260, 366);
    send(kWmMouseMove, 290, 356);
    send(kWmLButtonUp, 290, 356);
    EXPECT_EQ(std::memcmp(&model.points[5], &held, sizeof held), 0);
    EXPECT_EQ(notices, (std::vector<std::string>{kDropRefusedText}));
    EXPECT_EQ(undoHistory.held, 0);
    renderFrame();
    EXPECT_EQ(frameBytes(), before);
}

}  // namespace
