#pragma once
// Checks of a finished layout answer made from outside the solver: every placed mold inside its
// arm envelope and, unless overhang is allowed, inside its spider; every same-spider pair at
// least the minimum clearance apart (native quarter-turn pairs by their footprints, pairs with
// a geometry asset by the independent 3D references of sampled surfaces and occupied cells,
// where cells of either grid level that keep the pair apart prove it, as each level covers the
// whole mold);
// the placed weight within the arm's limit; the counts adding up; the end placements and change
// counts rebuilt from the placed rects; and no geometry violation in a feasible answer. The
// end-to-end suite and its driver share them, so both judge an answer alike.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/solver_settings.h"

namespace zarntest {

// What an answer is judged against. `molds` are the solve's molds by rect mold index; for an
// answer of the solver's front door `solveList` names the factory mold of each position and
// `begin` is the request's begin state, both empty for a solve on a mold list.
struct TqLayoutAnswerContext {
    std::vector<TqMold> molds;
    std::vector<int> quantities;  // per mold; empty means one copy each
    TqArmSpec arm;
    TqLayoutRuleProfile rules;
    std::vector<std::int32_t> solveList;
    std::vector<TqMoldPlacement> begin;
};

// One line per fault found, empty for a sound answer.
std::vector<std::string> gLayoutAnswerFaults(const TqLayoutResult& result, const TqLayoutAnswerContext& context);

// The reference distance below which two placed molds count as too close, millimetres: the
// minimum clearance less what 1 mm surface sampling can overstate.
inline constexpr long double kSampledSurfaceSlackMm = 0.75L;

}  // namespace zarntest
