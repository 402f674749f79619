// The shared checks of manual edits on hand-built problems: where a target may go and how it
// spreads over the machine's days, the arm limit sentence, dispatch and release protection,
// partial product loads, the layout check of every target cycle in a check and in a preview,
// and a table of extreme begins and counts.
#include "scheduler/edits/shared_edit_checks.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/ring_timeline_fixture.h"

namespace shared_edit_checks_test {
namespace {

// Slot counts, runs and begins near this value make a sum such as begin + count exceed 32 bits, so
// a range end worked out in 32 bits would wrap and show up as a wrong refusal or acceptance.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A2 is listed but unavailable on every day built here, and A3 is not listed at all, so the arm
// lookups can meet both reasons for refusing. The a1Available flag makes a day whose machine is
// available while its usable arm is not, which a spread has to skip just like an unavailable day.
TzMachineDayConfig gConfig(const std::wstring& date, const std::wstring& machine, std::int32_t slots,
                           bool available = true, bool a1Available = true) {
    TzMachineDayConfig config;
    config.date = date;
    config.machineId = machine;
    config.qAvailable = available;
    config.cycleSlotCount = slots;
    TzMachineArm a1;
    a1.armId = L"A1";
    a1.qAvailable = a1Available;
    TzMachineArm a2;
    a2.armId = L"A2";
    a2.qAvailable = false;
    config.arms = {a1, a2};
    return config;
}

// Plan window 06-24 to 06-28. M1: 06-23 (before the window), 06-25 with 8 slots whose
// machine day bounds A1 at 5, 06-26 not available, 06-27 with A1 not available, 06-28 with 5
// slots, 06-29 (after the window). M2: 06-24 with the largest slot count.
struct Plan {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
    Plan() {
        problem.firstDate = L"2026-06-24";
        problem.lastDate = L"2026-06-28";
        // The dates are out of order on purpose. 06-28 stands before 06-25 in the list, so a
        // spread that simply walked on through the list from 06-25 would miss it. The expected
        // segments hold only if the days are taken by date.
        problem.machineDayConfigs = {
            gConfig(L"2026-06-29", L"M1", 5),        gConfig(L"2026-06-23", L"M1", 5),
            gConfig(L"2026-06-28", L"M1", 5),        gConfig(L"2026-06-25", L"M1", 8),
            gConfig(L"2026-06-26", L"M1", 5, false), gConfig(L"2026-06-27", L"M1", 5, true, false),
            gConfig(L"2026-06-24", L"M2", kMax)};
        // Only 06-25 has a machine day in the candidate, and the bound sits there, not in the
        // configuration. A1 can therefore use 5 of the 8 configured slots on that day, while 06-28
        // has no machine day and offers its 5 configured slots.
        TzMachineDay day;
        day.date = L"2026-06-25";
        day.machineId = L"M1";
        day.cycleSlotCount = 8;
        TzArmCycleBound bound;
        bound.armId = L"A1";
        bound.cycleLimit = 5;
        // An arm without an entry here has no bound below the day's slots, which is why the limit
        // sentence of the begin checks names A1 on this day and is absent on 06-28.
        day.armCycleBounds = {bound};
        candidate.machineDays.push_back(day);
    }
};

// Only the part of an assignment that the spread changes. Product and copy count have to be the
// same in each segment and are checked apart from it.
struct Segment {
    std::wstring date;
    std::int32_t begin;
    std::int32_t count;
    // Needed so that whole vectors of segments can be compared in one EXPECT_EQ, which checks
    // their number and order too.
    bool operator==(const Segment&) const = default;
};

// googletest finds this through the argument's namespace and prints readable segments on a
// failure. Copying the wide characters one by one into a narrow string works because the dates are
// plain ASCII digits and dashes.
std::ostream& operator<<(std::ostream& os, const Segment& s) {
    return os << std::string(s.date.begin(), s.date.end()) << " " << s.begin << "+" << s.count;
}

TEST(SharedEditChecks, TargetsSpreadOverTheMachinesAvailableDaysOrAreRefused) {
    struct Case {
        const char* name;
        std::wstring date;
        std::wstring machine;
        std::wstring arm;
        std::int32_t begin;
        std::int32_t count;
        // Chooses between the two wordings of a refusal: a move or a new job assignment. The
        // capacity refusals differ in their code as well, while an unavailable day or arm reads
        // the same for both.
        bool qMove;
        // Empty means that the target is accepted. The expected return value is derived from this,
        // so a refused row must name its code.
        std::wstring code;
        std::wstring message;
        std::vector<Segment> segments;
    };
    const std::wstring notAvailable = L"Target machine-day is not available.";
    const std::wstring noArm = L"Target arm was not found or is not available.";
    const std::wstring shortMove =
        L"Configured same-machine same-arm machine-days do not have enough cycle slots "
        L"for the selected assignment move.";
    const std::wstring shortJob =
        L"Configured same-machine same-arm machine-days do not have enough cycle slots "
        L"for the requested job assignment.";
    // Worked numbers for the spread from 06-25 cycle 4: that day has cycles 4 and 5 left, 06-26
    // and 06-27 are skipped, and 06-28 gives 5 more, 7 in all. Six cycles split into 2 + 4, eight
    // are refused. The 5 slots of 06-29 do not help, since that day lies after the window. The
    // begin itself must lie within the first day: 5 is accepted there, 6 is refused instead of
    // being carried over to 06-28.
    const std::vector<Case> cases = {
        {"before the window",
         L"2026-06-23",
         L"M1",
         L"A1",
         1,
         1,
         false,
         L"target_machine_day_not_available",
         notAvailable,
         {}},
        {"after the window",
         L"2026-06-29",
         L"M1",
         L"A1",
         1,
         1,
         true,
         L"target_machine_day_not_available",
         notAvailable,
         {}},
        {"not configured",
         L"2026-06-24",
         L"M1",
         L"A1",
         1,
         1,
         false,
         L"target_machine_day_not_available",
         notAvailable,
         {}},
        {"not available",
         L"2026-06-26",
         L"M1",
         L"A1",
         1,
         1,
         false,
         L"target_machine_day_not_available",
         notAvailable,
         {}},
        {"arm not available", L"2026-06-25", L"M1", L"A2", 1, 1, false, L"target_arm_not_found", noArm, {}},
        {"arm not listed", L"2026-06-25", L"M1", L"A3", 1, 1, true, L"target_arm_not_found", noArm, {}},
        {"begin at the limit", L"2026-06-25", L"M1", L"A1", 5, 1, false, L"", L"", {{L"2026-06-25", 5, 1}}},
        {"begin above a bounded arm",
         L"2026-06-25",
         L"M1",
         L"A1",
         6,
         1,
         false,
         L"cycle_range_out_of_bounds",
         L"Job assignment starts outside the target machine-day cycle range. Arm A1 is limited through cycle 5.",
         {}},
        {"begin above the slots",
         L"2026-06-28",
         L"M1",
         L"A1",
         6,
         1,
         true,
         L"cycle_range_out_of_bounds",
         L"Assignment move starts outside the target machine-day cycle range.",
         {}},
        {"spills over to the next usable day",
         L"2026-06-25",
         L"M1",
         L"A1",
         4,
         6,
         true,
         L"",
         L"",
         {{L"2026-06-25", 4, 2}, {L"2026-06-28", 1, 4}}},
        {"days run out for a move",
         L"2026-06-25",
         L"M1",
         L"A1",
         4,
         8,
         true,
         L"assignment_move_capacity_short",
         shortMove,
         {}},
        {"days run out for a job",
         L"2026-06-25",
         L"M1",
         L"A1",
         4,
         8,
         false,
         L"job_assignment_capacity_short",
         shortJob,
         {}},
        {"no cycles", L"2026-06-25", L"M1", L"A1", 2, 0, false, L"", L"", {}},
    };
    const Plan plan;
    for (const Case& c : cases) {
        const TzJobAssignment target{c.date, c.machine, c.arm, L"P1", L"MA", c.begin, c.count, 2};
        // The output starts with the target in it, so the expected lists also show that earlier
        // content is replaced and not appended to. The row with no cycles depends on this: it must
        // end with an empty list although one entry went in.
        std::vector<TzJobAssignment> segments = {target};
        TzScheduleEditResult refusal;
        const bool ok = qEditTargetSegments(plan.problem, plan.candidate, target, c.qMove, segments, refusal);
        EXPECT_EQ(ok, c.code.empty()) << c.name;
        // Compared for accepted rows too, where the expected code and message are empty: a
        // successful call must leave the refusal without either.
        EXPECT_EQ(refusal.reasonCode, c.code) << c.name;
        EXPECT_EQ(refusal.message, c.message) << c.name;
        if (!ok) {
            EXPECT_EQ(refusal.fitSignal, TzFitSignal::Red) << c.name;
            // After a refusal the content of segments is left open, so the test reads it only for
            // accepted targets.
            continue;
        }
        std::vector<Segment> got;
        for (const TzJobAssignment& s : segments) {
            got.push_back({s.date, s.beginCycleIndex, s.cycleCount});
            // Each segment keeps the product and copies of the target. In the row that spills
            // over, this covers the segment on the second day as well as the first.
            EXPECT_EQ(s.productId, L"P1");
            EXPECT_EQ(s.copyCount, 2);
        }
        EXPECT_EQ(got, c.segments) << c.name;
    }
}

// The arguments are the sentence so far, the arm, its limit and the day's slot count. A limit
// equal to the slots or above them says nothing new and is left out: 8 of 8 and kMax of 3 return
// the text unchanged. A limit of 0 is still a real limit and is named.
TEST(SharedEditChecks, TheArmLimitSentenceIsAddedOnlyBelowTheSlots) {
    EXPECT_EQ(gArmLimitSentence(L"Out.", L"A1", 5, 8), L"Out. Arm A1 is limited through cycle 5.");
    EXPECT_EQ(gArmLimitSentence(L"Out.", L"A1", 8, 8), L"Out.");
    EXPECT_EQ(gArmLimitSentence(L"Out.", L"A1", kMax, 3), L"Out.");
    EXPECT_EQ(gArmLimitSentence(L"Out.", L"A1", 0, kMax), L"Out. Arm A1 is limited through cycle 0.");
}

// A line with a single position on M1 / A1 that covers run cycles from cycle onwards. The run is
// 64 bits wide because begin 6 with a run of kMax ends past the largest 32-bit number.
TzProductionLogLine gLine(const std::wstring& id, const std::wstring& kind, const std::wstring& date,
                          std::int32_t cycle, std::int64_t run = 1) {
    TzProductionLogLine line;
    line.lineId = id;
    line.kind = kind;
    line.date = date;
    line.machineId = L"M1";
    TzDispatchPosition position;
    position.armId = L"A1";
    position.cycleIndex = cycle;
    position.cycleCount = run;
    line.positions = {position};
    return line;
}

// A removal after cycle n protects cycle n + 1, the cycle that would otherwise still use the mold:
// after cycle 3 it is cycle 4. With n = 0 the mold leaves before the first cycle, and nothing is
// protected.
TzDispatchMoldRemoval gRemoval(std::int32_t afterCycle) {
    TzDispatchMoldRemoval removal;
    removal.date = L"2026-06-25";
    removal.machineId = L"M1";
    removal.carrierId = L"A1";
    removal.moldInstanceId = L"c1";
    removal.afterCycle = afterCycle;
    return removal;
}

TEST(SharedEditChecks, DispatchesReportsAndCoveredReleasesProtectTheirCycles) {
    Plan plan;
    // The line itself is dated 06-20 while its removals are dated 06-25. Protection on 06-25 must
    // therefore come from the date of the removal, and the line's own cycle 1 must not block cycle
    // 1 of 06-25.
    TzProductionLogLine release = gLine(L"L2", L"dispatch", L"2026-06-20", 1);
    release.moldRemovals = {gRemoval(0), gRemoval(3)};
    // The order of this list matters where two lines hold the same cycle: L1 stands before R1, so
    // cycle 7 is reported as L1's although the run of R1 covers it too.
    plan.candidate.dispatchLines = {gLine(L"L1", L"dispatch", L"2026-06-25", 7),
                                    gLine(L"R1", L"cycles", L"2026-06-25", 6, kMax), release,
                                    gLine(L"L3", L"dispatch", L"2026-06-28", 2)};
    const TzMachineDay& day = plan.candidate.machineDays[0];
    struct Case {
        std::int32_t begin;
        std::int32_t count;
        std::wstring message;  // empty when accepted
    };
    const std::wstring l1 = L"Dispatch L1 protects M1 on 2026-06-25; schedule changes are blocked.";
    const std::wstring r1 = L"Report R1 protects M1 on 2026-06-25; schedule changes are blocked.";
    const std::wstring l2 = L"Dispatch L2 protects M1 on 2026-06-25; schedule changes are blocked.";
    // Among dispatched cycles the lowest one in the range decides, before the order of the lines.
    // For 1+kMax that is cycle 6 of R1, not cycle 7 of L1, and cycle 4 of the covered release
    // yields to it although it is lower. A count of 0 covers no cycle, so even kMax+0 passes
    // inside the run of R1, and 0+1 touches only cycle 0, which no line holds.
    const std::vector<Case> cases = {
        {1, 3, L""},                   // the release after cycle 3 protects cycle 4, not 3
        {4, 1, l2},                    // ...and the one before the shift protects none
        {5, 1, L""},      {5, 2, r1},  // the report holds 6 onwards
        {7, 1, l1},                    // both hold 7: the first line listed
        {kMax, 1, r1},                 // the report's run reaches the last cycle number
        {1, kMax, r1},                 // dispatched cycles come before covered releases
        {kMax, kMax, r1}, {0, 0, L""}, {1, 0, L""}, {kMax, 0, L""}, {0, 1, L""},
    };
    for (const Case& c : cases) {
        const TzScheduleEditResult result = gCheckEditPositions(plan.candidate, day, L"A1", c.begin, c.count);
        EXPECT_EQ(result.accepted, c.message.empty()) << c.begin << "+" << c.count;
        EXPECT_EQ(result.message, c.message) << c.begin << "+" << c.count;
        // An accepted edit has to come back Green, so a caller that folds signals is not left with
        // a warning from a check that found nothing.
        EXPECT_EQ(result.fitSignal, c.message.empty() ? TzFitSignal::Green : TzFitSignal::Red);
        if (!c.message.empty()) {
            EXPECT_EQ(result.reasonCode, L"dispatch_protected");
        }
    }
    // Another arm is free.
    EXPECT_TRUE(gCheckEditPositions(plan.candidate, day, L"A2", 1, kMax).accepted);

    // A dispatched date without a machine day still protects through the scratch day.
    TzMachineDay scratch;
    const TzMachineDay& dayless =
        gEditMachineDay(plan.candidate.machineDays, {L"2026-06-28", L"M1", L"A1", L"", L"MA", 1, 3, 1}, scratch);
    // Addresses are compared, not contents: for 06-28 the candidate has no machine day, so the
    // result must be the scratch object itself.
    EXPECT_EQ(&dayless, &scratch);
    const TzScheduleEditResult refused = gCheckEditPositions(plan.candidate, dayless, L"A1", 1, 3);
    // The message names M1 and 06-28, which shows that the scratch day was filled from the target.
    // With an empty date or machine, the position of L3 at cycle 2 would not have matched the
    // range 1 to 3.
    EXPECT_EQ(refused.message, L"Dispatch L3 protects M1 on 2026-06-28; schedule changes are blocked.");
    // When the candidate does have the day, the lookup returns that very element and not a copy,
    // so its arm bounds and slots stay visible to the checks that follow.
    EXPECT_EQ(&gEditMachineDay(plan.candidate.machineDays, {L"2026-06-25", L"M1", L"A1", L"", L"MA", 1, 1, 1}, scratch),
              &plan.candidate.machineDays[0]);
}

// Arm stops at cycles 3 (in force) and 1 (only after an unconfirmed end), a copy stop of c7 at
// cycle 2 and one on another arm: the first impossible cycle of the range refuses, looked up
// for the arm and for the copies named in the plate, never by walking the range.
TEST(SharedEditChecks, AStopMakesTheFirstImpossibleCycleOfTheRangeRefuse) {
    // This plan has no dispatch lines, so a refusal below can come only from a stop.
    Plan plan;
    const TzMachineDay& day = plan.candidate.machineDays[0];
    TzStoppedPositions stopped;
    // The key is date, machine, arm and cycle, which lets a check look up one arm's cycles
    // directly. The flag is true for a stop in force. The stop at cycle 1 has it false and must
    // not refuse.
    stopped.stoppedPositions[{day.date, L"M1", L"A1", 3}] = TzStopRef{L"s3", true, 0};
    stopped.stoppedPositions[{day.date, L"M1", L"A1", 1}] = TzStopRef{L"s1", false, 1};
    stopped.stoppedPositions[{day.date, L"M1", L"A2", 1}] = TzStopRef{L"s9", true, 2};
    // Copy stops are kept per copy and then per position. This one matters only to a load that
    // names c7, whatever happens to the arm as a whole.
    stopped.stoppedCopies[L"c7"][{day.date, L"M1", L"A1", 2}] = TzStopRef{L"s7", true, 3};
    // One copy of the mold, named as c7. A call without this plate can meet only the stops of the
    // arm.
    const std::vector<TzMoldQty> plate = {{L"MLD", 1, {L"c7"}, false}};
    struct Case {
        std::int32_t begin;
        std::int32_t count;
        bool qStops;
        bool qPlate;
        std::wstring message;  // empty when accepted
    };
    // With the plate, the range 1 to 5 meets the copy stop at 2 before the arm stop at 3, so s7
    // refuses; without it, s3 does. The range 4+kMax begins behind both stops and passes, though
    // its end lies beyond 32 bits. The last row passes no stops at all and is accepted over the
    // same cycles that the first row refuses.
    const std::vector<Case> cases = {
        {1, 5, true, true, L"Stop s7 makes M1 / A1 cycle 2 on 2026-06-25 impossible."},
        {1, 5, true, false, L"Stop s3 makes M1 / A1 cycle 3 on 2026-06-25 impossible."},
        {1, kMax, true, false, L"Stop s3 makes M1 / A1 cycle 3 on 2026-06-25 impossible."},
        {1, 1, true, true, L""},
        {4, kMax, true, true, L""},
        {kMax, kMax, true, true, L""},
        {0, 0, true, true, L""},
        {1, 5, false, true, L""},
    };
    for (const Case& c : cases) {
        const TzScheduleEditResult result = gCheckEditPositions(plan.candidate, day, L"A1", c.begin, c.count,
                                                                c.qStops ? &stopped : nullptr,
                                                                c.qPlate ? plate : std::vector<TzMoldQty>{});
        if (c.message.empty()) {
            EXPECT_TRUE(result.accepted) << c.begin << "+" << c.count;
            continue;
        }
        // The whole result is compared, so a change in the signal, the reasons or any other field
        // of the refusal shows up here, not just one in the text.
        EXPECT_EQ(result, gRefusedScheduleEdit(L"stop_impossible", c.message, L"")) << c.begin << "+" << c.count;
    }
}

// A load with several products on one mold cannot be divided by copies, since nothing tells which
// copies make which product. The check therefore refuses a part of that mold's copies and accepts
// them all.
TEST(SharedEditChecks, APartOfALoadWithSeveralProductsCannotBeSelected) {
    struct Case {
        std::int32_t copies;
        std::vector<TzProductStarts> products;
        bool refused;
    };
    const std::vector<Case> cases = {
        {1, {{L"P1", L"MA", 1}, {L"P2", L"MA", 1}}, true},
        {3, {{L"P1", L"MA", 1}, {L"P2", L"MA", 1}}, false},  // every copy of the mold
        {1, {{L"P1", L"MA", 1}, {L"P2", L"MB", 1}}, false},  // one product of the mold
        {kMax, {{L"P1", L"MA", 1}, {L"P2", L"MA", 1}}, false},
    };
    TzArmLoad load;
    // MA is split over two entries with MB in between, 1 + 2 = 3 copies. Selecting 3 is the whole
    // mold only if the entries are added up; counting the first entry alone would take 1 copy for
    // the whole and accept the first case.
    load.moldQtys = {{L"MA", 1, {}, false}, {L"MB", 1, {}, false}, {L"MA", 2, {}, false}};
    for (const Case& c : cases) {
        load.products = c.products;
        const TzScheduleEditResult result = gCheckPartialProductLoad(load, L"MA", c.copies);
        EXPECT_EQ(result.accepted, !c.refused) << c.copies;
        if (c.refused) {
            EXPECT_EQ(result.reasonCode, L"partial_product_load_not_supported");
            EXPECT_EQ(result.message, L"Select every mold copy of a load with several products.");
        }
    }
}

TEST(SharedEditChecks, APreviewCollectsEveryFailingCycleAndACheckStopsAtTheFirst) {
    using ring_fixture::kDate;
    ring_fixture::TzRingFixture f;
    // Cycles 2 and 3 already carry a mold that the problem does not know: the schedule check
    // refuses them, cycle 1 passes.
    f.Load(L"K1", 2, {{L"ZZ", 1, {}, false}});
    f.Load(L"K1", 3, {{L"ZZ", 1, {}, false}});
    // Covers cycles 1 to 3, so a passing cycle comes before two failing ones. That order lets the
    // test tell collecting from stopping.
    const TzJobAssignment segment{kDate, L"M1", L"K1", L"", L"MA", 1, 3, 1};
    const TzMoldQty added{L"MA", 1, {}, false};

    // The signal is passed in and out, so one value can gather the worst result over several
    // segments. It must start at Green to show what this call adds.
    TzFitSignal fold = TzFitSignal::Green;
    std::vector<TzDiagnostic> warnings, findings;
    TzScheduleEditResult refusal;
    // The flag after the added mold asks for a preview. The call then returns true even though
    // cycles fail: the failures go to findings and to the fold, and the refusal stays as it was
    // constructed.
    ASSERT_TRUE(qCheckEditLayoutCycles(f.problem, *f.MachineDay(), segment, L"job-assignment", added, true, fold,
                                       warnings, findings, refusal));
    EXPECT_EQ(refusal, TzScheduleEditResult{});
    ASSERT_GE(findings.size(), 2U);
    std::vector<std::wstring> cycles;
    for (const TzDiagnostic& finding : findings) {
        // The ten characters of the date and the eight of |M1|K1|2 make 18, so this keeps the
        // position and drops the finding's own ref behind it. It works for cycle numbers of one
        // digit, which is all that this segment has.
        const std::wstring where = finding.ref.gText().substr(0, 18);
        EXPECT_TRUE(where == kDate + L"|M1|K1|2" || where == kDate + L"|M1|K1|3") << finding.ref.c_str();
        // Only neighbouring repeats are merged. If the findings of cycles 2 and 3 were mixed, the
        // list would grow beyond two entries and the comparison below would fail.
        if (cycles.empty() || cycles.back() != where) cycles.push_back(where);
    }
    EXPECT_EQ(cycles, (std::vector<std::wstring>{kDate + L"|M1|K1|2", kDate + L"|M1|K1|3"}));
    EXPECT_EQ(fold, TzFitSignal::Red);
    // Copied before the vector is cleared, to compare with the warnings of the second call.
    const std::vector<TzDiagnostic> passing = warnings;

    fold = TzFitSignal::Green;
    warnings.clear();
    findings.clear();
    // The same segment as a check: it returns false at cycle 2, fills the refusal and leaves
    // findings empty. The warnings must equal those of the preview, so failing cycles add nothing
    // to them in either mode.
    EXPECT_FALSE(qCheckEditLayoutCycles(f.problem, *f.MachineDay(), segment, L"job-assignment", added, false, fold,
                                        warnings, findings, refusal));
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(warnings, passing);
    EXPECT_FALSE(refusal.accepted);
    EXPECT_EQ(refusal.fitSignal, TzFitSignal::Red);
    // Has to be an ASSERT, because the next check reads the first reason.
    ASSERT_FALSE(refusal.reasons.empty());
    // The first failing cycle's own diagnostics, with their own refs.
    EXPECT_EQ(refusal.reasonCode, refusal.reasons[0].code);
    // Only the findings of a preview carry the position in front of their ref, where several
    // cycles share one list. The reasons of a refusal belong to a single cycle and go without it.
    for (const TzDiagnostic& reason : refusal.reasons)
        EXPECT_EQ(reason.ref.find(kDate + L"|M1|K1|"), std::wstring::npos);

    // No cycles: nothing is asked and the fold stays.
    fold = TzFitSignal::Green;
    // The refusal and the warnings still hold the result of the call before, so only the return
    // value and the fold say anything here.
    EXPECT_TRUE(qCheckEditLayoutCycles(f.problem, *f.MachineDay(), {kDate, L"M1", L"K1", L"", L"MA", 1, 0, 1},
                                       L"job-assignment", added, false, fold, warnings, findings, refusal));
    EXPECT_EQ(fold, TzFitSignal::Green);
}

// Begins and counts of 0, 1 and the largest 32-bit value through every range the checks work
// out: the split over days of a machine whose day has the largest slot count, and the
// protection of ranges; nothing overflows and nothing walks the cycles one by one.
TEST(SharedEditChecks, ExtremeBeginsAndCountsAreWorkedOutIn64Bits) {
    const Plan plan;
    const std::vector<std::int32_t> values = {0, 1, kMax};
    // Nine combinations on M2, whose single configured day has kMax slots. With no second day to
    // spill into, a target either fits into one segment or is refused for capacity.
    for (std::int32_t begin : values) {
        for (std::int32_t count : values) {
            const TzJobAssignment target{L"2026-06-24", L"M2", L"A1", L"", L"MA", begin, count, 1};
            std::vector<TzJobAssignment> segments;
            TzScheduleEditResult refusal;
            const bool ok = qEditTargetSegments(plan.problem, plan.candidate, target, true, segments, refusal);
            // Cycles from begin to the last slot, both included. Begin 1 leaves exactly kMax and
            // still fits a count of kMax, while begin kMax leaves 1 and does not. Begin 0 gives
            // kMax + 1, which needs the 64-bit type.
            const std::int64_t room = std::int64_t{kMax} - begin + 1;
            if (count == 0) {
                EXPECT_TRUE(ok && segments.empty()) << begin << "+" << count;
            } else if (room >= count) {
                // Both this and the size check are ASSERTs, since the lines after them read the
                // first segment.
                ASSERT_TRUE(ok) << begin << "+" << count;
                ASSERT_EQ(segments.size(), 1U);
                EXPECT_EQ(segments[0].beginCycleIndex, begin);
                EXPECT_EQ(segments[0].cycleCount, count);
            } else {
                EXPECT_FALSE(ok) << begin << "+" << count;
                EXPECT_EQ(refusal.reasonCode, L"assignment_move_capacity_short");
            }
            // This day is on M1 and the plan has no dispatch lines, so each range must pass. A
            // range end that wrapped to a negative number would not be noticed here by itself; the
            // refusals at kMax in the protection test cover that side.
            EXPECT_TRUE(
                gCheckEditPositions(plan.candidate, plan.candidate.machineDays[0], L"A1", begin, count).accepted);
        }
    }
}

}  // namespace
}  // namespace shared_edit_checks_test
