#pragma once
// Random drags through the dispatcher, as the frame loop makes them (a frame drawn before
// every message), on the model on screen; and the check that they kept its tangent seams
// tangent.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "app/input.h"
#include "app/frame_pipeline.h"
#include "app/messages.h"
#include "app/model_seams.h"
#include "raster/frame_image.h"
#include "scene/model.h"

inline void sendAfterFrame(uint32_t message, int32_t x = 0, int32_t y = 0) {
    renderFrame();
    dispatchEvent(nullptr, message, 0, packPosition(x, y));
}

// Presses a visible pixel of some point's marker, drags it by (dx, dy) in three movements
// and drops it; the point, or -1 when no marker of the frame showed a pixel to press.
inline int32_t dragSomePoint(std::mt19937& random, int32_t dx, int32_t dy) {
    renderFrame();
    for (int tries = 0; tries < 256; ++tries) {
        const int32_t k = static_cast<int32_t>(random() % static_cast<uint32_t>(model.pointCount));
        const float vx = modelView.points[k].x, vy = modelView.points[k].y;
        if (!(std::fabs(vx) < 400.0f && std::fabs(vy) < 400.0f)) continue;
        const int32_t column = screenColumn(vx) - 3 + static_cast<int32_t>(random() % 6);
        const int32_t row = screenRow(vy) - 1 + static_cast<int32_t>(random() % 3);
        if (pickedPoint(column, row) != k) continue;
        sendAfterFrame(kWmLButtonDown, column, row);
        for (int step = 1; step <= 3; ++step) sendAfterFrame(kWmMouseMove, column + dx * step / 3, row + dy * step / 3);
        sendAfterFrame(kWmLButtonUp, column + dx, row + dy);
        return k;
    }
    return -1;
}

// The model's seams that are tangent (G1 or G2) now.
inline std::vector<bool> tangentSeams() {
    const ModelSeams& seams = currentModelSeams();
    std::vector<bool> tangent(static_cast<size_t>(seams.shared.count));
    for (int32_t s = 0; s < seams.shared.count; ++s) tangent[static_cast<size_t>(s)] = seams.continuity[s] >= Continuity::G1;
    return tangent;
}

// `drags` random drags of up to `reach` pixels each way on the model on screen: with
// tangents kept, every seam tangent before is tangent after each; the number of times a
// tangent seam was broken is returned (0 with them kept, or the test has failed).
inline int32_t brokenByRandomDrags(uint32_t seed, int32_t drags, int32_t reach) {
    std::mt19937 random(seed);
    const std::vector<bool> before = tangentSeams();
    int32_t broken = 0, dropped = 0;
    for (int32_t d = 0; d < drags; ++d) {
        const int32_t dx = static_cast<int32_t>(random() % static_cast<uint32_t>(2 * reach + 1)) - reach;
        const int32_t dy = static_cast<int32_t>(random() % static_cast<uint32_t>(2 * reach + 1)) - reach;
        const int32_t point = dragSomePoint(random, dx, dy);
        if (point < 0) continue;
        ++dropped;
        const std::vector<bool> now = tangentSeams();
        for (size_t s = 0; s < now.size(); ++s) {
            if (!before[s] || now[s]) continue;
            ++broken;
            if (interaction.keepTangents == 1) ADD_FAILURE() << "drag " << d << " of point " << point << " broke seam " << s;
        }
    }
    EXPECT_GT(dropped, drags / 2);
    return broken;
}
