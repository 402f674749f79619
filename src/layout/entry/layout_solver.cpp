/*
 * Answers layout requests by checking them against the factory, listing the molds the arm must
 * carry, and handing those molds to the layout entries. Requests and listed mold copies meet in
 * gSolveListedMolds, which takes the entry to call as a parameter and writes the end state back.
 * The empty-arm checks are the same solves with the load-only flag switched on.
 */
#include "layout/entry/layout_solver.h"

#include <cstddef>
#include <utility>

#include "layout/entry/layout_entries.h"
#include "layout/entry/layout_request_checks.h"
#include "layout/options/layout_options.h"

TqLayoutSolver::TqLayoutSolver(const TqFactory& factory) : pFactory(&factory) {}

void oFailLayoutResult(TqLayoutResult& result, const std::wstring& reason) {
    result.feasible = false;
    result.resultCode = TqLayoutResultCode::InvalidRequest;
    result.reason = reason;
    // The diagnostic is appended while the reason is replaced, so failing one result twice leaves
    // two diagnostics and the later reason.
    result.diagnostics.push_back({TqLayoutDiagnosticCode::InvalidInput, -1, 1});
}

TqLayoutResult TqLayoutSolver::gSolve(const TqLayoutRequest& request, const TqSolverSettings* settings) const {
    return gSolveConstrained(request, {}, settings);
}

namespace {

// The solve of the molds an arm must carry by `entry` (options to answer), solve-list position i
// being factory mold `solveList[i]`, and the end state written back against the begin
// placements. The answer is built straight from the entry's, so that a memo hit costs one copy
// of the stored answer.
template <typename Entry>
TqLayoutResult gSolveListedMolds(const TqSolverSettings& s, const std::vector<TqMoldPlacement>& begin,
                                 const std::vector<std::int32_t>& solveList, Entry entry) {
    // With an empty list the entry is never called. A begin state of 3 molds, all removed, gives a
    // feasible result with endUnmountCount 3.
    if (solveList.empty()) {
        // Everything comes off and nothing goes on: there is nothing to lay out.
        TqLayoutResult result;
        result.oracleVersion = s.ruleProfile.geometryOracleVersion;
        result.feasible = true;
        result.resultCode = TqLayoutResultCode::Feasible;
        result.endUnmountCount = static_cast<std::int32_t>(begin.size());
        return result;
    }
    TqLayoutResult result = entry(gLayoutOptionsFromSettings(s));
    // Set after the entry has answered, so that an answer taken from the memo carries the version
    // of the settings in this call.
    result.oracleVersion = s.ruleProfile.geometryOracleVersion;
    result.requestedCount = static_cast<std::int32_t>(solveList.size());
    // Runs once and last: it reads the diagnostics' mold indexes as solve-list positions, and a
    // second run would take factory indexes for positions.
    oWriteLayoutEndState(result, begin, solveList);
    return result;
}

// Feasible alone is not enough, because a feasible layout may still leave molds unplaced: 4 placed
// of 5 requested does not fit.
bool qEmptyArmLoadFits(const TqLayoutResult& answer) {
    return answer.feasible && answer.placedCount == answer.requestedCount;
}

const wchar_t* const kEmptyArmLoadRefusal =
    L"empty-arm load feasibility requires an empty begin state and add-only load change";

}  // namespace

TqLayoutResult TqLayoutSolver::gSolveConstrained(const TqLayoutRequest& request,
                                                 const std::vector<TqPlacementConstraint>& constraints,
                                                 const TqSolverSettings* settings) const {
    // Binds to the caller's settings or to the member without a copy; gRefused captures the same
    // reference.
    const TqSolverSettings& s = settings != nullptr ? *settings : defaultSettings;
    const auto gRefused = [&s](const std::wstring& reason) {
        TqLayoutResult result;
        result.oracleVersion = s.ruleProfile.geometryOracleVersion;
        oFailLayoutResult(result, reason);
        return result;
    };

    // The arm is checked before the load change, so a request wrong in both gets the arm message.
    const TqArmSpec* arm = gRequestArmSpec(*pFactory, request.arm);
    if (arm == nullptr) return gRefused(L"layout request references an unknown machine arm");
    const TqMoldManager& moldManager = pFactory->moldManager;
    if (const std::wstring refusal = gLoadChangeRefusal(moldManager, request); !refusal.empty()) {
        return gRefused(refusal);
    }

    const std::vector<std::int32_t> solveList = gSolveList(request);
    std::vector<TqMold> molds;
    molds.reserve(solveList.size());
    // The refusal check has to come before this loop, which dereferences what gMold returns for
    // each index.
    for (const std::int32_t iTqMold : solveList) molds.push_back(*moldManager.gMold(iTqMold));
    // Each list entry is one mold of quantity 1, which keeps position i equal to solveList[i].
    // Begin {4, 7}, remove 4, add 9 gives the list {7, 9}, and position 1 is mold 9.
    return gSolveListedMolds(s, request.begin, solveList, [&](const TqLayoutOptions& options) {
        const std::vector<int> quantities(molds.size(), 1);
        return constraints.empty() ? gSolveLayout(molds, quantities, *arm, options)
                                   : gSolveLayoutConstrained(molds, quantities, *arm, constraints, options);
    });
}

bool TqLayoutSolver::qCanFitEmptyArmLoad(const TqLayoutRequest& request, TqLayoutResult* result,
                                         const TqSolverSettings* settings) const {
    TqLayoutResult answer;
    bool qFits = false;
    if (request.begin.empty() && request.removeITqMolds.empty()) {
        // A copy, so that setting the load-only flag leaves the caller's settings and the solver's
        // defaults unchanged.
        TqSolverSettings loadOnly = settings != nullptr ? *settings : defaultSettings;
        loadOnly.searchProfile.qLoadOnly = true;
        answer = gSolveConstrained(request, {}, &loadOnly);
        qFits = qEmptyArmLoadFits(answer);
    } else {
        oFailLayoutResult(answer, kEmptyArmLoadRefusal);
    }
    // Both branches reach this line, so a refused request also fills `result`. The verdict is
    // already in qFits, since the move empties the answer.
    if (result != nullptr) *result = std::move(answer);
    return qFits;
}

TqLayoutResult gSolveListedLoad(TqLayoutMoldCopies copies, const TqArmSpec& arm,
                                const std::vector<TqPlacementConstraint>& constraints,
                                const TqSolverSettings& settings) {
    std::vector<std::int32_t> solveList;
    // Numbers the copies consecutively across all counts: {2, 3} gives 0, 1, 2, 3, 4. A count of
    // zero adds nothing.
    for (const std::int32_t count : copies.counts) {
        for (std::int32_t copy = 0; copy < count; ++copy) solveList.push_back(static_cast<std::int32_t>(solveList.size()));
    }
    return gSolveListedMolds(settings, {}, solveList, [&](const TqLayoutOptions& options) {
        return gSolveLayoutOfCopies(copies, arm, constraints, options);
    });
}

TqLayoutResult gCheckEmptyArmListedLoad(TqLayoutMoldCopies copies, const TqArmSpec& arm, TqSolverSettings settings) {
    settings.searchProfile.qLoadOnly = true;
    return gSolveListedLoad(copies, arm, {}, settings);
}

// The solver lives for this one call, so the solve runs with the default settings of a new
// TqLayoutSolver.
TqLayoutResult gSolveLayout(const TqLayoutRequest& request) { return TqLayoutSolver(theTqFactory).gSolve(request); }

bool qCanFitEmptyArmLoad(const TqLayoutRequest& request, TqLayoutResult* result, const TqSolverSettings* settings) {
    return TqLayoutSolver(theTqFactory).qCanFitEmptyArmLoad(request, result, settings);
}
