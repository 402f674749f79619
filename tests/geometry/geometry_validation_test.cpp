/*
 * Tests the mesh, voxel grid and asset validators by changing a valid sample and comparing the
 * whole diagnostic that comes back. The table tests build a fresh sample for each row, let the
 * row's function change it in place and hand the result to oExpect. A validator returns a single
 * finding, so a row either leaves the other rules satisfied or is meant to show which rule answers
 * first. The asset table builds on the other two, because findings on the mesh and on a grid also
 * come out of the asset validator. The last test loads a generated archive to get an asset with an
 * analytic descriptor.
 */
#include "geometry/geometry_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "geometry/archive_reader.h"
#include "geometry/voxel_member.h"
#include "support/archive_builder.h"

namespace geometry_validation_test {
namespace {

using zarncli::TqGeometryAsset;
using zarncli::TqGeometryDiagnostic;
using zarncli::TqGeometryDiagnosticCode;
using zarncli::TqGeometryLimits;
using zarncli::TqGeometryMesh;
using zarncli::TqGeometryVoxelGrid;
using Code = TqGeometryDiagnosticCode;

// Ordered comparisons with NaN are false, so a check such as value < 0 lets it through. The NaN
// rows make sure that it is refused as a surface deviation, as a declared bound and as a distance
// error.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The parts of a diagnostic that a row fixes. In the asset table an empty member together with a
// code other than Ok means that the loop fills in a voxel member name, which is known only at run
// time.
struct Expect {
    Code code;
    std::string member;
    std::wstring message;
};

// Uses EXPECT rather than ASSERT, so a wrong code does not hide the member and message that came
// with it.
void oExpect(const TqGeometryDiagnostic& d, const Expect& e, const char* label) {
    EXPECT_EQ(d.code, e.code) << label;
    EXPECT_EQ(d.member, e.member) << label;
    EXPECT_EQ(d.message, e.message) << label;
}

// An accepted object must come back with an empty member and message too, not just with the code
// Ok.
const Expect kOk{Code::Ok, "", L""};

// The function gets the limits as well as the mesh, so a row can go over a limit by lowering it to
// 3 instead of building a large mesh.
struct MeshCase {
    const char* label;
    std::function<void(TqGeometryMesh&, TqGeometryLimits&)> change;
    Expect expect;
};

// Findings on the mesh name collision.zmesh. The asset validator passes them on unchanged, so the
// asset table uses this helper too.
Expect gMesh(Code code, const std::wstring& message) { return {code, "collision.zmesh", message}; }

TEST(GeometryMeshValidation, RulesInOrder) {
    const std::wstring coordinate = L"mesh vertex is non-finite or outside the coordinate limit";
    const std::wstring bounds = L"declared mesh bounds do not match its vertices";
    const std::wstring index = L"mesh contains an invalid triangle index";
    // Several rows come in pairs on both sides of a limit. A declared bound may differ from the
    // vertices by 0.0001 but not by 0.00011. A deviation of -0.0 counts as zero and passes, while
    // -1e-300 is truly negative and fails, however small it is.
    const std::vector<MeshCase> cases = {
        {"valid tetrahedron", [](auto&, auto&) {}, kOk},
        {"no triangles", [](auto& m, auto&) { m.triangles.clear(); },
         gMesh(Code::MissingMember, L"mesh has no vertices or triangles")},
        {"no vertices", [](auto& m, auto&) { m.vertices.clear(); },
         gMesh(Code::MissingMember, L"mesh has no vertices or triangles")},
        {"one vertex over the limit", [](auto&, auto& l) { l.maxMeshVertices = 3; },
         gMesh(Code::TooLarge, L"mesh exceeds the configured vertex or triangle limit")},
        {"one triangle over the limit, even with a bad index",
         [](auto& m, auto& l) {
             // Two faults at once: four triangles against a limit of 3, and a triangle that
             // repeats index 0 and names the absent vertex 9. The expected TooLarge shows that the
             // counts are judged before the indices.
             l.maxMeshTriangles = 3;
             m.triangles[0] = {0, 0, 9};
         },
         gMesh(Code::TooLarge, L"mesh exceeds the configured vertex or triangle limit")},
        {"deviation -0.0", [](auto& m, auto&) { m.maxSurfaceDeviationMm = -0.0; }, kOk},
        {"deviation -1e-300", [](auto& m, auto&) { m.maxSurfaceDeviationMm = -1e-300; },
         gMesh(Code::InvalidNumber, L"mesh surface deviation is invalid")},
        {"deviation NaN", [](auto& m, auto&) { m.maxSurfaceDeviationMm = kNaN; },
         gMesh(Code::InvalidNumber, L"mesh surface deviation is invalid")},
        {"coordinate at the limit",
         [](auto& m, auto&) {
             m.vertices[1][0] = 100001.0;
             // The declared bound moves with the vertex. If it stayed behind, this row, which is
             // meant to pass, would fail the bounds rule.
             m.maxX = 100001.0;
         },
         kOk},
        {"coordinate past the limit",
         [](auto& m, auto&) {
             // Just past the value accepted in the row before. The next row moves a vertex to
             // -100002.0 without touching the bounds and still expects the coordinate message, so
             // coordinates are judged before bounds.
             m.vertices[1][0] = 100001.0000001;
             m.maxX = 100001.0000001;
         },
         gMesh(Code::InvalidNumber, coordinate)},
        {"negative coordinate past the limit", [](auto& m, auto&) { m.vertices[0][2] = -100002.0; },
         gMesh(Code::InvalidNumber, coordinate)},
        {"infinite coordinate", [](auto& m, auto&) { m.vertices[2][1] = kInf; },
         gMesh(Code::InvalidNumber, coordinate)},
        {"bounds off by 0.0001", [](auto& m, auto&) { m.minX = -0.0001; }, kOk},
        {"bounds off by 0.00011", [](auto& m, auto&) { m.minX = -0.00011; }, gMesh(Code::InvalidBounds, bounds)},
        {"bound NaN", [](auto& m, auto&) { m.maxZ = kNaN; }, gMesh(Code::InvalidBounds, bounds)},
        {"repeated index",
         [](auto& m, auto&) {
             // Both vertices exist, but a triangle that names vertex 0 twice has no area. It is
             // refused with the same message as an index past the vertices.
             m.triangles[0] = {0, 0, 1};
         },
         gMesh(Code::InvalidTopology, index)},
        {"index past the vertices", [](auto& m, auto&) { m.triangles[3][2] = 4; }, gMesh(Code::InvalidTopology, index)},
        {"unreferenced vertex",
         [](auto& m, auto&) {
             // A fifth vertex, index 4, that none of the four triangles names.
             m.vertices.push_back({50, 50, 50});
         },
         gMesh(Code::InvalidTopology, L"mesh contains an unreferenced vertex")},
        {"watertight with an open edge",
         [](auto& m, auto&) {
             // Drops the original first and last faces and adds the face {1, 2, 3} twice. The
             // total stays at 4 - 1 + 2 - 1 = 4. The added faces use vertices 1 to 3, and vertex 0
             // is in at least one of the two faces kept, because only one face of a tetrahedron
             // leaves it out. The vertices thus stay referenced, and only the edge rule is broken.
             m.triangles.pop_back();
             m.triangles.push_back({1, 2, 3});
             m.triangles.push_back({1, 2, 3});
             m.triangles.erase(m.triangles.begin());
         },
         gMesh(Code::InvalidTopology, L"mesh is marked watertight but has a non-manifold boundary edge")},
        {"open mesh not marked watertight",
         [](auto& m, auto&) {
             // Each corner of a tetrahedron belongs to three faces, so the three faces left still
             // use the four vertices. Taking one away opens its three edges, which is permitted
             // once the watertight mark is cleared on the next line.
             m.triangles.pop_back();
             m.qWatertight = false;
         },
         kOk},
    };
    for (const MeshCase& c : cases) {
        // Built anew for each row, like the limits, because the changes are made in place and
        // would otherwise pile up.
        TqGeometryMesh mesh = zarntest::gSampleTetrahedronMesh();
        TqGeometryLimits limits;
        c.change(mesh, limits);
        oExpect(zarncli::gValidateGeometryMesh(mesh, limits), c.expect, c.label);
    }
    // The same open mesh as in the last row, but with its watertight mark left on. The mark, not
    // the missing face by itself, decides the result.
    TqGeometryMesh open = zarntest::gSampleTetrahedronMesh();
    open.triangles.pop_back();
    EXPECT_EQ(zarncli::gValidateGeometryMesh(open, {}).code, Code::InvalidTopology);
}

TEST(GeometryMeshValidation, SupportingOperations) {
    // No vertices gives six zeros, not the infinite start values that a running minimum and
    // maximum could leave behind.
    EXPECT_EQ(zarncli::gGeometryMeshVertexBounds({}), (std::array<double, 6>{}));
    // The order is minimum x, y, z and then maximum x, y, z, taken per axis. Here x has 3 and -4,
    // y has -1 and 5, and z has 2 and 0, so the corners mix values from both vertices.
    EXPECT_EQ(zarncli::gGeometryMeshVertexBounds({{3, -1, 2}, {-4, 5, 0}}),
              (std::array<double, 6>{-4, -1, 0, 3, 5, 2}));
    const std::array<double, 6> a{0, 0, 0, 1, 1, 1};
    std::array<double, 6> b = a;
    b[5] = kNaN;
    EXPECT_FALSE(zarncli::qGeometryMeshBoundsMatch(a, b));
    // The same array on both sides still does not match, because NaN is not equal to itself. A
    // shortcut for identical arguments would break this.
    EXPECT_FALSE(zarncli::qGeometryMeshBoundsMatch(b, b));
    EXPECT_TRUE(zarncli::qGeometryMeshBoundsMatch(a, a));
    // An empty list has no bad edge, yet it counts as not manifold, so a mesh without triangles
    // does not pass for a closed one.
    EXPECT_FALSE(zarncli::qGeometryMeshEdgesManifold({}));
    EXPECT_TRUE(zarncli::qGeometryMeshEdgesManifold(zarntest::gSampleTetrahedronMesh().triangles));
    // An edge in three triangles is not manifold either.
    EXPECT_FALSE(zarncli::qGeometryMeshEdgesManifold({{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}));
}

// The counterpart of MeshCase for a single voxel grid.
struct VoxelCase {
    const char* label;
    std::function<void(TqGeometryVoxelGrid&, TqGeometryLimits&)> change;
    Expect expect;
};

// A grid by itself has no archive name, so its findings carry the plain word zvox. The asset
// validator reports such a finding under the member's own name: the row whose refine reference
// names the search grid expects the cell size message with that grid's name.
Expect gVoxel(Code code, const std::wstring& message) { return {code, "zvox", message}; }

TEST(GeometryVoxelValidation, RulesInOrder) {
    const std::wstring padding = L"voxel padding bits must be zero";
    const std::wstring distance = L"voxel distance error is invalid";
    // The shortest row of cells that needs a second word: (65 + 63) / 64 = 2. The first word
    // covers cells 0 to 63 and bit 0 of the second is cell 64, which leaves bits 1 to 63 of the
    // second as padding. Two rows below set a bit at either end of that padding.
    const auto sixtyFive = [](TqGeometryVoxelGrid& g) {
        g.countX = 65;
        g.countY = g.countZ = 1;
        g.words = {~0ull, 1};
    };
    // The sample has eight cells in one word, bits 0 to 7. A limit of 7 is therefore too low, a
    // second word is one too many, and bit 8 is the first padding bit. Three counts of 0xFFFFFFFF
    // multiply to nearly 2^96, which would wrap to 12884901887 in 64 bits; such a grid has to be
    // reported as too large.
    const std::vector<VoxelCase> cases = {
        {"valid", [](auto&, auto&) {}, kOk},
        {"other cell size", [](auto& g, auto&) { g.cellSizeMm = 30; },
         gVoxel(Code::InvalidVoxelGrid, L"voxel cell size does not match the required level")},
        {"empty axis",
         [](auto& g, auto&) {
             g.countZ = 0;
             // Zero cells need zero words, so clearing them leaves the empty axis as the only
             // fault.
             g.words.clear();
         },
         gVoxel(Code::InvalidVoxelGrid, L"voxel grid has an empty axis")},
        {"over the cell limit", [](auto&, auto& l) { l.maxVoxelCells = 7; },
         gVoxel(Code::TooLarge, L"voxel grid exceeds the configured cell limit")},
        {"overflowing counts", [](auto& g, auto&) { g.countX = g.countY = g.countZ = 0xFFFFFFFFu; },
         gVoxel(Code::TooLarge, L"voxel grid exceeds the configured cell limit")},
        {"two words for eight cells", [](auto& g, auto&) { g.words.push_back(0); },
         gVoxel(Code::InvalidVoxelGrid, L"voxel word count does not match the grid dimensions")},
        {"negative distance error", [](auto& g, auto&) { g.distanceErrorMm = -1.0; },
         gVoxel(Code::InvalidNumber, distance)},
        {"NaN distance error", [](auto& g, auto&) { g.distanceErrorMm = kNaN; }, gVoxel(Code::InvalidNumber, distance)},
        {"-0.0 distance error", [](auto& g, auto&) { g.distanceErrorMm = -0.0; }, kOk},
        {"padding bit", [](auto& g, auto&) { g.words[0] |= 1ull << 8; }, gVoxel(Code::InvalidVoxelGrid, padding)},
        {"65 cells, last cell set", [&](auto& g, auto&) { sixtyFive(g); }, kOk},
        {"65 cells, bit 1 of the second word",
         [&](auto& g, auto&) {
             sixtyFive(g);
             // Bit 1 stands for index 65, one past the last cell. Assigning 2 also clears cell 64,
             // but the full first word still gives the solid grid its occupied cells.
             g.words[1] = 2;
         },
         gVoxel(Code::InvalidVoxelGrid, padding)},
        {"65 cells, bit 63 of the second word",
         [&](auto& g, auto&) {
             sixtyFive(g);
             // The far end of the padding, index 127. A check that looked only at the lowest
             // padding bit would miss it.
             g.words[1] = 1ull << 63;
         },
         gVoxel(Code::InvalidVoxelGrid, padding)},
        {"solid without occupied cells", [](auto& g, auto&) { g.words = {0}; },
         gVoxel(Code::InvalidVoxelGrid, L"a mask declaring solid occupancy has no occupied cell")},
        {"empty mask not solid",
         [](auto& g, auto&) {
             g.words = {0};
             // The same empty mask as in the row before. Once the grid no longer declares itself
             // solid, there is no claim for an empty mask to contradict.
             g.qSolid = false;
         },
         kOk},
    };
    for (const VoxelCase& c : cases) {
        // The sample has 50 mm cells, to match the required level of 50 passed to the validator
        // below. The row that sets cellSizeMm to 30 changes the grid alone, so the two disagree.
        TqGeometryVoxelGrid grid = zarntest::gSampleVoxelGrid(50, true);
        TqGeometryLimits limits;
        c.change(grid, limits);
        oExpect(zarncli::gValidateGeometryVoxelGrid(grid, 50, limits), c.expect, c.label);
    }
}

// A valid imported asset: headings 0..270 on one grid pair, authoritative and solid.
TqGeometryAsset gValidAsset() {
    TqGeometryAsset asset;
    asset.collisionMesh = zarntest::gSampleTetrahedronMesh();
    // The order matters: the 30 mm refine grid becomes voxelGrids[0] and the 50 mm search grid
    // voxelGrids[1]. The orientations below and many rows of the asset table pick the grids by
    // these indexes.
    for (std::uint32_t size : {30u, 50u}) {
        const TqGeometryVoxelGrid grid = zarntest::gSampleVoxelGrid(size, true);
        asset.voxelGrids.push_back({zarncli::gTqGeometryVoxelMemberName(grid), grid});
    }
    for (std::int32_t angle : {0, 90000, 180000, 270000}) {
        // The fields are heading, search name, refine name and grid heading, with search ahead of
        // refine. The grid heading is 0 for the four because 0, 90000, 180000 and 270000 are whole
        // quarter turns away from it. Together they are the four aliases that one grid pair has to
        // serve.
        asset.orientations.push_back({angle, asset.voxelGrids[1].name, asset.voxelGrids[0].name, 0});
    }
    // An authoritative asset needs solid grids at both levels, which is why the two grids above
    // are built solid.
    asset.qAuthoritative = true;
    asset.qConservativeSolid = true;
    return asset;
}

// Appends a refine grid and then a search grid, in the order gValidAsset uses, so the first call
// fills indexes 2 and 3. No orientation refers to them until a row sets that up. Repeated calls on
// one asset need different variants, because an equal grid would get an equal name and break the
// uniqueness rule.
void oAddPair(TqGeometryAsset& asset, std::uint32_t variant) {
    for (std::uint32_t size : {30u, 50u}) {
        const TqGeometryVoxelGrid grid = zarntest::gSampleVoxelGrid(size, true, variant);
        asset.voxelGrids.push_back({zarncli::gTqGeometryVoxelMemberName(grid), grid});
    }
}

struct AssetCase {
    const char* label;
    std::function<void(TqGeometryAsset&)> change;
    Expect expect;
};

TEST(GeometryAssetValidation, StepsInOrder) {
    // One message covers the whole heading rule, so the rows spoil one part of it at a time: the
    // ascending order, a repeated heading, a heading below 0 or at 360000, a grid heading of
    // 90000, and a difference that is no multiple of 90000.
    const std::wstring ascending =
        L"version 3 orientations must be ascending unique angles with a first-quarter grid angle and an exact "
        L"quarter-turn difference";
    const std::wstring analyticMissing = L"generated version 3 geometry requires its immutable analytic member";
    // A canonical identity: 7 characters of prefix and 64 lowercase hexadecimal digits, 71 in all.
    // One row passes id.substr(1), which drops the first letter and leaves 70.
    const std::string id = "sha256:" + std::string(64, 'a');
    // For rows whose finding is reported against manifest.json, among them the asset ID, the
    // headings, the number of voxel members and unreferenced ones.
    const auto orientation = [](Code code, const std::wstring& message) {
        return Expect{code, "manifest.json", message};
    };
    // Some rows hold more than one fault and so pin down the order. Twenty-five copies of the
    // first heading are neither ascending nor unique, yet the limit of twenty-four answers.
    // Removing the last voxel grid also leaves the search references without a target, yet the
    // member count answers.
    const std::vector<AssetCase> cases = {
        {"valid, empty id", [](auto&) {}, kOk},
        {"canonical id", [&](auto& a) { a.assetId = id; }, kOk},
        {"upper-case id", [&](auto& a) { a.assetId = "sha256:" + std::string(64, 'A'); },
         orientation(Code::HashMismatch, L"geometry asset ID is not a canonical SHA-256 identity")},
        {"70-character id", [&](auto& a) { a.assetId = id.substr(1); },
         orientation(Code::HashMismatch, L"geometry asset ID is not a canonical SHA-256 identity")},
        {"imported with a definition hash",
         [&](auto& a) { a.shapeDefinitionSha256 = id; },
         {Code::MissingMember, "analytic.zshape", analyticMissing}},
        {"imported with an analytic descriptor",
         [](auto& a) { a.analytic.emplace(); },
         {Code::UnexpectedMember, "analytic.zshape", L"imported geometry cannot carry generated analytic authority"}},
        {"generated without descriptor",
         [&](auto& a) {
             a.shapeDefinitionId = id;
             // The hash alone already calls for the descriptor, as an earlier row shows. With the
             // id set as well the answer is the same.
             a.shapeDefinitionSha256 = id;
         },
         {Code::MissingMember, "analytic.zshape", analyticMissing}},
        {"generated with an invalid descriptor",
         [&](auto& a) {
             a.shapeDefinitionId = id;
             a.shapeDefinitionSha256 = id;
             // The descriptor now exists but has only its default contents, so the rule that it
             // must be present is met and the comparison with the id and hash set above fails.
             a.analytic.emplace();
         },
         {Code::HashMismatch, "analytic.zshape", L"analytic member does not match generated source provenance"}},
        {"no orientation", [](auto& a) { a.orientations.clear(); },
         orientation(Code::InvalidOrientation, L"geometry asset has no allowed mounting orientation")},
        {"25 orientations", [](auto& a) { a.orientations.resize(25, a.orientations[0]); },
         orientation(Code::InvalidOrientation, L"version 3 permits at most twenty-four orientations")},
        {"not ascending", [](auto& a) { std::swap(a.orientations[0], a.orientations[1]); },
         orientation(Code::InvalidOrientation, ascending)},
        {"repeated heading", [](auto& a) { a.orientations[1].angleMilliDeg = 0; },
         orientation(Code::InvalidOrientation, ascending)},
        {"negative first heading",
         [](auto& a) {
             a.orientations[0].angleMilliDeg = -90000;
             // -90000 - 0 is still an exact quarter turn, and -90000 still lies below the next
             // heading, so only the range is wrong.
             a.orientations[0].gridAngleMilliDeg = 0;
         },
         orientation(Code::InvalidOrientation, ascending)},
        {"heading 360000", [](auto& a) { a.orientations[3].angleMilliDeg = 360000; },
         orientation(Code::InvalidOrientation, ascending)},
        {"grid heading 90000", [](auto& a) { a.orientations[1].gridAngleMilliDeg = 90000; },
         orientation(Code::InvalidOrientation, ascending)},
        {"not a quarter-turn difference", [](auto& a) { a.orientations[1].gridAngleMilliDeg = 1; },
         orientation(Code::InvalidOrientation, ascending)},
        {"mesh finding unchanged", [](auto& a) { a.collisionMesh.triangles.clear(); },
         gMesh(Code::MissingMember, L"mesh has no vertices or triangles")},
        {"one voxel member", [](auto& a) { a.voxelGrids.pop_back(); },
         orientation(Code::InvalidVoxelGrid, L"version 3 requires between two and twelve named voxel members")},
        {"twelve voxel members pass the count",
         [](auto& a) {
             for (std::uint32_t v = 1; v <= 5; ++v) {
                 // 2 + 5 * 2 = 12 grids, the most that the count rule accepts. The finding is then
                 // that the added grids are unreferenced.
                 oAddPair(a, v);
             }
         },
         orientation(Code::UnexpectedMember, L"version 3 archive contains an unreferenced voxel member")},
        {"misnamed voxel member",
         [](auto& a) { a.voxelGrids[0].name = "refine_30mm_x.zvox"; },
         {Code::InvalidVoxelGrid, "refine_30mm_x.zvox",
          L"version 3 voxel members require unique content-addressed names"}},
        {"duplicate voxel member",
         [](auto& a) { a.voxelGrids.push_back(a.voxelGrids[0]); },
         {Code::InvalidVoxelGrid, "", L"version 3 voxel members require unique content-addressed names"}},
        {"refine naming the search grid",
         [](auto& a) { a.orientations[2].refineMember = a.orientations[2].searchMember; },
         {Code::InvalidVoxelGrid, "", L"voxel cell size does not match the required level"}},
        {"empty reference", [](auto& a) { a.orientations[0].searchMember.clear(); },
         orientation(Code::InvalidOrientation, L"geometry orientation contains an empty voxel member reference")},
        {"reference to the preview",
         [](auto& a) { a.orientations[0].searchMember = "preview.glb"; },
         {Code::InvalidVoxelGrid, "preview.glb", L"geometry orientation references a non-voxel member"}},
        {"reference to an absent member",
         [](auto& a) { a.orientations[0].refineMember = "refine_30mm_gone.zvox"; },
         {Code::MissingMember, "refine_30mm_gone.zvox", L"geometry orientation references an absent archive member"}},
        {"unreferenced voxel member", [](auto& a) { oAddPair(a, 1); },
         orientation(Code::UnexpectedMember, L"version 3 archive contains an unreferenced voxel member")},
        {"lone 45-degree heading",
         [](auto& a) {
             // Goes in between 0 and 90000 so that the headings stay ascending. Its own grid
             // heading of 45000 starts a second base, which has one alias where four are required.
             a.orientations.insert(a.orientations.begin() + 1,
                                   {45000, a.orientations[0].searchMember, a.orientations[0].refineMember, 45000});
         },
         orientation(Code::InvalidOrientation, L"each version 3 baked base requires four quarter-turn aliases")},
        {"no zero family",
         [](auto& a) {
             for (auto& o : a.orientations) {
                 // The headings become 30000, 120000, 210000 and 300000. With a grid heading of
                 // 30000 they are still a complete, ascending family of four below 360000, so what
                 // is missing is the family at zero.
                 o.angleMilliDeg += 30000;
                 o.gridAngleMilliDeg = 30000;
             }
         },
         orientation(Code::InvalidOrientation, L"version 3 requires the protected zero-degree quarter-turn family")},
        {"alias on other grids",
         [](auto& a) {
             oAddPair(a, 1);
             // Index 2 is the added refine grid and index 3 the added search grid, so the cell
             // sizes are right and the new pair counts as referenced. The fault left is that
             // heading 90000 uses other grids than heading 0, although both have the grid heading
             // 0.
             a.orientations[1].refineMember = a.voxelGrids[2].name;
             a.orientations[1].searchMember = a.voxelGrids[3].name;
         },
         orientation(Code::InvalidOrientation,
                     L"version 3 quarter-turn aliases must completely and exactly reference their baked base grids")},
        {"authoritative with a shell grid",
         [](auto& a) {
             a.voxelGrids[1].grid.qSolid = false;
             // The name is derived from the grid, so it is computed again after the change, and
             // the orientations are pointed at the new name below. Otherwise the name rule or the
             // reference rule would answer before the authority rule.
             a.voxelGrids[1].name = zarncli::gTqGeometryVoxelMemberName(a.voxelGrids[1].grid);
             for (auto& o : a.orientations) {
                 o.searchMember = a.voxelGrids[1].name;
             }
         },
         orientation(Code::NotAuthoritative,
                     L"authoritative geometry requires conservative solid occupancy at both voxel levels")},
        {"shell grid without authority",
         [](auto& a) {
             // The same shell grid as in the row before. Without the authority claim solid
             // occupancy is not required, so the asset passes although qConservativeSolid stays
             // true.
             a.qAuthoritative = false;
             a.voxelGrids[1].grid.qSolid = false;
             a.voxelGrids[1].name = zarncli::gTqGeometryVoxelMemberName(a.voxelGrids[1].grid);
             for (auto& o : a.orientations) {
                 o.searchMember = a.voxelGrids[1].name;
             }
         },
         kOk},
    };
    for (const AssetCase& c : cases) {
        TqGeometryAsset asset = gValidAsset();
        c.change(asset);
        Expect expect = c.expect;
        // Filled in after the change has run, because the row may have altered the names. For the
        // duplicate row it is the name of the copied grid. For the refine row, orientation 2 now
        // holds the name of the search grid in its refine field, and the finding is reported under
        // that name.
        if (expect.member.empty() && expect.code != Code::Ok) {
            // Cases whose member is a generated voxel name.
            expect.member = std::string(c.label) == "duplicate voxel member" ? asset.voxelGrids[0].name
                                                                             : asset.orientations[2].refineMember;
        }
        oExpect(zarncli::gValidateGeometryAsset(asset, {}), expect, c.label);
    }
}

TEST(GeometryAssetValidation, TwelveVoxelMembersAreTheMost) {
    TqGeometryAsset asset = gValidAsset();
    // 2 + 6 * 2 = 14 grids, over the limit of twelve. The added grids are unreferenced as well,
    // but the count answers first; with one pair fewer, as in the table above, the unreferenced
    // rule does.
    for (std::uint32_t v = 1; v <= 6; ++v) {
        oAddPair(asset, v);
    }
    oExpect(zarncli::gValidateGeometryAsset(asset, {}),
            {Code::InvalidVoxelGrid, "manifest.json", L"version 3 requires between two and twelve named voxel members"},
            "fourteen");
}

TEST(GeometryAssetValidation, GeneratedHeadingsFollowTheAnalyticTable) {
    // A generated asset needs a filled analytic descriptor, which gValidAsset does not give. It is
    // taken from the sample archive by building the archive's bytes and loading them.
    const auto loaded =
        zarncli::gLoadGeometryPackageBytes(zarntest::gGeometryArchiveBytes(zarntest::gGeneratedArchiveParts()));
    oExpect(zarncli::gValidateGeometryAsset(*loaded, {}), kOk, "generated");
    TqGeometryAsset asset = *loaded;
    asset.orientations.resize(4);  // 0, 30, 60, 90 degrees: ascending and in range, but not the table
    // The four headings left also break the rule of four quarter-turn aliases per base, since 30
    // and 60 degrees are no quarter turns away from 0. The expected finding names analytic.zshape,
    // so the comparison with the analytic headings comes first.
    oExpect(
        zarncli::gValidateGeometryAsset(asset, {}),
        {Code::InvalidOrientation, "analytic.zshape", L"generated manifest headings do not match the analytic member"},
        "four of twelve");
    // Brings back the twelve headings, so the next change is the only fault.
    asset = *loaded;
    // Puts the descriptor's id in place of its hash. The hash then no longer agrees with the one
    // in the manifest, and the provenance check has to notice it.
    asset.analytic->shapeDefinitionSha256 = asset.analytic->shapeDefinitionId;
    EXPECT_EQ(zarncli::gValidateGeometryAsset(asset, {}).code, Code::HashMismatch);
}

}  // namespace
}  // namespace geometry_validation_test
