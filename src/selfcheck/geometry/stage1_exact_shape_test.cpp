/*
 * Turns one exact-angle self-test record into a layout test result: the failure texts go in first,
 * then one summary if a counter is off, and the result is finished last.
 */
#include "selfcheck/geometry/stage1_exact_shape_test.h"

#include "foundation/utf8.h"

namespace zarncli {

TqCliLayoutTestResult gStage1ExactShapeArmMatrixJudgement(const TqExactAngleGeometrySelfTestResult& s) {
    TqCliLayoutTestResult result;
    result.title = L"Stage 1 free-angle exact shapes cover both spiders, arm types, riser, and mount";
    for (const std::string& failure : s.failures) result.errors.push_back(gWideFromUtf8(failure));
    // Eleven fixtures on four arm kinds, nine threshold cases, two comparisons per fixture.
    if (s.shapeCount != 11 || s.placementCount != 44 || s.conclusiveCount != 44 || s.thresholdCaseCount != 9 ||
        s.thresholdPassCount != 9 || s.mixedCaseCount != 22 || s.mixedPassCount != 22) {
        // One message carries all the counters, so that the wrong one is read beside the others.
        // It is added even when failure texts are already present.
        result.errors.push_back(gWideFromUtf8(
            "the shared exact-angle matrix reported shapes=" + std::to_string(s.shapeCount) +
            ", placements=" + std::to_string(s.placementCount) + ", conclusive=" + std::to_string(s.conclusiveCount) +
            ", thresholds=" + gExactAngleCountText({s.thresholdCaseCount, s.thresholdPassCount}) +
            ", mixed=" + gExactAngleCountText({s.mixedCaseCount, s.mixedPassCount})));
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gStage1ExactShapeArmMatrixTest() {
    // The temporary record lives until the judgement returns.
    return gStage1ExactShapeArmMatrixJudgement(gTqExactAngleGeometrySelfTest());
}

}  // namespace zarncli
