#pragma once
// "schedule.open": the document's problem with its production log and the stored plan the
// client keeps for it become a resident session, built by solving, as an empty schedule, or by
// reopening the stored plan; the answer is the new session's snapshot with the loads the
// reopening took off. The session is built apart and stored only when the answer is sure.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/schedule_result.h"
#include "service/schedule/schedule_request_fields.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

struct TqServeScheduleOpenParams {
    std::string documentId;
    std::string basePlan;  // "stored", "empty", "automatic"; any other text solves, as automatic would
    TzStoredPlan plan;
    bool qTakeOff = false;  // only the literal true
};

// False with the first client mistake: params not an object, "documentId" or "basePlan" absent
// or no string, "plan" absent, repeated or no object, or a plan the stored plan reader refuses.
bool qServeScheduleOpenParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                              TqServeScheduleOpenParams& open, TqServeScheduleViolation& violation);

// What building the session gave: the session, or the error line that refuses the open.
struct TqServeScheduleOpening {
    TqServeScheduleSession session;
    std::string takenOff;  // the taken-off notes as an array, empty when none
    std::string error;     // the whole error line; empty when the session was built
};

// Takes the result of solving, reopening or the empty schedule into the session: its code,
// summary, diagnostics and job exceptions, and its first candidate as the selected one. Without
// a candidate the session's empty candidate gets its views, unless the problem was invalid.
void oAdoptScheduleResult(TqServeScheduleSession& session, TzResult&& result);

// Reads the problem out of the params text, sets its plan window and builds the schedule on the
// road that "basePlan" and the production log choose. `revision` is the new session's. What
// the resident sessions leave the document bounds what reading and building may make: a problem
// whose stops or days would exceed it is refused with "session_limit" before they are built.
// A reopening takes the stored plan out of `open`; its other members stay as they were.
TqServeScheduleOpening gServeScheduleOpening(std::string_view idText, std::string_view paramsText,
                                             TqServeScheduleOpenParams& open, std::uint64_t revision,
                                             const TqServeScheduleSessionMap& sessions);

}  // namespace zarncli
