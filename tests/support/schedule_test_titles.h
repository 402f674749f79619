#pragma once
// The titles of the built-in `schedule test` entries, which follow the case files in the report:
// every suite's list of titles, in the order of the command's suite table. A suite that lands
// keeps its titles in a header of its own (its adapter compares its records with them), includes
// it here and adds its list at its place; zarn_schedule_test_builtin_entries
// (tests/whole/CMakeLists.txt) grows by as many titles. A title that the report extends with
// run-time figures is kept up to them and ends with kRunTimeFiguresMark, or holds the form of
// those figures after kSegmentFormMark.
#include <string>
#include <string_view>
#include <vector>

#include "support/copy_removal_suite_titles.h"
#include "support/edit_invariant_suite_titles.h"
#include "support/exposure_suite_titles.h"
#include "support/machine_suite_titles.h"
#include "support/oracle_suite_titles.h"
#include "support/plan_facts_suite_titles.h"
#include "support/preview_suite_titles.h"
#include "support/quantity_suite_titles.h"
#include "support/schedule_test_titles_marks.h"
#include "support/setup_count_suite_titles.h"
#include "support/sharing_suite_titles.h"
#include "support/start_by_question_suite_titles.h"
#include "support/start_by_suite_titles.h"
#include "support/timeline_suite_titles.h"
#include "support/timing_suite_titles.h"
#include "support/transfer_suite_titles.h"

namespace zarntest {

inline constexpr std::wstring_view kRunTimeFiguresMark = L"...";

inline const std::vector<const std::vector<std::wstring>*> kScheduleTestSuiteTitles = {
    &kEditInvariantSuiteTitles,
    &kTimingSuiteTitles,
    &kTimelineSuiteTitles,
    &kPreviewSuiteTitles,
    &kOracleSuiteTitles,
    &kTransferSuiteTitles,
    &kExposureSuiteTitles,
    &kSharingSuiteTitles,
    &kHybridSuiteTitles,
    &kMachineHandSuiteTitles,
    &kMachineCheckpointSuiteTitles,
    &kQuantityCheckpointSuiteTitles,
    &kYieldCheckpointSuiteTitles,
    &kYieldAccountSuiteTitles,
    &kQuantityAccountSuiteTitles,
    &kStartBySuiteTitles,
    &kStartByQuestionSuiteTitles,
    &kSetupCountUnitSuiteTitles,
    &kSetupBoundaryWitnessSuiteTitles,
    &kWalkedSetupCountSuiteTitles,
    &kNettingResidualSuiteTitles,
    &kPlanFactsSuiteTitles,
    &kRunLayoutSuiteTitles,
    &kCopyRemovalSuiteTitles,
};

}  // namespace zarntest
