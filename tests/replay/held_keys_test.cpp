// The headless shell tells the core which of Ctrl and Shift a script line holds, as
// GetKeyState would during that line's message.

#include <gtest/gtest.h>

#include <string>

#include "app/frame_pipeline.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/replay_script.h"
#include "replay_runner.h"

namespace {

ReplayScript script;
ScriptProblem problem;

struct HeldCase {
    const char* lastLine;  // the last message of the script, handled as the run ends
    bool control, shift;
};

TEST(HeldKeys, AreThoseOfTheLineWhoseMessageIsHandled) {
    const HeldCase cases[] = {
        {"key ctrl+z", true, false},
        {"key shift+z", false, true},
        {"key ctrl+shift+z", true, true},
        {"key z", false, false},
        {"rdown 1 2 shift", false, true},
        {"wheel 1 2 120 ctrl", true, false},
        {"move 1 2", false, false},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.lastLine);
        ScratchDirectory directory;
        // An earlier line holds both: what it held must not outlast its own message.
        writeWholeFile(directory.path / "script.txt",
                       std::string("key ctrl+shift+0x41\n") + c.lastLine + "\n");
        ASSERT_TRUE(loadScript((directory.path / "script.txt").c_str(), &script, &problem))
            << problem.text;
        resetProgramState();
        ASSERT_EQ(runReplay(script, "script.txt", ""), 0);
        EXPECT_EQ(isKeyHeld(kVkControl), c.control);
        EXPECT_EQ(isKeyHeld(kVkShift), c.shift);
        EXPECT_FALSE(isKeyHeld(0x12));  // Alt is never held
        installShell(nullptr);
        EXPECT_FALSE(isKeyHeld(kVkControl));  // no shell, nothing held
    }
}

}  // namespace
