#pragma once
// The params of layout.editRecover and their reader. The method takes a client-held user-edit
// document back into use against the solver baseline it started from; its handler,
// gHandleServeEditRecovery, is declared with the other layout handlers.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "layout/edit/user_edit_document.h"

namespace zarncli {

struct TqServeEditRecoveryParams {
    std::string caseText;  // the raw JSON of "case"
    std::vector<TqUserEditInstanceBinding> runtimeBindings;
    TqUserEditDocument baselineDocument;
    TqUserEditDocument document;  // the current document
};

// Throws TqServeJsonParseError "JSON value must be an object" for params of another kind,
// std::runtime_error "missing json key: <key>" for an absent member, and the errors of the
// bindings and document readers.
void oServeEditRecoveryParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                              TqServeEditRecoveryParams& out);

}  // namespace zarncli
