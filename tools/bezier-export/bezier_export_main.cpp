// bezier-export FILE [--patch N] [--steps N] OUT: tessellates every patch of the net file
// FILE (or patch N alone) into N x N quads each (default 64, 1..1024) and writes them to
// OUT as one mesh whose seams are shared where the patches share control points; OUT's
// ending chooses the format: .glb or .gltf (glTF 2.0), .obj (Wavefront) or .stl (binary
// STL); .step or .stp (STEP) and .iges or .igs (IGES) take the exact surface, each patch a
// B-spline surface; .bpt writes a net file. FILE may also be a STEP or IGES file, whose
// B-spline and Bezier surfaces become the patches (cad_exchange.h says which it takes).
// bezier-export --continuity FILE [--patch N] [--text] [--tolerance-angle DEG]
// [--tolerance-curvature FRACTION]: writes on stdout how smooth the model is across each
// of its shared edges (those of patch N alone with --patch), as JSON or, with --text, as
// a table.
//
// Exit status: 0 when OUT (or the report) is written; 1 when it cannot be (any earlier
// OUT is left as it was); 2 for a wrong command line or a net file that cannot be read or
// is not valid.

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/file_store.h"
#include "export/glb_writer.h"
#include "files/standard_output.h"
#include "export/gltf_writer.h"
#include "export/obj_writer.h"
#include "export/stl_writer.h"
#include "export/z_up_axes.h"
#include "app/version.h"
#include "app/view_navigation.h"
#include "tools/bezier-export/cad_exchange.h"
#include "tessellation/surface_mesh.h"
#include "scene/net_file.h"
#include "scene/net_format_obj.h"
#include "scene/net_model.h"
#include "scene/view_transform.h"
#include "tools/bezier-export/continuity_report.h"

namespace {

enum class Format { kGlb, kGltf, kObj, kStl, kStep, kIges, kNet, kFreeForm };

NetFile net;
Model netModel;
NetModelSource source, netSource;
char problem[4352];

constexpr const char kUsage[] =
    "usage: bezier-export FILE [--patch N] [--steps N | --tolerance E] [--up z]\n"
    "                     [--approximate E] [--free-form] OUT\n"
    "       bezier-export --continuity FILE [--patch N] [--text]\n"
    "                     [--tolerance-angle DEG] [--tolerance-curvature FRACTION]\n"
    "       bezier-export -h | --help | --version\n"
    "  FILE       a net file of bicubic patches (patch, index or free-form OBJ), or a STEP\n"
    "             (.step, .stp) or IGES (.iges, .igs) file of B-spline surfaces\n"
    "  --patch N  export patch N alone, from 1 (default: every patch, as one mesh);\n"
    "             with --continuity, report the edges patch N shares\n"
    "  --steps N  quads along each side of each patch, 1..1024 (default 64)\n"
    "  --tolerance E  instead of --steps: each patch its own grid, fine enough that no\n"
    "             point of the surface lies farther than E from the mesh (a bound\n"
    "             from the control net's second differences); seams stay shared\n"
    "  --up z     the model's z axis is up (the teapot sets, CAD): the mesh stands\n"
    "             upright in y-up programs (glTF, OBJ: model z as y) and STL gets model\n"
    "             space; --up view (the default) exports the start-up view's axes\n"
    "  --approximate E  approximate the STEP or IGES surfaces that are not bicubic\n"
    "             exactly (rational, of higher degree, planes...) within E\n"
    "  --free-form  write an .obj OUT as the patches themselves (cstype bezier,\n"
    "             deg 3 3, surf), which the viewer reads back, not as a mesh\n"
    "  OUT        the output, its format by its ending: .glb or .gltf (glTF 2.0),\n"
    "             .obj (Wavefront OBJ) or .stl (binary STL) for a mesh; .step or\n"
    "             .stp (STEP) or .iges or .igs (IGES) for the exact surface; .bpt\n"
    "             for a net file\n"
    "  --continuity  write on stdout, as JSON, each shared edge's gap, normals' angle,\n"
    "             curvature difference and continuity (G2, G1, G0 or none)\n"
    "  --text     the report as a table instead\n"
    "  --tolerance-angle DEG  the largest angle of G1 (default 0.01)\n"
    "  --tolerance-curvature FRACTION  the largest curvature difference of G2\n"
    "             (default 0.01)\n"
    "  -h, --help print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --         end of the options (for a FILE or OUT whose name starts with '-')\n";

// The problem is `before`, the word the user gave (cut short if long), and `after`.
int usage(const char* before, const char* word = "", const char* after = "") {
    std::fprintf(stderr, "bezier-export: %s%.100s%s\n%s", before, word, after, kUsage);
    return 2;
}

bool wholeNumber(const char* text, int32_t* number) {
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, *number);
    return error == std::errc() && last == end && end != text;
}

// A tolerance: a finite number, 0 or more.
bool tolerance(const char* text, double* number) {
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, *number);
    return error == std::errc() && last == end && end != text && std::isfinite(*number) && *number >= 0.0;
}

// A value option `name` given as "name VALUE" or "name=VALUE": its value, or null when
// `word` is not that option; `missing` when the value is not there.
const char* optionValue(const char* name, int argc, char** argv, int* i, bool* matched) {
    const char* word = argv[*i];
    const size_t length = std::strlen(name);
    *matched = std::strncmp(word, name, length) == 0 && (word[length] == '\0' || word[length] == '=');
    if (!*matched) return nullptr;
    if (word[length] == '=') return word + length + 1;
    return *i + 1 < argc ? argv[++*i] : nullptr;
}

bool positiveNumber(const char* text, double* number) {
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, *number);
    return error == std::errc() && last == end && end != text && *number > 0 && *number <= 1e300;
}

bool endsWith(const char* text, const char* ending) {
    const size_t length = std::strlen(text);
    const size_t tail = std::strlen(ending);
    if (length <= tail) return false;
    for (size_t i = 0; i < tail; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[length - tail + i])) != ending[i]) return false;
    }
    return true;
}

bool formatOf(const char* path, Format* format) {
    const struct {
        const char* ending;
        Format format;
    } kEndings[] = {{".glb", Format::kGlb},   {".gltf", Format::kGltf}, {".obj", Format::kObj},
                    {".stl", Format::kStl},   {".step", Format::kStep}, {".stp", Format::kStep},
                    {".iges", Format::kIges}, {".igs", Format::kIges},  {".bpt", Format::kNet}};
    for (const auto& e : kEndings) {
        if (endsWith(path, e.ending)) {
            *format = e.format;
            return true;
        }
    }
    return false;
}

bool writeBytes(const char* path, const std::string& bytes) {
    FileFailure failure{};
    if (replaceFile(path, bytes.data(), bytes.size(), &failure)) return true;
    std::fprintf(stderr, "bezier-export: cannot write %s: %s\n", path, failure.reason);
    return false;
}

// The exact surface (STEP, IGES or a net file) of every patch, or of patch `patch` alone.
int writeSurface(const NetFile& file, int32_t patch, Format format, const char* path) {
    static NetFile one;
    const NetFile* source = &file;
    if (patch > 0) {
        one.patchCount = 1;
        one.patches[0] = file.patches[patch - 1];
        one.format = NetFormat::Patches;
        source = &one;
    }
    std::string bytes;
    if (format == Format::kNet || format == Format::kFreeForm) {
        static NetFile written;
        static char text[kMaxNetFileText];
        if (format == Format::kFreeForm) {
            // The model's points, shared points once, in the model's order.
            buildNetModel(*source, 0, &netModel, &netSource);
            freeFormNetOf(netModel, &written);
            source = &written;
        } else if (source->format == NetFormat::FreeForm) {
            written = *source;  // a .bpt of free-form OBJ's patches: the index format
            written.format = NetFormat::Indexed;
            source = &written;
        }
        bytes.assign(text, formatNetFile(*source, text, sizeof text));
    } else {
        std::string reason;
        if (!buildCadFile(*source, format == Format::kStep ? CadFormat::Step : CadFormat::Iges, &bytes, &reason)) {
            std::fprintf(stderr, "bezier-export: %s: %s\n", path, reason.c_str());
            return 1;
        }
    }
    return writeBytes(path, bytes) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* paths[2] = {};
    int32_t pathCount = 0;
    int32_t patch = 0;  // every patch
    int32_t steps = kDefaultExportSteps;
    bool stepsGiven = false;
    bool continuity = false, text = false;
    double angleTolerance = -1.0, curvatureTolerance = -1.0;  // below 0: the defaults
    double approximate = 0;  // exact conversion only
    bool freeForm = false;
    bool zUp = false;
    double meshTolerance = 0;  // 0: --steps
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // "-" alone is a path, as the other programs take it.
        if (optionsEnded || word[0] != '-' || word[1] == '\0') {
            if (pathCount == 2) return usage("unexpected argument '", word, "': one net file and one output, no more");
            paths[pathCount++] = word;
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::printf("%s", kUsage);
            return 0;
        }
        if (std::strcmp(word, "--version") == 0) {
            std::printf("bezier-export %s\n", kProgramVersion);
            return 0;
        }
        if (std::strcmp(word, "--continuity") == 0 || std::strcmp(word, "--text") == 0) {
            (word[2] == 'c' ? continuity : text) = true;
            continue;
        }
        if (std::strcmp(word, "--free-form") == 0) {
            freeForm = true;
            continue;
        }
        bool matched = false;
        const char* value = optionValue("--tolerance", argc, argv, &i, &matched);
        if (matched) {
            if (value == nullptr) return usage("--tolerance needs a distance");
            if (!positiveNumber(value, &meshTolerance)) return usage("--tolerance takes a distance above 0");
            continue;
        }
        value = optionValue("--up", argc, argv, &i, &matched);
        if (matched) {
            if (value == nullptr) return usage("--up needs z or view");
            if (std::strcmp(value, "z") != 0 && std::strcmp(value, "view") != 0) {
                return usage("--up takes z or view, not '", value, "'");
            }
            zUp = std::strcmp(value, "z") == 0;
            continue;
        }
        value = optionValue("--approximate", argc, argv, &i, &matched);
        if (matched) {
            if (value == nullptr) return usage("--approximate needs a bound");
            if (!positiveNumber(value, &approximate)) return usage("--approximate takes a number above 0");
            continue;
        }
        value = optionValue("--patch", argc, argv, &i, &matched);
        if (matched) {
            if (value == nullptr) return usage("--patch needs a number");
            if (!wholeNumber(value, &patch)) return usage("--patch takes a whole number");
            if (patch < 1) return usage("--patch counts from 1");
            continue;
        }
        value = optionValue("--steps", argc, argv, &i, &matched);
        if (matched) {
            if (value == nullptr) return usage("--steps needs a number");
            if (!wholeNumber(value, &steps)) return usage("--steps takes a whole number");
            if (steps < 1 || steps > kMaxExportSteps) return usage("--steps must lie in 1..1024");
            stepsGiven = true;
            continue;
        }
        for (const char* name : {"--tolerance-angle", "--tolerance-curvature"}) {
            value = optionValue(name, argc, argv, &i, &matched);
            if (!matched) continue;
            if (value == nullptr || !tolerance(value, name[12] == 'a' ? &angleTolerance : &curvatureTolerance)) {
                return usage(name, "", " takes a number, 0 or more");
            }
            break;
        }
        if (!matched) return usage("unknown option '", word, "'");
    }
    if (continuity) {
        if (pathCount != 1) return usage("--continuity takes one net file and no output");
        if (stepsGiven) return usage("--steps has no meaning for --continuity");
    } else if (text || angleTolerance >= 0.0 || curvatureTolerance >= 0.0) {
        return usage("--text and the tolerances belong to --continuity");
    }
    if (continuity) {
        if (!readNetFile(paths[0], &net, problem, sizeof problem)) {
            std::fprintf(stderr, "%s\n", problem);
            return 2;
        }
        if (net.patchCount == 0) {
            std::fprintf(stderr, "%s: the file has no patches\n", paths[0]);
            return 2;
        }
        if (patch > net.patchCount) {
            std::fprintf(stderr, "%s: there is no patch %d: the file has %d\n", paths[0], patch, net.patchCount);
            return 2;
        }
        buildNetModel(net, 0, &netModel, &source);
        if (!continuityReportComplete(netModel)) {
            std::fprintf(stderr, "%s: more shared edges than the report can hold (%d)\n", paths[0], kMaxSharedEdges);
            return 1;
        }
        ContinuityTolerances tolerances = defaultTolerances(netModel);
        if (angleTolerance >= 0.0) tolerances.angleDegrees = angleTolerance;
        if (curvatureTolerance >= 0.0) tolerances.curvatureDifference = curvatureTolerance;
        std::string report;
        (text ? writeContinuityText : writeContinuityJson)(netModel, patch - 1, tolerances, &report);
        if (!writeStandardOutput(report.data(), report.size())) {
            std::fprintf(stderr, "bezier-export: cannot write the report\n");
            return 1;
        }
        return 0;
    }
    if (pathCount != 2) return usage("a net file and an output are needed");
    Format format;
    if (!formatOf(paths[1], &format)) {
        return usage("OUT must end in .glb, .gltf, .obj, .stl, .step, .stp, .iges, .igs or .bpt");
    }
    if (freeForm) {
        if (format != Format::kObj) return usage("--free-form is for an .obj OUT");
        format = Format::kFreeForm;
    }
    const bool meshOut = format == Format::kGlb || format == Format::kGltf || format == Format::kObj || format == Format::kStl;
    if (meshTolerance > 0 && stepsGiven) return usage("--steps and --tolerance: one or the other");
    if (meshTolerance > 0 && !meshOut) return usage("--tolerance is for a mesh OUT (.glb, .gltf, .obj or .stl)");
    if (zUp && !meshOut) return usage("--up z is for a mesh OUT (.glb, .gltf, .obj or .stl): the others keep model space");

    CadFormat cadInput;
    if (cadFormatOf(paths[0], &cadInput)) {
        std::string notes, reason;
        const bool read = readCadFile(paths[0], cadInput, approximate, &net, &notes, &reason);
        std::fprintf(stderr, "%s", notes.c_str());
        if (!read) {
            std::fprintf(stderr, "%s\n", reason.c_str());
            return 2;
        }
    } else if (approximate > 0) {
        return usage("--approximate is for a STEP or IGES FILE");
    } else if (!readNetFile(paths[0], &net, problem, sizeof problem)) {
        std::fprintf(stderr, "%s\n", problem);
        return 2;
    }
    if (patch > net.patchCount) {
        std::fprintf(stderr, "%s: there is no patch %d: the file has %d\n", paths[0], patch, net.patchCount);
        return 2;
    }

    if (net.patchCount == 0) {
        std::fprintf(stderr, "%s: the file has no patches\n", paths[0]);
        return 2;
    }
    if (format == Format::kStep || format == Format::kIges || format == Format::kNet || format == Format::kFreeForm) {
        return writeSurface(net, patch, format, paths[1]);
    }
    static SurfaceMesh mesh;
    // The colours of the view the viewer opens these patches in (fitted, for a net that
    // opens fitted), so that every model's colours span the range.
    buildNetModel(net, patch, &netModel, &source);
    installModel(netModel);
    const double colourScale = viewScale(openingZoomStep());
    if (meshTolerance > 0) {
        // Every patch its own grid from the bound, the counts along shared edges the same.
        static PatchGrid grids[kMaxPatches];
        int32_t failed = 0;
        if (!modelChordGrids(netModel, meshTolerance, kMaxExportSteps, grids, &failed)) {
            std::fprintf(stderr, "bezier-export: patch %d needs more than %d x %d quads for --tolerance %g\n",
                         patch > 0 ? patch : failed + 1, kMaxExportSteps, kMaxExportSteps, meshTolerance);
            return 2;
        }
        int64_t samples = 0;
        for (int32_t p = 0; p < netModel.patchCount; ++p) samples += int64_t{grids[p].across + 1} * (grids[p].down + 1);
        if (samples > kMaxModelSamples) {
            std::fprintf(stderr, "bezier-export: --tolerance %g needs %lld vertices, more than %lld: a larger tolerance\n",
                         meshTolerance, static_cast<long long>(samples), static_cast<long long>(kMaxModelSamples));
            return 2;
        }
        tessellateModelSurface(netModel, 1, &mesh, grids, colourScale);
    } else if (patch > 0 || net.patchCount == 1) {
        tessellateSurface(net.patches[patch > 0 ? patch - 1 : 0], steps, &mesh, colourScale);
    } else {
        const int64_t side = steps + 1;
        if (net.patchCount * side * side > kMaxModelSamples) {
            std::fprintf(stderr, "bezier-export: %d patches of %d x %d quads are more than %lld vertices: use fewer --steps\n",
                         net.patchCount, steps, steps, static_cast<long long>(kMaxModelSamples));
            return 2;
        }
        tessellateModelSurface(netModel, steps, &mesh, nullptr, colourScale);
    }
    if (zUp) turnModelZUp(mesh.positions.data(), mesh.normals.data(), mesh.vertexCount, mesh.minimum, mesh.maximum);
    std::string bytes;
    if (format == Format::kGlb) {
        bytes.resize(glbCapacity(static_cast<size_t>(mesh.vertexCount), static_cast<size_t>(mesh.triangleCount)));
        bytes.resize(layOutGlb(meshArraysOf(mesh), reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
        if (bytes.empty()) {
            std::fprintf(stderr, "bezier-export: %s: the mesh does not fit the glTF layout\n", paths[1]);
            return 1;
        }
    } else if (format == Format::kGltf) {
        std::string reason;
        if (!buildGltf(mesh, &bytes, &reason)) {
            std::fprintf(stderr, "bezier-export: %s: %s\n", paths[1], reason.c_str());
            return 1;
        }
    } else if (format == Format::kObj) {
        buildObj(mesh, &bytes);
    } else {
        buildStl(mesh, &bytes);
    }
    return writeBytes(paths[1], bytes) ? 0 : 1;
}
