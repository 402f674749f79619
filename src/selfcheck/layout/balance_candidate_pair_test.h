#pragma once
// The shared candidate search of the native balance step must give, in one pass, the two
// winners and the outcome of two separate searches under the compact-tightness and the
// grid-contact order, over 108 combinations of clearance, round or rectangular new mold,
// placed count and fit radius; and the fixture must keep a winner's mirror image through the
// spider centre as an equal-score tie.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "shared native balance candidates retain both independent stable winners". The first
// disagreeing combination ends the test with its one text. Sets the clearance and overhang
// rule on the thread for each combination and puts both back.
TqCliLayoutTestResult gNativeBalanceCandidatePairTest();

}  // namespace zarncli
