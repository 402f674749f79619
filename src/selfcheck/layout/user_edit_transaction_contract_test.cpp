/*
 * Drives the edit transaction through preview and apply and records each broken promise as an
 * error text. A preview yields a proposed document and a fingerprint, and an apply repeats the
 * same input with that fingerprint. The SetAside proposal is the root of the first half: recovery,
 * apply and the placing back all start from it, so they run only if that preview succeeded. The
 * spider, reset and arrangement sections each build a new fixture and depend on no earlier
 * section.
 */
#include "selfcheck/layout/user_edit_transaction_contract_test.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/utf8.h"
#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_forms.h"
#include "selfcheck/layout/user_edit_transaction_fixtures.h"
#include "selfcheck/layout/user_edit_transaction_sections.h"

namespace zarncli {

using TxError = TqUserEditTransactionError;
using RecoveryError = TqUserEditRecoveryError;

// Leaves out the expected fingerprint, which is what makes the call a preview. The input is taken
// by value, so the caller's copy keeps whatever it held and can be passed on to gUserEditApply.
TqUserEditTransactionResult gUserEditPreview(TqUserEditTransactionInput input) {
    input.expectedProposalFingerprint.reset();
    return gTqUserEditTransaction(input);
}

// Apply does not receive the proposed document, only its fingerprint; the transaction works the
// proposal out again from the input. The caller must therefore pass the same input it previewed,
// or expect ProposalFingerprintMismatch.
TqUserEditTransactionResult gUserEditApply(TqUserEditTransactionInput input, std::string proposalFingerprint) {
    input.expectedProposalFingerprint = std::move(proposalFingerprint);
    return gTqUserEditTransaction(input);
}

// Carries over the surroundings of the transaction but neither its operation nor its base
// document. Both documents are given explicitly: the one before the edits and the one to be
// recovered.
TqUserEditRecoveryInput gUserEditRecoveryInput(const TqUserEditTransactionInput& input,
                                               const TqUserEditDocument& baselineDocument,
                                               const TqUserEditDocument& currentDocument) {
    TqUserEditRecoveryInput recovery;
    recovery.targetMolds = input.targetMolds;
    recovery.targetFactoryIndexes = input.targetFactoryIndexes;
    recovery.arm = input.arm;
    recovery.rules = input.rules;
    recovery.runtimeBindings = input.runtimeBindings;
    recovery.baselineDocument = baselineDocument;
    recovery.document = currentDocument;
    return recovery;
}

// Searches by id, so the order of the instances does not matter. The pointer leads into `document`
// and is valid only while that document lives unchanged; null means that the id is absent.
const TqUserEditInstance* gUserEditInstance(const TqUserEditDocument& document, std::string_view editInstanceId) {
    const auto found =
        std::find_if(document.instances.begin(), document.instances.end(),
                     [editInstanceId](const TqUserEditInstance& instance) { return instance.editInstanceId == editInstanceId; });
    return found == document.instances.end() ? nullptr : &*found;
}

namespace {

using Side = TqUserEditSide;

// Checks side and x only; a caller that also cares about z or the angle tests them itself. A
// missing instance or a staged one without a pose gives false.
bool qPoseAt(const TqUserEditInstance* instance, Side side, std::int64_t xUm) {
    return instance != nullptr && instance->pose.has_value() && instance->pose->side == side && instance->pose->xUm == xUm;
}

// Compares against the factory index, not the position in the target list. The sections expect 29,
// the handle of the one copy that stays mounted after SetAside.
bool qSingleEndPlacementOf(const TqLayoutResult& projection, std::int32_t factoryIndex) {
    return projection.endPlacements.size() == 1 && projection.endPlacements[0].iTqMold == factoryIndex;
}

// Always addresses "edit-z" and sets the angle to 0. It fills three fields of the operation and
// leaves the others as they were.
void oSetPose(TqUserEditTransactionInput& input, Side side, std::int64_t xUm, std::int64_t zUm) {
    input.operation.kind = TqUserEditOperationKind::SetPose;
    input.operation.editInstanceId = "edit-z";
    input.operation.pose = TqUserEditPose{side, xUm, zUm, 0};
}

// Recovers the current document of `recovery`, then each change of it against the error that
// change must draw.
void oRecoverySection(TqCliLayoutTestResult& record, const TqUserEditRecoveryInput& recovery,
                      const TqUserEditDocument& proposed) {
    const TqUserEditRecoveryResult recovered = gTqUserEditRecoverCurrentDocument(recovery);
    // One SetAside was made on the base document, so revision and sequence must both be 1. The
    // projection is derived anew from the recovered document and must still show the single
    // mounted copy.
    if (recovered.recoveryError != RecoveryError::None || recovered.document.revision != 1 ||
        recovered.document.operationSequence != 1 ||
        recovered.document.documentFingerprint != proposed.documentFingerprint ||
        recovered.strictAssessment.status != TqUserEditStrictStatus::Valid ||
        !qSingleEndPlacementOf(recovered.layoutProjection, 29)) {
        record.errors.push_back(L"current-document recovery did not preserve the valid revision and physical projection");
    }

    // Renews the document fingerprint after a change, so that the refusal has to come from the
    // changed content and not from an outdated fingerprint. The variations hold this lambda by
    // reference, so it must be declared before them and live as long.
    const auto restamp = [](TqUserEditDocument& document) {
        document.documentFingerprint = gTqUserEditDocumentFingerprint(document);
    };
    // One change, the error it must draw, and the text recorded when another result comes back.
    struct TqVariation {
        std::function<void(TqUserEditRecoveryInput&)> change;
        RecoveryError expected;
        const wchar_t* failure;
    };
    const std::vector<TqVariation> variations = {
        {[](TqUserEditRecoveryInput& input) {
             for (TqUserEditInstance& instance : input.document.instances) {
                 // Staged instances are passed over, since the change needs a pose to alter. One
                 // micrometre on one copy is enough, and the fingerprints are deliberately left as
                 // they were.
                 if (instance.state != TqUserEditInstanceState::Candidate || !instance.pose) continue;
                 instance.pose->xUm += 1;
                 break;
             }
         },
         RecoveryError::CurrentDocumentInvalid, L"current-document recovery accepted a forged pose with stale fingerprints"},
        {[](TqUserEditRecoveryInput& input) { input.targetMolds.at(0).weightKg += 1.0; },
         RecoveryError::BaselineDocumentStale, L"current-document recovery silently rebound changed mold authority"},
        {[&restamp](TqUserEditRecoveryInput& input) {
             input.document.layoutContext.solveClearanceUm += 1;
             // The authority fingerprint is renewed first, so that the document fingerprint is
             // taken over the document in its final state. With both consistent, only the
             // comparison with the actual surroundings can reveal the changed clearance.
             input.document.authorityContextFingerprint = gTqUserEditAuthorityContextFingerprint(input.document);
             restamp(input.document);
         },
         RecoveryError::CurrentDocumentStale,
         L"current-document recovery accepted a rebound solve clearance with recomputed fingerprints"},
        {[&restamp](TqUserEditRecoveryInput& input) {
             // Gives revision 2 with operation sequence 1. The two counters must advance together,
             // so the document is invalid even with a matching fingerprint.
             input.document.revision += 1;
             restamp(input.document);
         },
         RecoveryError::CurrentDocumentInvalid,
         L"current-document recovery accepted mismatched revision and operation sequence"},
        {[&restamp](TqUserEditRecoveryInput& input) {
             // Here the counters agree, but revision 0 claims that nothing was edited while
             // "edit-z" is already set aside. The content differs from the baseline, hence stale
             // and not invalid.
             input.document.revision = 0;
             input.document.operationSequence = 0;
             restamp(input.document);
         },
         RecoveryError::CurrentDocumentStale, L"current-document recovery accepted divergent state at revision zero"},
    };
    for (const TqVariation& variation : variations) {
        // Each variation starts from a new copy, so the changes do not add up and their order does
        // not matter.
        TqUserEditRecoveryInput changed = recovery;
        variation.change(changed);
        if (gTqUserEditRecoverCurrentDocument(changed).recoveryError != variation.expected) {
            record.errors.push_back(variation.failure);
        }
    }
}

// What the SetAside preview must propose, checked whether or not it succeeded.
void oSetAsideProposalSection(TqCliLayoutTestResult& record, const TqUserEditTransactionResult& setAside) {
    // Also runs after a failed preview, so the instance lookup below has to allow for a missing
    // copy.
    const TqUserEditDocument& document = setAside.document;
    const TqLayoutResult& projection = setAside.layoutProjection;
    const TqUserEditStrictAssessment& strict = setAside.strictAssessment;
    if (document.revision != 1 || document.operationSequence != 1) {
        record.errors.push_back(L"SetAside did not increment revision and sequence once");
    }
    // Strict validity and completeness of the layout are separate: the mounted copy breaks no
    // rule, so the assessment is Valid, while two copies are unplaced, so the projection is
    // Partial.
    if (strict.status != TqUserEditStrictStatus::Valid || !strict.complete || !strict.violationLedgerComplete ||
        projection.feasible || projection.resultCode != TqLayoutResultCode::Partial) {
        record.errors.push_back(L"strict-valid staged result was not an honest Partial projection");
    }
    // These are positions in the target list, not factory indexes. Index 1 was staged from the
    // start and "edit-z" adds index 0, and the result must be in ascending order although the
    // instances were reversed.
    if (projection.unplacedRectIndexes != std::vector<std::int32_t>{0, 1}) {
        record.errors.push_back(L"SetAside partition did not use ordered binding indexes");
    }
    if (!qSingleEndPlacementOf(projection, 29)) {
        record.errors.push_back(L"end projection did not preserve the noncontiguous factory handle");
    }
    // The reason is checked along with the state, because a copy the user put aside must stay
    // distinguishable from one that is staged for another reason.
    const TqUserEditInstance* setAsideCopy = gUserEditInstance(document, "edit-z");
    if (setAsideCopy == nullptr || setAsideCopy->state != TqUserEditInstanceState::Staged ||
        setAsideCopy->unplacedReason != TqUserEditUnplacedReason::UserSetAside) {
        record.errors.push_back(L"SetAside did not create the UserSetAside staged state");
    }
}

// The SetAside preview applied, refused with a stale fingerprint and with a changed factory index.
void oApplySetAsideSection(TqCliLayoutTestResult& record, const TqUserEditTransactionInput& fixture,
                           const TqUserEditTransactionResult& setAside) {
    // The fixture still holds the unedited base document, so the transaction computes the SetAside
    // a second time and must arrive at the same fingerprint.
    const TqUserEditTransactionResult applied = gUserEditApply(fixture, setAside.proposalFingerprint);
    if (applied.transactionError != TxError::None || !applied.qApplied ||
        applied.proposalFingerprint != setAside.proposalFingerprint) {
        record.errors.push_back(L"Apply did not recompute the identical SetAside preview");
    }
    if (gUserEditApply(fixture, "sha256:stale-proposal").transactionError != TxError::ProposalFingerprintMismatch) {
        record.errors.push_back(L"Apply accepted a stale proposal fingerprint");
    }
    TqUserEditTransactionInput moved = fixture;
    // Position 2 is the copy that stays mounted, with handle 29. Changing it to 30 alters only
    // where the end placement points, and that alone must invalidate the previewed fingerprint.
    moved.targetFactoryIndexes.at(2) = 30;
    if (gUserEditApply(moved, setAside.proposalFingerprint).transactionError != TxError::ProposalFingerprintMismatch) {
        record.errors.push_back(L"proposal fingerprint did not bind the physical end projection");
    }
}

// The set-aside copy placed back, turned, on top of the SetAside proposal.
void oPlaceBackSection(TqCliLayoutTestResult& record, const TqUserEditTransactionInput& fixture,
                       const TqUserEditTransactionResult& setAside) {
    TqUserEditTransactionInput input = fixture;
    // Continues from the proposed document instead of the fixture's, so this edit is the second
    // one and must give revision and sequence 2.
    input.baseDocument = setAside.document;
    oSetUserEditPlaceOperation(input, "edit-z", Side::Upper, -300000, 0, 90000);
    const TqUserEditTransactionResult placed = gUserEditPreview(input);
    if (placed.transactionError != TxError::None || placed.document.revision != 2 ||
        placed.document.operationSequence != 2 || placed.strictAssessment.status != TqUserEditStrictStatus::Valid) {
        record.errors.push_back(L"Place did not accept the next UserSetAside revision");
        return;
    }
    const TqUserEditInstance* neighbour = gUserEditInstance(placed.document, "edit-m");
    // The neighbour must be exactly where it was, at x 300000 with z and angle 0. qPoseAt stands
    // first because it also makes sure that the pose exists before it is dereferenced.
    if (!qPoseAt(neighbour, Side::Upper, 300000) || neighbour->pose->zUm != 0 || neighbour->pose->angleMilliDeg != 0) {
        record.errors.push_back(L"Place moved or repacked an existing neighbor");
    }
    if (!gUserEditApply(input, placed.proposalFingerprint).qApplied) {
        record.errors.push_back(L"valid Place preview could not be applied");
    }
}

void oCrossSpiderSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gUserEditTransactionFixture(0.0, false);
    // Moves the copy to the other spider in a single operation, without setting it aside in
    // between. Afterwards each spider must carry one copy, and "edit-m" must not have moved.
    oSetPose(input, Side::Lower, -300000, 0);
    const TqUserEditTransactionResult moved = gUserEditPreview(input);
    if (moved.transactionError != TxError::None || moved.strictAssessment.status != TqUserEditStrictStatus::Valid ||
        moved.layoutProjection.upperPlacedCount != 1 || moved.layoutProjection.lowerPlacedCount != 1) {
        record.errors.push_back(L"SetPose did not move one mounted copy directly across spiders");
        return;
    }
    if (!qPoseAt(gUserEditInstance(moved.document, "edit-z"), Side::Lower, -300000) ||
        !qPoseAt(gUserEditInstance(moved.document, "edit-m"), Side::Upper, 300000)) {
        record.errors.push_back(L"SetPose changed a neighboring mounted copy");
    }
    if (!gUserEditApply(input, moved.proposalFingerprint).qApplied) {
        record.errors.push_back(L"valid SetPose preview could not be applied");
    }
}

// Every instance of the solver's document comes back with its state, reason and pose.
bool qRestoresPartition(const TqUserEditDocument& restored, const TqUserEditDocument& solver) {
    // Equal sizes plus a match for each solver instance rule out extra instances, provided the ids
    // are unique. The order may differ. Two staged copies without a pose compare equal, as both
    // optionals are empty.
    if (restored.instances.size() != solver.instances.size()) return false;
    return std::all_of(solver.instances.begin(), solver.instances.end(), [&restored](const TqUserEditInstance& original) {
        const TqUserEditInstance* back = gUserEditInstance(restored, original.editInstanceId);
        return back != nullptr && back->state == original.state && back->unplacedReason == original.unplacedReason &&
               back->pose == original.pose;
    });
}

void oResetSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gUserEditTransactionFixture(0.0, false);
    // Copied before the edit, to serve both as the baseline of the reset and as the expected
    // result.
    const TqUserEditDocument solverDocument = input.baseDocument;
    oSetPose(input, Side::Lower, -250000, 100000);
    const TqUserEditTransactionResult draft = gUserEditPreview(input);
    if (draft.transactionError != TxError::None) {
        record.errors.push_back(L"reset fixture could not create a manual draft");
        return;
    }
    // The draft becomes the base and the solver's document the baseline. The operation is replaced
    // as a whole, so that no instance id or pose of the earlier SetPose remains in it.
    input.baseDocument = draft.document;
    input.baselineDocument = solverDocument;
    input.operation = TqUserEditOperation{};
    input.operation.kind = TqUserEditOperationKind::RestoreSolverBaseline;
    const TqUserEditTransactionResult reset = gUserEditPreview(input);
    // A reset is an edit of its own: the content goes back to the solver's, but the counters go
    // from 1 to 2 and do not return to 0. Index 1, which the solver left unplaced, must be the
    // only unplaced one again.
    if (reset.transactionError != TxError::None || !qRestoresPartition(reset.document, solverDocument) ||
        reset.document.revision != 2 || reset.document.operationSequence != 2 ||
        reset.layoutProjection.unplacedRectIndexes != std::vector<std::int32_t>{1}) {
        record.errors.push_back(L"Reset did not restore the exact solver placed/staged partition as one revision");
    } else if (!gUserEditApply(input, reset.proposalFingerprint).qApplied) {
        record.errors.push_back(L"valid Reset preview could not be applied");
    }
    // Both refusals start from the valid reset input, so the baseline is the only thing that
    // differs.
    TqUserEditTransactionInput missing = input;
    missing.baselineDocument.reset();
    if (gUserEditPreview(missing).transactionError != TxError::BaselineDocumentMissing) {
        record.errors.push_back(L"Reset accepted a missing solver baseline");
    }
    TqUserEditTransactionInput foreign = input;
    // The optional holds a value here, because the copied input had its baseline set above.
    foreign.baselineDocument->documentId = "other-document";
    if (gUserEditPreview(foreign).transactionError != TxError::BaselineDocumentInvalid) {
        record.errors.push_back(L"Reset accepted a baseline from another edit document");
    }
}

void oStrictArrangementSection(TqCliLayoutTestResult& record) {
    TqUserEditTransactionInput input = gUserEditTransactionFixture(0.0, false);
    input.operation.kind = TqUserEditOperationKind::AdoptStrictArrangement;
    input.operation.editInstanceId = "edit-z";
    // Lists just the two mounted copies, each moved outwards to 350000 from the centre. The staged
    // copy is not mentioned and must stay unplaced as index 1.
    input.operation.arrangement = {{"edit-z", TqUserEditPose{Side::Upper, -350000, 0, 0}},
                                   {"edit-m", TqUserEditPose{Side::Upper, 350000, 0, 0}}};
    const TqUserEditTransactionResult adopted = gUserEditPreview(input);
    if (adopted.transactionError != TxError::None ||
        adopted.strictAssessment.status != TqUserEditStrictStatus::Valid ||
        adopted.layoutProjection.unplacedRectIndexes != std::vector<std::int32_t>{1} ||
        adopted.layoutProjection.endPlacements.size() != 2) {
        record.errors.push_back(L"strict arrangement did not preserve the placed/staged partition");
    } else if (!gUserEditApply(input, adopted.proposalFingerprint).qApplied) {
        record.errors.push_back(L"strict arrangement preview could not be applied");
    }
    TqUserEditTransactionInput reordered = input;
    // Ids and poses are still paired correctly; only their sequence has changed. An arrangement
    // must name the copies in the expected order, unlike the base document, whose instances may
    // stand in any order.
    std::reverse(reordered.operation.arrangement.begin(), reordered.operation.arrangement.end());
    if (gUserEditPreview(reordered).transactionError != TxError::ArrangementPartitionMismatch) {
        record.errors.push_back(L"strict arrangement accepted reordered stable identities");
    }
}

}  // namespace

TqCliLayoutTestResult gUserEditTransactionContractTest() {
    TqCliLayoutTestResult record;
    record.title = L"edit transaction rebinds stable identity and gates preview/apply";

    TqUserEditTransactionInput fixture = gUserEditTransactionFixture(0.0, false);
    // An empty fingerprint marks a base document that was not built. The test ends here, since the
    // sections below would only report follow-on errors.
    if (fixture.baseDocument.documentFingerprint.empty()) {
        record.errors.push_back(L"transaction fixture document did not build");
        return record;
    }
    // The stored fingerprints stay: the transaction must find instances by id, not by place.
    std::reverse(fixture.baseDocument.instances.begin(), fixture.baseDocument.instances.end());
    // The requested molds are reversed as well, so they too must be matched by identity. The
    // recovery section receives this reversed document as its baseline and is held to the same
    // rule.
    std::vector<TqUserEditRequestedMold>& requested = fixture.baseDocument.authorityContext.requestedMolds;
    std::reverse(requested.begin(), requested.end());

    fixture.operation = TqUserEditOperation{};
    fixture.operation.kind = TqUserEditOperationKind::SetAsideInstance;
    fixture.operation.editInstanceId = "edit-z";
    const TqUserEditTransactionResult setAside = gUserEditPreview(fixture);
    // Kept as a flag because recovery, apply and placing back need a real proposal, while the
    // proposal check runs in either case.
    const bool qSetAside = setAside.transactionError == TxError::None;
    if (!qSetAside) {
        record.errors.push_back(L"valid SetAside preview failed: " +
                                gWideFromUtf8(gTqUserEditTransactionErrorKey(setAside.transactionError)));
    } else {
        oRecoverySection(record, gUserEditRecoveryInput(fixture, fixture.baseDocument, setAside.document),
                         setAside.document);
    }
    oSetAsideProposalSection(record, setAside);
    if (qSetAside) {
        oApplySetAsideSection(record, fixture, setAside);
        oPlaceBackSection(record, fixture, setAside);
    }
    // From here on nothing of the reversed fixture is used; the sections receive only the record,
    // to which they add their errors.
    oCrossSpiderSection(record);
    oResetSection(record);
    oStrictArrangementSection(record);

    oUserEditStaleBaseAndConflictSections(record);
    oUserEditViolationPermissionSections(record);
    oUserEditCustomEvidenceSections(record);

    // Comes last, once all sections have added their errors to the record.
    oFinishLayoutTestResult(record);
    return record;
}

}  // namespace zarncli
