// The strict-assessment findings of the transaction contract test: which violation each chosen
// spot of the staged copy draws, which editing permission may cover it (each one bound into the
// proposal fingerprint), that overhang relaxes the spider edge but never the rotation envelope,
// that nothing covers the arm load cap; then the custom shapes, whose flags matter more than
// single violations, and the violation ledger that stops at its cap while the count goes on.
#include <cmath>
#include <string>
#include <vector>

#include "layout/edit/user_edit_forms.h"
#include "selfcheck/layout/user_edit_transaction_fixtures.h"
#include "selfcheck/layout/user_edit_transaction_sections.h"

namespace zarncli {

namespace {

using TxError = TqUserEditTransactionError;
using Code = TqUserEditViolationCode;
using Status = TqUserEditStrictStatus;

// The staged "edit-a" of the three-mold world placed on the upper spider.
TqUserEditTransactionInput gPlacedStagedCopy(double maximumLoadWeightKg, bool allowOverhang, std::int64_t xUm,
                                             std::int64_t zUm) {
    // Every section starts from its own fresh fixture and differs only in cap, overhang policy and
    // spot. Positions are in micrometres, so 430000 is 430 mm from the arm's centre.
    TqUserEditTransactionInput input = gUserEditTransactionFixture(maximumLoadWeightKg, allowOverhang);
    oSetUserEditPlaceOperation(input, "edit-a", TqUserEditSide::Upper, xUm, zUm, 0);
    return input;
}

// Tells only whether the code occurs in the ledger, not how often. The sections therefore also
// assert the codes that must be absent, because a second finding would otherwise go unnoticed.
bool qHas(const TqUserEditTransactionResult& result, Code code) {
    return qUserEditHasViolation(result.strictAssessment, code);
}

// At 430 mm the staged copy comes too near a neighbour without touching it. The finding belongs in
// the strict assessment, so transactionError has to stay None: a too narrow gap is a judgement on
// the draft, not a failed transaction.
void oShortfallSection(TqCliLayoutTestResult& record) {
    const TqUserEditTransactionResult shortfall = gUserEditPreview(gPlacedStagedCopy(0.0, false, 430000, 0));
    // Both halves count. A result carrying the shortfall together with SolidOverlap fails too,
    // since the two codes must stay distinct for one pair.
    if (shortfall.transactionError != TxError::None || !qHas(shortfall, Code::MinimumClearanceShortfall) ||
        qHas(shortfall, Code::SolidOverlap)) {
        record.errors.push_back(L"positive native clearance shortfall was not distinguished from overlap");
    }
}

// Runs one spot, 960 mm out, through three calls: refused without permission, previewed as a
// warning with it, then applied under the fingerprint of that second preview.
void oSpiderEdgeSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gPlacedStagedCopy(0.0, false, 960000, 0);
    const TqUserEditTransactionResult outside = gUserEditPreview(input);
    // The rest of the section needs this violation. Without it there would be nothing for the
    // permission to cover, so the section ends here instead of adding follow-on failures.
    if (outside.transactionError != TxError::None || !qHas(outside, Code::SpiderBoundary)) {
        record.errors.push_back(L"native Place outside the spider edge was not rejected");
        return;
    }
    // The same input is reused, so the permission is the only difference between the two previews.
    input.editingPermissions.ignoreSpiderEdge = true;
    const TqUserEditTransactionResult warning = gUserEditPreview(input);
    // The fingerprint must come from the preview made with the permission armed, because
    // permissions are part of what it binds. The overhang section shows the mismatch that follows
    // otherwise.
    input.expectedProposalFingerprint = warning.proposalFingerprint;
    const TqUserEditTransactionResult applied = gTqUserEditTransaction(input);
    // usedPermissions reports what the draft drew on, so the edge flag must be set and the
    // conflict flag clear. The applied result must still say qWarningsPermitted: applying does not
    // turn the warning into a plain valid layout.
    if (!warning.qWarningsPermitted || !warning.usedPermissions.ignoreSpiderEdge ||
        warning.usedPermissions.allowMoldConflicts || !applied.qApplied || !applied.qWarningsPermitted) {
        record.errors.push_back(L"spider-edge permission did not retain and apply the boundary warning");
    }
}

// Puts two molds on one spot 1190 mm out, so that a single draft draws an overlap, an edge and an
// envelope violation at once, one for each of the three permissions.
void oAllPermissionsSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gPlacedStagedCopy(0.0, false, 1190000, 0);
    // "edit-m" moves out to the same spot; only the document fingerprint is restamped.
    for (TqUserEditInstance& instance : input.baseDocument.instances) {
        // An instance without a pose is left alone, so the pose is tested before it is written.
        if (instance.editInstanceId == "edit-m" && instance.pose) instance.pose->xUm = 1190000;
    }
    // The fingerprint has to be taken after the move. Left as it was, it would still describe the
    // old position of "edit-m" and the base document would no longer match its own stamp.
    input.baseDocument.documentFingerprint = gTqUserEditDocumentFingerprint(input.baseDocument);
    input.editingPermissions = {true, true, true};
    const TqUserEditTransactionResult covered = gUserEditPreview(input);
    const TqUserEditPermissions& used = covered.usedPermissions;
    if (covered.transactionError != TxError::None || !covered.qWarningsPermitted ||
        !qHas(covered, Code::SolidOverlap) || !qHas(covered, Code::SpiderBoundary) ||
        !qHas(covered, Code::RotationEnvelope) || !used.allowMoldConflicts || !used.ignoreSpiderEdge ||
        !used.allowEnvelopeOverflow) {
        record.errors.push_back(L"combined exploration permissions did not cover the complete warning set");
        return;
    }
    // gUserEditApply takes its input by value, so the expected fingerprint never reaches this
    // `input`, and the copies made below start as plain previews.
    if (!gUserEditApply(input, covered.proposalFingerprint).qApplied) {
        record.errors.push_back(L"combined exploration warning proposal could not be applied");
    }
    // The member pointer lets one loop switch off a different flag in each row, with the text to
    // record if that goes unnoticed.
    struct TqRow {
        bool TqUserEditPermissions::*permission;
        const wchar_t* failure;
    };
    const std::vector<TqRow> rows = {
        {&TqUserEditPermissions::ignoreSpiderEdge, L"combined warning proposal was accepted without its edge permission"},
        {&TqUserEditPermissions::allowMoldConflicts,
         L"combined warning proposal was accepted without its conflict permission"},
        {&TqUserEditPermissions::allowEnvelopeOverflow,
         L"combined warning proposal was accepted without its envelope permission"},
    };
    for (const TqRow& row : rows) {
        TqUserEditTransactionInput partial = input;
        // Each row copies the fully armed input, so exactly one permission is missing at a time.
        // With ignoreSpiderEdge off, for example, overlap and envelope remain covered but
        // SpiderBoundary is not, and that one uncovered violation must withdraw qWarningsPermitted
        // for the whole draft.
        partial.editingPermissions.*row.permission = false;
        if (gUserEditPreview(partial).qWarningsPermitted) record.errors.push_back(row.failure);
    }
}

// Uses the same 1190 mm as the combined section, but with overhang allowed by the fixture. There
// the spot draws both SpiderBoundary and RotationEnvelope; here only the envelope violation may
// remain.
void oOverhangSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gPlacedStagedCopy(0.0, true, 1190000, 0);
    const TqUserEditTransactionResult beyond = gUserEditPreview(input);
    if (beyond.transactionError != TxError::None || !qHas(beyond, Code::RotationEnvelope) ||
        qHas(beyond, Code::SpiderBoundary)) {
        record.errors.push_back(L"overhang policy did not preserve the hard rotation envelope");
        return;
    }
    input.editingPermissions.allowEnvelopeOverflow = true;
    const TqUserEditTransactionResult warning = gUserEditPreview(input);
    const TqUserEditPermissions& used = warning.usedPermissions;
    const TqLayoutResult& projection = warning.layoutProjection;
    // The load metrics are those of the whole draft, the excursion included: the mean of
    // -300, 300 and 1190 mm.
    if (!warning.qWarningsPermitted || !used.allowEnvelopeOverflow || used.allowMoldConflicts ||
        used.ignoreSpiderEdge || warning.strictAssessment.placedWeightKg != 3.0 || projection.placedCount != 3 ||
        projection.upperWeightKg != 3.0 || std::fabs(projection.centerOfGravityXMm - 396.6666666666667) > 0.000001) {
        record.errors.push_back(L"envelope permission did not retain the high-severity draft with complete load metrics");
        return;
    }
    input.expectedProposalFingerprint = warning.proposalFingerprint;
    const TqUserEditTransactionResult applied = gTqUserEditTransaction(input);
    if (!applied.qApplied || !applied.qWarningsPermitted) {
        record.errors.push_back(L"envelope warning proposal could not be applied");
    }
    // The input still carries the fingerprint set for the apply above, and this check depends on
    // it. The draft is unchanged and only the permission is withdrawn, so the recomputed proposal
    // must differ and the call must end in a mismatch, not in an ordinary refusal.
    input.editingPermissions.allowEnvelopeOverflow = false;
    if (gTqUserEditTransaction(input).transactionError != TxError::ProposalFingerprintMismatch) {
        record.errors.push_back(L"envelope warning apply did not bind its armed permission into the proposal fingerprint");
    }
}

// The overhang section shows this three-mold world weighing 3.0 kg when fully placed, which
// exceeds the 2.5 kg cap. That section passes 0.0 as its cap and still expects a permitted draft,
// so 0.0 does not mean that no load is allowed.
void oLoadCapSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gPlacedStagedCopy(2.5, false, 0, 500000);
    const TqUserEditTransactionResult loaded = gUserEditPreview(input);
    if (loaded.transactionError != TxError::None || !qHas(loaded, Code::ArmMaximumLoad)) {
        record.errors.push_back(L"Place did not enforce the arm load cap");
        return;
    }
    // Arming permissions must not change the outcome, because neither of them covers
    // ArmMaximumLoad.
    input.editingPermissions.allowMoldConflicts = true;
    input.editingPermissions.ignoreSpiderEdge = true;
    if (gUserEditPreview(input).qWarningsPermitted) {
        record.errors.push_back(L"exploration permissions bypassed the non-waivable arm load cap");
    }
}

void oSeatedShapeSection(TqCliLayoutTestResult& record) {
    const TqUserEditTransactionResult seated = gUserEditPreview(gUserEditCustomTransactionFixture(false, true));
    // CenterDeadHeight is checked by name as well as the Valid status, since that is the finding
    // that rounding a shape's height to whole cells could wrongly raise.
    if (seated.transactionError != TxError::None || seated.strictAssessment.status != Status::Valid ||
        !seated.strictAssessment.complete || qHas(seated, Code::CenterDeadHeight)) {
        record.errors.push_back(L"seated custom shape was rejected for conservative Y-cell rounding");
    }
}

// A single mold forms no pairs, so there is no gap to measure. The clearance certificate must then
// hold by default and not be withheld for lack of evidence.
void oLoneShapeSection(TqCliLayoutTestResult& record) {
    const TqUserEditTransactionResult lone = gUserEditPreview(gUserEditCustomTransactionFixture(true, false));
    const TqUserEditStrictAssessment& strict = lone.strictAssessment;
    if (lone.transactionError != TxError::None || strict.status != Status::Valid || !strict.complete ||
        !strict.minimumClearanceLowerBoundCertified) {
        record.errors.push_back(L"one-mold custom Offset layout was not vacuously clearance-complete");
    }
}

// Keeps two flags apart: `complete` says the assessment reached a definite answer, while
// violationLedgerComplete says that each violation is listed singly. Here the answer is definitely
// "not clear" but is given as one aggregate finding, so the first is true and the second false.
void oCustomPairSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gUserEditCustomPairTransactionFixture();
    const TqUserEditTransactionResult notClear = gUserEditPreview(input);
    const TqUserEditStrictAssessment& strict = notClear.strictAssessment;
    if (notClear.transactionError != TxError::None || strict.status != Status::Invalid || !strict.complete ||
        strict.violationLedgerComplete || !qHas(notClear, Code::ConservativeClearanceNotCertified) ||
        qHas(notClear, Code::GeometryInconclusive)) {
        record.errors.push_back(L"definitive custom NotClear evidence was not kept complete and aggregate");
        return;
    }
    // The conflict permission covers the aggregate finding too, but it must not make the ledger
    // look complete.
    input.editingPermissions.allowMoldConflicts = true;
    const TqUserEditTransactionResult warning = gUserEditPreview(input);
    if (!warning.qWarningsPermitted || warning.strictAssessment.violationLedgerComplete ||
        !warning.usedPermissions.allowMoldConflicts) {
        record.errors.push_back(L"covered aggregate custom-clearance evidence was not retained as a warning");
        return;
    }
    input.expectedProposalFingerprint = warning.proposalFingerprint;
    if (!gTqUserEditTransaction(input).qApplied) {
        record.errors.push_back(L"aggregate custom-clearance warning could not be applied");
    }
}

// Separates the hard minimum clearance from the wider target. Doubt that touches the target alone
// must leave the layout Valid, certified and without violations.
void oTargetOnlyDoubtSection(TqCliLayoutTestResult& record) {
    const TqUserEditTransactionResult soft = gUserEditPreview(gUserEditSoftTargetInconclusiveFixture());
    const TqUserEditStrictAssessment& strict = soft.strictAssessment;
    // The unreadable grids may show only in the projection's count of inconclusive evidence.
    if (soft.transactionError != TxError::None || strict.status != Status::Valid || !strict.complete ||
        !strict.minimumClearanceLowerBoundCertified || !strict.violations.empty() ||
        soft.layoutProjection.voxelInconclusiveCount == 0 || soft.layoutProjection.targetShortfallPairCount == 0) {
        record.errors.push_back(L"target-only geometry Inconclusive incorrectly revoked the hard-minimum certificate");
    }
}

void oLedgerCapSection(TqCliLayoutTestResult& record) {
    const TqUserEditTransactionResult stacked = gUserEditPreview(gUserEditLedgerCapTransactionFixture());
    const TqUserEditStrictAssessment& strict = stacked.strictAssessment;
    // Thirteen molds on one spot: 78 overlapping pairs against a ledger of 64 entries.
    if (stacked.transactionError != TxError::None || strict.violations.size() != 64 ||
        strict.violationCountLowerBound < 78 || strict.violationLedgerComplete) {
        record.errors.push_back(L"native pair violation ledger did not stop at its bounded 64 entries");
    }
}

}  // namespace

// Each section builds its own input and shares only the record, so a failure in one does not stop
// the next. The call order here and in the group below decides just the order of the failure
// texts.
void oUserEditViolationPermissionSections(TqCliLayoutTestResult& record) {
    oShortfallSection(record);
    oSpiderEdgeSection(record);
    oAllPermissionsSection(record);
    oOverhangSection(record);
    oLoadCapSection(record);
}

void oUserEditCustomEvidenceSections(TqCliLayoutTestResult& record) {
    oSeatedShapeSection(record);
    oLoneShapeSection(record);
    oCustomPairSection(record);
    oTargetOnlyDoubtSection(record);
    oLedgerCapSection(record);
}

}  // namespace zarncli
