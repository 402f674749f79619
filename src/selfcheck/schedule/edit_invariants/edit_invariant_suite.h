#pragma once
// The edit-invariant suite: the scheduler's built-in proof that the layouts behind scheduled
// loads (shared poses, continuity, certified manual and discrete angles, geometry identity across
// reopening), manual schedule edits, room searches, the mold-copy ledger with its transfer lag,
// and the validation and sharing rules behind them keep their invariants. It takes a problem
// transform, which every section applies to the problems it works on, and runs its titled
// sections in a fixed order, one result each (two for the sections that run two passes).
// `schedule test` runs it once with the shadow metadata stripped and once with deterministic
// metadata put back, and reports the two lists paired section by section.
//
// A section records a failure by appending a text and going on. Only the sections that say so
// catch an exception (its text becomes one of their failures); from any other section, and of a
// type that is no std::exception from any section, an exception leaves the suite and its
// results are lost. An empty transform throws std::bad_function_call where it is first applied.
#include <functional>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// What every section does to the problem it builds, before anything else uses it.
using TqEditInvariantTransform = std::function<TzProblem(TzProblem)>;

// One titled entry of the suite: the body, and what it does with a std::exception thrown inside
// it. `caughtPrefix` null: nothing is caught; otherwise the exception's text, after this prefix,
// becomes the entry's failure and the suite goes on.
struct TqEditInvariantSection {
    const wchar_t* title;
    void (*run)(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
    const wchar_t* caughtPrefix;
};

// The sections in run order.
const std::vector<TqEditInvariantSection>& gEditInvariantSectionTable();

// One result per entry, titled by it, passed when its body appended nothing.
std::vector<TqCliScheduleTestResult> gRunEditInvariantSections(const std::vector<TqEditInvariantSection>& sections,
                                                               const TqEditInvariantTransform& transform);

// The suite over its own section table.
std::vector<TqCliScheduleTestResult> gScheduleEditInvariantTests(const TqEditInvariantTransform& transform);

// The suite as `schedule test` runs it: without, then with shadow metadata, the second list
// paired into the first (oPairShadowResults).
std::vector<TqCliScheduleTestResult> gScheduleEditInvariantShadowPairs();

}  // namespace zarncli
