#pragma once
// How the targets that drive the window procedure read a message from their input: 5
// bytes, a kind and two 16-bit little-endian values (x and y, or a key and a message
// code). A kind with its top bit set aims the position at a marker: x picks the model
// point, y's two bytes the pixel of its 6 x 3 marker, so presses pick and drags commit.

#include <cstdint>

#include "app/messages.h"
#include "common/exact_math.h"
#include "raster/frame_image.h"
#include "scene/model.h"

struct FuzzMessage {
    uint8_t kind;  // without the top bit
    int32_t x, y;  // aimed, when the top bit was set
    LParam position;
};

inline FuzzMessage readFuzzMessage(const uint8_t* bytes) {
    FuzzMessage m{static_cast<uint8_t>(bytes[0] & 0x7F), static_cast<int16_t>(bytes[1] | bytes[2] << 8),
                  static_cast<int16_t>(bytes[3] | bytes[4] << 8), 0};
    if (bytes[0] & 0x80) {
        const ControlPoint& point = modelView.points[(m.x & 0x7FFF) % model.pointCount];
        const int32_t y = m.y;
        m.x = wrapAdd(roundToInt32(point.x), kScreenOffset - 3 + ((y & 0xFF) % 6));
        m.y = wrapAdd(roundToInt32(point.y), kScreenOffset - 1 + ((y >> 8 & 0xFF) % 3));
    }
    m.position = packPosition(m.x, m.y);
    return m;
}
