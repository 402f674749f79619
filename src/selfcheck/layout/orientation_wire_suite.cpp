#include "selfcheck/layout/orientation_wire_suite.h"

#include "selfcheck/layout/angle_carrier_tests.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gOrientationWireContractTests() {
    using TqTest = TqCliLayoutTestResult (*)();
    static constexpr TqTest kTests[] = {
        gD1GeneralAngleCarrierTest,
        gD2V3AngleBoundaryTest,
    };
    std::vector<TqCliLayoutTestResult> results;
    for (const TqTest test : kTests) results.push_back(test());
    return results;
}

}  // namespace zarncli
