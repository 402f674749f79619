// Scenario 10 of the timeline suite: sixteen small machine days, each breaking one precondition
// of projection on an otherwise valid ring, and what the projection must then answer: the day
// is still returned, refused with one finding of its own code and nothing of it projected.
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/timing/timeline_dates.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "selfcheck/schedule/timing/timing_expect.h"

namespace zarncli {
namespace {

// The case file whose first day, machine X on the ring's date routed through OVEN, gets its
// OVEN closed by the station availability written in front of its opening states.
constexpr const char* kPreconditionColdSixFile = "m2c_cold_six.json";
// The trailing comma lets the fragment stand directly in front of the next key of the same JSON
// object.
constexpr const char* kPreconditionClosedOven = R"("stationAvailability":[{"stationId":"OVEN","qAvailable":false}],)";

// Goes through the checked access, so it must not be used once a case has cleared the topologies.
TzMachineTopology& gPreconditionTopology(TzProblem& problem) { return gTimelineTestAt(problem.machineTopologies, 0); }

TzMachineDayConfig& gPreconditionConfig(TzProblem& problem) { return gTimelineTestAt(problem.machineDayConfigs, 0); }

// Redirects the first step of the rules for one phase and leaves further steps and the other
// phases as they are.
void oPreconditionRouteSteps(TzProblem& problem, TzCyclePhase phase, const wchar_t* stationId) {
    for (TzProcessRouteRule& rule : gPreconditionTopology(problem).processRouteRules)
        if (rule.phase == phase) gTimelineTestAt(rule.steps, 0).stationId = stationId;
}

// A ring whose single cold shot must still end at 53 before the case breaks it.
void oPreconditionValidDay(const TzProblem& problem, TqCliErrorList& errors) {
    // The 53 minutes are 10 of service before the first index, then 2 + 12 + 2 + 18 + 2 for moves,
    // heating and cooling, and 7 of demolding.
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 1, false);
    oExpectTimelineEnd(gTimelineTestFirstTimeline(problem, candidate), 53, errors);
}

// Case 15: the cold six-shot case file with its OVEN closed; false when the file is missing.
bool qPreconditionClosedStationProblem(TzProblem& problem, TqCliErrorList& errors) {
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / kPreconditionColdSixFile;
    // A missing file is recorded as an error and not thrown, so the case after it still runs.
    if (!std::filesystem::exists(path)) {
        errors.push_back(L"station precondition: " + gWideFromUtf8(kPreconditionColdSixFile) + L" is missing");
        return false;
    }
    // The expectations stored in the case file are dropped, leaving the text for the problem
    // reader.
    std::string text = gJsonWithoutRootMembers(gReadFileUtf8(gWideFromUtf8(path.string())), {"expect"});
    // Without the key the position is npos, and the insertion throws std::out_of_range.
    text.insert(text.find("\"carrierOpeningStates\""), kPreconditionClosedOven);
    problem = gSchedulerProblemFromJsonText(text);
    // The text closes one station, not the day. The reader must turn that into an unavailable day
    // because the route needs OVEN.
    oExpectBool(L"closed routed station closes the day", gPreconditionConfig(problem).qAvailable, false, errors);
    return true;
}

}  // namespace

// Projects one load on A and checks the refusal: status, finding and the absence of projected
// content. The timeline is an output that receives the result even when a check has failed.
void oExpectTimelinePrecondition(TzMachineTimeline& timeline, TqCliErrorList& errors, const TzProblem& problem,
                                 TzTimelineStatus expectedStatus, const std::wstring& code,
                                 const std::wstring& suffix) {
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 1, false);
    TzMachineTimeline projected = gTimelineTestFirstTimeline(problem, candidate);
    oExpectBool(code + L" status", projected.status == expectedStatus, true, errors);
    // A conflict is reported as an error, while a setup that is merely not supported gets a note.
    const TzTimingDiagnosticSeverity severity = expectedStatus == TzTimelineStatus::Conflict
                                                    ? TzTimingDiagnosticSeverity::Error
                                                    : TzTimingDiagnosticSeverity::Note;
    // The suffix follows date and machine: an empty one means the finding concerns the whole day,
    // and "|OVEN" would name a station.
    oExpectTimingFinding(projected.diagnostics, code, std::wstring(kTimelineTestDate) + L"|X" + suffix, severity,
                         errors);
    oExpectBool(code + L" unprojected",
                !projected.endOffset.has_value() && projected.moves.empty() && projected.lanes.empty(), true, errors);
    std::wcout << L"  precondition: " + code + L", actualStatus=" + gTimingTestStatusKey(projected.status) + L"\n";
    // Moved last, because the checks and the printed line above still read the projection.
    timeline = std::move(projected);
}

void oTimelinePreconditionTable(TqCliErrorList& errors) {
    TzMachineTimeline timeline;
    // The cases share one timeline that each check overwrites. A broken problem must be checked
    // before the next factory call replaces it, as references into the old one are not kept beyond
    // that.
    const auto check = [&](const TzProblem& problem, TzTimelineStatus status, const wchar_t* code,
                           const std::wstring& suffix) {
        oExpectTimelinePrecondition(timeline, errors, problem, status, code, suffix);
    };
    constexpr TzTimelineStatus notSupported = TzTimelineStatus::NotSupported;
    constexpr TzTimelineStatus conflict = TzTimelineStatus::Conflict;

    TzProblem problem = gTimelineTestProblem(3, false);
    // The day configuration stays, so the machine still has a day to return but no ring to project
    // it on.
    problem.machineTopologies.clear();
    check(problem, notSupported, L"TIMELINE_NO_TOPOLOGY", L"");

    problem = gTimelineTestProblem(3, false);
    gPreconditionConfig(problem).qAvailable = false;
    check(problem, notSupported, L"TIMELINE_DAY_CLOSED", L"");

    problem = gTimelineTestProblem(3, false);
    gPreconditionTopology(problem).dispatchMode = TzDispatchMode::IndependentDispatch;
    check(problem, notSupported, L"TIMELINE_DISPATCH_UNSUPPORTED", L"");

    problem = gTimelineTestProblem(3, false);
    // A reference, so the phase expected in the finding is read from the very rule that was
    // changed.
    TzProcessRouteRule& firstRule = gTimelineTestAt(gPreconditionTopology(problem).processRouteRules, 0);
    firstRule.mode = TzRouteMode::Alternatives;
    check(problem, notSupported, L"TIMELINE_ROUTE_ALTERNATIVES", L"|" + gCyclePhaseKey(firstRule.phase));

    problem = gTimelineTestProblem(3, false);
    // Sends charging to OVEN while the other rules stay, so the service work no longer happens at
    // one station.
    oPreconditionRouteSteps(problem, TzCyclePhase::ChargeAndClose, L"OVEN");
    check(problem, notSupported, L"TIMELINE_SERVICE_SPLIT", L"");

    problem = gTimelineTestProblem(3, false);
    // Heating already runs at OVEN, so that station would now both heat and cool; the finding
    // names it.
    oPreconditionRouteSteps(problem, TzCyclePhase::Cooling, L"OVEN");
    check(problem, notSupported, L"TIMELINE_STATION_THERMAL_AMBIGUOUS", L"|OVEN");

    // An unavailable arm with nothing to do leaves the day alone; holding an opening shot, or
    // having no opening state at all, it refuses the day.
    problem = gTimelineTestProblem(3, false);
    gTimelineTestAt(gPreconditionConfig(problem).arms, 1).qAvailable = false;
    // The single load is on A, so closing B's arm must leave the end at 53.
    oPreconditionValidDay(problem, errors);
    TzCarrierOpeningState& openingB = gTimelineTestAt(gPreconditionConfig(problem).carrierOpeningStates, 1);
    openingB.openingShotState = TzOpeningShotState::ReadyForStationWork;
    // Copied as text because the opening state it comes from is erased below, while the id is
    // still needed for the second finding.
    const std::wstring carrierB = openingB.carrierId;
    oTestSeenCopies(problem, gPreconditionConfig(problem), carrierB, {L"M1-01"});
    check(problem, notSupported, L"TIMELINE_CARRIER_UNAVAILABLE", L"|" + carrierB);
    std::vector<TzCarrierOpeningState>& openings = gPreconditionConfig(problem).carrierOpeningStates;
    // The result is dropped on purpose: the call checks that entry 1 exists before the erase uses
    // begin() + 1.
    gTimelineTestAt(openings, 1);
    // B's arm is still configured and unavailable, so the missing opening state must not make the
    // carrier go unnoticed.
    openings.erase(openings.begin() + 1);
    check(problem, notSupported, L"TIMELINE_CARRIER_UNAVAILABLE", L"|" + carrierB);

    // Naming every carrier is no restriction; leaving one out breaks the ring.
    problem = gTimelineTestProblem(3, false);
    for (TzTransition& transition : gPreconditionTopology(problem).transitions)
        transition.allowedCarrierIds = {L"A", L"B", L"C"};
    oPreconditionValidDay(problem, errors);
    TzTransition& firstTransition = gTimelineTestAt(gPreconditionTopology(problem).transitions, 0);
    // B and C have to pass SERVICE-TO-OVEN too, so limiting it to A stops the common index; the
    // finding names this transition.
    firstTransition.allowedCarrierIds = {L"A"};
    check(problem, conflict, L"TIMELINE_RING_INVALID", L"|" + firstTransition.transitionId);

    problem = gTimelineTestProblem(3, false);
    // Each station now leads back to itself, so no ring is formed. The finding names no
    // transition.
    for (TzTransition& transition : gPreconditionTopology(problem).transitions)
        transition.toStationId = transition.fromStationId;
    check(problem, conflict, L"TIMELINE_RING_INVALID", L"");

    // Four stations are needed here, as the smaller ring has a single oven. The ring runs OVEN-1,
    // OVEN-2, COOLER, so a route that asks for OVEN-2 first does not find OVEN-1 next.
    problem = gTimelineTestProblem(4, false);
    for (TzProcessRouteRule& rule : gPreconditionTopology(problem).processRouteRules)
        if (rule.phase == TzCyclePhase::Heating) rule.steps = {{L"OVEN-2", 500}, {L"OVEN-1", 500}};
    check(problem, conflict, L"TIMELINE_ROUTE_NOT_ADJACENT", L"|heating");

    problem = gTimelineTestProblem(3, false);
    // The reversed steps still close a ring, SERVICE, COOLER, OVEN, but a shot would reach the
    // cooler before the oven.
    for (TzTransition& transition : gPreconditionTopology(problem).transitions)
        std::swap(transition.fromStationId, transition.toStationId);
    check(problem, conflict, L"TIMELINE_PHASE_ORDER_INVALID", L"");

    problem = gTimelineTestProblem(3, false);
    // A and B now both open at SERVICE and nobody at OVEN, so carriers and stations no longer
    // match one to one.
    gTimelineTestAt(gPreconditionConfig(problem).carrierOpeningStates, 1).stationId = L"SERVICE";
    check(problem, conflict, L"TIMELINE_OPENING_NOT_PERMUTATION", L"");

    problem = gTimelineTestProblem(3, false);
    TzTransition& secondTransition = gTimelineTestAt(gPreconditionTopology(problem).transitions, 1);
    // The other steps of the same coupled move keep 2 minutes, and one index cannot take both 2
    // and 3. The finding names the shared move id, not the transition.
    secondTransition.duration.targetMinutes = 3;
    check(problem, conflict, L"TIMELINE_INDEX_MOVE_INCONSISTENT", L"|" + secondTransition.coupledMoveId);

    // The code is the same as for the day closed by hand above, because the reader has already
    // closed this one.
    if (qPreconditionClosedStationProblem(problem, errors)) check(problem, notSupported, L"TIMELINE_DAY_CLOSED", L"");

    problem = gTimelineTestProblem(3, false);
    std::vector<TzProcessRouteRule>& rules = gPreconditionTopology(problem).processRouteRules;
    // The recipes still ask for 12 minutes of heating, but no rule says where, so the finding
    // names the phase.
    std::erase_if(rules, [](const TzProcessRouteRule& rule) { return rule.phase == TzCyclePhase::Heating; });
    check(problem, notSupported, L"TIMELINE_THERMAL_ROUTE_MISSING", L"|heating");
}

}  // namespace zarncli
