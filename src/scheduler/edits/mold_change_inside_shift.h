#pragma once
// The notes of a plant that changes an arm's mold plate only when a shift starts: every plate
// change that an edit puts inside a shift is noted once per arm cycle, as a warning that leaves
// the edit accepted with its fit signal. A plate is an arm load's molds with their counts, known
// by its load key.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// The plate an arm cycle replaces inside a shift (empty when it replaces none there) and the
// plate key of the cycle (empty when the arm has no load in it).
struct TzPlateChangePair {
    std::wstring earlierPlateKey;
    std::wstring plateKey;

    bool operator==(const TzPlateChangePair&) const = default;
};

// Appends "MOLD_CHANGE_INSIDE_SHIFT" for the arm cycle, ref date|machine|arm|cycle.
void oAddMoldChangeInsideShift(TzScheduleEditResult& result, const std::wstring& date, const std::wstring& machineId,
                               const std::wstring& armId, std::int32_t cycle);

// The pair of the first machine day of the configuration's date and machine, its slot of the
// cycle and that slot's load of the arm; the empty pair when any of the three is missing.
TzPlateChangePair gPlateChangeAt(const TzProblem& problem, const std::vector<TzMachineDay>& machineDays,
                                 const TzMachineDayConfig& config, const std::wstring& armId, std::int32_t cycle);

// Notes every arm cycle of the working candidate that now replaces a plate inside a shift,
// unless the unchanged candidate had the same change there. A working machine day without a
// configuration throws std::logic_error.
void oAddEditedMoldChanges(TzScheduleEditResult& result, const TzProblem& problem,
                           const TzFactoryScheduleCand& unchanged, const TzFactoryScheduleCand& working);
