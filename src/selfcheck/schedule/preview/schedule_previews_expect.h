#pragma once
// The previews a schedule case asks for ("expect.previews", with the preview loads of the block
// "expect.previewLoads"): each entry is one manual operation, written with its own members at the
// entry's top level, optionally a replay flag and further production log lines, and what the
// preview must answer. Every entry is previewed through the document service's preview on the
// case's first candidate (or on the stored plan reopened under the entry's log), compared with
// its expectations and, for a case whose base plan is stored, held against the scheduler's own
// check and apply by the preview parity check. A case that lists no previews keeps its default
// previewParity.
//
// Failures are texts of the case's result. Faults of the case file and of the operations called
// throw and are not caught: an entry without "expect" or "ok", a timing without "arms" or an arm
// without "cycles", a malformed "previewLoads" row, an operation the reader refuses or that
// cannot be previewed, a log the production log reader refuses, and a reopening under a log that
// refuses the plan or yields no candidate.
#include <string>
#include <string_view>

#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

void oExpectSchedulePreviews(const TqCliScheduleCase& scheduleCase, const TzResult& answer,
                             TqCliScheduleTestResult& result);

// The request text an entry's operation is read from: {"operation":{"type":<type>,<body members>}}
// where `body` is the entry's object without "expect", "operation", "replay" and "log". A body
// shorter than three characters holds no member and closes the operation at once.
std::string gPreviewTestOperationText(std::wstring_view type, std::string_view body);

}  // namespace zarncli
