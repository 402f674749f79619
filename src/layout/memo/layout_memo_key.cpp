#include "layout/memo/layout_memo_key.h"

#include <algorithm>

#include "layout/memo/canonical_bytes.h"
#include "layout/options/layout_options.h"
#include "layout_state/layout_thread_state.h"

namespace {

using namespace tqlayout;

bool qAnySolverScopeSet() {
    return gpLayoutProfile != nullptr || gMinimumMoldToMoldClearanceUm != 0 || gAllowOverhangWithinEnvelope ||
           gpShapeProbeLedger != nullptr || gpShapeCandidateGateProfile != nullptr ||
           gpShapeCandidateGateDeadline != nullptr || gpShapeProposalPolicy != nullptr;
}

void oPutMold(std::string& out, const TqMold& mold) {
    oPutWideText(out, mold.name);
    oPutSignedRun(out, {mold.footprintXUm, mold.footprintZUm, mold.heightUm});
    oPutDouble(out, mold.weightKg);
    oPutBool(out, mold.qCircleFootprint);
    oPutNarrowText(out, mold.geometryAssetId);
    oPutNarrowText(out, mold.geometryAssetRevision);
    const zarncli::TqGeometryAsset* pAsset = mold.geometryAsset.get();
    oPutBool(out, pAsset != nullptr);
    if (pAsset == nullptr) return;
    oPutNarrowText(out, pAsset->schema);
    oPutNarrowText(out, pAsset->assetId);
    oPutNarrowText(out, pAsset->revision);
    oPutBool(out, pAsset->qValidated);
    oPutBool(out, pAsset->qAuthoritative);
    oPutBool(out, pAsset->qConservativeSolid);
}

void oPutArm(std::string& out, const TqArmSpec& arm) {
    oPutSignedVarint(out, static_cast<std::int32_t>(arm.armType));
    oPutWideText(out, arm.model);
    oPutDouble(out, arm.maxLoadWeightKg);
    oPutSignedRun(out,
                  {arm.diameterUm, arm.rotationEnvelopeDiameterUm, arm.spiderDiameterUm, arm.straightSpiderDiameterUm,
                   arm.centerDeadHeightUm, arm.offsetArmSpiderDiameterUm, arm.offsetArmVertDiameterUm,
                   arm.offsetArmSpiderYOffsetUm, arm.offsetArmHorzDiameterUm, arm.offsetArmRiserHeightUm});
    oPutList(out, arm.offsetArmRiserHeightsUm,
             [](std::string& o, std::int64_t riserUm) { oPutSignedVarint(o, riserUm); });
    oPutList(out, arm.spiders, [](std::string& o, const TqSpider& spider) {
        oPutSignedRun(o, {static_cast<std::int32_t>(spider.side), spider.diameterUm, spider.centerHeightUm});
    });
}

void oPutOptions(std::string& out, const TqLayoutOptions& options) {
    const TqLayoutRuleProfile& rules = options.ruleProfile;
    oPutWideText(out, rules.id);
    for (const bool q : {rules.qRequireEnvelope, rules.qUseCenterDeadHeight, rules.qAllowOverhangWithinEnvelope,
                         rules.qRespectPlacementConstraints, rules.qUseOffsetArmRiser, rules.qAllowInstalledMove}) {
        oPutBool(out, q);
    }
    for (const std::int32_t weight :
         {rules.placedCountWeight, rules.spiderUtilizationWeight, rules.axisBalanceObjectiveWeight,
          rules.balanceWeightPenaltyWeight, rules.spacingWeight}) {
        oPutSignedVarint(out, weight);
    }
    oPutWideText(out, rules.geometryOracleVersion);
    oPutSignedVarint(out, rules.moldToMoldClearanceMinUm);
    oPutSignedVarint(out, rules.moldToMoldClearanceTargetUm);

    // The values the solve really runs with once the mode's floors apply, so that a value the
    // floors raise anyway does not split the key; the mode and the stated flag stay as asked.
    const TqLayoutSearchProfile& search = options.searchProfile;
    const TqLayoutSearchProfile effective = gOptionsWithSearchDefaults(options).searchProfile;
    oPutSignedVarint(out, static_cast<std::int32_t>(search.mode));
    oPutSignedVarint(out, effective.timeBudgetMs);
    oPutBool(out, search.qTimeBudgetStated);
    oPutSignedVarint(out, effective.maxSequenceVariants);
    oPutSignedVarint(out, search.randomSeed);
    for (const bool q : {search.qDeterministic, search.qProfile, search.qLoadOnly, search.qUseGreedy,
                         effective.qUseSequenceVns, effective.qUseEvolutionaryDecoder, search.qUsePolarRings,
                         search.qUseExactRadialAngles, search.qUseImportedRadialAngles}) {
        oPutBool(out, q);
    }
    oPutBool(out, options.qCn);
}

void oPutConstraint(std::string& out, const TqPlacementConstraint& constraint) {
    oPutSignedRun(out, {constraint.moldIndex, constraint.angleMilliDeg});
    oPutBool(out, constraint.upper);
    oPutSignedRun(out, {constraint.xUm, constraint.zUm, constraint.mode});
}

}  // namespace

TqLayoutMemoRefusal gLayoutMemoRefusal(std::span<const TqMold> molds, const TqLayoutOptions& options) {
    const TqLayoutSearchProfile& search = options.searchProfile;
    const bool qLiveDeadline =
        !search.qDeterministic && gOptionsWithSearchDefaults(options).searchProfile.timeBudgetMs >= 1;
    if (qLiveDeadline) return kMemoRefusalLiveDeadline;
    if (search.qProfile) return kMemoRefusalProfile;
    const bool qAssetWithoutId = std::any_of(molds.begin(), molds.end(), [](const TqMold& mold) {
        return mold.geometryAsset != nullptr && mold.geometryAsset->assetId.empty();
    });
    if (qAssetWithoutId) return kMemoRefusalAssetWithoutId;
    if (qAnySolverScopeSet()) return kMemoRefusalSolverScope;
    return kMemoRefusalNone;
}

std::string gLayoutMemoKey(TqLayoutMemoForm form, std::span<const TqMold> molds,
                           std::span<const std::int32_t> quantities, const TqArmSpec& arm,
                           std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options) {
    const bool qConstrained = form == kMemoFormConstrained;
    std::string key;
    key.reserve(48 * molds.size() + (qConstrained ? 12 * constraints.size() : 0) + 192);
    oPutByte(key, static_cast<std::uint8_t>(form));
    oPutList(key, molds, oPutMold);
    oPutList(key, quantities, [](std::string& o, std::int32_t quantity) { oPutSignedVarint(o, quantity); });
    oPutArm(key, arm);
    oPutOptions(key, options);
    if (qConstrained) oPutList(key, constraints, oPutConstraint);
    return key;
}
