/*
 * Gathers the results of the user-edit checks into one list and hands the document built by the
 * first fixture section on to the later sections that compare against it.
 */
#include "selfcheck/layout/user_edit_contract_suite.h"

#include "selfcheck/layout/user_edit_assess_rpc_test.h"
#include "selfcheck/layout/user_edit_authority_sections.h"
#include "selfcheck/layout/user_edit_fixtures.h"
#include "selfcheck/layout/user_edit_free_angle_test.h"
#include "selfcheck/layout/user_edit_identity_sections.h"
#include "selfcheck/layout/user_edit_placement_tests.h"
#include "selfcheck/layout/user_edit_transaction_contract_test.h"
#include "selfcheck/layout/user_edit_transaction_rpc_test.h"
#include "selfcheck/layout/user_edit_value_case_test.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gUserEditContractTests() {
    std::vector<TqCliLayoutTestResult> results;
    results.push_back(gUserEditQuantityPlacementCheckpointTest());

    // One fixture world for the own sections; each changes copies only.
    const TqUserEditBuildInput input = gUserEditFixtureInput();
    const TqLayoutResult layout = gUserEditFixtureLayout();
    // The stable identity section fills this through a reference, and the authority context and
    // fingerprint sections read it, so that section has to run before them. It is assigned even
    // when the fixture build is refused, and the later sections still run, so they can receive a
    // refused result.
    TqUserEditBuildResult base;
    results.push_back(gUserEditStableIdentitySection(input, layout, base));
    results.push_back(gUserEditIdentityRefusalSection(input, layout));
    results.push_back(gUserEditOwnershipRefusalSection(input, layout));
    results.push_back(gUserEditAuthorityContextSection(base, input, layout));
    results.push_back(gUserEditFingerprintSection(base, input, layout));

    results.push_back(gUserEditAssessRpcTest());
    results.push_back(gUserEditTransactionRpcTest());
    results.push_back(gUserEditTransactionContractTest());
    results.push_back(gUserEditFreeAngleV2ContractTest());
    results.push_back(gUserEditExactAngleValueCaseTest());
    results.push_back(gUserEditMakeRoomConstraintTest());
    return results;
}

}  // namespace zarncli
