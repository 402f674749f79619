#pragma once
// The params of layout.editPreview and layout.editApply and their reader. Both methods share
// one handler, gHandleServeEditTransaction, declared with the other layout handlers; the apply
// flag only names the method and words the answer, while the expected proposal fingerprint is
// what makes the transaction check a proposal before committing it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/edit/user_edit_document.h"
#include "layout/edit/user_edit_operation.h"
#include "layout/edit/user_edit_prepare.h"
#include "foundation/json_reader.h"

namespace zarncli {

struct TqServeEditTransactionParams {
    std::string caseText;  // the raw JSON text of "case"
    std::vector<TqUserEditInstanceBinding> runtimeBindings;
    TqUserEditDocument baseDocument;
    std::optional<TqUserEditDocument> baselineDocument;
    TqUserEditOperation operation;
    TqUserEditPermissions editingPermissions;
    std::optional<std::string> expectedProposalFingerprint;
};

// The first required member the params lack, "editingPermissions.<name>" for one missing
// inside a given permissions object; empty when nothing is missing.
std::string gServeEditTransactionMissingMember(std::string_view frame, const TqServeJsonReader& reader,
                                               const TqServeJsonValue& params);

// Throws on a reading error, including params or permissions that are not objects.
void oServeEditTransactionParams(std::string_view frame, const TqServeJsonReader& reader,
                                 const TqServeJsonValue& params, TqServeEditTransactionParams& out);

}  // namespace zarncli
