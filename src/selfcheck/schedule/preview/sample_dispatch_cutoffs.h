#pragma once
// The dispatch cutoffs of the desktop sample factory (desktop/sample_factory_stored.json beside
// the default case folder), the preview suite's third section. On machine TQ-4 of 2026-09-07 the
// process clock must begin arm A's third cycle at 638 and arm C's eighth at 1071, after the
// probes' "now" (634 and 1030), while their grid begins (630 and 1005) lie before it. A dispatch
// of the whole day withdrawn at "now" must leave the probed cycle free to unschedule, and one
// withdrawn at the clock's own begin must protect it ("dispatch_protected"). Last, after arm A's
// cycle-8 load was unscheduled, a product assignment into that cycle must preview accepted, and
// the time of that one preview is written to standard output.
#include <filesystem>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// desktop/sample_factory_stored.json beside the default schedule case folder.
std::filesystem::path gPreviewTestSamplePath();

// Appends a failure per expectation that does not hold and writes the line "  K1b-3 TQ-4
// assignment preview: <ms> ms (validation, mutation, availability, one prospective refresh and
// timing report)". Sets neither the case name nor ok, and catches nothing: a missing sample
// ("missing sample_factory_stored.json"), a sample without the clock, arm clock, cycle, load,
// mold or product a step names (a runtime or out-of-range error naming what is missing) and the
// failures of the scheduler operations leave it as exceptions. A reopened sample without a
// candidate ends it quietly after its first check.
void oCheckSampleDispatchCutoffs(TqCliScheduleTestResult& result);

}  // namespace zarncli
