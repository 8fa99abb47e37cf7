// The kernel on its own, for the tests of bezier-export's STEP and IGES: it reads a file
// as any program of the kernel would, writes surfaces that a net cannot hold exactly,
// and measures how far a net's patches lie from such a surface.
//
//   cad-fixture faces FILE          prints "faces F shells S bsplines B edges E" of a STEP or
//                                   IGES file (E counts an edge that faces share once)
//   cad-fixture write KIND FILE     writes the surface KIND as one face (STEP, or IGES by ending)
//   cad-fixture distance KIND NET   prints the largest distance between NET's patches and KIND:
//                                   point for point on the spans of an exact conversion,
//                                   projected both ways for an approximation
// KIND: quadratic (degree 2 x 3, 3 x 2 spans), bezier (degree 1 x 2), segment (a
// bicubic B-spline face showing u in 0.25..0.75), rational (a piece of a sphere),
// quintic (degree 5 x 5), plane, trimmed (a bicubic surface cut by a triangle).

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scene/net_file.h"

namespace {

bool iges(const char* path) {
    const size_t n = std::strlen(path);
    return (n > 4 && std::strcmp(path + n - 4, ".igs") == 0) || (n > 5 && std::strcmp(path + n - 5, ".iges") == 0);
}

TColgp_Array2OfPnt wavyPoles(int across, int down, double size) {
    TColgp_Array2OfPnt poles(1, across, 1, down);
    for (int i = 1; i <= across; ++i) {
        for (int j = 1; j <= down; ++j) {
            poles(i, j) = gp_Pnt(size * (i - 1) / (across - 1), size * (j - 1) / (down - 1),
                                 0.3 * size * std::sin(1.7 * i + 2.3 * j) * ((i * j) % 3 == 0 ? -1 : 1));
        }
    }
    return poles;
}

Handle(Geom_BSplineSurface) bicubic(double size) {
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger ends(1, 2);
    ends(1) = 4;
    ends(2) = 4;
    return new Geom_BSplineSurface(wavyPoles(4, 4, size), knots, knots, ends, ends, 3, 3);
}

Handle(Geom_Surface) surfaceOf(const std::string& kind) {
    if (kind == "quadratic") {
        TColStd_Array1OfReal uKnots(1, 4), vKnots(1, 3);
        TColStd_Array1OfInteger uMults(1, 4), vMults(1, 3);
        for (int i = 1; i <= 4; ++i) uKnots(i) = i - 1, uMults(i) = (i == 1 || i == 4) ? 3 : 1;
        for (int i = 1; i <= 3; ++i) vKnots(i) = 0.5 * (i - 1), vMults(i) = (i == 1 || i == 3) ? 4 : 1;
        // u: degree 2, 3 spans, 5 poles; v: degree 3, 2 spans, 5 poles
        return new Geom_BSplineSurface(wavyPoles(5, 5, 40), uKnots, vKnots, uMults, vMults, 2, 3);
    }
    if (kind == "bezier") return new Geom_BezierSurface(wavyPoles(2, 3, 10));
    if (kind == "quintic") return new Geom_BezierSurface(wavyPoles(6, 6, 10));
    if (kind == "rational") {
        Handle(Geom_Surface) piece = new Geom_RectangularTrimmedSurface(new Geom_SphericalSurface(gp_Ax3(), 5), 0, 1.2, -0.6, 0.6);
        return GeomConvert::SurfaceToBSplineSurface(piece);
    }
    if (kind == "plane") return new Geom_RectangularTrimmedSurface(new Geom_Plane(gp_Pln()), -3.0, 7.0, -2.0, 2.0);
    if (kind == "segment") {
        Handle(Geom_BSplineSurface) part = bicubic(20);
        part->Segment(0.25, 0.75, 0, 1);
        return part;
    }
    return bicubic(20);  // trimmed: the surface the triangle cuts
}

TopoDS_Face faceOf(const std::string& kind) {
    if (kind == "segment") return BRepBuilderAPI_MakeFace(bicubic(20), 0.25, 0.75, 0, 1, 1e-7).Face();
    if (kind != "trimmed") return BRepBuilderAPI_MakeFace(surfaceOf(kind), 1e-7).Face();
    Handle(Geom_Surface) surface = surfaceOf(kind);
    const gp_Pnt2d corners[3] = {gp_Pnt2d(0.1, 0.1), gp_Pnt2d(0.9, 0.2), gp_Pnt2d(0.4, 0.9)};
    BRepBuilderAPI_MakeWire wire;
    for (int i = 0; i < 3; ++i) {
        wire.Add(BRepBuilderAPI_MakeEdge(GCE2d_MakeSegment(corners[i], corners[(i + 1) % 3]).Value(), surface).Edge());
    }
    TopoDS_Face face = BRepBuilderAPI_MakeFace(surface, wire.Wire()).Face();
    BRepLib::BuildCurves3d(face);
    return face;
}

int faces(const char* path) {
    STEPControl_Reader step;
    IGESControl_Reader igesReader;
    if (iges(path)) IGESControl_Controller::Init();
    XSControl_Reader& reader = iges(path) ? static_cast<XSControl_Reader&>(igesReader) : step;
    if (reader.ReadFile(path) != IFSelect_RetDone) return std::printf("unreadable\n"), 1;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    int faceCount = 0, shellCount = 0, bsplines = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        ++faceCount;
        TopLoc_Location location;
        if (!Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(TopoDS::Face(e.Current()), location)).IsNull()) {
            ++bsplines;
        }
    }
    for (TopExp_Explorer e(shape, TopAbs_SHELL); e.More(); e.Next()) ++shellCount;
    TopTools_IndexedMapOfShape edges;  // each edge once, however many faces share it
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    std::printf("faces %d shells %d bsplines %d edges %d\n", faceCount, shellCount, bsplines, edges.Extent());
    return 0;
}

int write(const std::string& kind, const char* path) {
    const TopoDS_Face face = faceOf(kind);
    if (iges(path)) {
        IGESControl_Controller::Init();
        IGESControl_Writer writer("MM", 1);
        writer.AddShape(face);
        writer.ComputeModel();
        return writer.Write(path) ? 0 : 1;
    }
    STEPControl_Writer writer;
    writer.Transfer(face, STEPControl_AsIs);
    return writer.Write(path) == IFSelect_RetDone ? 0 : 1;
}

gp_Pnt patchPoint(const NetPatch& patch, double u, double v) {
    const double bu[4] = {(1 - u) * (1 - u) * (1 - u), 3 * u * (1 - u) * (1 - u), 3 * u * u * (1 - u), u * u * u};
    const double bv[4] = {(1 - v) * (1 - v) * (1 - v), 3 * v * (1 - v) * (1 - v), 3 * v * v * (1 - v), v * v * v};
    double x = 0, y = 0, z = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const ControlPoint& p = patch.points[4 * row + column];
            const double w = bu[column] * bv[row];
            x += w * p.x, y += w * p.y, z += w * p.z;
        }
    }
    return gp_Pnt(x, y, z);
}

Handle(Geom_BSplineSurface) bsplineOf(const NetPatch& patch) {
    TColgp_Array2OfPnt poles(1, 4, 1, 4);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const ControlPoint& p = patch.points[4 * row + column];
            poles(column + 1, row + 1) = gp_Pnt(p.x, p.y, p.z);
        }
    }
    return GeomConvert::SurfaceToBSplineSurface(new Geom_BezierSurface(poles));
}

NetFile net;
char problem[4352];

// The spans the exact conversion makes of KIND, u spans first: each patch's parameters
// map onto its span. False for the kinds that are only approximated.
bool spansOf(const std::string& kind, std::vector<double>* uKnots, std::vector<double>* vKnots) {
    if (kind == "quadratic") *uKnots = {0, 1, 2, 3}, *vKnots = {0, 0.5, 1};
    else if (kind == "bezier") *uKnots = {0, 1}, *vKnots = {0, 1};
    else if (kind == "segment") *uKnots = {0.25, 0.75}, *vKnots = {0, 1};
    else return false;
    return true;
}

int distance(const std::string& kind, const char* path) {
    if (!readNetFile(path, &net, problem, sizeof problem)) return std::printf("%s\n", problem), 1;
    Handle(Geom_Surface) surface = surfaceOf(kind);
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    double largest = 0;
    constexpr int kSamples = 12;
    std::vector<double> uKnots, vKnots;
    if (spansOf(kind, &uKnots, &vKnots)) {
        // Point for point: patch (i, j) is span i in u and span j in v of the surface.
        const size_t across = uKnots.size() - 1;
        if (static_cast<size_t>(net.patchCount) != across * (vKnots.size() - 1)) return std::printf("patches %d\n", net.patchCount), 1;
        for (int32_t k = 0; k < net.patchCount; ++k) {
            const size_t i = static_cast<size_t>(k) % across, j = static_cast<size_t>(k) / across;
            for (int a = 0; a <= kSamples; ++a) {
                for (int b = 0; b <= kSamples; ++b) {
                    const double s = a / double(kSamples), t = b / double(kSamples);
                    const gp_Pnt on = surface->Value(uKnots[i] + s * (uKnots[i + 1] - uKnots[i]), vKnots[j] + t * (vKnots[j + 1] - vKnots[j]));
                    largest = std::max(largest, on.Distance(patchPoint(net.patches[k], s, t)));
                }
            }
        }
        std::printf("patches %d distance %.3g\n", net.patchCount, largest);
        return 0;
    }
    // Every patch's samples onto the surface...
    for (int32_t i = 0; i < net.patchCount; ++i) {
        for (int a = 0; a <= kSamples; ++a) {
            for (int b = 0; b <= kSamples; ++b) {
                GeomAPI_ProjectPointOnSurf projection(patchPoint(net.patches[i], a / double(kSamples), b / double(kSamples)),
                                                      surface, u0, u1, v0, v1);
                largest = std::max(largest, projection.NbPoints() > 0 ? projection.LowerDistance() : HUGE_VAL);
            }
        }
    }
    // ...and the surface's samples onto the nearest patch, so that none is missing.
    std::vector<Handle(Geom_BSplineSurface)> patches;
    for (int32_t i = 0; i < net.patchCount; ++i) patches.push_back(bsplineOf(net.patches[i]));
    for (int a = 0; a <= 2 * kSamples; ++a) {
        for (int b = 0; b <= 2 * kSamples; ++b) {
            const gp_Pnt p = surface->Value(u0 + (u1 - u0) * a / (2 * kSamples), v0 + (v1 - v0) * b / (2 * kSamples));
            double nearest = HUGE_VAL;
            for (const auto& patch : patches) {
                GeomAPI_ProjectPointOnSurf projection(p, patch, 0, 1, 0, 1);
                if (projection.NbPoints() > 0) nearest = std::min(nearest, projection.LowerDistance());
            }
            largest = std::max(largest, nearest);
        }
    }
    std::printf("patches %d distance %.3g\n", net.patchCount, largest);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    if (argc == 3 && std::strcmp(argv[1], "faces") == 0) return faces(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) return write(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "distance") == 0) return distance(argv[2], argv[3]);
    std::fprintf(stderr, "usage: cad-fixture faces FILE | write KIND FILE | distance KIND NET\n");
    return 2;
}
