// The B-spline and Bézier surfaces of a STEP or IGES file as bicubic patches
// (cad_exchange.h). The kernel reports failure by exceptions; they stop here.

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <Precision.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TColGeom_Array2OfBezierSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <Interface_InterfaceModel.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "tools/bezier-export/cad_exchange.h"
#include "tools/bezier-export/cad_kernel.h"

namespace {

std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// What kind of surface a face has, for the reason it is refused.
std::string kindOf(const Handle(Geom_Surface)& surface) {
    const struct {
        const char* type;
        const char* words;
    } kKinds[] = {{"Geom_Plane", "a plane"},
                  {"Geom_CylindricalSurface", "a cylinder"},
                  {"Geom_ConicalSurface", "a cone"},
                  {"Geom_SphericalSurface", "a sphere"},
                  {"Geom_ToroidalSurface", "a torus"},
                  {"Geom_SurfaceOfRevolution", "a surface of revolution"},
                  {"Geom_SurfaceOfLinearExtrusion", "an extruded curve"},
                  {"Geom_OffsetSurface", "an offset surface"}};
    const char* name = surface->DynamicType()->Name();
    for (const auto& kind : kKinds) {
        if (std::strcmp(name, kind.type) == 0) return kind.words;
    }
    return std::string("a surface of the kernel's type ") + name;
}

// The B-spline or Bézier surface under any rectangular trims (the face's own bounds
// decide which part is shown), as a B-spline surface of its own; null for another kind.
Handle(Geom_BSplineSurface) bsplineUnder(Handle(Geom_Surface) surface) {
    for (;;) {
        Handle(Geom_RectangularTrimmedSurface) trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface);
        if (trimmed.IsNull()) break;
        surface = trimmed->BasisSurface();
    }
    Handle(Geom_BezierSurface) bezier = Handle(Geom_BezierSurface)::DownCast(surface);
    if (!bezier.IsNull()) return GeomConvert::SurfaceToBSplineSurface(bezier);
    Handle(Geom_BSplineSurface) bspline = Handle(Geom_BSplineSurface)::DownCast(surface);
    if (bspline.IsNull()) return bspline;
    return Handle(Geom_BSplineSurface)::DownCast(bspline->Copy());
}

double area(const TopoDS_Face& face) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(face, properties);
    return properties.Mass();
}

// Whether the face shows all of the parameter rectangle [u0, u1] x [v0, v1] of its
// surface: one boundary, and the area of the rectangle. (A trimming curve inside the
// rectangle cuts area away.)
bool showsWholeRectangle(const TopoDS_Face& face, const Handle(Geom_Surface)& surface, double u0, double u1, double v0,
                         double v1) {
    int32_t wires = 0;
    for (TopExp_Explorer e(face, TopAbs_WIRE); e.More(); e.Next()) ++wires;
    if (wires > 1) return false;
    BRepBuilderAPI_MakeFace whole(surface, u0, u1, v0, v1, Precision::Confusion());
    if (!whole.IsDone()) return false;
    const double full = area(whole.Face());
    return std::fabs(area(face) - full) <= 1e-6 * full;
}

// Degree-3 B-spline spans as Bézier patches, poles moved by the face's placement and
// rounded to floats.
bool appendPatches(Handle(Geom_BSplineSurface) bspline, const TopLoc_Location& location,
                   std::vector<NetPatch>* patches, std::string* why) {
    if (bspline->IsUPeriodic()) bspline->SetUNotPeriodic();
    if (bspline->IsVPeriodic()) bspline->SetVNotPeriodic();
    bspline->IncreaseDegree(3, 3);
    GeomConvert_BSplineSurfaceToBezierSurface pieces(bspline);
    const int32_t across = pieces.NbUPatches(), down = pieces.NbVPatches();
    if (static_cast<int64_t>(across) * down > kMaxNetPatches) {
        *why = "its " + std::to_string(across) + " x " + std::to_string(down) + " spans are more patches than a net holds (" +
               std::to_string(kMaxNetPatches) + ")";
        return false;
    }
    for (int32_t j = 1; j <= down; ++j) {
        for (int32_t i = 1; i <= across; ++i) {
            Handle(Geom_BezierSurface) piece = pieces.Patch(i, j);
            NetPatch patch{};
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 4; ++column) {
                    gp_Pnt pole = piece->Pole(column + 1, row + 1);  // u along a row
                    if (!location.IsIdentity()) pole.Transform(location.Transformation());
                    const double c[3] = {pole.X(), pole.Y(), pole.Z()};
                    float f[3];
                    for (int a = 0; a < 3; ++a) {
                        if (!(std::fabs(c[a]) <= FLT_MAX)) {
                            *why = "a pole lies beyond the range of the net file's numbers";
                            return false;
                        }
                        f[a] = static_cast<float>(c[a]);
                    }
                    patch.points[4 * row + column] = {f[0], f[1], f[2]};
                }
            }
            patches->push_back(patch);
        }
    }
    return true;
}

// The bicubic patch through the 4 x 4 surface points at u, v = 0, 1/3, 2/3, 1 of a cell:
// the inverse of the Bernstein matrix at those parameters, along u and then along v.
// Two cells compute a shared edge's poles from the same four points in the same order,
// so their seam is closed exactly.
void interpolate(const gp_Pnt samples[4][4], gp_Pnt poles[4][4]) {
    const auto through = [](const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& c, const gp_XYZ& d, gp_XYZ out[4]) {
        out[0] = a;
        out[1] = (-5 * a + 18 * b - 9 * c + 2 * d) / 6;
        out[2] = (2 * a - 9 * b + 18 * c - 5 * d) / 6;
        out[3] = d;
    };
    gp_XYZ rows[4][4];
    for (int row = 0; row < 4; ++row) {
        through(samples[row][0].XYZ(), samples[row][1].XYZ(), samples[row][2].XYZ(), samples[row][3].XYZ(), rows[row]);
    }
    for (int column = 0; column < 4; ++column) {
        gp_XYZ out[4];
        through(rows[0][column], rows[1][column], rows[2][column], rows[3][column], out);
        for (int row = 0; row < 4; ++row) poles[row][column] = gp_Pnt(out[row]);
    }
}

gp_Pnt patchPoint(const NetPatch& patch, double u, double v) {
    const double bu[4] = {(1 - u) * (1 - u) * (1 - u), 3 * u * (1 - u) * (1 - u), 3 * u * u * (1 - u), u * u * u};
    const double bv[4] = {(1 - v) * (1 - v) * (1 - v), 3 * v * (1 - v) * (1 - v), 3 * v * v * (1 - v), v * v * v};
    gp_XYZ sum(0, 0, 0);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const ControlPoint& p = patch.points[4 * row + column];
            sum += bu[column] * bv[row] * gp_XYZ(p.x, p.y, p.z);
        }
    }
    return gp_Pnt(sum);
}

// Cells of the parameter rectangle, n x n, doubled until the interpolating patches (their
// poles rounded to floats) lie within `bound` of the surface at 17 x 17 points of each,
// or until they would be more than a net holds. Returns the patches added (0 when the
// bound is not met), the largest distance found in `error`.
int32_t approximateFace(const Handle(Geom_Surface)& surface, const TopLoc_Location& location, double u0, double u1,
                        double v0, double v1, double bound, std::vector<NetPatch>* patches, double* error) {
    const size_t first = patches->size();
    const auto at = [&](double u, double v) {  // placed as the face is
        gp_Pnt p = surface->Value(u, v);
        if (!location.IsIdentity()) p.Transform(location.Transformation());
        return p;
    };
    for (int32_t n = 1; first + static_cast<size_t>(n) * n <= static_cast<size_t>(kMaxNetPatches); n *= 2) {
        patches->resize(first);
        *error = 0;
        for (int32_t j = 0; j < n; ++j) {
            for (int32_t i = 0; i < n; ++i) {
                const auto uAt = [&](double t) { return u0 + (u1 - u0) * (i + t) / n; };
                const auto vAt = [&](double t) { return v0 + (v1 - v0) * (j + t) / n; };
                gp_Pnt samples[4][4], poles[4][4];
                for (int row = 0; row < 4; ++row) {
                    for (int column = 0; column < 4; ++column) samples[row][column] = at(uAt(column / 3.0), vAt(row / 3.0));
                }
                interpolate(samples, poles);
                NetPatch patch{};
                for (int row = 0; row < 4; ++row) {
                    for (int column = 0; column < 4; ++column) {
                        const gp_Pnt& p = poles[row][column];
                        if (!(std::fabs(p.X()) <= FLT_MAX && std::fabs(p.Y()) <= FLT_MAX && std::fabs(p.Z()) <= FLT_MAX)) return 0;
                        patch.points[4 * row + column] = {static_cast<float>(p.X()), static_cast<float>(p.Y()),
                                                          static_cast<float>(p.Z())};
                    }
                }
                for (int a = 0; a <= 16; ++a) {
                    for (int b = 0; b <= 16; ++b) {
                        *error = std::max(*error, patchPoint(patch, a / 16.0, b / 16.0).Distance(at(uAt(a / 16.0), vAt(b / 16.0))));
                    }
                }
                patches->push_back(patch);
            }
        }
        if (*error <= bound) return static_cast<int32_t>(patches->size() - first);
    }
    patches->resize(first);
    return 0;
}

// One face as patches, or why not. `note` receives the word on an approximation.
bool facePatches(const TopoDS_Face& face, double approximate, std::vector<NetPatch>* patches, std::string* note,
                 std::string* why) {
    TopLoc_Location location;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull()) {
        *why = "it has no surface";
        return false;
    }
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    if (!showsWholeRectangle(face, surface, u0, u1, v0, v1)) {
        *why = "it is trimmed: it shows only part of its surface, which whole patches cannot follow";
        return false;
    }
    Handle(Geom_BSplineSurface) bspline = bsplineUnder(surface);
    std::string refusal;
    if (bspline.IsNull()) {
        refusal = kindOf(surface) + ", not a B-spline or Bezier surface";
    } else if (bspline->IsURational() || bspline->IsVRational()) {
        refusal = "a rational B-spline surface (weights), which bicubic patches cannot follow exactly";
    } else if (bspline->UDegree() > 3 || bspline->VDegree() > 3) {
        refusal = "a B-spline surface of degree " + std::to_string(bspline->UDegree()) + " x " +
                  std::to_string(bspline->VDegree()) + ", above 3";
    }
    if (refusal.empty()) {
        // The part the face shows: the whole surface, or a parameter rectangle of it,
        // cut out exactly by knot insertion.
        double s0, s1, t0, t1;
        bspline->Bounds(s0, s1, t0, t1);
        const double slack = 1e-12 * std::max({1.0, std::fabs(s0), std::fabs(s1), std::fabs(t0), std::fabs(t1)});
        if (u0 > s0 + slack || u1 < s1 - slack || v0 > t0 + slack || v1 < t1 - slack) {
            bspline->Segment(u0, u1, v0, v1);
        }
        return appendPatches(bspline, location, patches, why);
    }
    if (approximate <= 0) {
        *why = "it is " + refusal + " (--approximate E approximates it)";
        return false;
    }
    double error = 0;
    const int32_t count = approximateFace(surface, location, u0, u1, v0, v1, approximate, patches, &error);
    if (count == 0) {
        *why = "it is " + refusal + ", and " + std::to_string(kMaxNetPatches) +
               " bicubic patches do not follow it within " + decimal(approximate) + " (they come to " +
               decimal(error) + ")";
        return false;
    }
    *note = "approximated " + refusal.substr(0, refusal.find(',')) + " by " + std::to_string(count) +
            (count == 1 ? " patch" : " patches") + ", within " + decimal(error);
    return true;
}

struct PointKey {
    uint32_t bits[3];
    bool operator==(const PointKey& other) const { return std::memcmp(bits, other.bits, sizeof bits) == 0; }
};
struct PointHash {
    size_t operator()(const PointKey& key) const {
        return (static_cast<size_t>(key.bits[0]) * 0x9E3779B1u) ^ (static_cast<size_t>(key.bits[1]) * 0x85EBCA77u) ^
               key.bits[2];
    }
};

// The patches as a net file: the index format (from 1, as the classic files are), each
// distinct point one vertex in the order of first use; the patch format for one patch.
void fillNetFile(const std::vector<NetPatch>& patches, NetFile* file) {
    file->patchCount = static_cast<int32_t>(patches.size());
    std::copy(patches.begin(), patches.end(), file->patches);
    if (patches.size() == 1) {
        file->format = NetFormat::Patches;
        return;
    }
    file->format = NetFormat::Indexed;
    file->numberBase = 1;
    file->vertexCount = 0;
    std::unordered_map<PointKey, int32_t, PointHash> vertexOf;
    for (size_t i = 0; i < patches.size(); ++i) {
        for (int k = 0; k < kPointCount; ++k) {
            const ControlPoint& p = patches[i].points[k];
            PointKey key;
            std::memcpy(&key.bits[0], &p.x, 4);
            std::memcpy(&key.bits[1], &p.y, 4);
            std::memcpy(&key.bits[2], &p.z, 4);
            const auto [at, added] = vertexOf.emplace(key, file->vertexCount);
            if (added) file->vertices[file->vertexCount++] = p;
            file->patchVertices[i][k] = at->second;
        }
    }
}

}  // namespace

bool readCadFile(const char* path, CadFormat format, double approximate, NetFile* file, std::string* notes,
                 std::string* problem) {
    quietKernel();
    const std::string name = path;
    try {
        STEPControl_Reader step;
        IGESControl_Reader iges;
        if (format == CadFormat::Iges) IGESControl_Controller::Init();
        XSControl_Reader& reader = format == CadFormat::Step ? static_cast<XSControl_Reader&>(step) : iges;
        if (reader.ReadFile(path) != IFSelect_RetDone) {
            *problem = name + (format == CadFormat::Step ? ": not a STEP file that can be read"
                                                          : ": not an IGES file that can be read");
            return false;
        }
        reader.TransferRoots();
        // The kernel's repair of shells regroups their faces by connection; the faces are
        // taken in the file's order, which is the order they were written in.
        std::vector<std::pair<int32_t, TopoDS_Face>> faces;
        const Handle(XSControl_TransferReader)& transfers = reader.WS()->TransferReader();
        const Handle(Interface_InterfaceModel) model = reader.Model();
        for (TopExp_Explorer e(reader.OneShape(), TopAbs_FACE); e.More(); e.Next()) {
            const Handle(Standard_Transient) entity = transfers->EntityFromShapeResult(e.Current(), 1);
            const int32_t number = entity.IsNull() ? INT32_MAX : model->Number(entity);
            faces.emplace_back(number, TopoDS::Face(e.Current()));
        }
        std::stable_sort(faces.begin(), faces.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<NetPatch> patches;
        int32_t faceNumber = 0;
        for (const auto& [number, face] : faces) {
            ++faceNumber;
            std::string note, why;
            if (!facePatches(face, approximate, &patches, &note, &why)) {
                *problem = name + ": face " + std::to_string(faceNumber) + ": " + why;
                return false;
            }
            if (!note.empty()) *notes += name + ": face " + std::to_string(faceNumber) + ": " + note + "\n";
            if (patches.size() > static_cast<size_t>(kMaxNetPatches)) {
                *problem = name + ": its faces make more patches than a net holds (" + std::to_string(kMaxNetPatches) + ")";
                return false;
            }
        }
        if (faceNumber == 0) {
            *problem = name + ": the file holds no surface";
            return false;
        }
        fillNetFile(patches, file);
        return true;
    } catch (const Standard_Failure& failure) {
        *problem = name + ": the kernel failed: " + failure.GetMessageString();
        return false;
    }
}
