/*
 * Tests the decision whether two voxel grids, placed by axis-aligned transforms, stay at least a
 * gap apart, and the walks over their occupied spans. A span is a run of occupied cells along grid
 * X. A decision counts the spans of both grids into caches, builds a box tree over the side with
 * fewer spans and probes it with the other side's boxes. Budgets, a cancel callback or a failed
 * allocation can end a query early, which gives Inconclusive or Abandoned with a cause. The caches
 * keep state between calls, so several tests depend on the order of their queries.
 */
#include "geometry/voxel_clearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <vector>

#include "layout_state/layout_thread_state.h"
#include "support/voxel_fixtures.h"

namespace voxel_clearance_test {
namespace {

using zarncli::TqGeometryVoxelGrid;
using zarncli::TqVoxelAxisTransform;
using zarncli::TqVoxelBounds;
using zarncli::TqVoxelDecision;
using zarncli::TqVoxelInconclusiveCause;
using zarncli::TqVoxelQueryStats;
using zarncli::TqVoxelSpanCache;
using zarncli::TqVoxelWalkResult;
using zarncli::TqVoxelWorkBudget;
using zarntest::gFullVoxelGrid;
using zarntest::gVoxelGridWithCells;

// 2^40 units, far more than these small grids use. Tests read consumption as this value minus what
// remains.
constexpr std::uint64_t kLots = std::uint64_t{1} << 40;

// The axes keep their defaults, which leave the grid unturned: cells from 0 to 100 mm shifted by
// 400 lie at 400 to 500.
TqVoxelAxisTransform gShift(double x, double y = 0.0, double z = 0.0) {
    TqVoxelAxisTransform t;
    t.origin = {x, y, z};
    return t;
}

struct TqDecisionRun {
    TqVoxelDecision decision = TqVoxelDecision::Inconclusive;
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
};

// Each call gets new caches and a new budget, so one decision cannot influence the next. Tests
// about reuse, budgets or cancelling call the function directly instead.
TqDecisionRun gDecide(const TqGeometryVoxelGrid& a, const TqVoxelAxisTransform& ta, const TqGeometryVoxelGrid& b,
                      const TqVoxelAxisTransform& tb, double gap, TqVoxelQueryStats* stats = nullptr) {
    TqVoxelSpanCache ca;
    TqVoxelSpanCache cb;
    TqVoxelWorkBudget budget(kLots, kLots);
    TqDecisionRun run;
    run.decision =
        zarncli::gTqVoxelDefiniteClear(a, ta, ca, b, tb, cb, gap, budget, nullptr, nullptr, &run.cause, stats);
    return run;
}

// Two 2x2x2 blocks of 50 mm cells whose occupied boxes are 300 mm apart along X.
TEST(VoxelDefiniteClear, WorkedExampleOfGridsThreeHundredMillimetresApart) {
    struct Case {
        double errorA;
        double errorB;
        double gap;
        TqVoxelDecision expected;
    };
    // The blocks fill 0 to 100 and 400 to 500 mm. The errors of both grids are taken off the
    // distance, so 1 and 1 leave 300 - 2 = 298: a gap of 298 is still Clear, 299 is not. Equality
    // counts as Clear, and a negative zero is a valid gap.
    const Case cases[] = {
        {0.0, 0.0, 299.0, TqVoxelDecision::Clear},    {0.0, 0.0, 300.0, TqVoxelDecision::Clear},
        {0.0, 0.0, 301.0, TqVoxelDecision::NotClear}, {1.0, 1.0, 298.0, TqVoxelDecision::Clear},
        {1.0, 1.0, 299.0, TqVoxelDecision::NotClear}, {0.0, 0.0, -0.0, TqVoxelDecision::Clear},
    };
    for (const Case& c : cases) {
        const TqGeometryVoxelGrid a = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2}, c.errorA);
        const TqGeometryVoxelGrid b = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2}, c.errorB);
        const TqDecisionRun run = gDecide(a, gShift(0.0), b, gShift(400.0), c.gap);
        EXPECT_EQ(run.decision, c.expected) << c.errorA << " " << c.gap;
        EXPECT_EQ(run.cause, TqVoxelInconclusiveCause::none);
    }
}

// A distance of 0 would satisfy a gap of 0 by number alone, but contact is NotClear all the same.
// The random test below expects the same through its 1e-7 threshold.
TEST(VoxelDefiniteClear, TouchingOrOverlappingCellsAreNeverClear) {
    const TqGeometryVoxelGrid a = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2});
    // Abutting on X (distance 0), diagonal corner contact, and overlap.
    for (const TqVoxelAxisTransform& t : {gShift(100.0), gShift(100.0, 100.0, 100.0), gShift(25.0)}) {
        EXPECT_EQ(gDecide(a, gShift(0.0), a, t, 0.0).decision, TqVoxelDecision::NotClear);
    }
}

// A mirrored and quarter-turned placement: the decision follows the transformed boxes, not the
// grid frames.
TEST(VoxelDefiniteClear, DecidesOnTransformedBoxes) {
    // A 4 x 1 x 1 bar along grid X from 0 to 200 mm.
    const TqGeometryVoxelGrid bar = gFullVoxelGrid(50, {0, 0, 0}, {4, 1, 1});
    TqVoxelAxisTransform turned;  // grid X along world -Z, grid Z along world X
    turned.origin = {500.0, 0.0, 0.0};
    turned.axisX = {0.0, 0.0, -1.0};
    turned.axisZ = {1.0, 0.0, 0.0};
    // Turned bar: X 500..550, Z -200..0. The other bar: X 0..200, Z 0..50. Gap 300 mm on X.
    EXPECT_EQ(gDecide(bar, gShift(0.0), bar, turned, 300.0).decision, TqVoxelDecision::Clear);
    // The Y ranges coincide and the Z ranges meet at 0, so the whole distance lies on X: 500 - 200
    // = 300.
    EXPECT_EQ(gDecide(bar, gShift(0.0), bar, turned, 300.5).decision, TqVoxelDecision::NotClear);
}

// Random sparse grids under random quarter-turn placements against the minimum distance over
// all pairs of occupied cells.
TEST(VoxelDefiniteClear, AgreesWithBruteForceOverCells) {
    // The fixed seed repeats the same trials on each run, so a trial number in a failure message
    // can be found again.
    std::mt19937 random(20240611u);
    // Opposite directions stand next to each other, so an even index picks a world axis and index
    // + 1 its reverse.
    const std::array<std::array<double, 3>, 6> axes{
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    auto gRandomGrid = [&](std::uint32_t cell) {
        std::uniform_int_distribution<std::uint32_t> count(1, 6);
        const std::array<std::uint32_t, 3> n{count(random), count(random), count(random)};
        // The grid origin is given in cells, not millimetres, and is off zero so that a mistake in
        // handling it shows up.
        TqGeometryVoxelGrid g = zarntest::gEmptyVoxelGrid(cell, {-2, 0, 1}, n);
        std::bernoulli_distribution on(0.3);
        for (std::uint32_t y = 0; y < n[1]; ++y)
            for (std::uint32_t z = 0; z < n[2]; ++z)
                for (std::uint32_t x = 0; x < n[0]; ++x)
                    if (on(random)) zarntest::oSetVoxelCell(g, x, y, z);
        // At least one occupied cell is needed: an empty grid gives Inconclusive and leaves no
        // distance to compare with.
        zarntest::oSetVoxelCell(g, 0, 0, 0);
        return g;
    };
    auto gRandomTransform = [&]() {
        // A shuffle of the three even indices gives the grid axes three different world axes, so
        // the transform stays a valid one; the flips then add mirrored placements.
        std::array<int, 3> perm{0, 2, 4};
        std::shuffle(perm.begin(), perm.end(), random);
        std::bernoulli_distribution flip(0.5);
        std::uniform_int_distribution<int> shift(-20, 20);
        TqVoxelAxisTransform t;
        // Steps of 10 mm, from -200 to 200, make touching and overlapping grids common enough to
        // be covered.
        t.origin = {10.0 * shift(random), 10.0 * shift(random), 10.0 * shift(random)};
        // For example, perm[0] = 4 with a flip selects index 5, so grid X runs along world -Z.
        t.axisX = axes[static_cast<std::size_t>(perm[0] + (flip(random) ? 1 : 0))];
        t.axisY = axes[static_cast<std::size_t>(perm[1] + (flip(random) ? 1 : 0))];
        t.axisZ = axes[static_cast<std::size_t>(perm[2] + (flip(random) ? 1 : 0))];
        return t;
    };
    auto gCellBoxes = [](const TqGeometryVoxelGrid& g, const TqVoxelAxisTransform& t) {
        std::vector<TqVoxelBounds> boxes;
        const double c = g.cellSizeMm;
        for (std::uint32_t y = 0; y < g.countY; ++y)
            for (std::uint32_t z = 0; z < g.countZ; ++z)
                for (std::uint32_t x = 0; x < g.countX; ++x)
                    if (g.qOccupied(x, y, z)) {
                        // Origin -2 and index 0 with 50 mm cells give -100; the upper corner asks
                        // for index 1 and gets -50.
                        auto lo = [&](std::int32_t origin, std::uint32_t i) {
                            return (static_cast<double>(origin) + static_cast<double>(i)) * c;
                        };
                        const TqVoxelBounds local{lo(g.originX, x),     lo(g.originY, y),     lo(g.originZ, z),
                                                  lo(g.originX, x + 1), lo(g.originY, y + 1), lo(g.originZ, z + 1)};
                        boxes.push_back(zarncli::gTqVoxelTransformBounds(local, t));
                    }
        return boxes;
    };
    int clear = 0;
    int notClear = 0;
    for (int trial = 0; trial < 150; ++trial) {
        const TqGeometryVoxelGrid a = gRandomGrid(50);
        const TqGeometryVoxelGrid b = gRandomGrid(30);
        const TqVoxelAxisTransform ta = gRandomTransform();
        const TqVoxelAxisTransform tb = gRandomTransform();
        // Both grids have an occupied cell, so at least one pair replaces the infinity.
        double best = std::numeric_limits<double>::infinity();
        for (const TqVoxelBounds& p : gCellBoxes(a, ta))
            for (const TqVoxelBounds& q : gCellBoxes(b, tb))
                best = std::min(best, zarncli::gTqVoxelBoxDistanceSquared(p, q));
        const double distance = std::sqrt(best);
        // Probes just below, exactly at and just above the true distance, plus gap 0. For touching
        // or overlapping grids, distance - 0.5 is negative, which is an invalid gap, so the loop
        // skips it.
        for (double gap : {0.0, distance - 0.5, distance, distance + 0.5}) {
            if (gap < 0.0) continue;
            // Equality is Clear, and contact is not Clear even at gap 0.
            const bool expectClear = distance >= gap && distance > 1e-7;
            const TqDecisionRun run = gDecide(a, ta, b, tb, gap);
            ASSERT_EQ(run.decision, expectClear ? TqVoxelDecision::Clear : TqVoxelDecision::NotClear)
                << "trial " << trial << " gap " << gap << " distance " << distance;
            (expectClear ? clear : notClear) += 1;
        }
    }
    // Guards against a random setup that drifts to one side, where agreement would prove little.
    EXPECT_GT(clear, 50);
    EXPECT_GT(notClear, 50);
}

TEST(VoxelDefiniteClear, InvalidInputs) {
    const TqGeometryVoxelGrid good = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2});
    TqGeometryVoxelGrid badWords = good;
    // One word more than the cell counts call for, so the mask no longer matches the grid's size.
    badWords.words.push_back(0);
    TqVoxelAxisTransform diagonal;
    // Unit length, but halfway between two world axes; boxes would not stay axis-aligned under it.
    diagonal.axisX = {std::sqrt(0.5), 0.0, std::sqrt(0.5)};
    TqVoxelAxisTransform sameAxis;
    // The default axisX points the same way, so two grid axes would fall onto one world axis and
    // flatten the grid.
    sameAxis.axisY = {1.0, 0.0, 0.0};
    TqVoxelAxisTransform infinite = gShift(std::numeric_limits<double>::infinity());
    TqVoxelAxisTransform nearlyUnit;  // within the 1e-9 tolerance: valid
    nearlyUnit.axisX = {1.0 - 5e-10, 5e-10, 0.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const TqGeometryVoxelGrid* grid;
        TqVoxelAxisTransform transform;
        double gap;
        TqVoxelInconclusiveCause expected;
    };
    const Case cases[] = {
        {&good, gShift(500.0), -1.0, TqVoxelInconclusiveCause::invalidInput},
        {&good, gShift(500.0), inf, TqVoxelInconclusiveCause::invalidInput},
        {&good, gShift(500.0), nan, TqVoxelInconclusiveCause::invalidInput},
        {&good, diagonal, 1.0, TqVoxelInconclusiveCause::invalidInput},
        {&good, sameAxis, 1.0, TqVoxelInconclusiveCause::invalidInput},
        {&good, infinite, 1.0, TqVoxelInconclusiveCause::invalidInput},
        {&badWords, gShift(500.0), 1.0, TqVoxelInconclusiveCause::invalidInput},
        {&good, nearlyUnit, 1.0, TqVoxelInconclusiveCause::none},
    };
    for (const Case& c : cases) {
        TqVoxelAxisTransform far = c.transform;
        // Moves the placement another 1000 mm along X, so a shift of 500 becomes 1500, while an
        // infinite origin stays infinite and thus invalid.
        far.origin[0] += 1000.0;
        const TqDecisionRun run = gDecide(good, gShift(0.0), *c.grid, far, c.gap);
        EXPECT_EQ(run.cause, c.expected) << c.gap;
        // Ties decision and cause together: Inconclusive comes with a cause, and a real decision
        // comes with none.
        EXPECT_EQ(run.decision == TqVoxelDecision::Inconclusive, c.expected != TqVoxelInconclusiveCause::none);
    }
}

// Nothing occupied does not mean Clear: an empty mask gives no evidence of where the solid is. The
// loop puts the empty grid on either side.
TEST(VoxelDefiniteClear, EmptyMaskIsInconclusive) {
    const TqGeometryVoxelGrid a = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2});
    const TqGeometryVoxelGrid empty = zarntest::gEmptyVoxelGrid(50, {0, 0, 0}, {3, 3, 3});
    for (bool emptyFirst : {true, false}) {
        const TqDecisionRun run = emptyFirst ? gDecide(empty, gShift(0.0), a, gShift(500.0), 1.0)
                                             : gDecide(a, gShift(0.0), empty, gShift(500.0), 1.0);
        EXPECT_EQ(run.decision, TqVoxelDecision::Inconclusive);
        EXPECT_EQ(run.cause, TqVoxelInconclusiveCause::emptyMask);
    }
}

TEST(VoxelDefiniteClear, BudgetsGiveTheirCauses) {
    const TqGeometryVoxelGrid a = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2});
    const TqGeometryVoxelGrid b = gFullVoxelGrid(50, {0, 0, 0}, {3, 2, 2});
    {
        TqVoxelSpanCache ca;
        TqVoxelSpanCache cb;
        // No work units but plenty of index bytes, so the scan fails before an index is
        // considered.
        TqVoxelWorkBudget budget(0, kLots);
        TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
        EXPECT_EQ(
            zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, b, gShift(500), cb, 1.0, budget, nullptr, nullptr, &cause),
            TqVoxelDecision::Inconclusive);
        EXPECT_EQ(cause, TqVoxelInconclusiveCause::workBudgetExhausted);
    }
    TqVoxelSpanCache ca;
    TqVoxelSpanCache cb;
    // The reverse case: counting the spans succeeds, and building the index is what cannot be paid
    // for.
    TqVoxelWorkBudget noIndex(kLots, 0);
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    EXPECT_EQ(
        zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, b, gShift(500), cb, 1.0, noIndex, nullptr, nullptr, &cause),
        TqVoxelDecision::Inconclusive);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::indexBudgetExhausted);
    EXPECT_EQ(noIndex.gRemainingIndexBytes(), 0u);
    // The failed index is never attempted again through the same caches.
    TqVoxelWorkBudget large(kLots, kLots);
    EXPECT_EQ(
        zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, b, gShift(500), cb, 1.0, large, nullptr, nullptr, &cause),
        TqVoxelDecision::Inconclusive);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::indexUnavailable);
    ASSERT_TRUE(ca.hierarchy);
    // Both grids have 2 * 2 = 4 spans, since the third cell along X merely lengthens a span. On
    // this tie the first grid is the one to be indexed.
    EXPECT_TRUE(ca.hierarchy->qIndexAttempted);
    EXPECT_FALSE(ca.hierarchy->qIndexed);
    // A refused index costs nothing.
    EXPECT_EQ(large.gRemainingIndexBytes(), kLots);
}

// The index of 4 spans (a 2x2x2 block) costs 256 + 180 * 4 bytes and 4 levels * 4 spans of work.
TEST(VoxelDefiniteClear, IndexChargedInAdvance) {
    const TqGeometryVoxelGrid a = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2});
    const TqGeometryVoxelGrid b = gFullVoxelGrid(50, {0, 0, 0}, {2, 3, 2});
    // 256 + 180 * 4 = 976 is exactly enough, and 975 is one byte short.
    for (std::uint64_t indexBytes : {std::uint64_t{976}, std::uint64_t{975}}) {
        TqVoxelSpanCache ca;
        TqVoxelSpanCache cb;
        TqVoxelWorkBudget budget(kLots, indexBytes);
        TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
        TqVoxelQueryStats stats;
        const TqVoxelDecision d = zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, b, gShift(500), cb, 1.0, budget,
                                                                 nullptr, nullptr, &cause, &stats);
        // Being short by one byte must not lead to a partly built index or a guess; the result is
        // Inconclusive.
        EXPECT_EQ(d, indexBytes == 976 ? TqVoxelDecision::Clear : TqVoxelDecision::Inconclusive);
        if (indexBytes == 976) {
            EXPECT_EQ(budget.gRemainingIndexBytes(), 0u);
            // Units spent one by one are counted; the index's charge in advance is not.
            EXPECT_EQ(kLots - budget.gRemainingWorkUnits(), stats.workUnits + 16u);
            EXPECT_EQ(stats.indexBuilds, 1u);
            EXPECT_TRUE(ca.hierarchy->qIndexed);  // A has the fewer spans
            EXPECT_FALSE(cb.hierarchy->qIndexed);
            EXPECT_GT(ca.gAllocatedBytes(), 192u);
        } else {
            EXPECT_EQ(cause, TqVoxelInconclusiveCause::indexBudgetExhausted);
        }
    }
}

// A tiny work budget ends a large decision after exactly the units it allows, not after the
// scan has run to the end.
TEST(VoxelDefiniteClear, TinyWorkBudgetStopsEarly) {
    // 40 * 40 rows give 1600 spans per grid, so even the largest budget below ends while the first
    // grid is being scanned.
    const TqGeometryVoxelGrid big = gFullVoxelGrid(50, {0, 0, 0}, {40, 40, 40});
    for (std::uint64_t units : {1u, 10u, 300u}) {
        TqVoxelSpanCache ca;
        TqVoxelSpanCache cb;
        TqVoxelWorkBudget budget(units, kLots);
        TqVoxelQueryStats stats;
        TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
        EXPECT_EQ(zarncli::gTqVoxelDefiniteClear(big, gShift(0), ca, big, gShift(5000), cb, 1.0, budget, nullptr,
                                                 nullptr, &cause, &stats),
                  TqVoxelDecision::Inconclusive);
        EXPECT_EQ(cause, TqVoxelInconclusiveCause::workBudgetExhausted);
        // The budget is used up to the last unit and not exceeded.
        EXPECT_EQ(stats.workUnits, units);
        EXPECT_EQ(budget.gRemainingWorkUnits(), 0u);
        // A scan cut short must not leave its partial count marked as complete, or a later query
        // would build on a wrong number of spans.
        EXPECT_FALSE(ca.hierarchy->qCounted);
    }
}

struct TqCancelProbe {
    int calls = 0;
    // Number of the call, counting from 1, at which the answer turns to true; it stays true from
    // then on.
    int trueFromCall = 1;
};

// The callback receives an untyped pointer, so the caller must pass the address of a
// TqCancelProbe. The counter goes up before the comparison: with trueFromCall = 1 the first call
// already cancels.
bool qProbeCancel(void* argument) {
    auto* probe = static_cast<TqCancelProbe*>(argument);
    return ++probe->calls >= probe->trueFromCall;
}

TEST(VoxelDefiniteClear, DeadlineIsPolledEveryTwoHundredFiftySixUnits) {
    const TqGeometryVoxelGrid big = gFullVoxelGrid(50, {0, 0, 0}, {40, 40, 40});
    struct Case {
        int trueFromCall;
        std::uint64_t expectedUnits;
    };
    // Call 1 is the check before any work; calls 2 and 3 come with units 1 and 257.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 257}}) {
        TqVoxelSpanCache ca;
        TqVoxelSpanCache cb;
        TqVoxelWorkBudget budget(kLots, kLots);
        TqVoxelQueryStats stats;
        TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
        TqCancelProbe probe{0, c.trueFromCall};
        EXPECT_EQ(zarncli::gTqVoxelDefiniteClear(big, gShift(0), ca, big, gShift(5000), cb, 1.0, budget, &qProbeCancel,
                                                 &probe, &cause, &stats),
                  TqVoxelDecision::Inconclusive);
        EXPECT_EQ(cause, TqVoxelInconclusiveCause::deadlineExpired);
        EXPECT_EQ(stats.workUnits, c.expectedUnits);
        // The budget and the statistics must agree about the work done before the stop.
        EXPECT_EQ(budget.gRemainingWorkUnits(), kLots - c.expectedUnits);
    }
}

// Uses the cancel callback to raise an exception in the middle of a decision. E must be
// constructible from a string, which is why the test throws std::bad_alloc from a lambda of its
// own.
template <class E>
bool qThrowingCancel(void*) {
    throw E("injected");
}

TEST(VoxelDefiniteClear, AllocationFailuresAreCountedAndInconclusive) {
    const TqGeometryVoxelGrid a = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2});
    auto run = [&](zarncli::TqVoxelCancelCallback cancel, TqVoxelInconclusiveCause& cause) {
        TqVoxelSpanCache ca;
        TqVoxelSpanCache cb;
        TqVoxelWorkBudget budget(kLots, kLots);
        return zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, a, gShift(500), cb, 1.0, budget, cancel, nullptr,
                                              &cause);
    };
    // The counter is shared with the rest of the program, so the test compares with its value now
    // and not with zero.
    const std::uint64_t before = gLayoutAllocationFailureCount;
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    EXPECT_EQ(run([](void*) -> bool { throw std::bad_alloc(); }, cause), TqVoxelDecision::Inconclusive);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::allocationFailed);
    // A container asked for too much throws std::length_error, which is treated like running out
    // of memory.
    EXPECT_EQ(run(&qThrowingCancel<std::length_error>, cause), TqVoxelDecision::Inconclusive);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::allocationFailed);
    EXPECT_EQ(gLayoutAllocationFailureCount, before + 2);
    // Other exceptions are not swallowed: they reach the caller, and the failure counter stays as
    // it was.
    EXPECT_THROW(run(&qThrowingCancel<std::runtime_error>, cause), std::runtime_error);
    EXPECT_EQ(gLayoutAllocationFailureCount, before + 2);
}

TEST(VoxelDefiniteClear, CacheStaysBoundToItsGridAndTransform) {
    const TqGeometryVoxelGrid a = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2});
    const TqGeometryVoxelGrid b = gFullVoxelGrid(50, {0, 0, 0}, {2, 2, 2});
    // Equal in content but a different object, which must not pass for the grid that the cache was
    // filled from.
    const TqGeometryVoxelGrid otherB = b;
    TqVoxelSpanCache ca;
    TqVoxelSpanCache cb;
    TqVoxelWorkBudget budget(kLots, kLots);
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    // This first query binds ca to grid a at shift 0 and cb to grid b at shift 500.
    ASSERT_EQ(zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, b, gShift(500), cb, 1.0, budget),
              TqVoxelDecision::Clear);
    // 500 + 1e-12 is a different double, and that is enough for a refusal: the binding compares
    // exactly, unlike the 1e-9 tolerance for axis directions. Stored boxes from another placement
    // would otherwise give wrong distances.
    EXPECT_EQ(zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, b, gShift(500 + 1e-12), cb, 1.0, budget, nullptr,
                                             nullptr, &cause),
              TqVoxelDecision::Inconclusive);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::cacheBinding);
    EXPECT_EQ(zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, otherB, gShift(500), cb, 1.0, budget, nullptr, nullptr,
                                             &cause),
              TqVoxelDecision::Inconclusive);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::cacheBinding);
    // A moved cache keeps its binding and leaves the source empty.
    TqVoxelSpanCache moved = std::move(cb);
    EXPECT_EQ(cb.gAllocatedBytes(), 0u);
    EXPECT_EQ(zarncli::gTqVoxelDefiniteClear(a, gShift(0), ca, b, gShift(500), moved, 1.0, budget),
              TqVoxelDecision::Clear);
}

// Nine rows of one span each.
TEST(VoxelSpanIndex, NineSpansSplitIntoLeavesOfFourAndFive) {
    const TqGeometryVoxelGrid nine = gFullVoxelGrid(50, {0, 0, 0}, {2, 1, 9});
    // Having more spans, this grid leaves the nine-span one as the side that gets the index.
    const TqGeometryVoxelGrid many = gFullVoxelGrid(50, {0, 0, 0}, {2, 1, 20});
    TqVoxelSpanCache ca;
    TqVoxelSpanCache cb;
    TqVoxelWorkBudget budget(kLots, kLots);
    ASSERT_EQ(zarncli::gTqVoxelDefiniteClear(nine, gShift(0), ca, many, gShift(1000), cb, 1.0, budget),
              TqVoxelDecision::Clear);
    const auto& h = *ca.hierarchy;
    ASSERT_TRUE(h.qIndexed);
    EXPECT_EQ(h.spanCount, 9u);
    // The root and its two leaves. The range first to end is half open, so the root covers 0 to 9,
    // and the split at 9 / 2 = 4 leaves 5 on the right.
    ASSERT_EQ(h.nodes.size(), 3u);
    EXPECT_EQ(h.nodes[0].first, 0u);
    EXPECT_EQ(h.nodes[0].end, 9u);
    const auto& left = h.nodes[static_cast<std::size_t>(h.nodes[0].left)];
    const auto& right = h.nodes[static_cast<std::size_t>(h.nodes[0].right)];
    EXPECT_EQ(left.end - left.first, 4u);
    EXPECT_EQ(right.end - right.first, 5u);
    // A child index of -1 marks a leaf.
    EXPECT_EQ(left.left, -1);
    EXPECT_EQ(right.right, -1);
    // Split along the long side (Z): the left leaf holds the four spans nearest the low end.
    for (std::uint32_t i = left.first; i < left.end; ++i) EXPECT_LT(h.spanOrder[i], 4u);
    // Two cells along X, one along Y and nine along Z, at 50 mm each.
    EXPECT_EQ(h.nodes[0].box, (TqVoxelBounds{0, 0, 0, 100, 50, 450}));
}

TEST(VoxelSpanIndex, IndexedCachesAreReusedWithoutRescanning) {
    const TqGeometryVoxelGrid small = gFullVoxelGrid(50, {0, 0, 0}, {2, 1, 3});   // 3 spans
    const TqGeometryVoxelGrid medium = gFullVoxelGrid(50, {0, 0, 0}, {2, 1, 5});  // 5 spans
    const TqGeometryVoxelGrid large = gFullVoxelGrid(50, {0, 0, 0}, {2, 1, 9});   // 9 spans
    TqVoxelSpanCache cs;
    TqVoxelSpanCache cm;
    TqVoxelSpanCache cl;
    TqVoxelWorkBudget budget(kLots, kLots);
    // One object collects the figures of all three queries. These statistics add up over calls, so
    // later checks use totals or differences.
    TqVoxelQueryStats stats;
    ASSERT_EQ(zarncli::gTqVoxelDefiniteClear(medium, gShift(0), cm, small, gShift(1000), cs, 1.0, budget, nullptr,
                                             nullptr, nullptr, &stats),
              TqVoxelDecision::Clear);
    EXPECT_TRUE(cs.hierarchy->qIndexed);
    EXPECT_FALSE(cm.hierarchy->qIndexed);
    // Both sides counted (5 + 3) and the smaller collected for its index (3); scanning the
    // probe side streams nothing.
    EXPECT_EQ(stats.streamedSpans, 11u);
    ASSERT_EQ(zarncli::gTqVoxelDefiniteClear(medium, gShift(0), cm, large, gShift(-1000), cl, 1.0, budget, nullptr,
                                             nullptr, nullptr, &stats),
              TqVoxelDecision::Clear);
    EXPECT_TRUE(cm.hierarchy->qIndexed);
    // One build for the small grid in the first query and one for the medium grid in the second,
    // now that the medium grid is the smaller side.
    EXPECT_EQ(stats.indexBuilds, 2u);
    // The medium grid was counted before: only the large one is counted (9), the medium one collected (5).
    EXPECT_EQ(stats.streamedSpans, 25u);
    // Both indexed now: the smaller side is searched and the other's stored boxes are probed.
    const TqVoxelQueryStats before = stats;
    ASSERT_EQ(zarncli::gTqVoxelDefiniteClear(medium, gShift(0), cm, small, gShift(1000), cs, 1.0, budget, nullptr,
                                             nullptr, nullptr, &stats),
              TqVoxelDecision::Clear);
    EXPECT_EQ(stats.indexBuilds, before.indexBuilds);
    // Both trees exist, yet the query counts a single hit, for the tree that is searched.
    EXPECT_EQ(stats.indexCacheHits, before.indexCacheHits + 1);
    EXPECT_EQ(stats.streamedSpans, before.streamedSpans);
    // The first probe box measures the three spans of the single leaf; the others lie no nearer
    // to the root box than the best distance found, so they are pruned there.
    EXPECT_EQ(stats.leafChecks - before.leafChecks, 3u);
    // Each of the five medium boxes visits the root of the small tree, which with three spans is
    // also its single leaf.
    EXPECT_EQ(stats.nodesVisited - before.nodesVisited, 5u);
}

// Returning false ends the walk after the box just delivered. The context must point to a vector
// of bounds.
bool qStopAtFirst(void* context, const TqVoxelBounds& box) {
    static_cast<std::vector<TqVoxelBounds>*>(context)->push_back(box);
    return false;
}

// Returning true asks for the next box, so this visitor gathers the whole walk.
bool qCollect(void* context, const TqVoxelBounds& box) {
    static_cast<std::vector<TqVoxelBounds>*>(context)->push_back(box);
    return true;
}

TEST(VoxelSpanWalk, VisitsWorldBoxesOfSpansInScanOrder) {
    // Row (y 0, z 0): cells 0-1 and 3; row (y 0, z 1): cell 2.
    const TqGeometryVoxelGrid g =
        gVoxelGridWithCells(50, {1, 0, 0}, {4, 1, 2}, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 1}});
    // Grid X is reversed. The origin of one cell puts cells 0 and 1 at 50 to 150 mm, which become
    // -150 to -50. The order of the boxes still follows the grid's scan, so world X jumps from one
    // box to the next.
    TqVoxelAxisTransform mirror = gShift(0.0, 10.0, 0.0);
    mirror.axisX = {-1.0, 0.0, 0.0};
    std::vector<TqVoxelBounds> boxes;
    // No index bytes at all: this walk needs no index and must complete without one.
    TqVoxelWorkBudget budget(kLots, 0);
    EXPECT_EQ(zarncli::gTqVoxelForEachSpanBounds(g, mirror, budget, &qCollect, &boxes), TqVoxelWalkResult::Completed);
    const std::vector<TqVoxelBounds> expected{
        {-150, 10, 0, -50, 60, 50}, {-250, 10, 0, -200, 60, 50}, {-200, 10, 50, -150, 60, 100}};
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(budget.gRemainingIndexBytes(), 0u);

    boxes.clear();
    // A stop wished by the visitor is reported as Stopped and has no cause; the failures below are
    // reported as Abandoned.
    EXPECT_EQ(zarncli::gTqVoxelForEachSpanBounds(g, mirror, budget, &qStopAtFirst, &boxes), TqVoxelWalkResult::Stopped);
    EXPECT_EQ(boxes.size(), 1u);

    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    // A missing visitor is refused as invalid input and is not called through.
    EXPECT_EQ(zarncli::gTqVoxelForEachSpanBounds(g, mirror, budget, nullptr, nullptr, nullptr, nullptr, &cause),
              TqVoxelWalkResult::Abandoned);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::invalidInput);
    // With trueFromCall = 1 the first poll already cancels the walk.
    TqCancelProbe probe{0, 1};
    EXPECT_EQ(zarncli::gTqVoxelForEachSpanBounds(g, mirror, budget, &qCollect, &boxes, &qProbeCancel, &probe, &cause),
              TqVoxelWalkResult::Abandoned);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::deadlineExpired);
    TqVoxelWorkBudget none(0, 0);
    EXPECT_EQ(zarncli::gTqVoxelForEachSpanBounds(g, mirror, none, &qCollect, &boxes, nullptr, nullptr, &cause),
              TqVoxelWalkResult::Abandoned);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::workBudgetExhausted);
    const std::uint64_t failuresBefore = gLayoutAllocationFailureCount;
    // Captures nothing, so it converts to the plain function pointer that the walk expects. An
    // allocation failure inside the visitor is caught and counted like one in the walk itself.
    auto throwing = [](void*, const TqVoxelBounds&) -> bool { throw std::bad_alloc(); };
    EXPECT_EQ(zarncli::gTqVoxelForEachSpanBounds(g, mirror, budget, throwing, nullptr, nullptr, nullptr, &cause),
              TqVoxelWalkResult::Abandoned);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::allocationFailed);
    EXPECT_EQ(gLayoutAllocationFailureCount, failuresBefore + 1);
}

// A span that runs across a word boundary is one span, and runs of clear words cost one unit a
// word.
TEST(VoxelSpanWalk, SpansCrossWordBoundariesAndCostOneUnitPerWord) {
    // 200 cells take four words of 64 bits. Cells 62 to 65 lie on both sides of the first
    // boundary, and cell 199 is the last of the row.
    const TqGeometryVoxelGrid g =
        gVoxelGridWithCells(50, {0, 0, 0}, {200, 1, 1}, {{62, 0, 0}, {63, 0, 0}, {64, 0, 0}, {65, 0, 0}, {199, 0, 0}});
    std::vector<TqVoxelBounds> boxes;
    TqVoxelWorkBudget budget(kLots, 0);
    ASSERT_EQ(zarncli::gTqVoxelForEachSpanBounds(g, gShift(0), budget, &qCollect, &boxes),
              TqVoxelWalkResult::Completed);
    ASSERT_EQ(boxes.size(), 2u);
    // 62 * 50 = 3100 and 66 * 50 = 3300: one box for the four cells, with no cut at 3200.
    EXPECT_EQ(boxes[0].minX, 3100.0);
    EXPECT_EQ(boxes[0].maxX, 3300.0);
    EXPECT_EQ(boxes[1].minX, 9950.0);
    // Start of span 1: word 0; its end: words 0 and 1; start of span 2: words 1, 2, 3; its end: word 3.
    EXPECT_EQ(kLots - budget.gRemainingWorkUnits(), 7u);
}

struct TqHierarchyWalk {
    // Answer given for a tree node: true settles it, so nothing below is visited; false opens it.
    bool qSettleNodes = false;
    std::size_t stopAtSpan = 0;  // 0: never stop
    int nodes = 0;
    std::vector<TqVoxelBounds> spans;
};

// The two kinds of call read the result differently. For a tree node true means no need to go
// deeper, for a span it means go on. qLeaf marks a span's box, not a leaf node: leaf nodes are
// announced with false before their spans.
bool qHierarchyVisitor(void* context, const TqVoxelBounds& box, bool qLeaf) {
    auto* walk = static_cast<TqHierarchyWalk*>(context);
    if (!qLeaf) {
        ++walk->nodes;
        return walk->qSettleNodes;
    }
    walk->spans.push_back(box);
    // The size is at least 1 after the push, so a stopAtSpan of 0 never matches and the walk is
    // not stopped.
    return walk->spans.size() != walk->stopAtSpan;
}

TEST(VoxelSpanWalk, CachedHierarchyWalk) {
    const TqGeometryVoxelGrid g = gFullVoxelGrid(50, {0, 0, 0}, {2, 1, 20});
    const TqGeometryVoxelGrid other = gFullVoxelGrid(50, {0, 0, 0}, {2, 1, 30});
    TqVoxelSpanCache cache;
    TqVoxelSpanCache otherCache;
    TqVoxelWorkBudget budget(kLots, kLots);
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    TqHierarchyWalk walk;
    // The walk uses a tree that a decision has already built. It does not build one itself, so an
    // unused cache is refused although the budget is ample.
    EXPECT_EQ(
        zarncli::gTqVoxelCachedHierarchyEverySpanBounds(g, gShift(0), cache, budget, &qHierarchyVisitor, &walk, &cause),
        TqVoxelWalkResult::Abandoned);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::indexUnavailable);
    // With 20 spans against 30, this decision leaves the index in the cache that the walks below
    // read.
    ASSERT_EQ(zarncli::gTqVoxelDefiniteClear(g, gShift(0), cache, other, gShift(1000), otherCache, 1.0, budget),
              TqVoxelDecision::Clear);
    const auto& h = *cache.hierarchy;

    walk.qSettleNodes = true;
    EXPECT_EQ(zarncli::gTqVoxelCachedHierarchyEverySpanBounds(g, gShift(0), cache, budget, &qHierarchyVisitor, &walk),
              TqVoxelWalkResult::Completed);
    // The root is settled at once, which completes the walk without a single span.
    EXPECT_EQ(walk.nodes, 1);
    EXPECT_TRUE(walk.spans.empty());

    walk = TqHierarchyWalk{};
    TqVoxelQueryStats stats;
    EXPECT_EQ(zarncli::gTqVoxelCachedHierarchyEverySpanBounds(g, gShift(0), cache, budget, &qHierarchyVisitor, &walk,
                                                              nullptr, &stats),
              TqVoxelWalkResult::Completed);
    // One call for each node, leaf nodes included.
    EXPECT_EQ(static_cast<std::size_t>(walk.nodes), h.nodes.size());
    std::vector<TqVoxelBounds> leafOrder;  // leaves left to right are consecutive ranges of the order
    // spanOrder lists span numbers in the order of the leaves, while spanBounds is indexed by span
    // number, so both are needed to predict the visits.
    for (std::uint32_t i = 0; i < 20; ++i) leafOrder.push_back(h.spanBounds[h.spanOrder[i]]);
    EXPECT_EQ(walk.spans, leafOrder);
    EXPECT_EQ(stats.leafChecks, 20u);

    walk = TqHierarchyWalk{};
    // The third span answers false, and the result is Stopped with exactly three spans recorded.
    walk.stopAtSpan = 3;
    EXPECT_EQ(zarncli::gTqVoxelCachedHierarchyEverySpanBounds(g, gShift(0), cache, budget, &qHierarchyVisitor, &walk),
              TqVoxelWalkResult::Stopped);
    EXPECT_EQ(walk.spans.size(), 3u);

    // A shift of 1 mm no longer matches the placement stored in the cache, and the walk refuses as
    // the decision does.
    EXPECT_EQ(
        zarncli::gTqVoxelCachedHierarchyEverySpanBounds(g, gShift(1), cache, budget, &qHierarchyVisitor, &walk, &cause),
        TqVoxelWalkResult::Abandoned);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::cacheBinding);
    EXPECT_EQ(zarncli::gTqVoxelCachedHierarchyEverySpanBounds(g, gShift(0), cache, budget, nullptr, nullptr, &cause),
              TqVoxelWalkResult::Abandoned);
    EXPECT_EQ(cause, TqVoxelInconclusiveCause::invalidInput);
}

TEST(VoxelWorkBudget, ConsumesOnlyWhatRemains) {
    TqVoxelWorkBudget budget(5, 7);
    // A request beyond the remainder takes nothing, not even the part that is left, so the 5 units
    // are still there for the next call.
    EXPECT_FALSE(budget.qConsumeWork(6));
    EXPECT_EQ(budget.gRemainingWorkUnits(), 5u);
    EXPECT_TRUE(budget.qConsumeWork(5));
    EXPECT_EQ(budget.gRemainingWorkUnits(), 0u);
    // The two budgets are separate: the work units are used up by now, yet the index bytes still
    // answer for themselves.
    EXPECT_FALSE(budget.qConsumeIndexBytes(8));
    EXPECT_TRUE(budget.qConsumeIndexBytes(7));
    EXPECT_EQ(budget.gRemainingIndexBytes(), 0u);
}

TEST(VoxelCauseKeys, NamesAsTheLayoutResultCountsThem) {
    const char* expected[] = {"none",
                              "invalidInput",
                              "cacheBinding",
                              "emptyMask",
                              "deadlineExpired",
                              "workBudgetExhausted",
                              "indexBudgetExhausted",
                              "indexUnavailable",
                              "allocationFailed",
                              "internal",
                              "unknown"};
    // The position in the list is the numeric value of the cause, so reordering the enumerators
    // fails here. Value 10 lies past the last named cause and must give "unknown" rather than read
    // beyond a table.
    for (std::uint32_t i = 0; i <= 10; ++i) {
        EXPECT_STREQ(zarncli::gTqVoxelInconclusiveCauseKey(static_cast<TqVoxelInconclusiveCause>(i)), expected[i]);
    }
}

}  // namespace
}  // namespace voxel_clearance_test
