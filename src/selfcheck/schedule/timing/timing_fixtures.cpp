/*
 * Builds the small world in which the timing scenarios run: machines X and Y with one carrier A
 * each, and the molds M1 and M2 with their copies and recipes. gTimingTestProblem puts the problem
 * together, and a scenario then changes single fields of it, such as the transfer lag.
 * oTimingTestLoad grows a candidate load by load, and gTimingTestCandidateEvidence turns it into
 * text, so that a scenario can compare it before and after a call.
 */
#include "selfcheck/schedule/timing/timing_fixtures.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "devtools/schedule_candidate_json.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"

namespace zarncli {
namespace {

TzDurationWindow gDefaultWindow(std::int32_t minimum, std::int32_t target, std::int32_t maximum) {
    return {minimum, target, maximum, TzTimingBasis::Default};
}

// Every mold gets the same windows, so molds differ in their copies alone. Only heating and
// cooling have play; the six targets add up to 52 minutes, the minimums to 47 and the maximums to
// 71.
TzMoldCycleRecipe gTimingTestRecipe(const std::wstring& moldId) {
    TzMoldCycleRecipe recipe;
    recipe.moldId = moldId;
    recipe.cycleTimes.chargeAndClose = gDefaultWindow(4, 4, 4);
    recipe.cycleTimes.heating = gDefaultWindow(10, 12, 24);
    recipe.cycleTimes.cooling = gDefaultWindow(15, 18, 25);
    recipe.cycleTimes.demolding = gDefaultWindow(7, 7, 7);
    recipe.cycleTimes.mounting = gDefaultWindow(6, 6, 6);
    recipe.cycleTimes.unmounting = gDefaultWindow(5, 5, 5);
    recipe.standing = TzProcessStanding::Unknown;
    return recipe;
}

// "<mold>-0<n>": M1-01, ..., M1-09, M1-010.
void oAddTimingTestCopies(TzProblem& problem, const std::wstring& moldId, std::int32_t count) {
    for (std::int32_t n = 1; n <= count; ++n) {
        TqMold mold;
        mold.name = moldId;
        mold.instanceId = moldId + L"-0" + std::to_wstring(n);
        problem.factory.moldManager.oAdd(mold);
    }
    // The recipe is added once per mold, outside the loop, so a count of 0 still leaves a mold
    // with a recipe but no copy.
    problem.moldCycleRecipes.push_back(gTimingTestRecipe(moldId));
}

TzMachineDayConfig gTimingTestConfig(const std::wstring& machineId) {
    TzMachineDayConfig config;
    config.date = kTimingTestDate;
    config.machineId = machineId;
    config.qAvailable = true;
    config.cycleSlotCount = 4;
    TzMachineArm arm;
    arm.armId = L"A";
    arm.armIndex = 0;
    arm.armType.clear();
    arm.qAvailable = true;
    config.arms.push_back(arm);
    config.carrierOpeningStates.push_back({L"A", L"SERVICE", TzOpeningShotState::NoActiveShot});
    return config;
}

void oAddTimingTestMachine(TzProblem& problem, const std::wstring& machineId) {
    problem.machineDayConfigs.push_back(gTimingTestConfig(machineId));
    // This follows the push_back because it is handed the entry stored in the problem, not a local
    // one. The empty list names no copy as seen on carrier A.
    oTestSeenCopies(problem, problem.machineDayConfigs.back(), L"A", {});
    problem.machineTopologies.push_back(gTimingTestTopology(machineId));
}

}  // namespace

TzMachineTopology gTimingTestTopology(const std::wstring& machineId) {
    TzMachineTopology topology;
    topology.machineId = machineId;
    topology.carrierIds = {L"A"};
    const std::pair<TzCyclePhase, const wchar_t*> routes[] = {
        {TzCyclePhase::Unmounting, L"SERVICE"}, {TzCyclePhase::Mounting, L"SERVICE"},
        {TzCyclePhase::Demolding, L"SERVICE"},  {TzCyclePhase::Cooling, L"COOLER"},
        {TzCyclePhase::Heating, L"OVEN"},       {TzCyclePhase::ChargeAndClose, L"SERVICE"},
    };
    // Each phase has a single station in its rule, so the ordered split has nothing to divide
    // between stations.
    for (const auto& [phase, station] : routes)
        topology.processRouteRules.push_back({phase, TzRouteMode::OrderedSplit, {{station, 1000}}});
    return topology;
}

// The problem spans one date and starts without a transfer lag. An argument of 2 gives the copies
// M1-01, M1-02 and M2-01; a scenario that needs a second date adds the machine's configuration for
// it.
TzProblem gTimingTestProblem(std::int32_t copiesOfM1) {
    TzProblem problem;
    problem.firstDate = kTimingTestDate;
    problem.lastDate = kTimingTestDate;
    problem.moldTransferLagSlots = 0;
    oAddTimingTestCopies(problem, L"M1", copiesOfM1);
    oAddTimingTestCopies(problem, L"M2", 1);
    oAddTimingTestMachine(problem, L"X");
    oAddTimingTestMachine(problem, L"Y");
    return problem;
}

// Days and slots are found or created, and new ones go to the end in call order, unsorted: loading
// cycles 3, 1, 2 stores them that way, which lets a scenario check that the allocation does not
// depend on it. A second load for the same carrier and cycle is appended, not merged.
void oTimingTestLoad(TzFactoryScheduleCand& candidate, const std::wstring& machineId, std::int32_t cycleIndex,
                     const std::vector<TzMoldQty>& molds, const std::wstring& date, const std::wstring& armId) {
    candidate.candId = L"timing-test";
    auto day = std::find_if(candidate.machineDays.begin(), candidate.machineDays.end(), [&](const TzMachineDay& d) {
        return d.date == date && d.machineId == machineId;
    });
    if (day == candidate.machineDays.end()) {
        TzMachineDay added;
        added.date = date;
        added.machineId = machineId;
        added.cycleSlotCount = 4;
        // The iterator is taken from insert because growing the vector can invalidate the old one,
        // and the slot search below goes through it.
        day = candidate.machineDays.insert(candidate.machineDays.end(), std::move(added));
    }
    auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                             [&](const TzCycleSlot& s) { return s.cycleIndex == cycleIndex; });
    if (slot == day->cycleSlots.end()) slot = day->cycleSlots.insert(day->cycleSlots.end(), TzCycleSlot{cycleIndex, {}});
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys = molds;
    slot->armLoads.push_back(std::move(load));
}

std::wstring gTimingTestCandidateEvidence(const TzFactoryScheduleCand& candidate) {
    std::wostringstream stream;
    // The classic locale keeps digit grouping of a global locale out of the numbers, so the text
    // depends on the candidate alone.
    stream.imbue(std::locale::classic());
    oPrintJsonSchedulerFactoryScheduleCands(stream, {candidate});
    return stream.str();
}

}  // namespace zarncli
