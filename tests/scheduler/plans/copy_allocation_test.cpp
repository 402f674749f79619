#include "scheduler/plans/copy_allocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/plans/load_copy_names.h"

namespace copy_allocation_test {
namespace {

const std::wstring kDate = L"2026-03-02";

// Molds K (k1, k2, k3), N (n1, n2) and S (s1 alone). M1 works arms A and B, M2 arm A, six
// cycles each; every arm opens idle at station "S1"; k1 is seen on M1 A, the other arms are
// seen empty.
struct AllocationFixture {
    TzProblem problem;
    TzFactoryScheduleCand candidate;

    AllocationFixture() {
        for (const auto& [mold, copies] : std::vector<std::pair<std::wstring, std::vector<std::wstring>>>{
                 {L"K", {L"k1", L"k2", L"k3"}}, {L"N", {L"n1", L"n2"}}, {L"S", {L"s1"}}}) {
            for (const std::wstring& id : copies) {
                TqMold record;
                record.name = mold;
                record.instanceId = id;
                problem.factory.moldManager.oAdd(record);
            }
        }
        for (const auto& [machine, arms] : std::vector<std::pair<std::wstring, std::vector<std::wstring>>>{
                 {L"M1", {L"A", L"B"}}, {L"M2", {L"A"}}}) {
            TzMachineDayConfig config;
            config.date = kDate;
            config.machineId = machine;
            config.cycleSlotCount = 6;
            for (const std::wstring& arm : arms) {
                TzMachineArm record;
                record.armId = arm;
                config.arms.push_back(record);
                config.carrierOpeningStates.push_back({arm, L"S1", TzOpeningShotState::NoActiveShot});
                Sight(machine, arm, arm == L"A" && machine == L"M1" ? std::vector<std::wstring>{L"k1"}
                                                                     : std::vector<std::wstring>{});
            }
            problem.machineDayConfigs.push_back(config);
        }
        candidate.candId = L"c";
    }

    void Sight(const std::wstring& machine, const std::wstring& arm, const std::vector<std::wstring>& ids) {
        std::vector<TzMoldCopy> copies;
        for (const std::wstring& id : ids)
            copies.push_back({id, problem.factory.moldManager[problem.factory.moldManager.giTqMold(id)].name});
        std::erase_if(problem.moldCopyLocations.moldCopiesLines,
                      [&](const TzMoldCopiesLine& l) { return l.machineId == machine && l.armId == arm; });
        problem.moldCopyLocations.moldCopiesLines.push_back({machine, arm, L"seen", kDate, copies});
    }
    void Unsight(const std::wstring& machine, const std::wstring& arm) {
        std::erase_if(problem.moldCopyLocations.moldCopiesLines,
                      [&](const TzMoldCopiesLine& l) { return l.machineId == machine && l.armId == arm; });
    }
    TzMachineDayConfig& Config(const std::wstring& machine) {
        for (TzMachineDayConfig& config : problem.machineDayConfigs)
            if (config.machineId == machine) return config;
        throw std::logic_error("no such machine");
    }
    void Load(const std::wstring& machine, const std::wstring& arm, std::int32_t cycle, std::vector<TzMoldQty> qtys,
              const std::wstring& date = kDate) {
        auto day = std::find_if(candidate.machineDays.begin(), candidate.machineDays.end(),
                                [&](const TzMachineDay& d) { return d.date == date && d.machineId == machine; });
        if (day == candidate.machineDays.end()) {
            candidate.machineDays.push_back({});
            day = candidate.machineDays.end() - 1;
            day->date = date;
            day->machineId = machine;
        }
        auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                                 [&](const TzCycleSlot& s) { return s.cycleIndex == cycle; });
        if (slot == day->cycleSlots.end()) {
            day->cycleSlots.push_back({cycle, {}});
            slot = day->cycleSlots.end() - 1;
        }
        TzArmLoad load;
        load.armId = arm;
        load.moldQtys = std::move(qtys);
        slot->armLoads.push_back(load);
    }
    void Release(const std::wstring& machine, const std::wstring& arm, const std::wstring& copy, std::int32_t after,
                 const std::wstring& date = kDate) {
        candidate.crewReleases.push_back({date, machine, arm, copy, after});
    }
    // The date's configurations again on each of the dates.
    void AddDates(const std::vector<std::wstring>& dates) {
        const std::vector<TzMachineDayConfig> first = problem.machineDayConfigs;
        for (const std::wstring& date : dates) {
            for (TzMachineDayConfig config : first) {
                config.date = date;
                problem.machineDayConfigs.push_back(config);
            }
        }
    }
    // The openings that the timeline walker would carry into the date from the sightings alone.
    TzCarriedOpenings Openings(const std::wstring& date) const {
        return gReconcileTimelineOpenings(problem, date, gMoldCopyOpenings(problem, date, true));
    }
    // A walk's allocation of the date, from the date's own records.
    TzCopyAllocation Walked(TzCopyAllocationWalk& walk, const std::wstring& date) const {
        std::vector<const TzMachineDayConfig*> configs;
        for (const TzMachineDayConfig& config : problem.machineDayConfigs)
            if (config.date == date) configs.push_back(&config);
        std::vector<const TzMachineDay*> days;
        for (const TzMachineDay& day : candidate.machineDays)
            if (day.date == date) days.push_back(&day);
        std::vector<const TzCrewRelease*> releases;
        for (const TzCrewRelease& release : candidate.crewReleases)
            if (release.date == date) releases.push_back(&release);
        return walk.gAllocateDate(Openings(date), configs, days, releases);
    }
};

TzMoldQty Q(const std::wstring& mold, std::int32_t qty, std::vector<std::wstring> names = {}, bool anyCopy = false) {
    return {mold, qty, std::move(names), anyCopy};
}

// The openings that the timeline walker would carry into the date from the sightings.
TzCarriedOpenings Carried(const TzProblem& problem) {
    return gReconcileTimelineOpenings(problem, kDate, gMoldCopyOpenings(problem, kDate, true));
}

std::wstring Ids(const std::vector<TzMoldCopy>& copies) {
    std::wstring text;
    for (const TzMoldCopy& c : copies) text += (text.empty() ? L"" : L",") + c.instanceId;
    return text;
}

const TzCarrierDayAllocation& Day(const TzCopyAllocation& a, const std::wstring& machine, const std::wstring& arm) {
    return a.carrierDays.at({kDate, machine, arm});
}

const TzAllocatedShot& Shot(const TzCopyAllocation& a, const std::wstring& machine, const std::wstring& arm,
                            std::int32_t cycle) {
    for (const TzAllocatedShot& shot : Day(a, machine, arm).shots)
        if (shot.sourceCycle && shot.sourceCycle->cycleIndex == cycle) return shot;
    throw std::logic_error("no such shot");
}

std::vector<std::wstring> Codes(const std::vector<TzTimingDiagnostic>& diagnostics) {
    std::vector<std::wstring> codes;
    for (const TzTimingDiagnostic& d : diagnostics) codes.push_back(d.code + L" " + d.reference);
    return codes;
}

const std::wstring kUnavailable = L"ALLOCATION_COPY_UNAVAILABLE";

struct AllocationCase {
    const char* what;
    std::function<void(AllocationFixture&)> setUp;
    std::function<void(const TzCopyAllocation&)> check;
};

// Each case runs through both entries: the whole candidate from the log's sightings, and the
// one date from the openings carried into it; the answers must agree on what each checks.
TEST(MoldCopyAllocation, EdgeCasesThroughBothEntries) {
    const AllocationCase cases[] = {
        {"a load without molds takes every copy off its carrier",
         [](AllocationFixture& f) {
             f.Sight(L"M1", L"A", {L"k1", L"n1"});
             f.Load(L"M1", L"A", 1, {});
         },
         [](const TzCopyAllocation& a) {
             const TzAllocatedShot& shot = Shot(a, L"M1", L"A", 1);
             EXPECT_EQ(Ids(shot.removed), L"k1,n1");
             EXPECT_EQ(Ids(shot.mountedAfter), L"");
             EXPECT_EQ(shot.blockedCopies, (std::vector<TzBlockedCopy>{{{L"k1", L"K"}, 1, 2}, {{L"n1", L"N"}, 1, 2}}));
             EXPECT_EQ(shot.status, TzTimelineStatus::Complete);
             EXPECT_EQ(shot.shotId, L"scheduled|c|2026-03-02|M1|A|1");
         }},
        {"a named copy mounted on the carrier stays though it is not available",
         [](AllocationFixture& f) {
             f.problem.factory.moldManager[0].qAvailable = false;
             f.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"k1"})});
         },
         [](const TzCopyAllocation& a) {
             const TzAllocatedShot& shot = Shot(a, L"M1", L"A", 1);
             EXPECT_EQ(Ids(shot.retained), L"k1");
             EXPECT_EQ(Ids(shot.loadCopies), L"k1");
             EXPECT_EQ(shot.status, TzTimelineStatus::Complete);
         }},
        {"lag 1: a copy taken off in cycle 3 is free in cycle 4, not in cycle 3",
         [](AllocationFixture& f) {
             f.Sight(L"M1", L"A", {L"s1"});
             f.Load(L"M1", L"A", 3, {});
             f.Load(L"M2", L"A", 3, {Q(L"S", 1)});
             f.Load(L"M2", L"A", 4, {Q(L"S", 1)});
         },
         [](const TzCopyAllocation& a) {
             const TzAllocatedShot& third = Shot(a, L"M2", L"A", 3);
             EXPECT_EQ(third.status, TzTimelineStatus::Incomplete);
             EXPECT_EQ(Codes(third.diagnostics), std::vector<std::wstring>{kUnavailable + L" 2026-03-02|M2|A|3|S"});
             EXPECT_EQ(third.unallocatedMolds, std::vector<TzMoldQty>{Q(L"S", 1)});
             EXPECT_EQ(third.blockedCopies, (std::vector<TzBlockedCopy>{{{L"s1", L"S"}, 3, 4}}));
             const TzAllocatedShot& fourth = Shot(a, L"M2", L"A", 4);
             EXPECT_EQ(Ids(fourth.added), L"s1");
             EXPECT_EQ(fourth.copyHolders, (std::vector<TzCopyHolding>{
                                               {{L"s1", L"S"}, 1, L"scheduled|c|2026-03-02|M1|A|3", L"M1", L"A"}}));
             EXPECT_EQ(Day(a, L"M2", L"A").status, TzTimelineStatus::Incomplete);
         }},
        {"lag 0: a later shot of the same cycle may take the copy",
         [](AllocationFixture& f) {
             f.problem.moldTransferLagSlots = 0;
             f.Sight(L"M1", L"A", {L"s1"});
             f.Load(L"M1", L"A", 3, {});
             f.Load(L"M2", L"A", 3, {Q(L"S", 1)});
         },
         [](const TzCopyAllocation& a) {
             EXPECT_EQ(Ids(Shot(a, L"M2", L"A", 3).added), L"s1");
             EXPECT_TRUE(Shot(a, L"M2", L"A", 3).blockedCopies.empty());
         }},
        {"two arms name one copy in a cycle: the first arm in order gets it",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"B", 1, {Q(L"K", 1, {L"k2"})});
             f.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"k2"})});
         },
         [](const TzCopyAllocation& a) {
             const TzAllocatedShot& first = Shot(a, L"M1", L"A", 1);
             EXPECT_EQ(Ids(first.added), L"k2");
             EXPECT_EQ(Ids(first.removed), L"k1");
             const TzAllocatedShot& second = Shot(a, L"M1", L"B", 1);
             EXPECT_EQ(Codes(second.diagnostics), std::vector<std::wstring>{kUnavailable + L" 2026-03-02|M1|B|1|k2"});
             EXPECT_EQ(second.unallocatedMolds, std::vector<TzMoldQty>{Q(L"K", 1, {L"k2"})});
             EXPECT_EQ(second.copyHolders, (std::vector<TzCopyHolding>{
                                                {{L"k2", L"K"}, 3, L"scheduled|c|2026-03-02|M1|A|1", L"M1", L"A"}}));
             EXPECT_EQ(second.mountedAfter, std::vector<TzMoldCopy>{});
             EXPECT_EQ(Ids(second.loadCopies), L"");
         }},
        {"... and with qAnyCopy the other arm takes any free copy",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"k2"})});
             f.Load(L"M1", L"B", 1, {Q(L"K", 1, {L"k2"}, true)});
         },
         [](const TzCopyAllocation& a) {
             // k1 left arm A in this very cycle and waits out its lag.
             EXPECT_EQ(Ids(Shot(a, L"M1", L"B", 1).added), L"k3");
             EXPECT_EQ(Shot(a, L"M1", L"B", 1).status, TzTimelineStatus::Complete);
         }},
        {"free copies go in instance id order",
         [](AllocationFixture& f) { f.Load(L"M1", L"B", 1, {Q(L"K", 1)}); },
         [](const TzCopyAllocation& a) { EXPECT_EQ(Ids(Shot(a, L"M1", L"B", 1).added), L"k2"); }},
        {"a copy a later load on another carrier names is used last",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"B", 1, {Q(L"K", 1)});
             f.Load(L"M2", L"A", 2, {Q(L"K", 1, {L"k2"})});
         },
         [](const TzCopyAllocation& a) {
             EXPECT_EQ(Ids(Shot(a, L"M1", L"B", 1).added), L"k3");
             EXPECT_EQ(Ids(Shot(a, L"M2", L"A", 2).added), L"k2");
         }},
        {"a preferred name another carrier requires later on the date gives way to any copy",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"B", 1, {Q(L"K", 1, {L"k2"}, true)});
             f.Load(L"M2", L"A", 2, {Q(L"K", 1, {L"k2"})});
         },
         [](const TzCopyAllocation& a) { EXPECT_EQ(Ids(Shot(a, L"M1", L"B", 1).added), L"k3"); }},
        {"a shortfall with qAnyCopy lists every holder: mounted elsewhere, inside the lag, or taken",
         [](AllocationFixture& f) {
             f.problem.moldTransferLagSlots = 2;
             f.Sight(L"M2", L"A", {L"k2"});
             f.Load(L"M2", L"A", 1, {Q(L"N", 1)});  // k2 leaves M2 A and waits out its lag
             f.Load(L"M1", L"B", 2, {Q(L"K", 1, {L"k3"}, true), Q(L"K", 2)});
         },
         [](const TzCopyAllocation& a) {
             const TzAllocatedShot& shot = Shot(a, L"M1", L"B", 2);
             EXPECT_EQ(shot.unallocatedMolds, std::vector<TzMoldQty>{Q(L"K", 2)});
             EXPECT_EQ(shot.copyHolders,
                       (std::vector<TzCopyHolding>{
                           {},  // the named copy it took had never moved on this date
                           {{L"k1", L"K"}, 3, L"", L"M1", L"A"},
                           {{L"k2", L"K"}, 1, L"scheduled|c|2026-03-02|M2|A|1", L"M2", L"A"},
                           {{L"k3", L"K"}, 3, L"scheduled|c|2026-03-02|M1|B|2", L"M1", L"B"}}));
             EXPECT_TRUE(shot.added.empty());
             EXPECT_EQ(Ids(shot.loadCopies), L"k3");
             EXPECT_EQ(Ids(shot.mountedAfter), L"");
         }},
        {"a release after cycle 2 is refused while the carrier has a load in cycle 3",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"k1"})});
             f.Load(L"M1", L"A", 3, {Q(L"K", 1, {L"k1"})});
             f.Release(L"M1", L"A", L"k1", 2);
         },
         [](const TzCopyAllocation& a) {
             EXPECT_EQ(a.diagnostics, (std::vector<TzTimingDiagnostic>{
                                          {L"CREW_RELEASE_UNVERIFIED", L"The saved unmounting after cycle 2 was not carried out.",
                                           L"2026-03-02|M1|A|k1", TzTimingDiagnosticSeverity::Note}}));
             EXPECT_EQ(a.status, TzTimelineStatus::Complete);
             EXPECT_TRUE(Day(a, L"M1", L"A").executedReleases.empty());
             EXPECT_EQ(Ids(Shot(a, L"M1", L"A", 3).retained), L"k1");
         }},
        {"a release after cycle 3 is carried out before cycle 5 and frees the copy from 3 + lag + 1",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"k1"})});
             f.Load(L"M1", L"A", 5, {Q(L"N", 1)});
             f.Load(L"M1", L"B", 4, {Q(L"K", 1, {L"k1"})});
             f.Load(L"M1", L"B", 5, {Q(L"K", 1, {L"k1"})});
             f.Release(L"M1", L"A", L"k1", 3);
         },
         [](const TzCopyAllocation& a) {
             EXPECT_EQ(Codes(a.diagnostics), std::vector<std::wstring>{kUnavailable + L" 2026-03-02|M1|B|4|k1"});
             EXPECT_EQ(Day(a, L"M1", L"A").executedReleases,
                       (std::vector<TzCrewRelease>{{kDate, L"M1", L"A", L"k1", 3}}));
             EXPECT_EQ(Shot(a, L"M1", L"B", 4).blockedCopies, (std::vector<TzBlockedCopy>{{{L"k1", L"K"}, 4, 5}}));
             EXPECT_EQ(Shot(a, L"M1", L"B", 4).status, TzTimelineStatus::Incomplete);
             EXPECT_EQ(Ids(Shot(a, L"M1", L"B", 5).added), L"k1");
             EXPECT_EQ(Shot(a, L"M1", L"B", 5).copyHolders,
                       (std::vector<TzCopyHolding>{{{L"k1", L"K"}, 1, L"takeoff|2026-03-02|M1|A|4", L"M1", L"A"}}));
             EXPECT_EQ(Ids(Shot(a, L"M1", L"A", 5).mountedAfter), L"n1");
         }},
        {"a release of a copy the carrier no longer holds is noted",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"A", 1, {});
             f.Release(L"M1", L"A", L"k1", 2);
         },
         [](const TzCopyAllocation& a) {
             EXPECT_EQ(Codes(a.diagnostics), std::vector<std::wstring>{L"CREW_RELEASE_UNVERIFIED 2026-03-02|M1|A|k1"});
         }},
        {"releases after the last shot are settled at the end of the date",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"k1"})});
             f.Release(L"M1", L"A", L"k1", 9);
             f.Release(L"M1", L"B", L"k1", 8);
         },
         [](const TzCopyAllocation& a) {
             EXPECT_EQ(Day(a, L"M1", L"A").executedReleases.size(), 1u);
             EXPECT_EQ(Ids(Day(a, L"M1", L"A").mountedAtEnd), L"");
             // The arm still opened the day with the copy: the setup walk reads the opening.
             EXPECT_EQ(Ids(Day(a, L"M1", L"A").mountedAtOpening), L"k1");
             // The queue runs by cycle: the release after cycle 8 comes first and finds no k1.
             EXPECT_EQ(Codes(a.diagnostics), std::vector<std::wstring>{L"CREW_RELEASE_UNVERIFIED 2026-03-02|M1|B|k1"});
         }},
        {"on a day the machine does not work every saved removal is noted",
         [](AllocationFixture& f) {
             f.Config(L"M1").qAvailable = false;
             f.Release(L"M1", L"A", L"k1", 1);
         },
         [](const TzCopyAllocation& a) {
             EXPECT_EQ(Codes(a.diagnostics), std::vector<std::wstring>{L"CREW_RELEASE_UNVERIFIED 2026-03-02|M1|A|k1"});
         }},
        {"synchronized index: a release after cycle 2 needs the carrier's complete shot of cycle 2",
         [](AllocationFixture& f) {
             TzMachineTopology topology;
             topology.machineId = L"M1";
             topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
             f.problem.machineTopologies.push_back(topology);
             f.Load(L"M1", L"A", 2, {Q(L"K", 1, {L"k1"})});
             f.Release(L"M1", L"A", L"k1", 2);
             f.Sight(L"M1", L"B", {L"n1"});
             f.Load(L"M1", L"B", 1, {Q(L"N", 1, {L"n1"})});
             f.Release(L"M1", L"B", L"n1", 2);
         },
         [](const TzCopyAllocation& a) {
             EXPECT_EQ(Day(a, L"M1", L"A").executedReleases.size(), 1u);
             EXPECT_TRUE(Day(a, L"M1", L"B").executedReleases.empty());
             EXPECT_EQ(Codes(a.diagnostics), std::vector<std::wstring>{L"CREW_RELEASE_UNVERIFIED 2026-03-02|M1|B|n1"});
         }},
        {"a release before the shift frees the copy for cycle 1 and records its station and unmounting window",
         [](AllocationFixture& f) {
             TzMoldCycleRecipe recipe;
             recipe.moldId = L"K";
             recipe.cycleTimes.unmounting = {10, 15, 20, TzTimingBasis::Measured};
             f.problem.moldCycleRecipes.push_back(recipe);
             f.Release(L"M1", L"A", L"k1", 0);
             f.Load(L"M1", L"B", 1, {Q(L"K", 1, {L"k1"})});
         },
         [](const TzCopyAllocation& a) {
             ASSERT_EQ(a.openingReleases.size(), 1u);
             const TzOpeningRelease& done = a.openingReleases.front();
             EXPECT_EQ(done.release, (TzCrewRelease{kDate, L"M1", L"A", L"k1", 0}));
             EXPECT_EQ(done.copy, (TzMoldCopy{L"k1", L"K"}));
             EXPECT_EQ(done.stationId, L"S1");
             EXPECT_EQ(done.unmounting, (TzDurationWindow{10, 15, 20, TzTimingBasis::Measured}));
             EXPECT_EQ(Ids(Day(a, L"M1", L"A").mountedAtEnd), L"");
             EXPECT_EQ(Ids(Day(a, L"M1", L"A").mountedAtOpening), L"k1");
             EXPECT_EQ(Ids(Shot(a, L"M1", L"B", 1).added), L"k1");
             EXPECT_EQ(Shot(a, L"M1", L"B", 1).copyHolders,
                       (std::vector<TzCopyHolding>{{{L"k1", L"K"}, 2, L"crew|2026-03-02|M1|A|k1", L"M1", L"A"}}));
         }},
        {"a release before the shift that the opening cannot prove is noted",
         [](AllocationFixture& f) { f.Release(L"M1", L"A", L"k2", 0); },
         [](const TzCopyAllocation& a) {
             EXPECT_TRUE(a.openingReleases.empty());
             EXPECT_EQ(a.diagnostics,
                       (std::vector<TzTimingDiagnostic>{
                           {L"CREW_RELEASE_UNVERIFIED",
                            L"The saved crew release cannot be verified because this carrier's opening is unknown, so it "
                            L"has not been executed.",
                            L"2026-03-02|M1|A|k2", TzTimingDiagnosticSeverity::Note}}));
         }},
        {"an unknown opening is noted and its shots are still allocated, provisionally",
         [](AllocationFixture& f) {
             f.Unsight(L"M1", L"B");
             f.Load(L"M1", L"B", 1, {Q(L"K", 1)});
         },
         [](const TzCopyAllocation& a) {
             const TzCarrierDayAllocation& day = Day(a, L"M1", L"B");
             EXPECT_FALSE(day.mountedKnown);
             EXPECT_EQ(day.diagnostics, (std::vector<TzTimingDiagnostic>{
                                            {L"ALLOCATION_OPENING_UNKNOWN", L"This carrier has no observed opening state.",
                                             L"2026-03-02|M1|B", TzTimingDiagnosticSeverity::Note}}));
             EXPECT_EQ(day.status, TzTimelineStatus::Incomplete);
             EXPECT_TRUE(Shot(a, L"M1", L"B", 1).provisional);
             EXPECT_EQ(Ids(Shot(a, L"M1", L"B", 1).added), L"k2");
             EXPECT_TRUE(Day(a, L"M1", L"A").mountedKnown);
             EXPECT_EQ(a.status, TzTimelineStatus::Incomplete);
             EXPECT_EQ(Codes(a.diagnostics), std::vector<std::wstring>{L"ALLOCATION_OPENING_UNKNOWN 2026-03-02|M1|B"});
         }},
        {"an opening shot only for a known set on a carrier that opens with a shot",
         [](AllocationFixture& f) {
             f.Config(L"M1").carrierOpeningStates = {{L"A", L"S1", TzOpeningShotState::ReadyForService},
                                                     {L"B", L"S2", TzOpeningShotState::ReadyForStationWork}};
             f.Unsight(L"M1", L"B");
         },
         [](const TzCopyAllocation& a) {
             const std::vector<TzAllocatedShot>& shots = Day(a, L"M1", L"A").shots;
             ASSERT_EQ(shots.size(), 1u);
             EXPECT_EQ(shots[0].shotId, L"opening|c|2026-03-02|M1|A");
             EXPECT_FALSE(shots[0].sourceCycle.has_value());
             EXPECT_EQ(Ids(shots[0].mountedAfter), L"k1");
             EXPECT_TRUE(Day(a, L"M1", L"B").shots.empty());
             EXPECT_TRUE(Day(a, L"M2", L"A").shots.empty());
         }},
        {"a stopped copy is taken off and never handed out",
         [](AllocationFixture& f) {
             f.Sight(L"M1", L"A", {L"k1", L"k2"});
             f.problem.stoppedPositions.stoppedCopies[L"k1"][{kDate, L"M1", L"A", 1}] = {L"s", true, 0};
             f.problem.stoppedPositions.stoppedCopies[L"k3"][{kDate, L"M1", L"A", 1}] = {L"s", true, 0};
             f.Load(L"M1", L"A", 1, {Q(L"K", 2)});
         },
         [](const TzCopyAllocation& a) {
             const TzAllocatedShot& shot = Shot(a, L"M1", L"A", 1);
             EXPECT_EQ(Ids(shot.removed), L"");  // incomplete: nothing moves
             EXPECT_EQ(shot.unallocatedMolds, std::vector<TzMoldQty>{Q(L"K", 1)});
             EXPECT_EQ(Ids(shot.loadCopies), L"k2");
             EXPECT_EQ(Ids(shot.mountedAfter), L"k1,k2");
         }},
    };
    for (const AllocationCase& c : cases) {
        AllocationFixture f;
        c.setUp(f);
        {
            SCOPED_TRACE(std::string(c.what) + " (whole candidate)");
            c.check(gAllocateMoldCopies(f.problem, f.candidate));
        }
        {
            SCOPED_TRACE(std::string(c.what) + " (one date)");
            c.check(gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, Carried(f.problem)));
        }
        {
            // The releases look their machine's configuration up in the index instead.
            SCOPED_TRACE(std::string(c.what) + " (one date, configurations indexed)");
            const TzMachineDayConfigIndex configs = gMachineDayConfigIndex(f.problem);
            c.check(gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, Carried(f.problem), nullptr, nullptr,
                                               nullptr, &configs));
        }
    }
}

TEST(MoldCopyAllocation, TheDateFormAllocatesTheOpeningsDateOnly) {
    AllocationFixture f;
    f.Load(L"M1", L"B", 1, {Q(L"K", 1)});
    f.Load(L"M1", L"B", 1, {Q(L"N", 1)}, L"2026-03-03");
    const TzCarriedOpenings openings = Carried(f.problem);
    const TzCopyAllocation allocation = gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings);
    EXPECT_EQ(gAllocateMoldCopiesForDate(f.problem, f.candidate, L"1999-01-01", openings), allocation);
    // An index made once for the problem and lent to the call allocates the same.
    const std::shared_ptr<const TzCopyAllocationIndex> index = gCopyAllocationIndex(f.problem);
    EXPECT_EQ(gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, index.get()), allocation);
    EXPECT_EQ(allocation.carrierDays.size(), 3u);
    EXPECT_EQ(Day(allocation, L"M1", L"B").shots.size(), 1u);
    // The opening is known from the carried station and shot; the whole form reads the day's
    // declared opening states.
    EXPECT_TRUE(Day(allocation, L"M1", L"A").openingKnown);
    EXPECT_TRUE(Day(gAllocateMoldCopies(f.problem, f.candidate), L"M1", L"A").openingKnown);

    TzCarriedOpenings elsewhere = openings;
    elsewhere.date = L"2026-03-09";
    EXPECT_EQ(gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, elsewhere), TzCopyAllocation{});
}

TEST(MoldCopyAllocation, RequiredLookupsThrowOutOfRange) {
    AllocationFixture unknownName;
    unknownName.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"zz"})});
    EXPECT_THROW(gAllocateMoldCopies(unknownName.problem, unknownName.candidate), std::out_of_range);

    AllocationFixture noCarrier;
    noCarrier.Load(L"M2", L"B", 1, {Q(L"K", 1)});
    EXPECT_THROW(gAllocateMoldCopies(noCarrier.problem, noCarrier.candidate), std::out_of_range);

    AllocationFixture noEntry;
    TzCarriedOpenings openings = Carried(noEntry.problem);
    openings.carriers.erase({L"M2", L"A"});
    EXPECT_THROW(gAllocateMoldCopiesForDate(noEntry.problem, noEntry.candidate, kDate, openings), std::out_of_range);
}

// The blocked copies of every shot as a plain walk lists them: the copies that left a carrier
// up to and including the shot (taken off by the complete shots, released by the crew after
// their cycle, in allocation order), each by its latest leaving, that are in transfer at the
// shot's cycle, in instance-id order.
TzMoldCopy CopyOf(const TzProblem& problem, const std::wstring& id) {
    return {id, problem.factory.moldManager[problem.factory.moldManager.giTqMold(id)].name};
}

std::map<std::wstring, std::vector<TzBlockedCopy>> ReferenceBlocked(const TzProblem& problem, const TzCopyAllocation& a) {
    const std::int64_t lag = problem.moldTransferLagSlots;
    struct Walked {
        std::int32_t cycle;
        std::wstring machine, arm, id;
        const TzAllocatedShot* shot;
    };
    std::vector<Walked> shots;
    std::vector<std::pair<std::int32_t, TzMoldCopy>> releases;  // (after cycle, copy), by after cycle
    for (const auto& [key, day] : a.carrierDays) {
        for (const TzAllocatedShot& shot : day.shots)
            if (shot.sourceCycle) shots.push_back({shot.sourceCycle->cycleIndex, key.machineId, key.carrierId, shot.shotId, &shot});
        for (const TzCrewRelease& release : day.executedReleases)
            releases.push_back({release.afterCycle, CopyOf(problem, release.moldInstanceId)});
    }
    std::sort(shots.begin(), shots.end(), [](const Walked& x, const Walked& y) {
        return std::tie(x.cycle, x.machine, x.arm) < std::tie(y.cycle, y.machine, y.arm);
    });
    std::stable_sort(releases.begin(), releases.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::map<std::wstring, TzBlockedCopy> latest;  // by instance id
    std::map<std::wstring, std::vector<TzBlockedCopy>> listed;
    std::size_t nextRelease = 0;
    for (const Walked& walked : shots) {
        for (; nextRelease < releases.size() && releases[nextRelease].first < walked.cycle; ++nextRelease) {
            const std::int32_t slot = releases[nextRelease].first + 1;
            latest[releases[nextRelease].second.instanceId] = {releases[nextRelease].second, slot, lag + slot};
        }
        for (const TzMoldCopy& copy : walked.shot->removed) latest[copy.instanceId] = {copy, walked.cycle, lag + walked.cycle};
        std::vector<TzBlockedCopy>& list = listed[walked.id];
        for (const auto& [id, blocked] : latest)
            if (blocked.releaseSlot <= walked.cycle && blocked.blockedUntilSlot > walked.cycle) list.push_back(blocked);
    }
    return listed;
}

// Busy dates of many copies moving between three carriers, with crew releases, under lags from
// none to longer than the day: every shot lists what the plain walk lists.
TEST(MoldCopyAllocation, BlockedCopiesMatchAPlainWalk) {
    for (const std::int32_t lag : {0, 1, 2, 5, 2147483647}) {
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            AllocationFixture f;
            f.problem.moldTransferLagSlots = lag;
            for (const std::wstring id : {L"k4", L"k5", L"k6", L"n3", L"n4"}) {
                TqMold record;
                record.name = id.substr(0, 1) == L"k" ? L"K" : L"N";
                record.instanceId = id;
                f.problem.factory.moldManager.oAdd(record);
            }
            for (TzMachineDayConfig& config : f.problem.machineDayConfigs) config.cycleSlotCount = 14;
            std::mt19937 random(seed);
            const std::vector<std::wstring> named = {L"k1", L"k2", L"k5", L"n1", L"n4", L"s1"};
            for (std::int32_t cycle = 1; cycle <= 14; ++cycle) {
                for (const auto& [machine, arm] : std::vector<std::pair<std::wstring, std::wstring>>{
                         {L"M1", L"A"}, {L"M1", L"B"}, {L"M2", L"A"}}) {
                    switch (random() % 6) {
                        case 0: break;  // idle
                        case 1: f.Load(machine, arm, cycle, {}); break;
                        case 2: f.Load(machine, arm, cycle, {Q(L"K", 1)}); break;
                        case 3: f.Load(machine, arm, cycle, {Q(L"K", 1), Q(L"N", 1)}); break;
                        case 4: f.Load(machine, arm, cycle, {Q(L"N", 2)}); break;
                        default: {
                            const std::wstring& id = named[random() % named.size()];
                            f.Load(machine, arm, cycle, {Q(CopyOf(f.problem, id).moldId, 1, {id}, random() % 2 == 0)});
                        }
                    }
                    if (random() % 5 == 0) f.Release(machine, arm, named[random() % named.size()], cycle);
                }
            }
            const auto check = [&](const TzCopyAllocation& a, const char* entry) {
                const std::map<std::wstring, std::vector<TzBlockedCopy>> reference = ReferenceBlocked(f.problem, a);
                std::size_t shots = 0;
                for (const auto& [key, day] : a.carrierDays) {
                    for (const TzAllocatedShot& shot : day.shots) {
                        if (!shot.sourceCycle) continue;
                        ++shots;
                        SCOPED_TRACE(std::string(entry) + ", lag " + std::to_string(lag) + ", seed " +
                                     std::to_string(seed) + ", shot " + gUtf8FromWide(shot.shotId));
                        const std::vector<TzBlockedCopy>& expected = reference.at(shot.shotId);
                        EXPECT_EQ(shot.blockedCopies, expected);
                        ASSERT_EQ(shot.blockedCopies.size(), expected.size());
                        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(shot.blockedCopies[k], expected[k]);
                    }
                }
                EXPECT_EQ(shots, reference.size());
            };
            check(gAllocateMoldCopies(f.problem, f.candidate), "whole candidate");
            check(gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, Carried(f.problem)), "one date");
        }
    }
}

// --- Resuming from checkpoints ------------------------------------------------------------

using TzArmLoads = std::vector<std::pair<std::wstring, std::vector<TzMoldQty>>>;

struct ResumeCase {
    const char* what;
    std::int32_t lag;
    std::function<void(AllocationFixture&)> setUp;  // the fixed part: other machine days, releases, stops
    std::function<TzArmLoads(std::int32_t)> ofM1;   // M1's loads of each cycle, as the search adds them
    std::function<TzArmLoads(std::int32_t)> refusedOfM1;  // a pass refused before it, when set
    // A change made to the fixed part once the given cycle is closed (0: none).
    std::int32_t changeAfter = 0;
    std::function<void(AllocationFixture&)> change;
    std::int64_t resumed = -1;  // the runs that resume, when the case says
};

// The search's way: M1's day grows cycle by cycle over eight cycles; each closing allocates the
// date resuming from the checkpoint the last one kept (a refused pass first giving back what it
// borrowed), names the cycle's loads from the shots and keeps the next checkpoint. Each
// allocation must equal the whole date allocated afresh. Returns the runs that resumed.
std::int64_t ResumedRunsOfAGrowingDay(const ResumeCase& c) {
    AllocationFixture f;
    f.problem.moldTransferLagSlots = c.lag;
    for (TzMachineDayConfig& config : f.problem.machineDayConfigs) config.cycleSlotCount = 8;
    if (c.setUp) c.setUp(f);
    const TzCarriedOpenings openings = Carried(f.problem);
    const std::shared_ptr<const TzCopyAllocationIndex> index = gCopyAllocationIndex(f.problem);
    const auto gWhole = [&] { return gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, index.get()); };
    std::shared_ptr<TzCopyAllocationCheckpoint> checkpoint;
    std::int64_t resumed = 0;
    for (std::int32_t cycle = 1; cycle <= 8; ++cycle) {
        SCOPED_TRACE(std::string(c.what) + ", cycle " + std::to_string(cycle));
        TzCopyAllocationResume resume;
        resume.from = std::move(checkpoint);
        resume.captureBoundary = cycle;
        // Every cycle loads at least one arm, so that the cycle's slot is M1's last.
        const auto gM1Slots = [&]() -> std::vector<TzCycleSlot>& {
            for (TzMachineDay& day : f.candidate.machineDays)
                if (day.machineId == L"M1") return day.cycleSlots;
            throw std::logic_error("no day of M1");
        };
        const auto oLoad = [&](const TzArmLoads& loads) {
            for (const auto& [arm, qtys] : loads) f.Load(L"M1", arm, cycle, qtys);
        };
        if (c.refusedOfM1) {
            oLoad(c.refusedOfM1(cycle));
            TzCopyAllocation refused =
                gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, index.get(), &resume);
            EXPECT_EQ(refused, gWhole());
            oReturnCopyAllocationLoan(resume, refused);
            EXPECT_FALSE(resume.qLent);
            gM1Slots().pop_back();
        }
        oLoad(c.ofM1(cycle));
        TzCopyAllocation allocation =
            gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, index.get(), &resume);
        const TzCopyAllocation reference = gWhole();
        EXPECT_EQ(allocation, reference);
        for (TzArmLoad& load : gM1Slots().back().armLoads)
            for (const TzAllocatedShot& shot : Day(reference, L"M1", load.armId).shots)
                if (shot.sourceCycle && shot.sourceCycle->cycleIndex == cycle) oNameLoadCopies(load, shot);
        checkpoint = gKeptCopyAllocationCheckpoint(resume, allocation);
        EXPECT_TRUE(allocation.carrierDays.empty());
        resumed += resume.resumedRuns;
        if (cycle == c.changeAfter) c.change(f);
    }
    return resumed;
}

TEST(MoldCopyAllocation, AGrowingDayResumedFromCheckpointsAllocatesAsTheWholeDate) {
    const auto k = [](std::int32_t) { return TzArmLoads{{L"A", {Q(L"K", 1)}}}; };
    const ResumeCase cases[] = {
        {"one arm, one mold all day", 1, nullptr, k, nullptr, 0, nullptr},
        {"molds alternating on one arm, lag 3", 3, nullptr,
         [](std::int32_t cycle) { return TzArmLoads{{L"A", {Q(cycle % 2 == 0 ? L"N" : L"K", 1)}}}; }, nullptr, 0,
         nullptr},
        {"two arms share the two copies of a mold", 1, nullptr,
         [](std::int32_t cycle) {
             return cycle % 3 == 0 ? TzArmLoads{{L"B", {Q(L"N", 2)}}}
                                   : TzArmLoads{{L"A", {Q(L"N", 1)}}, {L"B", {Q(L"N", 1)}}};
         },
         nullptr, 0, nullptr},
        {"a copy travels from arm to arm, lag 2", 2, nullptr,
         [](std::int32_t cycle) {
             return cycle <= 3 ? TzArmLoads{{L"A", {Q(L"S", 1)}}} : TzArmLoads{{L"A", {}}, {L"B", {Q(L"S", 1)}}};
         },
         nullptr, 0, nullptr},
        {"another machine's whole day wants the same copies", 1,
         [](AllocationFixture& f) {
             f.Sight(L"M2", L"A", {L"n1"});
             for (std::int32_t cycle = 1; cycle <= 8; ++cycle) f.Load(L"M2", L"A", cycle, {Q(cycle % 4 < 2 ? L"K" : L"N", 2)});
         },
         k, nullptr, 0, nullptr},
        {"crew releases after cycles and before the shift", 1,
         [](AllocationFixture& f) {
             f.Sight(L"M2", L"A", {L"n1"});
             f.Release(L"M2", L"A", L"n1", 0);
             f.Release(L"M1", L"A", L"k1", 2);
             f.Release(L"M1", L"A", L"k2", 5);
         },
         [](std::int32_t cycle) {
             return cycle == 3 || cycle == 6 ? TzArmLoads{{L"B", {Q(L"K", 1)}}} : TzArmLoads{{L"A", {Q(L"K", 1)}}};
         },
         nullptr, 0, nullptr},
        {"required names, some of them the other arm's", 1, nullptr,
         [](std::int32_t cycle) {
             return TzArmLoads{{L"A", {Q(L"N", 1, {cycle % 2 == 0 ? L"n2" : L"n1"})}}, {L"B", {Q(L"N", 1)}}};
         },
         nullptr, 0, nullptr},
        {"a later required name on M1 changes the copy M2 took before it", 1,
         [](AllocationFixture& f) {
             f.Sight(L"M1", L"A", {});
             for (std::int32_t cycle = 1; cycle <= 8; ++cycle) f.Load(L"M2", L"A", cycle, {Q(L"N", 1)});
         },
         [](std::int32_t cycle) { return TzArmLoads{{L"A", {cycle % 3 == 0 ? Q(L"N", 1, {L"n1"}) : Q(L"S", 1)}}}; },
         nullptr, 0, nullptr},
        {"a stop holds arm A in cycle 4", 1,
         [](AllocationFixture& f) {
             f.problem.stoppedPositions.stoppedPositions[{kDate, L"M1", L"A", 4}] = {L"stop-1", true, 0};
         },
         [](std::int32_t) { return TzArmLoads{{L"A", {Q(L"K", 1)}}, {L"B", {Q(L"N", 1)}}}; }, nullptr, 0, nullptr},
        {"each closing refuses a first pass with both arms", 1, nullptr, k,
         [](std::int32_t) { return TzArmLoads{{L"A", {Q(L"K", 1)}}, {L"B", {Q(L"K", 3)}}}; }, 0, nullptr},
        {"a release planned after cycle 2 once cycle 4 is closed", 1, nullptr,
         [](std::int32_t cycle) { return TzArmLoads{{cycle % 2 == 0 ? L"B" : L"A", {Q(L"K", 1)}}}; }, nullptr, 4,
         [](AllocationFixture& f) { f.Release(L"M1", L"A", L"k1", 2); }},
        // A release before the shift planned by a later closing: nothing before the boundary read
        // n1 or M2's arm, so the run resumes and carries it out there; M1 needs n1 from cycle 5.
        {"an idle carrier's copy released before the shift once cycle 3 is closed", 1,
         [](AllocationFixture& f) { f.Sight(L"M2", L"A", {L"n1"}); },
         [](std::int32_t cycle) { return TzArmLoads{{L"A", {cycle < 5 ? Q(L"K", 1) : Q(L"N", 2)}}}; }, nullptr, 3,
         [](AllocationFixture& f) { f.Release(L"M2", L"A", L"n1", 0); }, 7},
        // The same release where the shots before the boundary scanned the copies of its mold
        // (M1 is short of N, so its loads stay unnamed and scan N at every run), or the carrier
        // had shots of its own: the closing after it allocates the whole date.
        {"a copy released before the shift whose mold the earlier cycles scanned", 1,
         [](AllocationFixture& f) { f.Sight(L"M2", L"A", {L"n1"}); },
         [](std::int32_t) { return TzArmLoads{{L"A", {Q(L"N", 2)}}}; }, nullptr, 3,
         [](AllocationFixture& f) { f.Release(L"M2", L"A", L"n1", 0); }, 6},
        {"a copy released before the shift from a carrier that shot before the boundary", 1,
         [](AllocationFixture& f) {
             f.Sight(L"M2", L"A", {L"n1"});
             for (std::int32_t cycle = 1; cycle <= 8; ++cycle) f.Load(L"M2", L"A", cycle, {Q(L"S", 1)});
         },
         [](std::int32_t cycle) { return TzArmLoads{{L"A", {cycle < 5 ? Q(L"K", 1) : Q(L"N", 2)}}}; }, nullptr, 3,
         [](AllocationFixture& f) { f.Release(L"M2", L"A", L"n1", 0); }, 6},
    };
    for (const ResumeCase& c : cases) {
        const std::int64_t resumed = ResumedRunsOfAGrowingDay(c);
        // Every case resumes at least the runs after its first closing.
        EXPECT_GT(resumed, 0) << c.what;
        if (c.resumed >= 0) {
            EXPECT_EQ(resumed, c.resumed) << c.what;
        }
    }
}

// A closing's passes: one adds a release before the shift, which its run carries out at the
// boundary, and gives its shots back when refused; the next pass drops the release again and
// resumes from the same checkpoint, which must hold nothing of it.
TEST(MoldCopyAllocation, AReleaseCarriedOutAtTheBoundaryLeavesTheCheckpointAsItWas) {
    AllocationFixture f;
    f.Sight(L"M2", L"A", {L"n1"});
    f.Load(L"M1", L"A", 1, {Q(L"K", 1)});
    const TzCarriedOpenings openings = Carried(f.problem);
    TzCopyAllocationResume first;
    first.captureBoundary = 1;
    TzCopyAllocation allocation = gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, nullptr, &first);
    TzCopyAllocationResume resume;
    resume.from = gKeptCopyAllocationCheckpoint(first, allocation);
    resume.captureBoundary = 2;
    ASSERT_NE(resume.from, nullptr);

    f.Load(L"M1", L"A", 2, {Q(L"N", 2)});
    const TzFactoryScheduleCand without = f.candidate;
    f.Release(L"M2", L"A", L"n1", 0);
    TzCopyAllocation refused = gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, nullptr, &resume);
    EXPECT_EQ(refused, gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings));
    EXPECT_EQ(refused.openingReleases.size(), 1U);
    EXPECT_EQ(resume.resumedRuns, 1);
    oReturnCopyAllocationLoan(resume, refused);

    const TzCopyAllocation accepted = gAllocateMoldCopiesForDate(f.problem, without, kDate, openings, nullptr, &resume);
    EXPECT_EQ(accepted, gAllocateMoldCopiesForDate(f.problem, without, kDate, openings));
    EXPECT_TRUE(accepted.openingReleases.empty());
    EXPECT_EQ(resume.resumedRuns, 2);
}

// A checkpoint serves only the date and candidate it was made for, and no run while it is lent;
// a run that cannot use it allocates the whole date and still leaves a checkpoint.
TEST(MoldCopyAllocation, ACheckpointServesItsOwnCandidateOnly) {
    AllocationFixture f;
    f.Load(L"M1", L"A", 1, {Q(L"K", 1)});
    const TzCarriedOpenings openings = Carried(f.problem);
    TzCopyAllocationResume first;
    first.captureBoundary = 1;
    TzCopyAllocation allocation = gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, nullptr, &first);
    const std::shared_ptr<TzCopyAllocationCheckpoint> checkpoint = gKeptCopyAllocationCheckpoint(first, allocation);
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(first.wholeRuns, 1);

    f.Load(L"M1", L"A", 2, {Q(L"K", 1)});
    const TzCopyAllocation reference = gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings);
    TzCopyAllocationResume other;
    other.from = checkpoint;
    other.captureBoundary = 2;
    TzFactoryScheduleCand renamed = f.candidate;
    renamed.candId = L"d";
    EXPECT_EQ(gAllocateMoldCopiesForDate(f.problem, renamed, kDate, openings, nullptr, &other),
              gAllocateMoldCopiesForDate(f.problem, renamed, kDate, openings));
    EXPECT_EQ(other.wholeRuns, 1);
    EXPECT_NE(other.made, nullptr);

    TzCopyAllocationResume same;
    same.from = checkpoint;
    same.captureBoundary = 2;
    const TzCopyAllocation resumed = gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, nullptr, &same);
    EXPECT_EQ(resumed, reference);
    EXPECT_EQ(same.resumedRuns, 1);
    EXPECT_TRUE(same.qLent);
    EXPECT_EQ(gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, nullptr, &same), reference);
    EXPECT_EQ(same.wholeRuns, 1);
}

// The extensions of one search state share its checkpoint: one borrows it, the others resume
// from copies of their own, each allocating its cycle as the whole date would. A checkpoint
// whose shots are lent gives no copy.
TEST(MoldCopyAllocation, CopiesOfACheckpointServeTheOtherExtensionsOfItsState) {
    AllocationFixture f;
    f.Sight(L"M2", L"A", {L"n1"});
    for (std::int32_t cycle = 1; cycle <= 3; ++cycle) f.Load(L"M2", L"A", cycle, {Q(L"N", 1)});
    f.Load(L"M1", L"A", 1, {Q(L"K", 1)});
    const TzCarriedOpenings openings = Carried(f.problem);
    TzCopyAllocationResume first;
    first.captureBoundary = 1;
    TzCopyAllocation allocation = gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, openings, nullptr, &first);
    for (TzMachineDay& day : f.candidate.machineDays)
        if (day.machineId == L"M1")
            for (const TzAllocatedShot& shot : Day(allocation, L"M1", L"A").shots)
                if (shot.sourceCycle) oNameLoadCopies(day.cycleSlots.back().armLoads.front(), shot);
    const std::shared_ptr<TzCopyAllocationCheckpoint> checkpoint = gKeptCopyAllocationCheckpoint(first, allocation);
    ASSERT_NE(checkpoint, nullptr);

    const TzFactoryScheduleCand state = f.candidate;
    const std::vector<std::pair<std::wstring, TzMoldQty>> extensions = {
        {L"A", Q(L"K", 1)}, {L"B", Q(L"N", 2)}, {L"B", Q(L"K", 1, {L"k1"})}};
    std::vector<TzFactoryScheduleCand> extended;
    for (const auto& [arm, qty] : extensions) {
        f.candidate = state;
        f.Load(L"M1", arm, 2, {qty});
        extended.push_back(f.candidate);
    }
    std::vector<std::shared_ptr<TzCopyAllocationCheckpoint>> copies;
    for (std::size_t k = 1; k < extended.size(); ++k) {
        copies.push_back(gCopiedCopyAllocationCheckpoint(*checkpoint));
        ASSERT_NE(copies.back(), nullptr);
    }
    copies.push_back(checkpoint);
    std::vector<TzCopyAllocationResume> resumes(extended.size());
    for (std::size_t k = extended.size(); k-- > 0;) {
        SCOPED_TRACE("extension " + std::to_string(k));
        TzCopyAllocationResume& resume = resumes[k];
        resume.from = copies[k];
        resume.captureBoundary = 2;
        EXPECT_EQ(gAllocateMoldCopiesForDate(f.problem, extended[k], kDate, openings, nullptr, &resume),
                  gAllocateMoldCopiesForDate(f.problem, extended[k], kDate, openings));
        EXPECT_EQ(resume.resumedRuns, 1);
        EXPECT_TRUE(resume.qLent);
        // The original is lent from the first run on, the last extension's.
        EXPECT_EQ(gCopiedCopyAllocationCheckpoint(*checkpoint), nullptr);
    }
}

const std::wstring kD2 = L"2026-03-03";
const std::wstring kD3 = L"2026-03-04";

// The free copy handed out first is the lowest id that no load of a later date names as
// required on another carrier: a walk reads the later dates from its index, a call of its own
// from the candidate, whatever order the candidate lists its days in. M1 B asks for any N on the
// first date; n1 and n2 are free.
TEST(MoldCopyAllocation, AFreeCopyALaterDateNamesElsewhereIsHandedOutLast) {
    struct Case {
        const char* what;
        std::function<void(AllocationFixture&)> setUp;
        const wchar_t* added;
        std::int32_t cycle = 1;  // of M1 B's load
    };
    const Case cases[] = {
        {"nothing names n1 later", [](AllocationFixture&) {}, L"n1"},
        {"M2 names n1 on the third date", [](AllocationFixture& f) { f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n1"})}, kD3); },
         L"n2"},
        {"M1 B itself names n1 later", [](AllocationFixture& f) { f.Load(L"M1", L"B", 2, {Q(L"N", 1, {L"n1"})}, kD2); },
         L"n1"},
        {"M1 B names n1 first, M2 after it",
         [](AllocationFixture& f) {
             f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n1"})}, kD3);
             f.Load(L"M1", L"B", 2, {Q(L"N", 1, {L"n1"})}, kD2);
         },
         L"n2"},
        {"M2 names n1 first, M1 B after it",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"B", 1, {Q(L"N", 1, {L"n1"})}, kD3);
             f.Load(L"M2", L"A", 2, {Q(L"N", 1, {L"n1"})}, kD2);
         },
         L"n2"},
        {"a later shot of the date names n1 elsewhere",
         [](AllocationFixture& f) { f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n1"})}); }, L"n2"},
        {"an earlier shot of the date named n1 elsewhere and gave it up",
         [](AllocationFixture& f) {
             f.Load(L"M1", L"A", 1, {Q(L"N", 1, {L"n1"})});
             f.Load(L"M1", L"A", 2, {});
         },
         L"n1", 4},
        {"a preference names nothing",
         [](AllocationFixture& f) { f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n1"}, true)}, kD2); }, L"n1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AllocationFixture f;
        f.AddDates({kD2, kD3});
        c.setUp(f);
        f.Load(L"M1", L"B", c.cycle, {Q(L"N", 1)});
        EXPECT_EQ(Ids(Shot(gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, f.Openings(kDate)), L"M1", L"B",
                           c.cycle)
                          .added),
                  c.added);
        TzCopyAllocationWalk walk(f.problem, f.candidate);
        EXPECT_EQ(Ids(Shot(f.Walked(walk, kDate), L"M1", L"B", c.cycle).added), c.added);
        // A walk over the first date's days alone, with every day's names kept apart and only
        // those dated after the first date counted.
        AllocationFixture nearer = f;
        std::erase_if(nearer.candidate.machineDays, [](const TzMachineDay& day) { return day.date != kDate; });
        const std::shared_ptr<const TzFarCopyNames> far = gFarCopyNames(f.problem, f.candidate.machineDays);
        TzCopyAllocationWalk nearWalk(nearer.problem, nearer.candidate, nullptr, nullptr, far.get(), &kDate);
        EXPECT_EQ(Ids(Shot(nearer.Walked(nearWalk, kDate), L"M1", L"B", c.cycle).added), c.added);
    }
}

// A walk over the days up to a date reads the names of the later days from the far names, and
// those alone: the far names' own days up to that date may be another version of them (the walk's
// candidate changed one), which counts for nothing. Each date is allocated as over every day.
// M1 B asks for any N on the first two dates; M2 names n1 on the third.
TEST(MoldCopyAllocation, AWalkOverTheNearerDaysReadsTheLaterNamesApart) {
    AllocationFixture f;
    f.AddDates({kD2, kD3});
    f.Load(L"M1", L"B", 1, {Q(L"N", 1)});
    f.Load(L"M1", L"B", 2, {Q(L"N", 1)}, kD2);
    f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n1"})}, kD3);
    // Another version of the days, whose second date names n2 on M2 too.
    AllocationFixture changed = f;
    changed.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n2"})}, kD2);
    for (const std::wstring& through : {kDate, kD2}) {
        SCOPED_TRACE(std::string(through.begin(), through.end()));
        // The days after `through` as the candidate has them.
        const std::shared_ptr<const TzFarCopyNames> far =
            gFarCopyNames(f.problem, through == kDate ? f.candidate.machineDays : changed.candidate.machineDays);
        AllocationFixture nearer = f;
        std::erase_if(nearer.candidate.machineDays, [&](const TzMachineDay& day) { return day.date > through; });
        TzCopyAllocationWalk walk(nearer.problem, nearer.candidate, nullptr, nullptr, far.get(), &through);
        for (const std::wstring& date : {kDate, kD2}) {
            if (date > through) continue;
            EXPECT_EQ(nearer.Walked(walk, date),
                      gAllocateMoldCopiesForDate(f.problem, f.candidate, date, f.Openings(date)));
        }
    }
    // n1 goes last on both dates.
    for (const auto& [date, cycle] : {std::pair{kDate, 1}, std::pair{kD2, 2}}) {
        const TzCopyAllocation allocation = gAllocateMoldCopiesForDate(f.problem, f.candidate, date, f.Openings(date));
        for (const TzAllocatedShot& shot : allocation.carrierDays.at({date, L"M1", L"B"}).shots)
            if (shot.sourceCycle && shot.sourceCycle->cycleIndex == cycle) {
                EXPECT_EQ(Ids(shot.added), L"n2");
            }
    }
}

// A name that any copy may stand in for gives way only to a later load of its own date that
// requires the copy on another carrier: a load of a later date does not take it from the date,
// which every entry decides as the date allocated alone, and a copy already mounted on the
// preferring carrier stays there. M1 B prefers n1 in cycle 1 of the first date.
TEST(MoldCopyAllocation, APreferredCopyGivesWayOnlyToItsOwnDatesRequiredNames) {
    struct Case {
        const char* what;
        std::function<void(AllocationFixture&)> setUp;
        const wchar_t* loadCopies;
        const wchar_t* mountedAfter;
    };
    const Case cases[] = {
        {"n1 is free and nothing else names it", [](AllocationFixture&) {}, L"n1", L"n1"},
        {"M2 requires n1 on the second date",
         [](AllocationFixture& f) { f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n1"})}, kD2); }, L"n1", L"n1"},
        {"M2 requires n1 on the third date",
         [](AllocationFixture& f) { f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n1"})}, kD3); }, L"n1", L"n1"},
        {"M2 requires n1 later on the first date",
         [](AllocationFixture& f) { f.Load(L"M2", L"A", 2, {Q(L"N", 1, {L"n1"})}); }, L"n2", L"n2"},
        {"M1 B opens with n1 mounted and M2 requires it on the second date",
         [](AllocationFixture& f) {
             f.Sight(L"M1", L"B", {L"n1"});
             f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n1"})}, kD2);
         },
         L"n1", L"n1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AllocationFixture f;
        f.AddDates({kD2, kD3});
        c.setUp(f);
        f.Load(L"M1", L"B", 1, {Q(L"N", 1, {L"n1"}, true)});
        const auto oCheck = [&](const TzCopyAllocation& a) {
            const TzAllocatedShot& shot = Shot(a, L"M1", L"B", 1);
            EXPECT_EQ(shot.status, TzTimelineStatus::Complete);
            EXPECT_EQ(Ids(shot.loadCopies), c.loadCopies);
            EXPECT_EQ(Ids(shot.mountedAfter), c.mountedAfter);
        };
        {
            SCOPED_TRACE("whole candidate");
            oCheck(gAllocateMoldCopies(f.problem, f.candidate));
        }
        {
            SCOPED_TRACE("one date");
            oCheck(gAllocateMoldCopiesForDate(f.problem, f.candidate, kDate, f.Openings(kDate)));
        }
        {
            SCOPED_TRACE("walk");
            TzCopyAllocationWalk walk(f.problem, f.candidate);
            oCheck(f.Walked(walk, kDate));
        }
    }
}

// What a date leaves in a walk's working state (copies taken off, copies named, states) never
// reaches the next: every date, and a date asked again, is allocated as a call of its own does.
TEST(MoldCopyAllocation, EveryDateOfAWalkIsAllocatedAsACallOfItsOwn) {
    AllocationFixture f;
    f.AddDates({kD2, kD3});
    // The first date takes k1 and n1 off M1 A in cycle 2, names n1 on M1 B in cycle 5 and k2 on
    // M2; the second takes k1 off again and asks for any N and K on the other arms, which the
    // first date's names and leavings must not sway; the third carries a release.
    f.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"k1"}), Q(L"N", 1, {L"n1"})});
    f.Load(L"M1", L"A", 2, {});
    f.Load(L"M1", L"B", 5, {Q(L"N", 1, {L"n1"})});
    f.Load(L"M2", L"A", 6, {Q(L"K", 1, {L"k2"})});
    f.Load(L"M1", L"A", 1, {Q(L"K", 1, {L"k1"})}, kD2);
    f.Load(L"M1", L"A", 2, {}, kD2);
    f.Load(L"M2", L"A", 1, {Q(L"N", 1)}, kD2);
    f.Load(L"M1", L"B", 3, {Q(L"K", 2)}, kD2);
    f.Load(L"M2", L"A", 1, {Q(L"N", 1, {L"n2"})}, kD3);
    f.Release(L"M2", L"A", L"n2", 1, kD3);
    f.Load(L"M1", L"A", 3, {Q(L"N", 1, {L"n2"})}, kD3);

    TzCopyAllocationWalk walk(f.problem, f.candidate);
    for (const std::wstring& date : {kDate, kD2, kD3, kD2}) {
        SCOPED_TRACE(std::string(date.begin(), date.end()));
        EXPECT_EQ(f.Walked(walk, date), gAllocateMoldCopiesForDate(f.problem, f.candidate, date, f.Openings(date)));
    }
    // A walk that starts later reads no date before its first.
    TzCopyAllocationWalk later(f.problem, f.candidate, &kD2);
    for (const std::wstring& date : {kD2, kD3})
        EXPECT_EQ(f.Walked(later, date), gAllocateMoldCopiesForDate(f.problem, f.candidate, date, f.Openings(date)));
}

}  // namespace
}  // namespace copy_allocation_test
