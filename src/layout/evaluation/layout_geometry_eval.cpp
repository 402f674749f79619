/*
 * Decides whether the placed molds of a layout stay inside their boundaries and keep their
 * distance, and returns counters, conflict lists and a feasibility flag. gEvaluateLayoutGeometry
 * leaves early when only licensed native molds are placed; otherwise it turns footprints into
 * records, checks each record against the boundaries and then hands the records to the pair loop.
 * Both boundary checks share qCheckBoundary, which tries a box test, then the analytic solid, then
 * a walk over voxel spans, and stops at the first that settles the question. The stages write into
 * one evaluation, so an early return on a deadline still carries what was counted before it.
 */
#include "layout/evaluation/layout_geometry_eval.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "geometry/envelope_fit.h"
#include "geometry/imported_angle.h"
#include "layout/evaluation/record_pair_loop.h"
#include "layout_state/layout_thread_state.h"

using namespace zarncli;

namespace {

using TqClock = std::chrono::steady_clock;

// Counts in nanoseconds and divides afterwards, so short intervals keep their fraction: 1,500,000
// ns gives 1.5.
double gMsSince(TqClock::time_point start) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(TqClock::now() - start).count()) /
           1000000.0;
}

// Null stands for an index outside the list. The sign is tested before the cast, which would turn
// -1 into a huge unsigned value.
const TqMold* gMoldAt(const std::vector<TqMold>& molds, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= molds.size()) return nullptr;
    return &molds[static_cast<std::size_t>(index)];
}

// Squared plan distance from the vertical axis to the farthest corner of the box. The larger
// absolute value on each axis picks that corner: x from -30 to 10 and z from 5 to 40 give 900 +
// 1600 = 2500, a reach of 50 mm.
double gPlanReachSq(const TqVoxelBounds& b) {
    const double x = std::max(std::fabs(b.minX), std::fabs(b.maxX));
    const double z = std::max(std::fabs(b.minZ), std::fabs(b.maxZ));
    return x * x + z * z;
}

enum class TqBoundaryKind { Spider, Envelope };

// The envelope's quick test on one world box, with the record's allowance.
bool qWithinEnvelopeBox(const TqEnvelopeCheckContext& c, TqBoundaryKind kind, const TqVoxelBounds& b,
                        double allowance) {
    const double h2 = gPlanReachSq(b);
    if (kind == TqBoundaryKind::Spider) {
        // The allowance shrinks the limit instead of growing the box. The sign is tested before
        // squaring, because a radius of -3 would otherwise accept a reach of up to 3.
        const double r = c.spiderRadiusMm - allowance;
        return r >= 0.0 && h2 <= r * r;
    }
    const double radius = c.sphereRadiusMm - allowance;
    if (!c.qOffset) {
        const double y = std::max(std::fabs(b.minY), std::fabs(b.maxY));
        return radius >= 0.0 && h2 + y * y <= radius * radius;
    }
    // An offset arm's envelope is a sphere cut by a floor and a column, and the box must satisfy
    // all three. The negated comparisons also reject NaN.
    if (!(c.offset.gLocalUMm(b.minY) >= allowance)) return false;
    const double column = c.offset.columnRadiusMm - allowance;
    if (!(column >= 0.0 && h2 <= column * column)) return false;
    // The sphere centre is converted to world height, and the box face farther from it decides:
    // with the centre at 100 and a box from 80 to 150 the height term is 50.
    const double centre = c.offset.gWorldHMm(c.offset.sphereCenterLocalUMm);
    const double y = std::max(std::fabs(b.minY - centre), std::fabs(b.maxY - centre));
    return radius >= 0.0 && h2 + y * y <= radius * radius;
}

// State handed to the span callback through its void pointer. qOutside tells a walk ended by a
// span outside the boundary from one that ended for another reason.
struct TqSpanWalk {
    const TqEnvelopeCheckContext* c = nullptr;
    TqBoundaryKind kind = TqBoundaryKind::Spider;
    double allowance = 0.0;
    std::uint64_t visits = 0;
    bool qOutside = false;
};

// Returning false ends the walk, so the first span outside settles the check and the later ones
// are not visited.
bool qBoundarySpan(void* context, const TqVoxelBounds& box) {
    auto& walk = *static_cast<TqSpanWalk*>(context);
    walk.visits += 1;
    if (!qWithinEnvelopeBox(*walk.c, walk.kind, box, walk.allowance)) {
        walk.qOutside = true;
        return false;
    }
    return true;
}

// The count rises for each failing record, while the list holds a mold index once: two failing
// footprints of mold 4 add 2 to the count and one entry to the list.
void oBoundaryConflict(const TqEnvelopeCheckContext& c, TqBoundaryKind kind, std::int32_t moldIndex) {
    TqGeometryEvaluation& e = *c.e;
    if (kind == TqBoundaryKind::Spider) {
        e.spiderConflictCount += 1;
        oAddConflictMold(e.spiderConflictMoldIndexes, c.spiderConflicts, moldIndex);
    } else {
        e.envelopeConflictCount += 1;
        oAddConflictMold(e.envelopeConflictMoldIndexes, c.envelopeConflicts, moldIndex);
    }
}

// The exact test of the record's analytic solid; 2 when it cannot run or is inconclusive.
TqAnalyticClearOutcome gAnalyticBoundary(const TqEnvelopeCheckContext& c, TqBoundaryKind kind,
                                         const TqAnalyticPlacedSolid& solid) {
    std::int64_t radius = 0;
    if (kind == TqBoundaryKind::Spider) {
        // The analytic tests work in whole half-micrometres. A radius of 250.0005 mm becomes
        // 500001; one that lies between two steps, or beyond 4e8 steps (200 m), is refused rather
        // than rounded, and the answer is left to the next stage.
        if (!qHalfMicrometreLength(c.spiderRadiusMm, 4e8, radius)) return TqAnalyticClearOutcome::Inconclusive;
        return gTqAnalyticSolidWithinRadialCylinder(solid, radius);
    }
    if (!qHalfMicrometreLength(c.sphereRadiusMm, 4e8, radius)) return TqAnalyticClearOutcome::Inconclusive;
    if (!c.qOffset) return gTqAnalyticSolidWithinSphere(solid, 0, radius);
    std::int64_t lower = 0;
    std::int64_t column = 0;
    std::int64_t centre = 0;
    // One length that does not fall on a step makes the whole clipped-sphere test inconclusive.
    if (!qHalfMicrometreLength(c.offset.spiderWorldHMm, 4e8, lower) ||
        !qHalfMicrometreLength(c.offset.columnRadiusMm, 4e8, column) ||
        !qHalfMicrometreLength(c.offset.gWorldHMm(c.offset.sphereCenterLocalUMm), 4e8, centre)) {
        return TqAnalyticClearOutcome::Inconclusive;
    }
    return gTqAnalyticSolidWithinClippedSphere(solid, lower, column, centre, radius);
}

// One spider boundary or rotation envelope check; false only on a passed deadline.
bool qCheckBoundary(const TqEnvelopeCheckContext& c, TqBoundaryKind kind, const TqPlacedGeometry& record) {
    TqGeometryEvaluation& e = *c.e;
    const bool qSpider = kind == TqBoundaryKind::Spider;
    if (!record.qCustom && !record.nativeDescriptor.has_value()) return true;
    const TqClock::time_point start = e.qProfiling ? TqClock::now() : TqClock::time_point{};
    // Analytic time is booked in its own field and subtracted by finish, so that summing the
    // fields does not count it twice: 5 ms in all with 2 ms analytic books 3 ms here.
    double deducted = 0.0;
    // Each exit from here on must go through this lambda, or its elapsed time is lost.
    const auto finish = [&](bool qResult) {
        if (e.qProfiling)
            (qSpider ? e.geometrySpiderBoundaryMs : e.geometryRotationEnvelopeMs) += gMsSince(start) - deducted;
        return qResult;
    };
    if (!qSpider) {
        e.geometryEnvelopeChecks += 1;
        if (c.qOffset && !c.qEnvelopeValid) return finish(true);
    }
    const double allowance = record.surfaceDeviationAllowanceMm;
    // Without a certified transform neither the box nor the solid is known to lie where the mold
    // lies, so the record becomes a conflict before any test. The true returned here only says
    // that no deadline passed.
    if (!record.qWorldTransformCertified) {
        oCountInconclusive(e, TqVoxelInconclusiveCause::internal);
        oBoundaryConflict(c, kind, record.moldIndex);
        return finish(true);
    }
    // The box test can only accept, since a box that reaches outside says nothing about the mold
    // within it. It needs the grid condition because worldBounds is filled from the grids; a
    // record without them has no box to test.
    if (record.pRefineGrid != nullptr && qWithinEnvelopeBox(c, kind, record.worldBounds, allowance))
        return finish(true);
    TqAnalyticPlacedSolid solid;
    // The solid can prove both inside and outside, so only an inconclusive answer goes on to the
    // voxel spans.
    if (qPlacedGeometrySolid(record, solid)) {
        const TqClock::time_point analyticStart = e.qProfiling ? TqClock::now() : TqClock::time_point{};
        const TqAnalyticClearOutcome outcome = gAnalyticBoundary(c, kind, solid);
        if (e.qProfiling) {
            const double ms = gMsSince(analyticStart);
            e.geometryAnalyticBoundaryMs += ms;
            deducted += ms;
        }
        e.geometryAnalyticBoundaryQueries += 1;
        if (outcome == TqAnalyticClearOutcome::Clear) {
            e.geometryAnalyticBoundaryWithin += 1;
            return finish(true);
        }
        if (outcome == TqAnalyticClearOutcome::Blocked) {
            e.geometryAnalyticBoundaryOutside += 1;
            oBoundaryConflict(c, kind, record.moldIndex);
            return finish(true);
        }
        e.geometryAnalyticBoundaryInconclusive += 1;
        e.geometryAnalyticBoundaryFallbackQueries += 1;
    }
    if (record.pRefineGrid == nullptr) {
        oCountInconclusive(e, TqVoxelInconclusiveCause::internal);
        oBoundaryConflict(c, kind, record.moldIndex);
        return finish(true);
    }
    TqSpanWalk walk{&c, kind, allowance, 0, false};
    TqGeometryCancelBridge bridge{c.cancel, c.cancelContext};
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    const TqVoxelWalkResult result =
        gTqVoxelForEachSpanBounds(*record.pRefineGrid, record.worldTransform, *c.budget, &qBoundarySpan, &walk,
                                  c.cancel != nullptr ? &qGeometryCancelBridge : nullptr, &bridge, &cause);
    (qSpider ? e.geometrySpiderBoundarySpanVisits : e.geometryRotationEnvelopeSpanVisits) += walk.visits;
    // Stopped means that the callback refused a span. Abandoned means that the walk gave up: a
    // passed deadline fails the whole evaluation, while another cause fails this record alone and
    // lets the caller go on to the next.
    if (result == TqVoxelWalkResult::Stopped) {
        if (walk.qOutside) oBoundaryConflict(c, kind, record.moldIndex);
    } else if (result == TqVoxelWalkResult::Abandoned) {
        oCountInconclusive(e, cause);
        if (cause == TqVoxelInconclusiveCause::deadlineExpired) {
            e.qDeadlineExpired = true;
            e.qCustomFeasible = false;
            return finish(false);
        }
        oBoundaryConflict(c, kind, record.moldIndex);
    }
    return finish(true);
}

// The lists the evaluation examines: both spider lists, or the combined one when both are empty.
std::vector<const std::vector<TqFootprintRect>*> gExaminedLists(const TqLayoutResult& result) {
    // The pointers lead into the result, which must outlive them. One filled spider list is enough
    // to return both, so a list count of 1 always means the combined list.
    if (result.upperPlacedRects.empty() && result.lowerPlacedRects.empty()) return {&result.placedRects};
    return {&result.upperPlacedRects, &result.lowerPlacedRects};
}

// An asset that is loaded or merely named makes a mold not plain, and so does a bad index, which
// keeps such a layout from taking the early exit.
bool qPlainNative(const std::vector<TqMold>& molds, const TqFootprintRect& rect) {
    const TqMold* mold = gMoldAt(molds, rect.moldIndex);
    return mold != nullptr && mold->geometryAsset == nullptr && !qMoldNamesAsset(*mold) &&
           qTqMoldOrientationLicensed(*mold, rect.angleMilliDeg);
}

// Not the opposite of qPlainNative: a bad index makes both false.
bool qNativeUnlicensed(const std::vector<TqMold>& molds, const TqFootprintRect& rect) {
    const TqMold* mold = gMoldAt(molds, rect.moldIndex);
    return mold != nullptr && !qMoldNamesAsset(*mold) && !qTqMoldOrientationLicensed(*mold, rect.angleMilliDeg);
}

// Looks at the whole mold list, placed or not. One such shape is enough to give native molds
// descriptors too, so that a native mold and that shape can be compared as solids.
bool qPartialBaseShapes(const std::vector<TqMold>& molds) {
    return std::any_of(molds.begin(), molds.end(), [](const TqMold& mold) {
        return qTqMoldHasUsableGeometryAsset(mold) && mold.geometryAsset->analytic.has_value() &&
               !mold.geometryAsset->analytic->qFullBaseFootprint;
    });
}

// Books as final validation what no other field claimed: 20 ms in all with 17 ms in named fields
// leaves 3. A new timing field must join this sum, or its time appears twice.
void oFinishTimings(TqGeometryEvaluation& e, TqClock::time_point start) {
    if (!e.qProfiling) return;
    const double others = e.geometrySolidPreparationMs + e.geometryLegacyRasterizationMs +
                          e.geometryPlacementTransformMs + e.geometryRotationEnvelopeMs + e.geometrySpiderBoundaryMs +
                          e.geometryAabbChecksMs + e.geometryVoxelIndexBuildMs + e.geometryVoxelDistanceMs +
                          e.geometryAnalyticMs + e.geometryConvexShadowMs + e.geometryAnalyticBoundaryMs;
    e.geometryFinalValidationMs = std::max(gMsSince(start) - others, 0.0);
}

}  // namespace

// Fills only what depends on the arm and the radii. The caller must set the evaluation and the
// budget before running a check, since qCheckBoundary uses both through their pointers.
TqEnvelopeCheckContext gEnvelopeCheckContext(const TqArmSpec& activeArm, double spiderRadiusMm, double sphereRadiusMm) {
    TqEnvelopeCheckContext c;
    c.spiderRadiusMm = spiderRadiusMm;
    c.qOffset = activeArm.armType == TqArmType::OffsetArm;
    c.offset = activeArm.gOffsetArmGeometry(static_cast<double>(activeArm.gSpiderDiameterUm()) / 1000.0 / 2.0);
    c.qEnvelopeValid = !c.qOffset || c.offset.qValid();
    c.sphereRadiusMm = sphereRadiusMm;
    return c;
}

// The evaluation leaves this check out when the rules allow overhang within the envelope; the
// rotation envelope is checked either way.
bool qCheckSpiderBoundary(const TqEnvelopeCheckContext& context, const TqPlacedGeometry& record) {
    return qCheckBoundary(context, TqBoundaryKind::Spider, record);
}

bool qCheckRotationEnvelope(const TqEnvelopeCheckContext& context, const TqPlacedGeometry& record) {
    return qCheckBoundary(context, TqBoundaryKind::Envelope, record);
}

// Nothing is prepared here, the question is only asked. Bad indexes are passed over, and an empty
// range gives false.
bool qRectsNeedCustomGeometry(const std::vector<TqMold>& molds, bool qAllowImportedAnglePreparation,
                              const std::vector<TqFootprintRect>& rects) {
    for (const TqFootprintRect& rect : rects) {
        const TqMold* mold = gMoldAt(molds, rect.moldIndex);
        if (mold == nullptr) continue;
        if (qTqMoldHasUsableGeometryAsset(*mold) && gTqGeometryOrientation(*mold->geometryAsset, rect.angleMilliDeg)) {
            return true;
        }
        if (qAllowImportedAnglePreparation && !qTqMoldOrientationLicensed(*mold, rect.angleMilliDeg) &&
            qImportedAnglePreparable(*mold, rect.angleMilliDeg)) {
            return true;
        }
    }
    return false;
}

TqGeometryEvaluation gEvaluateLayoutGeometry(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                             const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                             const std::vector<std::int32_t>* pRequestedCounts, TqGeometryCancel cancel,
                                             const void* cancelContext, bool qShadowDiagnostics,
                                             bool qAllowImportedAnglePreparation) {
    TqGeometryEvaluation e;
    e.qProfiling = tqlayout::gpLayoutProfile != nullptr;
    const TqClock::time_point start = TqClock::now();
    // When quantities are asked for and some mold names an asset, asset issues are weighed by
    // requested count, so a mold that was never placed is reported too. This also bars the early
    // exit.
    const bool qQuantity = pRequestedCounts != nullptr && std::any_of(molds.begin(), molds.end(), qMoldNamesAsset);
    const std::vector<const std::vector<TqFootprintRect>*> lists = gExaminedLists(result);
    if (!qQuantity) {
        const bool qAllPlain = std::all_of(lists.begin(), lists.end(), [&](const auto* list) {
            return std::all_of(list->begin(), list->end(),
                               [&](const TqFootprintRect& r) { return qPlainNative(molds, r); });
        });
        // An empty layout counts as plain as well.
        if (qAllPlain) return e;
    }
    const TqArmSpec activeArm = gLayoutActiveArm(result, arm);
    const double sphereRadiusMm = static_cast<double>(gLayoutSphereRadiusUm(result, activeArm)) / 1000.0;
    // A radius stored in the result wins; 0 or less falls back to half the arm's diameter.
    const std::int64_t spiderRadiusUm =
        result.spiderRadiusUm > 0 ? result.spiderRadiusUm : activeArm.gSpiderDiameterUm() / 2;
    TqImportedAngleAuthorityRegistryLimits limits;
    limits.maxPreparedAngles = 16;
    limits.maxResidentBytes = 536870912;
    limits.preparation = {4000000, 64000000, 16000000, 268435456, nullptr, nullptr};
    TqImportedAngleAuthorityRegistry registry(limits);
    std::vector<TqPlacedGeometry> records;
    records.reserve(result.placedRects.size() + result.upperPlacedRects.size() + result.lowerPlacedRects.size());
    // Owns the native grids that records point into, so it must live until the pair loop is done.
    TqNativeGridStore nativeGrids;

    bool qNativeUnlicensedAny = false;
    for (const auto* list : lists) {
        for (const TqFootprintRect& r : *list)
            qNativeUnlicensedAny = qNativeUnlicensedAny || qNativeUnlicensed(molds, r);
    }
    bool qNeedsCustom = qNativeUnlicensedAny || qQuantity;
    for (const auto* list : lists)
        qNeedsCustom = qNeedsCustom || qRectsNeedCustomGeometry(molds, qAllowImportedAnglePreparation, *list);
    // The cross-check costs extra work, so a run that can be cancelled gets it only on request.
    const bool qShadow = e.qProfiling && (cancel == nullptr || qShadowDiagnostics);
    if (qQuantity) {
        const std::size_t n = std::min(molds.size(), pRequestedCounts->size());
        // A request for 5 of a mold whose asset is not loaded adds 5 to both counts.
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t q = (*pRequestedCounts)[i];
            if (q < 1 || !qMoldNamesAsset(molds[i])) continue;
            if (molds[i].geometryAsset == nullptr) {
                e.missingAssetCount += q;
                e.assetIssueCount += q;
            } else if (!qTqMoldHasUsableGeometryAsset(molds[i])) {
                e.invalidAssetCount += q;
                e.assetIssueCount += q;
            }
        }
    }

    TqPlacedGeometryBuild build;
    build.centerGapMm = static_cast<double>(result.centerGapUm) / 1000.0;
    build.pMolds = &molds;
    build.pArm = &activeArm;
    // Off when the loop above has already counted, so that the build does not add missing or
    // unusable assets again per footprint.
    build.qCountAssetIssues = !qQuantity;
    build.qNativeDescriptors = qNativeUnlicensedAny || qPartialBaseShapes(molds);
    build.qAllowImportedAnglePreparation = qAllowImportedAnglePreparation;
    // The callback is withheld when nothing needs custom geometry, so such a build runs to its
    // end.
    build.cancel = qNeedsCustom ? cancel : nullptr;
    build.cancelContext = cancelContext;
    bool qBuilt = true;
    if (lists.size() == 1) {
        // Pairs are compared only within one spider, so the combined list is built as a single
        // spider.
        build.qUpperSpider = true;
        qBuilt = gBuildPlacedGeometry(build, result.placedRects, e, nativeGrids, registry, records);
    } else {
        build.qUpperSpider = true;
        qBuilt = gBuildPlacedGeometry(build, result.upperPlacedRects, e, nativeGrids, registry, records);
        build.qUpperSpider = false;
        qBuilt = qBuilt && gBuildPlacedGeometry(build, result.lowerPlacedRects, e, nativeGrids, registry, records);
    }
    if (e.customAssetCount > 0 || qQuantity || qNativeUnlicensedAny) {
        e.qCustomEvaluated = true;
    } else {
        e.qCustomEvaluated = e.assetIssueCount > 0;
        // Only native molds and no asset issue: there is nothing to measure, so the result goes
        // back without boundary or pair checks.
        if (qBuilt && e.assetIssueCount < 1) return e;
    }
    // The build fails only on cancellation. Its records are then incomplete, so they are not
    // measured and the layout counts as infeasible.
    if (!qBuilt) {
        e.qCustomEvaluated = true;
        e.qDeadlineExpired = true;
        e.qCustomFeasible = false;
        oFinishTimings(e, start);
        return e;
    }

    // Shared by the boundary walks and the pair loop, so earlier checks draw on it first.
    TqVoxelWorkBudget budget(1048576, 16777216);
    std::vector<TqVoxelSpanCache> searchCaches(records.size());
    std::vector<TqVoxelSpanCache> refineCaches(records.size());
    TqEnvelopeCheckContext boundary =
        gEnvelopeCheckContext(activeArm, static_cast<double>(spiderRadiusUm) / 1000.0, sphereRadiusMm);
    boundary.e = &e;
    boundary.budget = &budget;
    boundary.cancel = cancel;
    boundary.cancelContext = cancelContext;
    for (const TqPlacedGeometry& record : records) {
        if (!rules.qAllowOverhangWithinEnvelope && !qCheckSpiderBoundary(boundary, record)) {
            oFinishTimings(e, start);
            return e;
        }
        if (!qCheckRotationEnvelope(boundary, record)) {
            oFinishTimings(e, start);
            return e;
        }
    }

    TqPairClearanceRun run;
    run.minimumMm = static_cast<double>(std::max<std::int64_t>(rules.moldToMoldClearanceMinUm, 0)) / 1000.0;
    // The target is never below the minimum: 5000 µm and 3000 µm give 5 mm for both, and pairs
    // then need no second test.
    run.targetMm = std::max(run.minimumMm, static_cast<double>(rules.moldToMoldClearanceTargetUm) / 1000.0);
    run.smallestProvedMm = std::numeric_limits<double>::infinity();
    run.qShadowDiagnostics = qShadow;
    run.cancel = cancel;
    run.cancelContext = cancelContext;
    if (!qCheckRecordPairs(records, searchCaches, refineCaches, budget, e, run)) {
        oFinishTimings(e, start);
        return e;
    }
    // One undecided pair withdraws the certificate: 10 measured and 9 decided gives false. The
    // distance is still reported, but not as the raw one.
    e.qMinimumSurfaceDistanceCertified = run.measuredPairs > 0 && run.measuredPairs == run.decidedPairs;
    // The value is still infinite when no pair was measured.
    if (std::isfinite(run.smallestProvedMm)) {
        e.minimumSurfaceDistanceMm = run.smallestProvedMm;
        if (e.qMinimumSurfaceDistanceCertified) {
            e.rawMinimumSurfaceDistanceMm = run.smallestProvedMm;
            e.surfaceDeviationAllowanceMm = 0.0;
        }
    }
    // An invalid count without an issue count, as a mold with an unnamed asset can leave, does not
    // fail the layout by itself.
    e.qCustomFeasible = e.pairConflictCount == 0 && e.envelopeConflictCount == 0 && e.spiderConflictCount == 0 &&
                        (e.assetIssueCount < 1 || (e.missingAssetCount == 0 && e.invalidAssetCount == 0));
    oFinishTimings(e, start);
    return e;
}
