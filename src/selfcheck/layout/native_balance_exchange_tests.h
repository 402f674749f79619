#pragma once
// The final native balance step of the solver on native layouts of a straight arm with two
// spiders. The exchange test runs nine scenarios over four balance molds (reinsertion of a
// missing requested mold, a weight cap, a quantity limit, an exhausted deadline, an asset-backed
// mold, extreme masses, moves across the spiders, manual poses); the large test balances a
// boundary-limited group of 64 molds that the rigid translation cannot centre.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "native final balance exchanges preserve quantities, limits and manual poses".
TqCliLayoutTestResult gNativeBalanceExchangeTest();

// "native balance resolves a boundary-limited 64-mold group without losing placements".
TqCliLayoutTestResult gNativeLargeBalanceExchangeTest();

// Both set the clearance and overhang rule on the thread for their run and put both back.

}  // namespace zarncli
