#pragma once
// One manual edit of a client-held user-edit document, as preview and apply both run it:
// prepare the base, apply the operation, project and assess the edited layout, rebuild the
// document one revision higher, fingerprint the proposal and, when the client sends the
// fingerprint of its preview, decide whether the edit commits. A pure function of its input;
// refusals are error values in the result.
#include <cstdint>
#include <string>

#include "factory/layout_result.h"
#include "layout/edit/user_edit_build.h"
#include "layout/edit/user_edit_document.h"
#include "layout/edit/user_edit_operation.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/edit/user_edit_strict.h"

namespace zarncli {

// The default is the refused form. A refusal sets only the error, the build error and the
// target index, except the two fingerprint refusals, which keep the whole computed result.
struct TqUserEditTransactionResult {
    TqUserEditTransactionError transactionError = TqUserEditTransactionError::BaseDocumentInvalid;
    TqUserEditBuildError documentBuildError = TqUserEditBuildError::None;
    std::int32_t targetIndex = -1;  // runtime-binding index of the instance concerned
    TqUserEditDocument document;
    TqLayoutResult layoutProjection;
    TqUserEditStrictAssessment strictAssessment;
    std::string proposalFingerprint;
    bool qApplied = false;
    bool qWarningsPermitted = false;  // strictly invalid, but every violation is covered
    TqUserEditPermissions usedPermissions;
};

TqUserEditTransactionResult gTqUserEditTransaction(const TqUserEditTransactionInput& input);

// A strictly invalid but complete assessment whose every violation an armed permission covers
// and whose ledger accounts for every finding; never for a restore of the solver baseline.
bool qTqUserEditWarningsPermitted(TqUserEditOperationKind kind, const TqUserEditStrictAssessment& assessment,
                                  const TqUserEditPermissions& editingPermissions);

}  // namespace zarncli
