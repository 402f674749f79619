// Sections 19 to 21, the last of the transfer suite: a machine day whose retained load ends
// Stopped refuses no load of the days after it; a crew release that hands a copy from one
// machine to another while both produce survives publication and reopening with the same
// release and transfer times; and the precedence of transfer minutes (same machine zero, the
// declared value, the lag times the cycle minutes or an estimate), the note the taking machine
// gets when the minutes were derived, and the refusal of a negative declared duration.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/solve/schedule_solve.h"
#include "scheduler/timing/calendar.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/transfer/transfer_sections.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Runs the solver or edits a case in memory, then compares schedules, transfer times and derived
// minutes with fixed values. The first two sections solve a case, and both publish and reopen a
// plan to see that the checked values survive; the last changes one problem step by step to walk
// down the precedence of transfer minutes. Mismatches are collected in the error list, while a
// missing candidate, day or reopened plan throws, because the later steps need it.
constexpr std::int64_t kTransferBoundaryChainPieces = 13;
constexpr std::int64_t kTransferFollowingDayShots = 6;
constexpr std::int64_t kTransferExchangePieces = 12;

// Unknown minutes give false for any expected value, so an unknown time cannot pass as a known
// zero.
bool qTransferKnownMinutes(const TzTransferMinutes& minutes, std::int64_t expected) {
    return minutes.minutes && *minutes.minutes == expected;
}

// The pointer refers into the candidate and is valid only while its machineDays stay unchanged.
// Null means the machine has no day there.
const TzMachineDay* gTransferFirstMachineDayOf(const TzFactoryScheduleCand& candidate, const std::wstring& machineId) {
    for (const TzMachineDay& day : candidate.machineDays) {
        if (day.machineId == machineId) return &day;
    }
    return nullptr;
}

// Applied to the solver's candidate and again to its reopened form, so both must show the same
// release and the same transfer times. Z gives up M2-1 by crew release, and also takes one copy
// itself.
void oTransferCheckExchange(const TzFactoryScheduleCand& candidate, TqCliErrorList& errors) {
    oExpectInt(L"both production days open", static_cast<std::int64_t>(candidate.machineDays.size()), 2, errors);
    oExpectBool(L"one decided crew release",
                candidate.crewReleases.size() == 1 &&
                    candidate.crewReleases.front() == TzCrewRelease{L"2026-09-07", L"Z", L"B", L"M2-1", 0},
                true, errors);
    const TzMachineTimeline& taker = gTransferTestTimeline(candidate, L"A");
    const TzMachineTimeline& owner = gTransferTestTimeline(candidate, L"Z");
    // Z's transfer is measured against the origin of machine A: with that origin at minute m, the
    // release falls at m + 5 and mounting begins at m + 7.
    const std::int64_t origin = gTimelineAbsoluteMinute({taker.originDate, taker.originMinuteOfDay});
    oExpectBool(L"both transfer paths drain", taker.qDrained && owner.qDrained, true, errors);
    // The size is tested before front(), and each optional before it is read, so a missing
    // transfer or time gives false and a recorded failure.
    const auto qTimes = [&] {
        if (owner.transfers.size() != 1) return false;
        const TzCopyTransfer& transfer = owner.transfers.front();
        return transfer.releaseMinute && *transfer.releaseMinute == origin + 5 && transfer.mountBeginMinute &&
               *transfer.mountBeginMinute == origin + 7;
    };
    oExpectBool(L"the owner's production starts at its origin", qTimes(), true, errors);
}

}  // namespace

// Takes machine A's day from a solve and builds six cycles each on B and C behind it by hand. None
// of these loads may be refused because of A, and the chain must keep its pieces and shots after
// reopening.
void oTransferTestStoppedDay(TqCliErrorList& errors) {
    const TqCliScheduleCase scheduleCase = gTransferTestCase(L"k1c2_transfer_retained_stop_cycle_automatic.json");
    const TzProblem& problem = scheduleCase.problem;
    const TzResult result = gSolveSchedule(problem, nullptr);
    // The reason is searched among the load candidates of the answer, where the solver leaves its
    // refusals.
    bool qRegressed = false;
    for (const TzArmLoadCandidate& candidate : result.candidates) {
        if (candidate.reasonCode == L"earlier_day_regressed") qRegressed = true;
    }
    oExpectBool(L"retained Stopped does not reject following days", !qRegressed, true, errors);
    if (result.factoryScheduleCands.empty()) throw std::runtime_error("retained-stop solve has no candidate");
    const TzMachineDay* dayA = gTransferFirstMachineDayOf(result.factoryScheduleCands.front(), L"A");
    if (dayA == nullptr) throw std::runtime_error("retained-stop solve omitted A");

    // Only A's day is taken from the solver. The days of B and C are built below, so their
    // boundaries are tested whether or not the solver chose to use them.
    TzFactoryScheduleCand chain;
    chain.candId = L"retained-stop-boundaries";
    chain.machineDays.push_back(*dayA);
    const TzTimelineCarry carry = gTransferTestWalkCarry(problem);
    std::vector<TzArmLoadCandidate> refusals;
    // The order counts: B is finalized against a chain holding A, and C against one holding A and
    // B. Refusals from both machines gather in one list.
    for (const wchar_t* machineId : {L"B", L"C"}) {
        const TzMachineDayConfig* config = gMachineDayConfig(problem, problem.lastDate, machineId);
        if (config == nullptr) throw std::runtime_error("no machine-day configurations");
        TzBeamState beam = gBoundTestInitial(problem, *config);
        const std::wstring mold = config->machineId == L"B" ? L"M1" : L"M4";
        for (std::int32_t cycle = 1; cycle <= 6; ++cycle) {
            // Each cycle extends the beam left by the one before, so the six cycles form one
            // continuous day.
            TzCycleBuildState state = gBoundTestCycle(problem, *config, beam, cycle, {{L"A", mold}});
            oTransferTestFinalize(state, beam, problem, *config, chain.machineDays, carry, refusals);
            oExpectBool(L"following boundary remains Applied",
                        state.beamState.machineDayCand.boundReading.state == TzBoundReadingState::Applied, true,
                        errors);
            // The move empties the state, so the bound reading has to be checked before it.
            beam = std::move(state.beamState);
        }
        // The conversion below receives only the machine-day candidate, so the beam's score has to
        // be copied into it first.
        beam.machineDayCand.score = beam.score;
        chain.machineDays.push_back(gMachineDayFromCand(*config, beam.machineDayCand));
    }
    // The releases are worked out from the finished days, after the last one is added and before
    // the views are refreshed. The score checked below is read after that refresh.
    chain.crewReleases = gScheduleCrewReleases(chain.machineDays);
    oRefreshScheduleViews(chain, problem);
    oExpectBool(L"Stopped donor creates no protected-day refusal", refusals.empty(), true, errors);
    oExpectInt(L"boundary chain retains thirteen pieces", chain.score.totalDemandCoveredGoodQty, kTransferBoundaryChainPieces,
               errors);
    const TzResult reopenResult = gTransferTestPublishAndReopen(problem, chain);
    if (reopenResult.qStoredPlanRejected || reopenResult.factoryScheduleCands.empty())
        throw std::runtime_error("retained-stop boundary chain failed to reopen");
    const TzFactoryScheduleCand& reopened = reopenResult.factoryScheduleCands.front();
    // std::as_const makes both pointers const, as the braced list needs a single element type. Two
    // candidates with two machines each give four checks of six shots.
    for (const TzFactoryScheduleCand* candidate : {&std::as_const(chain), &reopened}) {
        for (const wchar_t* machineId : {L"B", L"C"}) {
            oExpectInt(L"following day actually has six shots",
                       static_cast<std::int64_t>(gTransferTestTimeline(*candidate, machineId).projectedShots.size()),
                       kTransferFollowingDayShots, errors);
        }
    }
}

void oTransferTestExchange(TqCliErrorList& errors) {
    const TqCliScheduleCase scheduleCase = gTransferTestCase(L"k1c2_transfer_crew_and_production_automatic.json");
    const TzProblem& problem = scheduleCase.problem;
    const TzResult result = gSolveSchedule(problem, nullptr);
    oExpectInt(L"both required jobs are produced", result.summary.plannedGoodQty, kTransferExchangePieces, errors);
    if (result.factoryScheduleCands.empty()) throw std::runtime_error("crew and production solve has no candidate");
    const TzFactoryScheduleCand& candidate = result.factoryScheduleCands.front();
    const TzResult reopenResult = gTransferTestPublishAndReopen(problem, candidate);
    // Tested before front(), since a rejected stored plan or an empty answer leaves nothing to
    // compare.
    if (reopenResult.qStoredPlanRejected || reopenResult.factoryScheduleCands.empty())
        throw std::runtime_error("crew and production plan failed to reopen");
    oTransferCheckExchange(candidate, errors);
    oTransferCheckExchange(reopenResult.factoryScheduleCands.front(), errors);
}

// Both `problem` and `config` refer into the case, so each change stays for the checks that
// follow. Their order walks down the precedence, removing or zeroing one source of minutes at a
// time.
void oTransferTestTransferDefaults(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(L"k1c2_transfer_cross_machine.json");
    TzProblem& problem = scheduleCase.problem;
    TzMachineDayConfig& config = gTransferTestLastDayConfig(problem.machineDayConfigs);
    oTransferTestRequireTransferMinutes(problem.moldTransferMinutes);
    // With 17 declared, machine Y, which the configuration belongs to, must still give 0, while a
    // copy coming from X gives 17.
    problem.moldTransferMinutes->defaultMinutes = 17;
    oExpectBool(L"same machine zero wins explicit value", qTransferKnownMinutes(gMoldTransferMinutes(problem, L"Y", config), 0),
                true, errors);
    oExpectBool(L"explicit cross machine value wins", qTransferKnownMinutes(gMoldTransferMinutes(problem, L"X", config), 17),
                true, errors);
    // Without a declared value the lag decides. The case's lag of zero gives a known 0, which is
    // different from unknown.
    problem.moldTransferMinutes.reset();
    oExpectBool(L"lag zero derives zero", qTransferKnownMinutes(gMoldTransferMinutes(problem, L"X", config), 0), true, errors);
    // Reopened while the declared value is absent, so the minutes are derived and Y, the taker,
    // must carry the note.
    const TzFactoryScheduleCand candidate = gTransferTestReopened(scheduleCase);
    bool qDerivedNote = false;
    for (const TzTimingDiagnostic& diagnostic : gTransferTestTimeline(candidate, L"Y").diagnostics) {
        if (diagnostic.code == L"TRANSFER_MINUTES_DEFAULT") qDerivedNote = true;
    }
    oExpectBool(L"derived issue attached to taker", qDerivedNote, true, errors);
    // A lag of 2 times the nominal 70 minutes gives 140. The ten declared turns would give 120, so
    // the result shows which source was used.
    problem.moldTransferLagSlots = 2;
    config.nominalCycleMinutes = 70;
    config.declaredTurnsPerArm = 10;
    oExpectBool(L"nominal before declared turns", qTransferKnownMinutes(gMoldTransferMinutes(problem, L"X", config), 140), true,
                errors);
    // A nominal cycle of zero counts as not given. The ten turns then supply the estimate: 120
    // minutes for a lag of 2, or 60 per cycle.
    config.nominalCycleMinutes = 0;
    oExpectBool(L"declared turn estimate", qTransferKnownMinutes(gMoldTransferMinutes(problem, L"X", config), 120), true,
                errors);
    // With neither source left the result is empty and not zero, although the lag is still 2.
    config.declaredTurnsPerArm = 0;
    oExpectBool(L"no estimate is unknown", !gMoldTransferMinutes(problem, L"X", config).minutes.has_value(), true,
                errors);
    problem.moldTransferMinutes = TzMoldTransferMinutes{-1, TzTimingBasis::Measured};
    std::vector<TzDiagnostic> diagnostics;
    oExpectBool(L"negative explicit duration rejected", qValidateProblem(problem, diagnostics), false, errors);
}

}  // namespace zarncli
