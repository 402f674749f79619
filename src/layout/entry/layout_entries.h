#pragma once
// The memo-backed layout entries: one round-pack solve on molds, quantities and an arm, with
// the process-wide layout memo in front of it. A question that may use the memo is answered
// from it when an identical one was solved before; otherwise the solve runs, its answer gets
// the oracle version and clearance metrics of the options, and the memo keeps it. A failure of
// the memo's own work never changes or withholds an answer.
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/memo/layout_candidate_batch.h"
#include "layout/memo/layout_mold_copies.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

TqLayoutResult gSolveLayout(const std::vector<TqMold>& molds, const std::vector<int>& quantities, const TqArmSpec& arm,
                            const TqLayoutOptions& options);
TqLayoutResult gSolveLayoutConstrained(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                       const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                                       const TqLayoutOptions& options);
// The single or constrained solve (as `constraints` is empty or not) of a mold list given as
// copies: the answer, memo use and key of the same entry on the list of the copies with
// quantity 1 each, the list built only when the memo does not answer.
TqLayoutResult gSolveLayoutOfCopies(TqLayoutMoldCopies copies, const TqArmSpec& arm,
                                    const std::vector<TqPlacementConstraint>& constraints,
                                    const TqLayoutOptions& options);
TqLayoutCandidateBatch gSolveLayoutCandidates(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                              const TqArmSpec& arm, const TqLayoutOptions& options);
