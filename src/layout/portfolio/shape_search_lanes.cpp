/*
 * Turns the requested molds, quantities, constraints and options into an ordered list of search
 * lanes, each with a proposal policy and a probe budget. One scan over the molds collects grid
 * angles and groups of identical molds; the groups then become exact or imported radial fans, and
 * gShapeSearchPlan builds lanes from what was found. When no angle or fan calls for a shape
 * search, the plan is a single compatibility-budget lane. The constraint predicates feed the scan
 * and decide which lane families may appear. Imported fan lanes also carry the registry pointer,
 * mold index and angles that their preparation needs.
 */
#include "layout/portfolio/shape_search_lanes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "factory/mold_orientation.h"

namespace tqlayout {

namespace {

using zarncli::TqMoldManualAngleCapabilityKind;

// Treats a negative quantity as zero. The index is not checked, so the caller has to keep it
// within the list.
std::int32_t gQuantityAt(const std::vector<int>& quantities, std::size_t index) {
    return quantities[index] < 0 ? 0 : quantities[index];
}

// Identical molds share a radial group; weights closer than 0.0001 kg count as equal.
struct TqRadialGroup {
    std::int64_t xUm = 0;
    std::int64_t zUm = 0;
    std::int64_t heightUm = 0;
    bool qRound = false;
    double weightKg = 0;
    std::string assetId;
    std::int64_t copies = 0;
    // The group's representative: its licensed angles and orientations stand for all molds that
    // joined.
    std::int32_t firstMoldIndex = 0;
};

// Adds the quantity to the first group that matches, or opens a new one. Weight is compared with
// the mold that opened the group, not with the last one to join: weights 1.00000, 1.00008 and
// 1.00016 kg give two groups, because the third is 0.00016 away from the first.
void oJoinRadialGroup(std::vector<TqRadialGroup>& groups, const TqMold& mold, std::int32_t moldIndex,
                      std::int32_t quantity) {
    for (TqRadialGroup& group : groups) {
        if (group.xUm == mold.footprintXUm && group.zUm == mold.footprintZUm && group.heightUm == mold.heightUm &&
            group.qRound == mold.qCircleFootprint && std::fabs(group.weightKg - mold.weightKg) <= 0.0001 &&
            group.assetId == mold.geometryAssetId) {
            group.copies += quantity;
            return;
        }
    }
    // Initialised by position, so the order here must follow the field order of TqRadialGroup.
    groups.push_back({mold.footprintXUm, mold.footprintZUm, mold.heightUm, mold.qCircleFootprint, mold.weightKg,
                      mold.geometryAssetId, quantity, moldIndex});
}

// Keeps the order of first appearance; callers that need ascending angles sort afterwards.
void oAddDistinct(std::vector<std::int32_t>& angles, std::int32_t angle) {
    if (std::find(angles.begin(), angles.end(), angle) == angles.end()) angles.push_back(angle);
}

struct TqMoldScan {
    std::vector<TqRadialGroup> exactGroups;
    std::vector<TqRadialGroup> importedGroups;
    // Odd multiples of 15 degrees, such as 15000 and 45000; they lead to the refinement lanes.
    std::vector<std::int32_t> fifteenGridAngles;
    // The remaining nonzero grid angles, such as 30000 and 60000; each gets an expansion lane.
    std::vector<std::int32_t> otherGridAngles;
    std::int64_t freeAngleNonSquareCopies = 0;
    std::int64_t rotationFreeCopies = 0;
    bool qHasFreeAngleMold = false;
    bool qFreeManualConstraint = false;
};

// Collects in one pass what the plan needs to know about the molds. Molds without a positive
// quantity contribute nothing, and the angle lists come back distinct and sorted, so lane order
// does not depend on mold order.
TqMoldScan gScanMolds(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                      const std::vector<TqPlacementConstraint>& constraints, const TqLayoutOptions& options) {
    TqMoldScan scan;
    scan.qFreeManualConstraint = qHasFreeManualConstraint(constraints, molds);
    const bool qImportedConstraint = qHasImportedManualAngleConstraint(constraints, molds, false);
    const bool qFast = options.searchProfile.mode == TqSearchMode::fast;
    const bool qExactRadial = options.searchProfile.qUseExactRadialAngles && !qFast;
    // Fast mode turns off both kinds of fan. Imported fans are also dropped when a constraint
    // already asks for an imported angle that is not licensed, whether or not that angle is
    // authorized.
    const bool qImportedRadial = options.searchProfile.qUseImportedRadialAngles && !qFast && !qImportedConstraint;
    // The two lists may differ in length; entries beyond the shorter one are ignored, which keeps
    // both indexes in range.
    const std::size_t count = std::min(molds.size(), quantities.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t quantity = gQuantityAt(quantities, i);
        if (quantity < 1) continue;
        const TqMold& mold = molds[i];
        const auto index = static_cast<std::int32_t>(i);
        const bool qUsable = zarncli::qTqMoldHasUsableGeometryAsset(mold);
        const bool qNonSquare = mold.footprintXUm != mold.footprintZUm;
        const TqMoldManualAngleCapabilityKind kind = zarncli::gTqMoldManualAngleCapability(mold).kind;
        // A mold that looks the same at every angle gains nothing from a fan, so it is counted
        // apart and kept out of the exact groups.
        if (kind == TqMoldManualAngleCapabilityKind::RotationHasNoGeometricEffect) {
            if (qUsable) scan.rotationFreeCopies += quantity;
        } else if (qExactRadial && qUsable && mold.geometryAsset->analytic.has_value() &&
                   zarncli::qTqMoldHasAnalyticMilliDegreeAuthority(mold) && qNonSquare) {
            oJoinRadialGroup(scan.exactGroups, mold, index, quantity);
        }
        // Not an else branch: this test depends on the capability kind and its own option,
        // independently of the exact group above.
        if (qImportedRadial && qUsable && kind == TqMoldManualAngleCapabilityKind::ImportedAnglePreparation &&
            qNonSquare) {
            oJoinRadialGroup(scan.importedGroups, mold, index, quantity);
        }
        if (!qFreeAngleMold(mold)) continue;
        scan.qHasFreeAngleMold = true;
        // Square footprints still supply grid angles below but do not count towards radial work.
        if (qNonSquare) scan.freeAngleNonSquareCopies += quantity;
        for (const zarncli::TqGeometryOrientation& record : mold.geometryAsset->orientations) {
            const std::int32_t grid = record.gridAngleMilliDeg;
            if (grid == 0) continue;
            // 45000 % 30000 is 15000 and goes to the fifteen list; 60000 % 30000 is 0 and goes to
            // the other.
            oAddDistinct(grid % 30000 == 15000 ? scan.fifteenGridAngles : scan.otherGridAngles, grid);
        }
    }
    std::sort(scan.fifteenGridAngles.begin(), scan.fifteenGridAngles.end());
    std::sort(scan.otherGridAngles.begin(), scan.otherGridAngles.end());
    return scan;
}

// The angles one fan of a group carries: every copy on a single spider, about half of them
// on each spider of a straight arm.
std::int64_t gFanCount(std::int64_t copies, const TqArmSpec& arm) {
    // On a straight arm 5 copies stay one fan of 5, while 7 copies give (7 + 1) / 2 = 4, the
    // larger half.
    return !arm.qSingleSpider() && copies > 5 ? (copies + 1) / 2 : copies;
}

struct TqExactFanSpec {
    std::int64_t count = 0;
    std::string assetId;
};

// Lists the distinct fans of evenly spaced angles worth an exact lane, at most four. A group
// qualifies by its fan count and by having at least one fan angle that its mold is not yet
// licensed for.
std::vector<TqExactFanSpec> gExactFanSpecs(const std::vector<TqRadialGroup>& groups, const std::vector<TqMold>& molds,
                                           const TqArmSpec& arm) {
    std::vector<TqExactFanSpec> specs;
    for (const TqRadialGroup& group : groups) {
        const std::int64_t n = gFanCount(group.copies, arm);
        // The step must be a whole number of millidegrees, so 7 and 11 drop out: 360000 / 8 is
        // 45000, but 360000 / 7 leaves a remainder.
        if (n < 3 || n > 12 || 360000 % n != 0) continue;
        bool qNewAngle = false;
        for (std::int64_t k = 0; k < n && !qNewAngle; ++k) {
            const auto angle = static_cast<std::int32_t>(k * (360000 / n));
            // A fan of 4 stands at 0, 90000, 180000 and 270000; if all of them are licensed, the
            // group adds no new angle and gets no lane.
            qNewAngle = !zarncli::qTqMoldOrientationLicensed(molds[group.firstMoldIndex], angle);
        }
        // Groups that differ in weight or size can share an asset and a count. A lane's policy
        // carries just those two, so a second spec would repeat the same search.
        const bool qKnown = std::any_of(specs.begin(), specs.end(), [&](const TqExactFanSpec& spec) {
            return spec.count == n && spec.assetId == group.assetId;
        });
        if (qNewAngle && !qKnown) specs.push_back({n, group.assetId});
    }
    // Sorting before the cut makes the choice independent of mold order: the smallest counts are
    // kept, with the asset id breaking ties.
    std::sort(specs.begin(), specs.end(), [](const TqExactFanSpec& a, const TqExactFanSpec& b) {
        return a.count != b.count ? a.count < b.count : a.assetId < b.assetId;
    });
    if (specs.size() > 4) specs.resize(4);
    return specs;
}

// Describes each imported group as a candidate with its fan count, base headings and licensed
// angles, and leaves the choice of fans to gTqImportedRadialFanSelections.
std::vector<TqImportedRadialFanSelection> gImportedFanSelections(const std::vector<TqRadialGroup>& groups,
                                                                 const std::vector<TqMold>& molds,
                                                                 const TqArmSpec& arm) {
    std::vector<TqImportedRadialFanGroupCandidate> candidates;
    for (const TqRadialGroup& group : groups) {
        if (group.firstMoldIndex < 0 || static_cast<std::size_t>(group.firstMoldIndex) >= molds.size()) continue;
        const TqMold& first = molds[group.firstMoldIndex];
        TqImportedRadialFanGroupCandidate candidate;
        // The clamp has to come before the cast, because the count is a 64-bit sum and could
        // exceed the 32-bit field.
        candidate.moldCount =
            static_cast<std::int32_t>(std::min<std::int64_t>(gFanCount(group.copies, arm), INT32_MAX));
        candidate.firstMoldIndex = group.firstMoldIndex;
        candidate.assetId = group.assetId;
        for (const zarncli::TqGeometryOrientation& record : first.geometryAsset->orientations) {
            // Folds a heading into 0 to 89999. The second modulo handles negative angles: -30000 %
            // 90000 stays -30000, and adding 90000 gives 60000; 120000 folds to 30000.
            oAddDistinct(candidate.baseHeadings, ((record.angleMilliDeg % 90000) + 90000) % 90000);
        }
        candidate.licensedAngles = zarncli::gTqMoldLicensedOrientations(first);
        candidates.push_back(std::move(candidate));
    }
    return gTqImportedRadialFanSelections(std::move(candidates), 3, 16);
}

// Names the plan by the lane families it contains. Imported fans take precedence, so a plan with
// both kinds of fan is marked imported-radial and does not mention the exact ones.
std::wstring gSchemaId(bool qExact, bool qImported, bool qFifteen) {
    std::wstring id = L"zarn.shape-search.portfolio";
    if (qImported) {
        id += L".imported-radial";
    } else if (qExact) {
        id += L".exact-radial";
    }
    if (qFifteen) id += L".fifteen-refinement";
    return id + L".v1";
}

// Lane i's share of a budget split over `lanes` lanes; the first lanes take the remainder.
std::int32_t gShare(std::int32_t budget, std::size_t lanes, std::size_t i) {
    const auto k = static_cast<std::int32_t>(lanes);
    // The shares add up to the whole budget: 50000 over three lanes gives 16667, 16667 and 16666.
    // The lane count must not be zero.
    return budget / k + (static_cast<std::int32_t>(i) < budget % k ? 1 : 0);
}

// The text after an asset id's first ":", or the whole id without one.
std::string gAssetDigest(const std::string& assetId) {
    const std::size_t colon = assetId.find(':');
    return colon == std::string::npos ? assetId : assetId.substr(colon + 1);
}

// Sets the id, kind and budget; headings, fan data and lane flags keep their defaults until the
// caller fills them in.
TqShapeSearchLane gLane(std::wstring id, TqShapeProposalKind kind, std::int32_t probeBudget) {
    TqShapeSearchLane lane;
    lane.id = std::move(id);
    lane.policy.kind = static_cast<std::uint32_t>(kind);
    lane.probeBudget = probeBudget;
    return lane;
}

}  // namespace

// Requires 0, 90000 and at least one further licensed angle. A mold with the four quarter turns
// qualifies, since 180000 counts as further; one with just 0 and 90000 does not.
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
    return qZero && qQuarter && qOther;
}

bool qHasFreeManualConstraint(const std::vector<TqPlacementConstraint>& constraints, const std::vector<TqMold>& molds) {
    for (const TqPlacementConstraint& constraint : constraints) {
        if (constraint.mode != kTqPlacementExact && constraint.mode != kTqPlacementExactAuthorized &&
            constraint.mode != kTqPlacementFixedAngle) {
            continue;
        }
        // An index without a mold counts as free, which steers the plan away from the lanes that
        // assume ordinary angles.
        if (constraint.moldIndex < 0 || static_cast<std::size_t>(constraint.moldIndex) >= molds.size()) return true;
        const bool qAsset = molds[constraint.moldIndex].geometryAsset != nullptr;
        const std::int32_t angle = constraint.angleMilliDeg;
        // A mold with an asset may stand at any multiple of 90000, one without an asset just at 0
        // or 90000. So 180000 is free for the second and not for the first.
        if (qAsset ? angle % 90000 != 0 : angle != 0 && angle != 90000) return true;
    }
    return false;
}

// Looks for a constraint whose angle is not licensed and would need imported preparation. With
// qAuthorizedOnly the angle must also be authorized for the mold. Unlike qHasFreeManualConstraint,
// it passes over an index without a mold.
bool qHasImportedManualAngleConstraint(const std::vector<TqPlacementConstraint>& constraints,
                                       const std::vector<TqMold>& molds, bool qAuthorizedOnly) {
    for (const TqPlacementConstraint& constraint : constraints) {
        if (constraint.mode != kTqPlacementExactAuthorized && constraint.mode != kTqPlacementFixedAngle) continue;
        if (constraint.moldIndex < 0 || static_cast<std::size_t>(constraint.moldIndex) >= molds.size()) continue;
        const TqMold& mold = molds[constraint.moldIndex];
        if (zarncli::qTqMoldOrientationLicensed(mold, constraint.angleMilliDeg)) continue;
        if (zarncli::gTqMoldManualAngleCapability(mold).kind !=
            TqMoldManualAngleCapabilityKind::ImportedAnglePreparation) {
            continue;
        }
        if (!qAuthorizedOnly || zarncli::qTqMoldManualAngleAuthorized(mold, constraint.angleMilliDeg)) return true;
    }
    return false;
}

std::wstring gWidenBytes(const std::string& text) {
    std::wstring wide;
    // Maps each byte to one wide character without decoding UTF-8. The step through unsigned char
    // keeps bytes from 0x80 up positive: 0xE9 becomes 233 and is not sign-extended.
    for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

bool qImportedFanLane(const TqShapeSearchLane& lane) {
    return qShapeProposalKindIs(lane.policy, TqShapeProposalKind::ImportedRadialFan);
}

// Builds the lanes in a fixed order: compatibility, quarter turns, radial ring, grid expansions,
// exact fans, fifteen-degree refinement, imported fans. The registry pointer is stored in the
// imported lanes' policies without being used here, so the registry must outlive their use.
TqShapeSearchPlan gShapeSearchPlan(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                   const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                                   const TqLayoutOptions& options,
                                   zarncli::TqImportedAngleAuthorityRegistry* pImportedAngles) {
    const TqMoldScan scan = gScanMolds(molds, quantities, constraints, options);
    TqShapeSearchPlan plan;
    plan.rotationFreeCopies = scan.rotationFreeCopies;
    plan.qFreeManualConstraint = scan.qFreeManualConstraint;

    const std::vector<TqExactFanSpec> specs = gExactFanSpecs(scan.exactGroups, molds, arm);
    const std::vector<TqImportedRadialFanSelection> selections =
        gImportedFanSelections(scan.importedGroups, molds, arm);
    plan.qHasImportedSelections = !selections.empty();
    // Three non-square free-angle copies are enough for radial work, and so is a single fan of
    // either kind.
    plan.qRadialWork = scan.freeAngleNonSquareCopies > 2 || !specs.empty() || !selections.empty();
    const bool qGridAngles = !scan.fifteenGridAngles.empty() || !scan.otherGridAngles.empty();
    plan.qShapeSearch = qGridAngles || !specs.empty() || !selections.empty();
    if (!plan.qShapeSearch) {
        TqShapeSearchLane single = gLane(L"single", TqShapeProposalKind::AllPermitted, kCompatibilityProbeBudget);
        plan.lanes.push_back(std::move(single));
        plan.totalProbeLimit = kCompatibilityProbeBudget;
        return plan;
    }
    plan.schemaId = gSchemaId(!specs.empty(), !selections.empty(), !scan.fifteenGridAngles.empty());

    // Each lane family splits this amount among its own lanes, so a plan with several families can
    // spend it more than once.
    const std::int32_t expansion = options.searchProfile.mode == TqSearchMode::fast ? 16384 : 50000;
    auto addCompatibility = [&plan] {
        plan.lanes.push_back(gLane(L"compatibility", TqShapeProposalKind::LegacyPair, kCompatibilityProbeBudget));
        plan.compatibilityProbeLimit = kCompatibilityProbeBudget;
    };
    // With a free manual constraint the compatibility, quarter-turn and first radial ring lanes
    // are left out; the grid, fan and refinement lanes below are still added.
    if (!scan.qFreeManualConstraint) {
        addCompatibility();
        if (scan.qHasFreeAngleMold) {
            plan.lanes.push_back(
                gLane(L"quarter-turn-canonical", TqShapeProposalKind::QuarterTurns, gShare(expansion, 3, 0)));
            TqShapeSearchLane half =
                gLane(L"quarter-turn-180", TqShapeProposalKind::PreferredHeading, gShare(expansion, 3, 1));
            half.policy.headingMilliDeg = 180000;
            plan.lanes.push_back(std::move(half));
            TqShapeSearchLane threeQuarter =
                gLane(L"quarter-turn-270", TqShapeProposalKind::PreferredHeading, gShare(expansion, 3, 2));
            threeQuarter.policy.headingMilliDeg = 270000;
            plan.lanes.push_back(std::move(threeQuarter));
            if (plan.qRadialWork) {
                // When fifteen-degree angles exist, this ring keeps to the thirty-degree table and
                // the refinement ring further down takes the fifteen-degree offsets; otherwise it
                // may use every permitted angle.
                const TqShapeProposalKind kind = scan.fifteenGridAngles.empty()
                                                     ? TqShapeProposalKind::AllPermitted
                                                     : TqShapeProposalKind::ThirtyDegreeTable;
                TqShapeSearchLane ring = gLane(L"radial-ring", kind, kRadialRingProbeBudget);
                ring.qPolarOnly = true;
                ring.qRadialLane = true;
                plan.lanes.push_back(std::move(ring));
            }
        }
    }
    for (std::size_t i = 0; i < scan.otherGridAngles.size(); ++i) {
        const std::int32_t angle = scan.otherGridAngles[i];
        TqShapeSearchLane lane = gLane(L"expansion-base-" + std::to_wstring(angle), TqShapeProposalKind::ExpansionBase,
                                       gShare(expansion, scan.otherGridAngles.size(), i));
        lane.policy.baseMilliDeg = angle;
        plan.lanes.push_back(std::move(lane));
    }
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // The id shows at most 12 characters of the digest, while the policy below carries the
        // full asset id that identifies the fan.
        TqShapeSearchLane lane = gLane(L"exact-radial-fan-" + std::to_wstring(specs[i].count) + L"-" +
                                           gWidenBytes(gAssetDigest(specs[i].assetId).substr(0, 12)),
                                       TqShapeProposalKind::ExactRadialFan, gShare(expansion, specs.size(), i));
        lane.policy.radialCount = static_cast<std::uint32_t>(specs[i].count);
        lane.policy.assetId = specs[i].assetId;
        lane.qPolarOnly = true;
        lane.qRadialLane = true;
        plan.lanes.push_back(std::move(lane));
    }
    if (!scan.fifteenGridAngles.empty()) {
        if (plan.qRadialWork) {
            TqShapeSearchLane ring = gLane(L"fifteen-refinement-radial-ring", TqShapeProposalKind::FifteenDegreeOffsets,
                                           kRadialRingProbeBudget);
            ring.qPolarOnly = true;
            ring.qRadialLane = true;
            ring.qRefinementLane = true;
            plan.lanes.push_back(std::move(ring));
        }
        for (std::size_t i = 0; i < scan.fifteenGridAngles.size(); ++i) {
            const std::int32_t angle = scan.fifteenGridAngles[i];
            TqShapeSearchLane lane =
                gLane(L"fifteen-refinement-base-" + std::to_wstring(angle), TqShapeProposalKind::ExpansionBase,
                      gShare(expansion, scan.fifteenGridAngles.size(), i));
            lane.policy.baseMilliDeg = angle;
            lane.qRefinementLane = true;
            plan.lanes.push_back(std::move(lane));
        }
    }
    if (!selections.empty()) {
        // Happens when a free manual constraint removed the ordinary lanes and there are no grid
        // angles or exact fans. The compatibility lane then goes first, so the plan does not
        // consist of imported fans alone.
        if (plan.lanes.empty()) addCompatibility();
        for (std::size_t i = 0; i < selections.size(); ++i) {
            const TqImportedRadialFanSelection& selection = selections[i];
            std::wstring id = L"imported-radial-fan-" + std::to_wstring(selection.moldCount) + L"-base-" +
                              std::to_wstring(selection.baseMilliDeg);
            // The step is named when the fan does not close a full circle: 6 molds at 60000 make
            // 360000 and add nothing, 5 at 60000 make 300000 and add "-step-60000". The product is
            // taken in 64 bits to avoid overflow.
            if (static_cast<std::int64_t>(selection.moldCount) * selection.stepMilliDeg != 360000) {
                id += L"-step-" + std::to_wstring(selection.stepMilliDeg);
            }
            id += L"-" + gWidenBytes(gAssetDigest(selection.assetId));
            TqShapeSearchLane lane =
                gLane(std::move(id), TqShapeProposalKind::ImportedRadialFan, gShare(expansion, selections.size(), i));
            lane.policy.baseMilliDeg = selection.baseMilliDeg;
            lane.policy.radialCount = static_cast<std::uint32_t>(selection.moldCount);
            lane.policy.assetId = selection.assetId;
            lane.policy.pImportedAngles = pImportedAngles;
            lane.policy.radialStepMilliDeg = selection.stepMilliDeg;
            lane.qPolarOnly = true;
            lane.qRadialLane = true;
            // gPrepareImportedFanLanes and gImportedFanLaneTag read the mold index and angles from
            // the lane, so both must be set for its angles to be prepared and named.
            lane.fanMoldIndex = selection.firstMoldIndex;
            lane.fanAngles = selection.angles;
            plan.lanes.push_back(std::move(lane));
        }
    }
    return plan;
}

}  // namespace tqlayout
