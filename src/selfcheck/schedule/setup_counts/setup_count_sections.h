#pragma once
// What the setup-count suites share: the guarded run of one titled section, the reading of the
// named case files they need, the stopped ring case carried one day on, and the section bodies
// of the setup-count unit suite. Each body appends one line per failed check and throws a
// standard exception where it cannot go on; the section's guard turns that into its last line.
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {

// A section of a setup-count suite: its title after the tag "K3-SC (b) ", and its body.
using TqSetupCountSection = TqScheduleTestSection;

// The records of the sections, in order; a standard exception that leaves a body becomes its
// message as one line of that section, without prefix, and the next section runs.
inline std::vector<TqCliScheduleTestResult> gRunSetupCountSections(const std::vector<TqSetupCountSection>& sections) {
    return gRunScheduleTestSections(L"K3-SC (b) ", sections);
}

// The file's path in the default schedule case folder.
std::wstring gSetupCountCasePath(const wchar_t* fileName);

// False, after the line "missing case file: <path>", when nothing is at the path.
bool qSetupCountCaseExists(const std::wstring& path, TqCliErrorList& errors);

// The first case of the file; false when the file yields none or its problem was refused.
bool qReadSetupCountCase(const std::wstring& path, TqCliScheduleCase& scheduleCase);

// One machine day of machine "M" on the problem's first date, one slot and the one arm "A1",
// appended to the problem and returned: the day on which seeds are spelt from openings.
TzMachineDayConfig oAddSeedTestDay(TzProblem& problem);

// The first case of the stopped ring case file; false after its line ("missing case file: "
// and the path, or "the stopped ring case is missing") when there is none to use.
bool qReadStoppedRingCase(TqCliScheduleCase& ring, TqCliErrorList& errors);

// The stopped ring case carried one day on: the plan window of the problem and of the plan ends
// on kStoppedRingNextDay, a copy of the first machine-day configuration dated that day with one
// cycle slot and no declared openings is appended (and returned), and the order JOB-M6 asks one
// piece more, its jobs and netting derived again as the problem reader derives them.
inline constexpr const wchar_t* kStoppedRingCaseFile = L"k1c1_ring_unknown_charge.json";
inline constexpr const wchar_t* kStoppedRingNextDay = L"2026-09-08";
TzMachineDayConfig oCarryStoppedRingOneDay(TzProblem& problem, TzStoredPlan& plan);

// Appends the next day's load: one copy of M6 on X/C in cycle 1, starting one PRODUCT-M6.
void oAppendStoppedRingNextLoad(TzStoredPlan& plan);

// The sections of the setup-count unit suite, in its order.
void oSetupCountPlateIdentitySection(TqCliErrorList& errors);
void oSetupCountRowsSection(TqCliErrorList& errors);
void oSetupCountSeedSpellingSection(TqCliErrorList& errors);
void oSetupCountHeldPlateSection(TqCliErrorList& errors);
void oSetupCountRankSection(TqCliErrorList& errors);
void oSetupCountStoppedDaySection(TqCliErrorList& errors);

}  // namespace zarncli
