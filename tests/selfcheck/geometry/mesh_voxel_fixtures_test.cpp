// The synthetic meshes and voxel grids: exact vertex and triangle order, winding, bounds and the
// bit layout of the grids.
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/geometry_validation.h"

namespace zarncli {
namespace mesh_voxel_fixtures_test {
namespace {

using TqBounds = std::array<double, 6>;

// Mesh tests compare selected corners and index triples with literal values, then the stored
// bounds, and finish with a winding check and the engine's own validator. Grid tests compare
// origin, counts and packed words, or read single cells back and count the set bits. Where a
// fixture takes a callback, the test records its calls or answers for one column only, which shows
// both what the fixture asks and what it does with the answer.
TqBounds gBounds(const TqGeometryMesh& mesh) {
    return {mesh.minX, mesh.minY, mesh.minZ, mesh.maxX, mesh.maxY, mesh.maxZ};
}

// Counts the bits of whole words, including any past the last cell, so a stray bit there would
// change the total.
std::uint64_t gOccupiedCount(const TqGeometryVoxelGrid& grid) {
    std::uint64_t count = 0;
    for (const std::uint64_t word : grid.words) count += static_cast<std::uint64_t>(std::popcount(word));
    return count;
}

// Every triangle's normal (first edge cross second edge) points towards the centre of its
// closed part: the first eight vertices of a box, or the part the triangle's first vertex lies in.
void oExpectInwardWinding(const TqGeometryMesh& mesh, std::size_t verticesPerPart) {
    for (const auto& t : mesh.triangles) {
        // Relies on parts being stored one after another with the same number of vertices: with 8
        // per part, vertex 8 begins part 1.
        const std::size_t part = t[0] / verticesPerPart;
        std::array<double, 3> centre{};
        for (std::size_t i = 0; i < verticesPerPart; ++i) {
            // Adds up the mean of the part's vertices, which lies strictly inside a convex part
            // and therefore on the inner side of all its faces.
            for (int k = 0; k < 3; ++k) centre[k] += mesh.vertices[part * verticesPerPart + i][k] / verticesPerPart;
        }
        const auto& a = mesh.vertices[t[0]];
        const auto& b = mesh.vertices[t[1]];
        const auto& c = mesh.vertices[t[2]];
        const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const std::array<double, 3> v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // Positive when the normal points to the centre's side of the face. For the prism below,
        // triangle 0, 2, 1 has edges (60, 0, 100) and (120, 0, 0) and the normal (0, 12000, 0).
        // The centre is 15 above that bottom face, which gives 180000. A triangle without area
        // gives 0 and fails as well.
        const double toward = n[0] * (centre[0] - a[0]) + n[1] * (centre[1] - a[1]) + n[2] * (centre[2] - a[2]);
        EXPECT_GT(toward, 0.0) << "triangle " << t[0] << "," << t[1] << "," << t[2];
    }
}

TEST(GeometryMeshFixtures, BoxHasItsCornersBoundsAndInwardWinding) {
    // The arguments are the x size, the z size and the height. The box is centred on x and z and
    // stands on y = 0.
    const TqGeometryMesh box = gGeometryBoxFixture(120, 80, 100);
    ASSERT_EQ(box.vertices.size(), 8u);
    ASSERT_EQ(box.triangles.size(), 12u);
    EXPECT_EQ(box.vertices[0], (std::array<double, 3>{-60, 0, -40}));
    EXPECT_EQ(box.vertices[6], (std::array<double, 3>{60, 100, 40}));
    EXPECT_EQ(box.triangles[0], (std::array<std::uint32_t, 3>{0, 2, 1}));
    EXPECT_EQ(box.triangles[11], (std::array<std::uint32_t, 3>{3, 4, 7}));
    EXPECT_EQ(gBounds(box), (TqBounds{-60, 0, -40, 60, 100, 40}));
    EXPECT_EQ(box.maxSurfaceDeviationMm, 0.25);
    EXPECT_TRUE(box.qWatertight);
    oExpectInwardWinding(box, 8);
    // The validator gets default limits, and Ok shows that it accepts this inward winding.
    EXPECT_EQ(gValidateGeometryMesh(box, {}).code, TqGeometryDiagnosticCode::Ok);
}

TEST(GeometryMeshFixtures, LIsTwoClosedBoxesTouchingAlongOnePlane) {
    const TqGeometryMesh l = gGeometryLFixture(100);
    // The boxes share no vertices: the corners on their common plane x = -100 are stored once per
    // box.
    ASSERT_EQ(l.vertices.size(), 16u);
    ASSERT_EQ(l.triangles.size(), 24u);
    // The box's first triangle 0, 2, 1 with 8 added to each index, which starts the second box.
    EXPECT_EQ(l.triangles[12], (std::array<std::uint32_t, 3>{8, 10, 9}));
    EXPECT_EQ(l.vertices[0], (std::array<double, 3>{-500, 0, -500}));
    EXPECT_EQ(l.vertices[2], (std::array<double, 3>{-100, 0, 500}));
    EXPECT_EQ(l.vertices[8], (std::array<double, 3>{-100, 0, -500}));
    EXPECT_EQ(l.vertices[14], (std::array<double, 3>{500, 100, -100}));
    EXPECT_EQ(gBounds(l), (TqBounds{-500, 0, -500, 500, 100, 500}));
    EXPECT_EQ(l.maxSurfaceDeviationMm, 0.0);
    EXPECT_TRUE(l.qWatertight);
    // Each box needs its own centre. The mean of all 16 vertices has x = -50, which is on the
    // outer side of the first box's face at x = -100.
    oExpectInwardWinding(l, 8);
    EXPECT_EQ(gValidateGeometryMesh(l, {}).code, TqGeometryDiagnosticCode::Ok);
}

TEST(GeometryMeshFixtures, PrismUsesOnlyXAndZAndIsWoundLikeTheBox) {
    // Same turning sense as the box's corners 0, 1, 2; the y values are ignored.
    const TqGeometryMesh prism = gGeometryTriangleFixture({{{-50, 7, -40}, {70, -3, -40}, {10, 99, 60}}}, 30);
    ASSERT_EQ(prism.vertices.size(), 6u);
    // Two caps of one triangle and three sides of two.
    ASSERT_EQ(prism.triangles.size(), 8u);
    EXPECT_EQ(prism.vertices[1], (std::array<double, 3>{70, 0, -40}));
    // Upper corners follow the lower ones in the same order, so vertex 5 is corner 2 raised to the
    // height of 30.
    EXPECT_EQ(prism.vertices[5], (std::array<double, 3>{10, 30, 60}));
    EXPECT_EQ(prism.triangles[0], (std::array<std::uint32_t, 3>{0, 2, 1}));
    EXPECT_EQ(prism.triangles[7], (std::array<std::uint32_t, 3>{2, 3, 5}));
    EXPECT_EQ(gBounds(prism), (TqBounds{-50, 0, -40, 70, 30, 60}));
    EXPECT_EQ(prism.maxSurfaceDeviationMm, 0.0);
    oExpectInwardWinding(prism, 6);
    EXPECT_EQ(gValidateGeometryMesh(prism, {}).code, TqGeometryDiagnosticCode::Ok);
}

TEST(GeometryVoxelFixtures, BoxCoveringGridsHaveTheirOriginCountsAndWords) {
    struct TqCase {
        std::uint32_t cell;
        // Sizes come in the order x, z, height, as the fixture takes them, while the counts below
        // are in the order x, y, z.
        double x, z, h;
        std::array<std::int32_t, 3> origin;
        std::array<std::uint32_t, 3> counts;
        std::vector<std::uint64_t> words;
    };
    // In the first row half of 120 is 60, which needs two cells of 50 on each side, half of 80
    // needs one, and the height needs two layers: 4 * 2 * 2 = 16 cells, or 0xFFFF. The last row
    // has 10 * 2 * 10 = 200 cells, so three full words are followed by one with 8 bits.
    const std::vector<TqCase> cases = {
        {50, 120, 80, 100, {-2, 0, -1}, {4, 2, 2}, {0xFFFFull}},
        {30, 120, 80, 100, {-2, 0, -2}, {4, 4, 4}, {~0ull}},   // exactly 64 cells
        {50, 100, 100, 50, {-1, 0, -1}, {2, 1, 2}, {0xFull}},  // an exact multiple is symmetric
        {50, 300, 100, 120, {-3, 0, -1}, {6, 3, 2}, {0xFFFFFFFFFull}},
        {10, 100, 100, 20, {-5, 0, -5}, {10, 2, 10}, {~0ull, ~0ull, ~0ull, 0xFFull}},
    };
    for (const TqCase& c : cases) {
        const TqGeometryVoxelGrid grid = gGeometryVoxelFixture(c.cell, c.x, c.z, c.h);
        SCOPED_TRACE(testing::Message() << c.cell << " over " << c.x << " x " << c.z << " x " << c.h);
        EXPECT_EQ(grid.cellSizeMm, c.cell);
        EXPECT_EQ((std::array<std::int32_t, 3>{grid.originX, grid.originY, grid.originZ}), c.origin);
        EXPECT_EQ((std::array<std::uint32_t, 3>{grid.countX, grid.countY, grid.countZ}), c.counts);
        // Comparing whole words also requires the bits after the last cell to be zero.
        EXPECT_EQ(grid.words, c.words);
        EXPECT_EQ(grid.distanceErrorMm, 0.0);
        EXPECT_TRUE(grid.qSolid);
        EXPECT_EQ(gValidateGeometryVoxelGrid(grid, c.cell, {}).code, TqGeometryDiagnosticCode::Ok);
    }
}

TEST(GeometryVoxelFixtures, ColumnMaskAsksEveryColumnRowByRowAndFillsItsHeight) {
    std::vector<std::array<double, 4>> calls;
    const TqGeometryVoxelGrid grid =
        gGeometryColumnMaskFixture(30, -45, 50, 70, [&calls](double x0, double x1, double z0, double z1) {
            calls.push_back({x0, x1, z0, z1});
            return x0 < 0 && z0 >= 0;
        });
    // floor(-45 / 30) = -2, ceil(50 / 30) = 2: four columns a side; ceil(70 / 30) = 3 layers.
    EXPECT_EQ((std::array<std::int32_t, 3>{grid.originX, grid.originY, grid.originZ}),
              (std::array<std::int32_t, 3>{-2, 0, -2}));
    EXPECT_EQ((std::array<std::uint32_t, 3>{grid.countX, grid.countY, grid.countZ}),
              (std::array<std::uint32_t, 3>{4, 3, 4}));
    // 4 * 4 columns asked once each, not once per layer. Fatal, since the lines below index the
    // calls.
    ASSERT_EQ(calls.size(), 16u);
    EXPECT_EQ(calls[0], (std::array<double, 4>{-60, -30, -60, -30}));
    // The second call moves on in x and the fifth starts the next z row, so x runs fastest.
    EXPECT_EQ(calls[1], (std::array<double, 4>{-30, 0, -60, -30}));
    EXPECT_EQ(calls[4], (std::array<double, 4>{-60, -30, -30, 0}));
    EXPECT_EQ(calls[15], (std::array<double, 4>{30, 60, 30, 60}));
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t z = 0; z < 4; ++z) {
            // Columns 0 and 1 start at x = -60 and -30, rows 2 and 3 at z = 0 and 30; these are
            // the ones the predicate accepts, in all layers.
            for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(grid.qOccupied(x, y, z), x < 2 && z >= 2);
        }
    }
    EXPECT_EQ(gOccupiedCount(grid), 12u);
    EXPECT_TRUE(grid.qSolid);
}

TEST(GeometryVoxelFixtures, ColumnMaskEdgeCases) {
    const TqGeometryVoxelGrid none =
        gGeometryColumnMaskFixture(50, -100, 100, 100, [](double, double, double, double) { return false; });
    // 4 * 2 * 4 = 32 cells still take one word, which stays zero when no column is solid.
    EXPECT_EQ(none.words, std::vector<std::uint64_t>(1, 0));
    EXPECT_TRUE(none.qSolid);

    int calls = 0;
    const TqGeometryVoxelGrid empty =
        gGeometryColumnMaskFixture(50, 100, 100, 100, [&calls](double, double, double, double) {
            ++calls;
            return true;
        });
    // Equal bounds leave no column, so there is nothing to ask the predicate about and no word to
    // store.
    EXPECT_EQ(empty.countX, 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(empty.words.empty());

    // One column of 65 layers: two words, the second with only its lowest bit.
    const TqGeometryVoxelGrid tall =
        gGeometryColumnMaskFixture(10, 0, 10, 650, [](double, double, double, double) { return true; });
    EXPECT_EQ(tall.gCellCount(), 65u);
    EXPECT_EQ(tall.words, (std::vector<std::uint64_t>{~0ull, 1ull}));

    // A negative height gives no layer.
    EXPECT_EQ(gGeometryColumnMaskFixture(50, -50, 50, -10, [](double, double, double, double) { return true; }).countY,
              0u);
    // An empty std::function throws when it is called. The range has columns, so the fixture does
    // reach that call.
    EXPECT_THROW(gGeometryColumnMaskFixture(50, -50, 50, 50, TqGeometryColumnPredicate{}), std::bad_function_call);
}

TEST(GeometryVoxelFixtures, HeightFieldFillsEachColumnToItsAnswer) {
    struct TqCase {
        double answer;
        std::uint32_t layers;
    };
    // NaN compares false with any number and has no meaningful integer value, so the expected
    // result is an empty column.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Answers are rounded up to whole layers of 10: 45 and 50 give 5, while 51 gives 6. The
    // maximum of 95 allows 10 layers, so larger answers, infinity included, have to be capped
    // before they become a layer number, because converting an out-of-range double to an integer
    // is undefined in C++. Zero and negative answers fill nothing.
    const std::vector<TqCase> cases = {{45, 5},   {50, 5},   {51, 6}, {0.5, 1}, {100, 10},
                                       {1e9, 10}, {inf, 10}, {0, 0},  {-5, 0},  {nan, 0}};
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.answer);
        // Cell 10 over [0, 20] x [0, 20], maximum height 95: 2 x 10 x 2 cells. Only column (1, 0)
        // answers; the others stay empty.
        const TqGeometryVoxelGrid grid = gGeometryHeightFieldMaskFixture(
            10, 0, 20, [&c](double x0, double, double z0, double) { return x0 == 10 && z0 == 0 ? c.answer : 0.0; }, 95);
        ASSERT_EQ(grid.countY, 10u);
        EXPECT_TRUE(grid.qSolid);
        // Together with the loop below this shows that the other three columns stay empty: the
        // column asked about already accounts for the whole total.
        EXPECT_EQ(gOccupiedCount(grid), c.layers);
        for (std::uint32_t y = 0; y < grid.countY; ++y) EXPECT_EQ(grid.qOccupied(1, y, 0), y < c.layers);
    }
}

}  // namespace
}  // namespace mesh_voxel_fixtures_test
}  // namespace zarncli
