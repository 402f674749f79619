#pragma once
// The front door of the layout solver over a factory: a layout request names a machine arm,
// the molds on it now and the molds to add and remove. The solver refuses a request that names
// them wrongly, solves the molds the arm must carry through the memo-backed entries and writes
// the end state of the arm back in factory mold indexes. The empty-arm load check answers the
// scheduler's question whether a set of molds fits an arm that carries nothing.
#include <string>
#include <vector>

#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "layout/memo/layout_mold_copies.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

struct TqLayoutSolver {
    TqSolverSettings defaultSettings;  // used by every call that passes no settings
    const TqFactory* pFactory;         // not owned; must outlive the solver

    explicit TqLayoutSolver(const TqFactory& factory);

    TqLayoutResult gSolve(const TqLayoutRequest& request, const TqSolverSettings* settings = nullptr) const;
    // The constraints' mold indexes are positions in the solve list: begin molds kept, then adds.
    TqLayoutResult gSolveConstrained(const TqLayoutRequest& request,
                                     const std::vector<TqPlacementConstraint>& constraints,
                                     const TqSolverSettings* settings = nullptr) const;
    // True when an add-only request on an empty arm places every requested mold; `result`, when
    // given, receives the answer.
    bool qCanFitEmptyArmLoad(const TqLayoutRequest& request, TqLayoutResult* result = nullptr,
                             const TqSolverSettings* settings = nullptr) const;
};

// The same questions on mold copies, answered as over a factory that holds only the arm and
// the copies, added in list order, asked as an add-only request of all of them: the same
// answer, the end placements and diagnostics naming positions in the list of copies, as do the
// constraints' mold indexes. The empty-arm check runs the load-only search.
TqLayoutResult gSolveListedLoad(TqLayoutMoldCopies copies, const TqArmSpec& arm,
                                const std::vector<TqPlacementConstraint>& constraints,
                                const TqSolverSettings& settings);
TqLayoutResult gCheckEmptyArmListedLoad(TqLayoutMoldCopies copies, const TqArmSpec& arm, TqSolverSettings settings);

// A refused request: not feasible, result code invalid_request, the reason given and one
// invalid_input diagnostic of the whole layout; every other field stays.
void oFailLayoutResult(TqLayoutResult& result, const std::wstring& reason);

// The same questions over the process-wide factory.
TqLayoutResult gSolveLayout(const TqLayoutRequest& request);
bool qCanFitEmptyArmLoad(const TqLayoutRequest& request, TqLayoutResult* result = nullptr,
                         const TqSolverSettings* settings = nullptr);
