#include "app/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/shell.h"
#include "platform/frame_fit.h"
#include "app/view_navigation.h"
#include "scene/model.h"
#include "common/exact_math.h"
#include "test_support.h"

namespace {

constexpr ViewPlacement kStartView{};

// A shell that records what the dispatcher asks of the platform.
struct Recorder {
    std::vector<uint32_t> defaulted;
    std::vector<int32_t> quits;
    std::vector<bool> captures;
} recorder;

EventResult recordDefault(WindowHandle, uint32_t message, WParam, LParam) {
    recorder.defaulted.push_back(message);
    return 77;
}
void recordQuit(int32_t code) { recorder.quits.push_back(code); }
void recordCapture(bool on) { recorder.captures.push_back(on); }

const Shell kRecordingShell = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               recordDefault, recordQuit, recordCapture, nullptr,
                               nullptr, nullptr, false, nullptr, nullptr, nullptr};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEverything();
        recorder = Recorder{};
        installShell(&kRecordingShell);
        renderFrame();
    }
    void TearDown() override { installShell(nullptr); }
    static EventResult send(uint32_t message, int32_t x = 0, int32_t y = 0, WParam wParam = 0) {
        return dispatchEvent(nullptr, message, wParam, packPosition(x, y));
    }
    static void wheel(int32_t x, int32_t y, int32_t delta) {
        dispatchEvent(nullptr, kWmMouseWheel, packWheel(delta, 0), packPosition(x, y));
    }
    static EventResult key(uint32_t code) { return dispatchEvent(nullptr, kWmKeyDown, code, 0); }
};

TEST_F(InputTest, HandledMessagesReturnZeroAndOthersGoToDefaultHandling) {
    const uint32_t handled[] = {kWmRButtonDown, kWmRButtonUp, kWmLButtonDown, kWmLButtonUp, kWmMouseMove,
                                kWmDestroy, kWmMButtonDown, kWmMButtonUp, kWmMouseWheel};
    for (uint32_t m : handled) EXPECT_EQ(send(m), 0) << m;
    for (uint32_t k = 0; k < 256; ++k) EXPECT_EQ(key(k == kVkTab || k == kVkEscape ? 'A' : k), 0) << k;
    EXPECT_TRUE(recorder.defaulted.empty());
    EXPECT_EQ(send(kWmClose), 77);
    EXPECT_EQ(send(0x000F), 77);  // paint
    EXPECT_EQ(recorder.defaulted, (std::vector<uint32_t>{kWmClose, 0x000F}));
}

TEST_F(InputTest, RightButtonTogglesRotationAndAnglesFollowTheCursor) {
    send(kWmMouseMove, 300, 300);
    EXPECT_EQ(interaction.angleSourceZ, 0);  // no rotation yet
    send(kWmRButtonDown, 10, 10);
    EXPECT_EQ(interaction.angleSourceZ, 0);  // the press itself changes no angle
    send(kWmMouseMove, 700, 300);
    EXPECT_EQ(interaction.angleSourceZ, 188);
    EXPECT_EQ(interaction.angleSourceX, 300);
    send(kWmMouseMove, 256, 128);
    send(kWmRButtonUp, 256, 128);
    send(kWmMouseMove, 5, 6);
    EXPECT_EQ(interaction.angleSourceZ, 256);
    EXPECT_EQ(interaction.angleSourceX, 128);
    EXPECT_EQ(interaction.rotating, 0);
    // Positions left of and above the window arrive negative; the angles take 9 bits.
    send(kWmRButtonDown);
    send(kWmMouseMove, -1, -512);
    EXPECT_EQ(interaction.angleSourceZ, 511);
    EXPECT_EQ(interaction.angleSourceX, 0);
}

TEST_F(InputTest, DragStateMachine) {
    // A press on an empty pixel then movement: nothing is selected, nothing moves.
    send(kWmLButtonDown, 20, 20);
    send(kWmMouseMove, 30, 30);
    EXPECT_EQ(interaction.selected, kNoSelection);
    EXPECT_EQ(interaction.dragging, 0);
    send(kWmLButtonUp, 30, 30);

    // Press and release on marker 5 without movement: no commit.
    const ControlPoint before = model.points[5];
    send(kWmLButtonDown, 260, 366);
    EXPECT_EQ(interaction.selected, 5);
    send(kWmLButtonUp, 260, 366);
    EXPECT_EQ(interaction.selected, kNoSelection);
    EXPECT_EQ(std::memcmp(&before, &model.points[5], sizeof before), 0);

    // Press, move, frame, release: committed where the frame drew it.
    send(kWmLButtonDown, 260, 366);
    send(kWmMouseMove, 290, 356);
    EXPECT_EQ(interaction.dragging, 1);
    renderFrame();
    send(kWmLButtonUp, 290, 356);
    EXPECT_EQ(model.points[5].x, -70.0f);
    EXPECT_EQ(model.points[5].y, -48.133331298828125f);
    EXPECT_EQ(interaction.dragging, 0);

    // A press outside the image, even at a negative position, selects nothing.
    send(kWmLButtonDown, -5, 366);
    EXPECT_EQ(interaction.selected, kNoSelection);
    send(kWmLButtonDown, 1000, 366);
    EXPECT_EQ(interaction.selected, kNoSelection);
}

// Shown smaller than the frame, a press picks from all the frame pixels under the screen
// pixel: the marker drawn last (the larger number) among those they show, only the
// pixels inside the image counted; the footprint serves one press.
TEST_F(InputTest, PressFootprintPicksTheMarkerDrawnLastUnderTheScreenPixel) {
    for (uint32_t& p : frameImage.pixels) p = kClearPixel;
    auto mark = [](int32_t x, int32_t y, int32_t k) {
        frameImage.pixels[y * kImageSize + x] = static_cast<uint32_t>(markerPickByte(k)) << 24 | kMarkerWhite;
        pickImage.point[y * kImageSize + x] = static_cast<uint16_t>(k);
    };
    mark(100, 100, 3);
    mark(101, 100, 3);
    mark(103, 101, 9);
    mark(0, 0, 7);
    mark(999, 999, 2);
    struct Case {
        PixelFootprint footprint;
        int32_t picked;
    };
    const Case cases[] = {
        {{100, 100, 104, 102}, 9},              // both: the later one
        {{99, 99, 102, 101}, 3},                // only the earlier one
        {{103, 101, 104, 102}, 9},              // one pixel
        {{104, 100, 107, 103}, kNoSelection},   // beside them
        {{-2, -2, 1, 1}, 7},                    // partly above and left of the image
        {{998, 998, 1003, 1003}, 2},            // partly below and right of it
        {{-9, -9, -2, -2}, kNoSelection},       // wholly outside
        {{100, 100, 100, 102}, kNoSelection},   // empty
    };
    for (const Case& c : cases) {
        const PixelFootprint& f = c.footprint;
        EXPECT_EQ(pickInFootprint(f.left, f.top, f.right, f.bottom), c.picked) << f.left << ", " << f.top;
        setPressFootprint(f.left, f.top, f.right, f.bottom);
        send(kWmLButtonDown, f.left, f.top);  // wherever the position lands
        EXPECT_EQ(interaction.selected, c.picked) << f.left << ", " << f.top;
        send(kWmLButtonUp, f.left, f.top);
    }
    // The next press without one picks the one pixel under it again.
    setPressFootprint(100, 100, 104, 102);
    send(kWmLButtonDown, 102, 100);
    EXPECT_EQ(interaction.selected, 9);
    send(kWmLButtonUp, 102, 100);
    send(kWmLButtonDown, 102, 100);
    EXPECT_EQ(interaction.selected, kNoSelection);
    send(kWmLButtonUp, 102, 100);

    // The starting frame at 450 x 450: the screen pixel over point 12's marker picks it,
    // and over the pair of markers 1 and 5, the later 5.
    resetEverything();
    renderFrame();
    const FrameFit fit = fitFrame(450, 450);
    const PixelFootprint over12 = frameFootprint(680 * 450 / 1000, 680 * 450 / 1000, fit);
    EXPECT_EQ(pickInFootprint(over12.left, over12.top, over12.right, over12.bottom), 12);
    const PixelFootprint over5 = frameFootprint(260 * 450 / 1000, 366 * 450 / 1000, fit);
    EXPECT_EQ(pickInFootprint(over5.left, over5.top, over5.right, over5.bottom), 5);
}

TEST_F(InputTest, PressWhileDraggingRePicksWithoutCommitting) {
    send(kWmLButtonDown, 680, 680);  // point 12
    send(kWmMouseMove, 700, 690);
    renderFrame();
    send(kWmLButtonDown, 260, 366);  // the release was never seen: point 5 now
    EXPECT_EQ(interaction.selected, 5);
    EXPECT_EQ(interaction.dragging, 1);
    EXPECT_EQ(model.points[12].x, 60.0f);  // nothing committed
    renderFrame();
    send(kWmLButtonUp, 260, 366);  // commits point 5 offset by (700 - 260, 690 - 366)
    EXPECT_EQ(model.points[5].x, static_cast<float>((-240.0f + 440.0f) / 3.0f));

    // From dragging, a press on an empty pixel leaves dragging set; the release commits nothing.
    send(kWmLButtonDown, 680, 680);
    send(kWmMouseMove, 690, 690);
    send(kWmLButtonDown, 5, 5);
    EXPECT_EQ(interaction.selected, kNoSelection);
    EXPECT_EQ(interaction.dragging, 1);
    send(kWmMouseMove, 100, 100);
    send(kWmLButtonUp, 100, 100);
    EXPECT_EQ(model.points[12].x, 60.0f);
    EXPECT_EQ(interaction.dragging, 0);
}

TEST_F(InputTest, KeysSwitchModeQuitAndNeverReachDefaultHandling) {
    key(kVkSpace);
    EXPECT_EQ(interaction.mode, DisplayMode::kPositionColours);
    key(kVkSpace);
    EXPECT_EQ(interaction.mode, DisplayMode::kSamplePoints);
    key(kVkEscape);
    send(kWmDestroy);
    EXPECT_EQ(recorder.quits, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(recorder.defaulted.empty());
}

// Space switches between the points and the shaded mesh, L between its two shadings; L
// over the points chooses the shading Space then shows.
TEST_F(InputTest, SpaceAndLStepThroughTheDisplayModes) {
    constexpr DisplayMode P = DisplayMode::kSamplePoints, C = DisplayMode::kPositionColours, L = DisplayMode::kLit;
    const struct {
        uint32_t key;
        DisplayMode mode, shaded;
    } steps[] = {
        {kVkL, P, L},     {kVkSpace, L, L}, {kVkL, C, C},     {kVkL, L, L}, {kVkSpace, P, L},
        {kVkL, P, C},     {kVkSpace, C, C}, {kVkSpace, P, C}, {kVkL, P, L}, {kVkL, P, C},
    };
    for (const auto& step : steps) {
        key(step.key);
        EXPECT_EQ(interaction.mode, step.mode);
        EXPECT_EQ(interaction.shadedMode, step.shaded);
    }
}

TEST_F(InputTest, MouseIsCapturedWhileAnyButtonIsHeld) {
    send(kWmLButtonDown, 5, 5);
    send(kWmRButtonDown, 5, 5);
    send(kWmLButtonUp, 5, 5);
    EXPECT_EQ(recorder.captures, (std::vector<bool>{true}));
    send(kWmRButtonUp, 5, 5);
    EXPECT_EQ(recorder.captures, (std::vector<bool>{true, false}));
    // Our own release of the capture is reported too, and changes nothing.
    send(kWmCaptureChanged);
    EXPECT_EQ(interaction.rotating, 0);
}

TEST_F(InputTest, LostCaptureEndsTheGesturesAsAReleaseWould) {
    send(kWmRButtonDown, 680, 680);
    send(kWmLButtonDown, 680, 680);
    send(kWmMouseMove, 700, 600);
    renderFrame();
    const ControlPoint drawn = controlNet.view[12];
    send(kWmCaptureChanged);
    EXPECT_EQ(interaction.rotating, 0);
    EXPECT_EQ(interaction.selected, kNoSelection);
    EXPECT_EQ(interaction.dragging, 0);
    transformControlPoints();
    EXPECT_NEAR(controlNet.view[12].x, drawn.x, 1e-3);  // committed where it was drawn
    EXPECT_NEAR(controlNet.view[12].y, drawn.y, 1e-3);
    const ViewRotation r = viewRotation(interaction.angleSourceX, interaction.angleSourceZ);
    send(kWmMouseMove, 10, 10);  // no longer rotating
    const ViewRotation after = viewRotation(interaction.angleSourceX, interaction.angleSourceZ);
    EXPECT_EQ(std::memcmp(&r, &after, sizeof r), 0);
    // The release of the ended gesture may still arrive; it does not start rotation again.
    send(kWmRButtonUp, 10, 10);
    EXPECT_EQ(interaction.rotating, 0);
    send(kWmRButtonDown, 10, 10);  // the next press and release work as ever
    EXPECT_EQ(interaction.rotating, 1);
    send(kWmRButtonUp, 10, 10);
    EXPECT_EQ(interaction.rotating, 0);
}

TEST_F(InputTest, TheWheelZoomsOneStepANotchAndFinerTurnsProRata) {
    struct WheelCase {
        std::vector<int32_t> deltas;
        int32_t zoomStep;
    };
    const WheelCase cases[] = {
        {{120}, 1},
        {{-120}, -1},
        {{120, 120, 120, 120}, 4},
        {{480}, 4},
        {{30, 30, 30, 30}, 1},        // a finer wheel: four quarters make a notch
        {{30, 30, 30}, 0},
        {{100, 100}, 1},              // the 80 left over waits for more
        {{100, 100, 100, 100, 80}, 4},
        {{60, -60, 60, -60}, 0},      // back and forth takes no step
        {{119}, 0},
        {{-32768}, -273},             // 273 notches and a part
    };
    for (const WheelCase& c : cases) {
        resetEverything();
        for (const int32_t delta : c.deltas) wheel(500, 500, delta);
        EXPECT_EQ(viewPlacement.zoomStep, c.zoomStep) << c.deltas.size() << " turns";
    }
    // Home forgets the part of a notch: three quarters more then make no step.
    resetEverything();
    wheel(500, 500, 90);
    key(kVkHome);
    wheel(500, 500, 90);
    EXPECT_EQ(viewPlacement.zoomStep, 0);
}

TEST_F(InputTest, FourNotchesInAtTheImageCentreDoubleTheView) {
    for (int i = 0; i < 4; ++i) wheel(500, 500, kWheelNotch);
    transformControlPoints();
    EXPECT_EQ(modelView.points[12].x, 360.0f);  // pixel 860
    EXPECT_EQ(modelView.points[12].y, 360.0f);
    EXPECT_EQ(modelView.points[12].z, 360.0f);
}

TEST_F(InputTest, TheWheelKeepsTheMarkerUnderTheCursorWhereItIs) {
    send(kWmRButtonDown, 0, 0);
    send(kWmMouseMove, 100, 40);  // a turned view
    send(kWmRButtonUp, 100, 40);
    renderFrame();
    const int32_t column = roundToInt32(modelView.points[12].x) + kScreenOffset;
    const int32_t row = roundToInt32(modelView.points[12].y) + kScreenOffset;
    for (const int32_t delta : {120, 120, 360, -600, -240, 45}) {
        wheel(column, row, delta);
        renderFrame();
        EXPECT_NEAR(modelView.points[12].x + kScreenOffset, column, 1.0) << delta;
        EXPECT_NEAR(modelView.points[12].y + kScreenOffset, row, 1.0) << delta;
    }
    EXPECT_NE(viewPlacement.zoomStep, 0);
}

TEST_F(InputTest, PlusAndMinusZoomAboutTheImageCentre) {
    struct KeyCase {
        uint32_t key;
        int32_t zoomStep;
    };
    for (const KeyCase c : {KeyCase{kVkOemPlus, 1}, KeyCase{kVkAdd, 1}, KeyCase{kVkOemMinus, -1},
                            KeyCase{kVkSubtract, -1}}) {
        resetEverything();
        panView(10, 20);
        const ViewPlacement before = viewPlacement;
        key(c.key);
        EXPECT_EQ(viewPlacement.zoomStep, c.zoomStep) << c.key;
        EXPECT_EQ(viewPlacement.centreX, before.centreX) << c.key;  // the centre stays
        EXPECT_EQ(viewPlacement.centreY, before.centreY) << c.key;
    }
}

TEST_F(InputTest, TheMiddleButtonAndShiftWithTheRightButtonPan) {
    struct PanCase {
        uint32_t down, up;
        WParam keys;
    };
    for (const PanCase c : {PanCase{kWmMButtonDown, kWmMButtonUp, 0}, PanCase{kWmRButtonDown, kWmRButtonUp, kMkShift},
                            PanCase{kWmMButtonDown, kWmMButtonUp, kMkShift}}) {
        SCOPED_TRACE(c.down);
        resetEverything();
        recorder = Recorder{};
        send(c.down, 500, 500, c.keys);
        send(kWmMouseMove, 530, 480, c.keys);
        send(kWmMouseMove, 520, 470);  // Shift may go before the button does
        send(c.up, 520, 470);
        send(kWmMouseMove, 900, 900);  // no longer panning
        transformControlPoints();
        EXPECT_NEAR(modelView.points[12].x, 200, 1e-3);
        EXPECT_NEAR(modelView.points[12].y, 150, 1e-3);
        // No turn: the right button pressed with Shift leaves rotation alone.
        EXPECT_EQ(interaction.rotating, 0);
        EXPECT_EQ(interaction.angleSourceX, 0);
        EXPECT_EQ(interaction.angleSourceZ, 0);
        EXPECT_EQ(recorder.captures, (std::vector<bool>{true, false}));
    }
    // Without Shift the right button turns as ever.
    send(kWmRButtonDown, 500, 500);
    EXPECT_EQ(interaction.rotating, 1);
}

TEST_F(InputTest, ALostCaptureEndsAPanAndItsLateReleaseTurnsNothingOn) {
    send(kWmRButtonDown, 500, 500, kMkShift);
    send(kWmCaptureChanged);
    send(kWmMouseMove, 600, 600);
    send(kWmRButtonUp, 600, 600);
    send(kWmMouseMove, 700, 700);
    EXPECT_EQ(interaction.rotating, 0);
    EXPECT_EQ(interaction.angleSourceZ, 0);
    EXPECT_TRUE(std::memcmp(&viewPlacement, &kStartView, sizeof kStartView) == 0);
    send(kWmMButtonDown, 500, 500);
    send(kWmCaptureChanged);
    send(kWmMouseMove, 600, 600);
    EXPECT_TRUE(std::memcmp(&viewPlacement, &kStartView, sizeof kStartView) == 0);
}

TEST_F(InputTest, FitAndHomeKeys) {
    key(kVkF);
    EXPECT_NE(viewPlacement.zoomStep, 0);
    transformControlPoints();
    for (int32_t k = 0; k < model.pointCount; ++k) {
        EXPECT_LE(std::hypot(modelView.points[k].x, modelView.points[k].y), kFitRadius + 1);
    }
    send(kWmRButtonDown, 0, 0);
    send(kWmMouseMove, 300, 77);
    key(kVkHome);
    EXPECT_TRUE(std::memcmp(&viewPlacement, &kStartView, sizeof kStartView) == 0);
    EXPECT_EQ(interaction.angleSourceX, 0);
    EXPECT_EQ(interaction.angleSourceZ, 0);
}

}  // namespace
