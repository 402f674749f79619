#pragma once
// "schedule.targets": where a mounted run, or a product that still needs a place, could go on an
// open document, asked before the planner drags it onto the board. The answer lists the
// configured dates it covers and the room stretches of the scheduler's room search; the
// session is only read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "service/schedule/schedule_request_fields.h"

namespace zarncli {

struct TqServeScheduleTargetsParams {
    std::string documentId;
    // Read leniently: anything but a non-negative whole number reads as 0, which no session
    // has. The sequence is only echoed.
    std::uint64_t revision = 0;
    std::uint64_t sequence = 0;
    // A run selection fills the source fields, mold, cycle count and copies; the target stays
    // empty.
    TzAssignmentMove runSelection;
    bool qProduct = false;
    // A product selection fills product, mold, cycle count and copies; the place stays empty.
    TzJobAssignment productSelection;
    bool qDates = false;
    std::vector<std::wstring> dates;  // request order, duplicates kept
};

// Reads documentId, revision, sequence, the selection (its "kind" exactly "product" makes a
// product selection, any other text a run selection, each with its members; "copyCount" 1 when
// absent), then the optional "dates" array of strings. Cycle indexes and counts follow the
// edit operations' rule (0 to 2147483647, copies from 1) at "$.params.selection.<key>". False
// with the violation of the first mistake.
bool qServeScheduleTargetsParams(std::string_view frame, const TqServeJsonReader& reader,
                                 const TqServeJsonValue& params, TqServeScheduleTargetsParams& out,
                                 TqServeScheduleViolation& violation);

// True when the candidate holds the move's source run: on its first machine day of the source
// date and machine, each of the `cycleCount` cycles from the source begin has a load of the
// source arm with at least `copyCount` copies of the mold. A count below 1 is no run.
bool qServeScheduleRunSelection(const TzFactoryScheduleCand& candidate, const TzAssignmentMove& move);

}  // namespace zarncli
