// The shape-probe runs and the probe harness leave the calling thread's layout state as they found
// it: every run is made to fail an allocation at points spread over its whole course, inside its
// engine step included, and after each failure each of the seven per-thread variables still holds
// the caller's value. Also the per-heading reckonings and the fresh ledger the runs start from.
//
// This program replaces the global operator new, so it builds alone.
#include "selfcheck/geometry/shape_probe_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "layout_state/layout_thread_state.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/pair_evaluations.h"
#include "selfcheck/geometry/shape_probe_harness.h"

namespace zarncli {
namespace shape_probe_runs_test {
namespace {

// Allocations left before the armed one fails; negative: disarmed. Counts every allocation
// while armed.
thread_local std::int64_t gAllocationsBeforeFailure = -1;
thread_local std::int64_t gArmedAllocations = 0;
// The probe ledger the caller installed, and whether the failure came while another was in
// force (a run's own).
thread_local const void* gCallerLedger = nullptr;
thread_local bool qFailedUnderRunLedger = false;

void oCountAllocation() {
    if (gAllocationsBeforeFailure < 0) return;
    ++gArmedAllocations;
    if (gAllocationsBeforeFailure-- > 0) return;
    gAllocationsBeforeFailure = -1;
    qFailedUnderRunLedger = tqlayout::gpShapeProbeLedger != gCallerLedger;
    throw std::bad_alloc();
}

}  // namespace
}  // namespace shape_probe_runs_test
}  // namespace zarncli

// Kept out of line so that the compiler does not pair an inlined malloc with a free at a delete
// site and warn about a mismatch that is not one.
__attribute__((noinline)) void* operator new(std::size_t size) {
    zarncli::shape_probe_runs_test::oCountAllocation();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zarncli {
namespace shape_probe_runs_test {
namespace {

using tqlayout::TqShapeProbeLedger;

// A 400 mm cube mold bound to an asset of its own; its four quarter-turn headings put it
// behind the shape gates.
TqMold gCubeMold() {
    TqMold mold;
    mold.footprintXUm = 400000;
    mold.footprintZUm = 400000;
    mold.heightUm = 400000;
    mold.weightKg = 100;
    oBindGeometryAssetFixture(mold, gGeometryAssetFixture(400, 400, 400));
    return mold;
}

// Values the caller has in force, none of them the thread-start value.
struct TqCallerState {
    TqLayoutProfile profile;
    TqShapeProbeLedger ledger;
    TqLayoutRuleProfile gateProfile;
    tqlayout::TqSearchDeadline gateDeadline;
    tqlayout::TqShapeProposalPolicy policy;

    void oInstall() {
        tqlayout::gpLayoutProfile = &profile;
        tqlayout::gMinimumMoldToMoldClearanceUm = 12345;
        tqlayout::gAllowOverhangWithinEnvelope = true;
        tqlayout::gpShapeProbeLedger = &ledger;
        tqlayout::gpShapeCandidateGateProfile = &gateProfile;
        tqlayout::gpShapeCandidateGateDeadline = &gateDeadline;
        tqlayout::gpShapeProposalPolicy = &policy;
        gCallerLedger = &ledger;
    }

    bool qKept() const {
        return tqlayout::gpLayoutProfile == &profile && tqlayout::gMinimumMoldToMoldClearanceUm == 12345 &&
               tqlayout::gAllowOverhangWithinEnvelope && tqlayout::gpShapeProbeLedger == &ledger &&
               tqlayout::gpShapeCandidateGateProfile == &gateProfile &&
               tqlayout::gpShapeCandidateGateDeadline == &gateDeadline && tqlayout::gpShapeProposalPolicy == &policy;
    }

    ~TqCallerState() {
        tqlayout::gpLayoutProfile = nullptr;
        tqlayout::gMinimumMoldToMoldClearanceUm = 0;
        tqlayout::gAllowOverhangWithinEnvelope = false;
        tqlayout::gpShapeProbeLedger = nullptr;
        tqlayout::gpShapeCandidateGateProfile = nullptr;
        tqlayout::gpShapeCandidateGateDeadline = nullptr;
        tqlayout::gpShapeProposalPolicy = nullptr;
        gCallerLedger = nullptr;
    }
};

// How many allocations one clean run makes.
std::int64_t gCleanRunAllocations(const std::function<void()>& run) {
    TqCallerState caller;
    caller.oInstall();
    gArmedAllocations = 0;
    gAllocationsBeforeFailure = INT64_MAX;
    run();
    gAllocationsBeforeFailure = -1;
    return gArmedAllocations;
}

TEST(ShapeProbeRuns, EveryRunRestoresTheCallersThreadStateWhenItsEngineStepThrows) {
    const TqMold cube = gCubeMold();
    const std::vector<TqMold> molds = {cube, cube};
    const TqArmSpec arm = gWideStraightArm();
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 300000;
    rules.moldToMoldClearanceTargetUm = 300000;
    const TqShapeProbeRunContext context{cube, molds, arm, rules};
    const tqlayout::TqPackRect rect = {
        .moldIndex = 1, .wUm = 400000, .hUm = 400000, .heightUm = 400000, .fitRadiusUm = 1500000};
    const std::vector<TqFootprintRect> placed = {{.moldIndex = 0, .wUm = 400000, .hUm = 400000}};

    const struct {
        const char* label;
        std::function<void()> run;
    } runs[] = {
        {"starved ledger tail",
         [&] {
             TqShapeProbeLedger ledger = gFreshShapeProbeLedger(0);
             gStarvedLedgerTailRun(context, ledger);
         }},
        {"exhausted contact slide", [&] { gExhaustedProposerLedger(context, true, nullptr); }},
        {"exhausted no-fit map", [&] { gExhaustedProposerLedger(context, false, nullptr); }},
        {"exhausted best candidate", [&] { gExhaustedChooseBestLedger(context, nullptr); }},
        {"exhausted polar rings",
         [&] {
             bool qRing = false;
             gExhaustedPolarRingLedger(context, nullptr, qRing);
         }},
        {"in-probe deadline", [&] { gInProbeDeadlineProposerRun(context, true); }},
        {"external deadline", [&] { gExternalDeadlineProposerRun(context, false); }},
        {"starved shape tail", [&] { gStarvedShapeTailProbe(rules, molds, arm, cube, true, nullptr); }},
        {"no-fit map probe", [&] { gNoFitMapProbe(placed, molds, arm, rules, rect, 5); }},
        {"shape tail budget probe", [&] { gShapeTailBudgetProbe(placed, rect, molds, arm, rules, 5); }},
    };
    for (const auto& row : runs) {
        const std::int64_t total = gCleanRunAllocations(row.run);
        ASSERT_GT(total, 0) << row.label;
        // Forty failure points spread over the run, the first allocation always among them.
        const std::int64_t stride = std::max<std::int64_t>(1, total / 40);
        int failuresUnderRunLedger = 0;
        for (std::int64_t at = 0; at < total; at += stride) {
            TqCallerState caller;
            caller.oInstall();
            qFailedUnderRunLedger = false;
            gAllocationsBeforeFailure = at;
            bool qThrew = false;
            try {
                row.run();
            } catch (const std::bad_alloc&) {
                qThrew = true;
            }
            gAllocationsBeforeFailure = -1;
            if (qThrew && qFailedUnderRunLedger) ++failuresUnderRunLedger;
            EXPECT_TRUE(caller.qKept()) << row.label << ", allocation " << at;
        }
        EXPECT_GT(failuresUnderRunLedger, 0) << row.label;
    }
}

TEST(ShapeProbeHarness, HeadingCountReckonings) {
    const TqHeadingCounts fresh = gQuarterTurnHeadingCounts();
    EXPECT_EQ(fresh, (TqHeadingCounts{{0, 0}, {90000, 0}, {180000, 0}, {270000, 0}}));
    TqHeadingCounts changed = fresh;
    changed[90000] = 2;
    TqHeadingCounts extra = fresh;
    extra[45000] = 0;
    const TqHeadingCounts wrapping = {{0, 2147483647}, {90000, 1}};

    EXPECT_FALSE(qHeadingCountsDiffer(fresh, gQuarterTurnHeadingCounts()));
    EXPECT_TRUE(qHeadingCountsDiffer(fresh, changed));
    EXPECT_TRUE(qHeadingCountsDiffer(fresh, extra));
    EXPECT_TRUE(qHeadingCountsDiffer(fresh, {}));
    EXPECT_TRUE(qHeadingCountsAtMostOne({}));
    EXPECT_TRUE(qHeadingCountsAtMostOne(fresh));
    EXPECT_FALSE(qHeadingCountsAtMostOne(changed));
    EXPECT_EQ(gHeadingCountTotal({}), 0);
    EXPECT_EQ(gHeadingCountTotal(changed), 2);
    EXPECT_EQ(gHeadingCountTotal(wrapping), -2147483647 - 1);

    const TqShapeProbeLedger ledger = gFreshShapeProbeLedger(7);
    EXPECT_EQ(ledger.remainingProbes, 7);
    EXPECT_EQ(ledger.probes, 0);
    EXPECT_EQ(ledger.budgetStops, 0);
    EXPECT_EQ(ledger.prefilterSkips, 0);
    EXPECT_EQ(ledger.probesByOrientation, fresh);
    EXPECT_EQ(ledger.budgetStopsByOrientation, fresh);
}

}  // namespace
}  // namespace shape_probe_runs_test
}  // namespace zarncli
