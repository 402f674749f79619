/*
 * Checks that manual angles between the quarter turns survive an edit unchanged, once for a native
 * mold and once for an imported one. Each check runs the same transaction input twice, first for a
 * preview and then with the preview's proposal fingerprint filled in, and afterwards recovers the
 * preview's document against the untouched base document. Both write into one record, and the
 * second runs even if the first found errors. The helpers reduce a result to the angle, assessment
 * and authority facts that the checks compare.
 */
#include "selfcheck/layout/user_edit_free_angle_test.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/utf8.h"
#include "geometry/certified_trig.h"
#include "layout/edit/user_edit_document.h"
#include "layout/edit/user_edit_forms.h"
#include "layout/edit/user_edit_recovery.h"
#include "layout/edit/user_edit_transaction.h"
#include "selfcheck/layout/user_edit_transaction_fixtures.h"
#include "selfcheck/layout/user_edit_transaction_sections.h"

namespace zarncli {

namespace {

// 45 degrees in thousandths of a degree, halfway between the quarter turns at 0 and 90000. It is
// also a whole degree, so the imported mold, with its step of 1000, can use the same value.
constexpr std::int32_t kFreeAngleMilliDeg = 45000;

// The angle of the instance's pose in the proposed document; -1 for a refused transaction, a
// missing instance or one without a pose.
std::int32_t gProposedAngle(const TqUserEditTransactionResult& result, std::string_view editInstanceId) {
    // The error is tested first so that the document of a refused transaction is never searched.
    // The returned -1 cannot be mistaken for the 45000 the callers compare with.
    if (result.transactionError != TqUserEditTransactionError::None) return -1;
    const TqUserEditInstance* instance = gUserEditInstance(result.document, editInstanceId);
    return instance == nullptr || !instance->pose ? -1 : instance->pose->angleMilliDeg;
}

bool qValidCompleteCertified(const TqUserEditStrictAssessment& assessment) {
    // A valid status alone is not enough: the assessment must also have been completed and its
    // lower bound for the clearance certified.
    return assessment.status == TqUserEditStrictStatus::Valid && assessment.complete &&
           assessment.minimumClearanceLowerBoundCertified;
}

std::wstring gFlag(bool value) { return value ? L"1" : L"0"; }

// The recovery of the preview's document against the base document it was edited from.
TqUserEditRecoveryResult gRecoverPreview(const TqUserEditTransactionInput& input,
                                         const TqUserEditTransactionResult& preview) {
    return gTqUserEditRecoverCurrentDocument(gUserEditRecoveryInput(input, input.baseDocument, preview.document));
}

// The analytic authority of every requested mold under the version 2 oracle and the certified
// angle kernel.
bool qExactAngleAuthority(const TqUserEditAuthorityContext& context) {
    // The empty list is refused explicitly because the loop below would otherwise run zero times
    // and report success without having looked at a single mold.
    if (context.geometryOracleVersion != kTqUserEditGeometryOracleV2 ||
        context.certifiedAngleKernelVersion != gTqCertifiedAngleKernelVersion() || context.requestedMolds.empty()) {
        return false;
    }
    for (const TqUserEditRequestedMold& mold : context.requestedMolds) {
        if (mold.manualAngleCapability != "AnalyticMilliDegree" || mold.manualAngleResolutionMilliDeg != 1 ||
            mold.importedAnglePreparationAvailable || !mold.manualAngleUnavailableReason.empty()) {
            return false;
        }
    }
    return true;
}

// A native mold turned in place to 45 degrees: preview, apply and recovery give one document.
void oCheckExactSetPose(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gUserEditTransactionFixture(0.0, false);
    input.operation.kind = TqUserEditOperationKind::SetPose;
    input.operation.editInstanceId = "edit-z";
    input.operation.pose = TqUserEditPose{TqUserEditSide::Upper, -300000, 0, kFreeAngleMilliDeg};

    const TqUserEditTransactionResult preview = gTqUserEditTransaction(input);
    const bool qNoError = preview.transactionError == TqUserEditTransactionError::None;
    // The authority is looked at only after an accepted transaction; a refused one counts as
    // having none.
    const bool qAuthority = qNoError && qExactAngleAuthority(preview.document.authorityContext);
    const std::size_t canonicalBytes = gTqUserEditDocumentCanonical(preview.document).size();
    const std::int32_t angle = gProposedAngle(preview, "edit-z");
    // One failed condition is enough to stop here, since apply and recovery would only repeat the
    // failure. The message lists the observed values together, so a reader can tell which
    // condition it was.
    if (!qAuthority || angle != kFreeAngleMilliDeg || !qValidCompleteCertified(preview.strictAssessment) ||
        canonicalBytes == 0) {
        const TqUserEditStrictAssessment& assessment = preview.strictAssessment;
        record.errors.push_back(
            L"v2 exact pose was error=" + std::to_wstring(static_cast<std::int32_t>(preview.transactionError)) +
            L", authority=" + gWideFromUtf8(gTqUserEditBuildErrorKey(preview.documentBuildError)) + L"/" +
            gFlag(qAuthority) + L", placed=" + std::to_wstring(angle) +
            L", status=" + std::to_wstring(static_cast<int>(assessment.status)) + L", complete=" +
            gFlag(assessment.complete) + L"/" + gFlag(assessment.minimumClearanceLowerBoundCertified) +
            L", canonical=" + std::to_wstring(canonicalBytes));
        return;
    }

    // The input is otherwise unchanged, so the second call must arrive at the same proposal. The
    // fingerprint ties the apply to exactly what was previewed.
    input.expectedProposalFingerprint = preview.proposalFingerprint;
    const TqUserEditTransactionResult applied = gTqUserEditTransaction(input);
    if (!applied.qApplied || applied.document.documentFingerprint != preview.document.documentFingerprint) {
        record.errors.push_back(L"v2 exact-angle Preview and Apply diverged");
    }
    const TqUserEditRecoveryResult recovered = gRecoverPreview(input, preview);
    if (recovered.recoveryError != TqUserEditRecoveryError::None ||
        recovered.document.documentFingerprint != preview.document.documentFingerprint ||
        recovered.strictAssessment.status != TqUserEditStrictStatus::Valid) {
        record.errors.push_back(L"v2 exact-angle recovery did not reproduce the saved document");
    }
}

// An imported mold placed at a whole degree outside its orientation table, then at a
// sub-degree angle that no preparation can give.
void oCheckImportedWholeDegree(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gUserEditCustomTransactionFixture(false, false);
    // Only the angle is replaced; the fixture's operation must already carry a pose, and its side
    // and coordinates stay as they are.
    input.operation.pose->angleMilliDeg = kFreeAngleMilliDeg;

    const TqUserEditTransactionResult preview = gTqUserEditTransaction(input);
    const auto& requested = preview.document.authorityContext.requestedMolds;
    const TqUserEditInstance* staged = gUserEditInstance(input.baseDocument, "edit-custom");
    // The size is tested first because the later terms index element 0, and a refused preview may
    // leave the list empty. A resolution of 1000 means steps of one whole degree, against 1 for
    // the native mold.
    const bool qPreparedAuthority = requested.size() == 1 &&
                                    requested[0].manualAngleCapability == "ImportedAnglePreparation" &&
                                    requested[0].manualAngleResolutionMilliDeg == 1000 &&
                                    requested[0].importedAnglePreparationAvailable &&
                                    requested[0].manualAngleUnavailableReason.empty();
    const std::int32_t angle = gProposedAngle(preview, "edit-custom");
    // The instance must exist in the base document without a pose. That shows the edit itself
    // placed it, so the angle and the placed count of 1 come from this transaction and were not
    // there before.
    if (preview.transactionError != TqUserEditTransactionError::None || !qPreparedAuthority || staged == nullptr ||
        staged->pose || angle != kFreeAngleMilliDeg || !qValidCompleteCertified(preview.strictAssessment) ||
        preview.layoutProjection.placedCount != 1) {
        record.errors.push_back(
            L"v2 did not preserve a prepared whole-degree imported angle: error=" +
            std::to_wstring(static_cast<std::int32_t>(preview.transactionError)) + L", capability=" +
            (requested.empty() ? std::wstring() : gWideFromUtf8(requested[0].manualAngleCapability)) +
            L", resolution=" +
            std::to_wstring(requested.empty() ? -1 : requested[0].manualAngleResolutionMilliDeg) +
            L", placed=" + std::to_wstring(angle));
    } else {
        input.expectedProposalFingerprint = preview.proposalFingerprint;
        const TqUserEditTransactionResult applied = gTqUserEditTransaction(input);
        const TqUserEditRecoveryResult recovered = gRecoverPreview(input, preview);
        if (!applied.qApplied || recovered.recoveryError != TqUserEditRecoveryError::None ||
            recovered.document.documentFingerprint != preview.document.documentFingerprint ||
            recovered.strictAssessment.status != TqUserEditStrictStatus::Valid ||
            !recovered.strictAssessment.complete) {
            record.errors.push_back(L"the imported whole-degree completion did not apply and recover exactly");
        }
    }

    // This runs whether or not the placement above succeeded. After a good preview the copy also
    // carries the fingerprint made for 45000, so the heading error has to take precedence over any
    // complaint about a stale proposal.
    TqUserEditTransactionInput subDegree = input;
    // 45001 is one thousandth of a degree past a multiple of 1000, the smallest possible step off
    // the whole-degree grid.
    subDegree.operation.pose->angleMilliDeg = kFreeAngleMilliDeg + 1;
    if (gTqUserEditTransaction(subDegree).transactionError != TqUserEditTransactionError::PlaceHeadingNotLicensed) {
        record.errors.push_back(L"v2 accepted a sub-degree imported manual angle");
    }
}

}  // namespace

TqCliLayoutTestResult gUserEditFreeAngleV2ContractTest() {
    TqCliLayoutTestResult record;
    record.title = L"edit document v2 preserves an exact free-angle SetPose";
    oCheckExactSetPose(record);
    oCheckImportedWholeDegree(record);
    // Finishing comes last so that the errors of both checks are already in the record.
    oFinishLayoutTestResult(record);
    return record;
}

}  // namespace zarncli
