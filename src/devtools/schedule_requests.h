#pragma once
// Readers of the scheduler's request files for the developer commands and the schedule suites:
// a problem file, a check request (a problem document with one more member, "edit", the manual
// edit to check), a manual edit and its list of mold quantities. The edit readers scan raw
// text: a key counts at its first quoted occurrence that a colon follows, at any depth. An
// absent key keeps its default (empty text, 0, no molds). Failures throw std::runtime_error
// (or the problem reader's errors) whose text is the message.
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/edits/manual_edit.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_check.h"

namespace zarncli {

// The whole file read by the problem reader; "could not open case file" when it cannot be read.
TzProblem gSchedulerProblemFromJsonFile(const std::wstring& path);
TzCheckRequest gSchedulerCheckRequestFromJsonFile(const std::wstring& path);

// The problem from the whole text (so text that is no JSON fails in the problem reader), and
// the edit from the top-level "edit" member when that is an object; otherwise the default edit.
TzCheckRequest gSchedulerCheckRequestFromJsonText(std::string_view text);

// One edit object: "operation", "date", "machineId", "cycleIndex", "armId", "moldQtys".
TzManualEdit gSchedulerManualEditFromJson(std::string_view editText);

// The object items of the array member `key`, in order; other items are passed over, and a
// member that is absent or holds no array gives no mold quantities.
std::vector<TzMoldQty> gSchedulerMoldQtysFromJson(std::string_view text, std::string_view key);

// "moldId" and "qty" (a whole number); the copies' instance ids stay empty.
TzMoldQty gSchedulerMoldQtyFromJson(std::string_view moldQtyText);

}  // namespace zarncli
