#pragma once
// The shaded mesh of filled mode: every vertex is coloured by its place in the bounding
// box of the whole model's mesh (red follows x, green y, blue depth), so colour runs on
// across seams, and each patch's 450 triangles are filled in list order, patch after
// patch, against one freshly cleared depth image. In a model of two or more patches each
// patch's 62 strip triangles (tessellation/seam_strips.h) follow its own 450, so that
// where depths tie (a pixel is written only when strictly nearer) the grid wins over its
// strips and an earlier patch over a later one; the bounding box then also holds every
// strip sample.

#include "raster/lighting.h"
#include "raster/triangle.h"
#include "tessellation/grid_mesh.h"
#include "tessellation/seam_strips.h"

// 1/255 correctly rounded to float: within the processor estimate's error bound, and the
// same bits on every processor, which the reciprocal-estimate instruction is not.
constexpr float kReciprocal255 = 1.0f / 255.0f;

// The low corner of the bounding box of the first patchCount patches' vertices (with
// their strip samples where patchCount >= 2 and they have them) and the colour scale,
// range * (1/255), per axis x, y, z.
struct ColourBox {
    float lo[3];
    float scale[3];
};
ColourBox colourBox(int32_t patchCount = 1);

// The colour box of a bounding box low corner lo .. high corner hi, per axis x, y, z.
ColourBox colourBoxFrom(const float lo[3], const float hi[3]);

// A triangle corner for a vertex: screen position, depth, and channels red = x,
// green = y, blue = z distance from the box's low corner times the scale, rounded and kept
// to 16 bits. Positions that do not fit 16 bits become -32768.
ShadedVertex shadeCorner(const MeshVertex& v, const ColourBox& box);

// What a caller that keeps each patch's samples from frame to frame knows of them: a
// serial per patch, which changes whenever the patch's vertices or colours do (never 0),
// and the colour box of every vertex drawn, as colourBox(patchCount) gives it. The pass
// then keeps each patch's corners while its serial, the box and the mode are unchanged.
struct KeptSurface {
    const uint32_t* patchSerials;
    ColourBox box;
};

// `colours`, where not null, replaces every vertex's position colour (the lit surface),
// patch after patch as the vertices; `stripColours` likewise the strip samples', 33 a patch.
// Only `area` is cleared and drawn; the depths outside it must be those of the same mesh
// (a frame that draws again only what changed). `withSurfaceImage`: the
// triangles also write the surface image (raster/surface_image.h), each patch's with its
// model patch number, and the frame kSurfacePixel for the surface modes to colour; the
// depth image gets the same bytes.
// `under`, where not null, draws what the frame has under the mesh (its clear, nets and
// markers) on the rows it is given, drawn with each band of rows before the band's
// triangles where the mesh is drawn in bands, else once on the area's rows before it.
struct MeshUnderlay {
    void (*draw)(RowBand rows, void* context);
    void* context;
};
void drawFilledMesh(int32_t patchCount = 1, const VertexColour* colours = nullptr,
                    const VertexColour* stripColours = nullptr, const KeptSurface* kept = nullptr,
                    ImageArea area = kWholeImage, bool withSurfaceImage = false,
                    const MeshUnderlay* under = nullptr);

// The rows the corners of patch `patch` stood on in the last pass, top .. bottom: its
// triangles reach rows top .. bottom - 1 at most.
struct PatchRowSpan {
    int32_t top, bottom;
};
PatchRowSpan patchCornerRows(int32_t patch);

// Whether the first patchCount patches are drawn with their strips.
bool drawsStrips(int32_t patchCount);
