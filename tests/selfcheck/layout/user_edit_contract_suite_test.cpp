// Runner entry: the user-edit contract suite, its titles in the suite's order.
#include "selfcheck/layout/user_edit_contract_suite.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"

namespace zarncli {
namespace user_edit_contract_suite_test {
namespace {

TEST(UserEditContractSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gUserEditContractTests(),
                                  {
                                      L"Need increase keeps mounted poses fixed and handles added copies in order",
                                      L"edit document preserves stable identity and exact placed/staged ownership",
                                      L"edit document rejects incomplete and duplicate instance identities",
                                      L"edit document fails closed on ambiguous or incomplete result ownership",
                                      L"edit authority context binds every mold, arm, rule, and solve input",
                                      L"edit document fingerprints are canonical and bind authority, revision and pose",
                                      L"layout.editAssess binds fixed-v3 baselines authoritatively",
                                      L"layout.editPreview and layout.editApply recompute one fixed-v3 proposal",
                                      L"exact-angle make-room moves neighbors without changing their angles",
                                  });
}

}  // namespace
}  // namespace user_edit_contract_suite_test
}  // namespace zarncli
