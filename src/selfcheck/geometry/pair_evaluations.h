#pragma once
// Hand-made layouts of two footprints on the upper spider of a straight arm far wider than the
// pair, asked of the production geometry check: a heading pair of an asset-backed mold, two
// asset-backed cubes at a surface gap with the geometry policy applied, a cube beside its native
// twin, diagonal and free offsets of a given mold, and the plain footprint clearance of two equal
// boxes. The operations judge nothing and keep no state; the sections compare what they return.
// Lengths given in millimetres become whole micrometres, halves away from zero.
#include <cstdint>
#include <memory>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// What the diagonal pair is built from: the mold whose footprint both rects take, the mold list
// the evaluation sees, the arm and the rules.
struct TqDiagonalPairContext {
    const TqMold& footprintMold;
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    const TqLayoutRuleProfile& ruleProfile;
};

// The same without the mold list, which the offset pair takes per call.
struct TqOffsetPairContext {
    const TqMold& footprintMold;
    const TqArmSpec& arm;
    const TqLayoutRuleProfile& ruleProfile;
};

// A straight arm of ten metres of rotation envelope and spider, so that the arm never decides.
TqArmSpec gWideStraightArm();

// Two 200 by 100 by 100 mm molds bound to the asset: the first at the origin turned 30 degrees,
// the second 175 mm along x at the given angle; default rules with no clearance.
TqGeometryEvaluation gHeadingPairGeometryEvaluation(const std::shared_ptr<const TqGeometryAsset>& asset,
                                                    std::int32_t angleMilliDeg);

// Two 100 mm cubes bound to the asset at the surface gap (both rects name mold 0), the clearance
// metrics updated under the profile's clearance, then the geometry policy applied; the judged
// result.
TqLayoutResult gBandLayoutFixture(const TqLayoutRuleProfile& ruleProfile,
                                  const std::shared_ptr<const TqGeometryAsset>& asset, double gapMm);

// A 100 mm cube bound to the asset and, at the surface gap, its native twin: the same mold
// without asset, round when asked.
TqGeometryEvaluation gMixedPairGeometryEvaluation(std::shared_ptr<const TqGeometryAsset> asset,
                                                  const TqLayoutRuleProfile& ruleProfile, bool qRound, double gapMm);

// The footprint mold's rect at the origin and again at (offset, offset), molds 0 and 1.
TqGeometryEvaluation gDiagonalPairGeometryEvaluation(const TqDiagonalPairContext& context, double offsetMm);

// The same with the second rect turned to the angle (milli-degrees); the first stays at 0.
TqGeometryEvaluation gTurnedDiagonalPairGeometryEvaluation(const TqDiagonalPairContext& context, double offsetMm,
                                                           std::int32_t secondAngleMilliDeg);

// The footprint mold's rect at the origin and again at (x, y), molds 0 and 1 of the given list.
TqGeometryEvaluation gOffsetPairGeometryEvaluation(const TqOffsetPairContext& context,
                                                   const std::vector<TqMold>& molds, double xMm, double yMm);

// Whether two boxes of the size, the second moved along x, are at least the profile's minimum
// clearance apart (a negative minimum counting as 0).
bool qBoxTwinPairClear(std::int64_t widthUm, std::int64_t depthUm, const TqLayoutRuleProfile& ruleProfile,
                       double offsetMm);

}  // namespace zarncli
