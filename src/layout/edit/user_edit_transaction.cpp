// The edit transaction: each step either refuses at once with the binding concerned or hands a
// checked working copy of the instances to the next, so the result never mixes a refusal with
// half an edit.
#include "layout/edit/user_edit_transaction.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "factory/mold_orientation.h"
#include "layout/edit/edit_metrics.h"
#include "layout/edit/user_edit_proposal.h"

namespace zarncli {

namespace {

using TransactionError = TqUserEditTransactionError;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Everything but the two errors and the index stays at its default, so a refusal carries no
// document, layout or assessment. An index of -1 means that no single binding is concerned.
TqUserEditTransactionResult gTransactionRefused(TransactionError error, std::int32_t targetIndex,
                                     TqUserEditBuildError buildError = TqUserEditBuildError::None) {
    TqUserEditTransactionResult result;
    result.transactionError = error;
    result.documentBuildError = buildError;
    result.targetIndex = targetIndex;
    return result;
}

// The first failing pose check, in the order side, coordinates, heading, extents; None when the
// mold can stand at the pose.
TransactionError gPoseError(const TqUserEditPose& pose, const TqMold& mold, const TqArmSpec& arm) {
    // The order decides which error a pose with several faults reports: a wrong side together with
    // a bad coordinate gives InvalidPlaceSide.
    if (!qTqUserEditPoseSideFitsArm(pose.side, arm)) return TransactionError::InvalidPlaceSide;
    if (!qTqUserEditPoseCoordinateInRange(pose.xUm) || !qTqUserEditPoseCoordinateInRange(pose.zUm)) {
        return TransactionError::PoseCoordinateOutOfRange;
    }
    if (!qTqMoldManualAngleAuthorized(mold, pose.angleMilliDeg)) return TransactionError::PlaceHeadingNotLicensed;
    // The extents are only asked for to learn whether the mold has any at this heading; the three
    // values are dropped.
    std::int64_t xUm = 0, zUm = 0, heightUm = 0;
    if (!qTqMoldAuthorityExtentsAtOrientation(mold, pose.angleMilliDeg, xUm, zUm, heightUm, nullptr, true)) {
        return TransactionError::PlaceFootprintUnavailable;
    }
    return TransactionError::None;
}

// What one operation step reports back. The default is success, so a step ends well with an empty
// brace return; an error without an index keeps -1.
struct TqOperationOutcome {
    TransactionError error = TransactionError::None;
    std::int32_t targetIndex = -1;
    TqUserEditBuildError buildError = TqUserEditBuildError::None;
};

// Gives every Candidate instance a new pose in one pass. The entries must name the candidates in
// instance order, one each, with the Staged ones left out: for candidate A, staged B and candidate
// C only the list A, C passes, while C, A is refused at index 0. Poses are written as the walk
// goes, so a refusal can leave the vector half changed; the caller must then drop it, as
// gTqUserEditTransaction does.
TqOperationOutcome gApplyArrangement(const TqUserEditTransactionInput& input, std::int32_t addressed,
                                     std::vector<TqUserEditInstance>& instances) {
    const auto& entries = input.operation.arrangement;
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        TqUserEditInstance& instance = instances[i];
        const auto index = static_cast<std::int32_t>(i);
        if (instance.state == TqUserEditInstanceState::Staged) continue;
        if (instance.state != TqUserEditInstanceState::Candidate) return {TransactionError::ArrangementPartitionMismatch, index};
        // The bounds tests come first because the later operands index the entries and the molds.
        // A pose that fails gPoseError is reported as a partition mismatch too, so its precise
        // reason is not passed on.
        if (cursor >= entries.size() || entries[cursor].editInstanceId != instance.editInstanceId ||
            i >= input.targetMolds.size() ||
            gPoseError(entries[cursor].pose, input.targetMolds[i], input.arm) != TransactionError::None) {
            return {TransactionError::ArrangementPartitionMismatch, index};
        }
        instance.pose = entries[cursor].pose;
        ++cursor;
    }
    // Entries left over after the last instance belong to no candidate. No instance of the walk is
    // at fault, so the addressed one is named.
    if (cursor != entries.size()) return {TransactionError::ArrangementPartitionMismatch, addressed};
    return {};
}

// Applies an operation that names one instance. Each case first refuses fields that its kind does
// not use, then fields it lacks, then a wrong state, and writes to the instance only after that.
// The caller must have checked that the addressed index lies within the instances.
TqOperationOutcome gApplyInstanceOperation(const TqUserEditTransactionInput& input, std::int32_t addressed,
                                           std::vector<TqUserEditInstance>& instances) {
    const TqUserEditOperation& operation = input.operation;
    TqUserEditInstance& instance = instances[static_cast<std::size_t>(addressed)];
    const bool qCandidate = instance.state == TqUserEditInstanceState::Candidate;
    switch (operation.kind) {
        case TqUserEditOperationKind::SetAsideInstance:
            if (operation.pose) return {TransactionError::UnexpectedPlacePose, addressed};
            if (!operation.arrangement.empty()) return {TransactionError::UnexpectedArrangement, addressed};
            if (!qCandidate) return {TransactionError::InvalidStateTransition, addressed};
            instance.state = TqUserEditInstanceState::Staged;
            // State, pose and reason change together: a set-aside instance holds no pose and a
            // reason, a placed one holds a pose and the reason None.
            instance.pose.reset();
            instance.unplacedReason = TqUserEditUnplacedReason::UserSetAside;
            return {};
        case TqUserEditOperationKind::PlaceInstance:
        case TqUserEditOperationKind::SetPose: {
            if (!operation.arrangement.empty()) return {TransactionError::UnexpectedArrangement, addressed};
            if (!operation.pose) return {TransactionError::MissingPlacePose, addressed};
            const bool qSetPose = operation.kind == TqUserEditOperationKind::SetPose;
            const bool qStaged = instance.state == TqUserEditInstanceState::Staged;
            // SetPose moves a mold that is already a Candidate, PlaceInstance brings back a Staged
            // one. Neither stands in for the other.
            if (qSetPose ? !qCandidate : !qStaged) return {TransactionError::InvalidStateTransition, addressed};
            // The caller checks the index against the instances, not against the molds, so a
            // shorter mold list is caught here before it is indexed. This breaks an internal
            // assumption and is no client error, hence an exception in place of a refusal.
            if (static_cast<std::size_t>(addressed) >= input.targetMolds.size()) {
                throw std::logic_error("edit transaction: prepared instance without a target mold");
            }
            const TransactionError poseError =
                gPoseError(*operation.pose, input.targetMolds[static_cast<std::size_t>(addressed)], input.arm);
            if (poseError != TransactionError::None) return {poseError, addressed};
            instance.state = TqUserEditInstanceState::Candidate;
            instance.pose = operation.pose;
            instance.unplacedReason = TqUserEditUnplacedReason::None;
            return {};
        }
        case TqUserEditOperationKind::AdoptStrictArrangement:
            if (operation.pose) return {TransactionError::UnexpectedPlacePose, addressed};
            if (operation.arrangement.empty()) return {TransactionError::MissingArrangement, addressed};
            if (!qCandidate) return {TransactionError::InvalidStateTransition, addressed};
            // The addressed instance only has to be a Candidate; the arrangement then replaces the
            // poses of all candidates, not just its own.
            return gApplyArrangement(input, addressed, instances);
        default: return {TransactionError::InvalidOperationKind, addressed};
    }
}

// Replaces the working instances with those of the baseline document. The operation must carry no
// id, pose or arrangement, because it concerns the whole document; its own refusals therefore keep
// the index -1.
TqOperationOutcome gRestoreBaseline(const TqUserEditTransactionInput& input, const TqUserEditPreparedBase& base,
                                    std::vector<TqUserEditInstance>& instances) {
    const TqUserEditOperation& operation = input.operation;
    if (!operation.editInstanceId.empty()) return {TransactionError::UnexpectedOperationInstanceId};
    if (operation.pose) return {TransactionError::UnexpectedPlacePose};
    if (!operation.arrangement.empty()) return {TransactionError::UnexpectedArrangement};
    if (!input.baselineDocument) return {TransactionError::BaselineDocumentMissing};
    const TqUserEditDocument& baseline = *input.baselineDocument;
    // Only the unedited start of the same document counts as its baseline: revision and sequence
    // both 0 and the same document id.
    if (baseline.revision != 0 || baseline.operationSequence != 0 ||
        baseline.documentId != input.baseDocument.documentId) {
        return {TransactionError::BaselineDocumentInvalid};
    }
    // The baseline goes through the same preparation as the current document, with the molds,
    // bindings, arm and rules of this request, so both are judged in the same context. Any failure
    // there is reported as stale, with the index and build error of the preparation kept.
    TqUserEditTransactionInput baselineInput = input;
    baselineInput.baseDocument = baseline;
    const TqUserEditPreparedBase prepared = gPrepareTqUserEditBase(baselineInput);
    if (prepared.transactionError != TransactionError::None) {
        return {TransactionError::BaselineDocumentStale, prepared.targetIndex, prepared.buildError};
    }
    // A baseline that prepares without error can still come from another authority or layout
    // context; its poses would then not fit the document they replace.
    if (prepared.document.authorityContextFingerprint != base.document.authorityContextFingerprint ||
        prepared.document.layoutContext != base.document.layoutContext) {
        return {TransactionError::BaselineDocumentStale};
    }
    instances = prepared.instances;
    return {};
}

// The strict-pass rule of the answers, restated here because the commit decision needs it
// below the service layer.
bool qStrictPass(const TqUserEditStrictAssessment& assessment, const TqLayoutRuleProfile& rules) {
    // A negative minimum counts as 0, as it does in gTqUserEditStrictAssessment.
    const std::int64_t minimumUm = std::max<std::int64_t>(0, rules.moldToMoldClearanceMinUm);
    return assessment.status == TqUserEditStrictStatus::Valid && assessment.complete &&
           assessment.violationLedgerComplete && assessment.minimumClearanceLowerBoundCertified &&
           assessment.violations.empty() && assessment.minimumClearanceLowerBoundUm >= minimumUm;
}

// Which armed permission covers a violation code, as a pointer to its member; none for the
// codes nothing covers.
bool TqUserEditPermissions::*gCoveringPermission(TqUserEditViolationCode code) {
    switch (code) {
        case TqUserEditViolationCode::SolidOverlap:
        case TqUserEditViolationCode::MinimumClearanceShortfall:
        case TqUserEditViolationCode::ConservativeClearanceNotCertified:
            return &TqUserEditPermissions::allowMoldConflicts;
        case TqUserEditViolationCode::SpiderBoundary: return &TqUserEditPermissions::ignoreSpiderEdge;
        case TqUserEditViolationCode::RotationEnvelope: return &TqUserEditPermissions::allowEnvelopeOverflow;
        default: return nullptr;
    }
}

// Reports the permissions the edit really needed, not those that were armed: with all three armed
// and only a solid overlap found, just allowMoldConflicts is set.
TqUserEditPermissions gUsedPermissions(const TqUserEditStrictAssessment& assessment) {
    TqUserEditPermissions used;
    for (const TqUserEditViolation& violation : assessment.violations) {
        if (const auto member = gCoveringPermission(violation.code)) used.*member = true;
    }
    return used;
}

}  // namespace

bool qTqUserEditWarningsPermitted(TqUserEditOperationKind kind, const TqUserEditStrictAssessment& assessment,
                                  const TqUserEditPermissions& editingPermissions) {
    // A restore must pass the strict assessment by itself, whatever permissions are armed.
    if (kind == TqUserEditOperationKind::RestoreSolverBaseline) return false;
    if (assessment.status == TqUserEditStrictStatus::Valid || !assessment.complete || assessment.violations.empty()) {
        return false;
    }
    // Summed in 64 bits and capped at the 32-bit maximum, the same ceiling at which the
    // assessment's lower bound saturates.
    std::int64_t accounted = 0;
    for (const TqUserEditViolation& violation : assessment.violations) {
        const auto member = gCoveringPermission(violation.code);
        if (member == nullptr || !(editingPermissions.*member)) return false;
        accounted = std::min<std::int64_t>(kInt32Max, accounted + std::max<std::int32_t>(1, violation.evidenceCount));
    }
    // An incomplete ledger is accepted only when its entries explain the whole count. One
    // uncertified clearance entry standing for 3 pairs gives 3 against a bound of 3 and passes; 64
    // held entries of one finding each against a bound of 74 fail, since the 10 dropped findings
    // could be of a kind that no permission covers.
    return assessment.violationLedgerComplete || accounted >= assessment.violationCountLowerBound;
}

// Runs prepare, operate, project, measure, assess, rebuild and fingerprint in that order, each on
// the output of the one before. Without an expected fingerprint the answer is a preview that is
// not marked applied; with one, the whole edit is computed again and compared before it counts as
// applied.
TqUserEditTransactionResult gTqUserEditTransaction(const TqUserEditTransactionInput& input) {
    const TqUserEditPreparedBase base = gPrepareTqUserEditBase(input);
    if (base.transactionError != TransactionError::None) {
        return gTransactionRefused(base.transactionError, base.targetIndex, base.buildError);
    }
    // A copy, because the prepared base is still needed unchanged as the starting point of the
    // proposal fingerprint.
    std::vector<TqUserEditInstance> instances = base.instances;
    const TqUserEditOperation& operation = input.operation;
    const bool qRestore = operation.kind == TqUserEditOperationKind::RestoreSolverBaseline;

    std::int32_t targetIndex = -1;
    TqOperationOutcome outcome;
    if (qRestore) {
        outcome = gRestoreBaseline(input, base, instances);
    } else {
        if (operation.editInstanceId.empty()) return gTransactionRefused(TransactionError::EmptyOperationInstanceId, -1);
        const auto found = std::find_if(
            input.runtimeBindings.begin(), input.runtimeBindings.end(),
            [&](const TqUserEditInstanceBinding& b) { return b.editInstanceId == operation.editInstanceId; });
        if (found == input.runtimeBindings.end() ||
            static_cast<std::size_t>(found - input.runtimeBindings.begin()) >= instances.size()) {
            return gTransactionRefused(TransactionError::OperationInstanceNotFound, -1);
        }
        // The position in the bindings serves as the index of the instance and of the target mold
        // as well, so the three lists must keep the same order.
        targetIndex = static_cast<std::int32_t>(found - input.runtimeBindings.begin());
        outcome = gApplyInstanceOperation(input, targetIndex, instances);
    }
    if (outcome.error != TransactionError::None) return gTransactionRefused(outcome.error, outcome.targetIndex, outcome.buildError);

    const std::int32_t baseRevision = input.baseDocument.revision;
    const std::int32_t baseSequence = input.baseDocument.operationSequence;
    // Checked before the rebuild adds 1 to each, as signed overflow is undefined. A faulty
    // operation is reported ahead of an exhausted counter.
    if (baseRevision == kInt32Max) return gTransactionRefused(TransactionError::RevisionOverflow, -1);
    if (baseSequence == kInt32Max) return gTransactionRefused(TransactionError::OperationSequenceOverflow, -1);

    // Only the instances are exchanged. After a restore the document still counts on from the
    // current revision: from 7 it goes to 8, not back to 0.
    TqUserEditDocument edited = base.document;
    edited.instances = instances;
    TqUserEditDocumentProjection projected = gProjectTqUserEditDocument(input, edited);
    if (projected.transactionError != TransactionError::None) {
        return gTransactionRefused(projected.transactionError, projected.targetIndex);
    }

    TqLayoutResult layout = projected.layout;
    // The evaluation must belong to exactly this layout, because the strict assessment takes its
    // verdict on custom molds from it. The clearance passed here is the one in the document's
    // layout context, while the assessment requires the minimum of the rules.
    const TqGeometryEvaluation evaluation = oRecomputeLayoutEditMetrics(
        layout, input.targetMolds, input.arm, input.rules, base.document.layoutContext.solveClearanceUm);
    oSetTqUserEditEndPlacements(layout, input.targetFactoryIndexes);

    TqUserEditStrictAssessment assessment = gTqUserEditStrictAssessment(input, layout, evaluation);
    const bool qValid = assessment.status == TqUserEditStrictStatus::Valid;
    const bool qAllPlaced = layout.placedCount == layout.requestedCount;
    // Set before the rebuild and the fingerprint, which both take this layout. With 9 of 10 molds
    // placed, a valid assessment gives Partial and not feasible; an invalid one gives Infeasible
    // however many are placed.
    layout.feasible = qAllPlaced && qValid;
    layout.resultCode = !qValid      ? TqLayoutResultCode::Infeasible
                        : qAllPlaced ? TqLayoutResultCode::Feasible
                                     : TqLayoutResultCode::Partial;

    TqUserEditRebuiltDocument rebuilt =
        gRebuildTqUserEditDocument(input, layout, projected.instances, baseRevision + 1, baseSequence + 1);
    // A failed rebuild without a build error of its own means that the requested authority is
    // missing.
    if (!rebuilt.qBuilt) {
        if (rebuilt.buildError != TqUserEditBuildError::None) {
            return gTransactionRefused(TransactionError::DocumentRebuildFailed, targetIndex, rebuilt.buildError);
        }
        return gTransactionRefused(TransactionError::RequestedAuthorityMissing, targetIndex);
    }

    // Computed before the moves below empty its inputs. It takes in the armed permissions, so a
    // preview made under other permissions need not match at commit. An empty string is a failure
    // and must not go on, or it would equal an empty expected fingerprint.
    std::string fingerprint = gTqUserEditProposalFingerprint(base.document, operation, input.editingPermissions,
                                                             rebuilt.document, assessment, layout);
    if (fingerprint.empty()) return gTransactionRefused(TransactionError::ProposalCanonicalizationFailed, targetIndex);

    TqUserEditTransactionResult result;
    result.transactionError = TransactionError::None;
    result.targetIndex = targetIndex;
    result.document = std::move(rebuilt.document);
    result.layoutProjection = std::move(layout);
    result.strictAssessment = std::move(assessment);
    result.proposalFingerprint = std::move(fingerprint);
    result.qWarningsPermitted =
        qTqUserEditWarningsPermitted(operation.kind, result.strictAssessment, input.editingPermissions);
    if (result.qWarningsPermitted) result.usedPermissions = gUsedPermissions(result.strictAssessment);

    // Unlike the refusals above, both errors set here leave the computed document, layout and
    // assessment in the result. The fingerprint is compared first, so a changed proposal is
    // reported as a mismatch even when it would also fail the assessment.
    if (input.expectedProposalFingerprint) {
        if (*input.expectedProposalFingerprint != result.proposalFingerprint) {
            result.transactionError = TransactionError::ProposalFingerprintMismatch;
        } else if (qStrictPass(result.strictAssessment, input.rules) || result.qWarningsPermitted) {
            result.qApplied = true;
        } else {
            result.transactionError = TransactionError::StrictAssessmentRejected;
        }
    }
    return result;
}

}  // namespace zarncli
