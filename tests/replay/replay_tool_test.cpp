// The replay tool's own rules: command line, script checks, outputs, exit status, and
// when each line runs.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "replay_runner.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// The cursor goes 30 pixels right and 10 up, from (260, 366) to (290, 356). The pixel ranges in
// ReplayLoop's first test are worked out from this end point, and two other tests use the
// resulting shot as their baseline, so a change here must be carried over to those ranges.
const std::vector<std::string> kDragOfPoint5 = {"ldown 260 366", "move 290 356", "lup 290 356",
                                                "shot a"};

TEST(ReplayCommandLine, AWrongArgumentCountPrintsTheUsage) {
    ScratchDirectory directory;
    writeWholeFile(directory.path / "script.txt", "shot a\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"script.txt", "out", "extra"}, {"script.txt", ""}}) {
        const ReplayRun run = runReplayTool(arguments, directory.path);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find("\nusage: bezier-replay [--net FILE [--patch N]] [--threads N] [--up z] SCRIPT [OUTDIR]\n"),
                  std::string::npos)
            << run.errors;
    }
    EXPECT_EQ(directoryNames(directory.path), Names{"script.txt"});
}

// The whole script has to be checked before its first line runs and before the output directory is
// made. Three of the scripts begin with a line that would write a file, so a check made line by
// line would leave traces.
TEST(ReplayScriptCheck, ABadScriptRunsNothingAndWritesNothing) {
    struct BadScript {
        std::vector<std::string> lines;
        std::string error;
    };
    const BadScript cases[] = {
        {{"shot a", "key tab", "move 1"}, "script.txt:3: missing Y: expected \"move X Y [shift] [ctrl]\""},
        {{"shot a", "# fine", "", "frobnicate"}, "script.txt:4: unknown command \"frobnicate\""},
        {{"idle 1", "move 70000 0"}, "script.txt:2: X \"70000\" is out of range -32768..65535"},
        {{"key tab", "keep ../x"}, "script.txt:2: NAME \"../x\" starts with '.'"},
    };
    for (const BadScript& c : cases) {
        SCOPED_TRACE(c.error);
        ScratchDirectory directory;
        std::string text;
        for (const std::string& line : c.lines) text += line + "\n";
        writeWholeFile(directory.path / "script.txt", text);
        // Neither out nor out/deeper exists beforehand, so making even the parent would show up in
        // the listing below.
        const ReplayRun run = runReplayTool({"script.txt", "out/deeper"}, directory.path);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.errors, c.error + "\n");
        EXPECT_EQ(directoryNames(directory.path), Names{"script.txt"});  // not even out/
    }

    // A script that cannot be read counts as a bad script, with status 2, and again out is not
    // made.
    ScratchDirectory directory;
    const ReplayRun run = runReplayTool({"nothing.txt", "out"}, directory.path);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "nothing.txt: cannot read: No such file or directory\n");
    EXPECT_EQ(directoryNames(directory.path), Names{});
}

// The PNG's pixels, decoded by libpng as 8-bit RGB.
std::vector<uint8_t> decodePng(const fs::path& file) {
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    // The format must be set between the two read calls: the first one fills in the width and
    // height, and PNG_IMAGE_SIZE multiplies them by the format's channels, here 1000 * 1000 * 3 =
    // 3000000 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The row stride of 0 asks for rows packed without gaps, which the pixel * 3 indexing in the
    // caller relies on.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    // The byte count alone would not do: a 500 x 2000 picture also decodes to 3000000 bytes. An
    // empty result makes the caller's size assertion fail.
    if (image.width != 1000 || image.height != 1000) return {};
    return pixels;
}

TEST(ReplayOutput, AShotIsTheRawFrameAndAnRgbPngOfIt) {
    ScratchDirectory directory;
    // The press turns marker 5 red, so the frame holds white, black, green and red.
    const ReplayRun run = replayLines(directory, {"ldown 260 366", "shot pressed"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(directoryNames(directory.path / "out"), (Names{"pressed.bgra", "pressed.png"}));

    const Shot shot = loadShot(directory, "pressed");
    // 1000 * 1000 pixels of 4 bytes. This is an assertion that stops the test, because the loop
    // below indexes the bytes without a check of its own.
    ASSERT_EQ(shot.bytes.size(), 4000000u);
    const std::string png = readWholeFile(directory.path / "out" / "pressed.png");
    // Signature, then IHDR: 1000 x 1000, bit depth 8, colour type 2 (RGB), no interlace.
    const std::string header(
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x03\xe8\0\0\x03\xe8\x08\x02\0\0\0", 29);
    // The expected header is 8 signature bytes, a 4-byte length, a 4-byte type and 13 bytes of
    // IHDR data, 29 in all. The explicit count keeps the zero bytes inside the literal, and 0x03e8
    // is 1000.
    ASSERT_GE(png.size(), header.size());
    EXPECT_EQ(png.substr(0, header.size()), header);

    const std::vector<uint8_t> rgb = decodePng(directory.path / "out" / "pressed.png");
    ASSERT_EQ(rgb.size(), 3000000u);
    int mismatches = 0;
    bool sawRed = false;
    // Differences are counted and reported once after the loop, so a wrong picture does not print
    // up to a million failures.
    for (int pixel = 0; pixel < 1000000; ++pixel) {
        const uint8_t* bgra = &shot.bytes[pixel * 4];
        const uint8_t* decoded = &rgb[pixel * 3];
        // The raw frame stores blue first and red third while the PNG stores red first, so indexes
        // 0 and 2 trade places. The raw frame's fourth byte has no counterpart and is not
        // compared.
        mismatches += decoded[0] != bgra[2] || decoded[1] != bgra[1] || decoded[2] != bgra[0];
        sawRed |= decoded[0] == 255 && decoded[1] == 0 && decoded[2] == 0;
    }
    EXPECT_EQ(mismatches, 0);
    // White and black read the same with red and blue exchanged. A pure red pixel makes sure that
    // the comparison above really tested the channel order.
    EXPECT_TRUE(sawRed);
}

TEST(ReplayOutput, TheOutputDirectoryIsTheCurrentOneOrMadeWithItsParents) {
    ScratchDirectory directory;
    writeWholeFile(directory.path / "script.txt", "key tab\nshot a\n");
    // With no OUTDIR, the shot and the export made by the tab key land beside the script.
    ReplayRun run = runReplayTool({"script.txt"}, directory.path);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(directoryNames(directory.path),
              (Names{"a.bgra", "a.png", "script.txt", "surface.3ds"}));

    fs::create_directory(directory.path / "sub");
    // The script's path is taken from the directory the run starts in, while the outputs go to
    // x/y/z. None of the three levels exists yet, and the trailing slash is accepted.
    run = runReplayTool({"../script.txt", "x/y/z/"}, directory.path / "sub");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(directoryNames(directory.path / "sub"), Names{"x"});
    EXPECT_EQ(directoryNames(directory.path / "sub" / "x" / "y" / "z"),
              (Names{"a.bgra", "a.png", "surface.3ds"}));
}

// P writes the frame on screen as a shot's PNG would, byte for byte, in every mode and
// after a turn; a later P replaces it with the frame then on screen.
TEST(ReplayOutput, PWritesTheFrameOnScreenAsTheShotsPng) {
    ScratchDirectory directory;
    const ReplayRun run = replayLines(directory, {"key p", "shot start", "key space", "rdown 500 500",
                                                  "move 300 200", "rup 300 200", "key p", "shot turned"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string picture = readWholeFile(directory.path / "out" / "surface.png");
    EXPECT_EQ(picture, readWholeFile(directory.path / "out" / "turned.png"));
    // The first P was pressed on the frame that start shows, so a difference here means the second
    // P replaced the first picture.
    EXPECT_NE(picture, readWholeFile(directory.path / "out" / "start.png"));
}

TEST(ReplayOutput, KeepCopiesTheExport) {
    ScratchDirectory directory;
    // The export has to come first: keep reads out/surface.3ds, and without it the run fails, as a
    // case in the next test shows.
    const ReplayRun run = replayLines(directory, {"key tab", "keep first"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string exported = readWholeFile(directory.path / "out" / "surface.3ds");
    // The size is checked as well as the equality, so two equally cut-short files do not pass.
    EXPECT_EQ(exported.size(), 6713u);
    EXPECT_EQ(readWholeFile(directory.path / "out" / "first.3ds"), exported);
}

TEST(ReplayOutput, AFileThatCannotBeWrittenEndsTheRunWithStatus1) {
    struct Failure {
        std::vector<std::string> lines;
        const char* blocker;  // a directory made in out/ before the run
        std::string error;
    };
    const Failure cases[] = {
        {{"shot a", "shot b"}, "a.bgra",
         "script.txt:1: cannot write out/a.bgra: Is a directory"},
        {{"shot a", "shot b"}, "a.png",
         "script.txt:1: cannot write out/a.png: Is a directory"},
        {{"idle 2", "key tab", "keep e", "shot b"}, "e.3ds",
         "script.txt:3: cannot write out/e.3ds: Is a directory"},
        {{"keep e", "shot b"}, nullptr,
         "script.txt:1: cannot read out/surface.3ds: No such file or directory"},
        {{"key tab", "idle 1", "shot b"}, "surface.3ds",
         "script.txt:1: cannot write out/surface.3ds: Is a directory"},
        {{"key 0x53", "shot b"}, "surface.bpt",
         "script.txt:1: cannot write out/surface.bpt: Is a directory"},
        {{"key p", "shot b"}, "surface.png",
         "script.txt:1: cannot write out/surface.png: Is a directory"},
        {{"idle 1", "key g", "shot b"}, "surface.glb",
         "script.txt:2: cannot write out/surface.glb: Is a directory"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.error);
        ScratchDirectory directory;
        fs::create_directory(directory.path / "out");
        // The case without a blocker fails by itself, since its keep has no export to read.
        if (c.blocker != nullptr) fs::create_directory(directory.path / "out" / c.blocker);
        const ReplayRun run = replayLines(directory, c.lines);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, c.error + "\n");
        EXPECT_FALSE(fs::exists(directory.path / "out" / "b.bgra"));  // nothing runs after it
    }

    ScratchDirectory directory;
    writeWholeFile(directory.path / "script.txt", "shot a\n");
    // A plain file stands where a parent directory is needed. No script line is at fault, so the
    // message begins with the tool's name, and the status is 1 rather than the 2 of a bad script.
    writeWholeFile(directory.path / "file", "");
    const ReplayRun run = runReplayTool({"script.txt", "file/out"}, directory.path);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "bezier-replay: cannot make or enter the output directory file/out: "
                          "Not a directory\n");
}

TEST(ReplayLoop, APressAMoveAndAReleaseDrawThePointAtItsNewPlace) {
    // Frame 1, press (picked from frame 1); frame 2, move; frame 3 (drawn with the drag
    // offset), release (commit); frame 4, written as a.
    ScratchDirectory directory;
    const ReplayRun run = replayLines(directory, kDragOfPoint5);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Shot a = loadShot(directory, "a");
    ASSERT_EQ(a.bytes.size(), 4000000u);
    // The marker is 6 columns by 3 rows around (290, 356).
    for (int row = 355; row <= 357; ++row) {
        for (int column = 287; column <= 292; ++column) {
            const bool sample = a.pick(column, row) == 255 && a.blue(column, row) == 255;
            if (sample) continue;  // a surface sample drawn over the marker
            EXPECT_EQ(a.pick(column, row), 5) << column << ", " << row;
            EXPECT_EQ(a.blue(column, row), 255) << "released: white again";
        }
    }
    // The columns just left and right of the marker must not pick the point, which pins its width
    // and position to the pixel.
    EXPECT_EQ(a.pick(286, 356), 255);
    EXPECT_EQ(a.pick(293, 356), 255);
}

TEST(ReplayScriptCheck, AScriptWithWindowsLineEndsReplaysTheSame) {
    ScratchDirectory plain;
    ASSERT_EQ(replayLines(plain, kDragOfPoint5).exitCode, 0);
    ScratchDirectory windows;
    std::string text;
    // The carriage return directly follows the last word of each line, so it must not become part
    // of a coordinate or of the shot's name, under which the frame is loaded below.
    for (const std::string& line : kDragOfPoint5) text += line + "\r\n";
    writeWholeFile(windows.path / "script.txt", text);
    const ReplayRun run = runReplayTool({"script.txt", "out"}, windows.path);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(loadShot(windows, "a").bytes, loadShot(plain, "a").bytes);
}

TEST(ReplayOutput, KeepOntoTheExportItselfLeavesItAsItIs) {
    ScratchDirectory directory;
    // Here source and target are the same path. Opening the target for writing before reading it
    // would empty the export, which the size below and the later copy to k would both reveal.
    const ReplayRun run = replayLines(directory, {"key tab", "keep surface", "keep k"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string exported = readWholeFile(directory.path / "out" / "surface.3ds");
    EXPECT_EQ(exported.size(), 6713u);
    EXPECT_EQ(readWholeFile(directory.path / "out" / "k.3ds"), exported);
    EXPECT_EQ(directoryNames(directory.path / "out"), (Names{"k.3ds", "surface.3ds"}));

    // Matching names do not excuse a missing export: it must still be there to be read.
    ScratchDirectory none;
    const ReplayRun missing = replayLines(none, {"keep surface"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.errors,
              "script.txt:1: cannot read out/surface.3ds: No such file or directory\n");
}

TEST(ReplayLoop, IdlePassesCarryNoMessage) {
    ScratchDirectory plain;
    ASSERT_EQ(replayLines(plain, kDragOfPoint5).exitCode, 0);
    ScratchDirectory idling;
    // Idle lines, two of several passes and one of none among them, stand between all the messages
    // of the drag. The final frame must still match the plain run byte for byte.
    const ReplayRun run = replayLines(idling, {"idle 3", "ldown 260 366", "idle 0", "idle 2",
                                               "move 290 356", "idle 1", "lup 290 356", "idle 4",
                                               "shot a"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(loadShot(idling, "a").bytes, loadShot(plain, "a").bytes);
}

TEST(ReplayLoop, AQuitEndsTheRunAndTheRestIsSkipped) {
    struct Ending {
        std::vector<std::string> lines;
        Names written;
        std::string errors;
    };
    // The shots right after the quitting message still run: they come before the loop
    // looks for the quit message. A pending quit is taken before an idle line.
    const Ending cases[] = {
        {{"key esc", "shot a", "move 1 1", "shot b", "idle 5"}, {"a.bgra", "a.png"},
         "script.txt:3: the quit message ended the replay: 3 script lines skipped\n"},
        {{"close", "shot z", "key space"}, {"z.bgra", "z.png"},
         "script.txt:3: the quit message ended the replay: 1 script line skipped\n"},
        {{"key esc", "idle 2147483647", "shot x"}, {},
         "script.txt:2: the quit message ended the replay: 2 script lines skipped\n"},
        // An idle line with no passes is used up at once, after a quit as anywhere else.
        {{"close", "idle 0", "shot c"}, {"c.bgra", "c.png"}, ""},
        {{"key esc", "idle 0", "idle 0", "shot c", "idle 1", "shot d"}, {"c.bgra", "c.png"},
         "script.txt:5: the quit message ended the replay: 2 script lines skipped\n"},
        {{"shot a", "key esc", "shot b"}, {"a.bgra", "a.png", "b.bgra", "b.png"}, ""},
        {{"close"}, {}, ""},
        {{"shot a"}, {"a.bgra", "a.png"}, ""},
    };
    for (const Ending& c : cases) {
        SCOPED_TRACE(c.lines[0] + " ...");
        ScratchDirectory directory;
        const ReplayRun run = replayLines(directory, c.lines);
        // Skipped lines are reported on the error output but do not make the run a failure.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(directoryNames(directory.path / "out"), c.written);
    }
}

}  // namespace
