#pragma once
// The yield checkpoint suite: how good pieces become starts at a mold's yield (whole tenths of a
// percent) and back, where that arithmetic meets the 32-bit range, and how strictly a stated
// yield is read. Three records tagged "K3-2a checkpoint ", in this order:
//   1. "conversion table and every-tenth sweep": a fixed table of conversions, the identities at
//      1000 tenths and, for every tenth from 1 to 1000 and every target from 1 to 2000, the facts
//      that make the two conversions each other's inverse; the sweep stops at its first failure;
//   2. "stated integers and storage range": a yield of one tenth keeps a job's quantities in good
//      pieces, and a maximum whose starts pass 32 bits is the one finding of the validation;
//   3. "strict root yield reading and isolation": oExpectStrictRootYield.
// Each section runs guarded: a standard exception that leaves it becomes one failure text of its
// record (its message alone) and the next section runs; anything else leaves the suite.
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/quantity/yield_conversion_table.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleYieldCheckpointTests();

// The sections, each appending its failure texts.
void oYieldConversionChecks(TqCliErrorList& errors);
void oYieldStorageRangeChecks(TqCliErrorList& errors);

// The table's rows alone: for each, the two start counts and, for a target of 0 or more, the
// good pieces of the row's stated start counts, so that a wrong start count fails once.
void oYieldConversionRowChecks(const std::vector<TqYieldConversionRow>& rows, TqCliErrorList& errors);

// The every-tenth sweep alone: at most one text, "conversion facts failed for <target> at
// <yield>", for the first target and yield whose facts do not hold.
void oYieldConversionSweep(TqCliErrorList& errors);

}  // namespace zarncli
