/*
 * Feeds small hand-made inputs to the production counter and hash functions and records each
 * mismatch as an error text in the returned result. Both tests take the same path: title, input,
 * check, and oFinishLayoutTestResult as the last step before the return.
 */
#include "selfcheck/layout/q4_contract_tests.h"

#include <cstdint>
#include <limits>
#include <string>

#include "devtools/q4_runs.h"
#include "factory/layout_result.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout/evaluation/geometry_policy.h"

namespace zarncli {

TqCliLayoutTestResult gQ4ProfileCounterContractTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q4 profile counters report their saturation";
    TqLayoutProfile profile;
    // Collection and shape probes are both switched off here, and the limit and the overflow flag
    // are still expected.
    profile.qCollected = false;
    profile.qShapeProbeProfile = false;
    profile.geometryShapePortfolioPolicy = L"single";
    TqGeometryEvaluation evaluation;
    // The largest 64-bit count, 18446744073709551615, lies far beyond the 2147483647 at which the
    // profile counter must stop.
    evaluation.geometryVoxelWorkUnits = std::numeric_limits<std::uint64_t>::max();

    oAccumulateTqGeometryEvaluationProfile(profile, evaluation);
    if (!profile.qGeometryProfileCounterOverflow ||
        profile.geometryVoxelWorkUnits != std::numeric_limits<std::int32_t>::max()) {
        result.errors.push_back(L"profile counter saturation was not reported explicitly");
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gQ4PerformanceReproducibilityContractTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q4 performance result hashes are canonical";
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.requestedCount = 2;
    layout.placedCount = 2;
    layout.offsetArmRiserHeightUm = 200000;
    layout.algorithm = L"Q4 canonical hash fixture";
    layout.upperPlacedRects = {TqFootprintRect{1, -720000, 720000, 1400000, 1800000, 180000, false}};
    layout.lowerPlacedRects = {TqFootprintRect{0, 120000, -80000, 1400000, 1800000, 270000, false}};

    const std::wstring first = gQ4PerformanceResultHash(layout);
    const std::wstring second = gQ4PerformanceResultHash(layout);
    // Only the first text needs the format check, because the comparison before it already
    // requires the second to be equal.
    if (first != second || !qQ4PerformanceResultHashIsCanonical(first)) {
        result.errors.push_back(L"the Q4 performance result hash was not deterministic 16-digit lowercase hexadecimal");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
