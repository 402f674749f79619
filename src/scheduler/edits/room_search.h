#pragma once
// Where a selected run could go: for every configured machine day (or those of the asked
// dates) and every arm on it, each stretch of consecutive free cycles of the arm, with the
// begins at which a move of the run (or a job assignment of a product) would be accepted, the
// begins left to the exact edit check and, for a stretch without room, why. The searches stand
// in for the exact check at every begin: they judge the target's protection and stops, the
// layout of each target day's first cycle, the product's count day and maximum, the placed
// cycles' protection and the mold copies, and leave runs that reach loaded cycles or stopped
// copies to the exact check. They change nothing and keep no state.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Begin cycle indexes first through last, both included.
using TzBeginInterval = std::pair<std::int32_t, std::int32_t>;

// One stretch of consecutive free cycles of one arm on one configured machine day, cycles
// counted from 1. Its begin interval lists ascend and are disjoint and never adjacent; a begin
// lies in at most one of them, a refused begin in neither. `continuation` holds, for a green
// begin whose run goes on to the next configured day, the cycles it takes there. `reason` is
// the first refusal of a stretch without room (an empty code when it has room or every begin
// was left to the exact check).
struct TzRoomStretch {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t beginCycleIndex = 0;
    std::int32_t endCycleIndex = 0;
    bool qRoom = false;
    std::vector<TzBeginInterval> validBegins;
    std::map<std::int32_t, std::int32_t> continuation;
    TzDiagnostic reason;
    std::vector<TzBeginInterval> checkBegins;

    bool operator==(const TzRoomStretch&) const = default;
};

// Adds a begin to an ascending interval list: one past the last interval's end extends it, any
// other begin opens an interval of its own.
void oAddRoomBegin(std::vector<TzBeginInterval>& intervals, std::int32_t begin);

// What a search did, for the benchmarks: the begins it settled, the one-cycle schedule checks it
// asked and the schedules it placed a run on.
struct TzRoomSearchCounts {
    std::int64_t begins = 0;
    std::int64_t scheduleChecks = 0;
    std::int64_t placedSchedules = 0;
};

// The stretches of the move's run (its source mold, cycles and copies), by date, machine, arm
// and begin. A selection that the candidate no longer holds as selected refuses every begin that
// the target placement lets through. `dates`, when given, keeps only configurations of those
// dates (none when empty).
std::vector<TzRoomStretch> gAssignmentMoveRoom(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                               const TzAssignmentMove& move, const std::vector<std::wstring>* dates);

// The walk of gAssignmentMoveRoom with the selection's refusal (null when it was accepted); the
// move is what the scratch schedule moves.
std::vector<TzRoomStretch> gAssignmentMoveRoomStretches(
    const TzFactoryScheduleCand& candidate, const TzProblem& problem, const std::vector<std::wstring>* dates,
    const TzScheduleEditResult* sourceRefusal, const std::wstring& moldId, std::int32_t cycleCount,
    std::int32_t copyCount, const TzAssignmentMove& move, TzRoomSearchCounts* counts = nullptr);

// The stretches of a new run of the selection's product (its mold, cycles and copies; the
// selection's date, machine, arm and begin play no part). Throws std::out_of_range when the
// candidate has no quantity entry for the product; a product that the problem lacks gives no
// stretches.
std::vector<TzRoomStretch> gJobAssignmentRoom(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                              const TzJobAssignment& selection, const std::vector<std::wstring>* dates);

// The walk of gJobAssignmentRoom with the product's quantity state (null: no count day and no
// maximum); the selection is what the scratch schedule receives.
std::vector<TzRoomStretch> gJobAssignmentRoomStretches(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                       const std::vector<std::wstring>* dates,
                                                       const TzProductQuantity* quantity, const std::wstring& moldId,
                                                       std::int32_t cycleCount, std::int32_t copyCount,
                                                       const TzJobAssignment& selection,
                                                       TzRoomSearchCounts* counts = nullptr);
