/*
 * Builds two thin molds from solid boxes and column predicates, and tests that voxel masks cover
 * such boxes. One list of solids serves both as the source of the collision mesh and as the
 * reference of the cover check, so solids and predicates have to be changed together. An asset
 * first gets its masks, then its mesh, and is bound to its mold last. Lengths are millimetres,
 * except for the mold's own sizes in micrometres.
 */
#include "selfcheck/geometry/square_frame_surface.h"

#include <algorithm>
#include <cstdint>

#include "geometry/geometry_validation.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

namespace {

// A validated, authoritative, solid asset of the solids with 50 mm and 30 mm column masks of the
// region over [minimum, maximum], 100 mm high.
std::shared_ptr<TqGeometryAsset> gMaskAsset(const std::vector<TqSolidBox>& solids, double minimum, double maximum,
                                            const TqGeometryColumnPredicate& region) {
    // The mesh is left empty here because the next call replaces it.
    auto asset = gGeometryGridAssetFixture({}, gGeometryColumnMaskFixture(50, minimum, maximum, 100, region),
                                           gGeometryColumnMaskFixture(30, minimum, maximum, 100, region));
    oSetGeometryAssetSolidBoxes(*asset, solids);
    return asset;
}

void oSizeMold(TqMold& mold, const wchar_t* name, std::int64_t sideUm) {
    mold.name = name;
    mold.footprintXUm = sideUm;
    mold.footprintZUm = sideUm;
    // The 100 mm that gMaskAsset gives the masks and that the solids reach.
    mold.heightUm = 100000;
}

// The indexes of the cells along one axis whose extent overlaps (low, high) with positive length.
std::vector<std::uint32_t> gOverlappingCells(std::int32_t origin, std::uint32_t count, double cell, double low,
                                             double high) {
    std::vector<std::uint32_t> cells;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The index becomes a double before the signed origin is added; an unsigned sum would wrap
        // for a negative origin. Index 0 with origin -10 and 50 mm cells starts at -500.
        const double start = (static_cast<double>(i) + origin) * cell;
        // Both comparisons are strict, so a cell that only shares an edge is left out. For the
        // range -499 to -301 the cell starting at -350 counts, the one starting at -300 does not.
        if (start < high && start + cell > low) cells.push_back(i);
    }
    return cells;
}

bool qGridCoversBox(const TqGeometryVoxelGrid& grid, const TqSolidBox& box) {
    const double c = grid.cellSizeMm;
    const auto xs = gOverlappingCells(grid.originX, grid.countX, c, box.minX, box.maxX);
    const auto ys = gOverlappingCells(grid.originY, grid.countY, c, box.minY, box.maxY);
    const auto zs = gOverlappingCells(grid.originZ, grid.countZ, c, box.minZ, box.maxZ);
    for (const std::uint32_t y : ys) {
        for (const std::uint32_t z : zs) {
            for (const std::uint32_t x : xs) {
                if (!grid.qOccupied(x, y, z)) return false;
            }
        }
    }
    return true;
}

}  // namespace

bool qQ4AsymmetricLRegion(double x0, double x1, double z0, double z1) {
    // The column x [-300, -250], z [-500, -450] misses the first bar, since -300 is not below
    // -300, but meets the second and is filled.
    return x1 > -500 && z1 > -500 && ((x0 < -300 && z0 < 500) || (x0 < 500 && z0 < -300));
}

bool qQ4SquareFrameRegion(bool qVariant, double x0, double x1, double z0, double z1) {
    const double lo = qVariant ? -100 : -800;
    const double hi = qVariant ? 800 : 100;
    // The whole column must lie inside a strip to be emptied, so one that straddles an edge stays
    // filled: [-810, -780] starts outside -800. The column [-500, -450] on both axes is filled in
    // the set variant, as -500 is below -100 in either strip, and empty in the clear one.
    const bool qInsideA = x0 >= lo && x1 <= hi && z0 >= -800 && z1 <= 800;
    const bool qInsideB = x0 >= -800 && x1 <= 800 && z0 >= lo && z1 <= hi;
    return !qInsideA && !qInsideB;
}

TqQ4SquareFrameAsymmetricLSurface gQ4SquareFrameAsymmetricLSurface(bool qVariant) {
    TqQ4SquareFrameAsymmetricLSurface surface;
    // The legs end at z -301 and start at z -300, so they never touch and each stays a closed body
    // of its own, as the component count records.
    surface.lSolids = {{-499, 0, -300, -301, 100, 499}, {-499, 0, -499, 499, 100, -301}};
    // The inner faces of the bars lie at 850 mm while the mask region already begins at 800 mm,
    // which leaves the masks 50 mm wider than the solids.
    surface.frameSolids = {{-1000, 0, -1000, -850, 100, 1000},
                           {-849, 0, -1000, 1000, 100, -850},
                           {850, 0, -849, 1000, 100, 1000},
                           {-849, 0, 850, 849, 100, 1000}};
    const auto lAsset = gMaskAsset(surface.lSolids, -500, 500, qQ4AsymmetricLRegion);
    const auto frameAsset =
        gMaskAsset(surface.frameSolids, -1000, 1000, [&qVariant](double x0, double x1, double z0, double z1) {
            return qQ4SquareFrameRegion(qVariant, x0, x1, z0, z1);
        });
    oSizeMold(surface.frameMold, L"Q4 square frame", 2000000);
    oBindGeometryAssetFixture(surface.frameMold, frameAsset);
    oSizeMold(surface.lMold, L"Q4 square asymmetric L", 1000000);
    oBindGeometryAssetFixture(surface.lMold, lAsset);
    return surface;
}

void oSetGeometryAssetSolidBoxes(TqGeometryAsset& asset, const std::vector<TqSolidBox>& boxes) {
    TqGeometryMesh mesh;
    // The bounds start from the first box, so whatever a new mesh holds cannot stretch them; with
    // no boxes there is nothing to start from.
    if (!boxes.empty()) {
        const TqSolidBox& f = boxes.front();
        oSetGeometryMeshBounds(mesh, {f.minX, f.minY, f.minZ, f.maxX, f.maxY, f.maxZ});
    }
    // Each box is built from its extents and then moved to its centre: the first frame bar becomes
    // a 150 x 2000 mm box moved to x -925, z 0.
    for (const TqSolidBox& box : boxes) {
        // Every solid here stands on y = 0, as the box mesh does.
        oAppendMovedGeometryMesh(mesh,
                                 gGeometryBoxFixture(box.maxX - box.minX, box.maxZ - box.minZ, box.maxY - box.minY),
                                 (box.minX + box.maxX) / 2, (box.minZ + box.maxZ) / 2);
        // The bounds grow to enclose the boxes so far. For the L, the first leg ends at x -301 and
        // the second takes the maximum to 499.
        mesh.minX = std::min(mesh.minX, box.minX);
        mesh.minY = std::min(mesh.minY, box.minY);
        mesh.minZ = std::min(mesh.minZ, box.minZ);
        mesh.maxX = std::max(mesh.maxX, box.maxX);
        mesh.maxY = std::max(mesh.maxY, box.maxY);
        mesh.maxZ = std::max(mesh.maxZ, box.maxZ);
    }
    mesh.maxSurfaceDeviationMm = 0;
    mesh.qWatertight = true;
    asset.collisionMesh = std::move(mesh);
    asset.closedComponentCount = boxes.size();
    asset.openComponentCount = 0;
}

bool qQ4SquareFrameAsymmetricLMaskCoversCycleSolids(const TqQ4SquareFrameAsymmetricLSurface& surface) {
    return qGeometryMaskCoversSolids(surface.frameMold.geometryAsset, surface.frameSolids) &&
           qGeometryMaskCoversSolids(surface.lMold.geometryAsset, surface.lSolids);
}

bool qGeometryMaskCoversSolids(const std::shared_ptr<const TqGeometryAsset>& asset,
                               const std::vector<TqSolidBox>& boxes) {
    if (asset == nullptr) return false;
    if (gValidateGeometryMesh(asset->collisionMesh, TqGeometryLimits{}).code != TqGeometryDiagnosticCode::Ok) {
        return false;
    }
    for (const TqSolidBox& box : boxes) {
        // The search grid, then the refine grid, by position; an asset short of either has
        // nothing to cover the box with.
        for (std::size_t level = 0; level < 2; ++level) {
            // The size test stands first, so that a missing level is never indexed.
            if (level >= asset->voxelGrids.size() || !qGridCoversBox(asset->voxelGrids[level].grid, box)) return false;
        }
    }
    return true;
}

}  // namespace zarncli
