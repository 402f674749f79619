#pragma once
// The checks that every manual edit and both room searches make of their targets: where a
// target may go and how its cycles spread over the machine's configured days, which cycles the
// production log protects, whether a load may be split between products, and whether every
// target cycle still passes the one-cycle schedule check with its layout, process and sharing
// rules. A check leaves its caller's result alone or gives a refusal; ranges are worked out in
// 64 bits, so begins and counts up to the largest 32-bit value never overflow, and a range is
// never walked cycle by cycle where the records give its ends directly.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Splits the target over the machine's configured days from its date on: the target day from
// its begin, every later available day with the arm available from cycle 1, each up to the
// arm's limit there. False with the refusal set when the target day is outside the plan window,
// not configured or not available (target_machine_day_not_available), the arm is not listed or
// not available (target_arm_not_found), the begin lies above the arm's limit
// (cycle_range_out_of_bounds) or the days run out (assignment_move_capacity_short for a move,
// job_assignment_capacity_short for a job). The segments are cleared first.
// What it looks up, the search for room may index once for all its targets (below).
struct TzEditTargetLookups;
bool qEditTargetSegments(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                         const TzJobAssignment& target, bool qMove, std::vector<TzJobAssignment>& segments,
                         TzScheduleEditResult& refusal, const TzEditTargetLookups* lookups = nullptr);

// The configurations and machine days of one problem and candidate as qEditTargetSegments
// reads them, indexed, for a search that asks it about many targets: the first configuration of
// each date and machine, each machine's configurations stably by date, and the candidate's first
// machine day of each date and machine. Valid while both are unchanged.
struct TzEditTargetLookups {
    TzMachineDayConfigIndex configs;
    std::map<std::wstring, std::vector<const TzMachineDayConfig*>> machineConfigs;
    std::map<std::pair<std::wstring, std::wstring>, const TzMachineDay*> days;
};
TzEditTargetLookups gEditTargetLookups(const TzProblem& problem, const TzFactoryScheduleCand& candidate);
// The candidate's first machine day of the date and machine, or null.
const TzMachineDay* gLookedUpEditMachineDay(const TzEditTargetLookups& lookups, const std::wstring& date,
                                            const std::wstring& machineId);
// gEditArmCycleLimit with the candidate's first machine day of the configuration's date and
// machine given (null when it has none).
std::int32_t gEditArmCycleLimitOf(const TzMachineDay* day, const TzMachineDayConfig& config,
                                  const std::wstring& armId);

// The arm's cycle bound on the candidate's first machine day of the configuration's date and
// machine, that day's slot count when it has no bound for the arm, the configuration's slot
// count when the candidate has no such day.
std::int32_t gEditArmCycleLimit(const std::vector<TzMachineDay>& machineDays, const TzMachineDayConfig& config,
                                const std::wstring& armId);

// The machine's configurations dated from the target's date and inside the plan window,
// stably by date.
std::vector<const TzMachineDayConfig*> gSameMachineConfigsFrom(const TzProblem& problem, const std::wstring& machineId,
                                                               const TzJobAssignment& target);

// The message followed by " Arm {arm} is limited through cycle {limit}." when the limit lies
// below the day's slot count; the message alone otherwise.
std::wstring gArmLimitSentence(const std::wstring& message, const std::wstring& armId, std::int32_t limit,
                               std::int32_t cycleSlotCount);

// Refuses dispatch_protected for the first cycle from begin through begin + count - 1 of the arm
// that a protecting line of the candidate dispatches on the machine day, else for the first
// covered crew release that takes a copy off the arm after a cycle so that the next cycle falls
// in the range. With stop facts, then refuses stop_impossible for the first cycle of the range
// that a stop makes impossible, for the arm or for a copy named in `plate`; otherwise accepted
// and green.
TzScheduleEditResult gCheckEditPositions(const TzFactoryScheduleCand& candidate, const TzMachineDay& machineDay,
                                         const std::wstring& armId, std::int32_t begin, std::int32_t count,
                                         const TzStoppedPositions* stopped = nullptr,
                                         const std::vector<TzMoldQty>& plate = {});
// The same against `lines` for the candidate's dispatch lines: all of them, or those of the
// machine day alone (gLogLinesByMachineDay).
TzScheduleEditResult gCheckEditPositionsAgainst(const std::vector<TzProductionLogLine>& lines,
                                                const TzMachineDay& machineDay, const std::wstring& armId,
                                                std::int32_t begin, std::int32_t count,
                                                const TzStoppedPositions* stopped, const std::vector<TzMoldQty>& plate);

// "Dispatch {line} protects {machine} on {date}; schedule changes are blocked.", with "Report"
// for a cycles report.
TzScheduleEditResult gDispatchProtectedEdit(const TzMachineDay& machineDay, const TzProductionLogLine& line);

// Refuses partial_product_load_not_supported when fewer copies than the load holds of the mold
// are selected and two or more of its product starts name the mold.
TzScheduleEditResult gCheckPartialProductLoad(const TzArmLoad& load, const std::wstring& moldId,
                                              std::int32_t copyCount);

// The first machine day of the segment's date and machine, or the scratch day named after them.
const TzMachineDay& gEditMachineDay(const std::vector<TzMachineDay>& machineDays, const TzJobAssignment& segment,
                                    TzMachineDay& scratch);

// Runs the one-cycle schedule check on every cycle of the segment with the added quantity on
// the arm's load, folding every fit signal into `fold`. The warnings of passing cycles are
// appended to `warnings`. A failing cycle ends a check at once (false, refusal from its
// diagnostics); a preview instead collects its diagnostics in `findings`, each ref replaced by
// date|machine|arm|cycle and the diagnostic's own ref after one more "|" when it has one.
bool qCheckEditLayoutCycles(const TzProblem& problem, const TzMachineDay& machineDay, const TzJobAssignment& segment,
                            const std::wstring& operation, const TzMoldQty& added, bool qPreview, TzFitSignal& fold,
                            std::vector<TzDiagnostic>& warnings, std::vector<TzDiagnostic>& findings,
                            TzScheduleEditResult& refusal, const TzMachineDayConfigIndex* configs = nullptr);
