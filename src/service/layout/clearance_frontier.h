#pragma once
// The clearance frontier: a case solved at its target clearance and, when the target lies above
// the minimum, a search down towards the minimum for a relaxed clearance at which the solver
// places more molds or reaches a feasible layout. At most ten solves: strict, relaxed and a
// bisection of eight. The need probes run the same search with one more copy of a case mold.
// The search itself takes "solve at clearance c" as a function, so it can be driven by the real
// solver or by a scripted one.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "layout_state/solver_settings.h"
#include "service/serve_envelope.h"

namespace zarncli {

struct TqServeClearanceFrontierPoint {
    std::int64_t requestedClearanceUm = 0;  // never negative
    std::int64_t certifiedClearanceUm = 0;  // never negative
    TqLayoutResult layout;
};

using TqServeClearanceFrontier = std::vector<TqServeClearanceFrontierPoint>;

// More molds placed wins; on equal counts only a feasible candidate against an infeasible
// reference is better. Equal results are not better.
bool qServeLayoutBusinessBetter(const TqLayoutResult& candidate, const TqLayoutResult& reference);

// The smaller of the result's smallest actual clearance (negative as 0) and the requested
// clearance; 0 when nothing above 0 was requested.
std::int64_t gServeCertifiedClearanceUm(const TqLayoutResult& result, std::int64_t requestedUm);

TqServeClearanceFrontierPoint gServeClearanceFrontierPoint(std::int64_t requestedUm, std::int64_t certifiedUm,
                                                           const TqLayoutResult& layout);

// Solves the case at one clearance in micrometres (0 when negative), the clearance metrics
// already reported against the case's own constraint.
using TqServeSolveAtClearance = std::function<TqLayoutResult(std::int64_t clearanceUm)>;

// The frontier search over the case's clearance constraint; `qChinese` chooses the language of
// the note a replacement layout carries.
TqServeClearanceFrontier gSearchServeClearanceFrontier(const TqClearanceConstraint& constraint, bool qChinese,
                                                       const TqServeSolveAtClearance& solveAt);

// The case solved at one clearance by the layout solver, each time read afresh from its text,
// with one more copy of case mold `probeMoldIndex` when probe mold texts are given.
TqLayoutResult gSolveServeLayoutAtClearance(std::string_view caseText, std::int64_t clearanceUm,
                                            const TqClearanceConstraint& caseConstraint,
                                            const std::vector<std::string>* probeMoldTexts,
                                            std::int32_t probeMoldIndex);
// The frontier search over the settings' clearance rule and language, every solve by the layout
// solver.
TqServeClearanceFrontier gSolveServeClearanceFrontier(std::string_view caseText, const TqSolverSettings& settings,
                                                      const std::vector<std::string>* probeMoldTexts,
                                                      std::int32_t probeMoldIndex);

// The case's mold-to-mold clearance rule as the case reader left it in the settings.
TqClearanceConstraint gServeCaseClearanceConstraint(const TqSolverSettings& settings);

// Adds one more copy of case mold `probeIndex` to a factory and request that the case reader
// has just filled: the copy goes just after the mold's last copy, every later instance index
// moves up by one and the copy joins the load change's add list in ascending place. The
// caller has checked that the index lies within the mold texts.
void oAddServeNeedProbeMold(TqFactory& factory, TqLayoutRequest& request, const std::vector<std::string>& moldTexts,
                            std::int32_t probeIndex);

// The result object of a layout.frontier answer.
std::string gServeClearanceFrontierJson(const TqServeStatefulCase& statefulCase,
                                        const TqServeClearanceFrontier& frontier);

}  // namespace zarncli
