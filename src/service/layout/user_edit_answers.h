#pragma once
// The answer documents of the user-edit methods and the pieces they embed: the JSON of a strict
// assessment and of a set of editing permissions, the status word of a transaction answer with
// the strict acceptance rule behind it, the transaction, recovery and edit-assessment answers,
// and the params objects of a refused transaction or recovery. The desktop client reads these
// texts, so the member order, the literal words and the number formats are fixed. Every writer
// is total: an enumeration value outside its table is written with the key its key function
// gives ("unknown"), and nothing here throws for any record value.
#include <string>
#include <string_view>

#include "factory/layout_result.h"
#include "layout/edit/user_edit_document.h"
#include "layout/edit/user_edit_operation.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/edit/user_edit_recovery.h"
#include "layout/edit/user_edit_strict.h"
#include "layout/edit/user_edit_transaction.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// "Valid" for Valid, "Invalid" for every other value.
std::string_view gServeUserEditStrictStatusKey(TqUserEditStrictStatus status);

std::string gServeUserEditStrictAssessmentJson(const TqUserEditStrictAssessment& assessment);
std::string gServeUserEditPermissionsJson(const TqUserEditPermissions& permissions);

// Whether the assessment passes strictly: Valid, complete, its ledger complete, its clearance
// bound certified, no violation, and the bound at least the rule minimum (a negative minimum
// counting as 0).
bool qServeUserEditPreviewAccepted(const TqUserEditStrictAssessment& assessment, const TqLayoutRuleProfile& rules);

// "zarn.layout.edit-transaction.v1". The operation and the permissions are the request's, the
// rules those of the request's case.
std::string gServeUserEditTransactionResultJson(const TqUserEditOperation& operation,
                                                const TqUserEditTransactionResult& result,
                                                const TqLayoutRuleProfile& rules,
                                                const TqUserEditPermissions& editingPermissions, bool qApply);
// "zarn.layout.edit-recovery.v1"; written only for a recovery without error.
std::string gServeUserEditRecoveryResultJson(const TqUserEditRecoveryResult& result);

// How many Staged instances have a geometry authority with one of its four texts empty.
int gServeUnresolvedStagedAuthorityCount(const TqUserEditDocument& document);
// "zarn.layout.edit-assessment.v1": the solver-baseline document with its identity-and-authority
// assessment (no strict assessment is run for it) and the layout it was built from.
std::string gServeUserEditAssessmentJson(const TqUserEditDocument& document, const TqLayoutResult& layout);

// The params of a refused transaction: "operation" (the method name), "transactionError", then
// "targetIndex" when it is 0 or more and "documentBuildError" when there is one.
std::string gServeUserEditTransactionErrorParams(std::string_view methodName,
                                                 const TqUserEditTransactionResult& result);
// The same for a refused recovery, with "operation" "layout.editRecover" and "recoveryError".
std::string gServeUserEditRecoveryErrorParams(const TqUserEditRecoveryResult& result);

}  // namespace zarncli
