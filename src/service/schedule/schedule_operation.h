#pragma once
// One manual schedule operation as the edit methods (check, preview, apply) carry it, its reader,
// its canonical JSON text and the reader of the params those methods share. The canonical text
// is the operation's identity: an apply must send the operation of its preview, and two
// operations are the same exactly when their canonical texts are equal byte for byte, whatever
// the order, white space or escapes of the request that carried them.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "service/schedule/schedule_request_fields.h"

namespace zarncli {

enum class TqServeScheduleOperationType : std::int32_t {
    RunMove = 0,
    ProductAssignment = 1,
    RunUnschedule = 2,
    RunResize = 3,
    PlanDates = 4,
    GenerateSchedule = 5,
};

// Only the record of its type is filled; a runResize also fills `unschedule` with the run it
// resizes. A "type" text that names no operation leaves the default: a runMove of empty texts
// and zero indexes.
struct TqServeScheduleOperation {
    TqServeScheduleOperationType type = TqServeScheduleOperationType::RunMove;
    TzAssignmentMove move;
    TzJobAssignment jobAssignment;
    TzAssignmentUnschedule unschedule;
    TzRunResize resize;
    std::wstring firstDate;
    std::wstring lastDate;
    std::string canonicalJson;  // set whenever the operation is read
};

// Reads the operation object `value` (at "$.params.operation") into a default-constructed
// operation and sets its canonical text. Every member its type reads is required except
// "copyCount" (absent: 1). Indexes and counts must be plain decimal numbers from 0 (a copy
// count from 1) to 2147483647, rule "integer"; plan dates must be YYYY-MM-DD with firstDate no
// later than lastDate, rule "planDates". False with the violation on the first mistake.
bool qServeScheduleOperation(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                             TqServeScheduleOperation& operation, TqServeScheduleViolation& violation);

// The canonical JSON text: the members of the operation's type in a fixed order, "copyCount"
// only for two copies or more; {} for a type value outside the six.
std::string gServeScheduleOperationJson(const TqServeScheduleOperation& operation);

// The params of schedule.check, schedule.preview and schedule.apply.
struct TqServeScheduleEditParams {
    std::string documentId;
    // Read leniently: anything but a non-negative whole number reads as 0, which matches no
    // session and no pending preview.
    std::uint64_t revision = 0;
    std::uint64_t sequence = 0;
    TqServeScheduleOperation operation;
    std::string applyToken;  // read only for an apply
    bool replay = false;     // true only for the literal true
};

// Reads the params in order: documentId, revision, sequence (each required), the operation,
// then "applyToken" when `readApplyToken` (required then, a string) and "replay". False with
// the violation of the first mistake.
bool qServeScheduleEditParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                              bool readApplyToken, TqServeScheduleEditParams& out, TqServeScheduleViolation& violation);

}  // namespace zarncli
