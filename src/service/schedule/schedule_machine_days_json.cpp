/*
 * Writes the machine-day configurations of a session's problem as JSON objects. The selected
 * candidate's records are first indexed by date and machine id; the draft, the append that follows
 * it and the one-pass array all look a configuration up in that index and go through one writer,
 * so measured and written text come from the same code. The single-day function takes its clock
 * and timeline from the caller instead. The indexes hold pointers and string views into the
 * session, so the session must stay unchanged from the gathering to the last write.
 */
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

// The first record of each pair in list order; the keys point into the records.
template <typename TzRecord>
std::map<TzMachineDayRecordKey, const TzRecord*> gFirstRecordByMachineDay(const std::vector<TzRecord>& records) {
    std::map<TzMachineDayRecordKey, const TzRecord*> table;
    // emplace leaves a key that is already there alone, so a second record of the same date and
    // machine is passed over. The loop variable has to be a reference: the table keeps its
    // address, which must be that of the vector's element.
    for (const TzRecord& record : records) table.emplace(TzMachineDayRecordKey{record.date, record.machineId}, &record);
    return table;
}

// null keeps an unknown figure apart from a known 0; `minutes` is not looked at then.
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
    // In the other timing states the start and pitch are not used at all, and the array stays
    // empty.
    const bool qGrid = clock.gridTimingState == TzClockTimingState::Nominal ||
                       clock.gridTimingState == TzClockTimingState::Derived;
    if (qGrid) {
        for (std::int32_t k = 1; k <= config.cycleSlotCount; ++k) {
            // Slots count from 1, so slot 1 begins at the window's start. With a start of 1380 and
            // a pitch of 45, slot 3 runs from 1380 + 2 * 45 = 1470 to 1515, beyond the 1440
            // minutes of a day. The 64-bit factor keeps a large slot count from overflowing the
            // product.
            const std::int64_t start = clock.windowStartMinute + std::int64_t{k - 1} * clock.pitchMinutes;
            if (k > 1) out += ',';
            // The first key carries the object's opening brace, which is why only the closing one
            // is added by hand.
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
    // Without a machine day record the id is put together from the configuration: date D and
    // machine M give D|M.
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
    // The configuration decides whether these members appear, but the clock supplies their values.
    // Shift boundaries alone bring the window along; with neither, all three members are left out
    // rather than written as null.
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
        // An arm without a clock at its position makes at() throw std::out_of_range, with part of
        // the object already in `out`. Reordering the arms without their clocks would pair them
        // wrongly and raise no error.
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

// The writer of a configuration's day as the array holds it, with the records of its date and
// machine; the measuring and the writing of the array both go through it.
auto gConfiguredDayWriter(const TqServeScheduleSession& session, TqServeScheduleMachineDaySources& sources) {
    // Both captures are references, so the writer must not outlive the session or the sources. The
    // sources are not const because the arms' text is written through the shared run cache.
    return [&session, &sources](std::string& out, const TzMachineDayConfig& config) {
        const TzMachineDayRecordKey key{config.date, config.machineId};
        const auto timeline = sources.timelines.find(key);
        const auto machineDay = sources.machineDays.find(key);
        // The clock is the one required record: at() throws when it is missing, while a missing
        // timeline or machine day only becomes a null pointer below.
        const TzMachineDayClock& clock = *sources.clocks.at(key);
        oAppendOneMachineDayJson(out, session, config,
                                 machineDay == sources.machineDays.end() ? nullptr : machineDay->second,
                                 timeline == sources.timelines.end() ? nullptr : timeline->second, clock, sources.runs);
    };
}

}  // namespace

std::string gServeScheduleMachineDayJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                         const TzMachineTimeline* timeline, const TzMachineDayClock& clock) {
    std::string out;
    // This cache lasts for one call, so it is shared by the arms of this day but not with other
    // days written the same way.
    TqServeScheduleArmRunsCache runs;
    oAppendOneMachineDayJson(out, session, config, gServeScheduleMachineDay(session, config), timeline, clock, runs);
    return out;
}

TqServeScheduleMachineDaySources gServeScheduleMachineDaySources(const TqServeScheduleSession& session) {
    TqServeScheduleMachineDaySources sources;
    if (!session.qSelected) return sources;
    sources.clocks = gFirstRecordByMachineDay(session.selected.clocks);
    sources.timelines = gFirstRecordByMachineDay(session.selected.timelines);
    sources.machineDays = gFirstRecordByMachineDay(session.selected.machineDays);
    return sources;
}

TzJsonArrayDraft gServeScheduleMachineDaysDraft(const TqServeScheduleSession& session,
                                                TqServeScheduleMachineDaySources& sources, std::uint64_t& keepBytes) {
    // This check has to come before the writer is used: the problem may well have configurations
    // while the clock table is empty, and the first lookup would then throw.
    if (!session.qSelected) return {};
    return gJsonArrayDraft(session.problem.machineDayConfigs, gConfiguredDayWriter(session, sources), keepBytes);
}

void oAppendScheduleMachineDaysJson(std::string& out, const TqServeScheduleSession& session,
                                    TqServeScheduleMachineDaySources& sources, TzJsonArrayDraft& draft) {
    if (!session.qSelected) {
        out += "[]";
        return;
    }
    // The configurations, session and sources must be the ones the draft was made from, since the
    // draft's measurements hold only for that text.
    oAppendJsonArrayDraft(out, draft, session.problem.machineDayConfigs, gConfiguredDayWriter(session, sources));
}

std::string gServeScheduleMachineDaysJson(const TqServeScheduleSession& session) {
    TqServeScheduleMachineDaySources sources = gServeScheduleMachineDaySources(session);
    std::string out;
    if (!session.qSelected) {
        out = "[]";
    } else {
        // No draft is needed here: the text grows in a local string, which is dropped if a missing
        // clock throws.
        oAppendJsonArray(out, session.problem.machineDayConfigs, gConfiguredDayWriter(session, sources));
    }
    return out;
}

}  // namespace zarncli
