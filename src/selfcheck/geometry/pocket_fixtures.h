#pragma once
// Assets whose active shape is drawn by a plan-view region inside a declared box, named molds
// bound to such assets, and the pocket world built from them: a 2400 mm ring whose only free place is a 1000 mm square cavity centred
// 600 mm along x, a 300 mm drop-in box that fits there with exactly 300 mm to the ring's search
// mask on every side, and the straight arm whose 1790 mm spider leaves no room outside the ring.
#include <cstdint>
#include <memory>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout/packing/pack_records.h"

namespace zarncli {

using TqPlanRegion = bool (*)(double xMin, double xMax, double zMin, double zMax);

// The box mesh of the extents and height (surface deviation 0) with a 50 mm search and a 30 mm
// refine mask drawn by the region over [-half, half] on x and z; authoritative and usable.
std::shared_ptr<TqGeometryAsset> gRegionMaskAssetFixture(double xExtent, double zExtent, double height, double half,
                                                         TqPlanRegion region);

// A newly made mold of the name, footprint and height bound to the asset; native without one.
TqMold gNamedFixtureMold(const wchar_t* name, std::int64_t xUm, std::int64_t zUm, std::int64_t heightUm,
                         const std::shared_ptr<const TqGeometryAsset>& asset);

std::shared_ptr<TqGeometryAsset> gPocketRingAsset();
std::shared_ptr<TqGeometryAsset> gPocketDropInAsset();
// A straight arm with the rotation envelope and spider diameters; every other field zero.
TqArmSpec gStraightFixtureArm(std::int64_t envelopeDiameterUm, std::int64_t spiderDiameterUm);
// Straight, rotation envelope and spider 3580 mm across; every other field zero.
TqArmSpec gPocketArm();
// Mold 0, the ring, at the origin: 2400 by 2400 mm, angle 0, not round.
TqFootprintRect gPocketRingRect();
// The drop-in offered for the pocket: mold 1, copy 1, 300 mm on every side, fit radius 1790 mm,
// every other field zero.
tqlayout::TqPackRect gPocketDropInPackRect();

}  // namespace zarncli
