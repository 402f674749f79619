#include "support/voxel_fixtures.h"

#include <algorithm>
#include <stdexcept>

#include "geometry/voxel_member.h"

namespace zarntest {

zarncli::TqGeometryVoxelGrid gEmptyVoxelGrid(std::uint32_t cellSizeMm, std::array<std::int32_t, 3> origin,
                                             std::array<std::uint32_t, 3> counts, double distanceErrorMm) {
    zarncli::TqGeometryVoxelGrid grid;
    grid.cellSizeMm = cellSizeMm;
    grid.originX = origin[0];
    grid.originY = origin[1];
    grid.originZ = origin[2];
    grid.countX = counts[0];
    grid.countY = counts[1];
    grid.countZ = counts[2];
    grid.distanceErrorMm = distanceErrorMm;
    grid.words.assign(static_cast<std::size_t>((grid.gCellCount() + 63) / 64), 0);
    return grid;
}

void oSetVoxelCell(zarncli::TqGeometryVoxelGrid& grid, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    if (x >= grid.countX || y >= grid.countY || z >= grid.countZ) throw std::out_of_range("voxel cell outside grid");
    const std::uint64_t index =
        (static_cast<std::uint64_t>(z) + static_cast<std::uint64_t>(grid.countZ) * y) * grid.countX + x;
    grid.words[index / 64] |= std::uint64_t{1} << (index % 64);
    grid.qSolid = true;
}

zarncli::TqGeometryVoxelGrid gVoxelGridWithCells(std::uint32_t cellSizeMm, std::array<std::int32_t, 3> origin,
                                                 std::array<std::uint32_t, 3> counts,
                                                 const std::vector<TqVoxelCell>& cells, double distanceErrorMm) {
    zarncli::TqGeometryVoxelGrid grid = gEmptyVoxelGrid(cellSizeMm, origin, counts, distanceErrorMm);
    for (const TqVoxelCell& c : cells) oSetVoxelCell(grid, c.x, c.y, c.z);
    return grid;
}

zarncli::TqGeometryVoxelGrid gFullVoxelGrid(std::uint32_t cellSizeMm, std::array<std::int32_t, 3> origin,
                                            std::array<std::uint32_t, 3> counts, double distanceErrorMm) {
    zarncli::TqGeometryVoxelGrid grid = gEmptyVoxelGrid(cellSizeMm, origin, counts, distanceErrorMm);
    const std::uint64_t cells = grid.gCellCount();
    for (std::uint64_t i = 0; i < cells; ++i) grid.words[i / 64] |= std::uint64_t{1} << (i % 64);
    grid.qSolid = cells > 0;
    return grid;
}

zarncli::TqGeometryAsset gImportedVoxelAsset(const std::vector<TqVoxelFamily>& families) {
    zarncli::TqGeometryAsset asset;
    asset.assetId = kTqFixtureAssetId;
    asset.revision = "r1";
    for (const TqVoxelFamily& family : families) {
        const std::string searchName = zarncli::gTqGeometryVoxelMemberName(family.search);
        const std::string refineName = zarncli::gTqGeometryVoxelMemberName(family.refine);
        if (searchName.empty() || refineName.empty()) throw std::invalid_argument("fixture grid does not encode");
        asset.voxelGrids.push_back({searchName, family.search});
        asset.voxelGrids.push_back({refineName, family.refine});
        for (std::int32_t turn = 0; turn < 4; ++turn) {
            asset.orientations.push_back(
                {family.gridAngleMilliDeg + turn * 90000, searchName, refineName, family.gridAngleMilliDeg});
        }
    }
    std::sort(asset.orientations.begin(), asset.orientations.end(),
              [](const auto& a, const auto& b) { return a.angleMilliDeg < b.angleMilliDeg; });
    std::sort(asset.voxelGrids.begin(), asset.voxelGrids.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    asset.closedComponentCount = 1;
    asset.qAuthoritative = true;
    asset.qConservativeSolid = true;
    asset.qValidated = true;
    return asset;
}

zarncli::TqGeometryAsset gImportedBoxAsset(std::array<std::uint32_t, 3> searchCells,
                                           std::array<std::uint32_t, 3> refineCells) {
    auto centred = [](std::uint32_t cellSize, std::array<std::uint32_t, 3> n) {
        return gFullVoxelGrid(cellSize, {-static_cast<std::int32_t>(n[0] / 2), 0, -static_cast<std::int32_t>(n[2] / 2)},
                              n, 1.0);
    };
    return gImportedVoxelAsset({{0, centred(50, searchCells), centred(30, refineCells)}});
}

}  // namespace zarntest
