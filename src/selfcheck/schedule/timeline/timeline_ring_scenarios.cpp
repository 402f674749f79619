// Scenarios 1 to 4 of the timeline suite: one day of a synchronized ring, cold or warm, and how
// its dwells, common moves, shots and carrier intervals come out.
#include <iostream>
#include <iterator>

#include "scheduler/timing/timeline_dates.h"
#include "scheduler/timing/timing_vocabulary.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "selfcheck/schedule/timing/timing_expect.h"

namespace zarncli {
namespace {

// Totals over the lanes of all stations, so a common move counts once per lane: 18 moves of a
// three-station ring give 54 Move intervals.
std::int64_t gTimelineRingIntervalCount(const TzMachineTimeline& timeline, TzTimelineIntervalKind kind) {
    std::int64_t count = 0;
    for (const TzTimelineLane& lane : timeline.lanes)
        for (const TzTimelineInterval& interval : lane.intervals)
            if (interval.kind == kind) ++count;
    return count;
}

// Replaces the whole set of phase times in every recipe but carries the recipe's own pre-cooling
// window across, because the callers fill in only the other six windows and the assignment would
// overwrite it with whatever their struct holds.
void oSetTimelineRingRecipes(TzProblem& problem, const TzMoldCycleTimes& times) {
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        const TzDurationWindow preCooling = recipe.cycleTimes.preCooling;
        recipe.cycleTimes = times;
        recipe.cycleTimes.preCooling = preCooling;
    }
}

// "  unbalanced dwell <i>: [<begin>,<end>), complete=<0|1>; <carrier>@<station> required=<m>
// active=<shot>..." for every dwell.
void oPrintTimelineRingDwells(const TzMachineTimeline& timeline) {
    for (const TzTimelineDwell& dwell : timeline.dwells) {
        std::wstring line = L"  unbalanced dwell " + std::to_wstring(dwell.dwellIndex) + L": [" +
                            std::to_wstring(dwell.beginOffset) + L"," + std::to_wstring(dwell.endOffset) +
                            L"), complete=" + (dwell.qComplete ? L"1" : L"0");
        for (const TzDwellPosition& position : dwell.positions)
            line += L"; " + position.carrierId + L"@" + position.stationId +
                    L" required=" + std::to_wstring(position.requiredWorkMinutes) +
                    L" active=" + position.activeShotIdAtBegin;
        std::wcout << line + L"\n";
    }
}

// Runs both warm scenarios on one ring. Six scheduled shots after the opening ones take nine
// dwells: the last shot is charged in the sixth, heated in the seventh, cooled in the eighth and
// demolded in the ninth. The flag changes the phase minutes and the expected offsets, while the
// dwell and move counts stay the same.
void oTimelineTestPipeline(bool unbalanced, TqCliErrorList& errors) {
    TzProblem problem = gTimelineTestProblem(3, true);
    // A known length of zero minutes, which differs from an unknown one: the window has a basis
    // and no negative minutes.
    const TzDurationWindow zero = {0, 0, 0, TzTimingBasis::Standard};
    TzMoldCycleTimes times;
    times.heating = {14, 14, 14, TzTimingBasis::Standard};
    times.mounting = zero;
    times.unmounting = zero;
    if (unbalanced) {
        // Heating is the bottleneck here: service needs 5 + 5 = 10 minutes and cooling 12, so the
        // ring waits 14 for the oven. The cooling maximum of 14 just admits that residence.
        times.chargeAndClose = {5, 5, 5, TzTimingBasis::Measured};
        times.cooling = {12, 12, 14, TzTimingBasis::Standard};
        times.demolding = {5, 5, 5, TzTimingBasis::Measured};
    } else {
        // Demolding plus charging is 7 + 7 = 14, equal to heating and cooling, so no station waits
        // for another while the ring is full.
        times.chargeAndClose = {7, 7, 7, TzTimingBasis::Measured};
        times.cooling = {14, 14, 14, TzTimingBasis::Standard};
        times.demolding = {7, 7, 7, TzTimingBasis::Measured};
    }
    oSetTimelineRingRecipes(problem, times);
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 2, true);

    const TzMachineTimeline timeline = gTimelineTestFirstTimeline(problem, candidate);
    // Eight moves of 2 minutes make 16. Balanced, eight dwells of 14 and a final demolding of 7
    // give 112 + 7 + 16 = 135. Unbalanced, the oven is empty in the eighth dwell, so cooling alone
    // sets it to 12: 7 * 14 + 12 + 5 + 16 = 131.
    oExpectTimelineEnd(timeline, unbalanced ? 131 : 135, errors);
    oExpectInt(L"warm dwells", static_cast<std::int64_t>(timeline.dwells.size()), 9, errors);
    oExpectInt(L"warm moves", static_cast<std::int64_t>(timeline.moves.size()), 8, errors);
    oExpectInt(L"first dwell", gTimelineTestAt(timeline.dwells, 0).endOffset, 14, errors);
    oExpectInt(L"second dwell begin", gTimelineTestAt(timeline.dwells, 1).beginOffset, 16, errors);
    // Index 0 is the shot the first carrier opens with, so its first scheduled shot comes second.
    const TzProjectedArmShot& scheduled = gTimelineTestAt(timeline.projectedShots, 1);
    // Charging starts only once the opening shot is demolded in the same dwell, after 7 or 5
    // minutes. A missing offset becomes -1, which fails the check instead of throwing.
    oExpectInt(L"first scheduled begin", scheduled.beginOffset.value_or(-1), unbalanced ? 5 : 7, errors);
    // The shot returns to service in the fourth dwell, which begins at 3 * (14 + 2) = 48;
    // demolding then ends at 55 or 53.
    oExpectInt(L"first scheduled end", scheduled.endOffset.value_or(-1), unbalanced ? 53 : 55, errors);
    oExpectBool(L"opening history incomplete", timeline.status == TzTimelineStatus::Incomplete, true, errors);
    if (!unbalanced) return;

    oPrintTimelineRingDwells(timeline);
    // The residence in the cooler stays at 14 because heating still needs it, so a maximum of 13
    // is exceeded. The conflict must not cost the timeline its dwells.
    gTimelineTestAt(problem.moldCycleRecipes, 0).cycleTimes.cooling.maximumMinutes = 13;
    const TzMachineTimeline overexposed = gTimelineTestFirstTimeline(problem, candidate);
    oExpectBool(L"cooling conflict remains drawable",
                overexposed.status == TzTimelineStatus::Conflict && !overexposed.dwells.empty(), true, errors);
}

}  // namespace

TzMachineTimeline gTimelineTestFirstTimeline(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    // The projected list is a temporary that ends with this statement, so returning by value is
    // what keeps the timeline usable by the callers.
    return gTimelineTestAt(gProjectCandidateTimelines(problem, candidate), 0);
}

void oTimelineTestColdDayScenario(TqCliErrorList& errors) {
    TzProblem problem = gTimelineTestProblem(3, false);
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 6, false);

    const TzMachineTimeline cold = gTimelineTestFirstTimeline(problem, candidate);
    // Only one carrier is loaded, so nothing overlaps. The dwells are 10 for the first service, 30
    // of heating and cooling for each of six shots, 11 for each of five services between shots and
    // 7 for the last demolding: 10 + 180 + 55 + 7 = 252, plus 18 moves of 2 minutes.
    oExpectTimelineEnd(cold, 288, errors);
    oExpectInt(L"cold dwells", static_cast<std::int64_t>(cold.dwells.size()), 19, errors);
    oExpectInt(L"cold moves", static_cast<std::int64_t>(cold.moves.size()), 18, errors);
    oExpectBool(L"cold complete", cold.status == TzTimelineStatus::Complete && cold.qDrained, true, errors);
    oExpectInt(L"first demold end", gTimelineTestAt(cold.projectedShots, 0).endOffset.value_or(-1), 53, errors);
    oExpectInt(L"first move begin", gTimelineTestAt(cold.moves, 0).beginOffset, 10, errors);
    // Twelve thermal items, two items in each of the six dwells that charge a shot, and the final
    // demolding.
    oExpectInt(L"per-item work", gTimelineRingIntervalCount(cold, TzTimelineIntervalKind::Work), 25, errors);
    // One station works in each of the 19 dwells, and the other two lanes show slack: 19 * 2 = 38.
    oExpectInt(L"slack", gTimelineRingIntervalCount(cold, TzTimelineIntervalKind::Slack), 38, errors);
    oExpectInt(L"lane moves", gTimelineRingIntervalCount(cold, TzTimelineIntervalKind::Move), 54, errors);

    // Carrier A now opens at OVEN, two stations before SERVICE.
    const wchar_t* const openingStations[] = {L"OVEN", L"COOLER", L"SERVICE"};
    TzMachineDayConfig& config = gTimelineTestAt(problem.machineDayConfigs, 0);
    // The order of the names follows the order of the opening states, whose first entry is carrier
    // A.
    for (std::size_t k = 0; k < std::size(openingStations); ++k)
        gTimelineTestAt(config.carrierOpeningStates, k).stationId = openingStations[k];
    const TzMachineTimeline preRolled = gTimelineTestFirstTimeline(problem, candidate);
    // Two extra moves of 2 minutes bring A to SERVICE before any work, so the end shifts from 288
    // to 292 and the moves from 18 to 20.
    oExpectTimelineEnd(preRolled, 292, errors);
    oExpectInt(L"pre-roll common moves", static_cast<std::int64_t>(preRolled.moves.size()), 20, errors);
    oExpectInt(L"pre-roll begins at zero", gTimelineTestAt(preRolled.moves, 0).beginOffset, 0, errors);
    oExpectInt(L"first work begins after real moves",
               gTimelineTestAt(preRolled.projectedShots, 0).beginOffset.value_or(-1), 4, errors);
}

void oTimelineTestBalancedPipelineScenario(TqCliErrorList& errors) { oTimelineTestPipeline(false, errors); }

void oTimelineTestUnbalancedPipelineScenario(TqCliErrorList& errors) { oTimelineTestPipeline(true, errors); }

// Checks how one heating is shared by two stations, then reuses the same problem and loads with a
// changed heating window. Each projection reads the problem as it stands at the call, so the order
// of the edits matters.
void oTimelineTestTwoOvenScenario(TqCliErrorList& errors) {
    TzProblem problem = gTimelineTestProblem(4, true);
    const TzDurationWindow zero = {0, 0, 0, TzTimingBasis::Standard};
    TzMoldCycleTimes times;
    times.chargeAndClose = {4, 4, 4, TzTimingBasis::Standard};
    // The target of 21 is split into 10 and 11 minutes. Cooling holds each dwell at 12, so a shot
    // really spends 2 * 12 = 24 minutes in the ovens, exactly the maximum allowed.
    times.heating = {21, 21, 24, TzTimingBasis::Standard};
    times.cooling = {12, 12, 12, TzTimingBasis::Standard};
    times.demolding = {4, 4, 4, TzTimingBasis::Standard};
    times.mounting = zero;
    times.unmounting = zero;
    oSetTimelineRingRecipes(problem, times);
    for (TzTransition& transition : gTimelineTestAt(problem.machineTopologies, 0).transitions)
        transition.duration = {1, 1, 1, TzTimingBasis::Standard};
    TzFactoryScheduleCand candidate;
    oTimelineTestLoads(candidate, problem, 2, true);

    const TzMachineTimeline split = gTimelineTestFirstTimeline(problem, candidate);
    oExpectInt(L"first two-oven dwell", gTimelineTestAt(split.dwells, 0).endOffset, 12, errors);
    oExpectInt(L"second two-oven dwell begin", gTimelineTestAt(split.dwells, 1).beginOffset, 13, errors);
    const TzProjectedArmShot& scheduled = gTimelineTestAt(split.projectedShots, 1);
    oExpectInt(L"scheduled heat exposure", gTimelineTestAt(scheduled.exposures, 0).actualMinutes, 24, errors);
    // Lane 0 is not an oven; the two ovens follow it in ring order. Both references point into the
    // timeline above, which must outlive them.
    const std::vector<TzTimelineInterval>& oven1 = gTimelineTestAt(split.lanes, 1).intervals;
    const std::vector<TzTimelineInterval>& oven2 = gTimelineTestAt(split.lanes, 2).intervals;
    oExpectInt(L"oven-1 Work", gTimelineTestAt(oven1, 0).endOffset, 10, errors);
    // The dwell of 12 leaves 12 - 10 = 2 minutes idle in the first oven and 12 - 11 = 1 in the
    // second.
    oExpectInt(L"oven-1 Slack", gTimelineTestAt(oven1, 1).endOffset - gTimelineTestAt(oven1, 1).beginOffset, 2,
               errors);
    oExpectInt(L"oven-2 Work", gTimelineTestAt(oven2, 0).endOffset, 11, errors);
    oExpectInt(L"oven-2 Slack", gTimelineTestAt(oven2, 1).endOffset - gTimelineTestAt(oven2, 1).beginOffset, 1,
               errors);

    // A minimum that the visible part of C's opening heating cannot reach.
    TzDurationWindow& heating = gTimelineTestAt(problem.moldCycleRecipes, 0).cycleTimes.heating;
    heating.minimumMinutes = 20;
    const TzMachineTimeline suffix = gTimelineTestFirstTimeline(problem, candidate);
    // Each carrier contributes its opening shot and two scheduled ones, so the third carrier's
    // opening shot is at index 2 * 3 = 6.
    const TzProjectedArmShot& opening = gTimelineTestAt(suffix.projectedShots, 6);
    const TzPhaseExposure& visible = gTimelineTestAt(opening.exposures, 0);
    // Only the stay in the second oven falls within the day. Its 12 minutes are below the minimum
    // of 20, but the earlier part is unknown, so the finding is a note and not an error.
    oExpectInt(L"oven-2 visible suffix", visible.actualMinutes, 12, errors);
    oExpectBool(L"oven-2 history missing", visible.qCompletePhaseHistory, false, errors);
    oExpectTimingFinding(suffix.diagnostics, L"TIMELINE_EXPOSURE_UNPROVABLE",
                         std::wstring(kTimelineTestDate) + L"|X|" + opening.shotId + L"|heating",
                         TzTimingDiagnosticSeverity::Note, errors);

    // The residence of 24 minutes now exceeds the maximum by one, and for a scheduled shot both
    // oven stays are visible, so the excess is proven.
    heating.maximumMinutes = 23;
    const TzMachineTimeline overheated = gTimelineTestFirstTimeline(problem, candidate);
    oExpectBool(L"two-oven maximum conflict", overheated.status == TzTimelineStatus::Conflict, true, errors);
}

}  // namespace zarncli
