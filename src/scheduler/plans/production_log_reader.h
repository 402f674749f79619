#pragma once
// Reader of the production log, the JSON array of lines the factory floor reports back: each
// line checked on its own, then the log as a consistent history (unique ids, corrections of a
// line of the same kind still open to correction, one dispatch in force per machine day, an
// arm's first mold-copies line a sighting, one cycles line in force per position). Every
// refusal throws with the rule's message. Also the member readers that fix how a value is
// taken from a line's text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/mold.h"
#include "foundation/scheduler_json.h"
#include "scheduler/problem/production_log_records.h"

namespace zarncli {

// The last minute a line may give counted from the midnight of its date: ten days of minutes
// hold every shift and every stop the floor reports, stops over several days included. Larger
// minutes are refused with the member's path and the rule "range"; so are other whole numbers
// beyond the range of their member, where the conversion's own failure would name no member.
inline constexpr std::int64_t kLogLastMinute = 10 * 1440 - 1;

// The whole log in order, `earlierLines` first; the out map takes the cycles line in force of
// each reported position, and is left alone when the log is refused.
std::vector<TzProductionLogLine> gServeProductionLog(std::string_view logText,
                                                     TzCyclesLinesByPosition& cyclesLinesByPosition,
                                                     std::vector<TzProductionLogLine> earlierLines);

// Refuses, as a bad line, a "dispatch" or "cycles" line whose loads name a copy that is not
// one of its mold's, or the same copy twice in one load. A mold the problem does not know is
// left to the stored-load checks.
void oCheckLogLoadCopies(const std::vector<TzProductionLogLine>& lines, const TqMoldManager& molds);

// Member readers over one JSON object's text; the first member with the key counts. A range
// refusal (TzSchedulerRangeError) has the key for its path.
std::wstring gServeLogText(std::string_view objectText, std::string_view key);
std::int32_t gServeLogInteger(std::string_view objectText, std::string_view key, std::int32_t minimum);
std::int64_t gServeLogMinute(std::string_view objectText, std::string_view key);
// False when the member is absent, null or the empty string.
bool qServeLogStated(const TqSchedulerJsonObject& object, std::string_view key);

// The stored-plan loads of a line's "loads" array, read as a plan of the line's date under the
// path "log.loads"; a fault throws "<path>: <message>".
std::vector<TzStoredPlanLoadEntry> gServeLogLoads(std::string_view lineText, const std::wstring& lineDate);

}  // namespace zarncli
