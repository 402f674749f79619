#include "layout/entry/layout_solver.h"

#include <cstddef>

#include "layout/entry/layout_entries.h"
#include "layout/entry/layout_request_checks.h"
#include "layout/options/layout_options.h"

TqLayoutSolver::TqLayoutSolver(const TqFactory& factory) : pFactory(&factory) {}

void oFailLayoutResult(TqLayoutResult& result, const std::wstring& reason) {
    result.feasible = false;
    result.resultCode = TqLayoutResultCode::InvalidRequest;
    result.reason = reason;
    result.diagnostics.push_back({TqLayoutDiagnosticCode::InvalidInput, -1, 1});
}

TqLayoutResult TqLayoutSolver::gSolve(const TqLayoutRequest& request, const TqSolverSettings* settings) const {
    return gSolveConstrained(request, {}, settings);
}

TqLayoutResult TqLayoutSolver::gSolveConstrained(const TqLayoutRequest& request,
                                                 const std::vector<TqPlacementConstraint>& constraints,
                                                 const TqSolverSettings* settings) const {
    const TqSolverSettings& s = settings != nullptr ? *settings : defaultSettings;
    TqLayoutResult result;
    result.oracleVersion = s.ruleProfile.geometryOracleVersion;

    const TqArmSpec* arm = gRequestArmSpec(*pFactory, request.arm);
    if (arm == nullptr) {
        oFailLayoutResult(result, L"layout request references an unknown machine arm");
        return result;
    }
    const TqMoldManager& moldManager = pFactory->moldManager;
    if (const std::wstring refusal = gLoadChangeRefusal(moldManager, request); !refusal.empty()) {
        oFailLayoutResult(result, refusal);
        return result;
    }

    const std::vector<std::int32_t> solveList = gSolveList(request);
    result.requestedCount = static_cast<std::int32_t>(solveList.size());
    if (solveList.empty()) {
        // Everything comes off and nothing goes on: there is nothing to lay out.
        result.feasible = true;
        result.resultCode = TqLayoutResultCode::Feasible;
        result.endUnmountCount = static_cast<std::int32_t>(request.begin.size());
        return result;
    }

    std::vector<TqMold> molds;
    molds.reserve(solveList.size());
    for (const std::int32_t iTqMold : solveList) molds.push_back(*moldManager.gMold(iTqMold));
    const std::vector<int> quantities(solveList.size(), 1);
    const TqLayoutOptions options = gLayoutOptionsFromSettings(s);
    result = constraints.empty() ? gSolveLayout(molds, quantities, *arm, options)
                                 : gSolveLayoutConstrained(molds, quantities, *arm, constraints, options);

    result.oracleVersion = s.ruleProfile.geometryOracleVersion;
    result.requestedCount = static_cast<std::int32_t>(solveList.size());
    oWriteLayoutEndState(result, request.begin, solveList);
    return result;
}

bool TqLayoutSolver::qCanFitEmptyArmLoad(const TqLayoutRequest& request, TqLayoutResult* result,
                                         const TqSolverSettings* settings) const {
    TqLayoutResult answer;
    bool qFits = false;
    if (request.begin.empty() && request.removeITqMolds.empty()) {
        TqSolverSettings loadOnly = settings != nullptr ? *settings : defaultSettings;
        loadOnly.searchProfile.qLoadOnly = true;
        answer = gSolveConstrained(request, {}, &loadOnly);
        qFits = answer.feasible && answer.placedCount == answer.requestedCount;
    } else {
        oFailLayoutResult(answer, L"empty-arm load feasibility requires an empty begin state and add-only load change");
    }
    if (result != nullptr) *result = answer;
    return qFits;
}

TqLayoutResult gSolveLayout(const TqLayoutRequest& request) { return TqLayoutSolver(theTqFactory).gSolve(request); }

bool qCanFitEmptyArmLoad(const TqLayoutRequest& request, TqLayoutResult* result, const TqSolverSettings* settings) {
    return TqLayoutSolver(theTqFactory).qCanFitEmptyArmLoad(request, result, settings);
}
