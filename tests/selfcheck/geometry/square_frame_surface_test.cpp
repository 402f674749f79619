// The square frame and asymmetric L: the two region predicates, the masks they give counted
// column by column against a geometric rule of this file, the molds and meshes, and the cover
// check with a mask broken on purpose.
#include "selfcheck/geometry/square_frame_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "factory/mold_orientation.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {
namespace square_frame_surface_test {
namespace {

using TqColumn = std::array<double, 4>;  // x0, x1, z0, z1

// A column is x0, x1, z0, z1 in millimetres and counts as occupied only where it shares positive
// area with the region. The cases sit on the boundaries, where a change from a strict to a
// non-strict comparison would show.
TEST(Q4SquareFrameRegions, PredicateEdgeCases) {
    struct TqCase {
        const char* label;
        TqColumn column;
        bool qL;  // the L predicate, else the frame predicate
        bool qVariant;
        bool qOccupied;
    };
    // Worked through with the variant set: column -120..-70 on both axes reaches 20 mm by 20 mm
    // into the corner square that ends at -100, so it is occupied. At z 0..50 it still crosses x =
    // -100 but shares no z with that square, so it is empty. Column 780..830 is occupied for the
    // 30 mm beyond 800.
    const std::vector<TqCase> cases = {
        {"L overlaps the low-x bar", {-350, -300, 0, 50}, true, false, true},
        {"L touches the low-x bar at x = -300", {-300, -250, 0, 50}, true, false, false},
        {"L overlaps the low-z bar", {400, 450, -350, -300}, true, false, true},
        {"L touches the low-z bar at z = -300", {450, 500, -300, -250}, true, false, false},
        {"L touches the square at x = -500", {-550, -500, 0, 50}, true, false, false},
        {"L beyond the square", {500, 550, -400, -350}, true, false, false},
        {"frame set: corner square", {-150, -100, -150, -100}, false, true, true},
        {"frame set: inside A", {-100, -50, 0, 50}, false, true, false},
        {"frame set: outside the inner square", {800, 850, 0, 50}, false, true, true},
        {"frame clear: corner square", {150, 200, 150, 200}, false, false, true},
        {"frame clear: inside both", {-100, -50, -100, -50}, false, false, false},
        {"frame set: across the corner of the uncovered square", {-120, -70, -120, -70}, false, true, true},
        {"frame set: across x = lo but inside B", {-120, -70, 0, 50}, false, true, false},
        {"frame set: across x = 800", {780, 830, 0, 50}, false, true, true},
        {"frame set: the clear variant's corner is empty", {150, 200, 150, 200}, false, true, false},
        {"frame clear: the set variant's corner is empty", {-150, -100, -150, -100}, false, false, false},
    };
    for (const TqCase& c : cases) {
        const auto [x0, x1, z0, z1] = c.column;
        EXPECT_EQ(c.qL ? qQ4AsymmetricLRegion(x0, x1, z0, z1) : qQ4SquareFrameRegion(c.qVariant, x0, x1, z0, z1),
                  c.qOccupied)
            << c.label;
    }
}

// Positive-area overlap of a column with a rectangle.
bool qOverlaps(const TqColumn& c, double left, double right, double bottom, double top) {
    // The strict comparison makes a shared edge no overlap: column -300..-250 against a bar
    // -500..-300 gives -300 > -300, which is false.
    return std::min(c[1], right) > std::max(c[0], left) && std::min(c[3], top) > std::max(c[2], bottom);
}

// The occupied columns, found without the predicates: the L's two bars, and for the frame every
// column not wholly inside the square of +-800 mm or meeting the inner corner square.
bool qExpectedColumn(bool qFrame, bool qVariant, const TqColumn& c) {
    if (!qFrame) return qOverlaps(c, -500, -300, -500, 500) || qOverlaps(c, -500, 500, -500, -300);
    // The inclusive bounds keep a column that ends exactly on 800 inside. A 30 mm column 780..810
    // is not wholly inside and so belongs to the frame.
    const bool qInsideSquare = c[0] >= -800 && c[1] <= 800 && c[2] >= -800 && c[3] <= 800;
    // The 700 mm corner square moves to the opposite quadrant with the variant. Its column count
    // stays the same, so one table of masks serves both variants.
    const bool qCorner = qVariant ? qOverlaps(c, -800, -100, -800, -100) : qOverlaps(c, 100, 800, 100, 800);
    return !qInsideSquare || qCorner;
}

TEST(Q4SquareFrameSurface, MasksHoldTheRegionsColumnByColumn) {
    struct TqMask {
        bool qFrame;
        std::size_t level;
        std::uint32_t cell;
        // Lowest cell index on x and z, in cells and not millimetres: -17 at 30 mm is -510, the
        // first multiple of 30 that takes in -500.
        std::int32_t origin;
        std::uint32_t count;
        std::uint32_t layers;
        std::uint64_t columns;  // by hand; 0 where only the loop counts
    };
    // By hand at 50 mm: the frame has 40 x 40 = 1600 columns, less 32 x 32 = 1024 inside the
    // square, plus 14 x 14 = 196 in the corner, which makes 772. The L has two bars of 4 x 20 less
    // the 4 x 4 they share, 144. At 30 mm a bar meets 7 x 34 columns, so 2 x 238 - 49 = 427.
    const std::vector<TqMask> masks = {{true, 0, 50, -20, 40, 2, 772},
                                       {true, 1, 30, -34, 68, 4, 0},
                                       {false, 0, 50, -10, 20, 2, 144},
                                       {false, 1, 30, -17, 34, 4, 427}};
    for (const bool qVariant : {false, true}) {
        const TqQ4SquareFrameAsymmetricLSurface surface = gQ4SquareFrameAsymmetricLSurface(qVariant);
        for (const TqMask& m : masks) {
            SCOPED_TRACE(testing::Message()
                         << (m.qFrame ? "frame " : "L ") << m.cell << (qVariant ? " set" : " clear"));
            const TqGeometryAsset& asset = *(m.qFrame ? surface.frameMold : surface.lMold).geometryAsset;
            ASSERT_EQ(asset.voxelGrids.size(), 2u);
            const TqGeometryVoxelGrid& grid = asset.voxelGrids[m.level].grid;
            EXPECT_EQ(grid.cellSizeMm, m.cell);
            EXPECT_EQ((std::array<std::int32_t, 3>{grid.originX, grid.originY, grid.originZ}),
                      (std::array<std::int32_t, 3>{m.origin, 0, m.origin}));
            EXPECT_EQ((std::array<std::uint32_t, 3>{grid.countX, grid.countY, grid.countZ}),
                      (std::array<std::uint32_t, 3>{m.count, m.layers, m.count}));
            EXPECT_TRUE(grid.qSolid);
            std::uint64_t expected = 0;
            std::uint64_t occupied = 0;
            for (std::uint32_t z = 0; z < grid.countZ; ++z) {
                for (std::uint32_t x = 0; x < grid.countX; ++x) {
                    // The index is cast to double before the negative origin is added; in unsigned
                    // arithmetic the sum would wrap. Index 0 of the 50 mm frame gives (0 - 20) *
                    // 50 = -1000.
                    const double x0 = (static_cast<double>(x) + m.origin) * m.cell;
                    const double z0 = (static_cast<double>(z) + m.origin) * m.cell;
                    const TqColumn column{x0, x0 + m.cell, z0, z0 + m.cell};
                    const bool qWanted = qExpectedColumn(m.qFrame, qVariant, column);
                    expected += qWanted ? 1 : 0;
                    occupied += grid.qOccupied(x, 0, z) ? 1 : 0;
                    // Occupancy may not depend on y, so the count taken in layer 0 above holds for
                    // the other layers too.
                    for (std::uint32_t y = 0; y < grid.countY; ++y) ASSERT_EQ(grid.qOccupied(x, y, z), qWanted);
                    // Every column reaching outside +-800 mm is part of the frame.
                    if (m.qFrame && (x0 < -800 || x0 + m.cell > 800 || z0 < -800 || z0 + m.cell > 800)) {
                        ASSERT_TRUE(grid.qOccupied(x, 0, z));
                    }
                }
            }
            EXPECT_EQ(occupied, expected);
            if (m.columns != 0) {
                EXPECT_EQ(occupied, m.columns);
            }
        }
        // The quadrant the variant chooses, at 50 mm: columns (x 150..200, z 150..200) and mirrored.
        const TqGeometryVoxelGrid& frame50 = surface.frameMold.geometryAsset->voxelGrids[0].grid;
        // Index 23 starts at (23 - 20) * 50 = 150 mm. Indices i and 39 - i mirror each other
        // across zero, so 23 pairs with 16 and 21 with 18.
        EXPECT_EQ(frame50.qOccupied(23, 0, 23), !qVariant);  // x, z 150..200
        EXPECT_FALSE(frame50.qOccupied(21, 0, 23));          // x 50..100, z 150..200
        EXPECT_EQ(frame50.qOccupied(16, 0, 16), qVariant);   // x, z -200..-150
        EXPECT_FALSE(frame50.qOccupied(18, 0, 16));          // x -100..-50, z -200..-150
    }
}

TEST(Q4SquareFrameSurface, MoldsMeshesAndBindingOrder) {
    const TqQ4SquareFrameAsymmetricLSurface surface = gQ4SquareFrameAsymmetricLSurface(false);
    EXPECT_EQ(surface.frameMold.name, L"Q4 square frame");
    EXPECT_EQ(surface.lMold.name, L"Q4 square asymmetric L");
    EXPECT_EQ((std::array<std::int64_t, 3>{surface.frameMold.footprintXUm, surface.frameMold.footprintZUm,
                                           surface.frameMold.heightUm}),
              (std::array<std::int64_t, 3>{2000000, 2000000, 100000}));
    EXPECT_EQ(
        (std::array<std::int64_t, 3>{surface.lMold.footprintXUm, surface.lMold.footprintZUm, surface.lMold.heightUm}),
        (std::array<std::int64_t, 3>{1000000, 1000000, 100000}));
    EXPECT_TRUE(qTqMoldHasUsableGeometryAsset(surface.frameMold));
    EXPECT_TRUE(qTqMoldHasUsableGeometryAsset(surface.lMold));
    // What follows the first eight characters of a revision is read as a number, and the L's must
    // be exactly one above the frame's: the frame gets its revision first and the L directly
    // after.
    EXPECT_EQ(std::stoull(surface.lMold.geometryAssetRevision.substr(8)),
              std::stoull(surface.frameMold.geometryAssetRevision.substr(8)) + 1);
    ASSERT_EQ(surface.frameSolids.size(), 4u);
    ASSERT_EQ(surface.lSolids.size(), 2u);

    const TqGeometryAsset& frame = *surface.frameMold.geometryAsset;
    // A solid box gives 8 vertices and 12 triangles, so the four bars make 32 and 48 and count as
    // four closed components.
    EXPECT_EQ(frame.collisionMesh.vertices.size(), 32u);
    EXPECT_EQ(frame.collisionMesh.triangles.size(), 48u);
    EXPECT_EQ(frame.closedComponentCount, 4u);
    EXPECT_EQ(frame.openComponentCount, 0u);
    EXPECT_EQ((std::array<double, 6>{frame.collisionMesh.minX, frame.collisionMesh.minY, frame.collisionMesh.minZ,
                                     frame.collisionMesh.maxX, frame.collisionMesh.maxY, frame.collisionMesh.maxZ}),
              (std::array<double, 6>{-1000, 0, -1000, 1000, 100, 1000}));
    // The second bar's mesh spans exactly its solid.
    EXPECT_EQ(frame.collisionMesh.vertices[8], (std::array<double, 3>{-849, 0, -1000}));
    // Boxes keep their order in the mesh, so the second one owns vertices 8 to 15. Vertex 8 is its
    // low corner and 14, six further on, its high corner.
    EXPECT_EQ(frame.collisionMesh.vertices[14], (std::array<double, 3>{1000, 100, -850}));
    // Triangle 12 is the second box's first. Its indices carry the offset of 8: local 0, 2, 1
    // becomes 8, 10, 9.
    EXPECT_EQ(frame.collisionMesh.triangles[12], (std::array<std::uint32_t, 3>{8, 10, 9}));
    const TqGeometryAsset& l = *surface.lMold.geometryAsset;
    EXPECT_EQ(l.closedComponentCount, 2u);
    // The L's solids stop 1 mm short of 500 on x and z, while the mold footprint above stays at
    // the full 1000 mm.
    EXPECT_EQ((std::array<double, 6>{l.collisionMesh.minX, l.collisionMesh.minY, l.collisionMesh.minZ,
                                     l.collisionMesh.maxX, l.collisionMesh.maxY, l.collisionMesh.maxZ}),
              (std::array<double, 6>{-499, 0, -499, 499, 100, 499}));

    TqGeometryAsset empty;
    // A stale count is planted so that the call with no boxes has to overwrite it and cannot pass
    // on a default.
    empty.closedComponentCount = 7;
    oSetGeometryAssetSolidBoxes(empty, {});
    EXPECT_TRUE(empty.collisionMesh.vertices.empty());
    EXPECT_EQ(empty.collisionMesh.maxX, 0.0);
    EXPECT_TRUE(empty.collisionMesh.qWatertight);
    EXPECT_EQ(empty.closedComponentCount, 0u);
}

TEST(Q4SquareFrameSurface, MasksCoverTheCycleSolids) {
    for (const bool qVariant : {false, true}) {
        EXPECT_TRUE(qQ4SquareFrameAsymmetricLMaskCoversCycleSolids(gQ4SquareFrameAsymmetricLSurface(qVariant)));
    }

    // Without an asset the check fails at once, for either mold.
    TqQ4SquareFrameAsymmetricLSurface surface = gQ4SquareFrameAsymmetricLSurface(true);
    // The copy has its own pointer, so resetting it leaves the L asset in surface. The second
    // check then lacks the frame's asset alone.
    TqQ4SquareFrameAsymmetricLSurface noL = surface;
    noL.lMold.geometryAsset.reset();
    EXPECT_FALSE(qQ4SquareFrameAsymmetricLMaskCoversCycleSolids(noL));
    surface.frameMold.geometryAsset.reset();
    EXPECT_FALSE(qQ4SquareFrameAsymmetricLMaskCoversCycleSolids(surface));
    EXPECT_FALSE(qGeometryMaskCoversSolids(nullptr, {}));

    // A mask with one cell cleared under a solid fails, at either level.
    const TqQ4SquareFrameAsymmetricLSurface whole = gQ4SquareFrameAsymmetricLSurface(false);
    for (const std::size_t level : {0u, 1u}) {
        auto broken = std::make_shared<TqGeometryAsset>(*whole.lMold.geometryAsset);
        // The complement is taken before the shift, so bits 1 to 63 stay as they are. The L's
        // solids begin at -499, which lies in this cell both at 50 mm (-500..-450) and at 30 mm
        // (-510..-480).
        broken->voxelGrids[level].grid.words[0] &= ~std::uint64_t{1} << 0;  // cell (0, 0, 0), under the L's corner
        EXPECT_FALSE(qGeometryMaskCoversSolids(broken, whole.lSolids)) << level;
        // With no solids no cell is required, so the failure above comes from the cleared cell and
        // not from the asset itself.
        EXPECT_TRUE(qGeometryMaskCoversSolids(broken, {})) << level;
    }
    // A collision mesh that does not validate fails.
    auto unclosed = std::make_shared<TqGeometryAsset>(*whole.lMold.geometryAsset);
    // One triangle fewer opens the closed surface while both masks stay intact, so the mesh alone
    // causes the failure.
    unclosed->collisionMesh.triangles.pop_back();
    EXPECT_FALSE(qGeometryMaskCoversSolids(unclosed, whole.lSolids));
}

TEST(Q4SquareFrameSurface, CellsThatOnlyTouchASolidNeedNotBeOccupied) {
    // One solid filling the cell (0..50)^3 exactly; only that cell is occupied.
    auto asset = std::make_shared<TqGeometryAsset>();
    const std::vector<TqSolidBox> cube{{0, 0, 0, 50, 50, 50}};
    oSetGeometryAssetSolidBoxes(*asset, cube);
    const auto oneColumn = [](double x0, double, double z0, double) { return x0 == 0 && z0 == 0; };
    oSetGeometryAssetGrids(*asset, gGeometryColumnMaskFixture(50, -50, 100, 50, oneColumn),
                           gGeometryColumnMaskFixture(30, -60, 90, 30, [](double x0, double x1, double z0, double z1) {
                               // A 30 mm grid has no edge at 50, so cell 30..60 must be occupied
                               // too, although 10 mm of it lie outside the cube. Cells -30..0 and
                               // 60..90 stay empty.
                               return x1 > 0 && x0 < 50 && z1 > 0 && z0 < 50;
                           }));
    EXPECT_TRUE(qGeometryMaskCoversSolids(asset, cube));
    // One millimetre more on x or z reaches into a neighbouring 50 mm cell.
    EXPECT_FALSE(qGeometryMaskCoversSolids(asset, {{0, 0, 0, 51, 50, 50}}));
    // At 51 mm the 30 mm cell 30..60 still suffices; it is the empty 50 mm cell 50..100 that makes
    // the check fail.
    EXPECT_FALSE(qGeometryMaskCoversSolids(asset, {{0, 0, 0, 50, 50, 51}}));
}

}  // namespace
}  // namespace square_frame_surface_test
}  // namespace zarncli
