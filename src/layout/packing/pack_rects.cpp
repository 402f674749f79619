/*
 * Turns molds into pack rects, answers what size a footprint takes at an orientation, and keeps a
 * bin's placed list, weight and moment in step. Both builders take their sizes from
 * gEffectiveFootprintMold through oFillSize, so a mold measures the same whichever way its rect
 * was made. Molds without a usable geometry asset go by their listed fields and turn in quarter
 * steps; the others ask extent queries that can refuse. The bin keeps running sums and does not
 * recompute them from its list.
 */
#include "layout/packing/pack_rects.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "factory/mold_orientation.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/stable_merge_sort.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

bool qLegacyPairPolicy() {
    return gpShapeProposalPolicy != nullptr &&
           qShapeProposalKindIs(*gpShapeProposalPolicy, TqShapeProposalKind::LegacyPair);
}

// The size fields every build of a pack rect shares.
void oFillSize(TqPackRect& rect, const TqMold& effective) {
    rect.wUm = effective.footprintXUm;
    rect.hUm = effective.footprintZUm;
    rect.heightUm = effective.heightUm;
    rect.qCircle = effective.qCircleFootprint;
    // 200000 by 150000 µm gives 200 × 150 = 30000 mm². A round footprint counts with its bounding
    // square, not its disc.
    rect.areaMm2 = (static_cast<double>(rect.wUm) / 1000.0) * (static_cast<double>(rect.hUm) / 1000.0);
    rect.halfDiagMm = gFootprintHalfDiagMm(rect.wUm, rect.hUm, rect.qCircle);
    rect.massKg = gMoldMassKg(effective);
}

void oAppendPlaced(TqPackBin& bin, const TqPackRect& rect, const TqPlacedCand& cand) {
    bin.placed.push_back({rect.moldIndex, cand.xUm, cand.yUm, cand.wUm, cand.hUm, cand.angleMilliDeg, cand.qCircle});
    bin.weightKg += rect.massKg;
    // fma rounds once where a product and a sum round twice; splitting it can shift the last bits
    // of the moment and with them a close balance comparison.
    bin.momentKgMm = std::fma(rect.massKg, rect.centerHMm, bin.momentKgMm);
}

}  // namespace

TqMold gEffectiveFootprintMold(const TqMold& mold) {
    TqMold copy = mold;
    if (!zarncli::qTqMoldHasUsableGeometryAsset(mold)) return copy;
    std::int64_t x = 0;
    std::int64_t z = 0;
    std::int64_t height = 0;
    if (!zarncli::qTqMoldEffectiveExtentsAtOrientation(mold, 0, x, z, height)) return copy;
    copy.footprintXUm = x;
    copy.footprintZUm = z;
    copy.heightUm = height;
    // Replaces the listed round flag for molds with an asset: the footprint counts as round when
    // turning it changes nothing geometrically, and under the legacy pair policy not at all.
    copy.qCircleFootprint =
        !qLegacyPairPolicy() && zarncli::gTqMoldManualAngleCapability(mold).kind ==
                                    zarncli::TqMoldManualAngleCapabilityKind::RotationHasNoGeometricEffect;
    return copy;
}

TqPackRect gPackRectFromMold(int moldIndex, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             std::int64_t spiderRadiusUm) {
    TqPackRect rect;
    rect.moldIndex = moldIndex;
    // A bad index raises nothing: the rect keeps zero sizes and fit radius 0, which is below 1 and
    // so reads as unplaceable.
    if (moldIndex < 0 || static_cast<std::size_t>(moldIndex) >= molds.size()) return rect;
    const TqMold& listed = molds[static_cast<std::size_t>(moldIndex)];
    // Without a usable asset the effective mold is the listed one as it stands: no copy.
    std::optional<TqMold> adjusted;
    if (zarncli::qTqMoldHasUsableGeometryAsset(listed)) adjusted = gEffectiveFootprintMold(listed);
    const TqMold& effective = adjusted ? *adjusted : listed;
    oFillSize(rect, effective);
    rect.envelopeFitRadiusUm = gMoldEnvelopeFitRadiusUm(effective, arm, spiderRadiusUm);
    rect.fitRadiusUm = zarncli::qTqMoldHasUsableGeometryAsset(listed)
                           ? rect.envelopeFitRadiusUm
                           : gMoldFitRadiusUm(effective, arm, spiderRadiusUm);
    rect.centerHMm = gMoldCenterHMm(effective, arm, spiderRadiusUm);
    return rect;
}

std::vector<TqPackRect> gBuildPackRects(const std::vector<TqMold>& molds, const std::vector<int>& quantities) {
    std::vector<TqPackRect> rects;
    std::int32_t ordinal = 0;
    // Stops at the shorter list. Ordinals run on across molds: quantities 2, 0, 1 give ordinals 0
    // and 1 to mold 0 and ordinal 2 to mold 2.
    for (std::size_t i = 0; i < molds.size() && i < quantities.size(); ++i) {
        if (quantities[i] < 1) continue;
        TqPackRect rect;
        rect.moldIndex = static_cast<std::int32_t>(i);
        oFillSize(rect, gEffectiveFootprintMold(molds[i]));
        for (int copy = 0; copy < quantities[i]; ++copy) {
            rect.instanceOrdinal = ordinal++;
            rects.push_back(rect);
        }
    }
    // Exact keys ending in the unique ordinal: a strict total order.
    oStableMergeSort(rects, [](const TqPackRect& a, const TqPackRect& b) {
        // Equal areas fall to the longer side: 300 × 100 mm goes ahead of 200 × 150 mm. Comparing
        // without a tolerance keeps the order transitive.
        if (a.areaMm2 != b.areaMm2) return a.areaMm2 > b.areaMm2;
        const std::int64_t longA = std::max(a.wUm, a.hUm);
        const std::int64_t longB = std::max(b.wUm, b.hUm);
        if (longA != longB) return longA > longB;
        if (a.halfDiagMm != b.halfDiagMm) return a.halfDiagMm > b.halfDiagMm;
        return a.instanceOrdinal < b.instanceOrdinal;
    });
    return rects;
}

bool qPackRectDimensionsAtOrientation(const TqPackRect& rect, const TqMold& mold, TqMoldOrient orientation,
                                      std::int64_t& wUm, std::int64_t& hUm) {
    if (!zarncli::qTqMoldHasUsableGeometryAsset(mold)) {
        // Quarter turns only: 200000 by 150000 µm becomes 150000 by 200000 at 90000 millidegrees,
        // while 45000 returns false and leaves the outputs as they were.
        if (orientation % 90000 != 0) return false;
        const bool qSwap = orientation == 90000 || orientation == 270000;
        wUm = qSwap ? rect.hUm : rect.wUm;
        hUm = qSwap ? rect.wUm : rect.hUm;
        return true;
    }
    std::int64_t height = 0;
    if (qTqMoldProposalAllowsExactAngle(mold, orientation)) {
        return zarncli::qTqMoldAuthorityExtentsAtOrientation(mold, orientation, wUm, hUm, height, nullptr, false);
    }
    return zarncli::qTqMoldEffectiveExtentsAtOrientation(mold, orientation, wUm, hUm, height);
}

bool qPackRectAuthorityDimensionsAtOrientation(const TqPackRect& rect, const TqMold& mold, TqMoldOrient orientation,
                                               std::int64_t& wUm, std::int64_t& hUm) {
    std::int64_t x = 0;
    std::int64_t z = 0;
    std::int64_t height = 0;
    // Locals take the answer, so a refusal leaves the caller's outputs alone until the fallback
    // below fills them.
    if (zarncli::qTqMoldAuthorityExtentsAtOrientation(mold, orientation, x, z, height, nullptr, true)) {
        wUm = x;
        hUm = z;
        return true;
    }
    return qPackRectDimensionsAtOrientation(rect, mold, orientation, wUm, hUm);
}

void oRestoreDeclaredRectDims(std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds) {
    for (TqFootprintRect& rect : rects) {
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) continue;
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        if (!zarncli::qTqMoldHasUsableGeometryAsset(mold)) continue;
        // An angle authorised by hand but not licensed keeps the size stored with the rect; the
        // extents are queried again just for the rest.
        if (!zarncli::qTqMoldOrientationLicensed(mold, rect.angleMilliDeg) &&
            zarncli::qTqMoldManualAngleAuthorized(mold, rect.angleMilliDeg)) {
            continue;
        }
        // A refused query keeps the stored size rather than half-written values.
        std::int64_t w = 0;
        std::int64_t h = 0;
        std::int64_t height = 0;
        if (zarncli::qTqMoldEffectiveExtentsAtOrientation(mold, rect.angleMilliDeg, w, h, height)) {
            rect.wUm = w;
            rect.hUm = h;
        }
    }
}

double gPackRectBalanceMoment(const TqPackRect& rect) { return rect.massKg * rect.centerHMm; }

// Negative when the half diagonal exceeds the fit radius: with 125 mm, a radius of 250000 µm
// leaves 125 mm and 100000 µm leaves −25 mm. Rects from gBuildPackRects still have radius 0.
double gPackRectSlackMm(const TqPackRect& rect) {
    return static_cast<double>(rect.fitRadiusUm) / 1000.0 - rect.halfDiagMm;
}

void oAddPlacedRect(TqPackBin& bin, const TqPackRect& rect, const TqPlacedCand& cand) {
    oAppendPlaced(bin, rect, cand);
}

void oAddLockedPlacedRect(TqPackBin& bin, const TqPackRect& rect, const TqPlacedCand& cand) {
    oAppendPlaced(bin, rect, cand);
    // Adding appends, and the locked rects are the first lockedCount of the list, so they have to
    // go in before any free one.
    ++bin.lockedCount;
}

void oErasePlacedRect(TqPackBin& bin, int index, const TqPackRect& rect) {
    if (index < 0 || static_cast<std::size_t>(index) >= bin.placed.size()) {
        throw std::logic_error("erasing a placed rect that the bin does not hold");
    }
    // Later rects move down one place, so indices held past this one go stale. lockedCount is not
    // touched, so the index should lie at or beyond it.
    bin.placed.erase(bin.placed.begin() + index);
    const double moment = rect.massKg * rect.centerHMm;
    bin.weightKg -= rect.massKg;
    bin.momentKgMm -= moment;
}

}  // namespace tqlayout
