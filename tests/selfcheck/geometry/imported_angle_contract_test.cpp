// The contract section's voxel oracle on its edge cases, the preparation outcomes the section
// names on the section's own archive, and a derived grid with one cell taken away, which the
// enclosure check must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/archive_reader.h"
#include "geometry/imported_angle.h"
#include "selfcheck/geometry/imported_angle_contract.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/geometry/voxel_oracle.h"

namespace zarncli {
namespace imported_angle_contract_test {
namespace {

// Hand-made grids of a few cells first pin down the oracle: how world cells are looked up, when
// two rectangles intersect, and when a derived grid encloses a turned source. A fixture then loads
// one synthetic archive for the whole suite and prepares angles from it under different limits,
// directly and through a registry. The last test joins both halves by clearing cells of a really
// prepared grid until the enclosure check refuses it.
TqGeometryVoxelGrid gGrid(std::uint32_t nx, std::uint32_t ny, std::uint32_t nz, std::int32_t ox, std::int32_t oz) {
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = 50;
    grid.originX = ox;
    grid.originZ = oz;
    grid.countX = nx;
    grid.countY = ny;
    grid.countZ = nz;
    // One bit per cell, rounded up to whole words: 25 cells give (25 + 63) / 64 = 1 word, and 0
    // cells give none. The first factor is widened so that the product is formed in 64 bits.
    grid.words.assign((std::uint64_t{nx} * ny * nz + 63) / 64, 0);
    grid.qSolid = true;
    return grid;
}

// Starts from the empty grid so that the words are already sized when the bits are set.
TqGeometryVoxelGrid gFull(std::uint32_t nx, std::uint32_t ny, std::uint32_t nz, std::int32_t ox, std::int32_t oz) {
    TqGeometryVoxelGrid grid = gGrid(nx, ny, nz, ox, oz);
    for (std::uint32_t y = 0; y < ny; ++y)
        for (std::uint32_t z = 0; z < nz; ++z)
            for (std::uint32_t x = 0; x < nx; ++x) oSetGeometryVoxel(grid, x, y, z);
    return grid;
}

TEST(ImportedAngleOracle, WorldCellsAreReadThroughTheOrigin) {
    TqGeometryVoxelGrid grid = gGrid(2, 1, 2, -1, 3);
    // Local cell (1, 0, 1) with origin x = -1 and z = 3 is world cell (0, 0, 4), the one position
    // that must read as occupied below.
    oSetGeometryVoxel(grid, 1, 0, 1);
    EXPECT_TRUE(qGeometryVoxelWorldCellOccupied(grid, 0, 0, 4));
    // Inside the grid but empty: world x = -1 is local column 0.
    EXPECT_FALSE(qGeometryVoxelWorldCellOccupied(grid, -1, 0, 4));
    // Local z would be 2, just past the two rows. The lookups below likewise leave the grid by one
    // step; those under the origin must read as empty and not wrap round to a large index.
    EXPECT_FALSE(qGeometryVoxelWorldCellOccupied(grid, 0, 0, 5));
    EXPECT_FALSE(qGeometryVoxelWorldCellOccupied(grid, 0, 1, 4));
    EXPECT_FALSE(qGeometryVoxelWorldCellOccupied(grid, 0, -1, 4));
    EXPECT_FALSE(qGeometryVoxelWorldCellOccupied(grid, -2, 0, 4));
}

TEST(ImportedAngleOracle, OnlyAPositiveAreaCountsAsAnIntersection) {
    // Cosine and sine are equal at 45 degrees, so the turned cases pass this value for both.
    const double c45 = std::cos(std::numbers::pi / 4);
    struct TqCase {
        const char* name;
        // Bounds in the order x minimum, x maximum, z minimum, z maximum. Rectangle a is the one
        // that gets turned; b stays aligned with the axes.
        double a[4];
        double b[4];
        double cosine, sine;
        bool qIntersects;
    };
    // In the last row the turned square's upper right edge lies on x' + z' = 1.414, while the
    // nearest corner of b has 1.2 + 0.6 = 1.8. The rectangles are therefore apart, although their
    // ranges overlap in x' from 1.2 to 1.414 and in z' from 0.6 to 0.707. A test of bounding boxes
    // alone would get this row wrong.
    const TqCase cases[] = {
        {"shared edge", {0, 1, 0, 1}, {1, 2, 0, 1}, 1, 0, false},
        {"shared corner", {0, 1, 0, 1}, {1, 2, 1, 2}, 1, 0, false},
        {"overlap", {0, 1, 0, 1}, {0.5, 2, 0.5, 2}, 1, 0, true},
        {"apart", {0, 1, 0, 1}, {3, 4, 0, 1}, 1, 0, false},
        // Turned by 45 degrees the unit square reaches x' = 1.414 between z' = -0.707 and 0.707.
        {"turned square reaching a neighbour", {0, 1, 0, 1}, {1, 2, -0.5, 0.5}, c45, c45, true},
        // Its bounding boxes overlap, but the diagonal edge passes the corner of B.
        {"turned square beside a corner", {0, 1, 0, 1}, {1.2, 2, 0.6, 1.5}, c45, c45, false},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qPositiveAreaRotatedCellIntersectsOracle(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2],
                                                           c.b[3], c.cosine, c.sine),
                  c.qIntersects);
    }
}

TEST(ImportedAngleOracle, EnclosureEdgeCases) {
    TqGeometryVoxelGrid single = gGrid(1, 1, 1, 0, 0);
    oSetGeometryVoxel(single, 0, 0, 0);
    TqGeometryVoxelGrid lowered = gFull(5, 1, 5, -2, -2);
    // Same columns as the wide grid in the table, but its single layer is world layer -1 while the
    // source cell lies in layer 0, so only the layer can make that row fail.
    lowered.originY = -1;
    struct TqCase {
        const char* name;
        TqGeometryVoxelGrid source;
        TqGeometryVoxelGrid derived;
        std::int32_t angle;
        bool qEncloses;
    };
    // A source with nothing occupied needs nothing, so even a derived grid without cells encloses
    // it. With the turn used above, the single cell at 45 degrees covers x' from 0 to 1.414 and z'
    // from -0.707 to 0.707 cells, and so needs columns 0 and 1 in rows -1 and 0. The grid in the
    // last row spans columns -1 and 0 and lacks column 1. The opposite turn would fit into it, so
    // that row also settles the direction.
    const TqCase cases[] = {
        {"empty source, empty derived", gGrid(0, 0, 0, 0, 0), gGrid(0, 0, 0, 0, 0), 45000, true},
        {"source without an occupied cell", gGrid(2, 2, 2, 0, 0), gGrid(0, 0, 0, 0, 0), 17000, true},
        {"a grid encloses itself at angle 0", gFull(3, 2, 2, -1, 4), gFull(3, 2, 2, -1, 4), 0, true},
        {"a turned cell reaches past the derived columns", single, single, 45000, false},
        {"a turned cell inside a wide derived grid", single, gFull(5, 1, 5, -2, -2), 45000, true},
        {"a turned cell in a layer the derived grid lacks", single, lowered, 45000, false},
        {"a turned cell at the derived grid's edge", single, gFull(2, 1, 3, -1, -1), 45000, false},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qImportedAngleLevelEnclosesNominal(c.source, c.derived, c.angle), c.qEncloses);
    }
}

class ImportedAnglePreparationOutcomes : public ::testing::Test {
protected:
    // Loaded once for the suite; the tests share the asset through a pointer to const and only
    // read it.
    static void SetUpTestSuite() {
        asset = gLoadGeometryPackageBytes(gGeometryPackageV3Fixture(
            "", false, false, false, false, kTqShadowGeometrySources, kTqIdentitySourceToMount,
            TqV3AnalyticFixtureMutation::None, false));
    }
    // Releases the asset when the suite ends instead of leaving it to static destruction.
    static void TearDownTestSuite() { asset.reset(); }
    static inline std::shared_ptr<const TqGeometryAsset> asset;
};

// Matches the limits' cancel callback, ignores its context pointer and asks to stop at the first
// call.
bool qCancelAlways(void*) { return true; }

TEST_F(ImportedAnglePreparationOutcomes, AsTheSectionNamesThem) {
    using Status = TqImportedAnglePreparationStatus;
    // Both limit objects change one member and keep the defaults otherwise, so a row's outcome
    // comes from that member alone.
    TqImportedAnglePreparationLimits oneCell;
    oneCell.maxOutputCells = 1;
    TqImportedAnglePreparationLimits cancelled;
    cancelled.cancel = qCancelAlways;
    struct TqCase {
        const char* name;
        std::int32_t target;
        // -1 leaves the choice of the source row to the preparation.
        std::int32_t source;
        TqImportedAnglePreparationLimits limits;
        Status status;
        // -1 means that the row checks the status only.
        std::int32_t sourceRow;
        std::int32_t delta;
    };
    // The delta is target minus source, brought into the range of a full turn: 46000 - 60000 =
    // -14000, which becomes 346000. For that target 60000 is 14000 away and 30000 is 16000 away.
    // The same target 30000 is refused as a catalogue angle when the source is left open, yet is
    // prepared when row 0 is named.
    const TqCase cases[] = {
        {"catalogue row", 30000, -1, {}, Status::CatalogueAngle, -1, -1},
        {"catalogue row from row 0", 30000, 0, {}, Status::Ready, 0, 30000},
        {"nearest paired row", 46000, -1, {}, Status::Ready, 60000, 346000},
        {"sub-degree", 45001, -1, {}, Status::InvalidAngle, -1, -1},
        {"one target cell", 46000, -1, oneCell, Status::ResourceLimit, -1, -1},
        {"cancelled", 46000, -1, cancelled, Status::Cancelled, -1, -1},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TqImportedAnglePreparation p = gPrepareTqImportedAngle(*asset, c.target, c.source, c.limits);
        EXPECT_EQ(p.status, c.status);
        if (c.sourceRow < 0) continue;
        EXPECT_EQ(p.sourceOrientationMilliDeg, c.sourceRow);
        EXPECT_EQ(p.deltaAngleMilliDeg, c.delta);
    }

    // With room for one angle, the second, different angle is refused. The refusal still arrives
    // as an object with a status, and the count stays at 1.
    TqImportedAngleAuthorityRegistryLimits limits;
    limits.maxPreparedAngles = 1;
    TqImportedAngleAuthorityRegistry registry(limits);
    EXPECT_EQ(registry.gAcquire(*asset, 46000)->status, Status::Ready);
    EXPECT_EQ(registry.gAcquire(*asset, 47000)->status, Status::ResourceLimit);
    EXPECT_EQ(registry.gPreparedAngleCount(), 1u);
}

// The certificate shown broken once: some occupied cell of a real derived grid is one that the
// oracle needs, and without it the enclosure check fails.
TEST_F(ImportedAnglePreparationOutcomes, ADerivedGridMissingANeededCellIsNotEnclosing) {
    const TqImportedAnglePreparation p = gPrepareTqImportedAngle(*asset, 46000, -1, {});
    // The source row looked up below is only meaningful for a ready preparation.
    ASSERT_EQ(p.status, TqImportedAnglePreparationStatus::Ready);
    const TqGeometryOrientation* row = gTqGeometryOrientation(*asset, p.sourceOrientationMilliDeg);
    ASSERT_NE(row, nullptr);
    const TqGeometryVoxelGrid* source = gTqGeometryVoxelGrid(*asset, row->searchMember);
    ASSERT_NE(source, nullptr);
    // The intact grid has to pass first; otherwise the first cleared cell would seem to be a
    // needed one.
    ASSERT_TRUE(qImportedAngleLevelEnclosesNominal(*source, p.search.derivedGrid, p.deltaAngleMilliDeg));

    bool qFoundNeededCell = false;
    const TqGeometryVoxelGrid& derived = p.search.derivedGrid;
    for (std::uint64_t i = 0; i < derived.gCellCount() && !qFoundNeededCell; ++i) {
        // Cell i is bit i % 64 of word i / 64, so cell 70 is bit 6 of word 1. Empty cells are
        // skipped because clearing them changes nothing.
        if ((derived.words[i / 64] >> (i % 64) & 1u) == 0) continue;
        // A fresh copy per attempt, so that exactly one cell differs from the intact grid.
        TqGeometryVoxelGrid broken = derived;
        broken.words[i / 64] &= ~(std::uint64_t{1} << (i % 64));
        qFoundNeededCell = !qImportedAngleLevelEnclosesNominal(*source, broken, p.deltaAngleMilliDeg);
    }
    EXPECT_TRUE(qFoundNeededCell);
}

}  // namespace
}  // namespace imported_angle_contract_test
}  // namespace zarncli
