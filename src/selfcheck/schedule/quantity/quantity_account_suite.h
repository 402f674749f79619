#pragma once
// The built-in verification suite of the quantity account, titled sections each named "K3-1 "
// and its title, in this order:
//   1. which demand notices a solve lists agrees with its summary, and the retired per-order
//      whole-cycle notice stays absent;
//   2. problems written in the older form of the problem document solve exactly like their
//      current twins, plans and scores;
//   3. a product assignment beyond the product's allowance is refused by check, preview and
//      apply alike and leaves the resident as it was; a closed job's document answers its
//      targets through a serve host;
//   4. the desktop application's recorded request frames, replayed in order through one
//      in-process serve host, are answered as recorded;
//   then an accepted edit clears a computed job exception without changing the rest of the
//   owner's account;
//   then the dispatch sections (dispatch_sections.h): a dispatch protects the machine day it
//   issues against versions, Generate, Take backs and hand edits;
//   last, the same through a resident document's request frames (frozen_edit_dispatch.h).
// Each section runs guarded: a standard exception ends it as one failure text of its record (its
// message alone) and the next section runs; anything else leaves the suite.
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleQuantityAccountTests();

// The sections, for the suite's table and for the benchmarks.
void oQuantityAccountNoticesSection(TqCliErrorList& errors);
void oQuantityAccountLegacyTwinsSection(TqCliErrorList& errors);
void oQuantityAccountAllowanceSection(TqCliErrorList& errors);
void oQuantityAccountRecordedFramesSection(TqCliErrorList& errors);
void oQuantityAccountEditClearsExceptions(TqCliErrorList& errors);

// Runs the exceptions section under `title` and appends its record to `results`.
void oAppendEditClearsExceptionsTest(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title);

// Where the recorded frames of the desktop application lie: frames/k3_quantities.frames.json
// beside the default schedule case folder.
std::wstring gQuantityRecordedFramesPath();

}  // namespace zarncli
