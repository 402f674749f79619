#pragma once
// What the sections of the start-by question suite share: the serve state each section owns (a
// masterdata state with nothing loaded and an empty session map, every frame answered against
// them), the readers of an answer line, and the sections themselves. Every reader takes a
// member as required: a missing "result", "error", "params" or "owners" throws
// "missing json key: " and the key, which ends the section.
#include <cstdint>
#include <string>
#include <string_view>

#include "devtools/expect_checks.h"
#include "service/files/masterdata_state.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

// Every question names the document "start-by"; most carry nothing else.
inline constexpr std::string_view kStartByPlainParams = "{\"documentId\":\"start-by\"}";

struct TqStartByQuestionServe {
    TqServeMasterdataState masterdata;
    TqServeScheduleSessionMap sessions;

    // The response line of the method with the params.
    std::string gAsk(std::string_view method, std::string_view params);
    // schedule.startBy with the plain params.
    std::string gAskStartBy();
    // schedule.open of the problem under the mode; the answer must hold a result.
    void oOpen(std::string_view problem, std::string_view basePlan);
    // The resident session of "start-by"; throws when there is none.
    const TqServeScheduleSession& gSession() const;
};

// The "result" and "error" objects of an answer line, and the "owners" array of its result.
std::string gStartByAnswerResult(std::string_view answer);
std::string gStartByAnswerError(std::string_view answer);
std::string gStartByAnswerOwners(std::string_view answer);
// The "owners" array of a result object, and its "revision" (0 when absent).
std::string gStartByResultOwners(std::string_view result);
std::int64_t gStartByResultRevision(std::string_view result);
// The "code" of the answer's error object.
std::wstring gStartByAnswerCode(std::string_view answer);

// Sections 1 to 7, in the order the suite runs them.
void oStartByQuestionSharedErrors(TqCliErrorList& errors);
void oStartByQuestionAnswerOrder(TqCliErrorList& errors);
void oStartByQuestionAcrossEdit(TqCliErrorList& errors);
void oStartByQuestionWithoutPlan(TqCliErrorList& errors);
void oStartByQuestionEmptyReports(TqCliErrorList& errors);
void oStartByQuestionReopen(TqCliErrorList& errors);
void oStartByQuestionResponseBound(TqCliErrorList& errors);

}  // namespace zarncli
