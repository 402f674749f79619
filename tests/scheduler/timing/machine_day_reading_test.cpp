// The reading of a projected machine day, its bound test, and the cross-machine ownership note
// of a whole candidate.
#include "scheduler/timing/machine_day_reading.h"

#include <gtest/gtest.h>

#include "scheduler/problem/lookups.h"
#include "scheduler/timing/timeline_dates.h"
#include "support/ring_timeline_fixture.h"

namespace machine_day_reading_test {
namespace {

using namespace ring_fixture;

// Baseline that the bound test accepts: timing supported, drained, and one projected shot from 500
// to 560 inside the window. The cases change one aspect of a new copy, so a flipped result points
// at that aspect. They index armClocks[0].clockCycles[0], so this arm and its first cycle must
// stay.
TzMachineDayOracle gCleanOracle() {
    TzMachineDayOracle oracle;
    oracle.qTimingSupported = true;
    oracle.qDrained = true;
    // The shot id matters as much as the Projected source: the cases below show that a projected
    // cycle with an empty id may lie outside the window without spoiling the day.
    oracle.armClocks = {{L"K1", {{1, TzClockCycleSource::Projected, 500, 560, true, L"s1"}}, 1, 1}};
    return oracle;
}

TEST(MachineDayBound, CleanOnlyWhenDrainedInsideTheWindowAndUnapproved) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a case that
        // needs a captured value would not convert to it.
        void (*change)(TzMachineDayOracle&);
        bool qClean;
    };
    // Of the cycles marked outside the window, only the projected one that carries a shot id makes
    // the day unclean. The stopped, trailing grid and empty projected ones, all from 1190 to 1260,
    // leave it clean.
    const std::vector<Case> cases = {
        {"clean", [](TzMachineDayOracle&) {}, true},
        {"timing not supported", [](TzMachineDayOracle& o) { o.qTimingSupported = false; }, false},
        {"not drained", [](TzMachineDayOracle& o) { o.qDrained = false; }, false},
        {"projected shot one minute past the window",
         [](TzMachineDayOracle& o) { o.armClocks[0].clockCycles[0].withinWindow = false; }, false},
        {"stopped cycle outside the window",
         [](TzMachineDayOracle& o) {
             // Appended as a second cycle, so the baseline shot stays inside the window and the
             // added cycle alone is put to the test.
             o.armClocks[0].clockCycles.push_back({2, TzClockCycleSource::Stopped, 1190, 1260, false, L"s2"});
         },
         true},
        {"trailing grid outside the window",
         [](TzMachineDayOracle& o) {
             o.armClocks[0].clockCycles.push_back({2, TzClockCycleSource::TrailingGrid, 1190, 1260, false, L""});
         },
         true},
        {"projected empty pass outside the window",
         [](TzMachineDayOracle& o) {
             // Same source as the baseline shot but with an empty shot id, which separates the
             // effect of the id from that of the source.
             o.armClocks[0].clockCycles.push_back({2, TzClockCycleSource::Projected, 1190, 1260, false, L""});
         },
         true},
        {"unapproved excess", [](TzMachineDayOracle& o) { o.exposureExcesses.push_back({}); }, true},
        {"approved excess",
         [](TzMachineDayOracle& o) {
             // A default excess counts as unapproved: the case before pushes the same empty value
             // and stays clean. Only the flag set on the next line turns the result to false.
             o.exposureExcesses.push_back({});
             o.exposureExcesses[0].qApproved = true;
         },
         false},
        {"no arms", [](TzMachineDayOracle& o) { o.armClocks.clear(); }, true},
    };
    for (const Case& c : cases) {
        // Built anew in each pass because the change edits the oracle in place; a shared one would
        // carry earlier changes into later cases.
        TzMachineDayOracle oracle = gCleanOracle();
        c.change(oracle);
        EXPECT_EQ(qMachineDayBoundClean(oracle), c.qClean) << c.name;
    }
}

TEST(MachineDayReading, AProjectedDayAndAnUnsupportedOne) {
    TzRingFixture f;
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    f.Load(L"K2", 1, {AnyOf(L"MB", 1)});
    const TzMachineTimeline timeline = f.Project();
    const TzMachineDayOracle oracle = gReadMachineDayPlan(f.problem, f.Config(), f.MachineDay(), timeline);
    EXPECT_TRUE(oracle.qTimingSupported);
    EXPECT_TRUE(oracle.qDrained);
    EXPECT_EQ(oracle.windowEndMinute, 1200);
    // Only K1 and K2 are loaded, yet four clocks are expected, so arms without a load are read as
    // well. ASSERT stops the test here, before the indexing below.
    ASSERT_EQ(oracle.armClocks.size(), 4u);
    EXPECT_EQ(oracle.armClocks[0].armId, L"K1");
    EXPECT_EQ(oracle.armClocks[0].projectedShotCount, 1);
    EXPECT_EQ(oracle.armClocks[0].clockCycles[0].shotId, timeline.projectedShots[0].shotId);
    // Timeline offsets count from minute 480, while the reading gives minutes of the day: an
    // offset of 20 would have to appear as 500. The dereference needs a shot that was given a
    // begin.
    EXPECT_EQ(oracle.armClocks[0].clockCycles[0].startMinuteOfDay, 480 + *timeline.projectedShots[0].beginOffset);
    EXPECT_EQ(oracle.diagnostics, timeline.diagnostics);
    EXPECT_TRUE(qMachineDayBoundClean(oracle));

    // The window shrinks to the 20 minutes from 480 to 500. The timeline is projected again below,
    // so that it and the reading use the same changed config.
    f.Config().machineDayEndMinute = 500;
    f.Config().machineDayStartMinute = 480;
    const TzMachineDayOracle late = gReadMachineDayPlan(f.problem, f.Config(), f.MachineDay(), f.Project());
    EXPECT_FALSE(qMachineDayBoundClean(late)) << "the shots end after minute 500";

    // The narrowed window still applies from here on; what this part adds is the dispatch mode,
    // which turns timing support off.
    f.Topology().dispatchMode = TzDispatchMode::IndependentDispatch;
    const TzMachineDayOracle unsupported = gReadMachineDayPlan(f.problem, f.Config(), f.MachineDay(), f.Project());
    EXPECT_FALSE(unsupported.qTimingSupported);
    // Without timing support the arm still gets cycles, but they are marked as Grid instead of
    // Projected.
    EXPECT_EQ(unsupported.armClocks[0].clockCycles[0].source, TzClockCycleSource::Grid);
    EXPECT_FALSE(qMachineDayBoundClean(unsupported));
}

// M1 heats a1 for 1500 minutes from 2026-09-01; on 2026-09-02 the log sees a1 on M2's K1, which
// keeps it for its own cycle 1: the two ownerships overlap across machines and dates.
TEST(CandidateTimelines, OwnershipOverlappingAcrossMachinesAndDatesIsNoted) {
    {
        TzRingFixture f;
        // The target of 1500 minutes is longer than a day of 1440. Heating begun at minute 480
        // ends no earlier than 1980, which is past 1920, minute 480 of the next day, when M2
        // starts.
        f.Recipe(L"MA").cycleTimes.heating = {0, 1500, 3000, TzTimingBasis::Measured};
        const std::wstring other = L"2026-09-02";
        f.AddDate(other);
        // M2 is a copy of the fixture's topology under another id, so both machines have a carrier
        // K1. The See and Load calls for M2 therefore pass the date and the machine explicitly.
        TzMachineTopology topology = f.Topology();
        topology.machineId = L"M2";
        f.problem.machineTopologies.push_back(topology);
        TzMachineDayConfig config = f.Config();
        config.machineId = L"M2";
        config.date = other;
        f.problem.machineDayConfigs.push_back(config);
        f.See(L"K1", {L"a1"});
        f.Load(L"K1", 1, {TzMoldQty{L"MA", 1, {L"a1"}, false}});
        for (const std::wstring carrier : {L"K2", L"K3", L"K4"}) f.See(carrier, {}, other, L"M2");
        f.See(L"K1", {L"a1"}, other, L"M2");
        f.Load(L"K1", 1, {TzMoldQty{L"MA", 1, {L"a1"}, false}}, other, L"M2");
        const std::vector<TzMachineTimeline> timelines = gProjectCandidateTimelines(f.problem, f.candidate);
        std::size_t notes = 0;
        for (const TzMachineTimeline& timeline : timelines) {
            for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics) {
                // Other findings are passed over, so the test depends only on this code and not on
                // what else the projection reports.
                if (diagnostic.code != L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED") continue;
                ++notes;
                const std::int64_t m2Begin = gTimelineAbsoluteMinute({other, 480});
                const TzMachineTimeline& m1 = timelines[0];
                // The end offset is relative to minute 480 of the first date, so it is added to
                // that absolute minute. The expected reference gives the overlap as a span, from
                // M2's begin to M1's end.
                const std::int64_t m1End = gTimelineAbsoluteMinute({kDate, 480}) + *m1.endOffset;
                EXPECT_EQ(diagnostic.reference, L"M1|M2|a1|" + std::to_wstring(m2Begin) + L"|" + std::to_wstring(m1End));
                EXPECT_EQ(diagnostic.message, L"Projected ownership overlaps across machines; the source-slot "
                                              L"transfer clock remains authoritative.");
            }
        }
        // Two notes are expected over all timelines together, with the same reference. The count
        // also keeps the test from passing when the loop finds no note at all.
        EXPECT_EQ(notes, 2u);
    }
}

}  // namespace
}  // namespace machine_day_reading_test
