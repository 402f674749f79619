#pragma once
// `schedule solve` and `schedule check`: run the scheduler on a problem file, or check the
// manual edit of a check request file, and print the result as text lines for a person, as its
// JSON document with "--json", or into a file with "--out" (the JSON document, nothing on
// standard output). A problem or an edit that does not validate is a result, not an error.
#include <ostream>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_check.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// The commands; both answer 0 whenever they finish. Errors leave them as thrown.
int oRunScheduleSolve(int count, const wchar_t* const* words);
int oRunScheduleCheck(int count, const wchar_t* const* words);

// The output rule of the two commands.
void oEmitScheduleResult(const TzResult& result, const TzProblem& problem, int count, const wchar_t* const* words);
void oEmitScheduleCheckResult(const TzCheckResult& result, int count, const wchar_t* const* words);

// Sixteen lines of codes, counts and quantities, then one line per job exception (labelled
// with the product of its job in the problem, else its own job id) and one per diagnostic.
void oPrintTextScheduleResult(std::wostream& stream, const TzResult& result, const TzProblem& problem);
// The result code, ok, the fit signal and one line per diagnostic.
void oPrintTextScheduleCheckResult(std::wostream& stream, const TzCheckResult& result);

}  // namespace zarncli
