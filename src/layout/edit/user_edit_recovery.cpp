/*
 * Checks a client-held document against its solver baseline and returns it rebuilt, with a freshly
 * assessed layout. The baseline goes first: it is prepared, recomputed and must pass the strict
 * assessment cleanly before the current document is looked at. The current document then takes the
 * same path through the same transaction input and is compared with the baseline. A refusal
 * returns at once with an error, while a current layout that fails the assessment is still
 * returned, marked infeasible.
 */
#include "layout/edit/user_edit_recovery.h"

#include <array>

#include "layout/edit/edit_metrics.h"
#include "layout/edit/user_edit_forms.h"
#include "layout/edit/user_edit_prepare.h"

namespace zarncli {

namespace {

// Indexed by the numeric value of the recovery error, so the order here must follow the enum. A
// new error needs its key at the matching position.
constexpr std::array<std::string_view, 12> kRecoveryErrorKeys = {
    "none",
    "target_mold_count_mismatch",
    "target_factory_index_count_mismatch",
    "invalid_target_factory_index",
    "duplicate_target_factory_index",
    "baseline_document_invalid",
    "baseline_document_stale",
    "baseline_strict_assessment_invalid",
    "current_document_invalid",
    "current_document_stale",
    "requested_authority_missing",
    "document_rebuild_failed",
};

using TxError = TqUserEditTransactionError;
using RecoveryError = TqUserEditRecoveryError;

// The defaults serve refusals that concern no build step and no single binding; -1 means that no
// target is at fault.
TqUserEditRecoveryResult gRecoveryRefused(RecoveryError error, TqUserEditBuildError buildError = TqUserEditBuildError::None,
                                  std::int32_t targetIndex = -1) {
    TqUserEditRecoveryResult result;
    result.recoveryError = error;
    result.documentBuildError = buildError;
    result.targetIndex = targetIndex;
    return result;
}

// The preparation of either document refuses in the transaction's words; the target errors
// keep their numbers, and everything about the document itself is said for the document at
// hand (`invalid`, or else `stale`).
RecoveryError gRecoveryError(TxError error, RecoveryError invalid, RecoveryError stale) {
    // One preparation serves both documents, so the caller supplies the two outcomes that differ.
    // BaseDocumentInvalid, for example, becomes BaselineDocumentInvalid in the first pass and
    // CurrentDocumentInvalid in the second. Errors without a case of their own count as stale.
    switch (error) {
        case TxError::None: return RecoveryError::None;
        case TxError::TargetMoldCountMismatch: return RecoveryError::TargetMoldCountMismatch;
        case TxError::TargetFactoryIndexCountMismatch: return RecoveryError::TargetFactoryIndexCountMismatch;
        case TxError::InvalidTargetFactoryIndex: return RecoveryError::InvalidTargetFactoryIndex;
        case TxError::DuplicateTargetFactoryIndex: return RecoveryError::DuplicateTargetFactoryIndex;
        case TxError::BaseDocumentInvalid: return invalid;
        case TxError::RequestedAuthorityMissing: return RecoveryError::RequestedAuthorityMissing;
        case TxError::DocumentRebuildFailed: return RecoveryError::DocumentRebuildFailed;
        default: return stale;
    }
}

struct TqAssessedLayout {
    TqLayoutResult layout;
    TqUserEditStrictAssessment assessment;
};

// The projection's metrics and 3D verdict are worked out again under the document's own solve
// clearance before the strict assessment judges it, so nothing the client stored is trusted.
TqAssessedLayout gAssessedLayout(const TqUserEditTransactionInput& input, const TqUserEditPreparedBase& prepared,
                                 std::int64_t solveClearanceUm) {
    // Works on a copy, so the prepared document keeps its own projection while the metrics are
    // replaced.
    TqAssessedLayout out{prepared.layoutProjection, {}};
    const TqGeometryEvaluation evaluation =
        oRecomputeLayoutEditMetrics(out.layout, input.targetMolds, input.arm, input.rules, solveClearanceUm);
    // The end placements are set from the recomputed layout before the assessment, so the layout
    // that is judged is also the one returned.
    oSetTqUserEditEndPlacements(out.layout, input.targetFactoryIndexes);
    out.assessment = gTqUserEditStrictAssessment(input, out.layout, evaluation);
    return out;
}

// Asks for more than a Valid status: the assessment and its violation ledger must be complete, the
// clearance bound certified and the list of violations empty. Only the baseline is held to this;
// the current document needs no more than Valid.
bool qCleanPass(const TqUserEditStrictAssessment& assessment) {
    return assessment.status == TqUserEditStrictStatus::Valid && assessment.complete &&
           assessment.violationLedgerComplete && assessment.minimumClearanceLowerBoundCertified &&
           assessment.violations.empty();
}

}  // namespace

TqUserEditRecoveryResult gTqUserEditRecoverCurrentDocument(const TqUserEditRecoveryInput& input) {
    TqUserEditTransactionInput transaction;
    transaction.targetMolds = input.targetMolds;
    transaction.targetFactoryIndexes = input.targetFactoryIndexes;
    transaction.arm = input.arm;
    transaction.rules = input.rules;
    transaction.runtimeBindings = input.runtimeBindings;
    transaction.baseDocument = input.baselineDocument;

    // A baseline is a document without edits, so both counters must be zero. This is checked
    // before the costlier preparation.
    if (input.baselineDocument.revision != 0 || input.baselineDocument.operationSequence != 0) {
        return gRecoveryRefused(RecoveryError::BaselineDocumentInvalid);
    }
    const TqUserEditPreparedBase baseline = gPrepareTqUserEditBase(transaction);
    if (baseline.transactionError != TxError::None) {
        return gRecoveryRefused(
            gRecoveryError(baseline.transactionError, RecoveryError::BaselineDocumentInvalid, RecoveryError::BaselineDocumentStale),
            baseline.buildError, baseline.targetIndex);
    }
    const TqAssessedLayout baselineLayout =
        gAssessedLayout(transaction, baseline, baseline.document.layoutContext.solveClearanceUm);
    if (!qCleanPass(baselineLayout.assessment)) {
        return gRecoveryRefused(RecoveryError::BaselineStrictAssessmentInvalid, baseline.buildError, baseline.targetIndex);
    }

    // The transaction is reused with only the document exchanged, so both documents are judged
    // against the same molds, arm, rules and bindings. The baseline's assessment must be finished
    // by now, because it receives the whole transaction, baseDocument included.
    transaction.baseDocument = input.document;
    const TqUserEditPreparedBase current = gPrepareTqUserEditBase(transaction);
    if (current.transactionError != TxError::None) {
        return gRecoveryRefused(
            gRecoveryError(current.transactionError, RecoveryError::CurrentDocumentInvalid, RecoveryError::CurrentDocumentStale),
            current.buildError, current.targetIndex);
    }
    const TqUserEditDocument& document = current.document;
    // A document can be sound in itself and still belong to another baseline; a different id or
    // authority context shows that.
    if (document.documentId != baseline.document.documentId ||
        document.authorityContextFingerprint != baseline.document.authorityContextFingerprint) {
        return gRecoveryRefused(RecoveryError::CurrentDocumentStale, current.buildError, current.targetIndex);
    }
    // The two counters must agree: revision 3 with sequence 3 passes, revision 3 with sequence 2
    // is refused as invalid.
    if (document.revision != document.operationSequence) {
        return gRecoveryRefused(RecoveryError::CurrentDocumentInvalid, current.buildError, current.targetIndex);
    }
    // Revision 0 claims that nothing was edited, so the document must match the baseline byte for
    // byte in canonical form. Later revisions may differ from it.
    if (document.revision == 0 &&
        gTqUserEditDocumentCanonical(document) != gTqUserEditDocumentCanonical(baseline.document)) {
        return gRecoveryRefused(RecoveryError::CurrentDocumentStale, current.buildError, current.targetIndex);
    }

    TqUserEditRecoveryResult result;
    TqAssessedLayout currentLayout = gAssessedLayout(transaction, current, document.layoutContext.solveClearanceUm);
    TqLayoutResult& layout = currentLayout.layout;
    const bool valid = currentLayout.assessment.status == TqUserEditStrictStatus::Valid;
    const bool allPlaced = layout.placedCount == layout.requestedCount;
    // There are no refusals from here on; the verdict goes into the layout instead. A valid layout
    // with 7 of 8 molds placed is Partial and not feasible, while an invalid one is Infeasible
    // even with all 8 placed.
    layout.feasible = valid && allPlaced;
    layout.resultCode = !valid      ? TqLayoutResultCode::Infeasible
                        : allPlaced ? TqLayoutResultCode::Feasible
                                    : TqLayoutResultCode::Partial;
    result.document = document;
    // The layout is a reference into currentLayout, so its flags and code have to be set before
    // this move.
    result.layoutProjection = std::move(layout);
    result.strictAssessment = std::move(currentLayout.assessment);
    return result;
}

std::string_view gTqUserEditRecoveryErrorKey(TqUserEditRecoveryError error) {
    // Negative values wrap to large ones and fall outside the table with the rest.
    const auto value = static_cast<std::uint32_t>(error);
    // With twelve keys, 11 is the last value that has one; 12 and -1, which wraps to 4294967295,
    // both give "unknown".
    return value < kRecoveryErrorKeys.size() ? kRecoveryErrorKeys[value] : "unknown";
}

}  // namespace zarncli
