#pragma once
// The stage-1 section: the exact-angle geometry self-test as one titled record of the layout
// verification reports. Every failure text of the self-test is passed on, widened, and the
// seven counters must hold the numbers that the complete fixture and case set produces, so that
// a stage that silently ran fewer cases also fails.
#include "selfcheck/geometry/exact_angle_selftest.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "Stage 1 free-angle exact shapes cover both spiders, arm types, riser, and mount": runs the
// self-test once. Exceptions that the self-test lets pass leave this section too.
TqCliLayoutTestResult gStage1ExactShapeArmMatrixTest();

// The judgement of one self-test record: its texts, then one counter summary when any of the
// seven counters is not 11, 44, 44, 9, 9, 22, 22.
TqCliLayoutTestResult gStage1ExactShapeArmMatrixJudgement(const TqExactAngleGeometrySelfTestResult& selfTest);

}  // namespace zarncli
