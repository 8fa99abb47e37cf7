#pragma once
// The window messages the program understands, with the codes and parameter types of the
// Windows message system, so the Windows shell can hand messages through untouched and
// every other shell speaks the same language.

#include <cstdint>

#include "common/calling_convention.h"  // BEZIER_WINAPI, the window procedure's

using WindowHandle = void*;
using WParam = uintptr_t;
using LParam = intptr_t;
using EventResult = intptr_t;

enum MessageCode : uint32_t {
    kWmNull = 0x0000,  // nothing: goes to default handling
    kWmDestroy = 0x0002,
    kWmClose = 0x0010,
    kWmQuit = 0x0012,
    kWmKeyDown = 0x0100,
    kWmChar = 0x0102,  // a typed character: wParam its code
    kWmMouseMove = 0x0200,
    kWmLButtonDown = 0x0201,
    kWmLButtonUp = 0x0202,
    kWmRButtonDown = 0x0204,
    kWmRButtonUp = 0x0205,
    kWmMButtonDown = 0x0207,
    kWmMButtonUp = 0x0208,
    kWmMouseWheel = 0x020A,  // wParam's high word: the signed turn, kWheelNotch a notch
    kWmCaptureChanged = 0x0215,  // the mouse capture was taken away
};

enum VirtualKey : uint32_t {
    kVkBack = 0x08,      // Backspace, in the typed entry
    kVkTab = 0x09,
    kVkReturn = 0x0D,    // Enter: type a point's coordinates
    kVkShift = 0x10,    // either Shift key (for keyHeld)
    kVkControl = 0x11,  // either Ctrl key (for keyHeld)
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkHome = 0x24,      // the view the net opened in
    kVkDigit1 = 0x31,    // the front view; with Ctrl the back view
    kVkDigit7 = 0x37,    // the top view; with Ctrl the bottom view
    kVkC = 0x43,         // the seams in their continuity's colours
    kVkF = 0x46,         // fit the view to the model
    kVkG = 0x47,         // write the surface as glTF
    kVkH = 0x48,         // the controls, like F1
    kVkD = 0x44,         // the draft angle
    kVkI = 0x49,         // isophotes
    kVkK = 0x4B,         // curvature: mean, Gaussian, absolute
    kVkL = 0x4C,         // filled mode: lit surface or position colours
    kVkP = 0x50,         // write the frame as a PNG picture
    kVkS = 0x53,         // save the control net
    kVkT = 0x54,         // drags keep the seams tangent
    kVkU = 0x55,         // split the patch under the cursor at u = 1/2
    kVkV = 0x56,         // and at v = 1/2
    kVkX = 0x58,         // while a point is held: lock the drag to the x axis
    kVkY = 0x59,         // with Ctrl: redo a drop; while a point is held: lock to y
    kVkZ = 0x5A,         // zebra; with Ctrl: undo a drop; with Ctrl and Shift: redo; held: lock to z
    kVkNumpad1 = 0x61,   // the keypad's 1 and 7, as the main keys' 1 and 7
    kVkNumpad7 = 0x67,
    kVkAdd = 0x6B,       // keypad +: zoom in
    kVkSubtract = 0x6D,  // keypad -: zoom out
    kVkF1 = 0x70,        // the controls
    kVkOemPlus = 0xBB,   // the main keyboard's = + key: zoom in
    kVkOemMinus = 0xBD,  // the main keyboard's - _ key: zoom out
    kVkOem4 = 0xDB,      // the [ { key: halve the surface mode's stripes or scale
    kVkOem6 = 0xDD,      // the ] } key: double them
};

// Keys held during a mouse message, in its wParam.
enum MouseKeyFlag : uint32_t {
    kMkShift = 0x0004,
    kMkControl = 0x0008,
};

// One notch of a mouse wheel; finer wheels send parts of it.
constexpr int32_t kWheelNotch = 120;

struct ShellMessage {
    WindowHandle window;
    uint32_t message;
    WParam wParam;
    LParam lParam;
};

// A client position packed as the position parameter carries it: two 16-bit fields.
inline LParam packPosition(int32_t x, int32_t y) {
    const uint32_t packed = (static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu);
    return static_cast<LParam>(static_cast<int32_t>(packed));
}

// Each field is signed: with the mouse captured, positions left of or above the window
// arrive as negative values.
inline int32_t positionX(LParam lParam) {
    return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu);
}
inline int32_t positionY(LParam lParam) {
    return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu);
}

// A wheel message's turn: the high word of wParam, signed; positive turns away from the user.
inline int32_t wheelDelta(WParam wParam) {
    return static_cast<int16_t>((static_cast<uint32_t>(wParam) >> 16) & 0xFFFFu);
}
inline WParam packWheel(int32_t delta, uint32_t keyFlags) {
    return static_cast<WParam>((static_cast<uint32_t>(delta) & 0xFFFFu) << 16 | (keyFlags & 0xFFFFu));
}
