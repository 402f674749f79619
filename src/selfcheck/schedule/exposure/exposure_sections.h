#pragma once
// The bodies of the exposure suite's seven sections, in the suite's order; each fills the
// errors (and section 1 the case name) of the record it is given and may throw, which the
// suite's frame turns into one failure text of that record.
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

void oExposureTestEmulationsSection(TqCliScheduleTestResult& record);
void oExposureTestOneSlotSection(TqCliScheduleTestResult& record);
void oExposureTestMemberMaximaSection(TqCliScheduleTestResult& record);
void oExposureTestCounterfactualSection(TqCliScheduleTestResult& record);
void oExposureTestUnknownOpeningSection(TqCliScheduleTestResult& record);
void oExposureTestOpeningJobOrderSection(TqCliScheduleTestResult& record);
void oExposureTestRetainedCopySection(TqCliScheduleTestResult& record);

}  // namespace zarncli
