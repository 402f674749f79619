#pragma once
// One projected machine timeline held against one "timelineChecks" entry of a schedule case
// file. An entry states only what it cares about: every top-level member is optional and
// compared only when present (a null value counts as present). Lists of objects paired by
// position with the timeline's records give a count line first; lists that name records by a
// key ("carrierId", "shotId") are read at the first occurrence of their key and report a record
// they cannot find. The blocks run in a fixed order: the timeline's own members, its exact
// finding codes, ending carrier states, carrier-day allocations, shot spans, dwells, carriers,
// ownership transitions, required and absent codes, the stop message, transfers and crew
// releases, selected spans and endings, the first dwells, and service items.
//
// A present list member that is not an array, a required member that is absent, a carrier day
// or slot pass the timeline does not hold, and the primitives' own errors are thrown, ending
// the check with the lines appended so far.
#include <cstdint>
#include <string_view>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/machine_timeline.h"

namespace zarncli {

// The entry's "date" and "machineId" chose the timeline and are not compared; the problem is
// not read.
void oExpectTimelineChecks(const TzMachineTimeline& timeline, const TzProblem& problem, std::string_view check,
                           TqCliErrorList& errors);

// One transfer against one object, each member only when present; the release, arrival and
// mount-begin minutes as offsets from `originMinute` (absolute), null when the transfer holds
// none.
void oExpectTimelineTransfer(TqCliErrorList& errors, std::int64_t originMinute, const TzCopyTransfer& transfer,
                             std::string_view expected);

// The blocks over copies, carriers and transfers, run by oExpectTimelineChecks at their places.
void oExpectTimelineCheckAllocations(const TzMachineTimeline& timeline, std::string_view check, TqCliErrorList& errors);
void oExpectTimelineCheckCarriers(const TzMachineTimeline& timeline, std::string_view check, TqCliErrorList& errors);
void oExpectTimelineCheckOwnership(const TzMachineTimeline& timeline, std::string_view check, TqCliErrorList& errors);
void oExpectTimelineCheckTransfers(const TzMachineTimeline& timeline, std::string_view check, TqCliErrorList& errors);
void oExpectTimelineCheckServiceItems(const TzMachineTimeline& timeline, std::string_view check,
                                      TqCliErrorList& errors);

}  // namespace zarncli
