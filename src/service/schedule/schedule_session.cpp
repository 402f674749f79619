/*
 * Finds open schedule documents by id and builds the answer lines around them. A handler looks up
 * the session, passes the pointer, null or not, to gServeScheduleLookupError, and goes on only
 * when that returns an empty text. Results are then wrapped in an envelope that repeats the
 * request's id.
 */
#include "service/schedule/schedule_session.h"

#include <utility>

#include "service/serve_envelope.h"

namespace zarncli {

// Lets go of the retired problems and plans only; the open sessions stay as they are.
void oReleaseServeScheduleRetired(TqServeScheduleSessionMap& sessions) {
    sessions.retired.problems.clear();
    sessions.retired.plans.clear();
}

// At the limit an id that is already open still has room, because storing it again adds no entry.
bool qServeScheduleSessionRoom(const TqServeScheduleSessionMap& sessions, std::string_view documentId) {
    return sessions.size() < kServeScheduleSessionLimit || sessions.count(std::string(documentId)) != 0;
}

// The pointer leads into the map itself, so it must not be used after its entry is erased.
const TqServeScheduleSession* gServeScheduleSession(const TqServeScheduleSessionMap& sessions,
                                                    std::string_view documentId) {
    const auto found = sessions.find(std::string(documentId));
    return found == sessions.end() ? nullptr : &found->second;
}

TqServeScheduleSession* gServeScheduleSession(TqServeScheduleSessionMap& sessions, std::string_view documentId) {
    const auto found = sessions.find(std::string(documentId));
    return found == sessions.end() ? nullptr : &found->second;
}

std::string gServeScheduleLookupError(std::string_view idText, std::string_view documentId,
                                      const TqServeScheduleSession* session,
                                      const std::optional<std::uint64_t>& revision,
                                      TqServeScheduleLookupParams params) {
    const bool qBare = params == TqServeScheduleLookupParams::Empty;
    // Left without its closing brace so that each branch can end it or add to it first.
    std::string paramsText = "{\"documentId\":\"" + gJsonEscape(documentId) + '"';
    if (session == nullptr) {
        return gServeError(idText, "document_not_found", "The schedule document is not open",
                           qBare ? "{}" : paramsText + '}');
    }
    // Without a revision the check is skipped. A request for revision 4 of a session at 6 is
    // refused with "currentRevision":6.
    if (revision && *revision != session->revision) {
        paramsText += ",\"currentRevision\":" + std::to_string(session->revision) + '}';
        return gServeError(idText, "revision_conflict", "The schedule document revision is stale",
                           qBare ? "{}" : paramsText);
    }
    return {};
}

// The id is inserted as it stands, so `idText` must already be valid JSON, with its quotes if it
// is a string.
std::string gServeScheduleResultOpening(std::string_view idText) {
    std::string opening = "{\"id\":";
    opening += idText;
    opening += ",\"result\":";
    return opening;
}

std::string gServeScheduleResult(std::string_view idText, std::string_view result) {
    const std::string opening = gServeScheduleResultOpening(idText);
    std::string answer;
    answer.reserve(opening.size() + result.size() + 1);
    answer += opening;
    answer += result;
    answer += '}';
    return answer;
}

std::string gServeScheduleResultAround(std::string_view idText, std::string&& result) {
    const std::string opening = gServeScheduleResultOpening(idText);
    // Reuses the result's own buffer only if it can hold the whole answer. For id 7 the opening
    // has 17 characters, so a result of 100 needs a capacity of 118; with less, the answer is
    // built in a new string.
    if (result.capacity() < opening.size() + result.size() + 1) return gServeScheduleResult(idText, result);
    result.insert(0, opening);
    result += '}';
    // `result` is a named reference, so std::move hands over its buffer instead of copying the
    // text.
    return std::move(result);
}

std::string gServeSchedulePlanMissingError(std::string_view idText) {
    return gServeError(idText, "schedule_plan_missing", "The schedule has no selected plan", "{}");
}

}  // namespace zarncli
