#pragma once
// "schedule.layout": how the molds of one arm cycle of an open schedule document lie on the arm.
// The params reader, and the answer over a looked-up session, which takes the inspection as a
// function so that a failing inspection can be shown.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/arm_cycle_inspection.h"
#include "scheduler/solve/schedule_candidates.h"
#include "service/schedule/schedule_layout_json.h"
#include "service/schedule/schedule_request_fields.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

// False with the violation when the params are no object, a member is absent, or "documentId",
// "date", "machineId" or "armId" is no string. "revision" and "cycleIndex" are read leniently
// (anything but a non-negative whole number reads as 0); the cycle is the low 32 bits, signed.
bool qServeScheduleLayoutParams(std::string_view frame, const TqServeJsonReader& reader,
                                const TqServeJsonValue& params, TqServeScheduleLayoutParams& out,
                                TqServeScheduleViolation& violation);

using TqServeScheduleLayoutInspector = TzArmCycleLayoutInspection (*)(const TzFactoryScheduleCand&, const TzProblem&,
                                                                      const std::wstring&, const std::wstring&,
                                                                      const std::wstring&, std::int32_t);

// The answer line for a session whose revision matched: the inspection's document, or
// "internal_error" when the inspection throws (its text goes to `internalError` alone),
// "layout_unavailable" with the inspection's reason, or "response_too_large".
std::string gServeScheduleLayoutAnswer(std::string_view idText, const TqServeScheduleSession& session,
                                       const TqServeScheduleLayoutParams& params,
                                       TqServeScheduleLayoutInspector inspect, std::string& internalError);

}  // namespace zarncli
