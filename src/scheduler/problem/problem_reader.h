#pragma once
// The one entry into the scheduler's input: the text of a problem document
// "zarn.scheduler.problem.v2" into a problem. The document carries the problem at its top
// level or as the object value of "problem", with "plan" and "log" always taken from the top
// level. Sections are read in a fixed order by their readers; then the facts that follow from
// them are derived once. A fault that makes the document unusable throws (a parse error for
// text that is not one JSON object, a runtime error whose text is the message otherwise) and
// leaves no problem (TzPlanDatesError for the plan's dates); faults that leave a usable problem
// become its declaration issues.
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "scheduler/problem/problem.h"

namespace zarncli {

// The plan window refused: a date of "plan" not written YYYY-MM-DD, or a first date after the
// last. `member` names the date at fault, "firstDate" or "lastDate" (the first date when they
// are out of order), so that a request can point at it.
class TzPlanDatesError : public std::runtime_error {
public:
    TzPlanDatesError(const std::string& message, std::string_view member);
    ~TzPlanDatesError() override;

    std::string member;
};

// `maxStoppedEntries` bounds the stopped positions that reading derives from the log's stop
// lines; past it the reading throws TzStoppedPositionsLimitError (scheduler/plans/log_facts.h).
TzProblem gSchedulerProblemFromJsonText(std::string_view text,
                                        std::uint64_t maxStoppedEntries = std::numeric_limits<std::uint64_t>::max());

}  // namespace zarncli
