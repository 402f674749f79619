#pragma once
// Where and why a stored load was refused or taken off when a stored plan was reopened: the
// object that the "stored_plan_rejected" error carries as its params and that every note of an
// open's "takenOff" list is made of, and the error line itself.
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/solve/schedule_records.h"

namespace zarncli {

// {"date","machineId","armId"[,"cycleIndex" when 1 or more],"reasonCode"<extra>[,"sharing"]};
// `extraMembers` is zero or more members, each with its leading comma, copied unchanged.
std::string gServeStoredPlanWhereJson(const TzStoredPlanRejection& rejection, std::string_view extraMembers);

// One taken-off note: the where-object with "message" and "molds" after "reasonCode".
std::string gServeTakenOffNoteJson(const TzTakenOffEntry& note);

// The notes as an array, or empty text when there are none.
std::string gServeTakenOffListJson(const std::vector<TzTakenOffEntry>& notes);

// The "stored_plan_rejected" error line: the message names the place (date / machine / arm,
// then " / cycle n" only for a named cycle) and the rejection's sentence.
std::string gServeStoredPlanRejected(std::string_view idText, const TzStoredPlanRejection& rejection);

}  // namespace zarncli
