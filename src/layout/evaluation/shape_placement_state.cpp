/*
 * Keeps one spider's placed molds ready for repeated feasibility checks and lets the list grow one
 * footprint at a time. gBuild fills the records and an empty pair of span caches for each.
 * qCandidateFeasible runs the cheap refusals first, then the boundary checks, then the pairs, and
 * parks the accepted record with its grids. oAppend moves that parked result into the store, while
 * oAppendDerived takes a footprint in whatever the check says. Both advance the generation hash,
 * so the caller's list must grow by the same footprint before the next check.
 */
#include "layout/evaluation/shape_placement_state.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout_state/layout_thread_state.h"

using namespace zarncli;

namespace {

constexpr std::uint64_t kGenerationSeed = 0x14650fb0739d0383ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// Folds one footprint into the hash by xor and multiply, one whole 64-bit value at a time. The
// result depends on order, so the same footprints listed differently give another hash. Advancing
// a stored hash by one footprint equals hashing the longer list from the seed, which is why an
// append needs no pass over the list.
std::uint64_t gAdvanceGeneration(std::uint64_t h, const TqFootprintRect& rect) {
    const std::int64_t a = rect.angleMilliDeg;
    std::int64_t code = a + 4;
    // Quarter turns take the codes 0 to 3: 90000 gives 1 and 270000 gives 3, while 360000 would
    // give 4 and throws, as does -90000. Another angle keeps its value plus 4, so 45000 gives
    // 45004.
    if (a % 90000 == 0) {
        code = a / 90000;
        if (code < 0 || code > 3) throw std::invalid_argument("invalid quarter-turn mold angle");
    }
    const auto mix = [&h](std::int64_t value) { h = (h ^ static_cast<std::uint64_t>(value)) * kFnvPrime; };
    mix(rect.moldIndex);
    mix(code + 1);
    mix(rect.xUm);
    mix(rect.yUm);
    return h;
}

void oAddToProfile(const TqGeometryEvaluation& evaluation) {
    if (tqlayout::gpLayoutProfile != nullptr)
        oAccumulateTqGeometryEvaluationProfile(*tqlayout::gpLayoutProfile, evaluation);
}

double gClearanceMm(std::int64_t um) { return um > 0 ? static_cast<double>(um) / 1000.0 : 0.0; }

// The loop asks about the placed footprints and passes over a mold index outside the list. The
// closing test asks about the whole mold list, so a mold that is not placed yet can turn the
// switch on too.
bool qNeedsNativeDescriptors(const std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds) {
    for (const TqFootprintRect& rect : rects) {
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) continue;
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        if (!qMoldNamesAsset(mold) && !qTqMoldOrientationLicensed(mold, rect.angleMilliDeg) &&
            qTqMoldHasAnalyticMilliDegreeAuthority(mold)) {
            return true;
        }
    }
    return std::any_of(molds.begin(), molds.end(), [](const TqMold& mold) {
        return qTqMoldHasUsableGeometryAsset(mold) && mold.geometryAsset->analytic.has_value() &&
               !mold.geometryAsset->analytic->qFullBaseFootprint;
    });
}

// Moves a record's grid pair into the state's store and points the record at it.
void oAdoptNativeGrids(TqShapePlacementStateData& d, TqNativeGridStore& grids, TqPlacedGeometry& record) {
    // Only the front pair is moved and the rest is dropped, so this suits a store filled for a
    // single footprint.
    if (grids.empty()) return;
    d.nativeGrids.push_back(std::move(grids.front()));
    grids.clear();
    // The pair has a new address after the move, so both pointers of a native record must follow
    // it; otherwise they would still refer to the store just cleared. A custom record's pointers
    // are left as they are.
    if (record.pSearchGrid != nullptr && !record.qCustom) {
        record.pSearchGrid = &d.nativeGrids.back().first;
        record.pRefineGrid = &d.nativeGrids.back().second;
    }
}

// Keeps the records and the two cache queues equally long, because one index addresses all three
// in the pair loop.
void oAppendRecord(TqShapePlacementStateData& d, TqPlacedGeometry record) {
    d.records.push_back(std::move(record));
    d.searchSpanCaches.emplace_back();
    d.refineSpanCaches.emplace_back();
}

}  // namespace

TqImportedAngleAuthorityRegistryLimits gLayoutImportedAngleLimits() {
    TqImportedAngleAuthorityRegistryLimits limits;
    limits.maxPreparedAngles = 16;
    limits.maxResidentBytes = 536870912;
    limits.preparation = {4000000, 64000000, 16000000, 268435456, nullptr, nullptr};
    return limits;
}

TqPlacedGeometryBuild gStateRecordBuild(const TqShapePlacementStateData& d, const std::vector<TqMold>& molds) {
    TqPlacedGeometryBuild build;
    build.centerGapMm = d.centerGapMm;
    build.qUpperSpider = d.qUpperSpider;
    // The build holds plain pointers to the mold list and to the state's arm, so it must not
    // outlive either.
    build.pMolds = &molds;
    build.pArm = &d.activeArm;
    build.qCountAssetIssues = true;
    build.qNativeDescriptors = d.qNativeDescriptors;
    build.qAllowImportedAnglePreparation = false;
    build.cancel = d.cancel;
    build.cancelContext = d.cancelContext;
    return build;
}

std::uint64_t TqShapePlacementState::gGenerationHash(const std::vector<TqFootprintRect>& rects) {
    std::uint64_t h = kGenerationSeed;
    for (const TqFootprintRect& rect : rects) h = gAdvanceGeneration(h, rect);
    return h;
}

const TqGeometryEvaluation& TqShapePlacementState::gBaseEvaluation() const { return gData().baseEvaluation; }

const TqShapePlacementStateData& TqShapePlacementState::gData() const {
    if (data_ == nullptr) throw std::logic_error("empty shape placement state");
    return *data_;
}

TqShapePlacementStateData& TqShapePlacementState::oData() {
    if (data_ == nullptr) throw std::logic_error("empty shape placement state");
    return *data_;
}

TqShapePlacementState TqShapePlacementState::gBuild(const std::vector<TqFootprintRect>& rects, bool qUpper,
                                                    const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                                    std::int64_t spiderRadiusUm, const TqLayoutRuleProfile& ruleProfile,
                                                    TqGeometryCancel cancel, const void* cancelContext,
                                                    bool qFreeAngle) {
    TqShapePlacementState state;
    state.data_ = std::make_unique<TqShapePlacementStateData>();
    TqShapePlacementStateData& d = *state.data_;
    d.qUpperSpider = qUpper;
    d.cancel = cancel;
    d.cancelContext = cancelContext;
    d.lastCandidateRecord.moldIndex = -1;

    // Only the chosen spider's list is filled, so the base evaluation is given no molds of the
    // other spider.
    TqLayoutResult result;
    result.spiderRadiusUm = spiderRadiusUm;
    result.sphereRadiusUm = gLayoutSphereRadiusUm(result, arm);
    result.centerGapUm = gLayoutCenterGapUm(result, arm);
    result.offsetArmRiserHeightUm =
        arm.armType == TqArmType::OffsetArm ? std::max<std::int64_t>(arm.offsetArmRiserHeightUm, 0) : 0;
    (qUpper ? result.upperPlacedRects : result.lowerPlacedRects) = rects;
    d.baseEvaluation =
        gEvaluateLayoutGeometry(result, molds, arm, ruleProfile, nullptr, cancel, cancelContext, false, false);
    // A base without a custom evaluation counts as feasible; only a custom evaluation that failed
    // blocks the state.
    d.qBaseGeometryFeasible = !d.baseEvaluation.qCustomEvaluated || d.baseEvaluation.qCustomFeasible;

    d.activeArm = gLayoutActiveArm(result, arm);
    d.centerGapMm = static_cast<double>(result.centerGapUm) / 1000.0;
    d.sphereRadiusMm = static_cast<double>(gLayoutSphereRadiusUm(result, d.activeArm)) / 1000.0;
    d.spiderRadiusMm = static_cast<double>(spiderRadiusUm) / 1000.0;
    d.qAllowOverhangWithinEnvelope = ruleProfile.qAllowOverhangWithinEnvelope;
    // Must be settled before the records are built below, since gStateRecordBuild copies the
    // switch.
    d.qNativeDescriptors = qFreeAngle || qNeedsNativeDescriptors(rects, molds);
    const std::int64_t m = ruleProfile.moldToMoldClearanceMinUm;
    d.minClearanceMm = gClearanceMm(m);
    // A target below the minimum is raised to it: a minimum of 5000 with a target of 3000 gives 5
    // mm for both.
    d.targetClearanceMm = gClearanceMm(std::max(m, ruleProfile.moldToMoldClearanceTargetUm));

    TqGeometryEvaluation scratch;
    scratch.qProfiling = tqlayout::gpLayoutProfile != nullptr;
    (void)gBuildPlacedGeometry(gStateRecordBuild(d, molds), rects, scratch, d.nativeGrids, d.importedAngles, d.records);
    oAddToProfile(scratch);
    d.searchSpanCaches.resize(d.records.size());
    d.refineSpanCaches.resize(d.records.size());

    d.envelopeSphereRadiusMm = d.sphereRadiusMm;
    d.qOffsetArm = d.activeArm.armType == TqArmType::OffsetArm;
    // For other arm types the validity flag keeps its initial true. The geometry is asked for with
    // a radius in millimetres, so a spider diameter of 600000 micrometres is passed as 300.
    if (d.qOffsetArm) {
        d.offsetArmGeometry =
            d.activeArm.gOffsetArmGeometry(static_cast<double>(d.activeArm.gSpiderDiameterUm()) / 1000.0 / 2.0);
        d.qOffsetArmGeometryValid = d.offsetArmGeometry.qValid();
    }
    d.generationHash = gGenerationHash(rects);
    return state;
}

bool TqShapePlacementState::qCandidateFeasible(const TqFootprintRect& candidate,
                                               const std::vector<TqFootprintRect>& placed,
                                               const std::vector<TqMold>& molds, TqGeometryEvaluation& evaluation) {
    TqShapePlacementStateData& d = oData();
    evaluation.qProfiling = tqlayout::gpLayoutProfile != nullptr;
    // Cleared before the first early return, so that after a refusal oAppend finds nothing to
    // commit.
    d.qLastCandidateAccepted = false;
    // Costs one pass over the placed list. An infeasible base refuses every candidate, however
    // well it would fit.
    if (gGenerationHash(placed) != d.generationHash || !d.qBaseGeometryFeasible) return false;

    TqNativeGridStore grids;
    std::vector<TqPlacedGeometry> built;
    if (!gBuildPlacedGeometry(gStateRecordBuild(d, molds), {candidate}, evaluation, grids, d.importedAngles, built) ||
        built.size() != 1) {
        return false;
    }
    // Comes after the build because that is what fills the candidate's custom count. With no
    // custom asset on either side and native descriptors off, the answer is false without any
    // geometric check.
    if (d.baseEvaluation.customAssetCount + evaluation.customAssetCount <= 0 && !d.qNativeDescriptors) return false;
    TqPlacedGeometry& record = built.front();

    // One budget serves this candidate's boundary checks and all its pairs, so work spent on the
    // first leaves less for the later ones. Each call starts a fresh one.
    TqVoxelWorkBudget budget(1048576, 16777216);
    TqEnvelopeCheckContext envelope = gEnvelopeCheckContext(d.activeArm, d.spiderRadiusMm, d.envelopeSphereRadiusMm);
    envelope.qOffset = d.qOffsetArm;
    envelope.offset = d.offsetArmGeometry;
    envelope.qEnvelopeValid = d.qOffsetArmGeometryValid;
    envelope.e = &evaluation;
    envelope.budget = &budget;
    envelope.cancel = d.cancel;
    envelope.cancelContext = d.cancelContext;
    // When overhang is allowed the spider boundary is not checked, and the rotation envelope alone
    // bounds the candidate. A failed check and a counted conflict both refuse it.
    if (!d.qAllowOverhangWithinEnvelope &&
        (!qCheckSpiderBoundary(envelope, record) || evaluation.spiderConflictCount != 0)) {
        return false;
    }
    if (!qCheckRotationEnvelope(envelope, record) || evaluation.envelopeConflictCount != 0) return false;

    // These caches are shared by all pairs of this candidate and end with the call. An accepted
    // candidate starts with empty caches once it is appended.
    TqVoxelSpanCache candidateSearch;
    TqVoxelSpanCache candidateRefine;
    TqPairClearanceRun run;
    run.minimumMm = d.minClearanceMm;
    run.targetMm = d.targetClearanceMm;
    run.smallestProvedMm = std::numeric_limits<double>::infinity();
    run.cancel = d.cancel;
    run.cancelContext = d.cancelContext;
    // The bytes of every span cache, sampled after each pair. A pair check changes the caches of
    // its own two records only, so the total is kept as a running sum.
    std::uint64_t bytes = candidateSearch.gAllocatedBytes() + candidateRefine.gAllocatedBytes();
    for (const TqVoxelSpanCache& cache : d.searchSpanCaches) bytes += cache.gAllocatedBytes();
    for (const TqVoxelSpanCache& cache : d.refineSpanCaches) bytes += cache.gAllocatedBytes();
    const auto gHeld = [&](std::size_t i) {
        return d.searchSpanCaches[i].gAllocatedBytes() + d.refineSpanCaches[i].gAllocatedBytes() +
               candidateSearch.gAllocatedBytes() + candidateRefine.gAllocatedBytes();
    };
    for (std::size_t i = 0; i < d.records.size(); ++i) {
        const TqPairSpanCaches caches{&d.searchSpanCaches[i], &d.refineSpanCaches[i], &candidateSearch,
                                      &candidateRefine};
        // Must be read before the pair check, which may grow these caches. With a total of 1000,
        // 300 held before and 450 after, the new total is 1150. The candidate's own caches are in
        // both readings, so their growth is counted once per pair.
        const std::uint64_t before = gHeld(i);
        const bool qGoOn = qCheckPairClearance(d.records[i], record, caches, budget, evaluation, run);
        bytes = bytes - before + gHeld(i);
        evaluation.voxelIndexCachePeakBytes = std::max(evaluation.voxelIndexCachePeakBytes, bytes);
        // The first conflict ends the loop, so after a refusal the evaluation covers only the
        // pairs reached.
        if (!qGoOn || evaluation.pairConflictCount != 0) return false;
    }
    d.qLastCandidateAccepted = true;
    d.lastCandidate = candidate;
    d.lastCandidateRecord = std::move(record);
    d.lastCandidateNativeGrids = std::move(grids);
    // The record points into the moved queue's element, which keeps its address.
    return true;
}

// Commits the last accepted candidate and does nothing if there is none. The record comes from
// that candidate but the hash from rect, so rect must be the footprint that was checked. A second
// call without a new check adds nothing.
void TqShapePlacementState::oAppend(const TqFootprintRect& rect) {
    TqShapePlacementStateData& d = oData();
    if (!d.qLastCandidateAccepted) return;
    // Computed before anything is stored because an invalid angle throws here, and the state is
    // then still unchanged.
    const std::uint64_t next = gAdvanceGeneration(d.generationHash, rect);
    TqPlacedGeometry record = d.lastCandidateRecord;
    oAdoptNativeGrids(d, d.lastCandidateNativeGrids, record);
    oAppendRecord(d, std::move(record));
    d.generationHash = next;
    d.lastCandidateNativeGrids.clear();
    d.qLastCandidateAccepted = false;
}

// Adds a footprint that belongs to the list regardless of the check. The asset counts go into the
// base evaluation either way, so later candidates see them in their custom-asset test.
void TqShapePlacementState::oAppendDerived(const TqFootprintRect& rect, const std::vector<TqFootprintRect>& placed,
                                           const std::vector<TqMold>& molds) {
    TqShapePlacementStateData& d = oData();
    TqGeometryEvaluation local;
    const bool qAccepted = qCandidateFeasible(rect, placed, molds, local);
    oAddToProfile(local);
    d.baseEvaluation.customAssetCount += local.customAssetCount;
    d.baseEvaluation.missingAssetCount += local.missingAssetCount;
    d.baseEvaluation.invalidAssetCount += local.invalidAssetCount;
    if (qAccepted) {
        oAppend(rect);
        return;
    }
    // Nothing in the append path sets this back to true, so from here on each candidate is refused
    // at the start of its check. Later footprints can still be added through this method, by the
    // rebuild below.
    d.qBaseGeometryFeasible = false;
    d.qLastCandidateAccepted = false;
    d.lastCandidateNativeGrids.clear();
    const std::uint64_t next = gAdvanceGeneration(d.generationHash, rect);
    TqPlacedGeometryBuild build = gStateRecordBuild(d, molds);
    // The counts of the check above have already been added to the base, so this second build must
    // not count the same assets again.
    build.qCountAssetIssues = false;
    build.qNativeDescriptors = false;
    TqGeometryEvaluation fresh;
    fresh.qProfiling = tqlayout::gpLayoutProfile != nullptr;
    TqNativeGridStore grids;
    std::vector<TqPlacedGeometry> built;
    (void)gBuildPlacedGeometry(build, {rect}, fresh, grids, d.importedAngles, built);
    oAddToProfile(fresh);
    // A grid pair that came without a record is still kept in the state's store.
    if (!built.empty()) {
        oAdoptNativeGrids(d, grids, built.front());
        oAppendRecord(d, std::move(built.front()));
    } else if (!grids.empty()) {
        d.nativeGrids.push_back(std::move(grids.front()));
    }
    // Advances even when no record was built, so the hash keeps following the list although the
    // records may then be fewer than its footprints.
    d.generationHash = next;
}
