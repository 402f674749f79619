/*
 * Sorts molds and manual constraints by the angles they allow, and builds the search plan that the
 * portfolio runs. The constraint tests stop at the first match, and both read the mold through the
 * constraint's index, which they check first. The plan holds a single lane that owns the whole
 * probe budget, plus a count of copies for which rotation makes no difference.
 */
#include "layout/shape_search_lanes.h"

#include "factory/mold_orientation.h"

namespace tqlayout {

namespace {

using zarncli::TqMoldManualAngleCapabilityKind;

// A negative quantity counts as 0. The index isn't checked here, so it must lie below the vector's
// size.
std::int32_t gQuantityAt(const std::vector<int>& quantities, std::size_t index) {
    return quantities[index] < 0 ? 0 : quantities[index];
}

}  // namespace

bool qFreeAngleMold(const TqMold& mold) {
    if (!zarncli::qTqMoldHasUsableGeometryAsset(mold)) return false;
    bool qZero = false;
    bool qQuarter = false;
    bool qOther = false;
    for (std::int32_t angle : zarncli::gTqMoldLicensedOrientations(mold)) {
        qZero = qZero || angle == 0;
        qQuarter = qQuarter || angle == 90000;
        qOther = qOther || (angle != 0 && angle != 90000);
    }
    // All three must be present: {0, 45000, 90000} passes, while {0, 90000} and {0, 45000} do not.
    return qZero && qQuarter && qOther;
}

bool qHasFreeManualConstraint(const std::vector<TqPlacementConstraint>& constraints, const std::vector<TqMold>& molds) {
    for (const TqPlacementConstraint& constraint : constraints) {
        if (constraint.mode != kTqPlacementExact && constraint.mode != kTqPlacementExactAuthorized &&
            constraint.mode != kTqPlacementFixedAngle) {
            continue;
        }
        // An unknown mold counts as free here, whereas qHasImportedManualAngleConstraint skips it.
        if (constraint.moldIndex < 0 || static_cast<std::size_t>(constraint.moldIndex) >= molds.size()) return true;
        const bool qAsset = molds[constraint.moldIndex].geometryAsset != nullptr;
        const std::int32_t angle = constraint.angleMilliDeg;
        // With an asset every multiple of 90000 counts as a quarter turn; without one only 0 and
        // 90000 do. So 180000 is free only for a mold that has no asset.
        if (qAsset ? angle % 90000 != 0 : angle != 0 && angle != 90000) return true;
    }
    return false;
}

bool qHasImportedManualAngleConstraint(const std::vector<TqPlacementConstraint>& constraints,
                                       const std::vector<TqMold>& molds, bool qAuthorizedOnly) {
    for (const TqPlacementConstraint& constraint : constraints) {
        if (constraint.mode != kTqPlacementExactAuthorized && constraint.mode != kTqPlacementFixedAngle) continue;
        if (constraint.moldIndex < 0 || static_cast<std::size_t>(constraint.moldIndex) >= molds.size()) continue;
        const TqMold& mold = molds[constraint.moldIndex];
        // A licensed angle needs no manual permission, so it is never reported as imported.
        if (zarncli::qTqMoldOrientationLicensed(mold, constraint.angleMilliDeg)) continue;
        if (zarncli::gTqMoldManualAngleCapability(mold).kind !=
            TqMoldManualAngleCapabilityKind::ImportedAnglePreparation) {
            continue;
        }
        // With qAuthorizedOnly false, the capability alone is enough; with it true, this very
        // angle must be authorized as well.
        if (!qAuthorizedOnly || zarncli::qTqMoldManualAngleAuthorized(mold, constraint.angleMilliDeg)) return true;
    }
    return false;
}

bool qImportedFanLane(const TqShapeSearchLane& lane) {
    return qShapeProposalKindIs(lane.policy, TqShapeProposalKind::ImportedRadialFan);
}

TqShapeSearchPlan gShapeSearchPlan(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                   const TqArmSpec& /*arm*/, const std::vector<TqPlacementConstraint>& /*constraints*/,
                                   const TqLayoutOptions& /*options*/,
                                   zarncli::TqImportedAngleAuthorityRegistry* /*pImportedAngles*/) {
    TqShapeSearchPlan plan;
    // Stopping at the shorter vector keeps both lookups in range when the sizes differ.
    const std::size_t count = std::min(molds.size(), quantities.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t quantity = gQuantityAt(quantities, i);
        if (quantity < 1) continue;
        if (zarncli::gTqMoldManualAngleCapability(molds[i]).kind ==
                TqMoldManualAngleCapabilityKind::RotationHasNoGeometricEffect &&
            zarncli::qTqMoldHasUsableGeometryAsset(molds[i])) {
            // Copies are counted, not molds: one such mold with quantity 3 adds 3, which is enough
            // to change the variants picked by gPortfolioPolarVariants.
            plan.rotationFreeCopies += quantity;
        }
    }
    TqShapeSearchLane single;
    single.id = L"single";
    single.policy.kind = static_cast<std::uint32_t>(TqShapeProposalKind::AllPermitted);
    single.probeBudget = kCompatibilityProbeBudget;
    plan.lanes.push_back(single);
    plan.totalProbeLimit = kCompatibilityProbeBudget;
    return plan;
}

}  // namespace tqlayout
