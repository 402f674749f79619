#pragma once
// Whether the three answers one manual edit gets on one candidate agree: the exact check, the
// preview and the apply. Check and apply must give the same answer, reasons included; the
// preview must give the check's outcome, and its reasons may only add to a refusal's reasons
// (a preview lists the layout findings of every failing cycle where the check stops at the
// first) but must equal an acceptance's. Reasons are compared as sets of "code|message".
#include <string_view>

#include "devtools/expect_checks.h"
#include "scheduler/edits/schedule_edit_records.h"

namespace zarncli {

// Appends one failure per disagreement, each labelled by `label` followed directly (no separator)
// by "exact check/apply", "exact check/preview head", "preview reasons equal the exact check's"
// (when the check accepted) or "preview holds the exact check's reasons" (when it refused).
void oExpectEditAnswersAgree(std::wstring_view label, const TzScheduleEditResult& check,
                             const TzScheduleEditResult& preview, const TzScheduleEditResult& apply,
                             TqCliErrorList& errors);

}  // namespace zarncli
