// Soundness of the 3D evaluation against an independent reference: for random pairs of
// generated shapes at milli-degree headings, native molds and imported voxel molds, every
// clearance the evaluation claims is checked by long-double sampling of the true surfaces
// (points on the analytic solids) and by the exact boxes of the occupied refine cells (voxel
// molds, distance error 0). A sampled pair closer than the claimed gap is a false certificate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <variant>

#include "geometry/analytic_descriptor.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/packing/shape_gates.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout_state/layout_thread_state.h"
#include "support/geometry_reference.h"
#include "support/layout_fixtures.h"

namespace layout_geometry_soundness_test {
namespace {

using namespace zarntest;
using zarncli::TqShapeDefinition;

// Ties the mold handed to the evaluation to the solid its claims are measured against. A null grid
// means the reference is sampled from shape; otherwise the occupied cells of grid are the
// reference and shape goes unread.
struct TqCandidate {
    const char* name;
    TqMold mold;
    TqLocalShape shape;                                  // analytic reference
    // Not owned: the asset that holds the grid must stay alive as long as the candidate is used.
    const zarncli::TqGeometryVoxelGrid* grid = nullptr;  // voxel reference
    // False limits the random headings to quarter turns, the only ones the tests give to the voxel
    // molds.
    bool qMilliDegrees = true;
};

// Generated shapes, a native box and the two imported voxel molds, with their references.
std::vector<TqCandidate> gKinds() {
    const TqShapeDefinition definitions[] = {
        zarncli::TqBoxDefinition{120000, 260000, 140000},
        zarncli::TqCylinderDefinition{150000, 180000, zarncli::TqShapeMount::upright},
        zarncli::TqLPrismDefinition{100000, zarncli::TqNotchQuadrant::negativeXNegativeZ, 120000, 90000, 280000,
                                    200000},
        zarncli::TqWedgeDefinition{160000, 60000, 240000, 180000},
        zarncli::TqFrustumDefinition{120000, 220000, zarncli::TqShapeMount::upright, 200000},
    };
    std::vector<TqCandidate> kinds;
    for (const TqShapeDefinition& definition : definitions) {
        auto asset = std::make_shared<const zarncli::TqGeometryAsset>(gGeneratedAsset(definition));
        // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
        // void. The && keeps an empty analytic from being dereferenced.
        EXPECT_TRUE(asset->analytic.has_value() && zarncli::gValidateTqAnalyticShapeDescriptor(*asset->analytic).code ==
                                                       zarncli::TqAnalyticShapeDiagnosticCode::Ok);
        kinds.push_back({"generated", gAssetMold(asset), gLocalShape(definition)});
    }
    // One box in two units and argument orders: the mold takes width, depth, height in
    // millimetres, the definition height, width, depth in micrometres. If the two disagreed, the
    // reference would measure another solid than the one evaluated.
    kinds.push_back(
        {"native box", gNativeBoxMold(240, 160, 110), gLocalShape(zarncli::TqBoxDefinition{110000, 240000, 160000})});
    const auto lAsset = std::make_shared<const zarncli::TqGeometryAsset>(gImportedLAsset());
    const auto frameAsset = std::make_shared<const zarncli::TqGeometryAsset>(gImportedFrameAsset());
    for (const auto& asset : {lAsset, frameAsset}) {
        // The reference uses the refine grid of orientation 0 for every heading, and gCellSolid is
        // given the placed rectangle along with it.
        const zarncli::TqGeometryOrientation* row = zarncli::gTqGeometryOrientation(*asset, 0);
        kinds.push_back(
            {"imported", gAssetMold(asset), {}, zarncli::gTqGeometryVoxelGrid(*asset, row->refineMember), false});
    }
    return kinds;
}

// Each trial places two random molds on one spider, evaluates the layout and, when no conflict is
// reported, compares the claimed clearance with the reference distance. The check is one-sided: a
// conflict reported for a pair that is really clear does not fail it.
TEST(LayoutGeometrySoundness, ClaimedClearancesHoldAgainstTheReference) {
    const std::vector<TqCandidate> kinds = gKinds();
    std::vector<TqMold> molds;
    for (const TqCandidate& kind : kinds) molds.push_back(kind.mold);

    // A fixed seed lets the trial number in a failure message lead back to the same pair. All
    // draws share this generator, so adding, dropping or reordering one changes every later trial
    // and may shift the counts checked at the end.
    std::mt19937_64 random(20261213);
    // These two repeat in millimetres the rule values set below in micrometres (20 mm is 20000),
    // so both must change together.
    const double minimumMm = 20.0;
    const double targetMm = 25.0;
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 20000;
    rules.moldToMoldClearanceTargetUm = 25000;
    rules.qAllowOverhangWithinEnvelope = true;
    int claims = 0;
    std::vector<int> claimsByKind(kinds.size(), 0);
    int conflicts = 0;
    // Profiling on, so that the convex-shadow cross-check runs beside the verdicts.
    TqLayoutProfile profile;
    // The scope receives the address of the local profile, which is declared first and therefore
    // outlives it.
    const tqlayout::TqThreadValueScope<TqLayoutProfile*> profiling(tqlayout::gpLayoutProfile, &profile);
    int shadowQueries = 0;
    int shadowFalseRejects = 0;
    for (int trial = 0; trial < 1600; ++trial) {
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        // The two picks are independent, so a kind can also meet itself.
        const std::size_t ia = pick(kinds.size());
        const std::size_t ib = pick(kinds.size());
        const auto heading = [&](const TqCandidate& kind) {
            if (!kind.qMilliDegrees) return static_cast<std::int32_t>(pick(4) * 90000);
            // A quarter of the free headings fall on multiples of 30 degrees; a draw of 3 gives
            // 90000. Uniform milli-degree draws alone would hardly ever hit such exact angles.
            if (random() % 4 == 0) return static_cast<std::int32_t>(pick(12) * 30000);
            return static_cast<std::int32_t>(pick(360000));
        };
        const std::int32_t angleA = heading(kinds[ia]);
        const std::int32_t angleB = heading(kinds[ib]);
        const double direction = std::uniform_real_distribution<double>(0, 6.283185307179586)(random);
        // The range runs from centres close enough to conflict to centres far enough apart to be
        // clear, and the final counts need plenty of both.
        const double distance = std::uniform_real_distribution<double>(150, 330)(random);
        // The footprint engine's sizes: what a native mold's record falls back on at its catalogue angles.
        const auto sized = [&](std::size_t index, double x, double y, std::int32_t angle) {
            const TqMold& mold = kinds[index].mold;
            // At 90000 the sides swap, so the 240 by 160 native box gets a 160 by 240 rectangle.
            const bool qTurned = angle == 90000;
            return gRectAt(static_cast<std::int32_t>(index), x, y,
                           (qTurned ? mold.footprintZUm : mold.footprintXUm) / 1000.0,
                           (qTurned ? mold.footprintXUm : mold.footprintZUm) / 1000.0, angle);
        };
        const TqFootprintRect a = sized(ia, 0, 0, angleA);
        // Offsets are rounded to whole millimetres, so the centre distance is only near the drawn
        // one: 200 mm at 1 radian gives (108, 168), about 199.7 mm.
        const TqFootprintRect b =
            sized(ib, std::round(distance * std::cos(direction)), std::round(distance * std::sin(direction)), angleB);
        const bool qLower = random() % 2 == 0;
        TqLayoutResult layout;
        (qLower ? layout.lowerPlacedRects : layout.upperPlacedRects) = {a, b};
        layout.spiderRadiusUm = 3000000;
        layout.sphereRadiusUm = 4000000;
        layout.centerGapUm = 100000;
        const TqArmSpec arm = gStraightArm(6000, 8000);
        const TqGeometryEvaluation e =
            gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
        // An evaluation cut short could lack a conflict merely because the pair was never
        // finished, and that must not pass for a claim.
        ASSERT_FALSE(e.qDeadlineExpired);
        shadowQueries += e.geometryConvexShadowQueries;
        shadowFalseRejects += e.geometryConvexShadowVoxelFalseRejects;
        if (e.pairConflictCount > 0) {
            ++conflicts;
            continue;
        }
        // Without a certified distance, the absence of a conflict still claims the 20 mm minimum.
        // A certified distance must lie between minimum and target, so a pair far apart claims 25
        // mm and not its real gap.
        const double claimed = e.qMinimumSurfaceDistanceCertified ? e.minimumSurfaceDistanceMm : minimumMm;
        ASSERT_GE(claimed, minimumMm);
        ASSERT_LE(claimed, targetMm);
        // Half of the 100 mm centre gap, in millimetres. The lower spider has both base and growth
        // direction negated, so its solids extend downwards from -50.
        const Real base = qLower ? -50.0L : 50.0L;
        const Real sign = qLower ? -1.0L : 1.0L;
        const auto reference = [&](const TqCandidate& kind, const TqFootprintRect& rect) {
            return kind.grid != nullptr ? gCellSolid(*kind.grid, rect, base, sign)
                                        : gSampledSolid(kind.shape, rect, base, sign);
        };
        // For sampled solids this can only overestimate the true surface distance, so a pass is
        // evidence and not proof, while a value below the claim is a real counterexample.
        const Real d = gReferenceDistance(reference(kinds[ia], a), reference(kinds[ib], b), claimed);
        ++claims;
        ++claimsByKind[ia];
        // Counts sides, not pairs: a kind that meets itself gains two, and the entries sum to
        // twice claims.
        ++claimsByKind[ib];
        // The 1e-9 mm slack absorbs rounding in the reference only.
        ASSERT_GE(d, static_cast<Real>(claimed) - 1e-9L)
            << "trial " << trial << ": " << kinds[ia].name << " at " << angleA << " and " << kinds[ib].name << " at "
            << angleB << " (" << b.xUm << ", " << b.yUm << ") claimed " << claimed;
    }
    // The cross-check counters are printed for information; no expectation depends on them.
    std::printf("claims %d, conflicts %d, convex-shadow cross-checks %d, voxel false rejects %d\n", claims, conflicts,
                shadowQueries, shadowFalseRejects);
    // Both outcomes occur often enough for the test to mean something.
    EXPECT_GT(claims, 400);
    // More than 400 claims give over 800 sides across eight kinds, an average above 100, so the
    // floor of 50 leaves room for bulky kinds that conflict more often.
    for (std::size_t k = 0; k < kinds.size(); ++k) EXPECT_GT(claimsByKind[k], 50) << kinds[k].name << " " << k;
    EXPECT_GT(conflicts, 250);
}

// Every candidate the shape gate accepts beside a placed mold is clear by the reference.
TEST(LayoutGeometrySoundness, GateAcceptancesHoldAgainstTheReference) {
    const std::vector<TqCandidate> kinds = gKinds();
    std::vector<TqMold> molds;
    for (const TqCandidate& kind : kinds) molds.push_back(kind.mold);
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 20000;
    rules.moldToMoldClearanceTargetUm = 25000;
    rules.qAllowOverhangWithinEnvelope = true;
    // The gate takes its rules from this thread value, so the scope must be in place before the
    // first decision and rules must outlive it.
    const tqlayout::TqThreadValueScope<const TqLayoutRuleProfile*> gate(tqlayout::gpShapeCandidateGateProfile, &rules);
    const TqArmSpec arm = gStraightArm(6000, 8000);
    std::mt19937_64 random(20261214);
    int accepted = 0;
    int rejected = 0;
    for (int trial = 0; trial < 500; ++trial) {
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        const std::size_t ia = pick(kinds.size());
        const std::size_t ib = pick(kinds.size());
        const auto heading = [&](const TqCandidate& kind) {
            return kind.qMilliDegrees ? static_cast<std::int32_t>(pick(360000))
                                      : static_cast<std::int32_t>(pick(4) * 90000);
        };
        const double direction = std::uniform_real_distribution<double>(0, 6.283185307179586)(random);
        const double distance = std::uniform_real_distribution<double>(150, 330)(random);
        // Every kind gets the same 300 by 300 rectangle, so here the rectangle does not carry the
        // mold's own size.
        const TqFootprintRect a = gRectAt(static_cast<std::int32_t>(ia), 0, 0, 300, 300, heading(kinds[ia]));
        const TqFootprintRect b = gRectAt(static_cast<std::int32_t>(ib), std::round(distance * std::cos(direction)),
                                          std::round(distance * std::sin(direction)), 300, 300, heading(kinds[ib]));
        const bool qUpper = random() % 2 == 0;
        // b is the candidate and a the only mold already placed.
        const std::int32_t decision = tqlayout::gShapeCandidateDecision(b, {a}, -1, qUpper, molds, arm, 3000000, true);
        // Checked before the branch below, which would otherwise count an undecided answer as a
        // rejection and hide it.
        ASSERT_NE(decision, tqlayout::kShapeGateUndecided);
        if (decision != tqlayout::kShapeGateAccept) {
            ++rejected;
            continue;
        }
        ++accepted;
        // Both lie on one spider at one base, so the base does not change their distance.
        const auto reference = [&](const TqCandidate& kind, const TqFootprintRect& rect) {
            return kind.grid != nullptr ? gCellSolid(*kind.grid, rect, 0, 1) : gSampledSolid(kind.shape, rect, 0, 1);
        };
        // The gate answers yes or no without a distance, so acceptance is held to the 20 mm
        // minimum and not to the 25 mm target.
        const Real d = gReferenceDistance(reference(kinds[ia], a), reference(kinds[ib], b), 20.0L);
        ASSERT_GE(d, 20.0L - 1e-9L) << "trial " << trial << ": " << kinds[ia].name << " at " << a.angleMilliDeg
                                    << " and " << kinds[ib].name << " at " << b.angleMilliDeg << " (" << b.xUm << ", "
                                    << b.yUm << ")";
    }
    std::printf("gate accepted %d, rejected %d\n", accepted, rejected);
    // Without these floors a gate that rejected everything would pass, since only acceptances are
    // measured.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(rejected, 100);
}

}  // namespace
}  // namespace layout_geometry_soundness_test
