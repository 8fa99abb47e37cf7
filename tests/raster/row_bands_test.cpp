// Every primitive drawn in bands of rows, the bands one after another or in any order,
// writes the same bytes (frame, depth, pick image and the drawn extents) as drawn whole:
// net segments of every slope, markers at and past the edges, clamped samples, and
// triangles that reach past the image. Triangles drawn in rectangles write the same
// pixels too, shaded and surface ones, however the rectangles cut their spans.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "raster/changed_rows.h"
#include "raster/frame_image.h"
#include "raster/surface_image.h"
#include "raster/triangle.h"
#include "test_support.h"

namespace {

struct Images {
    std::vector<uint8_t> bytes;
};

Images capture() {
    Images i;
    const size_t sizes[] = {sizeof frameImage, sizeof depthImage, sizeof pickImage, sizeof frameDrawn, sizeof depthDrawn};
    const void* parts[] = {&frameImage, &depthImage, &pickImage, &frameDrawn, &depthDrawn};
    for (int p = 0; p < 5; ++p) {
        const auto* b = static_cast<const uint8_t*>(parts[p]);
        i.bytes.insert(i.bytes.end(), b, b + sizes[p]);
    }
    return i;
}

// A scene of every primitive, on fixed random positions, drawn on the given rows.
struct Scene {
    ControlPoint nets[6][kPointCount];
    ControlPoint markers[40];
    int32_t samples[8][2][4];
    ShadedVertex triangles[60][3];
};

Scene makeScene() {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> near(-520.0f, 520.0f), far(-3000.0f, 3000.0f);
    std::uniform_int_distribution<int> column(-40, 1040), depth(-3000, 3000), colour(0, 700);
    Scene s;
    for (auto& net : s.nets)
        for (ControlPoint& p : net) p = ControlPoint{near(random), near(random), 0};
    for (ControlPoint& p : s.markers) p = ControlPoint{near(random), near(random), 0};
    s.markers[0] = ControlPoint{-499, -500, 0};  // past the top and left edges
    s.markers[1] = ControlPoint{498, 499, 0};    // past the bottom and right
    for (auto& four : s.samples)
        for (int lane = 0; lane < 4; ++lane) four[0][lane] = static_cast<int32_t>(far(random)), four[1][lane] = static_cast<int32_t>(near(random));
    for (auto& t : s.triangles)
        for (ShadedVertex& v : t)
            v = ShadedVertex{static_cast<int16_t>(column(random)), static_cast<int16_t>(column(random)),
                             static_cast<int16_t>(depth(random)), static_cast<uint16_t>(colour(random)),
                             static_cast<uint16_t>(colour(random)), static_cast<uint16_t>(colour(random))};
    s.triangles[0][0].y = -20000;  // one edge 30,000 rows tall
    s.triangles[0][2].y = 10000;
    return s;
}

void drawScene(const Scene& s, RowBand rows) {
    clearDrawnFrameRows(rows.first, rows.end);
    clearDrawnDepthIn(areaOfRows(rows));
    for (const auto& net : s.nets) drawControlNet(net, rows);
    drawMarkers(s.markers, 40, 7, rows);
    for (const auto& four : s.samples) plotFour(four[0], four[1], rows);
    for (const auto& t : s.triangles) fillTriangleIn(t[0], t[1], t[2], areaOfRows(rows));
}

TEST(RowBands, AFrameDrawnInBandsIsTheFrameDrawnWhole) {
    const Scene scene = makeScene();
    // Twice whole: the second frame clears what the first drew, as every frame does.
    resetEverything();
    markImagesDirtied();
    for (int frame = 0; frame < 2; ++frame) {
        drawScene(scene, kAllRows);
        finishDrawnFrameClear();
        finishDrawnDepthClear();
    }
    const Images whole = capture();
    ASSERT_GT(changedPixelCount(), 10000);
    for (const int32_t bandRows : {1, 7, 125, 333}) {
        for (const bool reversed : {false, true}) {
            resetEverything();
            markImagesDirtied();
            for (int frame = 0; frame < 2; ++frame) {
                const int32_t bands = (kImageSize + bandRows - 1) / bandRows;
                for (int32_t k = 0; k < bands; ++k) {
                    const int32_t b = reversed ? bands - 1 - k : k;
                    drawScene(scene, RowBand{b * bandRows, std::min(kImageSize, (b + 1) * bandRows)});
                }
                finishDrawnFrameClear();
                finishDrawnDepthClear();
            }
            EXPECT_TRUE(capture().bytes == whole.bytes) << "bands of " << bandRows << (reversed ? ", last first" : "");
        }
    }
}

// The frame, depth and surface images after the scene's triangles, drawn in rectangles
// `across` columns by `down` rows that tile the image, last first where `reversed`.
std::vector<uint8_t> trianglesIn(const Scene& s, int32_t across, int32_t down, bool reversed, bool surface) {
    clearFrame();
    clearDepth();
    std::fill(std::begin(surfaceImage.parameters), std::end(surfaceImage.parameters), 0u);
    std::vector<ImageArea> tiles;
    for (int32_t top = 0; top < kImageSize; top += down)
        for (int32_t left = 0; left < kImageSize; left += across)
            tiles.push_back(
                ImageArea{{top, std::min(kImageSize, top + down)}, left, std::min(kImageSize, left + across)});
    if (reversed) std::reverse(tiles.begin(), tiles.end());
    // Edges 32,768 columns or more wide, whose steps wrap: every corner of the first is
    // left of column 300, yet its spans near (200, 400) reach past it.
    const ShadedVertex wide[][3] = {
        {{-32768, 100, 0, 0, 0, 0}, {200, 400, 5, 600, 0, 0}, {100, 600, 9, 0, 600, 0}},
        {{-32000, 300, 50, 0, 0, 700}, {1000, 500, -40, 300, 300, 0}, {980, 900, 0, 0, 700, 0}},
        {{32767, 700, 0, 0, 0, 0}, {-200, 980, 0, 500, 500, 500}, {400, 999, 0, 0, 0, 0}},
    };
    for (const ImageArea& area : tiles) {
        auto fill = [&](const ShadedVertex* t, uint16_t patch) {
            if (surface) fillSurfaceTriangleIn(t[0], t[1], t[2], patch, area);
            else fillTriangleIn(t[0], t[1], t[2], area);
        };
        for (int n = 0; n < 60; ++n) fill(s.triangles[n], static_cast<uint16_t>(n));
        for (int n = 0; n < 3; ++n) fill(wide[n], static_cast<uint16_t>(60 + n));
    }
    std::vector<uint8_t> bytes;
    const void* parts[] = {&frameImage, &depthImage, &surfaceImage};
    const size_t sizes[] = {sizeof frameImage, sizeof depthImage, surface ? sizeof surfaceImage : 0};
    for (int p = 0; p < 3; ++p) {
        const auto* b = static_cast<const uint8_t*>(parts[p]);
        bytes.insert(bytes.end(), b, b + sizes[p]);
    }
    return bytes;
}

TEST(RowBands, TrianglesDrawnInRectanglesAreTheTrianglesDrawnWhole) {
    Scene scene = makeScene();
    // Some corners far off the image, where spans start far left of every rectangle.
    scene.triangles[1][0].x = -30000;
    scene.triangles[2][1].x = 31000;
    resetEverything();
    for (const bool surface : {false, true}) {
        const std::vector<uint8_t> whole = trianglesIn(scene, kImageSize, kImageSize, false, surface);
        const auto drawn = [](int32_t z) { return z != kDepthClear; };
        ASSERT_GT(std::count_if(std::begin(depthImage.depth), std::end(depthImage.depth), drawn), 10000);
        const int32_t tiles[][2] = {{1, kImageSize}, {7, 125}, {333, 50}, {kImageSize, 1}, {226, 261}};
        for (const auto& tile : tiles)
            for (const bool reversed : {false, true})
                EXPECT_TRUE(trianglesIn(scene, tile[0], tile[1], reversed, surface) == whole)
                    << (surface ? "surface, " : "") << tile[0] << " x " << tile[1] << (reversed ? ", last first" : "");
    }
}

}  // namespace
