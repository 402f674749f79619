#pragma once
// Stand-ins for the block checkers of the case run that have not landed yet. The case run calls
// every block checker of every case in a fixed order from the start, so a checker that lands
// changes no order: it moves into a header of its own (under expect/, or the folder of the suite
// it belongs to) with the same signature, and its stand-in here is deleted. Each does nothing;
// until its checker lands, a case file states no key that it reads. The case library's README
// lists the stand-ins still standing.
#include <string_view>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// The root process diagnostics, the manual-edit "checks" and the arm-load "candidates".
inline void oExpectScheduleProcess(const TqCliScheduleCase&, const TzResult&, TqCliErrorList&) {}
// Sharing rule warnings and the sharing notes with their explanations.
inline void oExpectSharingContract(const TqCliScheduleCase&, const TzResult&, TqCliErrorList&) {}
// Score and demand totals, absent diagnostics, product surpluses and owner accounts.
inline void oExpectQuantityContract(const TqCliScheduleCase&, const TzResult&, TqCliErrorList&) {}
// The "netting" block against the problem's netting record.
inline void oExpectNettingRecord(const TqCliScheduleCase&, TqCliErrorList&) {}
// The "loadProducts" and "jobExceptions" blocks.
inline void oExpectMachineBase(const TqCliScheduleCase&, const TzResult&, TqCliErrorList&) {}
// The "rooms" block: room stretches of move and job selections.
inline void oExpectMachineRooms(const TqCliScheduleCase&, const TzResult&, TqCliErrorList&) {}
// The machine-day process clocks ("clocks").
inline void oExpectScheduleClocks(const TqCliScheduleCase&, const TzResult&, TqCliErrorList&) {}
// The "previewLoads" block: previews equal to applies; sets previewParity.
inline void oExpectSchedulePreviews(const TqCliScheduleCase&, const TzResult&, TqCliScheduleTestResult&) {}
// Arm cycle bounds, published invariants and the inline bound check; sets boundCheck.
inline void oExpectScheduleBounds(const TqCliScheduleCase&, const TzResult&, TqCliScheduleTestResult&) {}
// Score terms of heating and idle ovens, and scheduled exposure findings.
inline void oExpectScheduleExposureAndScore(const TqCliScheduleCase&, const TzResult&, TqCliScheduleTestResult&) {}
// Copy allocation and service work of a named candidate, machine and carrier.
inline void oExpectScheduleTiming(const TqCliScheduleCase&, const TzResult&, TqCliErrorList&) {}
// Projected machine timelines, stops, checks, machine days and projection allocation.
inline void oExpectScheduleTimelines(const TqCliScheduleCase&, const TzResult&, TqCliErrorList&) {}
// The independent machine-day projection against the first candidate; sets oracleParity.
inline void oExpectScheduleOracleParity(const TzProblem&, const TzResult&, TqCliScheduleTestResult&) {}
// The setup changes and kept plates of a walk over the candidate against its own counters.
inline void oExpectWalkedSetupCounts(std::wstring_view, const TzFactoryScheduleCand&, TqCliErrorList&) {}

}  // namespace zarncli
