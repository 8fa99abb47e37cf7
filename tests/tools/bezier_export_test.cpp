// bezier-export: the tessellation itself, then the real program read back by the programs
// its files are for: the Khronos glTF validator and assimp.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model_fixtures.h"
#include "program_run.h"
#include "replay_runner.h"
#include "scene/model.h"
#include "scene/net_file.h"
#include "scene/net_model.h"
#include "scene/scene_reset.h"
#include "tessellation/grid_mesh.h"
#include "tessellation/surface_mesh.h"
#include "tessellation/surface_normals.h"
#include "test_support.h"

namespace {

NetPatch builtInNet() {
    resetScene();
    NetPatch patch{};
    for (int k = 0; k < 16; ++k) patch.points[k] = model.points[k];
    return patch;
}

// Rows and columns on a skewed, lopsided grid in x and y, with depth that goes up and
// down: the surface's x and y are then linear in u and v, so at u = column / 3 and
// v = row / 3 it passes over point (row, column), and no two points share a pixel.
// Mirrored, the columns run right to left.
NetPatch gridNet(bool mirrored = false) {
    NetPatch patch{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int c = mirrored ? 3 - column : column;
            patch.points[4 * row + column] = {static_cast<float>(-90 + 60 * c + 10 * row),
                                              static_cast<float>(-70 + 50 * row),
                                              static_cast<float>(((7 * row + 3 * column) % 5) * 10)};
        }
    }
    return patch;
}

// The built-in net with one edge drawn together into a point.
NetPatch collapsedNet(bool rowZero) {
    NetPatch patch = builtInNet();
    for (int k = 0; k < 4; ++k) {
        const int at = rowZero ? k : 4 * k + 3;
        patch.points[at] = patch.points[rowZero ? 0 : 3];
    }
    return patch;
}

struct Vec {
    double x, y, z;
};
Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(Vec a) { return std::sqrt(dot(a, a)); }

Vec position(const SurfaceMesh& mesh, size_t n) {
    return {mesh.positions[3 * n], mesh.positions[3 * n + 1], mesh.positions[3 * n + 2]};
}
Vec normal(const SurfaceMesh& mesh, size_t n) {
    return {mesh.normals[3 * n], mesh.normals[3 * n + 1], mesh.normals[3 * n + 2]};
}

// Twice the signed area of a triangle in the front view (x right, y up): positive when
// it turns counter-clockwise.
double frontArea(const SurfaceMesh& mesh, size_t t) {
    const Vec a = position(mesh, mesh.indices[3 * t]);
    const Vec b = position(mesh, mesh.indices[3 * t + 1]);
    const Vec c = position(mesh, mesh.indices[3 * t + 2]);
    return cross(sub(b, a), sub(c, a)).z;
}

TEST(SurfaceMesh, CornersAreTheNetsCornersInTheExportAxes) {
    const NetPatch net = builtInNet();
    for (int32_t steps : {1, 2, 7, 64}) {
        SurfaceMesh mesh;
        tessellateSurface(net, steps, &mesh);
        const int32_t side = steps + 1;
        ASSERT_EQ(mesh.vertexCount, side * side);
        ASSERT_EQ(mesh.triangleCount, 2 * steps * steps);
        ASSERT_EQ(mesh.indices.size(), 6u * steps * steps);
        for (uint32_t index : mesh.indices) ASSERT_LT(index, static_cast<uint32_t>(mesh.vertexCount));
        const struct {
            int32_t vertex;
            int point;
            float u, v;
        } corners[] = {{0, 0, 0, 0}, {steps, 3, 1, 0}, {steps * side, 12, 0, 1}, {side * side - 1, 15, 1, 1}};
        for (const auto& corner : corners) {
            const ControlPoint& p = net.points[corner.point];
            const size_t n = static_cast<size_t>(corner.vertex);
            EXPECT_EQ(mesh.positions[3 * n], p.x) << steps << " " << corner.point;
            EXPECT_EQ(mesh.positions[3 * n + 1], -p.y + 0.0f) << steps << " " << corner.point;
            EXPECT_EQ(mesh.positions[3 * n + 2], -p.z + 0.0f) << steps << " " << corner.point;
            EXPECT_EQ(mesh.texcoords[2 * n], corner.u);
            EXPECT_EQ(mesh.texcoords[2 * n + 1], corner.v);
        }
        // The bounds of the built-in net's surface, from its corners and point 12's pull.
        EXPECT_EQ(mesh.minimum[0], -80.0f);
        EXPECT_EQ(mesh.maximum[1], 80.0f);
        EXPECT_EQ(mesh.maximum[2], 0.0f);
    }
}

TEST(SurfaceMesh, VerticesLieWhereTheViewerPutsTheSurfaceAtStartUp) {
    // The viewer samples u = 1/16 .. 16/16 and v = 0 .. 15/16 in view space, three times
    // model space, rounded to whole units; 16 steps sample the same parameters.
    resetEverything();
    interaction.mode = DisplayMode::kPositionColours;
    renderFrame();
    SurfaceMesh mesh;
    tessellateSurface(builtInNet(), 16, &mesh);
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            const MeshVertex& shown = gridMesh.vertices[16 * i + j];
            const Vec exported = position(mesh, static_cast<size_t>(j * 17 + i + 1));
            EXPECT_NEAR(3 * exported.x, shown.x, 0.5 + 1e-3) << i << ", " << j;
            EXPECT_NEAR(-3 * exported.y, shown.y, 0.5 + 1e-3) << i << ", " << j;
            EXPECT_NEAR(-3 * exported.z, shown.z, 0.5 + 1e-3) << i << ", " << j;
        }
    }
    resetEverything();
}

TEST(SurfaceMesh, NormalsAreUnitAndOnTheSideTheFacesTurnTo) {
    const struct {
        const char* name;
        NetPatch net;
    } nets[] = {{"built-in", builtInNet()},
                {"grid", gridNet()},
                {"row 0 drawn to a point", collapsedNet(true)},
                {"column 3 drawn to a point", collapsedNet(false)}};
    for (const auto& c : nets) {
        SurfaceMesh mesh;
        tessellateSurface(c.net, 32, &mesh);
        for (int32_t n = 0; n < mesh.vertexCount; ++n) {
            ASSERT_NEAR(norm(normal(mesh, n)), 1.0, 1e-6) << c.name << " vertex " << n;
        }
        int faces = 0;
        for (int32_t t = 0; t < mesh.triangleCount; ++t) {
            const uint32_t* corner = &mesh.indices[3 * static_cast<size_t>(t)];
            const Vec a = position(mesh, corner[0]);
            const Vec face = cross(sub(position(mesh, corner[1]), a), sub(position(mesh, corner[2]), a));
            if (norm(face) < 1e-6) continue;  // a sliver at the point: no side of its own
            ++faces;
            for (int k = 0; k < 3; ++k) {
                ASSERT_GT(dot(face, normal(mesh, corner[k])) / norm(face), 0.5)
                    << c.name << " triangle " << t << " corner " << corner[k];
            }
        }
        EXPECT_GT(faces, mesh.triangleCount * 9 / 10) << c.name;
    }
}

// Along an edge drawn into a point the exports take the lit surface's normal: that of a
// step of 1/1024 across the edge, at any number of steps, where rounding leaves the
// vanishing derivative a residue as much as where it is exactly zero.
TEST(SurfaceMesh, AnEdgeDrawnIntoAPointHasTheLitSurfacesNormals) {
    for (bool rowZero : {true, false}) {
        const NetPatch net = collapsedNet(rowZero);
        auto lit = [&](double u, double v) {
            const SurfaceNormal n = surfaceNormalAt(net.points, u, v);
            return Vec{n.x, -n.y, -n.z};  // the export axes
        };
        for (int32_t steps : {5, 16, 24}) {
            SurfaceMesh mesh;
            tessellateSurface(net, steps, &mesh);
            const int32_t side = steps + 1;
            // The mesh faces the front view, its normals too: the side of the middle's.
            const double middle = static_cast<double>(steps / 2) / steps;
            const double facing = dot(normal(mesh, (steps / 2) * side + steps / 2), lit(middle, middle)) > 0 ? 1 : -1;
            for (int32_t t = 0; t <= steps; ++t) {
                const double along = static_cast<double>(t) / steps;
                // Row 0 (v = 0) loses Su, so the step is in v; column 3 (u = 1) loses Sv.
                const int32_t n = rowZero ? t : t * side + steps;
                const Vec expected = rowZero ? lit(along, 1.0 / 1024) : lit(1.0 - 1.0 / 1024, along);
                const Vec got = normal(mesh, n);
                for (double d : {got.x - facing * expected.x, got.y - facing * expected.y, got.z - facing * expected.z})
                    ASSERT_NEAR(d, 0.0, 1e-6) << (rowZero ? "row 0" : "column 3") << ", " << steps << " steps, at " << along;
            }
        }
    }
}

TEST(SurfaceMesh, TrianglesTurnCounterClockwiseSeenFromTheFront) {
    for (bool mirrored : {false, true}) {
        SurfaceMesh mesh;
        tessellateSurface(gridNet(mirrored), 8, &mesh);
        for (int32_t t = 0; t < mesh.triangleCount; ++t) {
            ASSERT_GT(frontArea(mesh, static_cast<size_t>(t)), 0.0) << "mirrored " << mirrored << " triangle " << t;
        }
        for (int32_t n = 0; n < mesh.vertexCount; ++n) ASSERT_GT(normal(mesh, n).z, 0.0) << n;
    }
    SurfaceMesh mesh;  // folded in the front view: more of it counter-clockwise
    tessellateSurface(builtInNet(), 16, &mesh);
    double area = 0;
    for (int32_t t = 0; t < mesh.triangleCount; ++t) area += frontArea(mesh, static_cast<size_t>(t));
    EXPECT_GT(area, 0.0);
}

// Patches laid out in `columns` x `rows` on one grid of control points, neighbours sharing
// the points of their common edge (and corner). Grid point (R, C) has x and y linear in C
// and R and a depth that goes up and down. With `turnSecond`, patch 1 names its points a
// half turn round, so the edge it shares runs the other way along it.
Model& tiledModel(int columns, int rows, bool turnSecond) {
    static Model model;
    model = Model{};
    const int gridColumns = 3 * columns + 1;
    model.pointCount = gridColumns * (3 * rows + 1);
    for (int r = 0; r <= 3 * rows; ++r) {
        for (int c = 0; c < gridColumns; ++c) {
            model.points[r * gridColumns + c] = {static_cast<float>(-90 + 20 * c + 3 * r), static_cast<float>(-70 + 20 * r),
                                                 static_cast<float>(((7 * r + 3 * c) % 5) * 10)};
        }
    }
    model.patchCount = columns * rows;
    for (int p = 0; p < model.patchCount; ++p) {
        for (int k = 0; k < 16; ++k) {
            const int at = p == 1 && turnSecond ? 15 - k : k;
            model.patchPoints[p][k] = (3 * (p / columns) + at / 4) * gridColumns + 3 * (p % columns) + at % 4;
        }
    }
    return model;
}

TEST(ModelSurface, PatchesThatShareAnEdgesPointsShareItsVerticesAndTheirNormals) {
    const int32_t steps = 8;
    const int32_t side = steps + 1;
    const struct {
        const char* layout;
        int columns, rows;
        bool turnSecond;
        int32_t vertices;
    } cases[] = {
        {"side by side", 2, 1, false, 2 * side * side - side},
        {"one above the other", 1, 2, false, 2 * side * side - side},
        {"the second turned round", 1, 2, true, 2 * side * side - side},
        {"four round a corner", 2, 2, false, 4 * side * side - 4 * side + 1},
    };
    for (const auto& c : cases) {
        const Model& model = tiledModel(c.columns, c.rows, c.turnSecond);
        SurfaceMesh mesh;
        tessellateModelSurface(model, steps, &mesh);
        EXPECT_EQ(mesh.vertexCount, c.vertices) << c.layout;
        EXPECT_EQ(mesh.triangleCount, 2 * steps * steps * model.patchCount) << c.layout;
        for (uint32_t index : mesh.indices) ASSERT_LT(index, static_cast<uint32_t>(mesh.vertexCount));
        // No two vertices in one place: the seams are closed by sharing, not by overlap.
        std::set<std::vector<float>> places;
        for (int32_t n = 0; n < mesh.vertexCount; ++n) {
            places.insert({mesh.positions[3 * n], mesh.positions[3 * n + 1], mesh.positions[3 * n + 2]});
        }
        EXPECT_EQ(places.size(), static_cast<size_t>(mesh.vertexCount)) << c.layout;

        // The whole model faces one way: each triangle turns about its corners' normals.
        for (int32_t t = 0; t < mesh.triangleCount; ++t) {
            const Vec a = position(mesh, mesh.indices[3 * t]);
            const Vec turn = cross(sub(position(mesh, mesh.indices[3 * t + 1]), a), sub(position(mesh, mesh.indices[3 * t + 2]), a));
            for (int k = 0; k < 3; ++k) ASSERT_GT(dot(turn, normal(mesh, mesh.indices[3 * t + k])), 0.0) << c.layout;
        }
        // At the middle of the seam of patches 0 and 1, the normal is the mean of the two
        // patches' own normals there (each patch alone may face the other way).
        SurfaceMesh first, second;
        NetPatch patches[2];
        for (int p = 0; p < 2; ++p) {
            for (int k = 0; k < 16; ++k) patches[p].points[k] = model.points[model.patchPoints[p][k]];
        }
        tessellateSurface(patches[0], steps, &first);
        tessellateSurface(patches[1], steps, &second);
        const bool sideBySide = c.columns == 2;
        const size_t inFirst = sideBySide ? 4 * side + steps : static_cast<size_t>(steps) * side + 4;
        const size_t inSecond = sideBySide ? 4 * side : c.turnSecond ? static_cast<size_t>(steps) * side + 4 : 4;
        ASSERT_EQ(position(first, inFirst).x, position(second, inSecond).x) << c.layout;
        const Vec a = normal(first, inFirst), b = normal(second, inSecond);
        const Vec sum = {a.x + b.x, a.y + b.y, a.z + b.z};
        const Vec want = {sum.x / norm(sum), sum.y / norm(sum), sum.z / norm(sum)};
        bool found = false;
        for (int32_t n = 0; n < mesh.vertexCount; ++n) {
            if (position(mesh, n).x != position(first, inFirst).x || position(mesh, n).y != position(first, inFirst).y ||
                position(mesh, n).z != position(first, inFirst).z) {
                continue;
            }
            found = true;
            const Vec got = normal(mesh, n);
            EXPECT_NEAR(std::fabs(dot(got, want)), 1.0, 1e-6) << c.layout;
        }
        EXPECT_TRUE(found) << c.layout;
    }
}

TEST(ModelSurface, AnEdgeDrawnIntoAPointIsOneVertexAndItsTrianglesAreDropped) {
    static Model model;
    const NetPatch net = collapsedNet(true);
    model.patchCount = 1;
    model.pointCount = 0;
    for (int k = 0; k < 16; ++k) {
        model.patchPoints[0][k] = k < 4 ? 0 : k - 3;
        model.points[model.patchPoints[0][k]] = net.points[k];
    }
    model.pointCount = 13;
    const int32_t steps = 6;
    SurfaceMesh mesh;
    tessellateModelSurface(model, steps, &mesh);
    EXPECT_EQ(mesh.vertexCount, (steps + 1) * (steps + 1) - steps);
    EXPECT_EQ(mesh.triangleCount, 2 * steps * steps - steps);
    for (int32_t n = 0; n < mesh.vertexCount; ++n) EXPECT_NEAR(norm(normal(mesh, n)), 1.0, 1e-6) << n;
}

TEST(SurfaceMesh, ColoursAreThoseOfTheFilledModeAtStartUp) {
    // Flat in depth, 255 view units wide and 510 high: red is the distance from the left
    // edge, green twice the distance from the top, saturating a quarter of the way down.
    NetPatch net{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            net.points[4 * row + column] = {85.0f * column / 3, 170.0f * row / 3, 5.0f};
        }
    }
    SurfaceMesh mesh;
    tessellateSurface(net, 12, &mesh);
    for (int32_t n = 0; n < mesh.vertexCount; ++n) {
        const double viewX = 3.0 * mesh.positions[3 * n];
        const double viewY = -3.0 * mesh.positions[3 * n + 1];
        EXPECT_NEAR(255.0 * mesh.colours[3 * n], viewX, 1e-3) << n;
        EXPECT_NEAR(255.0 * mesh.colours[3 * n + 1], std::min(255.0, 2 * viewY), 1e-3) << n;
        EXPECT_EQ(mesh.colours[3 * n + 2], 0.0f) << n;
    }
}

// The patches of a grid model (tests/model_fixtures.h), whose shared points a net file of
// the patch format shares again by their bits.
std::vector<NetPatch> gridModelPatches(int32_t across, int32_t down, bool mirrored) {
    static Model grid;
    buildGridModel(grid, across, down, 300, 240, mirrored);
    std::vector<NetPatch> patches(static_cast<size_t>(grid.patchCount));
    for (int32_t p = 0; p < grid.patchCount; ++p)
        for (int32_t k = 0; k < kPointCount; ++k) patches[p].points[k] = grid.points[grid.patchPoints[p][k]];
    return patches;
}

// The program, run in a scratch directory.
struct ExportTool : ::testing::Test {
    ScratchDirectory directory;

    using Run = ProgramRun;
    Run run(const std::string& program, const std::vector<std::string>& words) {
        return runProgramIn(directory.path, program, words);
    }
    Run exportMesh(const std::vector<std::string>& words) { return run(BEZIER_EXPORT_PATH, words); }

    void writeNet(const std::string& name, const std::vector<NetPatch>& patches) {
        static NetFile file;
        file.patchCount = static_cast<int32_t>(patches.size());
        for (size_t p = 0; p < patches.size(); ++p) file.patches[p] = patches[p];
        static char text[kMaxNetFileText];
        writeWholeFile(directory.path / name, std::string(text, formatNetFile(file, text, sizeof text)));
    }

    AssimpView assimpInfo(const std::string& file) { return assimpInfoIn(directory.path, file); }

    // The positions assimp reads from a file, as it writes them out again as OBJ.
    std::vector<Vec> assimpPositions(const std::string& file) {
        const Run converted = run(ASSIMP_PROGRAM, {"export", file, file + ".assimp.obj"});
        EXPECT_EQ(converted.exitCode, 0) << converted.output << converted.errors;
        std::vector<Vec> positions;
        std::istringstream lines(readWholeFile(directory.path / (file + ".assimp.obj")));
        for (std::string line; std::getline(lines, line);) {
            Vec p;
            if (std::sscanf(line.c_str(), "v %lf %lf %lf", &p.x, &p.y, &p.z) == 3) positions.push_back(p);
        }
        return positions;
    }
};

const char* const kFormats[] = {"glb", "gltf", "obj", "stl"};

TEST_F(ExportTool, AWrongCommandLineOrNetEndsWithStatusTwoAndWritesNothing) {
    writeNet("net.bpt", {builtInNet()});
    writeWholeFile(directory.path / "bad.bpt", "1\n3 3\n1 2 3\n4 five 6\n");
    const struct {
        std::vector<std::string> words;
        int exitCode;
        std::string says;
    } cases[] = {
        {{}, 2, "a net file and an output are needed"},
        {{"net.bpt"}, 2, "a net file and an output are needed"},
        {{"net.bpt", "a.glb", "b.glb"}, 2, "unexpected argument 'b.glb': one net file and one output, no more"},
        {{"net.bpt", "a.png"}, 2, "OUT must end in .glb, .gltf, .obj, .stl, .step, .stp, .iges, .igs or .bpt"},
        {{"net.bpt", "glb"}, 2, "OUT must end in"},
        {{"net.bpt", "--steps", "0", "a.glb"}, 2, "--steps must lie in 1..1024"},
        {{"net.bpt", "--steps=1025", "a.glb"}, 2, "--steps must lie in 1..1024"},
        {{"net.bpt", "--steps", "6x", "a.glb"}, 2, "--steps takes a whole number"},
        {{"net.bpt", "a.glb", "--steps"}, 2, "--steps needs a number"},
        {{"net.bpt", "--patch", "0", "a.glb"}, 2, "--patch counts from 1"},
        {{"net.bpt", "--patch", "2", "a.glb"}, 2, "net.bpt: there is no patch 2: the file has 1"},
        {{"net.bpt", "--colour", "a.glb"}, 2, "unknown option '--colour'"},
        {{"net.bpt", "-x", "a.glb"}, 2, "unknown option '-x'"},
        {{"bad.bpt", "a.glb"}, 2, "bad.bpt:4: \"five\" is not a number"},
        {{"none.bpt", "a.obj"}, 2, "none.bpt: cannot be opened: No such file or directory"},
        {{"net.bpt", "no/such/dir/a.stl"}, 1, "cannot write no/such/dir/a.stl: No such file or directory"},
    };
    for (const auto& c : cases) {
        const Run result = exportMesh(c.words);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.says;
        EXPECT_NE(result.errors.find(c.says), std::string::npos) << result.errors;
        EXPECT_EQ(directoryNames(directory.path), (std::vector<std::string>{"bad.bpt", "net.bpt"})) << c.says;
    }
    // Help, asked for either way and before anything else is wrong, goes to stdout.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--help"}, {"-h"}, {"a.png", "-h"}}) {
        const Run help = exportMesh(words);
        EXPECT_EQ(help.exitCode, 0) << words.back();
        EXPECT_EQ(help.output.rfind("usage: bezier-export FILE", 0), 0u) << help.output;
        EXPECT_EQ(help.errors, "");
    }
}

// The two chunks of a .glb file, and the counts its accessors give, in order.
struct GlbChunks {
    std::string json, bin;
    std::vector<long> counts;
};
GlbChunks glbChunks(const std::string& file) {
    auto word = [&](size_t at) {
        uint32_t w = 0;
        for (int k = 3; k >= 0; --k) w = w << 8 | static_cast<uint8_t>(file[at + k]);
        return static_cast<size_t>(w);
    };
    GlbChunks chunks;
    if (file.size() < 28 || file.compare(0, 4, "glTF") != 0 || word(8) != file.size()) return chunks;
    const size_t json = word(12);
    chunks.json = file.substr(20, json);
    chunks.bin = file.substr(28 + json, word(20 + json));
    for (size_t at = chunks.json.find("\"count\":"); at != std::string::npos; at = chunks.json.find("\"count\":", at + 1))
        chunks.counts.push_back(std::stol(chunks.json.substr(at + 8)));
    return chunks;
}

// G in the viewer writes the file bezier-export makes at 16 steps of the net S saves at
// the same moment, byte for byte: the same mesh in the same layout, the model as the
// drags left it, whatever the view.
TEST_F(ExportTool, TheGKeyWritesTheFileBezierExportMakesOfTheSavedNetAt16Steps) {
    auto expectSameMesh = [&](const std::filesystem::path& folder, const std::string& net, const char* what) {
        ASSERT_EQ(exportMesh({net, "--steps", "16", (folder / "expected.glb").string()}).exitCode, 0) << what;
        const std::string written = readWholeFile(directory.path / folder / "surface.glb");
        const GlbChunks chunks = glbChunks(written);
        ASSERT_EQ(chunks.counts.size(), 5u) << what << ": " << chunks.json;
        EXPECT_TRUE(written == readWholeFile(directory.path / folder / "expected.glb")) << what;
    };
    const std::vector<std::vector<std::string>> sessions = {
        {"key s", "key g"},
        {"ldown 260 366", "move 290 356", "lup 290 356", "rdown 0 0", "move 77 123", "rup 77 123",
         "key space", "key g", "key s"},
    };
    for (const std::vector<std::string>& lines : sessions) {
        std::filesystem::remove_all(directory.path / "out");
        const ReplayRun replayed = replayLines(directory, lines);
        ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
        expectSameMesh("out", "out/surface.bpt", "the built-in net");
    }
    // Models of two and of 32 patches: one mesh of each, as bezier-export makes of the file.
    writeNet("two.bpt", {gridNet(), builtInNet()});
    writeNet("grid.bpt", gridModelPatches(8, 4, true));
    writeWholeFile(directory.path / "script.txt", "key g\n");
    for (const char* net : {"two.bpt", "grid.bpt"}) {
        std::filesystem::remove_all(directory.path / "model");
        const ReplayRun replayed = runReplayTool({"--net", net, "script.txt", "model"}, directory.path);
        ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
        expectSameMesh("model", net, net);
    }
}

// G's file, for one patch and for models of 2 and 32 patches whose seams are shared:
// valid glTF to the Khronos validator, and what assimp reads of it.
TEST_F(ExportTool, TheGKeysFileIsValidGltfWithTheMeshsCounts) {
    ASSERT_TRUE(std::filesystem::exists(GLTF_VALIDATOR_PACKAGE)) << "run: cd tests && npm ci";
    ASSERT_STRNE(NODE_PROGRAM, "") << "node is needed";
    ASSERT_STRNE(ASSIMP_PROGRAM, "") << "assimp (assimp-utils) is needed";
    writeNet("two.bpt", gridModelPatches(2, 1, false));
    writeNet("grid.bpt", gridModelPatches(8, 4, false));
    writeWholeFile(directory.path / "script.txt", "key g\n");
    const struct {
        const char* net;  // empty: the built-in net
        long vertices, faces;
    } cases[] = {{"", 17 * 17, 512}, {"two.bpt", 33 * 17, 2 * 512}, {"grid.bpt", 129 * 65, 32 * 512}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(directory.path / "model");
        std::vector<std::string> words = {"script.txt", "model"};
        if (*c.net) words.insert(words.begin(), {"--net", c.net});
        const ReplayRun replayed = runReplayTool(words, directory.path);
        ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
        const Run report = run(NODE_PROGRAM, {GLTF_VALIDATOR_SCRIPT, "model/surface.glb"});
        EXPECT_EQ(report.exitCode, 0) << c.net << ": " << report.output << report.errors;
        const AssimpView view = assimpInfo("model/surface.glb");
        EXPECT_EQ(view.vertices, c.vertices) << c.net;
        EXPECT_EQ(view.faces, c.faces) << c.net;
    }
}

TEST_F(ExportTool, TheKhronosValidatorFindsNoErrorAndNoWarning) {
    ASSERT_TRUE(std::filesystem::exists(GLTF_VALIDATOR_PACKAGE)) << "run: cd tests && npm ci";
    ASSERT_STRNE(NODE_PROGRAM, "") << "node is needed";
    writeNet("net.bpt", {gridNet(), builtInNet(), collapsedNet(true)});
    // 254 steps still fit 16-bit indices, 255 need 32 bits; patch 3 has an edge drawn
    // into a point, where the normals must still be unit vectors.
    const struct {
        const char* patch;
        const char* steps;
    } cases[] = {{"2", "1"}, {"2", "64"}, {"2", "254"}, {"2", "255"}, {"3", "16"}};
    for (const auto& c : cases) {
        for (const char* format : {"glb", "gltf"}) {
            const std::string out = std::string("patch.") + format;
            ASSERT_EQ(exportMesh({"net.bpt", "--patch", c.patch, "--steps", c.steps, out}).exitCode, 0);
            const Run report = run(NODE_PROGRAM, {GLTF_VALIDATOR_SCRIPT, out});
            EXPECT_EQ(report.exitCode, 0) << "patch " << c.patch << ", " << c.steps << " steps, " << out << ": "
                                          << report.output << report.errors;
        }
    }
}

TEST_F(ExportTool, AssimpReadsEveryFormatWithTheCountsAndBoundsOfTheGrid) {
    ASSERT_STRNE(ASSIMP_PROGRAM, "") << "assimp (assimp-utils) is needed";
    const struct {
        const char* name;
        NetPatch net;
        int32_t steps;
    } cases[] = {{"built-in", builtInNet(), 16}, {"grid", gridNet(), 3}, {"mirrored grid", gridNet(true), 1}};
    for (const auto& c : cases) {
        writeNet("net.bpt", {c.net});
        SurfaceMesh mesh;
        tessellateSurface(c.net, c.steps, &mesh);
        const long side = c.steps + 1;
        for (const char* format : kFormats) {
            const std::string out = std::string("patch.") + format;
            ASSERT_EQ(exportMesh({"net.bpt", "--steps", std::to_string(c.steps), out}).exitCode, 0);
            const AssimpView view = assimpInfo(out);
            EXPECT_EQ(view.faces, 2 * c.steps * c.steps) << c.name << " " << out;
            const bool stl = std::string(format) == "stl";
            // STL has no shared corners: assimp reads three a triangle, fewer where two
            // faces meet flat, and writes each position once.
            if (stl) {
                EXPECT_LE(view.vertices, 3 * view.faces) << c.name;
                EXPECT_EQ(static_cast<long>(assimpPositions(out).size()), side * side) << c.name;
            } else {
                EXPECT_EQ(view.vertices, side * side) << c.name << " " << out;
            }
            // In STL's axes, z up: (x, -z, y) of the others'.
            const double low[3] = {mesh.minimum[0], stl ? -mesh.maximum[2] : mesh.minimum[1],
                                   stl ? mesh.minimum[1] : mesh.minimum[2]};
            const double high[3] = {mesh.maximum[0], stl ? -mesh.minimum[2] : mesh.maximum[1],
                                    stl ? mesh.maximum[1] : mesh.maximum[2]};
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(view.minimum[axis], low[axis], 1e-5 + 1e-6 * std::fabs(low[axis])) << c.name << " " << out;
                EXPECT_NEAR(view.maximum[axis], high[axis], 1e-5 + 1e-6 * std::fabs(high[axis])) << c.name << " " << out;
            }
        }
    }
}

TEST_F(ExportTool, TheFrontViewPutsEveryControlPointOnItsMarkerAtStartUp) {
    ASSERT_STRNE(ASSIMP_PROGRAM, "") << "assimp (assimp-utils) is needed";
    writeNet("grid.bpt", {gridNet()});
    writeWholeFile(directory.path / "script.txt", "shot start\n");
    const ReplayRun replay = runReplayTool({"--net", "grid.bpt", "script.txt", "out"}, directory.path);
    ASSERT_EQ(replay.exitCode, 0) << replay.errors;
    const Shot start = loadShot(directory, "start");
    ASSERT_EQ(start.bytes.size(), 4000000u);

    for (const char* format : kFormats) {
        const std::string out = std::string("grid.") + format;
        ASSERT_EQ(exportMesh({"grid.bpt", "--steps", "3", out}).exitCode, 0);
        const bool zUp = std::string(format) == "stl";
        // A front-view point lands on column rnd(3 x) + 500 and row rnd(-3 up) + 500, as
        // the model point (x, -up) does in the start-up frame.
        std::set<int> found;
        for (const Vec& p : assimpPositions(out)) {
            const int column = static_cast<int>(std::nearbyint(3 * p.x)) + 500;
            const int row = static_cast<int>(std::nearbyint(-3 * (zUp ? p.z : p.y))) + 500;
            // Point k's marker: 6 x 3 pixels at columns c-3..c+2, rows r-1..r+1, the
            // pick byte k where no sample covers it.
            for (int k = 0; k < 16; ++k) {
                int covered = 0;
                for (int r = row - 1; r <= row + 1; ++r) {
                    for (int c = column - 3; c <= column + 2; ++c) {
                        covered += c >= 0 && c < 1000 && r >= 0 && r < 1000 && start.pick(c, r) == k;
                    }
                }
                if (covered >= 12) found.insert(k);
            }
        }
        EXPECT_EQ(found.size(), 16u) << out;
    }
}

}  // namespace
