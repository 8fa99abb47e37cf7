#include "app/key_names.h"

// Letters and digits by the Windows codes of their keys (a is 'A', digit1 is '1'); the
// digits are spelled out because `key 1` is the code 1.
const ScriptKeyName kScriptKeyNames[] = {
    {"esc", 0x1B}, {"tab", 0x09}, {"space", 0x20}, {"enter", 0x0D}, {"return", 0x0D}, {"backspace", 0x08},
    {"shift", 0x10}, {"ctrl", 0x11}, {"home", 0x24}, {"end", 0x23}, {"pageup", 0x21},
    {"pagedown", 0x22}, {"left", 0x25}, {"up", 0x26}, {"right", 0x27}, {"down", 0x28},
    {"insert", 0x2D}, {"delete", 0x2E},
    {"plus", 0xBB}, {"minus", 0xBD},  // the main keyboard's = + and - _ keys
    {"add", 0x6B}, {"subtract", 0x6D},  // the keypad's + and -
    {"[", 0xDB}, {"]", 0xDD},           // the bracket keys of a US keyboard
    {"f1", 0x70}, {"f2", 0x71}, {"f3", 0x72}, {"f4", 0x73}, {"f5", 0x74}, {"f6", 0x75}, {"f7", 0x76},
    {"f8", 0x77}, {"f9", 0x78}, {"f10", 0x79}, {"f11", 0x7A}, {"f12", 0x7B},
    {"digit0", 0x30}, {"digit1", 0x31}, {"digit2", 0x32}, {"digit3", 0x33}, {"digit4", 0x34},
    {"digit5", 0x35}, {"digit6", 0x36}, {"digit7", 0x37}, {"digit8", 0x38}, {"digit9", 0x39},
    {"numpad0", 0x60}, {"numpad1", 0x61}, {"numpad2", 0x62}, {"numpad3", 0x63}, {"numpad4", 0x64},
    {"numpad5", 0x65}, {"numpad6", 0x66}, {"numpad7", 0x67}, {"numpad8", 0x68}, {"numpad9", 0x69},
    {"a", 0x41}, {"b", 0x42}, {"c", 0x43}, {"d", 0x44}, {"e", 0x45}, {"f", 0x46}, {"g", 0x47},
    {"h", 0x48}, {"i", 0x49}, {"j", 0x4A}, {"k", 0x4B}, {"l", 0x4C}, {"m", 0x4D}, {"n", 0x4E},
    {"o", 0x4F}, {"p", 0x50}, {"q", 0x51}, {"r", 0x52}, {"s", 0x53}, {"t", 0x54}, {"u", 0x55},
    {"v", 0x56}, {"w", 0x57}, {"x", 0x58}, {"y", 0x59}, {"z", 0x5A},
};
const int32_t kScriptKeyNameCount = sizeof kScriptKeyNames / sizeof kScriptKeyNames[0];
