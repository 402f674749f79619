/*
 * Turns the results of the edit engine into the JSON of answers and of refusal params. The object
 * builders each write into a string of their own through a TqUserEditJsonWriter, and larger
 * answers take the finished text of smaller ones as raw members. The strict acceptance rule sits
 * here too, because the status word of a preview and the handler's check of an apply without a
 * fingerprint must agree on it. Nothing is kept between calls.
 */
#include "service/layout/user_edit_answers.h"

#include <algorithm>
#include <cstdint>

#include "service/layout/user_edit_json.h"
#include "service/layout/user_edit_json_members.h"
#include "service/layout/user_edit_operation_json.h"
#include "service/layout_result_json.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// Adds quotes but escapes nothing, so it is for fixed words such as enum keys. Ids and
// fingerprints go through gServeUserEditString instead.
std::string gUserEditQuoted(std::string_view word) {
    std::string out;
    out.reserve(word.size() + 2);
    out += '"';
    out += word;
    out += '"';
    return out;
}

std::string gViolationJson(const TqUserEditViolation& violation) {
    std::string out;
    TqUserEditJsonWriter writer(out);
    writer.oRaw("code", gUserEditQuoted(gTqUserEditViolationCodeKey(violation.code)));
    // gMember gives the string to append the value to, so the array is written in place. It must
    // be complete, closing bracket included, before the writer adds the next member.
    std::string& ids = writer.gMember("editInstanceIds");
    ids += '[';
    for (std::size_t i = 0; i < violation.editInstanceIds.size(); ++i) {
        if (i > 0) ids += ',';
        ids += gServeUserEditString(violation.editInstanceIds[i]);
    }
    ids += ']';
    writer.oInteger("evidenceCount", violation.evidenceCount);
    writer.oClose();
    return out;
}

// The status word of a transaction answer. Permitted warnings name the outcome of a preview
// as of an apply; an apply otherwise reports "Applied" since it only answers once it has
// committed; a preview reports what the strict acceptance rule says.
std::string_view gTransactionStatusWord(const TqUserEditTransactionResult& result, const TqLayoutRuleProfile& rules,
                                        bool qApply) {
    if (result.qWarningsPermitted) return "AppliedWithWarnings";
    if (qApply) return "Applied";
    return qServeUserEditPreviewAccepted(result.strictAssessment, rules) ? "Accepted" : "Rejected";
}

// The indexes and the build error that both refusal params append after their error key.
void oAppendRefusalDetails(TqUserEditJsonWriter& writer, std::int32_t targetIndex, TqUserEditBuildError buildError) {
    // A negative index stands for no target and is left out, while 0 is a real index and is
    // written. In the same way the build error's default value counts as none.
    if (targetIndex >= 0) writer.oInteger("targetIndex", targetIndex);
    if (buildError != TqUserEditBuildError{}) {
        writer.oRaw("documentBuildError", gUserEditQuoted(gTqUserEditBuildErrorKey(buildError)));
    }
}

}  // namespace

// A status other than Valid reads as "Invalid", so one added to the enum would be reported as a
// failure until it is handled here.
std::string_view gServeUserEditStrictStatusKey(TqUserEditStrictStatus status) {
    return status == TqUserEditStrictStatus::Valid ? "Valid" : "Invalid";
}

// Reports the flags and the clearance bound that qServeUserEditPreviewAccepted weighs, so a client
// can see which condition failed. The clearance required is not among them, as it comes from the
// rules and not from the assessment.
std::string gServeUserEditStrictAssessmentJson(const TqUserEditStrictAssessment& assessment) {
    std::string out;
    TqUserEditJsonWriter writer(out);
    writer.oRaw("status", gUserEditQuoted(gServeUserEditStrictStatusKey(assessment.status)));
    writer.oBool("complete", assessment.complete);
    writer.oBool("violationLedgerComplete", assessment.violationLedgerComplete);
    writer.oBool("minimumClearanceLowerBoundCertified", assessment.minimumClearanceLowerBoundCertified);
    writer.oInteger("minimumClearanceLowerBoundUm", assessment.minimumClearanceLowerBoundUm);
    writer.oInteger("violationCountLowerBound", assessment.violationCountLowerBound);
    writer.oDouble("placedWeightKg", assessment.placedWeightKg);
    writer.oDouble("maximumLoadWeightKg", assessment.maximumLoadWeightKg);
    std::string& violations = writer.gMember("violations");
    violations += '[';
    for (std::size_t i = 0; i < assessment.violations.size(); ++i) {
        if (i > 0) violations += ',';
        violations += gViolationJson(assessment.violations[i]);
    }
    violations += ']';
    writer.oRaw("assessmentFingerprint", gServeUserEditString(assessment.assessmentFingerprint));
    writer.oClose();
    return out;
}

std::string gServeUserEditPermissionsJson(const TqUserEditPermissions& permissions) {
    std::string out;
    TqUserEditJsonWriter writer(out);
    writer.oBool("allowMoldConflicts", permissions.allowMoldConflicts);
    writer.oBool("ignoreSpiderEdge", permissions.ignoreSpiderEdge);
    writer.oBool("allowEnvelopeOverflow", permissions.allowEnvelopeOverflow);
    writer.oClose();
    return out;
}

// An empty violation list is not enough: an assessment that is incomplete, or whose clearance
// bound is not certified, is refused even when it lists nothing.
bool qServeUserEditPreviewAccepted(const TqUserEditStrictAssessment& assessment, const TqLayoutRuleProfile& rules) {
    // A negative minimum counts as zero. For a minimum of -200 a bound of 0 passes and -1 fails;
    // for 3000 a bound of 3000 passes and 2999 fails.
    const std::int64_t requiredUm = std::max<std::int64_t>(0, rules.moldToMoldClearanceMinUm);
    return assessment.status == TqUserEditStrictStatus::Valid && assessment.complete &&
           assessment.violationLedgerComplete && assessment.minimumClearanceLowerBoundCertified &&
           assessment.violations.empty() && assessment.minimumClearanceLowerBoundUm >= requiredUm;
}

// Expects a result whose transactionError is None, as the handler ensures, since the error is not
// looked at here. The rules serve just the status word of a preview.
std::string gServeUserEditTransactionResultJson(const TqUserEditOperation& operation,
                                                const TqUserEditTransactionResult& result,
                                                const TqLayoutRuleProfile& rules,
                                                const TqUserEditPermissions& editingPermissions, bool qApply) {
    std::string out;
    TqUserEditJsonWriter writer(out);
    writer.oRaw("schema", "\"zarn.layout.edit-transaction.v1\"");
    writer.oRaw("phase", qApply ? "\"Apply\"" : "\"Preview\"");
    writer.oRaw("status", gUserEditQuoted(gTransactionStatusWord(result, rules, qApply)));
    writer.oRaw("operation", gServeUserEditOperationJson(operation));
    writer.oRaw("editingPermissions", gServeUserEditPermissionsJson(editingPermissions));
    writer.oRaw("usedPermissions", gServeUserEditPermissionsJson(result.usedPermissions));
    writer.oRaw("document", gServeUserEditDocumentJson(result.document));
    writer.oRaw("strictAssessment", gServeUserEditStrictAssessmentJson(result.strictAssessment));
    writer.oRaw("proposalFingerprint", gServeUserEditString(result.proposalFingerprint));
    writer.oRaw("layoutProjection", gServeLayoutJson(result.layoutProjection, TqLengthUnit::Millimetres));
    writer.oClose();
    return out;
}

// The status is fixed and recoveryError is not read, so the caller has to send failed results to
// gServeUserEditRecoveryErrorParams.
std::string gServeUserEditRecoveryResultJson(const TqUserEditRecoveryResult& result) {
    std::string out;
    TqUserEditJsonWriter writer(out);
    writer.oRaw("schema", "\"zarn.layout.edit-recovery.v1\"");
    writer.oRaw("status", "\"Validated\"");
    writer.oRaw("document", gServeUserEditDocumentJson(result.document));
    writer.oRaw("strictAssessment", gServeUserEditStrictAssessmentJson(result.strictAssessment));
    writer.oRaw("layoutProjection", gServeLayoutJson(result.layoutProjection, TqLengthUnit::Millimetres));
    writer.oClose();
    return out;
}

// An instance counts once however many of its four authority texts are empty, and it must be
// Staged. With one staged instance lacking identity and revision, one staged and complete, and one
// in another state with no authority at all, the count is 1.
int gServeUnresolvedStagedAuthorityCount(const TqUserEditDocument& document) {
    return static_cast<int>(
        std::count_if(document.instances.begin(), document.instances.end(), [](const TqUserEditInstance& instance) {
            const TqUserEditGeometryAuthority& authority = instance.geometryAuthority;
            return instance.state == TqUserEditInstanceState::Staged &&
                   (authority.kind.empty() || authority.identity.empty() || authority.revision.empty() ||
                    authority.oracleVersion.empty());
        }));
}

// Answers for a document without a strict assessment, which is why strictStatus and
// completeStrictAssessment are constants here. Staged instances with open authority change the
// completeness word and the count; the status stays "Bound".
std::string gServeUserEditAssessmentJson(const TqUserEditDocument& document, const TqLayoutResult& layout) {
    const int unresolved = gServeUnresolvedStagedAuthorityCount(document);
    std::string assessment;
    TqUserEditJsonWriter inner(assessment);
    inner.oRaw("scope", "\"IdentityAndAuthority\"");
    inner.oRaw("status", "\"Bound\"");
    inner.oRaw("authorityCompleteness", unresolved > 0 ? "\"StagedUnresolved\"" : "\"Complete\"");
    inner.oInteger("unresolvedStagedAuthorityCount", unresolved);
    inner.oRaw("strictStatus", "\"NotAssessed\"");
    inner.oBool("completeStrictAssessment", false);
    inner.oClose();

    std::string out;
    TqUserEditJsonWriter writer(out);
    writer.oRaw("schema", "\"zarn.layout.edit-assessment.v1\"");
    writer.oRaw("document", gServeUserEditDocumentJson(document));
    writer.oRaw("assessment", assessment);
    writer.oRaw("layoutProjection", gServeLayoutJson(layout, TqLengthUnit::Millimetres));
    writer.oClose();
    return out;
}

std::string gServeUserEditTransactionErrorParams(std::string_view methodName,
                                                 const TqUserEditTransactionResult& result) {
    std::string out;
    TqUserEditJsonWriter writer(out);
    // Here "operation" is the name of the method, while in a success answer it is the edit
    // operation itself.
    writer.oText("operation", methodName);
    writer.oRaw("transactionError", gUserEditQuoted(gTqUserEditTransactionErrorKey(result.transactionError)));
    oAppendRefusalDetails(writer, result.targetIndex, result.documentBuildError);
    writer.oClose();
    return out;
}

// Same shape as the transaction's refusal params, but the error goes under "recoveryError" and the
// method name is fixed.
std::string gServeUserEditRecoveryErrorParams(const TqUserEditRecoveryResult& result) {
    std::string out;
    TqUserEditJsonWriter writer(out);
    writer.oRaw("operation", "\"layout.editRecover\"");
    writer.oRaw("recoveryError", gUserEditQuoted(gTqUserEditRecoveryErrorKey(result.recoveryError)));
    oAppendRefusalDetails(writer, result.targetIndex, result.documentBuildError);
    writer.oClose();
    return out;
}

}  // namespace zarncli
