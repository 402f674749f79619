/*
 * Writes room stretches as JSON by appending to one string that is handed down through all the
 * nested writers, so no part is built separately and copied in. The array writer calls the stretch
 * writer for each element, which in turn calls the interval, continuation and diagnostic writers.
 * The two functions that return a string wrap the appending ones for callers with no text of their
 * own to extend.
 */
#include "service/schedule/schedule_room_stretches_json.h"

#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_json_text.h"

namespace zarncli {

namespace {

// {"3":1,"4":2}: the begin cycle of each run that goes on past the stretch's date, ascending,
// with the value the room search recorded for it.
void oAppendRoomContinuationJson(std::string& out, const std::map<std::int32_t, std::int32_t>& continuation) {
    out += '{';
    bool qFirst = true;
    for (const auto& [begin, value] : continuation) {
        if (!qFirst) out += ',';
        qFirst = false;
        // JSON keys must be strings, so the begin cycle is quoted while its value stays a number.
        out += '"';
        oAppendJsonInteger(out, begin);
        out += "\":";
        oAppendJsonInteger(out, value);
    }
    out += '}';
}

void oAppendRoomStretchJson(std::string& out, const TzRoomStretch& stretch) {
    out += "{\"date\":";
    oAppendJsonString(out, stretch.date);
    out += ",\"machineId\":";
    oAppendJsonString(out, stretch.machineId);
    out += ",\"armId\":";
    oAppendJsonString(out, stretch.armId);
    oAppendJsonIntegerMembers(out, {{",\"beginCycleIndex\":", stretch.beginCycleIndex},
                                    {",\"endCycleIndex\":", stretch.endCycleIndex}});
    out += ",\"qRoom\":";
    oAppendJsonTruth(out, stretch.qRoom);
    // qRoom alone picks the members. "validBegins" is written even when empty, as [], whereas
    // "continuation", "reason" and "checkBegins" are left out when there is nothing to show, so a
    // reader of the answer must accept their absence.
    if (stretch.qRoom) {
        out += ",\"validBegins\":";
        oAppendBeginIntervalsJson(out, stretch.validBegins);
        if (!stretch.continuation.empty()) {
            out += ",\"continuation\":";
            oAppendRoomContinuationJson(out, stretch.continuation);
        }
    } else {
        if (!stretch.reason.code.empty()) {
            out += ",\"reason\":";
            oAppendScheduleDiagnosticJson(out, stretch.reason);
        }
        if (!stretch.checkBegins.empty()) {
            out += ",\"checkBegins\":";
            oAppendBeginIntervalsJson(out, stretch.checkBegins);
        }
    }
    out += '}';
}

}  // namespace

// Intervals {3,5} and {9,9} give [[3,5],[9,9]]; a single begin still takes both numbers.
void oAppendBeginIntervalsJson(std::string& out, const std::vector<TzBeginInterval>& intervals) {
    oAppendJsonArray(out, intervals, [](std::string& text, const TzBeginInterval& interval) {
        text += '[';
        oAppendJsonInteger(text, interval.first);
        text += ',';
        oAppendJsonInteger(text, interval.second);
        text += ']';
    });
}

void oAppendRoomStretchesJson(std::string& out, const std::vector<TzRoomStretch>& stretches) {
    oAppendJsonArray(out, stretches, oAppendRoomStretchJson);
}

std::string gServeRoomStretchesJson(const std::vector<TzRoomStretch>& stretches) {
    std::string out;
    oAppendRoomStretchesJson(out, stretches);
    return out;
}

std::string gServeBeginIntervalsJson(const std::vector<TzBeginInterval>& intervals) {
    std::string out;
    oAppendBeginIntervalsJson(out, intervals);
    return out;
}

}  // namespace zarncli
