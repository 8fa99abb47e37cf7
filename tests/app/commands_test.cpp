// The command table: the keys run what their rows say, the help lists the rows, and the
// controls tables of README.md and the manual pages name every row and nothing else.

#include "app/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_pipeline.h"
#include "app/input.h"
#include "app/key_names.h"
#include "app/messages.h"
#include "app/shell.h"
#include "scene/control_net.h"

namespace {

const std::filesystem::path kSourceDir = std::filesystem::path(BEZIER_TEST_DATA).parent_path();

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// The minus sign of the README and the manual's \- are the help's hyphen.
std::string plain(const std::string& text) {
    std::string kept;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 3, "\xE2\x88\x92") == 0 || text.compare(at, 2, "\\-") == 0) {
            kept += '-';
            at += text[at] == '\\' ? 1 : 2;
        } else if (text[at] != '`') {
            kept += text[at];
        }
    }
    return kept;
}

// The first column of the table under "## Controls".
std::vector<std::string> readmeControls() {
    std::vector<std::string> named;
    bool inSection = false;
    int tableLine = 0;
    for (const std::string& line : lines(readText(kSourceDir / "README.md"))) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Controls";
        if (!inSection) continue;
        if (line.rfind("|", 0) != 0) {
            if (tableLine > 0) break;
            continue;
        }
        if (++tableLine <= 2) continue;  // the header and its rule
        const size_t end = line.find(" |", 2);
        named.push_back(plain(line.substr(2, end - 2)));
    }
    return named;
}

// A tag line of the manual (.B, .BR, .I ...): its words as troff sets them, the
// alternating fonts' arguments joined without spaces.
std::string manTag(const std::string& line) {
    const size_t space = line.find(' ');
    const std::string macro = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (macro == ".B" || macro == ".I") return plain(rest);
    std::string joined;
    for (size_t at = 0; at < rest.size();) {
        if (rest[at] == ' ') {
            ++at;
        } else if (rest[at] == '"') {
            const size_t close = rest.find('"', at + 1);
            joined += rest.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            const size_t end = rest.find(' ', at);
            joined += rest.substr(at, end - at);
            at = end == std::string::npos ? rest.size() : end;
        }
    }
    return plain(joined);
}

// The tags of the .TP entries of a manual's CONTROLS section; empty without one.
std::vector<std::string> manControls(const std::filesystem::path& page) {
    std::vector<std::string> named;
    bool inSection = false;
    bool tagNext = false;
    for (const std::string& line : lines(readText(page))) {
        if (line.rfind(".SH", 0) == 0) inSection = line == ".SH CONTROLS";
        if (!inSection) continue;
        if (tagNext) named.push_back(manTag(line));
        tagNext = line == ".TP";
    }
    return named;
}

std::vector<std::string> documentedCommands() {
    std::vector<std::string> named;
    for (int32_t c = 0; c < kCommandCount; ++c)
        if (kCommands[c].documented) named.push_back(kCommands[c].documented);
    return named;
}

TEST(Commands, TheDocumentsControlsTablesNameEveryCommandAndNothingElse) {
    const std::vector<std::string> expected = documentedCommands();
    EXPECT_EQ(readmeControls(), expected) << "README.md";
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / "install")) {
        if (entry.path().extension() != ".1") continue;
        const std::vector<std::string> named = manControls(entry.path());
        if (named.empty()) continue;
        ++pages;
        EXPECT_EQ(named, expected) << entry.path();
    }
    EXPECT_EQ(pages, 1);  // bezier.1; the tools' pages have no controls
}

// Every row is complete: a line in the help or in the one before it, keys that run it
// (or the mouse's), names unique, a button only with a key.
TEST(Commands, EveryRowIsWhole) {
    std::set<std::string> names;
    std::set<uint64_t> bindings;
    for (int32_t c = 0; c < kCommandCount; ++c) {
        const Command& command = kCommands[c];
        EXPECT_TRUE(names.insert(command.name).second) << command.name;
        EXPECT_EQ(command.input == nullptr, command.help == nullptr) << command.name;
        EXPECT_EQ(command.help == nullptr, command.documented == nullptr) << command.name;
        EXPECT_EQ(command.pageInput == nullptr, command.pageHelp == nullptr) << command.name;
        if (c == 0) {
            EXPECT_NE(command.help, nullptr);
        }
        const bool keyed = command.keys[0].key != 0;
        EXPECT_EQ(keyed, command.action != nullptr) << command.name;
        if (command.button) {
            EXPECT_TRUE(keyed) << command.name;
        }
        for (const KeyBinding& binding : command.keys) {
            if (binding.key == 0) continue;
            EXPECT_EQ(binding.needed & binding.refused, 0) << command.name;
            const uint64_t id = uint64_t{binding.key} << 16 | binding.needed << 8 | binding.refused;
            EXPECT_TRUE(bindings.insert(id).second) << command.name << " binds a key another row binds";
        }
    }
}

// A replay script can press every command's key by name.
TEST(Commands, EveryKeyHasAScriptName) {
    for (int32_t c = 0; c < kCommandCount; ++c) {
        for (const KeyBinding& binding : kCommands[c].keys) {
            if (binding.key == 0) continue;
            bool named = false;
            for (int32_t n = 0; n < kScriptKeyNameCount; ++n) named |= kScriptKeyNames[n].key == binding.key;
            EXPECT_TRUE(named) << kCommands[c].name << " " << binding.key;
        }
    }
}

// The help's lines, as --help and the F1 box show them.
TEST(Commands, TheControlsTextIsTheHelpsLines) {
    EXPECT_STREQ(controlsText(),
        "  right button held, mouse moved   turn the view (the cursor's position sets the angles)\n"
        "  left button on a marker, drag    move that control point (the chosen ones with it)\n"
        "  Shift + left click on a marker   choose it too, or no longer\n"
        "  Shift + drag off the markers     choose every marker in the box\n"
        "  X, Y or Z while a point is held  move it along that model axis only; the same key frees it\n"
        "  Enter                            type the point's x y z (for several chosen, an offset)\n"
        "  mouse wheel                      zoom in or out about the cursor\n"
        "  + and -, main keys or keypad     zoom in or out about the image centre\n"
        "  middle button (or Shift + right  move the model with the cursor (pan)\n"
        "    button) held, mouse moved\n"
        "  F                                fit: the whole net in the image, at any angle\n"
        "  Home                             the view the net opened in\n"
        "  1 (main keys or keypad)          the front view: along +y, z up (zoom and centre kept)\n"
        "  Ctrl+1                           the back view\n"
        "  7 (main keys or keypad)          the top view: along -z, y up\n"
        "  Ctrl+7                           the bottom view\n"
        "  Space                            switch between sample points and the shaded mesh\n"
        "  L                                light the shaded mesh, or colour it by position again\n"
        "  Z                                zebra: reflection lines (Z again: back)\n"
        "  I                                isophotes: bands of equal light (I again: back)\n"
        "  K                                curvature: mean, Gaussian, absolute, then back\n"
        "  D                                draft angle against the model's z axis (D again: back)\n"
        "  [ and ]                          halve and double the stripes, bands or scale; the draft band\n"
        "  U and V                          split the patch under the cursor at u or v = 1/2 (Z, I, K, D)\n"
        "  C                                show the seams, coloured by continuity\n"
        "  T                                keep the seams tangent while dragging\n"
        "  Tab                              write the mesh on screen to surface.3ds\n"
        "  S                                save the control net (to FILE, or to surface.bpt)\n"
        "  P                                write the frame as seen to surface.png\n"
        "  G                                write the surface to surface.glb (glTF, model space)\n"
        "  Ctrl+Z                           undo the last drop, typed entry or split\n"
        "  Ctrl+Y or Ctrl+Shift+Z           redo it\n"
        "  F1 or H                          show these controls\n"
        "  Esc, or the window's close box   quit\n");
}

uint8_t held;
bool keyHeld(uint32_t key) {
    return (key == kVkControl && (held & kControlHeld)) || (key == kVkShift && (held & kShiftHeld));
}
void noQuit(int32_t) {}
EventResult noDefault(WindowHandle, uint32_t, WParam, LParam) { return 0; }
const Shell kKeyShell = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, noDefault, noQuit,
                         nullptr, nullptr, nullptr, nullptr, false,   keyHeld, nullptr,   nullptr};

// Each key with the modifiers held runs the row the table gives it, modifiers counting
// only where a binding asks about them.
TEST(Commands, KeysFindTheirRowsWithTheModifiersTheyAskFor) {
    installShell(&kKeyShell);
    const auto nameFor = [](uint32_t key, uint8_t with) {
        held = with;
        const Command* command = commandForKey(key);
        return std::string(command ? command->name : "none");
    };
    const struct {
        uint32_t key;
        uint8_t held;
        const char* name;
    } cases[] = {
        {kVkZ, kControlHeld, "undo"},
        {kVkZ, kControlHeld | kShiftHeld, "redo"},
        {kVkZ, 0, "zebra"},
        {kVkZ, kShiftHeld, "zebra"},
        {kVkOem4, kControlHeld, "finer"},
        {kVkOem6, 0, "coarser"},
        {kVkY, kControlHeld | kShiftHeld, "redo"},
        {kVkY, 0, "none"},
        {kVkX, kControlHeld, "none"},
        {kVkDigit1, 0, "front-view"},
        {kVkNumpad1, kControlHeld, "back-view"},
        {kVkDigit7, kShiftHeld, "top-view"},
        {kVkDigit7, kControlHeld | kShiftHeld, "bottom-view"},
        {kVkReturn, kControlHeld, "type-point"},
        {kVkS, kControlHeld, "save"},
        {kVkAdd, kShiftHeld, "zoom-in"},
        {kVkOemMinus, 0, "zoom-out"},
        {kVkH, 0, "help-button"},
        {kVkF1, kControlHeld, "help-button"},
        {kVkEscape, 0, "quit"},
        {kVkSpace, kShiftHeld, "filled"},
        {0x41, 0, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(nameFor(c.key, c.held), c.name) << c.key << " " << int{c.held};
    // While a point is held X, Y and Z lock its drag; Ctrl+Z is still undo (which then
    // does nothing).
    interaction.selected = 3;
    EXPECT_EQ(nameFor(kVkZ, 0), "lock-z");
    EXPECT_EQ(nameFor(kVkY, kShiftHeld), "lock-y");
    EXPECT_EQ(nameFor(kVkX, 0), "lock-x");
    EXPECT_EQ(nameFor(kVkZ, kControlHeld), "undo");
    interaction.selected = kNoSelection;
    installShell(nullptr);
}

// What a row says it changes is what its key changes: a command that changes neither the
// frame, the model nor the view leaves the frame as it was drawn.
TEST(Commands, TheChangesColumnTellsWhetherTheFrameFollows) {
    const struct {
        const char* name;
        void (*setUp)();
    } cases[] = {
        {"zoom-in", [] {}}, {"zoom-out", [] {}}, {"fit", [] { interaction.angleSourceX = 40; }},
        {"reset-view", [] { interaction.angleSourceX = 40; }}, {"filled", [] {}}, {"lit", [] { interaction.mode = DisplayMode::kPositionColours; }},
        {"help-button", [] {}},
    };
    for (const auto& c : cases) {
        resetProgramState();
        c.setUp();
        renderFrame();
        const Command* command = nullptr;
        for (int32_t i = 0; i < kCommandCount; ++i)
            if (std::string(kCommands[i].name) == c.name) command = &kCommands[i];
        ASSERT_NE(command, nullptr) << c.name;
        command->action();
        EXPECT_EQ(frameMayHaveChanged(), (command->changes & (kChangesFrame | kChangesModel | kChangesView)) != 0)
            << c.name;
    }
}

}  // namespace
