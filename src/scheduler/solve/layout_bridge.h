#pragma once
// The scheduler's questions to the layout solver about an arm load (molds with copy counts on
// one arm specification): does it fit on an empty arm, what is its layout, and can it keep the
// poses the same molds had in the arm's previous load. Each question is answered as over a
// factory of its own that holds only the question's arm, one machine and the question's mold
// copies (the layout solver takes the list of copies directly, which answers alike), is solved
// under the problem's layout rules through the layout solver's memo-backed entries, and leaves
// nothing behind. The text key names a question for the caches of the solve; two
// questions share a key exactly when the solver would be asked the same thing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "foundation/shared_value.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/load_key.h"

// "zarn.scheduler.layout-cache.v2|" and the arm, the rule profile, the clamped clearance, the
// search profile and every mold record with its count, each field closed by "|": numbers in
// decimal, texts as their length, ":" and the text, real numbers as their IEEE 754 bits. The
// arm's workbook row takes no part. Counts below 1 are written although they add no copy.
std::wstring gSchedulerLayoutCacheKey(const TzProblem& problem, const TqArmSpec& armSpec,
                                      const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts);
// The same key in parts, for callers that ask many questions of one arm: the text before the
// molds, one mold record's text after its count, and a number with its closing "|" (the mold
// count, then before each mold its count). The key is the prefix, the mold count, and each
// mold's count and text.
std::wstring gSchedulerLayoutCacheKeyPrefix(const TzProblem& problem, const TqArmSpec& armSpec);
std::wstring gSchedulerLayoutCacheKeyMoldText(const TqMold& mold);
void oAppendSchedulerLayoutCacheKeyCount(std::wstring& key, std::int64_t count);

// Adds the arm specification, the machine "SchedulerLayoutMachine" with its one arm "A", and
// `counts[i]` copies of each mold i (grouped by mold, in list order) to `factory`, and makes
// `request` an add-only request of those copies on that arm.
void oBuildSchedulerLayoutRequest(TqFactory& factory, TqLayoutRequest& request, const TqArmSpec& armSpec,
                                  const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts);

// The solver defaults overlaid with the problem's rule profile (id, switches, weights, oracle),
// its whole search profile and its clearance: the minimum raised to 0, the target at least that.
TqSolverSettings gSchedulerLayoutSettings(const TzProblem& problem);

// The layout of the load, honouring the constraints (mold indexes are positions among the
// request's copies). An infeasible answer at a target above the minimum is solved once more
// at the minimum, and that answer is returned, feasible or not, with its clearance metrics
// against the problem's clearance.
TqLayoutResult gSolveSchedulerLayoutConstrained(const TzProblem& problem, const TqArmSpec& armSpec,
                                                const std::vector<TqMold>& molds,
                                                const std::vector<std::int32_t>& counts,
                                                const std::vector<TqPlacementConstraint>& constraints);
TqLayoutResult gSolveSchedulerLayout(const TzProblem& problem, const TqArmSpec& armSpec,
                                     const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts);

// The load-only fit test on an empty arm, without a clearance retry; callers judge the answer
// by its feasible flag and placed count.
TqLayoutResult gCheckSchedulerEmptyArmLoad(const TzProblem& problem, const TqArmSpec& armSpec,
                                           const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts);

// n copies of one mold kept at the places of a previous layout that placed exactly n (the
// solver only verifies them); any other previous layout falls back to the empty-arm test.
TqLayoutResult gCheckSchedulerSingleMoldPartialArmLoad(const TzProblem& problem, const TqArmSpec& armSpec,
                                                       const TqMold& mold, std::int32_t n,
                                                       const TqLayoutResult& previousLayout);

// For each previous rect of one spider whose mold the new load still has a free copy of, a
// constraint pinning that copy to the rect's pose. `moldIndexesById` holds the new request's
// copy indexes of each mold id, `usedIndexCountById` how many of them earlier rects took.
void oAppendSchedulerContinuityConstraints(std::vector<TqPlacementConstraint>& constraints,
                                           const std::map<std::wstring, std::vector<std::int32_t>>& moldIndexesById,
                                           std::map<std::wstring, std::int32_t>& usedIndexCountById,
                                           const std::vector<TqMold>& molds,
                                           const std::vector<std::wstring>& previousLoadMoldIds,
                                           const std::vector<TqFootprintRect>& previousRects, bool qUpper);

// Solves `load` with the copies it shares with `previousLoad` at their previous poses. The
// answer replaces `layout` (the layout found without continuity) only when it is feasible,
// places every copy, keeps the previous riser height and, when `layout` met its target
// clearance, meets it too; true then. Every mold id of `load` must be a mold of the problem.
bool qApplySchedulerContinuityLayout(TqLayoutResult& layout, const TzProblem& problem, const TqArmSpec& armSpec,
                                     const std::vector<TzMoldQty>& load, const TqLayoutResult& previousLayout,
                                     const std::vector<TzMoldQty>& previousLoad);
// The same for a layout that other holders share: it is replaced in this holder alone.
bool qApplySchedulerContinuityLayout(TzSharedValue<TqLayoutResult>& layout, const TzProblem& problem,
                                     const TqArmSpec& armSpec, const std::vector<TzMoldQty>& load,
                                     const TqLayoutResult& previousLayout, const std::vector<TzMoldQty>& previousLoad);
