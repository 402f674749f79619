/*
 * Decides whether a layout question may use the memo and writes an accepted one as a canonical
 * byte string. The key holds, in fixed order, the form, the molds, the quantities, the arm, the
 * options and, for the constrained form, the constraints. Whatever can change an answer has to be
 * either in these bytes or a reason to refuse, since two questions with equal keys share one
 * stored answer. Molds given as copies are written out as single molds of quantity 1, and both
 * ways of giving molds share the same refusal order and key layout.
 */
#include "layout/memo/layout_memo_key.h"

#include <algorithm>

#include "layout/memo/canonical_bytes.h"
#include "layout/options/layout_options.h"
#include "layout_state/layout_thread_state.h"

namespace {

using namespace tqlayout;

// This solver state is set outside the question's arguments and is not written into the key, so a
// question asked while one of these is set could not be told apart from the plain one.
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
    // The presence flag keeps a mold without an asset distinct from one whose asset has empty
    // texts; without an asset the mold's bytes end here.
    oPutBool(out, pAsset != nullptr);
    if (pAsset == nullptr) return;
    // Only the asset's identity and flags are written, not its geometry. Assets that agree in
    // these fields give equal bytes, which is why an asset with an empty id is refused.
    oPutNarrowText(out, pAsset->schema);
    oPutNarrowText(out, pAsset->assetId);
    oPutNarrowText(out, pAsset->revision);
    oPutBool(out, pAsset->qValidated);
    oPutBool(out, pAsset->qAuthoritative);
    oPutBool(out, pAsset->qConservativeSolid);
}

// The fields are written by position, without names, and the risers and spiders in list order, so
// the same spiders listed in another order make another key.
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

// An option that can change the solve must be written here, or questions that differ in it would
// share an answer.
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
    // Only the sequence and evolutionary switches are taken from `effective`; the others are
    // written as asked.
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

bool qAssetWithoutId(const TqMold& mold) {
    return mold.geometryAsset != nullptr && mold.geometryAsset->assetId.empty();
}

// The refusal once the molds' own reason, if any, is known: the options' reasons come first.
TqLayoutMemoRefusal gMemoRefusalGiven(bool qAnyAssetWithoutId, const TqLayoutOptions& options) {
    const TqLayoutSearchProfile& search = options.searchProfile;
    // The time budget is judged after the search defaults, as the solve sees it. With an effective
    // budget of 500 ms a question is refused unless it is deterministic; with 0 it passes this
    // test either way.
    const bool qLiveDeadline =
        !search.qDeterministic && gOptionsWithSearchDefaults(options).searchProfile.timeBudgetMs >= 1;
    if (qLiveDeadline) return kMemoRefusalLiveDeadline;
    if (search.qProfile) return kMemoRefusalProfile;
    if (qAnyAssetWithoutId) return kMemoRefusalAssetWithoutId;
    if (qAnySolverScopeSet()) return kMemoRefusalSolverScope;
    return kMemoRefusalNone;
}

// A negative count adds nothing, so counts of 2, -1 and 3 give 5. Each count is widened before the
// addition, so the sum is not held to 32 bits.
std::size_t gCopyCount(TqLayoutMoldCopies copies) {
    std::size_t total = 0;
    for (const std::int32_t count : copies.counts) total += static_cast<std::size_t>(std::max<std::int32_t>(count, 0));
    return total;
}

// The key with the mold and quantity lists written by `putLists`.
template <typename PutLists>
std::string gMemoKeyWith(TqLayoutMemoForm form, std::size_t moldCount, const TqArmSpec& arm,
                         std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options,
                         PutLists putLists) {
    const bool qConstrained = form == kMemoFormConstrained;
    std::string key;
    // An estimate that spares regrowth and does not limit the key: 3 molds and 2 constraints in
    // the constrained form reserve 144 + 24 + 192 = 360 bytes.
    key.reserve(48 * moldCount + (qConstrained ? 12 * constraints.size() : 0) + 192);
    // The form leads, so the same molds, arm and options asked in two forms get different keys.
    oPutByte(key, static_cast<std::uint8_t>(form));
    putLists(key);
    oPutArm(key, arm);
    oPutOptions(key, options);
    // In other forms the constraints passed in leave no trace in the key, so they do not split it.
    if (qConstrained) oPutList(key, constraints, oPutConstraint);
    return key;
}

}  // namespace

TqLayoutMemoRefusal gLayoutMemoRefusal(std::span<const TqMold> molds, const TqLayoutOptions& options) {
    return gMemoRefusalGiven(std::any_of(molds.begin(), molds.end(), qAssetWithoutId), options);
}

// Needs a count for each mold. A mold with a count below 1 cannot cause a refusal, in step with
// the key, which leaves that mold out.
TqLayoutMemoRefusal gLayoutMemoRefusal(TqLayoutMoldCopies copies, const TqLayoutOptions& options) {
    bool qAny = false;
    for (std::size_t i = 0; i < copies.molds.size() && !qAny; ++i) {
        qAny = copies.counts[i] >= 1 && qAssetWithoutId(copies.molds[i]);
    }
    return gMemoRefusalGiven(qAny, options);
}

std::string gLayoutMemoKey(TqLayoutMemoForm form, std::span<const TqMold> molds,
                           std::span<const std::int32_t> quantities, const TqArmSpec& arm,
                           std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options) {
    return gMemoKeyWith(form, molds.size(), arm, constraints, options, [&](std::string& key) {
        oPutList(key, molds, oPutMold);
        oPutList(key, quantities, [](std::string& o, std::int32_t quantity) { oPutSignedVarint(o, quantity); });
    });
}

std::string gLayoutMemoKey(TqLayoutMemoForm form, TqLayoutMoldCopies copies, const TqArmSpec& arm,
                           std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options) {
    // Must equal the number of mold blocks written below; both treat a count below 1 as no copy.
    const std::size_t copyCount = gCopyCount(copies);
    return gMemoKeyWith(form, copyCount, arm, constraints, options, [&](std::string& key) {
        // Each mold's bytes are written once and repeated for its further copies.
        oPutUnsignedVarint(key, copyCount);
        // Counts of 2, 0 and 1 write the first mold's block twice, skip the second and write the
        // third's once, after a copy count of 3.
        for (std::size_t i = 0; i < copies.molds.size(); ++i) {
            if (copies.counts[i] < 1) continue;
            const std::size_t start = key.size();
            oPutMold(key, copies.molds[i]);
            const std::size_t length = key.size() - start;
            // The count is at least 1 here, so the subtraction cannot go negative before the cast.
            // A 60-byte block with count 3 reserves room for 120 more bytes.
            key.reserve(key.size() + length * static_cast<std::size_t>(copies.counts[i] - 1));
            // The block is named by its offset in the key, which stays valid even if the buffer
            // moves.
            for (std::int32_t copy = 1; copy < copies.counts[i]; ++copy) key.append(key, start, length);
        }
        oPutUnsignedVarint(key, copyCount);
        // The quantity list has one entry per copy, each 1, because the repeats are already
        // spelled out in the mold list.
        for (std::size_t i = 0; i < copyCount; ++i) oPutSignedVarint(key, 1);
    });
}
