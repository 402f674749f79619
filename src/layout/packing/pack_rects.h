#pragma once
// Building pack rects from molds, their footprint sizes at an orientation, putting placed
// footprints back to their declared sizes, and adding and erasing placed rects in a bin.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"

namespace tqlayout {

// A copy of the mold with footprint, height and round flag as the packing engine uses them.
TqMold gEffectiveFootprintMold(const TqMold& mold);
TqPackRect gPackRectFromMold(int moldIndex, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             std::int64_t spiderRadiusUm);
// The rects of a request, largest first; fit radius and centre height are left at 0.
std::vector<TqPackRect> gBuildPackRects(const std::vector<TqMold>& molds, const std::vector<int>& quantities);
bool qPackRectDimensionsAtOrientation(const TqPackRect& rect, const TqMold& mold, TqMoldOrient orientation,
                                      std::int64_t& wUm, std::int64_t& hUm);
// As above, but may prepare an imported angle for the mold.
bool qPackRectAuthorityDimensionsAtOrientation(const TqPackRect& rect, const TqMold& mold, TqMoldOrient orientation,
                                               std::int64_t& wUm, std::int64_t& hUm);
void oRestoreDeclaredRectDims(std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds);
double gPackRectBalanceMoment(const TqPackRect& rect);
// Room the half diagonal leaves inside the fit circle, millimetres.
double gPackRectSlackMm(const TqPackRect& rect);
void oAddPlacedRect(TqPackBin& bin, const TqPackRect& rect, const TqPlacedCand& cand);
void oAddLockedPlacedRect(TqPackBin& bin, const TqPackRect& rect, const TqPlacedCand& cand);
// `index` must name a rect of the bin; `rect` must be the pack rect it was added with.
void oErasePlacedRect(TqPackBin& bin, int index, const TqPackRect& rect);

}  // namespace tqlayout
