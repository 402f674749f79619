// Scenarios 17 to 19 of the timeline suite, over ring fixtures of the case library: the station
// order of a six-station ring and the stations its four carriers hold dwell by dwell; the shot a
// carrier keeps when the projection stops at an unknown charge; and a first slot whose mount
// waits for the unmount upstream, with consecutive empty passes that keep their boundaries.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "service/schedule/schedule_timeline_json.h"

namespace zarncli {
namespace {

struct TqRingCaseDwellRow {
    std::vector<std::wstring> stations;
    std::int64_t minutes;
};

// The objects of the dwells array of a timeline's serve JSON.
std::vector<std::string> gRingCaseServeDwells(const TzMachineTimeline& timeline, const TzProblem& problem) {
    return gJsonObjectTexts(gJsonScopeText(gServeScheduleTimelineJson(timeline, problem), "dwells", '[', ']', true));
}

std::vector<std::string> gRingCaseServePositions(const std::string& dwell) {
    return gJsonObjectTexts(gJsonScopeText(dwell, "positions", '[', ']', true));
}

const TzTimelineInterval* gRingCaseFirstWork(const TzTimelineLane& lane, TzCyclePhase phase) {
    const auto found = std::find_if(lane.intervals.begin(), lane.intervals.end(), [&](const TzTimelineInterval& i) {
        return i.kind == TzTimelineIntervalKind::Work && i.phase == phase;
    });
    return found == lane.intervals.end() ? nullptr : &*found;
}

// One run of part one: the single load on A reopened with A's opening at `openingStation`.
void oRingCaseUpstreamRun(TqCliScheduleCase& scheduleCase, const wchar_t* openingStation, bool qFirstRun,
                          TqCliErrorList& errors) {
    TzMachineDayConfig& config = gTimelineTestAt(scheduleCase.problem.machineDayConfigs, 0);
    gTimelineTestAt(config.carrierOpeningStates, 0).stationId = openingStation;
    const TzResult reopened = gTimelineTestReopen(scheduleCase);
    oExpectBool(L"upstream preparation fixture accepted", reopened.qStoredPlanRejected, false, errors);
    const TzMachineTimeline& timeline = gTimelineTestReopenedTimeline(reopened);
    const TzTimelineLane& lane = gTimelineTestAt(timeline.lanes, 0);
    const TzTimelineInterval* unmount = gRingCaseFirstWork(lane, TzCyclePhase::Unmounting);
    const TzTimelineInterval* mount = gRingCaseFirstWork(lane, TzCyclePhase::Mounting);
    oExpectBool(L"unmount at S5 then mount at S1",
                unmount != nullptr && mount != nullptr && unmount->stationId == L"S5" && mount->stationId == L"S1" &&
                    unmount->endOffset < mount->beginOffset,
                true, errors);
    bool qSlotAtUnmount = false;
    if (unmount != nullptr) {
        const TzCycleSpan& slotOne = gTimelineTestAt(lane.cycleSpans, 0);
        qSlotAtUnmount = slotOne.beginOffset == unmount->beginOffset;
    }
    oExpectBool(L"slot one begins at its unmount", qSlotAtUnmount, true, errors);
    if (!qFirstRun) return;
    const TzDwellPosition& first = gTimelineTestAt(gTimelineTestAt(timeline.dwells, 0).positions, 0);
    oExpectBool(L"initial charging position waits for upstream work", first.requiredWorkMinutes == 0, true, errors);
}

}  // namespace

void oTimelineTestSixStationScenario(TqCliErrorList& errors) {
    // A, B, C and D open at S1, WAIT, COOL1 and COOL2 and each index moves all of them one
    // station on; the oven takes 30, each cooler 10, the services 30 or 10.
    static const std::vector<TqRingCaseDwellRow> firstRevolution = {
        {{L"S1", L"WAIT", L"COOL1", L"COOL2"}, 30}, {{L"WAIT", L"OVEN", L"COOL2", L"S5"}, 30},
        {{L"OVEN", L"COOL1", L"S5", L"S1"}, 30},    {{L"COOL1", L"COOL2", L"S1", L"WAIT"}, 10},
        {{L"COOL2", L"S5", L"WAIT", L"OVEN"}, 30},  {{L"S5", L"S1", L"OVEN", L"COOL1"}, 30},
    };
    const TqCliScheduleCase scheduleCase = gTimelineTestCase(L"k1c1_ring_four_on_six.json");
    const TzResult reopened = gTimelineTestReopen(scheduleCase);
    oExpectBool(L"stored ring accepted", reopened.qStoredPlanRejected, false, errors);
    const TzMachineTimeline& timeline = gTimelineTestReopenedTimeline(reopened);
    const std::vector<std::wstring> ring = {L"S1", L"WAIT", L"OVEN", L"COOL1", L"COOL2", L"S5"};
    oExpectBool(L"ring order from transitions", timeline.ringStationIds == ring, true, errors);
    for (std::size_t i = 0; i < firstRevolution.size(); ++i) {
        const TzTimelineDwell& dwell = gTimelineTestAt(timeline.dwells, i);
        std::vector<std::wstring> stations;
        for (const TzDwellPosition& position : dwell.positions) stations.push_back(position.stationId);
        oExpectBool(L"occupied stations by carrier", stations == firstRevolution[i].stations, true, errors);
        oExpectInt(L"first revolution dwell", dwell.endOffset - dwell.beginOffset, firstRevolution[i].minutes, errors);
    }
    const std::vector<std::string> dwells = gRingCaseServeDwells(timeline, scheduleCase.problem);
    oExpectInt(L"serve skips two empty stations",
               static_cast<std::int64_t>(gRingCaseServePositions(gTimelineTestAt(dwells, 0)).size()), 4, errors);
}

void oTimelineTestUnknownChargeScenario(TqCliErrorList& errors) {
    for (const wchar_t* fileName : {L"k1c1_ring_unknown_charge.json", L"k1c1_ring_unknown_charge_short_mount.json"}) {
        const TqCliScheduleCase scheduleCase = gTimelineTestCase(fileName);
        const TzResult reopened = gTimelineTestReopen(scheduleCase);
        const std::vector<std::string> dwells =
            gRingCaseServeDwells(gTimelineTestReopenedTimeline(reopened), scheduleCase.problem);
        // An empty list asks for the element at the largest index, which is not there either.
        for (const std::string& position : gRingCaseServePositions(gTimelineTestAt(dwells, dwells.size() - 1))) {
            if (gOptionalJsonString(position, "armId", std::wstring()) != L"D") continue;
            oExpectText(L"charging continues D3", gOptionalJsonString(position, "shotId", std::wstring()),
                        L"scheduled|stored-plan|2026-09-07|X|D|3", errors);
            oExpectBool(L"no new or ending role for D3",
                        gJsonValueOffset(position, "startingShotId") == kJsonNpos &&
                            gJsonValueOffset(position, "endingShotId") == kJsonNpos,
                        true, errors);
        }
    }
}

void oTimelineTestUpstreamPreparationScenario(TqCliErrorList& errors) {
    // Part one: D's load of cycle 3 alone, moved to A's first slot; A holds a copy of another
    // mold, so the slot starts with its unmount at S5 whether A opens at S1 or at S5.
    TqCliScheduleCase scheduleCase = gTimelineTestCase(L"k1c1_ring_split_service.json");
    std::vector<TzStoredPlanLoadEntry>& loads = scheduleCase.plan.loads;
    const auto found = std::find_if(loads.begin(), loads.end(), [](const TzStoredPlanLoadEntry& load) {
        return load.armId == L"D" && load.cycleIndex == 3;
    });
    TzStoredPlanLoadEntry moved = gTimelineTestAt(loads, static_cast<std::size_t>(found - loads.begin()));
    moved.armId = L"A";
    moved.cycleIndex = 1;
    loads = {moved};
    oRingCaseUpstreamRun(scheduleCase, L"S1", true, errors);
    oRingCaseUpstreamRun(scheduleCase, L"S5", false, errors);

    // Part two: the cold six-shot day with cycles 2 and 3 left empty between 1 and 4.
    scheduleCase = gTimelineTestCase(L"m2c_cold_six.json");
    std::erase_if(scheduleCase.plan.loads,
                  [](const TzStoredPlanLoadEntry& load) { return load.cycleIndex != 1 && load.cycleIndex != 4; });
    const TzResult reopened = gTimelineTestReopen(scheduleCase);
    const TzTimelineLane& lane = gTimelineTestAt(gTimelineTestReopenedTimeline(reopened).lanes, 0);
    const TzCycleSpan& second = gTimelineTestAt(lane.cycleSpans, 1);
    const TzCycleSpan& third = gTimelineTestAt(lane.cycleSpans, 2);
    const TzCycleSpan& fourth = gTimelineTestAt(lane.cycleSpans, 3);
    oExpectBool(L"two unchanged empty passes",
                second.beginOffset == 53 && second.endOffset == 59 && third.beginOffset == 59 &&
                    third.endOffset == 65 && fourth.beginOffset == 65,
                true, errors);
}

}  // namespace zarncli
