// layout.editPreview and layout.editApply: read the case, check the riser the base document
// stands on against the arm, run the edit transaction and answer its document or the error
// that names the refusal. Nothing outlives the request.
#include "service/layout/edit_transaction_handler.h"

#include <utility>

#include "layout/edit/user_edit_transaction.h"
#include "service/layout/edit_answers.h"
#include "service/layout/edit_context.h"
#include "service/layout/layout_handlers.h"
#include "service/layout/user_edit_answers.h"
#include "service/layout/user_edit_json.h"
#include "service/layout/user_edit_operation_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// The order shows in the answers: the search for a missing member stops at the first absent name,
// so params holding just "case" and "operation" are answered with "runtimeBindings", and
// "baseDocument" is named only once that is given.
constexpr std::string_view kRequiredMembers[] = {"case", "runtimeBindings", "baseDocument", "operation"};
constexpr std::string_view kPermissionMembers[] = {"allowMoldConflicts", "ignoreSpiderEdge", "allowEnvelopeOverflow"};
constexpr std::string_view kRejectedMessage = "edit transaction was rejected by the authoritative engine";

// Answers a riser refusal, found before the transaction runs, in the shape of a refusal by the
// transaction itself. A default result with its error set to BaseDocumentStale goes through
// gServeUserEditTransactionErrorParams, so a client can read both alike.
std::string gRiserRefusal(std::string_view idText, std::string_view methodName, std::string_view message) {
    TqUserEditTransactionResult stale;
    stale.transactionError = TqUserEditTransactionError::BaseDocumentStale;
    return gServeError(idText, "invalid_state", message, gServeUserEditTransactionErrorParams(methodName, stale));
}

}  // namespace

std::string gServeEditTransactionMissingMember(std::string_view frame, const TqServeJsonReader& reader,
                                               const TqServeJsonValue& params) {
    const TqServeJsonObject object(frame, reader, params);
    for (const std::string_view key : kRequiredMembers) {
        if (object.gFind(key) == nullptr) return std::string(key);
    }
    const TqServeJsonValue* permissionsValue = object.gFind("editingPermissions");
    // Absent permissions are no gap, as the reader then takes the defaults. A value of another
    // kind also passes here, because it is oServeEditTransactionParams that refuses it, by
    // throwing.
    if (permissionsValue == nullptr || permissionsValue->kind != TqServeJsonKind::Object) return {};
    const TqServeJsonObject permissions(frame, reader, *permissionsValue);
    for (const std::string_view key : kPermissionMembers) {
        if (permissions.gFind(key) == nullptr) return "editingPermissions." + std::string(key);
    }
    return {};
}

void oServeEditTransactionParams(std::string_view frame, const TqServeJsonReader& reader,
                                 const TqServeJsonValue& params, TqServeEditTransactionParams& out) {
    const TqServeJsonObject object(frame, reader, params);
    const TqServeJsonValue& caseValue = object.gRequired("case");
    // begin and end are offsets into the frame, end exclusive, so this copies the member's JSON
    // exactly as sent.
    out.caseText = std::string(frame.substr(caseValue.begin, caseValue.end - caseValue.begin));
    out.runtimeBindings = gServeUserEditRuntimeBindings(frame, reader, object.gRequired("runtimeBindings"));
    out.baseDocument = gServeUserEditDocument(frame, reader, object.gRequired("baseDocument"));
    out.operation = gServeUserEditOperation(frame, reader, object.gRequired("operation"));

    // Optional members are put back to their defaults first, here and in the two resets below, so
    // an out that is used again does not keep a permission, baseline or fingerprint of an earlier
    // request.
    out.editingPermissions = TqUserEditPermissions{};
    if (const TqServeJsonValue* value = object.gFind("editingPermissions")) {
        const TqServeJsonObject permissions(frame, reader, *value);
        out.editingPermissions.allowMoldConflicts = gServeBool(reader, permissions.gRequired("allowMoldConflicts"));
        out.editingPermissions.ignoreSpiderEdge = gServeBool(reader, permissions.gRequired("ignoreSpiderEdge"));
        out.editingPermissions.allowEnvelopeOverflow =
            gServeBool(reader, permissions.gRequired("allowEnvelopeOverflow"));
    }
    out.baselineDocument.reset();
    if (const TqServeJsonValue* value = object.gFind("baselineDocument")) {
        out.baselineDocument = gServeUserEditDocument(frame, reader, *value);
    }
    out.expectedProposalFingerprint.reset();
    if (const TqServeJsonValue* value = object.gFind("expectedProposalFingerprint")) {
        out.expectedProposalFingerprint = gServeJsonObjectText(frame, *value);
    }
}

std::string gHandleServeEditTransaction(std::string_view frame, const TqServeJsonReader& reader,
                                        const std::string& idText, const TqServeJsonValue& paramsValue, bool qApply,
                                        const std::string&) {
    const std::string_view methodName = qApply ? "layout.editApply" : "layout.editPreview";
    // Has to come before the reader: gRequired throws for an absent member, while this search
    // turns the same gap into an answer that names it.
    const std::string missing = gServeEditTransactionMissingMember(frame, reader, paramsValue);
    if (!missing.empty()) return gServeRequiredMemberError(idText, missing, nullptr);
    TqServeEditTransactionParams params;
    oServeEditTransactionParams(frame, reader, paramsValue, params);

    TqServeEditContext context;
    // An empty refusal means context is filled and may be used; a non-empty one is already the
    // whole response line.
    if (std::string refusal = gServeEditCaseContextRefusal(params.caseText, idText, context); !refusal.empty()) {
        return refusal;
    }

    const std::int64_t riserUm = params.baseDocument.layoutContext.offsetArmRiserHeightUm;
    switch (gSelectServeEditRiser(context.arm, riserUm)) {
        case TqServeEditRiser::Selected: break;
        case TqServeEditRiser::NotOffered:
            return gRiserRefusal(idText, methodName, "base edit document selects an unlicensed arm riser");
        case TqServeEditRiser::OnStraightArm:
            return gRiserRefusal(idText, methodName, "base edit document selects a riser for a Straight arm");
    }

    TqUserEditTransactionInput input;
    input.targetMolds = context.molds;
    input.targetFactoryIndexes = context.targetMoldIndexes;
    input.arm = context.arm;
    input.rules = context.settings.ruleProfile;
    // Parts that are not read from params again are moved. The operation and the permissions are
    // copied, since the success answer below still echoes them from params.
    input.runtimeBindings = std::move(params.runtimeBindings);
    input.baseDocument = std::move(params.baseDocument);
    input.baselineDocument = std::move(params.baselineDocument);
    input.operation = params.operation;
    input.editingPermissions = params.editingPermissions;
    input.expectedProposalFingerprint = std::move(params.expectedProposalFingerprint);

    TqUserEditTransactionResult result = gTqUserEditTransaction(input);
    // An apply without the preview's fingerprint skips only the comparison: it still commits
    // nothing that neither passes strictly nor has every violation permitted.
    if (qApply && !input.expectedProposalFingerprint && result.transactionError == TqUserEditTransactionError::None &&
        !result.qWarningsPermitted && !qServeUserEditPreviewAccepted(result.strictAssessment, input.rules)) {
        // Writing the error into the result is what sends the request to the error answer below.
        // With a minimum of 3000 um and a lower bound of 2500, an apply lands here, while a
        // preview with the same result goes on and is answered as "Rejected". The test reads the
        // fingerprint from input because the one in params has been moved from.
        result.transactionError = TqUserEditTransactionError::StrictAssessmentRejected;
    }
    if (result.transactionError == TqUserEditTransactionError::None) {
        return gServeResultLine(idText, gServeUserEditTransactionResultJson(params.operation, result, input.rules,
                                                                            params.editingPermissions, qApply));
    }
    // A fingerprint mismatch gets a code of its own, so a client can tell it from the other
    // refusals, which share "invalid_state". The message is the same for both, and the
    // transactionError key in the params gives the exact reason.
    const bool qMismatch = result.transactionError == TqUserEditTransactionError::ProposalFingerprintMismatch;
    return gServeError(idText, qMismatch ? "fingerprint_mismatch" : "invalid_state", kRejectedMessage,
                       gServeUserEditTransactionErrorParams(methodName, result));
}

}  // namespace zarncli
