#pragma once
// The pieces the transaction contract test is made of: a preview and an apply over copies of a
// transaction input, the recovery input that belongs to a transaction world, and the groups of
// sections after the SetAside ones — stale base documents and the conflict permission, the
// violations and the permissions that may cover them, and the custom-shape evidence with the
// bounded ledger. Each group appends its failure texts to the test's one record, in run order.
#include <string>
#include <string_view>

#include "layout/edit/user_edit_recovery.h"
#include "layout/edit/user_edit_transaction.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// The transaction of `input` without an expected proposal fingerprint.
TqUserEditTransactionResult gUserEditPreview(TqUserEditTransactionInput input);

// The transaction of `input` expecting `proposalFingerprint`.
TqUserEditTransactionResult gUserEditApply(TqUserEditTransactionInput input, std::string proposalFingerprint);

// Molds, factory indexes, arm, rules and bindings of `input`, with the two documents.
TqUserEditRecoveryInput gUserEditRecoveryInput(const TqUserEditTransactionInput& input,
                                               const TqUserEditDocument& baselineDocument,
                                               const TqUserEditDocument& currentDocument);

// The first instance of the document with the id, or none.
const TqUserEditInstance* gUserEditInstance(const TqUserEditDocument& document, std::string_view editInstanceId);

// Sections 10 to 13: stale base documents, refused places, an overlap and the conflict permission.
void oUserEditStaleBaseAndConflictSections(TqCliLayoutTestResult& record);

// Sections 14 to 18: shortfall, spider edge, all permissions, overhang and the arm load cap.
void oUserEditViolationPermissionSections(TqCliLayoutTestResult& record);

// Sections 19 to 23: seated and lone custom shapes, custom pair evidence, target-only doubt and
// the bounded ledger.
void oUserEditCustomEvidenceSections(TqCliLayoutTestResult& record);

}  // namespace zarncli
