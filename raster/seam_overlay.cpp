#include "raster/seam_overlay.h"

#include "raster/frame_image.h"

void drawSeams(const Model& m, const ControlPoint* viewPoints, const SharedEdge* edges, const Continuity* continuity,
               int32_t count) {
    for (int32_t s = 0; s < count; ++s) {
        const SharedEdge& e = edges[s];
        const ControlPoint* points[kEdgePoints];
        for (int32_t i = 0; i < kEdgePoints; ++i) points[i] = &viewPoints[m.patchPoints[e.patch[0]][edgeNetIndex(e.edge[0], i, 0)]];
        const uint32_t pixel = kSeamPixel[static_cast<int32_t>(continuity[s])];
        int32_t lastColumn = 0, lastRow = 0;
        for (int32_t i = 0; i < kSeamSamples; ++i) {
            const Point3 p = edgeCurvePoint(points, seamParameter(i));
            // Through float, as every view coordinate reaches the screen.
            const int32_t column = screenColumn(static_cast<float>(p.x)), row = screenRow(static_cast<float>(p.y));
            if (i > 0) drawSegmentOf(lastColumn, lastRow, column, row, pixel);
            lastColumn = column;
            lastRow = row;
        }
    }
}
