// The arm-envelope evaluation fixtures against the spider top and the sphere: grid origins and
// recorded distance errors decide acceptance as the envelope sections read them, and the riser
// neighbour pair counts into a profile of its own that never outlives the call.
#include "selfcheck/geometry/arm_envelope_evaluations.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "layout_state/layout_thread_state.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {
namespace arm_envelope_evaluations_test {
namespace {

// Grids and meshes placed at chosen heights or radii are evaluated against the spider top and the
// sphere, and the tests read the verdict through two predicates. Acceptance needs a feasible
// result with no envelope conflict; rejection needs an infeasible one with exactly one. The last
// test installs a layout profile of its own in the thread's pointer and checks that the riser
// evaluation puts it back, on a normal return and on a throw.
bool qAccepted(const TqGeometryEvaluation& e) { return e.qCustomFeasible && e.envelopeConflictCount == 0; }
// This is not the negation of the predicate above: an infeasible result with no conflict, or with
// two, satisfies neither, so a rejection for another reason fails the test.
bool qRejected(const TqGeometryEvaluation& e) { return !e.qCustomFeasible && e.envelopeConflictCount == 1; }

TEST(SpiderTopMaskEvaluation, RejectsEitherGridBelowTheTrim) {
    const TqLayoutRuleProfile rules;
    const TqGeometryEvaluation resting = gSpiderTopMaskEvaluation(rules, 0, 0);
    EXPECT_TRUE(qAccepted(resting));
    EXPECT_EQ(resting.geometryEnvelopeChecks, 1);
    const TqGeometryEvaluation hanging = gSpiderTopMaskEvaluation(rules, -1, -1);
    EXPECT_TRUE(qRejected(hanging));
    EXPECT_EQ(hanging.geometryMeshChecks, 0);
    // Only the second grid lies below here, which shows that the first one passing is not enough.
    EXPECT_TRUE(qRejected(gSpiderTopMaskEvaluation(rules, 0, -1)));
}

TEST(EnvelopeAllowanceEvaluations, ErodeByTheRecordedDeviation) {
    const TqLayoutRuleProfile rules;
    const struct {
        std::int32_t searchOrigin;
        std::int32_t refineOrigin;
        double deviationMm;
        bool qAccept;
    } spiderTop[] = {{0, 0, 30, false}, {1, 2, 30, true}, {1, 2, 60, true}, {1, 2, 70, false}};
    // Origins 1 and 2 pass with 30 and 60 mm of deviation and fail with 70, while origins 0 and 0
    // already fail with 30.
    for (const auto& row : spiderTop) {
        const TqGeometryEvaluation e =
            gSpiderTopAllowanceEvaluation(rules, row.searchOrigin, row.refineOrigin, row.deviationMm);
        EXPECT_TRUE(row.qAccept ? qAccepted(e) : qRejected(e)) << row.searchOrigin << " " << row.deviationMm;
    }
    const struct {
        double radiusMm;
        double deviationMm;
        bool qAccept;
    } sphere[] = {{160, 0, true}, {160, 30, false}, {200, 30, true}};
    // Radius 160 passes only without deviation; the 30 mm that sinks it is absorbed at 200.
    for (const auto& row : sphere) {
        const TqGeometryEvaluation e = gSphereAllowanceEvaluation(rules, row.radiusMm, row.deviationMm);
        EXPECT_TRUE(row.qAccept ? qAccepted(e) : qRejected(e)) << row.radiusMm << " " << row.deviationMm;
    }
}

TEST(RiserNeighbourGeometryEvaluation, LeavesTheCallersProfileInPlace) {
    const auto cube = gGeometryAssetFixture(100, 100, 100);
    TqMold mold;
    mold.footprintXUm = 100000;
    mold.footprintZUm = 100000;
    mold.heightUm = 100000;
    oBindGeometryAssetFixture(mold, cube);
    TqLayoutResult base;
    // Radii of 5 m and matching 10 m diameters leave the 100 mm cube far from the arm's limits.
    base.feasible = true;
    base.spiderRadiusUm = 5000000;
    base.sphereRadiusUm = 5000000;
    TqArmSpec arm;
    arm.rotationEnvelopeDiameterUm = 10000000;
    arm.spiderDiameterUm = 10000000;
    const TqLayoutRuleProfile rules;
    TqLayoutProfile callers;
    // The pointer now refers to a local, so it has to be cleared before this test returns.
    tqlayout::gpLayoutProfile = &callers;

    const TqFootprintRect rect{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 100000, .hUm = 100000};
    for (const bool qRound : {false, true}) {
        const TqGeometryEvaluation e = gRiserNeighbourGeometryEvaluation({rect, base, mold, arm, rules}, qRound);
        EXPECT_TRUE(e.qCustomFeasible) << qRound;
        EXPECT_EQ(tqlayout::gpLayoutProfile, &callers) << qRound;
    }
    // An orientation at 45 degrees that names quarter-turn grids: the world transform refuses it.
    const auto skewed = gGeometryAssetFixture(100, 100, 100);
    // The braces copy both names into a new element before push_back can reallocate the vector
    // they are read from.
    skewed->orientations.push_back({45000, skewed->orientations[0].searchMember,
                                    skewed->orientations[0].refineMember, 0});
    TqMold skewedMold = mold;
    // The copied mold still points at the cube, so it is bound again to take the skewed asset and
    // its identity.
    oBindGeometryAssetFixture(skewedMold, skewed);
    TqFootprintRect bad = rect;
    bad.angleMilliDeg = 45000;
    EXPECT_THROW((void)gRiserNeighbourGeometryEvaluation({bad, base, skewedMold, arm, rules}, false),
                 std::invalid_argument);
    EXPECT_EQ(tqlayout::gpLayoutProfile, &callers);
    // Equality with a default profile shows that none of the three calls counted anything into the
    // caller's.
    EXPECT_EQ(callers, TqLayoutProfile{});
    tqlayout::gpLayoutProfile = nullptr;
}

}  // namespace
}  // namespace arm_envelope_evaluations_test
}  // namespace zarncli
