// Prints the sine and cosine of every view angle as float bits, one angle source a line.
// They are the only values of a frame that come from the platform's maths library, so
// comparing this table between builds (Linux, and the Windows program's under Wine)
// shows whether two builds can draw different frames.

#include <bit>
#include <cstdio>

#include "scene/view_transform.h"

int main() {
    for (int32_t source = 0; source < 512; ++source) {
        const ViewRotation r = viewRotation(source, source);
        std::printf("%3d %08x %08x %08x %08x\n", static_cast<int>(source), std::bit_cast<uint32_t>(r.cx),
                    std::bit_cast<uint32_t>(r.sx), std::bit_cast<uint32_t>(r.cz), std::bit_cast<uint32_t>(r.sz));
    }
    return 0;
}
