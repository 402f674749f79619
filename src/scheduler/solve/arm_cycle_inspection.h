#pragma once
// What a planner sees when looking at the layout of one arm in one cycle of a schedule
// candidate: the load of that cycle, checked to be in scope and on an arm with layout
// geometry, and its layout: the one recorded for the load, else one solved now and carried
// forward from the arm's earlier cycles so that molds staying on the arm keep their poses.
// When there is nothing to show, a code and a sentence say why.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

struct TzArmCycleLayoutInspection {
    bool qAvailable = false;
    std::wstring reasonCode;  // empty when available
    std::wstring message;
    std::wstring layoutRecordKey;  // of the recorded layout answered; empty for a solved one
    TqArmSpec armSpec;
    std::vector<TzMoldQty> moldQtys;  // one per mold id, first appearance first, copies summed
    std::vector<TqMold> molds;        // the problem's mold of each entry
    TqLayoutResult layout;
};

// The cycle by itself. A load's layout record key that names no record of the candidate
// answers as if the load had none: the layout is solved.
TzArmCycleLayoutInspection gInspectArmCycleLayoutIndependent(const TzFactoryScheduleCand& candidate,
                                                             const TzProblem& problem, const std::wstring& date,
                                                             const std::wstring& machineId, const std::wstring& armId,
                                                             std::int32_t cycle);

// The cycle with continuity: each solved layout from cycle 1 on keeps, where the solver can
// honour them, the poses of the cycle before; an unavailable cycle breaks the chain.
TzArmCycleLayoutInspection gInspectArmCycleLayout(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const std::wstring& date, const std::wstring& machineId,
                                                  const std::wstring& armId, std::int32_t cycle);
