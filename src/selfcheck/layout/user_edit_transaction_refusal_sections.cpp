// The refusals of the transaction contract test: base documents that disagree with the request,
// places the arm cannot take, and an overlap that is a strict-invalid proposal — refused by an
// apply unless the mold-conflict permission that produced it is armed and bound into it.
#include <functional>
#include <string>
#include <vector>

#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_forms.h"
#include "selfcheck/layout/user_edit_transaction_fixtures.h"
#include "selfcheck/layout/user_edit_transaction_sections.h"

namespace zarncli {

namespace {

using TxError = TqUserEditTransactionError;
using Code = TqUserEditViolationCode;

// Serves as a stored pose and as an operation coordinate, and the two are refused differently:
// BaseDocumentStale for the first, PoseCoordinateOutOfRange for the second.
constexpr std::int64_t kBeyondCoordinateRangeUm = 100000001;

// Spoils a new fixture in one way per row and compares the preview's error exactly, so a refusal
// for another reason also counts as a failure.
void oStaleBaseSection(TqCliLayoutTestResult& record) {
    struct TqRow {
        std::function<void(TqUserEditTransactionInput&)> change;
        TxError expected;
        const wchar_t* failure;
    };
    // BaseDocumentInvalid is expected where the document contradicts its own fingerprint.
    // BaseDocumentStale is expected where the document is consistent in itself but no longer fits
    // the request, as when the staged "edit-a" goes from 1 kg to 1.25 kg.
    const std::vector<TqRow> rows = {
        {[](TqUserEditTransactionInput& input) {
             input.baseDocument.documentFingerprint = "sha256:stored-document-fingerprint-is-stale";
         },
         TxError::BaseDocumentInvalid, L"stale stored document fingerprint was not rejected"},
        {[](TqUserEditTransactionInput& input) { input.targetMolds.at(1).weightKg = 1.25; }, TxError::BaseDocumentStale,
         L"changed staged mold weight did not stale the base authority"},
        {[](TqUserEditTransactionInput& input) {
             TqUserEditDocument& document = input.baseDocument;
             for (TqUserEditInstance& instance : document.instances) {
                 // A staged instance has no pose, hence the test before the access; "edit-z" is
                 // placed in this fixture and does have one.
                 if (instance.editInstanceId == "edit-z" && instance.pose) instance.pose->xUm = kBeyondCoordinateRangeUm;
             }
             // Every fingerprint agrees with the content again; the pose itself must still be refused.
             document.geometryAuthorityFingerprint = gTqUserEditAuthorityFingerprint(document);
             // The document fingerprint comes last so that it is computed from a document already
             // holding the two new values.
             document.authorityContextFingerprint = gTqUserEditAuthorityContextFingerprint(document);
             document.documentFingerprint = gTqUserEditDocumentFingerprint(document);
         },
         TxError::BaseDocumentStale, L"out-of-range canonical base pose was not rejected as stale"},
    };
    for (const TqRow& row : rows) {
        TqUserEditTransactionInput input = gUserEditTransactionFixture(0.0, false);
        row.change(input);
        // Only the id is filled in and the kind keeps its default, since the expected error
        // concerns the base document and not the operation.
        input.operation.editInstanceId = "edit-z";
        if (gUserEditPreview(input).transactionError != row.expected) record.errors.push_back(row.failure);
    }
}

// Each row has one wrong value: the first pairs a valid side with a bad x, the second a valid x
// with a bad side. The error therefore points to a single cause. "edit-a" is used because it is
// the staged instance.
void oRefusedPlaceSection(TqCliLayoutTestResult& record) {
    struct TqRow {
        TqUserEditSide side;
        std::int64_t xUm;
        TxError expected;
        const wchar_t* failure;
    };
    const std::vector<TqRow> rows = {
        {TqUserEditSide::Upper, kBeyondCoordinateRangeUm, TxError::PoseCoordinateOutOfRange,
         L"Place did not reject an out-of-range operation coordinate"},
        {TqUserEditSide::Single, 0, TxError::InvalidPlaceSide, L"Place accepted Single on a Straight-arm document"},
    };
    for (const TqRow& row : rows) {
        TqUserEditTransactionInput input = gUserEditTransactionFixture(0.0, false);
        oSetUserEditPlaceOperation(input, "edit-a", row.side, row.xUm, 0, 0);
        if (gUserEditPreview(input).transactionError != row.expected) record.errors.push_back(row.failure);
    }
}

// A permitted overlap must still be listed among the violations; the permission changes what may
// be applied, not what is reported.
bool qOverlapWarning(const TqUserEditTransactionResult& result) {
    return result.transactionError == TxError::None && result.qWarningsPermitted &&
           qUserEditHasViolation(result.strictAssessment, Code::SolidOverlap);
}

// The overlap preview of `overlap` under the mold-conflict permission, applied, carried through
// a set-aside of an unrelated copy, and refused once the permission is dropped.
void oConflictPermissionSection(TqCliLayoutTestResult& record, const TqUserEditTransactionInput& overlap) {
    TqUserEditTransactionInput armed = overlap;
    // The caller's input still carries the fingerprint of the refused proposal. Arming a
    // permission makes a different proposal, so the old value must go before the preview.
    armed.expectedProposalFingerprint.reset();
    armed.editingPermissions.allowMoldConflicts = true;
    const TqUserEditTransactionResult warning = gUserEditPreview(armed);
    // The status stays Invalid although the warning is permitted, and usedPermissions names only
    // what this proposal needed: mold conflicts yes, spider edge no.
    if (warning.transactionError != TxError::None || !warning.qWarningsPermitted ||
        warning.strictAssessment.status != TqUserEditStrictStatus::Invalid ||
        !warning.usedPermissions.allowMoldConflicts || warning.usedPermissions.ignoreSpiderEdge) {
        record.errors.push_back(L"mold-conflict permission did not retain the strict-invalid overlap warning");
        // The steps below all need the fingerprint or the document of this preview.
        return;
    }
    const TqUserEditTransactionResult applied = gUserEditApply(armed, warning.proposalFingerprint);
    if (applied.transactionError != TxError::None || !applied.qApplied || !applied.qWarningsPermitted) {
        record.errors.push_back(L"mold-conflict permission could not apply its exact warning proposal");
    } else {
        // "edit-a" still overlaps "edit-m", which setting "edit-z" aside does not touch.
        TqUserEditTransactionInput retained = armed;
        // The next edit builds on the applied document, which holds the overlap at x 300000. The
        // armed permission comes along with the copy; without it the retained overlap would have
        // nothing to permit it.
        retained.baseDocument = applied.document;
        // Clears the whole operation first, so that the pose of the earlier Place does not travel
        // into the set-aside.
        retained.operation = TqUserEditOperation{};
        retained.operation.kind = TqUserEditOperationKind::SetAsideInstance;
        retained.operation.editInstanceId = "edit-z";
        const TqUserEditTransactionResult setAside = gUserEditPreview(retained);
        if (!qOverlapWarning(setAside)) {
            record.errors.push_back(L"SetAside could not preserve an unrelated retained mold conflict");
        } else if (!gUserEditApply(retained, setAside.proposalFingerprint).qApplied) {
            record.errors.push_back(L"SetAside could not apply over an unrelated retained mold conflict");
        }
    }
    // Only the permission differs from the apply that succeeded, and the fingerprint is the same.
    // The expected error is the mismatch, not StrictAssessmentRejected, which shows that the
    // permission is part of what the fingerprint covers.
    TqUserEditTransactionInput disarmed = armed;
    disarmed.editingPermissions.allowMoldConflicts = false;
    if (gUserEditApply(disarmed, warning.proposalFingerprint).transactionError != TxError::ProposalFingerprintMismatch) {
        record.errors.push_back(L"proposal fingerprint did not bind the armed conflict permission");
    }
}

void oOverlapSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gUserEditTransactionFixture(0.0, false);
    // "edit-m" already sits at x 300000 with the same 100000 edge, so the two cubes coincide
    // completely.
    oSetUserEditPlaceOperation(input, "edit-a", TqUserEditSide::Upper, 300000, 0, 0);
    const TqUserEditTransactionResult overlap = gUserEditPreview(input);
    // The preview itself succeeds: the overlap is found in the assessment, and the proposed
    // document and fingerprint are still returned for the steps below.
    if (overlap.transactionError != TxError::None ||
        overlap.strictAssessment.status != TqUserEditStrictStatus::Invalid ||
        !qUserEditHasViolation(overlap.strictAssessment, Code::SolidOverlap)) {
        record.errors.push_back(L"overlapping native Place was not rejected with solid evidence");
        return;
    }
    // The base serves as the baseline and the overlapping proposal as the current document.
    // Recovery has to return it with its Invalid assessment, neither refusing nor repairing it.
    const TqUserEditRecoveryResult recovered =
        gTqUserEditRecoverCurrentDocument(gUserEditRecoveryInput(input, input.baseDocument, overlap.document));
    if (recovered.recoveryError != TqUserEditRecoveryError::None ||
        recovered.strictAssessment.status != TqUserEditStrictStatus::Invalid ||
        !qUserEditHasViolation(recovered.strictAssessment, Code::SolidOverlap)) {
        record.errors.push_back(L"strict-Invalid current document was not preserved as assessed recovery evidence");
    }
    // This is the preview's exact fingerprint, so the refusal that follows cannot come from a
    // mismatch.
    input.expectedProposalFingerprint = overlap.proposalFingerprint;
    if (gTqUserEditTransaction(input).transactionError != TxError::StrictAssessmentRejected) {
        record.errors.push_back(L"Apply accepted a strict-invalid overlap preview");
    }
    oConflictPermissionSection(record, input);
}

}  // namespace

// Each section makes its own inputs and shares only the record, so a failure in one does not stop
// the next.
void oUserEditStaleBaseAndConflictSections(TqCliLayoutTestResult& record) {
    oStaleBaseSection(record);
    oRefusedPlaceSection(record);
    oOverlapSection(record);
}

}  // namespace zarncli
