#pragma once
// What the sections of the plan-follows-facts suite share, and their bodies in the suite's
// order. A body fills the errors of the record it is given and may throw, which the suite's
// frame turns into one failure text of that record.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/plans/stored_plan_records.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// Every expected loads text of the suite stands behind this date and machine, load by load.
inline constexpr const wchar_t* kPlanFactsPrefix = L"2026-06-25|TQ-1|";

// One stored load of TQ-1 on 2026-06-25: one copy of each mold, in order, and for each mold two
// starts of its product "P-<mold>".
TzStoredPlanLoadEntry gPlanFactsLoad(const std::wstring& armId, std::int32_t cycleIndex,
                                     std::initializer_list<const wchar_t*> moldIds);

// A plan of 2026-06-25 alone holding the loads, without crew releases.
TzStoredPlan gPlanFactsPlan(std::initializer_list<TzStoredPlanLoadEntry> loads);

// The first case of the file at `path`; false, after the error "missing case file: <path>",
// when nothing is there. A file without a case throws std::out_of_range "vector".
bool qPlanFactsReadCase(const std::filesystem::path& path, TqCliScheduleCase& scheduleCase, TqCliErrorList& errors);

// The default case folder, and the folder "desktop" beside it.
std::filesystem::path gPlanFactsCaseFolder();
std::filesystem::path gPlanFactsDesktopFolder();

void oPlanFactsMovedDueSection(TqCliScheduleTestResult& record);
void oPlanFactsDeletedOrderSection(TqCliScheduleTestResult& record);
void oPlanFactsSharedShotSection(TqCliScheduleTestResult& record);
void oPlanFactsLoweredOrderSection(TqCliScheduleTestResult& record);
void oPlanFactsDoubleBookedSection(TqCliScheduleTestResult& record);
void oPlanFactsOrderlessLoadSection(TqCliScheduleTestResult& record);
void oPlanFactsContradictedReleaseSection(TqCliScheduleTestResult& record);
void oPlanFactsSampleTakeOffSection(TqCliScheduleTestResult& record);
void oPlanFactsTransferLagSection(TqCliScheduleTestResult& record);
void oPlanFactsRefusedPlacesSection(TqCliScheduleTestResult& record);
void oPlanFactsSurplusSection(TqCliScheduleTestResult& record);
void oPlanFactsMissingArmSection(TqCliScheduleTestResult& record);

}  // namespace zarncli
