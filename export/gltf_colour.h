#pragma once
// glTF vertex colours are linear; the viewer's are display (sRGB) values.

#include <cmath>

inline float linearFromDisplay(float value) {
    return value <= 0.04045f ? value / 12.92f
                             : static_cast<float>(std::pow((value + 0.055) / 1.055, 2.4));
}
