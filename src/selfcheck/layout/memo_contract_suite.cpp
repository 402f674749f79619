#include "selfcheck/layout/memo_contract_suite.h"

#include "selfcheck/layout/memo_key_test.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gLayoutMemoContractTests() {
    std::vector<TqCliLayoutTestResult> results;
    results.push_back(gLayoutMemoKeyTest());
    return results;
}

}  // namespace zarncli
