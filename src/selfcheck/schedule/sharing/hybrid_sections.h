#pragma once
// The sections of the hybrid sharing suite (hybrid_suite.h) that stand in files of their own.
// A section appends one failure text per expectation that does not hold; the first exception of
// a loader, reader or solve ends it and the suite's guard records it.
#include <string>

#include "devtools/expect_checks.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// Section 3: five case files that reproduce rows of the decision table as real problems, and
// two customer-profile plans that must put their listed pairs on one arm load.
void oExpectHybridFixtureDecisions(TqCliErrorList& errors);

// Whether the first whole-schedule candidate has an arm load carrying at least one copy of each
// of the two molds; false without a candidate.
bool qPlanHoldsMoldPair(const TzResult& result, const std::wstring& firstMoldId, const std::wstring& secondMoldId);

}  // namespace zarncli
