#pragma once
// The machine-base expectations of a schedule case: every arm load of a whole-schedule
// candidate, in the order of date, machine, arm and cycle, against the loads the case lists
// ("expect.loadProducts"), and the job exceptions of the answer that the case names by job id
// ("expect.jobExceptions"). Differences are failure texts; a malformed row throws the texts of
// the row readers (machine_expectation_rows.h).
#include <string>
#include <string_view>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// `label` names the rows in the unsupported-members texts. A product row that must be compared
// and has no startsQty throws "product expectation requires integer startsQty".
void oExpectLoadProducts(const TzFactoryScheduleCand& candidate, std::string_view expectedLoads,
                         TqCliErrorList& failures, std::wstring_view label);

void oExpectMachineBase(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures);

}  // namespace zarncli
