// Unsaved work: the title's mark against the net as last read or saved (not a count of
// changes), and the recovery file kept at the quit, in a state directory of the test's
// own (XDG_STATE_HOME), never the real home.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/input.h"
#include "app/net_document.h"
#include "app/recovery_file.h"
#include "app/shell.h"
#include "scene/net_file.h"
#include "scene/model.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

bool controlHeld = false;
bool keyHeld(uint32_t key) { return key == kVkControl && controlHeld; }
EventResult noDefault(WindowHandle, uint32_t, WParam, LParam) { return 0; }
void noQuit(int32_t) {}

// Key state comes from controlHeld through keyHeld, so a test decides whether Ctrl is down without
// a keyboard.
const Shell kKeyShell = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, noDefault, noQuit,
                         nullptr, nullptr, nullptr, nullptr, false,   keyHeld, nullptr,   nullptr};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A directory that does not exist gives an empty list, not an error. The result is sorted because
// directory iteration has no fixed order.
std::vector<fs::path> filesIn(const fs::path& directory) {
    std::vector<fs::path> files;
    if (!fs::exists(directory)) return files;
    for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Draws first, so the bytes show the net as it stands at the call, and returns a copy that later
// frames cannot change.
std::vector<uint8_t> frameBytes() {
    renderFrame();
    const auto* bytes = reinterpret_cast<const uint8_t*>(frameImage.pixels);
    return std::vector<uint8_t>(bytes, bytes + sizeof frameImage.pixels);
}

// Each test runs in a directory of its own, the current one, with its state directory
// inside it.
struct UnsavedWorkTest : ::testing::Test {
    fs::path directory;
    fs::path previous;
    fs::path state;

    void SetUp() override {
        char pattern[] = "/tmp/unsaved_work_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        previous = fs::current_path();
        // The document saves to the relative name surface.bpt, which must land in the test's own
        // directory.
        fs::current_path(directory);
        state = directory / "state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        resetEverything();
        installShell(&kKeyShell);
    }
    void TearDown() override {
        installShell(nullptr);
        unsetenv("XDG_STATE_HOME");
        fs::current_path(previous);
        fs::remove_all(directory);
        resetEverything();
    }

    // Draws before dispatching, so that a press meets the markers where the net now puts them.
    static void send(uint32_t message, int32_t x, int32_t y) {
        renderFrame();
        dispatchEvent(nullptr, message, 0, packPosition(x, y));
    }
    // Drags point 12 (first drawn at 680, 680) from (x, y) by (dx, dy).
    static void drag(int32_t x, int32_t y, int32_t dx, int32_t dy) {
        send(kWmLButtonDown, x, y);
        send(kWmMouseMove, x + dx, y + dy);
        send(kWmLButtonUp, x + dx, y + dy);
    }
    // Ctrl counts as down only during the dispatch, since keyHeld is asked while the key is being
    // handled.
    static void undo() {
        controlHeld = true;
        dispatchEvent(nullptr, kWmKeyDown, kVkZ, 0);
        controlHeld = false;
    }
    static void save() {
        OutputReport report{};
        EXPECT_TRUE(saveNetDocument(&report)) << report.reason;
    }

    // Worked out from state at each call, so a test that moves its state directory only has to
    // reassign state.
    fs::path recoveryDirectory() const { return state / "bezier"; }

    // Keeps the unsaved net and returns what it said on stderr.
    static std::string keep(bool expected = true) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(keepUnsavedNet(), expected);
        return testing::internal::GetCapturedStderr();
    }
};

// The marker goes from (680, 680) to (700, 690), is saved there, then goes on to (650, 690). The
// first undo returns to the saved net and clears the mark. The second returns to the starting net,
// which now differs from the file, so the mark comes back although nothing is left to undo.
TEST_F(UnsavedWorkTest, TheMarkComparesTheNetWithWhatWasLastSaved) {
    EXPECT_STREQ(netTitleText(), "");  // the built-in net as it started: the plain title
    drag(680, 680, 20, 10);
    EXPECT_STREQ(netTitleText(), "*surface.bpt");
    undo();
    EXPECT_STREQ(netTitleText(), "");
    drag(680, 680, 20, 10);
    save();
    EXPECT_STREQ(netTitleText(), "surface.bpt");
    drag(700, 690, -50, 0);
    EXPECT_STREQ(netTitleText(), "*surface.bpt");
    undo();  // back to what was saved
    EXPECT_STREQ(netTitleText(), "surface.bpt");
    undo();  // before the save: the file holds something else
    EXPECT_STREQ(netTitleText(), "*surface.bpt");
    EXPECT_TRUE(netHasUnsavedChanges());

    // A save that fails leaves the mark.
    fs::remove("surface.bpt");
    // A directory under the file's name makes the save fail, whatever the user's permissions.
    fs::create_directory("surface.bpt");
    OutputReport report{};
    EXPECT_FALSE(saveNetDocument(&report));
    EXPECT_STREQ(netTitleText(), "*surface.bpt");
}

TEST_F(UnsavedWorkTest, AnOpenedFileIsNamedWithoutItsDirectories) {
    fs::create_directory("nets");
    NetFile net{};
    net.patchCount = 1;
    for (int k = 0; k < 16; ++k) net.patches[0].points[k] = {k * 10.0f - 80.0f, k * 5.0f - 40.0f, 1.0f};
    static char text[kMaxNetFileText];
    // formatNetFile returns the length of the text it wrote, which bounds the string.
    std::ofstream("nets/mine.bpt", std::ios::binary) << std::string(text, formatNetFile(net, text, sizeof text));
    NetProblem problem{};
    ASSERT_TRUE(openNetDocument("nets/mine.bpt", 1, &problem)) << problem.text;
    EXPECT_STREQ(netTitleText(), "mine.bpt");
    renderFrame();
    int32_t column = -1, row = -1;  // some visible pixel of a marker
    // Scans row by row for the first pixel whose top eight bits are below kPointCount, which is
    // how a marker's pixel is told from the rest. This net's markers are not at the built-in
    // positions, so the place to press has to be found.
    for (int32_t i = 0; i < kImageSize * kImageSize && column < 0; ++i) {
        if ((frameImage.pixels[i] >> 24) < kPointCount) {
            column = i % kImageSize;
            row = i / kImageSize;
        }
    }
    ASSERT_GE(column, 0);
    drag(column, row, 25, 25);
    EXPECT_STREQ(netTitleText(), "*mine.bpt");
}

TEST_F(UnsavedWorkTest, QuittingWithChangesKeepsThemInANewFileThatReopensToTheSameFrame) {
    EXPECT_EQ(keep(), "");  // nothing changed: nothing kept, not even the directory
    EXPECT_FALSE(fs::exists(recoveryDirectory()));

    // Leaves the marker at (720, 650), where the second drag below picks it up.
    drag(680, 680, 40, -30);
    const std::vector<uint8_t> edited = frameBytes();
    const std::string said = keep();
    const std::vector<fs::path> kept = filesIn(recoveryDirectory());
    ASSERT_EQ(kept.size(), 1u);
    const std::string name = kept[0].filename().string();
    // The 28 characters are 9 for the prefix, 15 for a stamp such as 20261224-183005 and 4 for the
    // extension.
    EXPECT_TRUE(name.rfind("recovery-", 0) == 0 && name.size() == 28 && name.ends_with(".bpt")) << name;
    EXPECT_EQ(said, "bezier: the unsaved net is kept in " + kept[0].string() + "; to reopen it: bezier '" +
                        kept[0].string() + "'\n");
    // Only the owner may read or write the kept file.
    EXPECT_EQ(fs::status(kept[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const std::string first = readText(kept[0]);

    // A second quit in the same second: a name of its own, the first file untouched.
    drag(720, 650, 10, 10);
    keep();
    const std::vector<fs::path> both = filesIn(recoveryDirectory());
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(readText(kept[0]), first);

    // Clears the edited net from memory, so that the frame compared below can come only from the
    // file. Equal bytes mean that writing and reading back lost nothing visible.
    resetEverything();
    NetProblem problem{};
    ASSERT_TRUE(openNetDocument(kept[0].c_str(), 1, &problem)) << problem.text;
    EXPECT_EQ(frameBytes(), edited);
}

TEST_F(UnsavedWorkTest, TheKeptFileHoldsEveryPatchAndTheCommandOpensTheEditedOne) {
    NetFile net{};
    net.patchCount = 3;
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 16; ++k) net.patches[p].points[k] = {k * 9.0f - 70.0f + p, k * 4.0f - 30.0f, p * 1.0f};
    }
    static char text[kMaxNetFileText];
    std::ofstream("three.bpt", std::ios::binary) << std::string(text, formatNetFile(net, text, sizeof text));
    // A state directory whose name needs quoting for the shell.
    state = directory / "it's state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    NetProblem problem{};
    ASSERT_TRUE(openNetDocument("three.bpt", 2, &problem)) << problem.text;
    // Sets the point directly instead of dragging it, so both notes must follow by hand. Patch 2
    // counts from one, so this is points[3] of patches[1], whose x was 27 - 70 + 1 = -42.
    model.points[3].x = 1.5f;  // as a drop would
    noteModelChanged();
    noteNetChanged();
    const std::string said = keep();
    const std::vector<fs::path> kept = filesIn(recoveryDirectory());
    ASSERT_EQ(kept.size(), 1u);
    std::string quoted = kept[0].string();
    // Inside single quotes a shell cannot escape a quote, so the string is closed, an escaped
    // quote added and the string opened again: it's becomes it'\''s. The path holds just one
    // quote, so one replacement is enough.
    quoted.replace(quoted.find('\''), 1, "'\\''");
    EXPECT_TRUE(said.ends_with("; to reopen it: bezier '" + quoted + "' --patch 2\n")) << said;
    static NetFile back;
    char problemText[4352];
    ASSERT_TRUE(readNetFile(kept[0].c_str(), &back, problemText, sizeof problemText)) << problemText;
    net.patches[1].points[3].x = 1.5f;
    EXPECT_EQ(back.patchCount, 3);
    // Compares all three patches byte for byte: the edit must be in the second, and the two that
    // were not open must come through unchanged.
    EXPECT_EQ(std::memcmp(back.patches, net.patches, 3 * sizeof net.patches[0]), 0);
}

TEST_F(UnsavedWorkTest, WhereTheStateDirectoryIs) {
    // A relative XDG_STATE_HOME is ignored: HOME's .local/state then.
    const char* home = getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", (directory / "home").c_str(), 1);
    setenv("XDG_STATE_HOME", "relative/state", 1);
    drag(680, 680, 5, 5);
    keep();
    EXPECT_EQ(filesIn(directory / "home/.local/state/bezier").size(), 1u);
    EXPECT_FALSE(fs::exists("relative"));
    // The missing parent directories are created too, open to their owner alone.
    EXPECT_EQ(fs::status(directory / "home/.local/state").permissions() & fs::perms::all, fs::perms::owner_all);

    // A file where the directory should be: nothing kept, and stderr says so.
    std::ofstream(directory / "blocked") << "x";
    setenv("XDG_STATE_HOME", (directory / "blocked").c_str(), 1);
    // No new drag is needed: keeping a recovery file is not a save, so the net still counts as
    // changed after the keep above.
    const std::string said = keep(false);
    EXPECT_NE(said.find("bezier: could not keep the unsaved net in "), std::string::npos) << said;
    EXPECT_NE(said.find("; its changes are lost\n"), std::string::npos) << said;
    setenv("HOME", savedHome.c_str(), 1);
}

// Esc with unsaved work that cannot be kept: the window stays and says why, in the title
// (a notice) as on stderr; a second Esc within 4 s quits all the same, with status 1. Esc
// that keeps it quits at once, and the quit's own keep writes no second file.
int32_t quitCode = -1;
std::string noticeShown;
uint64_t escClock = 0;
void recordQuit(int32_t code) { quitCode = code; }
void recordNotice(const char* text) { noticeShown = text; }
bool keepAtQuit() { return keepUnsavedNet(); }
uint64_t escTime() { return escClock; }
const Shell kQuitShell = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, noDefault, recordQuit, nullptr,
                          nullptr, nullptr, nullptr, false, keyHeld, recordNotice, keepAtQuit};

TEST_F(UnsavedWorkTest, EscWhenTheNetCannotBeKeptKeepsTheWindowUntilASecondEsc) {
    installShell(&kQuitShell);
    setNetDocumentClock(escTime);
    quitCode = -1;
    escClock = 1000;
    std::ofstream(directory / "blocked") << "x";
    setenv("XDG_STATE_HOME", (directory / "blocked").c_str(), 1);
    drag(680, 680, 40, -30);
    dispatchEvent(nullptr, kWmKeyDown, kVkEscape, 0);
    EXPECT_EQ(quitCode, -1) << "the window stays";
    EXPECT_EQ(noticeShown.rfind("could not keep the unsaved net in " + (directory / "blocked").string() + "/bezier: ", 0), 0u)
        << noticeShown;
    EXPECT_TRUE(noticeShown.ends_with("; Esc again within 4 s quits without it")) << noticeShown;
    escClock += 4001;  // too late: asked again
    dispatchEvent(nullptr, kWmKeyDown, kVkEscape, 0);
    EXPECT_EQ(quitCode, -1);
    escClock += 4000;
    dispatchEvent(nullptr, kWmKeyDown, kVkEscape, 0);
    EXPECT_EQ(quitCode, 1) << "a second Esc in time quits, with status 1";

    // Where it can be kept: Esc keeps it and quits, and the quit keeps no second copy.
    quitCode = -1;
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    testing::internal::CaptureStderr();
    dispatchEvent(nullptr, kWmKeyDown, kVkEscape, 0);
    EXPECT_EQ(quitCode, 0);
    EXPECT_TRUE(keepAtQuit());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(filesIn(recoveryDirectory()).size(), 1u);
    EXPECT_EQ(said.find("bezier: the unsaved net is kept in "), 0u) << said;
    EXPECT_EQ(said.find("kept in ", 30), std::string::npos) << "said once: " << said;
    setNetDocumentClock(nullptr);
}

// The cases sit on edges: a second before the epoch, which must round down into 1969; both sides
// of the end of 29 February 2000; and 2147483648, one more than a signed 32-bit count can hold.
TEST(RecoveryTimeStamp, TheNameGivesTheTimeInUtc) {
    const struct {
        int64_t seconds;
        const char* stamp;
    } cases[] = {
        {0, "19700101-000000"},          {-1, "19691231-235959"},
        {946684799, "19991231-235959"},  {951868799, "20000229-235959"},
        {951868800, "20000301-000000"},  {1798137005, "20261224-183005"},
        {2147483648, "20380119-031408"}, {4107499200, "21000228-120000"},
    };
    for (const auto& c : cases) {
        char stamp[32];
        recoveryTimeStamp(c.seconds, stamp, sizeof stamp);
        EXPECT_STREQ(stamp, c.stamp) << c.seconds;
    }
}

bool keepFails() { return false; }
bool keepWorks() { return true; }
void shutDown(int32_t) {}

// The quit message carries 0 throughout, so the 1 can come only from the failed keep. A shell with
// no keepUnsavedWork hook has nothing to lose and also ends with 0.
TEST_F(UnsavedWorkTest, AQuitThatLosesTheNetEndsWithStatusOne) {
    Shell shell{};
    shell.shutDown = shutDown;
    const ShellMessage quit{nullptr, kWmQuit, 0, 0};
    EXPECT_EQ(finishViewer(shell, quit), 0);  // a shell that keeps nothing
    shell.keepUnsavedWork = keepWorks;
    EXPECT_EQ(finishViewer(shell, quit), 0);
    shell.keepUnsavedWork = keepFails;
    EXPECT_EQ(finishViewer(shell, quit), 1);
}

}  // namespace
