#pragma once
// The one entry into the scheduler's input: the text of a problem document
// "zarn.scheduler.problem.v2" into a problem. The document carries the problem at its top
// level or as the object value of "problem", with "plan" and "log" always taken from the top
// level. Sections are read in a fixed order by their readers; then the facts that follow from
// them are derived once. A fault that makes the document unusable throws (a parse error for
// text that is not one JSON object, a runtime error whose text is the message otherwise) and
// leaves no problem; faults that leave a usable problem become its declaration issues.
#include <string_view>

#include "scheduler/problem/problem.h"

namespace zarncli {

TzProblem gSchedulerProblemFromJsonText(std::string_view text);

}  // namespace zarncli
