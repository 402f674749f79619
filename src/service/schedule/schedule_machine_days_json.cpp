#include "service/schedule/schedule_machine_days_json.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

#include "service/schedule/schedule_arm_clock_json.h"
#include "service/schedule/schedule_arm_json.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_session_lookups.h"
#include "service/schedule/schedule_timeline_json.h"

namespace zarncli {

namespace {

// (date, machine id), each compared by its code units.
using TzMachineDayRecordKey = std::pair<std::wstring_view, std::wstring_view>;

// The first record of each pair in list order; the keys point into the records.
template <typename TzRecord>
std::map<TzMachineDayRecordKey, const TzRecord*> gFirstRecordByMachineDay(const std::vector<TzRecord>& records) {
    std::map<TzMachineDayRecordKey, const TzRecord*> table;
    for (const TzRecord& record : records) table.emplace(TzMachineDayRecordKey{record.date, record.machineId}, &record);
    return table;
}

void oAppendMachineDayKnownMinutes(std::string& out, bool qKnown, std::int64_t minutes) {
    if (qKnown) {
        oAppendJsonInteger(out, minutes);
    } else {
        out += "null";
    }
}

// One span per cycle slot on the day's grid, laid from the window's start at the clock's pitch,
// neither clipped to the window nor wrapped at midnight; none without a grid.
void oAppendMachineDayCycleSpans(std::string& out, const TzMachineDayConfig& config, const TzMachineDayClock& clock) {
    out += '[';
    const bool qGrid = clock.gridTimingState == TzClockTimingState::Nominal ||
                       clock.gridTimingState == TzClockTimingState::Derived;
    if (qGrid) {
        for (std::int32_t k = 1; k <= config.cycleSlotCount; ++k) {
            const std::int64_t start = clock.windowStartMinute + std::int64_t{k - 1} * clock.pitchMinutes;
            if (k > 1) out += ',';
            oAppendJsonIntegerMembers(out, {{"{\"cycleIndex\":", k},
                                            {",\"startMinuteOfDay\":", start},
                                            {",\"endMinuteOfDay\":", start + clock.pitchMinutes}});
            out += '}';
        }
    }
    out += ']';
}

// `machineDay` is what gServeScheduleMachineDay answers for the configuration.
void oAppendOneMachineDayJson(std::string& out, const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                              const TzMachineDay* machineDay, const TzMachineTimeline* timeline,
                              const TzMachineDayClock& clock, TqServeScheduleArmRunsCache& runs) {
    out += "{\"machineDayId\":";
    if (machineDay != nullptr) {
        oAppendJsonString(out, machineDay->machineDayId);
    } else {
        oAppendJsonString(out, config.date + L"|" + config.machineId);
    }
    out += ",\"date\":";
    oAppendJsonString(out, config.date);
    out += ",\"machineId\":";
    oAppendJsonString(out, config.machineId);
    out += ",\"qOpen\":";
    oAppendJsonTruth(out, config.qAvailable);
    oAppendJsonIntegerMembers(out, {{",\"cycleSlotCount\":", config.cycleSlotCount},
                                    {",\"nominalCycleMinutes\":", config.nominalCycleMinutes},
                                    {",\"declaredTurnsPerArm\":", config.declaredTurnsPerArm}});
    // The clock holds the day's own window or the problem's default one; it is shown when the
    // configuration states a window or shift boundaries of its own.
    const bool qOwnWindow = config.machineDayStartMinute.has_value() || config.machineDayEndMinute.has_value();
    if (qOwnWindow || !config.shiftBoundaryMinutes.empty()) {
        oAppendJsonIntegerMembers(out, {{",\"windowStartMinute\":", clock.windowStartMinute},
                                        {",\"windowEndMinute\":", clock.windowEndMinute}});
        out += ",\"shiftBoundaryMinutes\":";
        oAppendJsonArray(out, clock.shiftBoundaryMinutes,
                         [](std::string& text, std::int32_t minute) { oAppendJsonInteger(text, minute); });
    }
    oAppendJsonIntegerMembers(out, {{",\"pitchMinutes\":", clock.pitchMinutes}});
    out += ",\"overHeatingMinutes\":";
    oAppendMachineDayKnownMinutes(out, clock.qOverHeatingKnown, clock.overHeatingMinutes);
    out += ",\"idleOvenMinutes\":";
    oAppendMachineDayKnownMinutes(out, clock.qIdleOvenKnown, clock.idleOvenMinutes);
    oAppendJsonIntegerMembers(out, {{",\"openIssueCount\":", static_cast<std::int64_t>(clock.diagnostics.size())}});
    out += ",\"timingState\":";
    out += gServeScheduleTimingStateJson(clock.timingState);
    out += ",\"cycleSpans\":";
    oAppendMachineDayCycleSpans(out, config, clock);
    out += ",\"arms\":[";
    // Arm clocks follow the configuration's arms by position, not by id.
    for (std::size_t i = 0; i < config.arms.size(); ++i) {
        if (i > 0) out += ',';
        out += gServeScheduleArmJson(session, config, config.arms[i], machineDay, timeline, clock.armClocks.at(i),
                                     runs);
    }
    out += ']';
    if (timeline != nullptr) {
        out += ",\"timeline\":";
        out += gServeScheduleTimelineJson(*timeline, session.problem);
    }
    out += '}';
}

}  // namespace

std::string gServeScheduleMachineDayJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                         const TzMachineTimeline* timeline, const TzMachineDayClock& clock) {
    std::string out;
    TqServeScheduleArmRunsCache runs;
    oAppendOneMachineDayJson(out, session, config, gServeScheduleMachineDay(session, config), timeline, clock, runs);
    return out;
}

std::uint64_t oAppendScheduleMachineDaysJson(std::string& out, const TqServeScheduleSession& session,
                                             std::size_t roomAfter, std::uint64_t keepWithin) {
    if (!session.qSelected) {
        out += "[]";
        return 2;
    }
    const auto clocks = gFirstRecordByMachineDay(session.selected.clocks);
    const auto timelines = gFirstRecordByMachineDay(session.selected.timelines);
    const auto machineDays = gFirstRecordByMachineDay(session.selected.machineDays);
    // An arm's runs are worked out once for all the dates it is written on.
    TqServeScheduleArmRunsCache runs;
    // Each day is written apart and the whole text joined into room made once: a long array
    // grown in place would be copied over and over into fresh memory. Once the text would pass
    // `keepWithin` the days are only measured, each let go as soon as it is written.
    std::vector<std::string> days;
    days.reserve(session.problem.machineDayConfigs.size());
    std::uint64_t arrayBytes = 2;  // the brackets, then each day with a comma before all but the first
    bool qKept = true;
    for (const TzMachineDayConfig& config : session.problem.machineDayConfigs) {
        const TzMachineDayRecordKey key{config.date, config.machineId};
        const auto timeline = timelines.find(key);
        const auto machineDay = machineDays.find(key);
        const TzMachineDayClock& clock = *clocks.at(key);
        const bool qFirst = arrayBytes == 2;
        std::string& day = qKept ? days.emplace_back() : days.front();
        day.clear();
        oAppendOneMachineDayJson(day, session, config, machineDay == machineDays.end() ? nullptr : machineDay->second,
                                 timeline == timelines.end() ? nullptr : timeline->second, clock, runs);
        arrayBytes += day.size() + (qFirst ? 0 : 1);
        if (qKept && out.size() + arrayBytes + roomAfter > keepWithin) {
            qKept = false;
            days.erase(days.begin() + 1, days.end());
        }
    }
    if (!qKept) return arrayBytes;
    out.reserve(static_cast<std::size_t>(out.size() + arrayBytes + roomAfter));
    oAppendJsonArray(out, days, [](std::string& text, const std::string& day) { text += day; });
    return arrayBytes;
}

std::string gServeScheduleMachineDaysJson(const TqServeScheduleSession& session) {
    std::string out;
    oAppendScheduleMachineDaysJson(out, session);
    return out;
}

}  // namespace zarncli
