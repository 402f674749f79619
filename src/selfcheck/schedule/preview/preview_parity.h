#pragma once
// Whether a preview of a manual schedule edit answers exactly what the scheduler's own check and
// apply give for the same operation on the same candidate: the three answers (through the shared
// answer-agreement check), the plan the apply leaves against the plan the preview made, and the
// timing of every machine day the edit affects against the clocks of the applied plan. The
// states before and after are held in resident schedule sessions built in memory, so that the
// snapshot, delta and timing writers of the document service compare them as a client would see
// them. Findings are failure texts of a test result; exceptions of the operations called pass
// through.
#include <cstdint>
#include <string>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/exposure_findings.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"
#include "service/schedule/schedule_operation.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

// A session "preview-parity" holding copies of the problem and the candidate as its selected
// plan, its derived views refreshed; revision and pending preview keep their defaults.
TqServeScheduleSession gPreviewTestSession(const TzProblem& problem, const TzFactoryScheduleCand& candidate);

// The exact check (`qCheckOnly`) or the apply of one of the four manual operations; the apply
// changes the candidate only when it accepts. Any other type throws "preview fixture requires
// one of the four manual operations".
TzScheduleEditResult gPreviewTestApply(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                       const TqServeScheduleOperation& operation, bool qReplay, bool qCheckOnly);

// The timing of one clock of the candidate: the clock's day, state and arm clocks, with the
// status, drain and stop texts of the last timeline of that day (not supported, not drained
// and empty texts without one).
TzScheduleEditTiming gPreviewTestTiming(const TzFactoryScheduleCand& candidate, const TzMachineDayClock& clock);

// The timing as the preview answer writes it, then "|<status>|drained" or "|stopped", and the
// stop code and reference as quoted JSON strings, each after "|".
std::string gPreviewTestTimingIdentity(const TzScheduleEditTiming& timing);

// One exposure excess: arm, cycle, phase name ("unknown" outside the seven phases), mold, actual
// and maximum minutes, basis, standing and certified flag ("1" or "0"), joined by "|" and closed
// by ";".
std::wstring gPreviewTestExcessIdentity(const TzExposureExcess& excess);

// The excesses of the day's timelines, in candidate order, each as above; empty without a
// timeline or an excess.
std::wstring gPreviewTestExposureIdentity(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                          const std::wstring& date, const std::wstring& machineId);

// Holds `preview`, the preview answer of `operation` on `candidate` with the same replay flag,
// against the exact check and the apply of the same operation on a copy of `candidate`, and
// appends every finding to `result`'s errors. `previewed` is the plan the preview made, or null
// to skip that comparison. The three counters (machine days and clock cycles compared, refused
// previews) are only raised.
void oCheckPreviewParity(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                         const TqServeScheduleOperation& operation, bool qReplay, const TzScheduleEditResult& preview,
                         TqCliScheduleTestResult& result, std::int64_t& comparedMachineDays,
                         std::int64_t& comparedCycles, std::int64_t& refusedEntries,
                         const TzFactoryScheduleCand* previewed);

}  // namespace zarncli
