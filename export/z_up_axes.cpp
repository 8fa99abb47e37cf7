#include "export/z_up_axes.h"

namespace {

// (a, b, c) to (a, -c, b); + 0.0f: a zero is written 0, not -0.
void turn(float* v) {
    const float b = v[1];
    v[1] = -v[2] + 0.0f;
    v[2] = b;
}

}  // namespace

void turnModelZUp(float* positions, float* normals, int32_t count, float minimum[3], float maximum[3]) {
    for (int32_t i = 0; i < count; ++i) {
        turn(positions + 3 * i);
        turn(normals + 3 * i);
    }
    const float low[3] = {minimum[0], minimum[1], minimum[2]}, high[3] = {maximum[0], maximum[1], maximum[2]};
    minimum[1] = -high[2] + 0.0f;
    maximum[1] = -low[2] + 0.0f;
    minimum[2] = low[1];
    maximum[2] = high[1];
}
