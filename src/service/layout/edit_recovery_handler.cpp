// layout.editRecover: a client's current user-edit document checked against its solver baseline
// and the case, and answered as the engine rebuilds it. Nothing is applied or changed.
#include "service/layout/edit_recovery_handler.h"

#include "layout/edit/user_edit_recovery.h"
#include "service/layout/edit_answers.h"
#include "service/layout/edit_context.h"
#include "service/layout/layout_handlers.h"
#include "service/layout/user_edit_answers.h"
#include "service/layout/user_edit_json.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// Builds an otherwise default result that carries only the error, so a riser refusal gets its
// error params from the same function as a refusal by the engine.
std::string gRiserRefusal(std::string_view idText, std::string_view message, TqUserEditRecoveryError error) {
    TqUserEditRecoveryResult result;
    result.recoveryError = error;
    return gServeError(idText, "invalid_state", message, gServeUserEditRecoveryErrorParams(result));
}

}  // namespace

void oServeEditRecoveryParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                              TqServeEditRecoveryParams& out) {
    const TqServeJsonObject object(frame, reader, params);
    const TqServeJsonValue& caseValue = object.gRequired("case");
    // The case is kept as raw text, to be parsed when the context is built. begin and end are
    // offsets into the frame with end excluded, so 10 and 25 give 15 characters. The copy makes
    // the params independent of the frame.
    out.caseText = std::string(frame.substr(caseValue.begin, caseValue.end - caseValue.begin));
    out.runtimeBindings = gServeUserEditRuntimeBindings(frame, reader, object.gRequired("runtimeBindings"));
    out.baselineDocument = gServeUserEditDocument(frame, reader, object.gRequired("baselineDocument"));
    out.document = gServeUserEditDocument(frame, reader, object.gRequired("document"));
}

std::string gHandleServeEditRecovery(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                     const TqServeJsonValue& paramsValue, const std::string&) {
    const std::string missing = gServeFirstMissingMember(frame, reader, paramsValue,
                                                         {"case", "runtimeBindings", "baselineDocument", "document"});
    // No stateful case is read by this method, hence the null in its place.
    if (!missing.empty()) return gServeRequiredMemberError(idText, missing, nullptr);
    TqServeEditRecoveryParams params;
    oServeEditRecoveryParams(frame, reader, paramsValue, params);

    TqServeEditContext context;
    if (std::string refusal = gServeEditCaseContextRefusal(params.caseText, idText, context); !refusal.empty()) {
        return refusal;
    }

    // A document that moved to another riser is not the baseline's descendant, whatever the arm
    // offers, so this is settled before the arm is looked at.
    const std::int64_t riserUm = params.baselineDocument.layoutContext.offsetArmRiserHeightUm;
    // With a baseline riser of 0 and a current one of 150000 the request is refused, even if the
    // arm offers 150000. The error names the current document as stale.
    if (params.document.layoutContext.offsetArmRiserHeightUm != riserUm) {
        return gRiserRefusal(idText, "current edit document changed the baseline arm riser",
                             TqUserEditRecoveryError::CurrentDocumentStale);
    }
    // Besides checking, this sets the riser on context.arm, so it must run before the arm is
    // copied into the recovery input. Both documents have the same riser by now, which is why the
    // refusals below name the baseline.
    switch (gSelectServeEditRiser(context.arm, riserUm)) {
        case TqServeEditRiser::Selected: break;
        case TqServeEditRiser::NotOffered:
            return gRiserRefusal(idText, "baseline edit document selects an unlicensed arm riser",
                                 TqUserEditRecoveryError::BaselineDocumentStale);
        case TqServeEditRiser::OnStraightArm:
            return gRiserRefusal(idText, "baseline edit document selects a riser for a Straight arm",
                                 TqUserEditRecoveryError::BaselineDocumentStale);
    }

    TqUserEditRecoveryInput input;
    // The molds and their factory indexes are taken from the same context, so that they describe
    // the same case.
    input.targetMolds = context.molds;
    input.targetFactoryIndexes = context.targetMoldIndexes;
    input.arm = context.arm;
    input.rules = context.settings.ruleProfile;
    // The bindings and both documents are moved out, so params must not be read for them
    // afterwards. riserUm was taken by value earlier and is not affected.
    input.runtimeBindings = std::move(params.runtimeBindings);
    input.baselineDocument = std::move(params.baselineDocument);
    input.document = std::move(params.document);
    const TqUserEditRecoveryResult result = gTqUserEditRecoverCurrentDocument(input);
    // Any error other than None ends in the same message; the cause is told only by the error
    // params made from the result.
    if (result.recoveryError != TqUserEditRecoveryError::None) {
        return gServeError(idText, "invalid_state", "current edit document was rejected by the authoritative engine",
                           gServeUserEditRecoveryErrorParams(result));
    }
    return gServeResultLine(idText, gServeUserEditRecoveryResultJson(result));
}

}  // namespace zarncli
