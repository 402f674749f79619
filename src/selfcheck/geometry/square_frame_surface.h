#pragma once
// A pair of thin molds with mask geometry for the quarter-turn heading tests: a 2000 mm square
// frame of 150 mm bars and a 1000 mm asymmetric L that fits inside the frame's opening. Each mold
// carries an asset whose collision mesh is made of its solid boxes (the cycle solids) and whose
// two voxel levels are column masks of its region; the frame's masks also fill one inner
// quadrant, so that the frame is not the same after a half turn, and the variant flag chooses
// which. The cover check proves the masks conservative: every cell that meets a cycle solid is
// occupied.
#include <memory>
#include <vector>

#include "factory/mold.h"
#include "geometry/geometry_asset.h"

namespace zarncli {

// A solid box standing on y = 0, millimetres.
struct TqSolidBox {
    double minX = 0;
    double minY = 0;
    double minZ = 0;
    double maxX = 0;
    double maxY = 0;
    double maxZ = 0;
};

struct TqQ4SquareFrameAsymmetricLSurface {
    TqMold frameMold;
    TqMold lMold;
    std::vector<TqSolidBox> frameSolids;  // four bars, 1 mm apart
    std::vector<TqSolidBox> lSolids;      // two legs, 1 mm apart
};

// The L region: the column meets, with positive area, the bar [-500, -300] x [-500, 500] or the
// bar [-500, 500] x [-500, -300] (x range by z range).
bool qQ4AsymmetricLRegion(double x0, double x1, double z0, double z1);
// The frame region: the column lies wholly inside neither [lo, hi] x [-800, 800] nor
// [-800, 800] x [lo, hi], with lo, hi = -100, 800 for the set variant and -800, 100 for the
// clear one: the ring outside +-800 mm plus the inner corner square the two leave uncovered.
bool qQ4SquareFrameRegion(bool qVariant, double x0, double x1, double z0, double z1);

// Both molds bound to new assets, the frame first (it receives the lower binding number).
TqQ4SquareFrameAsymmetricLSurface gQ4SquareFrameAsymmetricLSurface(bool qVariant);

// Replaces the asset's collision mesh by the boxes' meshes, in order, and sets its closed
// component count to the number of boxes and its open one to 0.
void oSetGeometryAssetSolidBoxes(TqGeometryAsset& asset, const std::vector<TqSolidBox>& boxes);

// The frame's masks cover its solids and then the L's cover its own.
bool qQ4SquareFrameAsymmetricLMaskCoversCycleSolids(const TqQ4SquareFrameAsymmetricLSurface& surface);
// False without an asset, with a collision mesh that does not validate, or when a cell of the
// first (search) or second (refine) grid overlapping a box with positive length on every axis is
// not occupied; a cell that only touches a box need not be.
bool qGeometryMaskCoversSolids(const std::shared_ptr<const TqGeometryAsset>& asset,
                               const std::vector<TqSolidBox>& boxes);

}  // namespace zarncli
