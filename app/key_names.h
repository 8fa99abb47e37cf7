#pragma once
// The keys by name, as the replay scripts name them (`key space`): the words besides
// numbers, with their virtual key codes (app/messages.h). Every key of the command table
// (app/commands.h) has one.

#include <cstdint>

struct ScriptKeyName {
    const char* word;
    uint32_t key;
};
extern const ScriptKeyName kScriptKeyNames[];
extern const int32_t kScriptKeyNameCount;
