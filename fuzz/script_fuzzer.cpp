// Any line of text: the script reader either accepts it as one command with every value
// in range, or names what is wrong; it never reads or writes out of bounds.

#include <cstdint>
#include <string_view>

#include "platform/headless/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ParsedLine parsed;
    parseScriptLine(std::string_view(reinterpret_cast<const char*>(data), size), &parsed);
    if (parsed.kind == ParsedLine::kCommand) {
        const ScriptLine& line = parsed.command;
        const bool positionOk = line.x >= kMinPosition && line.x <= kMaxPosition && line.y >= kMinPosition &&
                                line.y <= kMaxPosition;
        if (isMessageCommand(line.command) && line.command != ScriptCommand::kKey &&
            line.command != ScriptCommand::kClose && !positionOk)
            __builtin_trap();
        if (line.command == ScriptCommand::kKey && line.key > 255) __builtin_trap();
        if (line.command == ScriptCommand::kIdle && line.passes < 0) __builtin_trap();
        if (line.command == ScriptCommand::kWheel && (line.delta < -32768 || line.delta > 32767)) __builtin_trap();
        if (line.held & ~(kScriptShift | kScriptControl)) __builtin_trap();
    }
    return 0;
}
