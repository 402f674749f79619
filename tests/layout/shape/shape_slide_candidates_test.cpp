// Contact-slide and no-fit-map candidates: spacing, contact found by sliding, budget and
// deadline stops, and the map's orientation and radius rules.
#include "layout/shape/shape_slide_candidates.h"

#include <gtest/gtest.h>

#include <memory>

#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_rects.h"
#include "layout_state/layout_thread_state.h"
#include "support/layout_fixtures.h"

namespace shape_slide_candidates_test {
namespace {

using namespace tqlayout;
using zarntest::gRectAt;

constexpr std::int64_t kSpiderRadius = 1000000;
const TqArmSpec kArm = zarntest::gStraightArm(2000, 6000);

TqLayoutRuleProfile gRules(std::int64_t minimumUm, std::int64_t targetUm) {
    return zarntest::gOverhangClearanceRules(minimumUm, targetUm);
}

// Index 0: the imported L (120 mm footprint, proposals at the four quarter turns); 1: a
// square native box whose proposals are 0 and 90000 only.
struct TqSlideFixture {
    std::vector<TqMold> molds;
    std::vector<TqFootprintRect> placed = {gRectAt(0, 0, 0, 120, 120)};
    TqLayoutRuleProfile rules = gRules(20000, 25000);
    TqShapePlacementState state;
    TqSlideFixture() {
        const auto l = std::make_shared<const zarncli::TqGeometryAsset>(zarntest::gImportedLAsset());
        molds = {zarntest::gAssetMold(l), zarntest::gNativeBoxMold(150, 150, 100)};
        state = TqShapePlacementState::gBuild(placed, true, molds, kArm, kSpiderRadius, rules, nullptr, nullptr, false);
    }
    TqPackRect gRect(int index) const { return gPackRectFromMold(index, molds, kArm, kSpiderRadius); }
    bool qFeasible(const TqPlacedCand& c, int index) {
        TqGeometryEvaluation e;
        return state.qCandidateFeasible({index, c.xUm, c.yUm, c.wUm, c.hUm, c.angleMilliDeg, c.qCircle}, placed, molds,
                                        e);
    }
};

TEST(ShapeSlideCandidates, LatticeSpacing) {
    struct TqCase {
        std::int64_t minimumUm, targetUm, clearanceUm, spacingUm;
    };
    const TqCase cases[] = {
        {0, 0, 0, 50000},
        {-5, -7, 0, 50000},
        {160000, 20000, 160000, 80000},
        {20000, 160000, 160000, 80000},
        {100000, 0, 100000, 50000},
        {120000, 0, 120000, 60000},
    };
    for (const TqCase& c : cases) {
        const std::int64_t clearance = gContactSlideClearanceUm(gRules(c.minimumUm, c.targetUm));
        EXPECT_EQ(clearance, c.clearanceUm);
        EXPECT_EQ(gContactSlideSpacingUm(clearance), c.spacingUm) << c.minimumUm << " " << c.targetUm;
    }
}

TEST(ShapeSlideCandidates, ContactSlidesComeCloserThanTheFootprintsAndStayClear) {
    TqSlideFixture f;
    ASSERT_EQ(gTqMoldProposalOrientations(f.molds[0]).size(), 4u);
    std::vector<TqPlacedCand> out;
    bool deadlineHit = true;
    bool budgetHit = true;
    oPushContactSlideCands(out, f.gRect(0), f.placed, f.state, f.molds, f.rules, nullptr, &deadlineHit, &budgetHit);
    EXPECT_FALSE(deadlineHit);
    EXPECT_FALSE(budgetHit);
    ASSERT_FALSE(out.empty());
    bool qInsideFootprintContact = false;
    for (const TqPlacedCand& c : out) {
        EXPECT_TRUE(f.qFeasible(c, 0)) << c.xUm << " " << c.yUm << " " << c.angleMilliDeg;
        // A slide that passes beside the L runs on until the arm envelope stops it; the ones
        // that meet the L stop at contact.
        const std::int64_t reach = std::max(std::llabs(c.xUm), std::llabs(c.yUm));
        qInsideFootprintContact = qInsideFootprintContact || reach < 140000;
    }
    // The notch lets an L come nearer than its footprint square.
    EXPECT_TRUE(qInsideFootprintContact);
    // Ordered by the nearest placed centre, Chebyshev, then angle, x, y.
    for (std::size_t k = 1; k < out.size(); ++k) {
        const auto key = [](const TqPlacedCand& c) {
            return std::tuple(std::max(std::llabs(c.xUm), std::llabs(c.yUm)), c.angleMilliDeg, c.xUm, c.yUm);
        };
        EXPECT_LT(key(out[k - 1]), key(out[k]));
    }
}

TEST(ShapeSlideCandidates, BudgetAndDeadlineStops) {
    TqSlideFixture f;
    {
        // A dry ledger: every proposal angle reported once, nothing appended.
        TqShapeProbeLedger ledger;
        const TqThreadValueScope<TqShapeProbeLedger*> scope(gpShapeProbeLedger, &ledger);
        std::vector<TqPlacedCand> out;
        bool budgetHit = false;
        oPushContactSlideCands(out, f.gRect(0), f.placed, f.state, f.molds, f.rules, nullptr, nullptr, &budgetHit);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(budgetHit);
        EXPECT_EQ(ledger.budgetStops, 4);
        EXPECT_EQ(ledger.budgetStopsByOrientation,
                  (std::map<std::int32_t, std::int32_t>{{0, 1}, {90000, 1}, {180000, 1}, {270000, 1}}));
        // A mold proposed at 0 and 90000 only never reports a budget stop.
        TqShapeProbeLedger quiet;
        const TqThreadValueScope<TqShapeProbeLedger*> quietScope(gpShapeProbeLedger, &quiet);
        oPushContactSlideCands(out, f.gRect(1), f.placed, f.state, f.molds, f.rules, nullptr, nullptr, &budgetHit);
        oPushNoFitMapCands(out, f.gRect(1), f.placed, f.state, f.molds, 300000, nullptr, nullptr, &budgetHit);
        EXPECT_FALSE(budgetHit);
        EXPECT_EQ(quiet.budgetStops, 0);
        EXPECT_TRUE(out.empty());
    }
    {
        // An expired deadline: one skip, the flag set, nothing found.
        TqLayoutProfile profile;
        const TqThreadValueScope<TqLayoutProfile*> profiling(gpLayoutProfile, &profile);
        const TqSearchDeadline passed{true, 1};
        for (const bool qMap : {false, true}) {
            std::vector<TqPlacedCand> out;
            bool deadlineHit = false;
            if (qMap) {
                oPushNoFitMapCands(out, f.gRect(0), f.placed, f.state, f.molds, 300000, &passed, &deadlineHit, nullptr);
            } else {
                oPushContactSlideCands(out, f.gRect(0), f.placed, f.state, f.molds, f.rules, &passed, &deadlineHit,
                                       nullptr);
            }
            EXPECT_TRUE(deadlineHit);
            EXPECT_TRUE(out.empty());
        }
        EXPECT_EQ(profile.geometryDeadlineSkips, 2);
    }
}

TEST(ShapeSlideCandidates, NoFitMap) {
    TqSlideFixture f;
    std::vector<TqPlacedCand> out;
    bool deadlineHit = true;
    bool budgetHit = true;
    oPushNoFitMapCands(out, f.gRect(0), f.placed, f.state, f.molds, 0, nullptr, &deadlineHit, &budgetHit);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(deadlineHit || budgetHit);

    // A square legacy mold is mapped at 0 only; every candidate is free and borders the L.
    TqShapeProbeLedger ledger;
    ledger.remainingProbes = 1000000;
    {
        const TqThreadValueScope<TqShapeProbeLedger*> scope(gpShapeProbeLedger, &ledger);
        oPushNoFitMapCands(out, f.gRect(1), f.placed, f.state, f.molds, 300000, nullptr, &deadlineHit, &budgetHit);
    }
    EXPECT_FALSE(deadlineHit || budgetHit);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(ledger.probesByOrientation.size(), 1u);
    EXPECT_EQ(ledger.probesByOrientation.begin()->first, 0);
    for (std::size_t k = 0; k < out.size(); ++k) {
        EXPECT_TRUE(f.qFeasible(out[k], 1)) << out[k].xUm << " " << out[k].yUm;
        if (k > 0) {
            EXPECT_LE(std::llabs(out[k - 1].xUm) + std::llabs(out[k - 1].yUm),
                      std::llabs(out[k].xUm) + std::llabs(out[k].yUm));
        }
    }
    // The best are 50 mm cells beside the L's blocked ones, or a centre slide's contact.
    EXPECT_LT(std::llabs(out[0].xUm) + std::llabs(out[0].yUm), 250000);

    // On an empty spider nothing is blocked: no border, no candidate.
    TqShapePlacementState empty =
        TqShapePlacementState::gBuild({}, true, f.molds, kArm, kSpiderRadius, f.rules, nullptr, nullptr, false);
    std::vector<TqPlacedCand> none;
    oPushNoFitMapCands(none, f.gRect(0), {}, empty, f.molds, 200000, nullptr, nullptr, nullptr);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace shape_slide_candidates_test
