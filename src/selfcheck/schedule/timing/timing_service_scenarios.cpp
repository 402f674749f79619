// The scenarios of the service station: how a phase's minutes split over ordered route steps,
// what the allocation makes of a carrier's opening observation, and the service work of a shot
// with its total, its item order and the findings of missing targets, routes and windows.
#include <algorithm>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/timing/service_work.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timing/load_phase_expect.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"
#include "selfcheck/schedule/timing/timing_suite.h"

namespace zarncli {
namespace {

constexpr TzDurationWindow kUnknownWindow{-1, -1, -1, TzTimingBasis::None};

std::int64_t gItemCount(const TzServiceWork& work) { return static_cast<std::int64_t>(work.items.size()); }

std::int64_t gToolingCount(const TzAllocatedShot& shot) {
    return static_cast<std::int64_t>(shot.removed.size() + shot.added.size());
}

// The carrier's opening entry: carrier A of machine X, the first of the first configuration.
TzCarrierOpeningState& gOpeningEntryA(TzProblem& problem) {
    return problem.machineDayConfigs.at(0).carrierOpeningStates.at(0);
}

TzServiceShot gServiceShotOnX(const TzProblem& problem, const std::vector<TzMoldCopy>& copies) {
    return gTimingTestServiceShot(problem, problem.machineTopologies.at(0), copies, kTimingTestDate);
}

}  // namespace

void oTimingTestSplitScenario(TqCliErrorList& errors) {
    oExpectIntListEquals(L"21: boundaries 0,10,21", gOrderedSplitMinutes(21, {500, 500}), {10, 11}, errors);
    oExpectIntListEquals(L"60: boundaries 0,19,39,60", gOrderedSplitMinutes(60, {333, 333, 334}), {19, 20, 21},
                         errors);
    oExpectIntListEquals(L"zero", gOrderedSplitMinutes(0, {500, 500}), {0, 0}, errors);
    oExpectIntListEquals(L"large target", gOrderedSplitMinutes(2147483647, {500, 500}), {1073741823, 1073741824},
                         errors);
    oExpectIntListEquals(L"positive share may produce zero work", gOrderedSplitMinutes(1, {333, 333, 334}), {0, 0, 1},
                         errors);
}

void oTimingTestServiceScenario(TqCliErrorList& errors) {
    // Ready for service with M1-01 seen on the carrier, which cycle 1 keeps: the opening shot
    // changes no tooling, and cycle 1's visit demolds and charges M1-01.
    TzProblem problem = gTimingTestProblem(1);
    gOpeningEntryA(problem).openingShotState = TzOpeningShotState::ReadyForService;
    oTestSeenCopies(problem, problem.machineDayConfigs.at(0), L"A", {L"M1-01"});
    TzFactoryScheduleCand candidate;
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M1", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation ready = gAllocateMoldCopies(problem, candidate);
    const TzCarrierDayAllocation& readyDay = gTimingTestCarrierDay(ready, L"X", L"A");
    const TzAllocatedShot& opening = readyDay.shots.at(0);
    const TzAllocatedShot& loaded = readyDay.shots.at(1);
    oExpectText(L"opening shot identity", opening.shotId, L"opening|timing-test|2026-09-09|X|A", errors);
    oExpectBool(L"opening source absent", opening.sourceCycle.has_value(), false, errors);
    oExpectInt(L"no initial tooling", gToolingCount(opening), 0, errors);

    const TzServiceShot previous = gServiceShotOnX(problem, opening.mountedAfter);
    const TzServiceShot next = gServiceShotOnX(problem, loaded.mountedAfter);
    TzServiceWork work = gServiceWork({true, previous.copies}, &previous, loaded, &next);
    oExpectInt(L"opening ready-service minutes", work.totalMinutes, 11, errors);
    oExpectBool(L"ready service complete", work.status == TzTimelineStatus::Complete && work.totalKnown, true, errors);
    oExpectInt(L"ready service work items", gItemCount(work), 2, errors);
    oExpectBool(L"demold first", work.items.at(0).phase == TzCyclePhase::Demolding, true, errors);
    oExpectBool(L"charge next", work.items.at(1).phase == TzCyclePhase::ChargeAndClose, true, errors);

    // A terminal shot, with no copies and no next shot, only demolds what the last one left.
    TzAllocatedShot terminal;
    terminal.shotId = L"terminal|timing-test|2026-09-09|X|A";
    terminal.status = TzTimelineStatus::Complete;
    work = gServiceWork({true, next.copies}, &next, terminal, nullptr);
    oExpectInt(L"terminal minutes", work.totalMinutes, 7, errors);
    oExpectInt(L"terminal only demolds", gItemCount(work), 1, errors);
    oExpectBool(L"terminal leaves mounted copies", qTimingTestSameCopies(readyDay.mountedAtEnd, opening.mountedAfter), true,
                errors);

    // No active shot, M1-01 seen and M2 wanted: unmount, mount and charge, no demolding.
    gOpeningEntryA(problem).openingShotState = TzOpeningShotState::NoActiveShot;
    candidate.machineDays.clear();
    oTimingTestLoad(candidate, L"X", 1, {gTimingTestMolds(L"M2", 1)}, kTimingTestDate, L"A");
    const TzCopyAllocation coldAllocation = gAllocateMoldCopies(problem, candidate);
    const TzAllocatedShot& cold = gTimingTestCarrierDay(coldAllocation, L"X", L"A").shots.at(0);
    const TzServiceShot coldNext = gServiceShotOnX(problem, cold.mountedAfter);
    work = gServiceWork({true, previous.copies}, nullptr, cold, &coldNext);
    oExpectInt(L"cold mounted minutes", work.totalMinutes, 15, errors);
    oExpectInt(L"cold mounted item count", gItemCount(work), 3, errors);
    oExpectBool(L"cold has no demolding", work.items.at(0).phase == TzCyclePhase::Unmounting, true, errors);

    // Ready for station work at the oven: the observation is kept as given and the opening
    // shot invents no tooling change.
    gOpeningEntryA(problem).openingShotState = TzOpeningShotState::ReadyForStationWork;
    gOpeningEntryA(problem).stationId = L"OVEN";
    const TzCopyAllocation stationAllocation = gAllocateMoldCopies(problem, candidate);
    const TzCarrierDayAllocation& stationDay = gTimingTestCarrierDay(stationAllocation, L"X", L"A");
    const TzAllocatedShot& station = stationDay.shots.at(0);
    const TzCarrierOpeningState& observed = stationDay.openingState.value();
    oExpectBool(L"station opening no source", station.sourceCycle.has_value(), false, errors);
    oExpectText(L"observed station preserved", observed.stationId, L"OVEN", errors);
    oExpectBool(L"observed state preserved", observed.openingShotState == TzOpeningShotState::ReadyForStationWork,
                true, errors);
    oExpectInt(L"station opening no invented transition", gToolingCount(station), 0, errors);

    // Nothing known of the opening: the shot is provisional yet complete, the day incomplete,
    // and its service total unknown while the known items stay listed.
    problem.machineDayConfigs.at(0).carrierOpeningStates.clear();
    oTestForgetCopies(problem, L"", L"", L"");
    const TzCopyAllocation unknownAllocation = gAllocateMoldCopies(problem, candidate);
    const TzCarrierDayAllocation& unknownDay = gTimingTestCarrierDay(unknownAllocation, L"X", L"A");
    const TzAllocatedShot& unknown = unknownDay.shots.at(0);
    const TzServiceShot unknownNext = gServiceShotOnX(problem, unknown.mountedAfter);
    work = gServiceWork({false, {}}, nullptr, unknown, &unknownNext);
    oExpectBool(L"unknown initial total", work.totalKnown, false, errors);
    oExpectInt(L"unknown total unspecified", work.totalMinutes, -1, errors);
    oExpectBool(L"unknown allocation provisional", unknown.provisional, true, errors);
    oExpectBool(L"local assignment can succeed", unknown.status == TzTimelineStatus::Complete, true, errors);
    oExpectBool(L"unknown day remains incomplete", unknownDay.status == TzTimelineStatus::Incomplete, true, errors);
    oExpectInt(L"known suffix remains", gItemCount(work), 2, errors);
    oExpectTimingFinding(work.diagnostics, L"TIMING_OPENING_UNKNOWN", unknown.shotId, TzTimingDiagnosticSeverity::Note,
                         errors);
}

void oTimingTestServiceProofScenario(TqCliErrorList& errors) {
    // Two copies of M1 repeated by a shot that moves no tooling: only demolding and charging
    // count, whatever M1's heating, mounting and unmounting windows say.
    TzProblem problem = gTimingTestProblem(2);
    TzMoldCycleTimes& times = problem.moldCycleRecipes.at(0).cycleTimes;
    times.heating = kUnknownWindow;
    times.mounting = kUnknownWindow;
    times.unmounting = kUnknownWindow;
    const std::vector<TzMoldCopy> copies = {{L"M1-02", L"M1"}, {L"M1-01", L"M1"}};
    TzServiceShot shot = gServiceShotOnX(problem, copies);
    TzAllocatedShot repeat;
    repeat.shotId = L"repeat|X|A|2";
    repeat.retained = copies;
    repeat.status = TzTimelineStatus::Complete;
    const auto gWork = [&] { return gServiceWork({true, shot.copies}, &shot, repeat, &shot); };

    TzServiceWork work = gWork();
    oExpectInt(L"repeat despite missing thermal and unused tooling", work.totalMinutes, 22, errors);
    oExpectBool(L"service proof independent", work.status == TzTimelineStatus::Complete, true, errors);
    oExpectText(L"lexical work order", work.items.at(0).instanceId.gText(), L"M1-01", errors);

    shot.copies.at(0).cycleTimes.demolding = kUnknownWindow;
    work = gWork();
    oExpectBool(L"missing executed target makes total unknown", work.totalKnown, false, errors);
    oExpectInt(L"unknown is not partial sum", work.totalMinutes, -1, errors);
    oExpectInt(L"independently known items retained",
               std::count_if(work.items.begin(), work.items.end(), [](const TzServiceItem& i) { return i.targetKnown; }),
               3, errors);
    oExpectTimingFinding(work.diagnostics, L"TIMING_TARGET_MISSING", L"repeat|X|A|2|M1-02|demolding",
                         TzTimingDiagnosticSeverity::Note, errors);

    TzServiceCopy& second = shot.copies.at(1);
    second.cycleTimes.chargeAndClose.maximumMinutes = 3;
    std::erase(second.servicePhases, TzCyclePhase::ChargeAndClose);
    work = gWork();
    oExpectBool(L"unsupported outranks conflict and missing", work.status == TzTimelineStatus::NotSupported, true,
                errors);
    oExpectTimingFinding(work.diagnostics, L"TIMING_ROUTE_MISSING", L"repeat|X|A|2|M1-01|chargeAndClose",
                         TzTimingDiagnosticSeverity::Error, errors);
    oExpectTimingFinding(work.diagnostics, L"TIMING_TARGET_OUTSIDE_WINDOW", L"repeat|X|A|2|M1-01|chargeAndClose",
                         TzTimingDiagnosticSeverity::Error, errors);
    oExpectTimingFinding(work.diagnostics, L"TIMING_WINDOW_UNKNOWN", L"repeat|X|A|2|M1-02|demolding",
                         TzTimingDiagnosticSeverity::Note, errors);

    repeat.status = TzTimelineStatus::Incomplete;
    work = gWork();
    oExpectBool(L"failed allocation cannot supply exact total", work.totalKnown, false, errors);
    oExpectInt(L"failed next shot is not charged", gItemCount(work), 2, errors);
}

}  // namespace zarncli
