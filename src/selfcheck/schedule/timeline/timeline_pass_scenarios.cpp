// Scenarios 5, 6 and 9 of the timeline suite: what a carrier does in a cycle without a load of
// its own, whether it finishes an opening shot, travels an empty pass or waits at a stop.
#include <algorithm>

#include "scheduler/timing/timing_vocabulary.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "selfcheck/schedule/timing/timing_fixtures.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"

namespace zarncli {
namespace {

// Changes the opening state and the mounted copies together, so that a carrier with a shot also
// has a mold and one without a shot can be emptied by an empty list. The carrier is a position in
// the opening states: 0 is A, 1 is B.
void oSetTimelinePassOpening(TzProblem& problem, std::size_t carrier, TzOpeningShotState state,
                             const std::vector<std::wstring>& seen) {
    TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    TzCarrierOpeningState& opening = gTimelineTestAt(config.carrierOpeningStates, carrier);
    opening.openingShotState = state;
    oTestSeenCopies(problem, config, opening.carrierId, seen);
}

// Puts one M1 on arm A in a single cycle. Unlike oTimelineTestLoads it leaves the slot count of
// the day alone.
void oTimelinePassLoad(TzFactoryScheduleCand& candidate, std::int32_t cycle) {
    oTimingTestLoad(candidate, L"X", cycle, {gTimingTestMolds(L"M1", 1)}, kTimelineTestDate, L"A");
}

}  // namespace

// The candidate has no loads at all, so whatever is projected comes from the opening states.
void oTimelineTestOpeningOnlyScenario(TqCliErrorList& errors) {
    TzProblem problem = gTimelineTestProblem(3, false);
    TzFactoryScheduleCand candidate;
    // No load helper runs here, so the id is set by hand; the dwell ids in the empty-pass scenario
    // carry the same text.
    candidate.candId = L"timing-test";

    // B holds a shot that still needs its heating at OVEN.
    oSetTimelinePassOpening(problem, 1, TzOpeningShotState::ReadyForStationWork, {L"M1-01"});
    const TzMachineTimeline station = gTimelineTestFirstTimeline(problem, candidate);
    // Heating 12, move 2, cooling 18, move 2 and demolding 7 add up to 41.
    oExpectTimelineEnd(station, 41, errors);
    oExpectInt(L"opening-only one shot", static_cast<std::int64_t>(station.projectedShots.size()), 1, errors);
    // A shot taken over from the opening state has no load behind it, hence no source cycle.
    oExpectBool(L"opening owns no demand", !gTimelineTestAt(station.projectedShots, 0).hasSourceCycle, true, errors);

    // Only A holds a shot, waiting for its demolding at SERVICE.
    oSetTimelinePassOpening(problem, 1, TzOpeningShotState::NoActiveShot, {});
    // B has been emptied just above, because the same copy M1-01 now goes to A.
    oSetTimelinePassOpening(problem, 0, TzOpeningShotState::ReadyForService, {L"M1-01"});
    const TzMachineTimeline service = gTimelineTestFirstTimeline(problem, candidate);
    // A already stands at SERVICE, so the 7 minutes of demolding are the whole timeline and the
    // ring never has to index.
    oExpectTimelineEnd(service, 7, errors);
    oExpectInt(L"terminal has no move", static_cast<std::int64_t>(service.moves.size()), 0, errors);
}

void oTimelineTestEmptyPassScenario(TqCliErrorList& errors) {
    {
        TzProblem problem = gTimelineTestProblem(3, false);
        TzFactoryScheduleCand candidate;
        oTimelinePassLoad(candidate, 1);
        oTimelinePassLoad(candidate, 3);
        TzMachineDay& day = gTimelineTestAt(candidate.machineDays, 0);
        // These loads do not go through oTimelineTestLoads, so the eight slots of the day are set
        // here.
        day.cycleSlotCount = 8;

        const TzMachineTimeline cold = gTimelineTestFirstTimeline(problem, candidate);
        // Cycle 1 ends at 53, the empty trip takes three moves of 2 minutes to 59, and the load of
        // cycle 3 needs the remaining 47 minutes.
        oExpectTimelineEnd(cold, 106, errors);
        // Lane 0 is A, and span 1 is its cycle 2, which has no load.
        const TzCycleSpan& pass = gTimelineTestAt(gTimelineTestAt(cold.lanes, 0).cycleSpans, 1);
        oExpectBool(L"interior empty pass", pass.kind == TzCycleSpanKind::EmptyPass, true, errors);
        oExpectInt(L"empty pass begin", pass.beginOffset.value_or(-1), 53, errors);
        oExpectInt(L"empty pass end", pass.endOffset.value_or(-1), 59, errors);
        // With nothing to work on in the ring the pass has no dwells, so its references are the
        // three moves alone.
        oExpectInt(L"empty pass three moves", static_cast<std::int64_t>(pass.dwellMoveRefs.size()), 3, errors);

        // Loads in cycles 1 and 4: two trips round the ring without work.
        gTimelineTestAt(day.cycleSlots, 1).cycleIndex = 4;
        // Moving the second load one cycle later adds one more empty trip: 106 + 3 * 2 = 112.
        oExpectTimelineEnd(gTimelineTestFirstTimeline(problem, candidate), 112, errors);
    }

    TzProblem problem = gTimelineTestProblem(3, true);
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        TzMoldCycleTimes& times = recipe.cycleTimes;
        // Demolding plus charging is 14, the same as heating and cooling, so a full service, the
        // oven and the cooler finish together. Dwells then last 14 minutes and start 16 apart: 0,
        // 16, 32, 48 and so on.
        times.chargeAndClose = times.demolding = {7, 7, 7, TzTimingBasis::Standard};
        times.heating = times.cooling = {14, 14, 14, TzTimingBasis::Standard};
        times.mounting = times.unmounting = {0, 0, 0, TzTimingBasis::Standard};
    }
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 2, true);
    for (TzCycleSlot& slot : gTimelineTestAt(candidate.machineDays, 0).cycleSlots) {
        if (slot.cycleIndex != 2) continue;
        // Removes A's load of cycle 2 but keeps those of B and C, so the other carriers still hold
        // the ring at its stations while A travels empty.
        std::erase_if(slot.armLoads, [](const TzArmLoad& load) { return load.armId == L"A"; });
    }
    oTimelinePassLoad(candidate, 3);

    const TzMachineTimeline warm = gTimelineTestFirstTimeline(problem, candidate);
    // A is charged again at 96, enters the oven at 112 and the cooler at 128, and is back at
    // SERVICE at 144; 7 minutes of demolding end at 151.
    oExpectTimelineEnd(warm, 151, errors);
    const TzCycleSpan& pass = gTimelineTestAt(gTimelineTestAt(warm.lanes, 0).cycleSpans, 1);
    // A returns to SERVICE at 48 and its first shot is demolded until 55. The pass starts there,
    // although the dwell goes on to 62 for the work on B and C.
    oExpectInt(L"warm empty begins after demold inside dwell", pass.beginOffset.value_or(-1), 55, errors);
    // Dwells of 14 minutes start at 48, 64 and 80, each followed by a move of 2, which brings A
    // back at 96.
    oExpectInt(L"warm empty ends on service arrival", pass.endOffset.value_or(-1), 96, errors);
    oExpectInt(L"warm empty covers three dwells and moves", static_cast<std::int64_t>(pass.dwellMoveRefs.size()), 6,
               errors);
    // The first reference is the whole fourth dwell, from 48 to 62, even though the pass joins it
    // only at 55.
    oExpectText(L"warm empty retains partial first dwell", gTimelineTestAt(pass.dwellMoveRefs, 0),
                L"timeline|timing-test|2026-09-07|X|dwell|4", errors);
}

void oTimelineTestUnknownServiceScenario(TqCliErrorList& errors) {
    {
        TzProblem problem = gTimelineTestProblem(3, true);
        // An unknown charge time, marked by -1 and no basis, as opposed to the known zero used
        // further down.
        gTimelineTestAt(problem.moldCycleRecipes, 0).cycleTimes.chargeAndClose = {-1, -1, -1, TzTimingBasis::None};
        TzFactoryScheduleCand candidate;
        oTimelineTestLoads(candidate, problem, 1, false);

        const TzMachineTimeline stopped = gTimelineTestFirstTimeline(problem, candidate);
        // A's opening shot is demolded in 7 minutes; the charge that follows has no known length,
        // so the projection cannot go beyond that point.
        oExpectTimelineEnd(stopped, 7, errors);
        oExpectBool(L"stopped final dwell", !stopped.qDrained && !gTimelineTestAt(stopped.dwells, 0).qComplete, true,
                    errors);
        oExpectInt(L"no move after unknown", static_cast<std::int64_t>(stopped.moves.size()), 0, errors);
        const TzProjectedArmShot& next = gTimelineTestAt(stopped.projectedShots, 1);
        oExpectBool(L"next shot not executed", !next.beginOffset.has_value(), true, errors);
        // The shot keeps its heating and cooling entries although it never began, so the loop
        // below can check that both are reported as unproved, not left out.
        oExpectInt(L"unstarted shot retains its two required thermal phases",
                   static_cast<std::int64_t>(next.exposures.size()), 2, errors);
        for (const TzPhaseExposure& exposure : next.exposures) {
            oExpectInt(L"unstarted shot has no thermal residence", exposure.actualMinutes, 0, errors);
            oExpectBool(L"unstarted phase has no observed complete history", exposure.qCompletePhaseHistory, false,
                        errors);
            oExpectBool(L"unstarted phase is unfinished", exposure.qPhaseComplete, false, errors);
            oExpectBool(L"unstarted phase proof is incomplete", exposure.status == TzTimelineStatus::Incomplete, true,
                        errors);
            // The finding is keyed by date, machine, shot and phase, so heating and cooling each
            // need one of their own.
            oExpectTimingFinding(stopped.diagnostics, L"TIMELINE_EXPOSURE_UNPROVABLE",
                                 std::wstring(kTimelineTestDate) + L"|X|" + next.shotId + L"|" +
                                     gCyclePhaseKey(exposure.phase),
                                 TzTimingDiagnosticSeverity::Note, errors);
        }
        // B's opening shot needs 12 minutes in the oven, but its interval is cut at 7, where the
        // timeline stops.
        oExpectInt(L"concurrent heat clipped",
                   gTimelineTestAt(gTimelineTestAt(stopped.lanes, 1).intervals, 0).endOffset, 7, errors);
    }

    TzProblem problem = gTimelineTestProblem(3, false);
    TzMoldCycleTimes& times = gTimelineTestAt(problem.moldCycleRecipes, 0).cycleTimes;
    // Zero with a measured basis is a known duration, so the projection can run through to its
    // end.
    const TzDurationWindow zero = {0, 0, 0, TzTimingBasis::Measured};
    times.chargeAndClose = times.heating = times.cooling = zero;
    times.demolding = times.mounting = times.unmounting = zero;
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 1, false);

    const TzMachineTimeline instant = gTimelineTestFirstTimeline(problem, candidate);
    // No work takes time, so the trip is three moves of 2 minutes. The moves must remain even
    // though no dwell is recorded between them.
    oExpectTimelineEnd(instant, 6, errors);
    oExpectInt(L"zero target no dwell", static_cast<std::int64_t>(instant.dwells.size()), 0, errors);
    oExpectInt(L"zero target real moves", static_cast<std::int64_t>(instant.moves.size()), 3, errors);
    oExpectInt(L"zero target completed shot", gTimelineTestAt(instant.projectedShots, 0).endOffset.value_or(-1), 6,
               errors);
    oExpectBool(L"zero target drained complete", instant.status == TzTimelineStatus::Complete && instant.qDrained,
                true, errors);
}

}  // namespace zarncli
