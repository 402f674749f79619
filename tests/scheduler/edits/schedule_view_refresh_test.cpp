// The view refresh of a candidate on the ring machine: plan window, notes in their order,
// layouts kept, copy names, arm and machine schedules with bounds and unavailable arms, a
// second refresh that changes nothing, the crew-release sentence, and random candidates
// recounted by brute force.
#include "scheduler/edits/schedule_view_refresh.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "scheduler/edits/arm_schedule_sequences.h"
#include "scheduler/edits/arm_setup_walk.h"
#include "support/ring_timeline_fixture.h"

namespace schedule_view_refresh_test {
namespace {

using ring_fixture::AnyOf;
using ring_fixture::kDate;
using ring_fixture::TzRingFixture;
using Texts = std::vector<std::wstring>;

const TzArmSchedule* gArm(const TzFactoryScheduleCand& cand, const std::wstring& machineId,
                          const std::wstring& armId) {
    for (const TzMachineSchedule& machine : cand.machineSchedules)
        for (const TzArmSchedule& arm : machine.armSchedules)
            if (machine.machineId == machineId && arm.armId == armId) return &arm;
    return nullptr;
}

const Texts kCarriers{L"K1", L"K2"};

TzArmCycleBound gBound(const std::wstring& armId, std::int32_t cycleLimit) {
    TzArmCycleBound bound;
    bound.armId = armId;
    bound.cycleLimit = cycleLimit;
    return bound;
}

Texts gCodes(const std::vector<TzDiagnostic>& notes) {
    Texts codes;
    for (const TzDiagnostic& note : notes) codes.push_back(note.code + L" " + note.ref);
    return codes;
}

TEST(ScheduleViewRefresh, BuildsTheSchedulesOfTheAvailableArmsUpToTheirBounds) {
    TzRingFixture f;
    f.problem.firstDate = L"2026-08-31";
    f.Config().arms[3].qAvailable = false;  // K4
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    f.Load(L"K1", 2, {AnyOf(L"MA", 1)});
    f.Load(L"K2", 1, {AnyOf(L"MB", 1)});
    f.candidate.machineDays[0].armCycleBounds = {gBound(L"K3", 2), gBound(L"K3", 4)};
    f.candidate.machineDays[0].cycleSlotCount = 5;
    TzFactoryScheduleCand& cand = f.candidate;
    oRefreshScheduleViews(cand, f.problem);

    EXPECT_EQ(cand.firstDate, L"2026-08-31");
    EXPECT_EQ(cand.lastDate, kDate);
    ASSERT_EQ(cand.machineSchedules.size(), 1U);
    const TzMachineSchedule& machine = cand.machineSchedules[0];
    EXPECT_EQ(machine.openedDayCount, 1);
    EXPECT_EQ(machine.armScheduleCount, 3);
    EXPECT_EQ(machine.cycleSlotCount, 5 + 5 + 2);
    EXPECT_EQ(machine.usedCycleSlotCount, 3);
    EXPECT_EQ(machine.emptyCycleSlotCount, 9);
    EXPECT_EQ(machine.runSegmentCount, 2);
    EXPECT_EQ(gArm(cand, L"M1", L"K4"), nullptr);
    const TzArmSchedule* bounded = gArm(cand, L"M1", L"K3");
    ASSERT_NE(bounded, nullptr);
    ASSERT_EQ(bounded->cycleLoadSeq.size(), 2U);
    EXPECT_EQ(bounded->cycleLoadSeq[1].cycleIndex, 2);
    EXPECT_EQ(bounded->cycleLoadSeq[1].armLoad.armId, L"K3");
    EXPECT_EQ(bounded->firstDate, kDate);
    EXPECT_EQ(cand.score.availableArmSlotCount, 12);

    // The loads were given the copies that the projection allocated to them.
    const TzArmSchedule* first = gArm(cand, L"M1", L"K1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cycleLoadSeq[0].armLoad.moldQtys[0].moldInstanceIds, (Texts{L"a1"}));
    EXPECT_EQ(cand.machineDays[0].cycleSlots[0].armLoads[0].moldQtys[0].moldInstanceIds, (Texts{L"a1"}));
    ASSERT_EQ(cand.timelines.size(), 1U);
    ASSERT_EQ(cand.clocks.size(), 1U);

    // A second refresh gives an equal candidate.
    TzFactoryScheduleCand again = cand;
    oRefreshScheduleViews(again, f.problem);
    EXPECT_TRUE(again == cand);
}

TEST(ScheduleViewRefresh, NotesComeAsProcessWindowThenSharingThenClockNotes) {
    TzRingFixture f;
    // MA has no minimum heating or cooling: both phases note it, once per load.
    f.Recipe(L"MA").cycleTimes.heating.minimumMinutes = -1;
    f.Recipe(L"MA").cycleTimes.cooling.minimumMinutes = -1;
    f.Recipe(L"MB").standing = TzProcessStanding::Forbidden;  // not a process-window note
    TzSharingRule rule;
    rule.ruleId = L"two";
    rule.kind = TzSharingRuleKind::MaximumCountPerArm;
    rule.effect = TzSharingEffect::Warn;
    rule.count = 1;
    f.problem.scheduleRuleProfile.sharingRules = {rule};
    f.Load(L"K1", 1, {AnyOf(L"MA", 2)});
    f.Load(L"K2", 1, {AnyOf(L"MA", 1)});
    f.Load(L"K3", 1, {AnyOf(L"MB", 1)});
    f.candidate.diagnostics.push_back({L"STALE", L"", L"", {}});
    // A crew release that cannot be carried out: its note reaches the clock and the candidate.
    f.candidate.crewReleases.push_back({kDate, L"M1", L"K4", L"b4", 3});
    oRefreshScheduleViews(f.candidate, f.problem);

    const Texts codes = gCodes(f.candidate.diagnostics);
    ASSERT_GE(codes.size(), 4U);
    EXPECT_EQ(codes[0], L"PROCESS_WINDOW_UNVERIFIED 2026-09-01|M1|1|K1");
    EXPECT_EQ(codes[1], L"PROCESS_WINDOW_UNVERIFIED 2026-09-01|M1|1|K2");
    EXPECT_EQ(codes[2], L"SHARING_RULE_WARNING M1|MA:2|two");
    EXPECT_EQ(f.candidate.sharingRuleWarningCount, 1);
    // The rest are the clock's findings, the copied release note among them.
    Texts clockNotes(codes.begin() + 3, codes.end());
    Texts expected;
    for (const TzDiagnostic& note : f.candidate.clocks[0].diagnostics) expected.push_back(note.code + L" " + note.ref);
    EXPECT_EQ(clockNotes, expected);
    EXPECT_NE(std::find(clockNotes.begin(), clockNotes.end(), L"CREW_RELEASE_UNVERIFIED 2026-09-01|M1|K4|b4"),
              clockNotes.end());
}

TEST(ScheduleViewRefresh, KeepsOnlyTheLayoutsThatLoadsName) {
    TzRingFixture f;
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    f.Load(L"K2", 1, {AnyOf(L"MA", 1)});
    f.candidate.machineDays[0].cycleSlots[0].armLoads[0].layoutRecordKey = L"L1";
    f.candidate.machineDays[0].cycleSlots[0].armLoads[1].layoutRecordKey = L"L1";
    for (const wchar_t* key : {L"L0", L"L1", L"L2"}) {
        TzArmCycleLayout layout;
        layout.layoutRecordKey = key;
        layout.moldQtys = {AnyOf(L"MA", 1)};
        f.candidate.armCycleLayouts.push_back(layout);
    }
    oRefreshScheduleViews(f.candidate, f.problem);
    ASSERT_EQ(f.candidate.armCycleLayouts.size(), 1U);
    EXPECT_EQ(f.candidate.armCycleLayouts[0].layoutRecordKey, L"L1");
    EXPECT_EQ(gArm(f.candidate, L"M1", L"K1")->cycleLoadSeq[0].layoutRecordKey, L"L1");
}

TEST(ScheduleViewRefresh, DaysWithoutAvailableArmsOrConfigurationGetNoSchedule) {
    TzRingFixture f;
    for (TzMachineArm& arm : f.Config().arms) arm.qAvailable = false;
    f.Load(L"K1", 1, {});
    TzMachineDay unconfigured;
    unconfigured.date = L"2026-09-02";
    unconfigured.machineId = L"M9";
    unconfigured.cycleSlotCount = 3;
    f.candidate.machineDays.push_back(unconfigured);
    oRefreshScheduleViews(f.candidate, f.problem);
    EXPECT_TRUE(f.candidate.machineSchedules.empty());

    TzRingFixture none;
    none.candidate.armCycleLayouts.push_back({});
    oRefreshScheduleViews(none.candidate, none.problem);
    EXPECT_TRUE(none.candidate.machineSchedules.empty());
    EXPECT_TRUE(none.candidate.armCycleLayouts.empty());
    EXPECT_TRUE(none.candidate.products.empty());
    EXPECT_EQ(none.candidate.firstDate, kDate);
    EXPECT_EQ(none.candidate.score.cycleSlotCount, 0);
}

TEST(ScheduleViewRefresh, CopyRemovalSentences) {
    EXPECT_EQ(gCopyRemovalSentence({L"2026-09-01", L"M1", L"K2", L"a3", 0}),
              L"a3 is removed from M1 arm K2 before the shift on 2026-09-01.");
    EXPECT_EQ(gCopyRemovalSentence({L"2026-09-01", L"M1", L"K2", L"a3", 3}),
              L"a3 is removed from M1 arm K2 after cycle 3 on 2026-09-01.");
}

// Random candidates over two machines, two arms and three dates, with random loads and
// bounds, recounted by brute force from the machine days and the projected openings.
TEST(ScheduleViewRefresh, RandomCandidatesAgreeWithABruteForceRecount) {
    const Texts dates{kDate, L"2026-09-02", L"2026-09-03"};
    const Texts machines{L"M1", L"M2"};
    const std::vector<std::vector<TzMoldQty>> loads{
        {}, {AnyOf(L"MA", 1)}, {AnyOf(L"MB", 1)}, {AnyOf(L"MA", 1), AnyOf(L"MB", 1)}};
    std::mt19937 random(4801);
    std::int32_t metInAll = 0, transitionsInAll = 0;  // the rounds must reach both branches
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        TzRingFixture f(4, 2, 4);
        f.AddDate(dates[1]);
        f.AddDate(dates[2]);
        TzMachineTopology second = f.Topology();
        second.machineId = L"M2";
        f.problem.machineTopologies.push_back(second);
        for (std::size_t k = 0, n = f.problem.machineDayConfigs.size(); k < n; ++k) {
            TzMachineDayConfig config = f.problem.machineDayConfigs[k];
            config.machineId = L"M2";
            f.problem.machineDayConfigs.push_back(config);
        }
        for (const std::wstring& carrier : kCarriers) f.See(carrier, {}, kDate, L"M2");
        for (const std::wstring& date : dates) {
            for (const std::wstring& machine : machines) {
                for (std::int32_t cycle = 1; cycle <= 4; ++cycle)
                    for (const std::wstring& carrier : kCarriers)
                        f.Load(carrier, cycle, loads[random() % loads.size()], date, machine);
                TzMachineDay& day = f.candidate.machineDays.back();
                for (const std::wstring& carrier : kCarriers)
                    if (random() % 2 == 0)
                        day.armCycleBounds.push_back(gBound(carrier, static_cast<std::int32_t>(random() % 5)));
            }
        }
        oRefreshScheduleViews(f.candidate, f.problem);

        std::int32_t arms = 0;
        for (const TzMachineSchedule& machine : f.candidate.machineSchedules) {
            for (const TzArmSchedule& arm : machine.armSchedules) {
                SCOPED_TRACE(machine.machineId + L"|" + arm.armId);
                ++arms;
                // Cycle loads and used ones, from the machine days.
                std::int32_t cycles = 0, used = 0;
                std::map<std::wstring, std::int64_t> moldCounts;
                for (const TzMachineDay& day : f.candidate.machineDays) {
                    if (day.machineId != machine.machineId) continue;
                    std::int32_t limit = day.cycleSlotCount;
                    for (const TzArmCycleBound& bound : day.armCycleBounds)
                        if (bound.armId == arm.armId) {
                            limit = bound.cycleLimit;
                            break;
                        }
                    cycles += std::max(limit, 0);
                    for (const TzCycleSlot& slot : day.cycleSlots) {
                        if (slot.cycleIndex > limit) continue;
                        for (const TzArmLoad& load : slot.armLoads) {
                            if (load.armId != arm.armId) continue;
                            if (!load.moldQtys.empty()) ++used;
                            for (const TzMoldQty& mold : load.moldQtys) moldCounts[mold.moldId] += mold.qty;
                        }
                    }
                }
                EXPECT_EQ(static_cast<std::int32_t>(arm.cycleLoadSeq.size()), cycles);
                EXPECT_EQ(arm.usedCycleSlotCount, used);
                EXPECT_EQ(arm.usedCycleSlotCount + arm.emptyCycleSlotCount, cycles);
                std::int32_t runCycles = 0;
                for (const TzArmRunSegment& run : gArmRunSegmentSeq(arm)) runCycles += run.cycleCount;
                EXPECT_EQ(runCycles, used);
                std::map<std::wstring, std::int64_t> assigned;
                for (const TzAssignment& assignment : gAssignmentSeq(arm))
                    assigned[assignment.moldQty.moldId] += assignment.moldQty.qty;
                EXPECT_EQ(assigned, moldCounts);

                // Loaded cycles met with a known plate: a date opens known when its timeline's
                // allocation knows a non-empty opening; any load makes the plate known.
                std::int32_t met = 0;
                std::wstring date;
                bool qKnown = false;
                for (const TzArmCycleLoad& cycle : arm.cycleLoadSeq) {
                    if (cycle.date != date) {
                        date = cycle.date;
                        qKnown = false;
                        for (const TzMachineTimeline& timeline : f.candidate.timelines) {
                            if (timeline.originDate != date || timeline.machineId != machine.machineId) continue;
                            const auto found = timeline.carrierAllocations.find({date, machine.machineId, arm.armId});
                            qKnown = found != timeline.carrierAllocations.end() && found->second.mountedKnown &&
                                     !found->second.mountedAtOpening.empty();
                            break;
                        }
                    }
                    if (cycle.armLoad.moldQtys.empty()) continue;
                    if (qKnown) ++met;
                    qKnown = true;
                }
                const TzArmSetupWalk walk = gArmSetupWalk(arm, f.candidate.timelines);
                EXPECT_EQ(walk.setupPersistenceCount + static_cast<std::int32_t>(walk.transitions.size()), met);
                metInAll += met;
                transitionsInAll += static_cast<std::int32_t>(walk.transitions.size());
            }
        }
        EXPECT_EQ(arms, 4);
    }
    EXPECT_GT(transitionsInAll, 0);
    EXPECT_GT(metInAll, transitionsInAll);
}

}  // namespace
}  // namespace schedule_view_refresh_test
