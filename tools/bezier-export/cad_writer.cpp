// A net's patches as a STEP or IGES shell of B-spline faces (cad_exchange.h). The kernel
// reports failure by exceptions; they stop here.

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <TCollection_HAsciiString.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRep_Builder.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Precision.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "app/version.h"
#include "tools/bezier-export/cad_exchange.h"
#include "tools/bezier-export/cad_kernel.h"

namespace {

// The bicubic patch as the B-spline surface of degree 3 x 3 on one span.
Handle(Geom_BSplineSurface) bsplineOf(const NetPatch& patch) {
    TColgp_Array2OfPnt poles(1, 4, 1, 4);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const ControlPoint& p = patch.points[4 * row + column];
            poles(column + 1, row + 1) = gp_Pnt(p.x, p.y, p.z);  // u along a row
        }
    }
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger multiplicities(1, 2);
    multiplicities(1) = 4;
    multiplicities(2) = 4;
    return new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, 3, 3);
}

// The largest extent of the net, for a sewing tolerance that scales with the model.
double netSize(const NetFile& file) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int32_t i = 0; i < file.patchCount; ++i) {
        for (const ControlPoint& p : file.patches[i].points) {
            const double c[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], c[a]);
                high[a] = std::max(high[a], c[a]);
            }
        }
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2], 1.0});
}

// One face per patch, sewn where edges coincide, gathered in patch order into one shell.
bool shellOf(const NetFile& file, TopoDS_Shape* shape, std::string* reason) {
    // Shared seams have the same poles, so their edges coincide exactly; the tolerance
    // only has to absorb the kernel's own rounding.
    BRepBuilderAPI_Sewing sewing(1e-9 * netSize(file));
    std::vector<TopoDS_Face> faces;
    faces.reserve(static_cast<size_t>(file.patchCount));
    for (int32_t i = 0; i < file.patchCount; ++i) {
        BRepBuilderAPI_MakeFace face(bsplineOf(file.patches[i]), Precision::Confusion());
        if (!face.IsDone()) {
            *reason = "patch " + std::to_string(i + 1) + " makes no face (are all its points in one place?)";
            return false;
        }
        faces.push_back(face.Face());
        sewing.Add(face.Face());
    }
    sewing.Perform();
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (const TopoDS_Face& face : faces) {
        const TopoDS_Shape& sewn = sewing.IsModified(face) ? sewing.Modified(face) : face;
        builder.Add(shell, sewn);
    }
    *shape = shell;
    return true;
}

bool stepBytes(const TopoDS_Shape& shape, std::string* bytes, std::string* reason) {
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.unit", "MM");
    Interface_Static::SetCVal("write.step.product.name", "Bezier surface");
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) {
        *reason = "the kernel cannot put the shell into STEP";
        return false;
    }
    // Written to memory rather than to the file, so that the file is replaced whole
    // like every other output.
    Handle(StepData_StepModel) model = writer.Model();
    // The header names the program that wrote the file (the kernel names itself by default).
    APIHeaderSection_MakeHeader header(model);
    const std::string program = std::string("bezier-export ") + kProgramVersion;
    header.SetName(new TCollection_HAsciiString("Bezier surface"));
    header.SetDescriptionValue(1, new TCollection_HAsciiString("bicubic Bezier patches as B-spline surfaces"));
    header.SetAuthorValue(1, new TCollection_HAsciiString(""));
    header.SetOrganizationValue(1, new TCollection_HAsciiString(""));
    header.SetOriginatingSystem(new TCollection_HAsciiString(program.c_str()));
    header.SetAuthorisation(new TCollection_HAsciiString(""));
    Handle(StepData_Protocol) protocol = Handle(StepData_Protocol)::DownCast(writer.WS()->NormAdaptor()->Protocol());
    StepData_StepWriter text(model);
    // Seventeen digits give every double back its own bits (the default keeps six).
    text.FloatWriter().SetFormat("%.16E");
    text.SendModel(protocol);
    std::ostringstream out;
    if (!text.Print(out)) {
        *reason = "the kernel cannot write the STEP text";
        return false;
    }
    *bytes = out.str();
    return true;
}

bool igesBytes(const TopoDS_Shape& shape, std::string* bytes, std::string* reason) {
    IGESControl_Controller::Init();
    Interface_Static::SetCVal("write.iges.header.author", "bezier-export");
    Interface_Static::SetCVal("write.iges.header.product", (std::string("bezier-export ") + kProgramVersion).c_str());
    IGESControl_Writer writer("MM", 1);  // faces and their shell (B-rep), not loose surfaces
    if (!writer.AddShape(shape)) {
        *reason = "the kernel cannot put the shell into IGES";
        return false;
    }
    writer.ComputeModel();
    std::ostringstream out;
    if (!writer.Write(out)) {
        *reason = "the kernel cannot write the IGES text";
        return false;
    }
    *bytes = out.str();
    return true;
}

}  // namespace

bool buildCadFile(const NetFile& file, CadFormat format, std::string* bytes, std::string* reason) {
    quietKernel();
    try {
        TopoDS_Shape shape;
        if (!shellOf(file, &shape, reason)) return false;
        return format == CadFormat::Step ? stepBytes(shape, bytes, reason) : igesBytes(shape, bytes, reason);
    } catch (const Standard_Failure& failure) {
        *reason = std::string("the kernel failed: ") + failure.GetMessageString();
        return false;
    }
}
