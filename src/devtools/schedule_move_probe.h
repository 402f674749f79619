#pragma once
// What happens when the first run of the first whole-schedule candidate is moved by hand: once
// to another arm of the same machine day (the first configured arm free over the run's cycles),
// once to the next free window on its own arm. The probe picks the run and the target by those
// fixed rules, applies the move to a copy of the candidate and measures the edited machine day.
// The answer under test is never changed; each call copies the candidate and edits it afresh.
#include <cstdint>
#include <string>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// The counts are 0 when qOk is false.
struct TqCliMoveProbe {
    bool qOk = false;  // a run and a target were found and the move was accepted
    std::int32_t targetUsedCycleCount = 0;  // target cycles whose load of the target arm holds the mold
    std::int32_t sourceArmLoadCount = 0;    // source cycles still holding a load of the source arm
    std::int32_t scoreArmLoadCount = 0;     // of the edited candidate's score

    bool operator==(const TqCliMoveProbe&) const = default;
};

TqCliMoveProbe gFirstCandAssignmentMoveProbe(const TzProblem& problem, const TzResult& answer, bool qSameArm);

// Each runs the probe afresh and answers its count, or -1 when the probe found no accepted move.
std::int32_t gFirstCandAssignmentMoveTargetUsedCycleCount(const TzProblem& problem, const TzResult& answer);
std::int32_t gFirstCandAssignmentMoveSourceArmLoadCount(const TzProblem& problem, const TzResult& answer);
std::int32_t gFirstCandAssignmentMoveScoreArmLoadCount(const TzProblem& problem, const TzResult& answer);
std::int32_t gFirstCandAssignmentSameArmMoveTargetUsedCycleCount(const TzProblem& problem, const TzResult& answer);
std::int32_t gFirstCandAssignmentSameArmMoveSourceArmLoadCount(const TzProblem& problem, const TzResult& answer);

// The arm's load (the first of the slot with its arm id) holds the mold with a quantity above 0;
// false for no load.
bool qCliArmLoadHasMold(const TzArmLoad* load, const std::wstring& moldId);
// Some cycle of begin .. begin + count - 1 has a load of the arm with a non-empty plate; false
// for a count below 1 or a day without cycle slots.
bool qCliArmHasAnyLoadInRange(const TzMachineDay& day, const std::wstring& armId, std::int32_t beginCycle,
                              std::int32_t cycleCount);
// The consecutive cycles from the begin on whose load of the arm holds the mold, up to the day's
// last cycle; 0 for a begin past it.
std::int32_t gCliContiguousMoldRunCycleCount(const TzMachineDay& day, const std::wstring& armId,
                                             const std::wstring& moldId, std::int32_t beginCycle);

}  // namespace zarncli
