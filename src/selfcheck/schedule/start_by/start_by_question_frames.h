#pragma once
// How the start-by question suite talks to the request service: every request is one frame
// handed straight to the frame dispatch, with a masterdata state and a session map that the
// calling section owns, so that no request loop, serve host or frame limit stands between the
// question and its answer, and the section can look into the resident session afterwards.
// The two composers build the texts the frames carry out of problem texts in case-file form.
// JSON texts here are UTF-8 and composed by plain concatenation; nothing is escaped on the way.
#include <string>
#include <string_view>

#include "service/files/masterdata_state.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

// The response line to {"id":1,"method":"<method>","params":<params>}, minified and answered by
// the frame dispatch against the given state and sessions; its diagnostic text is dropped. The
// method goes between the quotes as it stands, the params text unchanged. Nothing is caught: the
// minifier's error and whatever the dispatch lets through reach the caller.
std::string gStartByQuestionResponse(TqServeMasterdataState& masterdata, TqServeScheduleSessionMap& sessions,
                                     std::string_view method, std::string_view params);

// The params of schedule.open for the document "start-by", members in this order: "documentId",
// "basePlan" (the mode between quotes), "problem" (the problem without its root members "plan"
// and "basePlan") and "plan" (the problem's own "plan" object, which must be there: a problem
// without one throws "missing json key: plan"). Not minified.
std::string gStartByOpenParams(std::string_view problem, std::string_view basePlan);

// The object without its root member `key`, minified, with the member appended last holding the
// value text as it stands (not minified, not read).
std::string gJsonWithRootMember(std::string_view object, std::string_view key, std::string_view value);

}  // namespace zarncli
