// The threshold cases of the exact-angle self-test: one or two native molds at, or one
// micrometre either side of, a mold-to-mold clearance, the spider's edge, the rotation envelope
// and the clearance of two boxes turned by 45.123 degrees. Each case must be decided on the
// analytic path with the right verdict; a right verdict reached through a fallback, an
// inconclusive boundary or a voxel mask still fails.
#include "factory/mold_orientation.h"
#include "selfcheck/geometry/exact_angle_selftest.h"

namespace zarncli {

namespace {

// The boundary cases ask for a clearance of 0 instead, as they hold a single mold.
constexpr std::int64_t kClearanceUm = 100000;

// Holds a reference to the caller's record, so the groups can add to the counters through a const
// stage, and the stage must not outlive that record.
struct TqThresholdStage {
    TqExactAngleGeometrySelfTestResult& result;
    TqLayoutGeometryEvaluator evaluate;
    TqArmSpec arm;
};

// The diameters of 4000000 match the radius of 2000000 that the pair cases put in their layouts.
// The boundary cases shrink one layout radius to 1000000 but keep this arm, so their expected
// verdicts rest on the layout's radii.
TqArmSpec gThresholdArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.straightSpiderDiameterUm = 4000000;
    arm.spiders = arm.gDefaultSpiders();
    return arm;
}

TqMold gThresholdMold(bool qRound) {
    TqMold mold;
    mold.footprintXUm = 200000;
    mold.footprintZUm = 200000;
    mold.heightUm = 100000;
    mold.qCircleFootprint = qRound;
    return mold;
}

// Only the two radii and the upper rects are filled; the rest of the layout keeps its defaults.
// Each rect's moldIndex is a position in molds, so the two lists must be kept in step.
TqGeometryEvaluation gEvaluateCase(const TqThresholdStage& stage, const TqLayoutRuleProfile& rules,
                                   std::int64_t radiusUm, std::int64_t sphereRadiusUm,
                                   std::vector<TqFootprintRect> rects, std::vector<TqMold> molds) {
    TqLayoutResult layout;
    layout.spiderRadiusUm = radiusUm;
    layout.sphereRadiusUm = sphereRadiusUm;
    layout.upperPlacedRects = std::move(rects);
    return stage.evaluate(layout, molds, stage.arm, rules, nullptr, nullptr, nullptr, false, false);
}

// What every case must show besides its own verdict.
bool qCommon(const TqGeometryEvaluation& e) {
    // The pair's own inconclusive and fallback counts are not tested here, because the turned
    // boxes just above their boundary are expected to have one of each.
    return e.qCustomEvaluated && e.voxelInconclusiveCount == 0 && e.geometryAnalyticBoundaryInconclusive == 0 &&
           e.geometryAnalyticBoundaryFallbackQueries == 0 && e.geometryMask50Checks == 0 &&
           e.geometryMask30Checks == 0;
}

// Compared for equality, not as minimums. Where clear and notClear add up to queries, as in the
// circle rows, no query is left over for an undecided answer.
struct TqPairExpectation {
    bool qFeasible;
    std::int32_t queries;
    std::int32_t clear;
    std::int32_t notClear;
};

// One mold is expected to cost two boundary queries, for the spider and for the envelope. The
// conflict counts tell which one failed: {false, 2, 1, 1, 1, 0} is one within and one outside, the
// latter at the spider.
struct TqBoundaryExpectation {
    bool qFeasible;
    std::int32_t queries;
    std::int32_t within;
    std::int32_t outside;
    std::int32_t spiderConflicts;
    std::int32_t envelopeConflicts;
};

bool qPairAsExpected(const TqGeometryEvaluation& e, const TqPairExpectation& x) {
    return e.qCustomFeasible == x.qFeasible && e.geometryAnalyticQueries == x.queries &&
           e.geometryAnalyticClear == x.clear && e.geometryAnalyticNotClear == x.notClear;
}

bool qBoundaryAsExpected(const TqGeometryEvaluation& e, const TqBoundaryExpectation& x) {
    return e.qCustomFeasible == x.qFeasible && e.geometryAnalyticBoundaryQueries == x.queries &&
           e.geometryAnalyticBoundaryWithin == x.within && e.geometryAnalyticBoundaryOutside == x.outside &&
           e.spiderConflictCount == x.spiderConflicts && e.envelopeConflictCount == x.envelopeConflicts;
}

// Circles carry the turned heading too, but their width and height stay at the plain diameter.
TqFootprintRect gRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                      bool qCircle) {
    return {.moldIndex = moldIndex,
            .xUm = xUm,
            .yUm = yUm,
            .wUm = wUm,
            .hUm = hUm,
            .angleMilliDeg = kExactAngleTestOrientation,
            .qCircle = qCircle};
}

// Two round molds whose surfaces are d - 200000 apart; equality with the clearance is clear.
void oCircleClearanceGroup(const TqThresholdStage& stage) {
    const TqLayoutRuleProfile rules = gExactAngleRuleProfile(kClearanceUm);
    const TqMold round = gThresholdMold(true);
    struct TqCase {
        std::int64_t d;
        const char* label;
        TqPairExpectation expected;
    };
    // Each radius is 100000, so d = 299999 leaves 99999, one short of the clearance, and d =
    // 300000 leaves exactly 100000. Together the rows pin the limit and the side that equality
    // falls on.
    const TqCase cases[] = {
        {299999, "circle clearance minus 1 um", {false, 1, 0, 1}},
        {300000, "circle clearance equality", {true, 1, 1, 0}},
        {300001, "circle clearance plus 1 um", {true, 1, 1, 0}},
    };
    for (const TqCase& c : cases) {
        const TqGeometryEvaluation e =
            gEvaluateCase(stage, rules, 2000000, 2000000,
                          {gRect(0, 0, 0, 200000, 200000, true), gRect(1, c.d, 0, 200000, 200000, true)}, {round, round});
        oRecordExactAngleThresholdCase(stage.result, c.label, e, qCommon(e) && qPairAsExpected(e, c.expected));
    }
}

// One round mold whose far edge is at d + 100000: the spider's edge (radius 1000 mm, the
// envelope far away) or the envelope's sphere (radius 1000 mm, the spider far away), which the
// mold's top outer edge meets at 894987.437... micrometres.
void oCircleBoundaryGroups(const TqThresholdStage& stage) {
    const TqLayoutRuleProfile rules = gExactAngleRuleProfile(0);
    const TqMold round = gThresholdMold(true);
    struct TqCase {
        std::int64_t radiusUm;
        std::int64_t sphereRadiusUm;
        std::int64_t d;
        const char* label;
        TqBoundaryExpectation expected;
    };
    // Spider: 899999 + 100000 = 999999 lies inside the radius of 1000000, while 900001 reaches
    // 1000001. Envelope: the top edge, at height 100000, meets the sphere at a reach of
    // sqrt(1000000^2 - 100000^2) = 994987.437, so d = 894987.437. No whole micrometre hits that
    // limit, hence two neighbours and no equality row.
    const TqCase cases[] = {
        {1000000, 2000000, 899999, "circle spider minus 1 um", {true, 2, 2, 0, 0, 0}},
        {1000000, 2000000, 900001, "circle spider plus 1 um", {false, 2, 1, 1, 1, 0}},
        {2000000, 1000000, 894987, "circle envelope below the fractional boundary", {true, 2, 2, 0, 0, 0}},
        {2000000, 1000000, 894988, "circle envelope above the fractional boundary", {false, 2, 1, 1, 0, 1}},
    };
    for (const TqCase& c : cases) {
        const TqGeometryEvaluation e = gEvaluateCase(stage, rules, c.radiusUm, c.sphereRadiusUm,
                                                     {gRect(0, c.d, 0, 200000, 200000, true)}, {round});
        oRecordExactAngleThresholdCase(stage.result, c.label, e, qCommon(e) && qBoundaryAsExpected(e, c.expected));
    }
}

// Two boxes turned by 45.123 degrees at (0, 0) and (d, d): their facing sides are
// d (cos 45.123 + sin 45.123) - 200000 apart, which reaches the clearance at 212132.52...
void oTurnedBoxGroup(const TqThresholdStage& stage) {
    const TqLayoutRuleProfile rules = gExactAngleRuleProfile(kClearanceUm);
    const TqMold box = gThresholdMold(false);
    std::int64_t ex = 0;
    std::int64_t ez = 0;
    std::int64_t height = 0;
    // The rects need the box's extents at the turned heading, not its 200000 footprint. A failure
    // does not return early: both cases are still evaluated and recorded, so the case count stays
    // at nine, and qExtents fails them both.
    const bool qExtents =
        qTqMoldAuthorityExtentsAtOrientation(box, kExactAngleTestOrientation, ex, ez, height, nullptr, false);
    struct TqCase {
        std::int64_t d;
        const char* label;
        TqPairExpectation expected;
        std::int32_t inconclusive;
        std::int32_t fallback;
    };
    // The sum cos + sin is about 1.41421, so 212132 falls some 0.7 um short of the clearance and
    // 212133 exceeds it by about as much. Below, one query settles the pair. Above, one query is
    // inconclusive and one fallback query is added: 2 queries = 1 clear + 1 inconclusive.
    const TqCase cases[] = {
        {212132, "45.123-degree box clearance below the boundary", {false, 1, 0, 1}, 0, 0},
        {212133, "45.123-degree box clearance above the boundary", {true, 2, 1, 0}, 1, 1},
    };
    for (const TqCase& c : cases) {
        const TqGeometryEvaluation e = gEvaluateCase(
            stage, rules, 2000000, 2000000, {gRect(0, 0, 0, ex, ez, false), gRect(1, c.d, c.d, ex, ez, false)},
            {box, box});
        const bool qPassed = qExtents && qCommon(e) && qPairAsExpected(e, c.expected) &&
                             e.geometryAnalyticInconclusive == c.inconclusive &&
                             e.geometryAnalyticFallbackQueries == c.fallback;
        oRecordExactAngleThresholdCase(stage.result, c.label, e, qPassed);
    }
}

}  // namespace

// The case is counted before its verdict is looked at, so each call that does not raise the pass
// count adds one text.
void oRecordExactAngleThresholdCase(TqExactAngleGeometrySelfTestResult& result, const char* label,
                                    const TqGeometryEvaluation& e, bool qPassed) {
    ++result.thresholdCaseCount;
    if (qPassed) {
        ++result.thresholdPassCount;
        return;
    }
    // The label must not be null, since a std::string is built from it. A wrong verdict and an
    // undecided one get the same wording; the counters tell them apart.
    result.failures.push_back(
        std::string(label) + " was not conclusive: feasible=" + gExactAngleCountText({e.qCustomFeasible}) +
        ", pair=" +
        gExactAngleCountText({e.geometryAnalyticQueries, e.geometryAnalyticClear, e.geometryAnalyticNotClear,
                              e.geometryAnalyticInconclusive}) +
        ", boundary=" +
        gExactAngleCountText({e.geometryAnalyticBoundaryQueries, e.geometryAnalyticBoundaryWithin,
                              e.geometryAnalyticBoundaryOutside, e.geometryAnalyticBoundaryInconclusive}) +
        ", fallback=" +
        gExactAngleCountText({e.geometryAnalyticFallbackQueries, e.geometryAnalyticBoundaryFallbackQueries}) +
        ", mask=" + gExactAngleCountText({e.geometryMask50Checks, e.geometryMask30Checks}));
}

// The groups add 3 + 4 + 2 cases whatever the earlier ones found, so the failure texts follow the
// order of the tables.
void oRunExactAngleThresholdCases(TqExactAngleGeometrySelfTestResult& result, TqLayoutGeometryEvaluator evaluate) {
    const TqThresholdStage stage{result, evaluate, gThresholdArm()};
    oCircleClearanceGroup(stage);
    oCircleBoundaryGroups(stage);
    oTurnedBoxGroup(stage);
}

}  // namespace zarncli
