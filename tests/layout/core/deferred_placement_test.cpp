/*
 * Checks how rects get onto the two spiders and move between them: seeding from a manual placement
 * constraint, placing a list of waiting rects, and moving a placed rect across to even out the
 * pair. The tests share one fixture type holding the arm, the molds, two empty bins and the
 * pending rects. The calls change that state in place, so each test builds its own and the refusal
 * test builds one per case. A successful seeding takes a rect out of the pending list and locks it
 * into a bin. Clearance comes from a pack state scope, not from an argument, so the scope must
 * outlive the packing calls.
 */
#include "layout/core/deferred_placement.h"

#include <gtest/gtest.h>

#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_rects.h"
#include "support/pack_fixtures.h"

namespace deferred_placement_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;

// Spider radius in micrometres, 1 m.
constexpr std::int64_t kSpiderUm = 1000000;

struct TqSeedFixture {
    TqArmSpec arm = zarntest::gStraightArm(kSpiderUm, 0, 0, 100);
    // The weights and sizes drive the refusals. With a 100 kg limit, 10 + 95 = 105 kg is too much,
    // while two 10 kg molds pass. The 1500 mm square has a half diagonal of about 1061 mm, so it
    // cannot lie inside the 1000 mm radius even at the centre.
    std::vector<TqMold> molds = {gBoxMold(400000, 300000, 100000, 10), gBoxMold(400000, 300000, 100000, 95),
                                 gBoxMold(1500000, 1500000, 100000, 10)};
    TqPackBin upper{true, {}, 0, 0, 0};
    TqPackBin lower{false, {}, 0, 0, 0};
    std::vector<TqPackRect> pending;
    TqLayoutOptions options;

    TqSeedFixture() {
        options.qCn = false;
        // Two copies of mold 0 come first, then one each of molds 1 and 2. Each ordinal is the
        // rect's position in this list, 0 to 3, which lets a test tell the two equal copies apart.
        for (int mold : {0, 0, 1, 2}) {
            pending.push_back(gPackRectFromMold(mold, molds, arm, kSpiderUm));
            pending.back().instanceOrdinal = static_cast<int>(pending.size()) - 1;
        }
    }
    // Works on the fixture's own bins and pending list, so seedings in one test build on each
    // other.
    bool qSeed(const TqPlacementConstraint& constraint, std::wstring& message) {
        return qSeedPlacementConstraint(upper, lower, pending, constraint, molds, arm, kSpiderUm, message, options,
                                        nullptr);
    }
};

// The defaults give the centre of the upper spider, unturned. Only x can be moved off the centre
// here.
TqPlacementConstraint gConstraint(int mold, std::int32_t mode, bool upper = true, std::int64_t x = 0,
                                  std::int32_t angle = 0) {
    TqPlacementConstraint c;
    c.moldIndex = mold;
    c.mode = mode;
    c.upper = upper;
    c.xUm = x;
    c.angleMilliDeg = angle;
    return c;
}

TEST(ManualSeeding, RefusalsCarryTheirMessages) {
    struct TqCase {
        const char* name;
        TqPlacementConstraint constraint;
        const wchar_t* message;
    };
    // Each constraint meets one 10 kg mold already locked at the centre of both spiders. The
    // overlap cases ask for x = 100 mm, where two 400 mm wide rects with 50 mm clearance would
    // need 450 mm between centres.
    const std::vector<TqCase> cases = {
        {"no pending copy", gConstraint(7, kTqPlacementFree),
         L"Could not find the manually moved mold in the pending mold list."},
        {"angle only authorised", gConstraint(0, kTqPlacementExact, true, 0, 45000),
         L"The exact manually selected orientation is absent from the mold's orientation table."},
        {"outside the envelope", gConstraint(2, kTqPlacementFree),
         L"The manually selected mold does not fit the current rotation envelope."},
        {"over the load limit", gConstraint(1, kTqPlacementFree),
         L"The manually placed mold would exceed the arm maximum load weight."},
        {"overlaps a locked rect", gConstraint(0, kTqPlacementExact, true, 100000),
         L"The moved upper-spider position is not available."},
        {"overlaps on the lower spider", gConstraint(0, kTqPlacementExact, false, 100000),
         L"The moved lower-spider position is not available."},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        TqSeedFixture f;
        const zarntest::TqPackStateScope state(50000);
        std::wstring message;
        // A locked rect at the centre of both spiders, 10 kg each.
        ASSERT_TRUE(f.qSeed(gConstraint(0, kTqPlacementExact, true), message));
        // Keeps a copy of mold 0 pending. The first seeding leaves molds 0, 1, 2; this makes it 0,
        // 1, 2, 0, and the second seeding takes the front one. Without it the later mold 0 cases
        // would have no rect to take.
        f.pending.push_back(f.pending.front());
        ASSERT_TRUE(f.qSeed(gConstraint(0, kTqPlacementExact, false), message));
        f.pending.push_back(f.pending.back());
        // Ensures the text compared below was written by the refused call.
        message.clear();
        EXPECT_FALSE(f.qSeed(c.constraint, message));
        EXPECT_EQ(message, c.message);
    }
}

TEST(ManualSeeding, TakesTheFirstCopyAndLocksIt) {
    TqSeedFixture f;
    const zarntest::TqPackStateScope state(0);
    std::wstring message;
    ASSERT_TRUE(f.qSeed(gConstraint(0, kTqPlacementFree, false), message));
    EXPECT_EQ(f.pending.size(), 3u);
    // Ordinal 1 at the front means that ordinal 0, the earlier of the two equal copies, was taken.
    EXPECT_EQ(f.pending.front().instanceOrdinal, 1);
    EXPECT_EQ(f.lower.lockedCount, 1);
    EXPECT_EQ(f.lower.placed.size(), 1u);
    EXPECT_TRUE(f.upper.placed.empty());
}

TEST(ManualSeeding, AuthorisedAngleIsJudgedByGeometry) {
    TqSeedFixture f;
    const zarntest::TqPackStateScope state(50000);
    std::wstring message;
    ASSERT_TRUE(f.qSeed(gConstraint(0, kTqPlacementExact, true), message));
    // Mode 3 accepts the authorised angle, and a geometry-judged pose skips the footprint
    // overlap with the locked rect at the same place.
    EXPECT_TRUE(qPoseJudgedByGeometry(f.molds[0], 45000));
    // A quarter turn is not judged by geometry, unlike the authorised 45 degrees.
    EXPECT_FALSE(qPoseJudgedByGeometry(f.molds[0], 90000));
    EXPECT_TRUE(f.qSeed(gConstraint(0, kTqPlacementExactAuthorized, true, 0, 45000), message)) << message.size();
    EXPECT_EQ(f.upper.placed.size(), 2u);
    EXPECT_EQ(f.upper.placed.back().angleMilliDeg, 45000);
}

TEST(ManualSeeding, OffsetArmRefusesTheLowerSpiderBeforeTakingARect) {
    TqSeedFixture f;
    f.arm = zarntest::gOffsetArm(kSpiderUm, 4000000, 500000);
    // The comparison with this copy shows that the refusal leaves the pending list's contents and
    // order alone.
    const auto before = f.pending;
    std::wstring message;
    f.options.qCn = true;
    EXPECT_FALSE(qSeedPlacementConstraintSingle(f.upper, f.pending, gConstraint(0, kTqPlacementFree, false), f.molds,
                                                f.arm, kSpiderUm, message, f.options, nullptr));
    EXPECT_EQ(message, L"OffsetArm 单盘模盘不支持把模具指定到下盘。");
    EXPECT_EQ(f.pending, before);
}

TEST(DeferredPlacement, EqualScoresGoToTheUpperSpiderAndWeightBlocks) {
    TqSeedFixture f;
    const zarntest::TqPackStateScope state(0);
    std::vector<TqPackRect> rects = {f.pending[0], f.pending[2]};  // 10 kg fits, 95 kg then does not
    // Starts at the opposite of the expected value, so the check fails if the call does not write
    // the flag.
    bool qStop = true;
    EXPECT_TRUE(
        qTryPlaceDeferredRects(f.upper, f.lower, rects, f.molds, f.arm, kSpiderUm, TqPackOrderMode::Tightness, &qStop));
    EXPECT_FALSE(qStop);
    EXPECT_EQ(f.upper.placed.size() + f.lower.placed.size(), 1u);
    ASSERT_EQ(rects.size(), 1u);
    // The lower spider is empty and could carry 95 kg by itself, so the block shows that the limit
    // covers the load of both spiders together.
    EXPECT_TRUE(rects[0].qWeightBlocked);
    // Two empty spiders score a centred rect the same: the upper one takes it.
    EXPECT_EQ(f.upper.placed.size(), 1u);
}

TEST(DualAssignment, NoMoveOnBalancedBinsAndLockedRectsStay) {
    TqSeedFixture f;
    const zarntest::TqPackStateScope state(0);
    std::wstring message;
    ASSERT_TRUE(f.qSeed(gConstraint(0, kTqPlacementExact, true), message));
    bool qStop = true;
    // The only rect is locked: nothing may move.
    EXPECT_FALSE(qTryImproveDualAssignment(f.upper, f.lower, f.molds, f.arm, kSpiderUm, &qStop));
    EXPECT_FALSE(qStop);
    EXPECT_EQ(f.upper.placed.size(), 1u);
}

// Both molds on one spider, one of them off the axis: moving that one across evens weight and
// count and centres the load. A deadline of the running core run that has passed stops the
// search as a deadline stop, with nothing moved.
TEST(DualAssignment, PassedDeadlineStopsTheSearchWithNothingMoved) {
    TqSeedFixture f;
    const zarntest::TqPackStateScope state(0);
    oAddPlacedRect(f.upper, f.pending[0], {0, 0, 400000, 300000, 0, 0, false});
    // The second mold sits 400 mm off the axis. Both rects are 300 mm deep in that direction, so
    // they lie 100 mm apart and the starting bin is sound.
    oAddPlacedRect(f.upper, f.pending[1], {0, 400000, 400000, 300000, 0, 0, false});
    struct TqCase {
        const char* name;
        TqSearchDeadline deadline;
        bool qMoved;
    };
    // The second deadline is armed with a time long past; the first is left unarmed and lets the
    // search run.
    const std::vector<TqCase> cases = {{"unarmed", {}, true}, {"passed", {true, 1}, false}};
    for (const TqCase& c : cases) {
        // The search reads its deadline through this thread-wide pointer, not through a parameter,
        // so the scope has to stay alive during the call.
        const TqThreadValueScope<const TqSearchDeadline*> running(gpShapeCandidateGateDeadline, &c.deadline);
        // Working on copies gives both cases the same starting bins, since a successful move
        // changes them.
        TqPackBin upper = f.upper;
        TqPackBin lower = f.lower;
        bool qStop = c.qMoved;
        EXPECT_EQ(qTryImproveDualAssignment(upper, lower, f.molds, f.arm, kSpiderUm, &qStop), c.qMoved) << c.name;
        EXPECT_EQ(qStop, !c.qMoved) << c.name;
        EXPECT_EQ(lower.placed.size(), c.qMoved ? 1u : 0u) << c.name;
        EXPECT_EQ(upper.placed.size(), c.qMoved ? 1u : 2u) << c.name;
    }
}

}  // namespace
}  // namespace deferred_placement_test
