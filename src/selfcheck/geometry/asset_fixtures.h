#pragma once
// Loaded geometry without an archive: a complete, usable box asset in memory, the two voxel
// levels and quarter-turn orientation table of an asset, and the binding of an asset to a mold
// that makes the mold's geometry identity agree with it. After gGeometryAssetFixture and
// oBindGeometryAssetFixture the mold passes qTqMoldHasUsableGeometryAsset.
//
// Identities are invented by one process-wide counter, a plain integer without locks: the suites
// that bind fixture assets run on one thread.
#include <memory>

#include "factory/mold.h"
#include "geometry/geometry_asset.h"

namespace zarncli {

// A validated, authoritative, conservatively solid box asset: the box mesh with surface
// deviation 0, a 50 mm search grid and a 30 mm refine grid covering it, four quarter-turn
// orientations. It has no id or revision until its first binding.
std::shared_ptr<TqGeometryAsset> gGeometryAssetFixture(double xExtent, double zExtent, double height);

// The same kind of asset over any mesh and grid pair (a 50 mm search grid, a 30 mm refine grid).
std::shared_ptr<TqGeometryAsset> gGeometryGridAssetFixture(TqGeometryMesh mesh, TqGeometryVoxelGrid search,
                                                           TqGeometryVoxelGrid refine);

// Replaces the asset's grids by (search name, search), (refine name, refine), in this order, and
// its orientations by 0, 90000, 180000 and 270000 on that pair at grid angle 0.
void oSetGeometryAssetGrids(TqGeometryAsset& asset, TqGeometryVoxelGrid search, TqGeometryVoxelGrid refine);

// The mold shares the asset and takes its id and revision; an empty pointer clears both. An
// asset lacking either first receives a new identity from the counter ("sha256:" and the count
// in 64 hex digits, "fixture-" and the count), written into the shared asset itself: every asset
// that reaches here was created non-const, so the write through the constant pointer is sound.
void oBindGeometryAssetFixture(TqMold& mold, const std::shared_ptr<const TqGeometryAsset>& asset);

}  // namespace zarncli
