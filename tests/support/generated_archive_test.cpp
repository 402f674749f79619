// The generated archives the layout suites share: they load and validate like published ones,
// and every grid of every heading family covers the true shape at that heading.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/analytic_descriptor.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_validation.h"
#include "support/archive_builder.h"
#include "support/geometry_reference.h"

namespace zarntest {
namespace generated_archive_test {
namespace {

// Whether the plan point lies in a closed occupied column of the grid (any layer).
bool qCovered(const zarncli::TqGeometryVoxelGrid& grid, Real x, Real z) {
    const Real cell = grid.cellSizeMm;
    // A point on a cell face may belong to either neighbour, so each coordinate is also tried 1e-9
    // mm to both sides. With 5 mm cells, x = 10 falls in column 2 and x - 1e-9 in column 1, and
    // either one being occupied is enough.
    for (const Real dx : {0.0L, -1e-9L, 1e-9L}) {
        for (const Real dz : {0.0L, -1e-9L, 1e-9L}) {
            const long ix = std::lround(std::floor((x + dx) / cell)) - grid.originX;
            const long iz = std::lround(std::floor((z + dz) / cell)) - grid.originZ;
            // Tested while the indices are still signed: a point left of the grid gives a negative
            // index, which the casts below would turn into a huge one.
            if (ix < 0 || iz < 0 || ix >= static_cast<long>(grid.countX) || iz >= static_cast<long>(grid.countZ))
                continue;
            for (std::uint32_t y = 0; y < grid.countY; ++y) {
                if (grid.qOccupied(static_cast<std::uint32_t>(ix), y, static_cast<std::uint32_t>(iz))) return true;
            }
        }
    }
    return false;
}

// Takes each definition through archive bytes and the loader, then samples the same definition
// separately with gSampledSolid and looks up every sample in the loaded grids. Only plan coverage
// is compared; the heights of the samples are not looked at.
TEST(GeneratedArchives, LoadAndCoverTheirShapesAtEveryFamily) {
    struct TqCase {
        const char* name;
        zarncli::TqShapeDefinition definition;
        zarncli::TqAnalyticShapeKind kind;
    };
    const TqCase cases[] = {
        {"box", zarncli::TqBoxDefinition{400000, 600000, 500000}, zarncli::TqAnalyticShapeKind::box},
        {"L prism", zarncli::TqLPrismDefinition{300000, zarncli::TqNotchQuadrant::negativeXNegativeZ, 200000, 150000,
                                                500000, 400000},
         zarncli::TqAnalyticShapeKind::lPrism},
        {"cylinder", zarncli::TqCylinderDefinition{250000, 300000, zarncli::TqShapeMount::upright},
         zarncli::TqAnalyticShapeKind::cylinder},
    };
    for (const TqCase& c : cases) {
        const auto asset = zarncli::gLoadGeometryPackageBytes(gGeometryArchiveBytes(gGeneratedArchiveParts(c.definition)));
        ASSERT_NE(asset, nullptr) << c.name;
        EXPECT_EQ(zarncli::gValidateGeometryAsset(*asset, {}).code, zarncli::TqGeometryDiagnosticCode::Ok) << c.name;
        ASSERT_TRUE(asset->analytic.has_value());
        EXPECT_EQ(asset->analytic->kind, c.kind) << c.name;
        // The fixed count also keeps the loop below from passing on an empty table.
        ASSERT_EQ(asset->orientations.size(), 12u);
        const TqLocalShape shape = gLocalShape(c.definition);
        for (const zarncli::TqGeometryOrientation& row : asset->orientations) {
            // The samples are turned to the grid angle, so a row standing at another angle adds
            // nothing to this comparison.
            if (row.angleMilliDeg != row.gridAngleMilliDeg) continue;
            TqFootprintRect at;
            at.angleMilliDeg = row.gridAngleMilliDeg;
            const TqReferenceSolid solid = gSampledSolid(shape, at, 0, 1);
            for (const std::string& member : {row.searchMember, row.refineMember}) {
                const zarncli::TqGeometryVoxelGrid* grid = zarncli::gTqGeometryVoxelGrid(*asset, member);
                ASSERT_NE(grid, nullptr);
                for (const TqReferencePoint& p : solid.points) {
                    // The reference solid names the second plan axis y and the grid names it z, so
                    // p.y is passed as z.
                    ASSERT_TRUE(qCovered(*grid, p.x, p.y))
                        << c.name << " at " << row.gridAngleMilliDeg << ": (" << p.x << ", " << p.y << ")";
                }
            }
        }
    }
}

}  // namespace
}  // namespace generated_archive_test
}  // namespace zarntest
