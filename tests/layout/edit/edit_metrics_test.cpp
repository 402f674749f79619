/*
 * Recomputes the metrics of hand-written layout results and checks what is replaced, what survives
 * and when a layout loses its feasible flag. The tests fill the combined rect list directly and
 * take molds, arm and rules from the shared fixtures. The result is changed in place, and the
 * geometry evaluation also comes back as the return value.
 */
#include "layout/edit/edit_metrics.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/layout_fixtures.h"

namespace edit_metrics_test {
namespace {

using zarntest::gRectAt;

TEST(EditMetrics, StaleDiagnosticsGoAndTheSummaryStartsAfresh) {
    const std::vector<TqMold> molds{zarntest::gNativeBoxMold(100, 100, 100), zarntest::gNativeBoxMold(100, 100, 100),
                                    zarntest::gNativeBoxMold(100, 100, 100)};
    const TqArmSpec arm = zarntest::gStraightArm(1000, 3000);
    TqLayoutRuleProfile rules = zarntest::gClearanceRules();
    rules.geometryOracleVersion = L"oracle-under-test";
    TqLayoutResult result;
    result.placedRects = {gRectAt(0, -200, 0, 100, 100), gRectAt(1, 200, 0, 100, 100)};
    // The two InsufficientSpiderSpace entries differ only in their second value. Index 1 belongs
    // to a placed rect and its entry goes; index 2 has no rect and its entry stays. The survivors
    // keep their order.
    result.diagnostics = {{TqLayoutDiagnosticCode::InsufficientSpiderSpace, 1, 1},
                          {TqLayoutDiagnosticCode::GeometryPairConflict, 0, 1},
                          {TqLayoutDiagnosticCode::InsufficientSpiderSpace, 2, 1},
                          {TqLayoutDiagnosticCode::EnvelopeExceeded, 1, 1}};
    // Nonzero leftovers, so that the zeros expected below prove a reset and not just untouched
    // defaults.
    result.customAssetCount = 3;
    result.qCustomEvaluated = true;
    result.geometryViolationCount = 4;
    result.profile.geometryAnalyticQueries = 9;
    result.profile.overlapChecks = 5;

    oRecomputeLayoutEditMetrics(result, molds, arm, rules, 20000);
    EXPECT_EQ(result.diagnostics,
              (std::vector<TqLayoutDiagnostic>{{TqLayoutDiagnosticCode::InsufficientSpiderSpace, 2, 1},
                                               {TqLayoutDiagnosticCode::EnvelopeExceeded, 1, 1}}));
    EXPECT_EQ(result.oracleVersion, L"oracle-under-test");
    EXPECT_EQ(result.customAssetCount, 0);
    EXPECT_FALSE(result.qCustomEvaluated);
    EXPECT_EQ(result.geometryViolationCount, 0);
    EXPECT_EQ(result.profile.geometryAnalyticQueries, 0);
    EXPECT_EQ(result.profile.overlapChecks, 5);  // the search's own counters stay
    EXPECT_EQ(result.placedCount, 2);
    EXPECT_EQ(result.clearanceMetrics.minAllowed, 20000);
    EXPECT_EQ(result.clearanceMetrics.solveClearance, 20000);
}

TEST(EditMetrics, AnOverlappingShapeMakesTheLayoutInfeasible) {
    const std::vector<TqMold> molds{
        zarntest::gAssetMold(std::make_shared<zarncli::TqGeometryAsset>(zarntest::gImportedLAsset())),
        zarntest::gNativeBoxMold(100, 100, 100)};
    const TqArmSpec arm = zarntest::gStraightArm(1000, 3000);
    const TqLayoutRuleProfile rules = zarntest::gClearanceRules();
    TqLayoutResult result;
    // Set to feasible beforehand, so that the false expected below can only come from the
    // recomputation.
    result.feasible = true;
    result.resultCode = TqLayoutResultCode::Feasible;
    // The first rect spans x from -60 to 60 mm and the second from 50 to 150 mm, so they share a
    // strip 10 mm wide.
    result.placedRects = {gRectAt(0, 0, 0, 120, 120), gRectAt(1, 100, 0, 100, 100)};
    const TqGeometryEvaluation evaluation = oRecomputeLayoutEditMetrics(result, molds, arm, rules, 20000);
    EXPECT_TRUE(evaluation.qCustomEvaluated);
    EXPECT_FALSE(evaluation.qCustomFeasible);
    EXPECT_FALSE(result.feasible);
    EXPECT_GT(result.geometryViolationCount, 0);
    EXPECT_TRUE(std::any_of(result.diagnostics.begin(), result.diagnostics.end(), [](const TqLayoutDiagnostic& d) {
        return d.code == TqLayoutDiagnosticCode::GeometryPairConflict;
    }));
}

}  // namespace
}  // namespace edit_metrics_test
