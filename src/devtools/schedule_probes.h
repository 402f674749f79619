#pragma once
// Small facts taken out of a schedule answer for the expectations of schedule cases: counts and
// ids of the first whole-schedule candidate, its first arm schedule and first assignment, the
// codes of accepted arm-load candidates, job exceptions and diagnostics, and the run that the
// room query starts from. "First" always means the same thing: the first whole-schedule
// candidate; in it, the first arm schedule of the first machine schedule that has any; in that,
// the first assignment. Every probe reads the answer only and has a fixed answer when there is
// nothing to find.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/edits/arm_schedule_records.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// Machine id of each machine day of the first candidate, in order, repeats kept.
std::vector<std::wstring> gFirstCandMachineIds(const TzResult& answer);
// Trade-off label of every whole-schedule candidate, in order.
std::vector<std::wstring> gFactoryScheduleCandTradeoffLabels(const TzResult& answer);
std::int32_t gFirstCandMachineScheduleCount(const TzResult& answer);
// Arm schedules summed over the first candidate's machine schedules.
std::int32_t gFirstCandArmScheduleCount(const TzResult& answer);
// Null when no machine schedule of the first candidate has an arm schedule.
const TzArmSchedule* gFirstCandFirstArmSchedule(const TzResult& answer);

// Replaces `assignments` with the assignment sequence of the first arm schedule and answers its
// first entry; null when that sequence is empty. Without a first arm schedule the list is left
// as it was and the answer is null.
const TzAssignment* gFirstCandFirstAssignment(const TzResult& answer, std::vector<TzAssignment>& assignments);

// The first assignment's mold quantity, its service count, the good quantity of its first
// service and those of all its services (narrowed to 32 bits); 0 or empty without one.
std::int32_t gFirstCandAssignmentMoldQty(const TzResult& answer);
std::int32_t gFirstCandAssignmentServiceCount(const TzResult& answer);
std::int32_t gFirstCandAssignmentFirstServiceQty(const TzResult& answer);
std::vector<std::int32_t> gFirstCandAssignmentServiceQtys(const TzResult& answer);

// Of the accepted arm-load candidates: the distinct reason codes in the order first seen (an
// empty code counts), and the product and mold id of each, repeats kept.
std::vector<std::wstring> gAcceptedCandidateReasonCodes(const TzResult& answer);
std::vector<std::wstring> gAcceptedCandidateProductIds(const TzResult& answer);
std::vector<std::wstring> gAcceptedCandidateMoldIds(const TzResult& answer);
// Distinct codes in the order first seen.
std::vector<std::wstring> gJobExceptionReasonCodes(const TzResult& answer);
std::vector<std::wstring> gScheduleDiagnosticCodes(const TzResult& answer);

// The source side of a move of the first assignment (its date, machine, arm, mold, begin and
// cycle count) with an empty target, begin 0 and one copy; the whole move is overwritten. False,
// and the move untouched, without a first assignment.
bool qFirstCandRoomSelection(const TzResult& answer, TzAssignmentMove& move);

}  // namespace zarncli
