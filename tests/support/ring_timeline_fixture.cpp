/*
 * Sets up a scheduling problem for a ring of stations and a candidate plan for it, then runs the
 * scheduler's timeline steps over both. The constructor and the methods that add or change records
 * write to the two public members, and the const methods compute afresh from them, so a change
 * shows in the next call. Project chains the steps: openings first, then the allocation of mold
 * copies from those openings, then the projection from both. A date or machine has to be
 * configured before a load is put on it.
 */
#include "ring_timeline_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/timing/timeline_projection.h"

namespace ring_fixture {
namespace {

// One step of the ring, with an id such as "A-B". The steps all carry the same coupledMoveId,
// which ties them together as one indexed move.
TzTransition Edge(const std::wstring& from, const std::wstring& to) {
    TzTransition transition;
    transition.transitionId = from + L"-" + to;
    transition.fromStationId = from;
    transition.toStationId = to;
    transition.duration = {-1, 2, -1, TzTimingBasis::Measured};
    transition.coupledMoveId = L"index";
    return transition;
}

// Splits 1000 over the stations in equal whole shares, the last station taking whatever is left,
// so that the shares sum to 1000 for any station count. One station gets 1000; three get 333, 333
// and 334. An empty list gives a rule without steps.
TzProcessRouteRule Rule(TzCyclePhase phase, const std::vector<std::wstring>& stations) {
    TzProcessRouteRule rule{phase, TzRouteMode::OrderedSplit, {}};
    std::int32_t left = 1000;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const std::int32_t share = i + 1 == stations.size() ? left : 1000 / static_cast<std::int32_t>(stations.size());
        rule.steps.push_back({stations[i], share});
        left -= share;
    }
    return rule;
}

// The lower bound is halved in whole numbers: Window(5) is 2, 5, 15 and Window(2) is 1, 2, 6.
TzDurationWindow Window(std::int32_t target) { return {target / 2, target, target * 3, TzTimingBasis::Measured}; }

}  // namespace

// Needs at least three stations, because the second one heats and the cooling range starts at the
// third. Stations are named by letter from A, carriers K1, K2 and so on.
TzRingFixture::TzRingFixture(int stationCount, int carrierCount, std::int32_t cycleSlots) {
    problem.firstDate = kDate;
    problem.lastDate = kDate;
    candidate.candId = L"c";
    std::vector<std::wstring> stations;
    for (int i = 0; i < stationCount; ++i) stations.push_back(std::wstring(1, static_cast<wchar_t>(L'A' + i)));

    TzMachineTopology topology;
    topology.machineId = L"M1";
    topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
    for (int i = 0; i < stationCount; ++i) {
        topology.stationInstances.push_back({stations[static_cast<std::size_t>(i)], {}, 1});
        // The modulo closes the ring: with four stations the last transition is D-A.
        topology.transitions.push_back(Edge(stations[static_cast<std::size_t>(i)],
                                            stations[static_cast<std::size_t>((i + 1) % stationCount)]));
    }
    // With five stations E unloads while C and D cool at 500 each; with four D unloads and C cools
    // alone; with three A loads and unloads and C cools.
    const std::wstring unload = stationCount == 3 ? stations[0] : stations.back();
    std::vector<std::wstring> cooling(stations.begin() + 2, stationCount == 3 ? stations.end() : stations.end() - 1);
    topology.processRouteRules = {Rule(TzCyclePhase::Demolding, {unload}),  Rule(TzCyclePhase::Unmounting, {unload}),
                                  Rule(TzCyclePhase::Mounting, {stations[0]}), Rule(TzCyclePhase::ChargeAndClose, {stations[0]}),
                                  Rule(TzCyclePhase::Heating, {stations[1]}), Rule(TzCyclePhase::Cooling, cooling)};

    TzMachineDayConfig config;
    config.date = kDate;
    config.machineId = L"M1";
    config.cycleSlotCount = cycleSlots;
    // Carriers are dealt over the stations in order and wrap around, so a fifth carrier on four
    // stations opens at A together with K1. The ids go into both the topology and the day config,
    // and the two lists must agree.
    for (int i = 0; i < carrierCount; ++i) {
        const std::wstring carrier = L"K" + std::to_wstring(i + 1);
        topology.carrierIds.push_back(carrier);
        TzMachineArm arm;
        arm.armId = carrier;
        config.arms.push_back(arm);
        config.carrierOpeningStates.push_back(
            {carrier, stations[static_cast<std::size_t>(i % stationCount)], TzOpeningShotState::NoActiveShot});
    }
    // Both records are copied into the problem here, so they have to be complete by now.
    problem.machineTopologies.push_back(topology);
    problem.machineDayConfigs.push_back(config);

    for (const std::wstring mold : {L"MA", L"MB"}) {
        for (int i = 1; i <= 4; ++i) {
            TqMold record;
            record.name = mold;
            // The instance id takes the mold's second letter in lower case, so MA gives a1 to a4.
            // CopyOf relies on this naming to get back from a copy to its mold.
            record.instanceId = std::wstring(1, static_cast<wchar_t>(std::tolower(mold[1]))) + std::to_wstring(i);
            problem.factory.moldManager.oAdd(record);
        }
        TzMoldCycleRecipe recipe;
        recipe.moldId = mold;
        recipe.standing = TzProcessStanding::Approved;
        // The windows are given by position, with the third left at its default.
        recipe.cycleTimes = {Window(2), Window(30), {}, Window(20), Window(3), Window(4), Window(5)};
        problem.moldCycleRecipes.push_back(recipe);
    }
    for (int i = 0; i < carrierCount; ++i) See(L"K" + std::to_wstring(i + 1), {});
}

// M1 stays in front because AddMachine appends. That append may move the elements, so take the
// reference again afterwards.
TzMachineTopology& TzRingFixture::Topology() { return problem.machineTopologies.front(); }

TzMachineDayConfig& TzRingFixture::Config(const std::wstring& date, const std::wstring& machine) {
    for (TzMachineDayConfig& config : problem.machineDayConfigs)
        if (config.date == date && config.machineId == machine) return config;
    throw std::logic_error("no such machine day");
}

TzMoldCycleRecipe& TzRingFixture::Recipe(const std::wstring& moldId) {
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes)
        if (recipe.moldId == moldId) return recipe;
    throw std::logic_error("no such recipe");
}

// Copies the first config, M1 on kDate, with any change a test has made to it so far. Machines
// added earlier get no config for the new date, so add the dates first and the machines after
// them.
void TzRingFixture::AddDate(const std::wstring& date) {
    TzMachineDayConfig config = problem.machineDayConfigs.front();
    config.date = date;
    config.carrierOpeningStates.clear();
    problem.machineDayConfigs.push_back(config);
    // ISO dates sort as text, and taking the maximum lets dates be added in any order without
    // pulling lastDate back.
    problem.lastDate = std::max(problem.lastDate, date);
}

void TzRingFixture::AddMachine(const std::wstring& machineId) {
    TzMachineTopology topology = Topology();
    topology.machineId = machineId;
    problem.machineTopologies.push_back(topology);
    // The loop appends to the list it reads, so the count is fixed first and each config is copied
    // before the push.
    const std::size_t count = problem.machineDayConfigs.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (problem.machineDayConfigs[i].machineId != L"M1") continue;
        TzMachineDayConfig config = problem.machineDayConfigs[i];
        config.machineId = machineId;
        problem.machineDayConfigs.push_back(config);
    }
    for (const std::wstring& carrier : topology.carrierIds) See(carrier, {}, kDate, machineId);
}

// Finds or creates the machine day and then the cycle slot, in call order and without sorting. A
// second load for the same carrier and cycle is appended beside the first, not merged with it.
void TzRingFixture::Load(const std::wstring& carrier, std::int32_t cycle, std::vector<TzMoldQty> qtys,
                         const std::wstring& date, const std::wstring& machine) {
    auto day = std::find_if(candidate.machineDays.begin(), candidate.machineDays.end(),
                            [&](const TzMachineDay& d) { return d.date == date && d.machineId == machine; });
    if (day == candidate.machineDays.end()) {
        candidate.machineDays.push_back({});
        // The push may invalidate the iterator, so it is taken again from the end.
        day = candidate.machineDays.end() - 1;
        day->date = date;
        day->machineId = machine;
        day->cycleSlotCount = Config(date, machine).cycleSlotCount;
    }
    auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                             [&](const TzCycleSlot& s) { return s.cycleIndex == cycle; });
    if (slot == day->cycleSlots.end()) {
        day->cycleSlots.push_back({cycle, {}});
        slot = day->cycleSlots.end() - 1;
    }
    TzArmLoad load;
    load.armId = carrier;
    load.moldQtys = std::move(qtys);
    slot->armLoads.push_back(load);
}

void TzRingFixture::See(const std::wstring& carrier, const std::vector<std::wstring>& ids, const std::wstring& date,
                        const std::wstring& machine) {
    std::vector<TzMoldCopy> copies;
    for (const std::wstring& id : ids) copies.push_back(CopyOf(id));
    // Dropping the old line first keeps one sighting per machine, carrier and date. An empty id
    // list still leaves a line, which records the carrier as seen with nothing on it.
    std::erase_if(problem.moldCopyLocations.moldCopiesLines, [&](const TzMoldCopiesLine& l) {
        return l.machineId == machine && l.armId == carrier && l.date == date;
    });
    problem.moldCopyLocations.moldCopiesLines.push_back({machine, carrier, L"seen", date, copies});
}

TzCarriedOpenings TzRingFixture::Openings(const std::wstring& date) const {
    return gReconcileTimelineOpenings(problem, date, gMoldCopyOpenings(problem, date, true));
}

TzCopyAllocation TzRingFixture::Allocation(const TzCarriedOpenings& openings, const std::wstring& date) const {
    return gAllocateMoldCopiesForDate(problem, candidate, date, openings);
}

// Null when the candidate has no load on that machine day; Project passes the null on. The pointer
// refers into the candidate, so a later Load may invalidate it.
const TzMachineDay* TzRingFixture::MachineDay(const std::wstring& date, const std::wstring& machine) const {
    for (const TzMachineDay& day : candidate.machineDays)
        if (day.date == date && day.machineId == machine) return &day;
    return nullptr;
}

// The same openings go to the allocation and the projection, so both start from one state. The
// date and machine must be configured, as the config is dereferenced.
TzMachineTimeline TzRingFixture::Project(const std::wstring& date, const std::wstring& machine) const {
    const TzCarriedOpenings openings = Openings(date);
    const TzMachineDayConfig* config = gMachineDayConfig(problem, date, machine);
    return gProjectMachineTimeline(problem, candidate, *config, MachineDay(date, machine), Allocation(openings, date),
                                   openings, {date, gMachineDayWindow(problem, *config).first});
}

TzMoldQty AnyOf(const std::wstring& mold, std::int32_t qty) { return {mold, qty, {}, true}; }

// Ids starting with "a" belong to MA and any other id to MB.
TzMoldCopy CopyOf(const std::wstring& instanceId) {
    return {instanceId, instanceId[0] == L'a' ? L"MA" : L"MB"};
}

}  // namespace ring_fixture
