// The shape gates: the decision tables of the shape gate and the exact spider-boundary gate,
// the probe ledger and the counters each decision raises.
#include "layout/packing/shape_gates.h"

#include <gtest/gtest.h>

#include <memory>

#include "factory/layout_result.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/orientation_proposals.h"
#include "layout_state/layout_thread_state.h"
#include "support/layout_fixtures.h"

namespace shape_gates_test {
namespace {

using namespace tqlayout;
using zarntest::gClearanceRules;
using zarntest::gRectAt;

// Micrometres, while the rect helper takes millimetres, so the spider's edge lies at 1000 in the
// coordinates used below.
constexpr std::int64_t kSpiderRadius = 1000000;
const TqArmSpec kArm = zarntest::gStraightArm(2000.0, 6000.0);

// Index 0: an imported L that needs the shape gate; 1: a native box that does not.
std::vector<TqMold> gMolds() {
    const auto l = std::make_shared<const zarncli::TqGeometryAsset>(zarntest::gImportedLAsset());
    return {zarntest::gAssetMold(l), zarntest::gNativeBoxMold(200, 200, 100)};
}

// Rects are given by mold index, centre, width and height. The placed L spans x from -60 to 60,
// the clear one 240 to 360 and the overlapping one -10 to 110.
const TqFootprintRect kPlacedL = gRectAt(0, 0, 0, 120, 120);
const TqFootprintRect kClearL = gRectAt(0, 300, 0, 120, 120);
const TqFootprintRect kOverlapL = gRectAt(0, 50, 0, 120, 120);

// The gate rule profile, deadline, ledger and layout profile of one decision.
struct TqGateScope {
    // The scopes below store pointers to these members, so they must stay declared after them:
    // members are destroyed in reverse order, and the scopes end while the values still live. The
    // pointers also let a test change the rules or the deadline after construction and have the
    // gates see it.
    TqLayoutRuleProfile rules = gClearanceRules();
    TqSearchDeadline deadline;
    // Not installed by this struct: a test that wants a probe budget points the thread's ledger
    // here itself. A default ledger has no probes to give.
    TqShapeProbeLedger ledger;
    TqLayoutProfile profile;
    TqThreadValueScope<const TqLayoutRuleProfile*> gateRules{gpShapeCandidateGateProfile, &rules};
    TqThreadValueScope<const TqSearchDeadline*> gateDeadline{gpShapeCandidateGateDeadline, &deadline};
    TqThreadValueScope<TqLayoutProfile*> profiling{gpLayoutProfile, &profile};
};

TEST(ShapeGates, GateApplicability) {
    const std::vector<TqMold> molds = gMolds();
    EXPECT_TRUE(qShapeCandidateGateRequired(molds[0]));
    EXPECT_FALSE(qShapeCandidateGateRequired(molds[1]));
    EXPECT_FALSE(qExactSpiderBoundaryCandidateGateRequired(molds[0]));  // no gate installed
    TqGateScope scope;
    // The boundary gate needs three things at once: a mold with the shape gate, an installed rule
    // profile and overhang not allowed by that profile.
    EXPECT_TRUE(qExactSpiderBoundaryCandidateGateRequired(molds[0]));
    EXPECT_FALSE(qExactSpiderBoundaryCandidateGateRequired(molds[1]));
    scope.rules.qAllowOverhangWithinEnvelope = true;
    EXPECT_FALSE(qExactSpiderBoundaryCandidateGateRequired(molds[0]));
}

TEST(ShapeGates, ShapeDecisionTable) {
    const std::vector<TqMold> molds = gMolds();
    const std::vector<TqFootprintRect> placed = {kPlacedL};
    const auto decide = [&](const TqFootprintRect& candidate, const std::vector<TqFootprintRect>& on, int skip,
                            bool qForced = false) {
        return gShapeCandidateDecision(candidate, on, skip, true, molds, kArm, kSpiderRadius, qForced);
    };
    // Without a gate profile: a gated mold is refused, an ungated one passes unless forced.
    EXPECT_EQ(decide(kClearL, placed, -1), kShapeGateReject);
    EXPECT_EQ(decide(gRectAt(1, 300, 0, 200, 200), placed, -1), kShapeGateAccept);
    EXPECT_EQ(decide(gRectAt(1, 300, 0, 200, 200), placed, -1, true), kShapeGateReject);
    // Index 7 is past the two molds and is refused.
    EXPECT_EQ(decide(gRectAt(7, 300, 0, 200, 200), placed, -1), kShapeGateReject);

    // Installed after the four decisions above, so the profile's counters start at zero for the
    // table.
    TqGateScope scope;
    struct TqCase {
        const char* name;
        TqFootprintRect candidate;
        std::vector<TqFootprintRect> placed;
        int skip;
        std::int32_t expected;
    };
    const TqCase cases[] = {
        {"clear beside the placed L", kClearL, placed, -1, kShapeGateAccept},
        {"overlapping the placed L", kOverlapL, placed, -1, kShapeGateReject},
        {"replacing the rect it overlaps", kOverlapL, placed, 0, kShapeGateAccept},
        {"skip index below -1", kClearL, placed, -2, kShapeGateReject},
        {"skip index past the list", kClearL, placed, 1, kShapeGateReject},
        {"ungated native box beside the L", gRectAt(1, 400, 0, 200, 200), placed, -1, kShapeGateAccept},
        {"outside the spider", gRectAt(0, 990, 0, 120, 120), {}, -1, kShapeGateReject},
    };
    for (const TqCase& c : cases) EXPECT_EQ(decide(c.candidate, c.placed, c.skip), c.expected) << c.name;
    // Seven decisions raise the count by four and the feasible count by two, although three are
    // accepted. The ungated box passes without being counted and the two bad skip indices are
    // refused before it, which leaves the clear, overlapping, replacing and outside cases.
    EXPECT_EQ(scope.profile.geometryCandidateCount, 4);
    EXPECT_EQ(scope.profile.geometryCandidateFeasibleCount, 2);
    EXPECT_EQ(scope.profile.geometryDeadlineSkips, 0);
    // A forced gate on a native box beside the L judges the box in 3D.
    EXPECT_EQ(decide(gRectAt(1, 100, 0, 200, 200), placed, -1, true), kShapeGateReject);
    // Centred at 400 the box starts at 300, clear of the L; centred at 100 it starts at 0 and runs
    // into it.
    EXPECT_EQ(decide(gRectAt(1, 400, 0, 200, 200), placed, -1, true), kShapeGateAccept);
}

TEST(ShapeGates, LedgerConflictingBaseAndDeadline) {
    const std::vector<TqMold> molds = gMolds();
    const std::vector<TqFootprintRect> placed = {kPlacedL};
    const auto decide = [&](const TqFootprintRect& candidate, const std::vector<TqFootprintRect>& on) {
        return gShapeCandidateDecision(candidate, on, -1, true, molds, kArm, kSpiderRadius, false);
    };
    {
        // A dry ledger: no verdict, the stop counted in the ledger only.
        TqGateScope scope;
        // Declared after the scope so that it ends first, while the ledger it points at still
        // exists.
        const TqThreadValueScope<TqShapeProbeLedger*> ledger(gpShapeProbeLedger, &scope.ledger);
        EXPECT_EQ(decide(kClearL, placed), kShapeGateUndecided);
        EXPECT_EQ(scope.ledger.budgetStops, 1);
        EXPECT_EQ(scope.ledger.budgetStopsByOrientation, (std::map<std::int32_t, std::int32_t>{{0, 1}}));
        EXPECT_EQ(scope.ledger.probes, 0);
        // The candidate is counted even though no probe was granted, and a budget stop is kept
        // apart from a deadline skip.
        EXPECT_EQ(scope.profile.geometryCandidateCount, 1);
        EXPECT_EQ(scope.profile.geometryDeadlineSkips, 0);
    }
    {
        // One probe: granted once, then the ledger is dry.
        TqGateScope scope;
        scope.ledger.remainingProbes = 1;
        const TqThreadValueScope<TqShapeProbeLedger*> ledger(gpShapeProbeLedger, &scope.ledger);
        EXPECT_EQ(decide(kClearL, placed), kShapeGateAccept);
        EXPECT_EQ(scope.ledger.remainingProbes, 0);
        EXPECT_EQ(scope.ledger.probes, 1);
        EXPECT_EQ(scope.ledger.probesByOrientation, (std::map<std::int32_t, std::int32_t>{{0, 1}}));
        // The same candidate again needs a new probe; the earlier verdict is not reused.
        EXPECT_EQ(decide(kClearL, placed), kShapeGateUndecided);
        EXPECT_EQ(scope.ledger.budgetStops, 1);
    }
    {
        // Placed molds that already overlap: refused before any probe is taken.
        TqGateScope scope;
        scope.ledger.remainingProbes = 1;
        const TqThreadValueScope<TqShapeProbeLedger*> ledger(gpShapeProbeLedger, &scope.ledger);
        // The candidate spans 240 to 360 on both axes and is clear of both placed rects, so the
        // refusal comes from those two alone, which share x from -10 to 60.
        EXPECT_EQ(decide(gRectAt(0, 300, 300, 120, 120), {kPlacedL, kOverlapL}), kShapeGateReject);
        EXPECT_EQ(scope.ledger.remainingProbes, 1);
        // Neither counter goes down, so a zero sum means that both are zero.
        EXPECT_EQ(scope.ledger.probes + scope.ledger.budgetStops, 0);
        EXPECT_EQ(scope.profile.geometryCandidateCount, 0);
        EXPECT_GT(scope.profile.geometryBoundsChecks, 0);  // the base evaluation still counts
    }
    {
        // An expired deadline: no geometry, one skip.
        TqGateScope scope;
        // Armed with a time of 0, which has long passed. The gates hold a pointer to this member,
        // so the assignment reaches them.
        scope.deadline = {true, 0};
        EXPECT_EQ(decide(kClearL, placed), kShapeGateUndecided);
        EXPECT_EQ(gExactSpiderBoundaryCandidateDecision(kClearL, true, molds, kArm, kSpiderRadius),
                  kShapeGateUndecided);
        // One skip from each gate: both read the same deadline and raise the same counter.
        EXPECT_EQ(scope.profile.geometryDeadlineSkips, 2);
        EXPECT_EQ(scope.profile.geometryCandidateCount, 0);
        EXPECT_EQ(scope.profile.geometryBoundsChecks + scope.profile.geometryEnvelopeChecks, 0);
    }
}

TEST(ShapeGates, ExactSpiderBoundaryDecisionTable) {
    const std::vector<TqMold> molds = gMolds();
    // Half the width counts: 800 + 60 = 860 stays inside the edge at 1000, while 990 + 60 = 1050
    // passes it.
    const TqFootprintRect inside = gRectAt(0, 800, 0, 120, 120);
    const TqFootprintRect overhanging = gRectAt(0, 990, 0, 120, 120);
    const auto decide = [&](const TqFootprintRect& candidate, bool qUpper = true) {
        return gExactSpiderBoundaryCandidateDecision(candidate, qUpper, molds, kArm, kSpiderRadius);
    };
    EXPECT_EQ(decide(overhanging), kShapeGateAccept);  // no gate installed
    TqGateScope scope;
    EXPECT_EQ(decide(gRectAt(5, 0, 0, 120, 120)), kShapeGateReject);
    EXPECT_EQ(decide(inside), kShapeGateAccept);
    EXPECT_EQ(decide(inside, false), kShapeGateAccept);
    EXPECT_EQ(decide(overhanging), kShapeGateReject);
    EXPECT_EQ(decide(overhanging, false), kShapeGateReject);
    EXPECT_EQ(decide(gRectAt(1, 990, 0, 200, 200)), kShapeGateAccept);  // no asset: the footprint decides
    scope.rules.qAllowOverhangWithinEnvelope = true;
    EXPECT_EQ(decide(overhanging), kShapeGateAccept);
}

TEST(ShapeGates, ProbeLedgerAndDeadlineCallback) {
    TqShapeProbeLedger ledger;
    ledger.remainingProbes = 2;
    EXPECT_TRUE(qTakeShapeProbe(ledger, 30000));
    EXPECT_TRUE(qTakeShapeProbe(ledger, 30000));
    EXPECT_FALSE(qTakeShapeProbe(ledger, 30000));
    // A refused probe is booked under its own orientation and leaves the remaining count at 0
    // instead of taking it below.
    EXPECT_FALSE(qTakeShapeProbe(ledger, 0));
    EXPECT_EQ(ledger.remainingProbes, 0);
    EXPECT_EQ(ledger.probes, 2);
    EXPECT_EQ(ledger.budgetStops, 2);
    EXPECT_EQ(ledger.probesByOrientation, (std::map<std::int32_t, std::int32_t>{{30000, 2}}));
    // The entries add up to the two stops in total. Angle 0 was never granted a probe, so it is
    // missing from the map above.
    EXPECT_EQ(ledger.budgetStopsByOrientation, (std::map<std::int32_t, std::int32_t>{{0, 1}, {30000, 1}}));
    ledger.remainingProbes = -3;  // never rises here
    EXPECT_FALSE(qTakeShapeProbe(ledger, 0));
    EXPECT_EQ(ledger.remainingProbes, -3);

    // The time matters once the flag is set: a null pointer and an unarmed deadline do not expire.
    const TqSearchDeadline unarmed;
    const TqSearchDeadline passed{true, 1};
    const TqSearchDeadline far{true, INT64_MAX};
    EXPECT_FALSE(qGeometrySearchDeadlineExpired(nullptr));
    EXPECT_FALSE(qGeometrySearchDeadlineExpired(&unarmed));
    EXPECT_TRUE(qGeometrySearchDeadlineExpired(&passed));
    EXPECT_FALSE(qGeometrySearchDeadlineExpired(&far));
}

}  // namespace
}  // namespace shape_gates_test
