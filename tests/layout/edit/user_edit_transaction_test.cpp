/*
 * Checks how one user edit goes from request to commit. A call without an expected fingerprint is
 * a preview that returns the edited document, its assessment and a proposal fingerprint; the same
 * input sent again with that fingerprint applies the edit. The tests cover the refusals on the
 * way, the permissions that let an edit with violations through, and the return to the solver's
 * baseline. They all start from copies of one shared case of three molds, with instances "i01" to
 * "i03" at indexes 0 to 2.
 */
#include "layout/edit/user_edit_transaction.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_forms.h"
#include "support/user_edit_cases.h"

namespace user_edit_transaction_test {
namespace {

using zarncli::TqUserEditDocument;
using zarncli::TqUserEditInstanceState;
using zarncli::TqUserEditOperationKind;
using zarncli::TqUserEditPose;
using zarncli::TqUserEditSide;
using zarncli::TqUserEditTransactionInput;
using zarncli::TqUserEditTransactionResult;
using Error = zarncli::TqUserEditTransactionError;

const zarntest::TqUserEditCase& gCase() {
    // Built on first use and then shared by all tests. It is const, so a test that needs another
    // case has to change a copy.
    static const zarntest::TqUserEditCase c = zarntest::gNativeUserEditCase(3);
    return c;
}

// The starting point of each test: a request that names a kind and an id but has neither pose nor
// arrangement. The table relies on this, since its rows for a missing pose or arrangement add
// nothing.
TqUserEditTransactionInput gInput(TqUserEditOperationKind kind, const std::string& id) {
    TqUserEditTransactionInput input = zarntest::gUserEditTransactionInput(gCase());
    input.operation.kind = kind;
    input.operation.editInstanceId = id;
    return input;
}

TqUserEditPose gPoseOf(const TqUserEditDocument& document, const std::string& id) {
    for (const auto& instance : document.instances) {
        if (instance.editInstanceId == id && instance.pose) return *instance.pose;
    }
    // Throwing makes the test fail at the point where the id is wrong or the instance is not
    // placed; a default pose could let a later check pass by accident.
    throw std::logic_error("no placed instance " + id);
}

// Needed after a field of a document is changed directly, since the stored fingerprints would
// otherwise belong to the old content. The document fingerprint is computed last, when the two new
// values are already stored in the document it reads.
void oRefingerprint(TqUserEditDocument& document) {
    document.geometryAuthorityFingerprint = zarncli::gTqUserEditAuthorityFingerprint(document);
    document.authorityContextFingerprint = zarncli::gTqUserEditAuthorityContextFingerprint(document);
    document.documentFingerprint = zarncli::gTqUserEditDocumentFingerprint(document);
}

// i02 moved onto i01's pose: a solid overlap that only allowMoldConflicts covers.
TqUserEditTransactionInput gOverlapInput() {
    // The pose is taken over whole, side included, so both molds lie on the same spot of the same
    // spider.
    TqUserEditTransactionInput input = gInput(TqUserEditOperationKind::SetPose, "i02");
    input.operation.pose = gPoseOf(gCase().baseline, "i01");
    return input;
}

// The input over the case with its third mold edited, in the factory as in the targets, and
// the baseline rebuilt on it; with `qUnplace` that mold's rect is left unplaced. The operation
// is kept.
void oRebaseWithThirdMold(TqUserEditTransactionInput& in, const std::function<void(TqMold&)>& edit, bool qUnplace) {
    // Works on a copy, so the shared case stays as it is for the other tests. The whole input is
    // replaced; changes made to it before the call are lost, apart from the operation.
    zarntest::TqUserEditCase c = gCase();
    std::vector<TqMold> molds = c.factory.moldManager.gMolds();
    // The edit runs twice, on the factory's mold and on the target's, so it has to give the same
    // result on both; setting a fixed value does. Target 2 is not necessarily factory mold 2,
    // hence the lookup.
    edit(molds.at(static_cast<std::size_t>(c.targetFactoryIndexes[2])));
    edit(c.targetMolds[2]);
    // The manager is emptied and refilled in the old order, so the factory indexes held by the
    // case still point at the same molds.
    c.factory.moldManager.oClear();
    for (const TqMold& mold : molds) c.factory.moldManager.oAdd(mold);
    if (qUnplace) {
        // The layout holds the rect in the combined list and in that of its side, so it has to go
        // from all of them. The unplaced list and the placed count are then brought into line
        // before the baseline is rebuilt.
        for (auto* rects : {&c.layout.placedRects, &c.layout.upperPlacedRects, &c.layout.lowerPlacedRects}) {
            std::erase_if(*rects, [](const TqFootprintRect& rect) { return rect.moldIndex == 2; });
        }
        c.layout.unplacedRectIndexes.push_back(2);
        --c.layout.placedCount;
    }
    zarntest::oRebuildUserEditBaseline(c);
    // Saved first because the next assignment overwrites the input, operation included.
    const zarncli::TqUserEditOperation operation = in.operation;
    in = zarntest::gUserEditTransactionInput(c);
    in.operation = operation;
}

// Every row breaks one rule and expects the matching refusal. The reported index shows how far the
// steps got: an unknown kind on "i02" still reports 1, so the instance is looked up before the
// kind is judged.
TEST(UserEditTransaction, RefusalsComeInStepOrderWithTheBindingConcerned) {
    using Kind = TqUserEditOperationKind;
    const TqUserEditPose upper = gPoseOf(gCase().baseline, "i01");
    struct Row {
        const char* name;
        Kind kind;
        const char* id;
        std::function<void(TqUserEditTransactionInput&)> change;
        Error error;
        // Is -1 when no instance applies, including the overflow rows, which do name "i01". For an
        // arrangement in the wrong order it is the first entry that does not match, 0 for "i02" in
        // front, although the operation names "i03". With one entry too many it is the named
        // instance, 1 for "i02".
        int targetIndex;
    };
    // Starts from the valid pose of "i01" and lets the row spoil one part of it, so no other fault
    // can cause the refusal. The pose and the edit are captured by value because the returned
    // function runs later, in the loop.
    const auto withPose = [upper](auto edit) {
        return [upper, edit](TqUserEditTransactionInput& in) {
            in.operation.pose = upper;
            edit(*in.operation.pose);
        };
    };
    // Takes the poses from the input's own document, so the entries are valid in themselves and
    // only their number or order can be wrong.
    const auto entries = [](std::vector<std::string> ids) {
        return [ids](TqUserEditTransactionInput& in) {
            for (const std::string& id : ids) in.operation.arrangement.push_back({id, gPoseOf(in.baseDocument, id)});
        };
    };
    const auto none = [](TqUserEditTransactionInput&) {};
    // The coordinate rows lie 1 um beyond the limit of 100000000 um, or 100 m, on either sign. The
    // set-aside test below checks that the limit itself is accepted.
    const Row rows[] = {
        {"empty id", Kind::SetAsideInstance, "", none, Error::EmptyOperationInstanceId, -1},
        {"unknown id", Kind::SetAsideInstance, "i99", none, Error::OperationInstanceNotFound, -1},
        {"kind out of range", static_cast<Kind>(9), "i02", none, Error::InvalidOperationKind, 1},
        {"set aside with pose", Kind::SetAsideInstance, "i01", withPose([](TqUserEditPose&) {}),
         Error::UnexpectedPlacePose, 0},
        {"set aside with entries", Kind::SetAsideInstance, "i01", entries({"i01"}), Error::UnexpectedArrangement, 0},
        {"set pose without pose", Kind::SetPose, "i01", none, Error::MissingPlacePose, 0},
        {"place a candidate", Kind::PlaceInstance, "i01", withPose([](TqUserEditPose&) {}),
         Error::InvalidStateTransition, 0},
        {"single side on a straight arm", Kind::SetPose, "i03",
         withPose([](TqUserEditPose& p) { p.side = TqUserEditSide::Single; }), Error::InvalidPlaceSide, 2},
        {"x past the limit", Kind::SetPose, "i03", withPose([](TqUserEditPose& p) { p.xUm = 100000001; }),
         Error::PoseCoordinateOutOfRange, 2},
        {"z past the limit", Kind::SetPose, "i03", withPose([](TqUserEditPose& p) { p.zUm = -100000001; }),
         Error::PoseCoordinateOutOfRange, 2},
        {"manual heading on a mold of no shape", Kind::SetPose, "i03",
         [upper](TqUserEditTransactionInput& in) {
             // No analytic shape backs a manual angle on a mold of no height.
             oRebaseWithThirdMold(
                 in, [](TqMold& mold) { mold.heightUm = 0; }, false);
             // The pose may be set after the rebuild, which leaves the operation alone. The angle
             // is 45 degrees in thousandths.
             in.operation.pose = upper;
             in.operation.pose->angleMilliDeg = 45000;
         },
         Error::PlaceHeadingNotLicensed, 2},
        {"placing a mold of no footprint width", Kind::PlaceInstance, "i03",
         [upper](TqUserEditTransactionInput& in) {
             // The mold is also left unplaced, because placing an instance that already has a
             // place is refused earlier, as in the row that places a candidate.
             oRebaseWithThirdMold(
                 in, [](TqMold& mold) { mold.footprintXUm = 0; }, true);
             in.operation.pose = upper;
         },
         Error::PlaceFootprintUnavailable, 2},
        {"adopt with pose", Kind::AdoptStrictArrangement, "i01", withPose([](TqUserEditPose&) {}),
         Error::UnexpectedPlacePose, 0},
        {"adopt without entries", Kind::AdoptStrictArrangement, "i01", none, Error::MissingArrangement, 0},
        {"adopt out of binding order", Kind::AdoptStrictArrangement, "i03", entries({"i02", "i01", "i03"}),
         Error::ArrangementPartitionMismatch, 0},
        {"adopt one entry short", Kind::AdoptStrictArrangement, "i03", entries({"i01", "i02"}),
         Error::ArrangementPartitionMismatch, 2},
        {"adopt one entry over", Kind::AdoptStrictArrangement, "i02", entries({"i01", "i02", "i03", "i03"}),
         Error::ArrangementPartitionMismatch, 1},
        {"restore naming an instance", Kind::RestoreSolverBaseline, "i01", none, Error::UnexpectedOperationInstanceId,
         -1},
        {"restore with entries", Kind::RestoreSolverBaseline, "", entries({"i01"}), Error::UnexpectedArrangement, -1},
        {"restore without baseline", Kind::RestoreSolverBaseline, "",
         [](TqUserEditTransactionInput& in) { in.baselineDocument.reset(); }, Error::BaselineDocumentMissing, -1},
        {"restore another document", Kind::RestoreSolverBaseline, "",
         [](TqUserEditTransactionInput& in) { in.baselineDocument->documentId = "doc-2"; },
         Error::BaselineDocumentInvalid, -1},
        {"revision overflow", Kind::SetAsideInstance, "i01",
         [](TqUserEditTransactionInput& in) {
             // The edit would raise this by one, past the largest int. The fingerprints are
             // renewed afterwards so that the overflow is the one thing wrong with the document.
             in.baseDocument.revision = INT_MAX;
             oRefingerprint(in.baseDocument);
         },
         Error::RevisionOverflow, -1},
        {"sequence overflow", Kind::SetAsideInstance, "i01",
         [](TqUserEditTransactionInput& in) {
             in.baseDocument.operationSequence = INT_MAX;
             oRefingerprint(in.baseDocument);
         },
         Error::OperationSequenceOverflow, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TqUserEditTransactionInput input = gInput(row.kind, row.id);
        row.change(input);
        const TqUserEditTransactionResult result = zarncli::gTqUserEditTransaction(input);
        // Compared by key, so that a failure prints the names of the errors and not numbers.
        EXPECT_EQ(zarncli::gTqUserEditTransactionErrorKey(result.transactionError),
                  zarncli::gTqUserEditTransactionErrorKey(row.error));
        EXPECT_EQ(result.targetIndex, row.targetIndex);
        // These refusals return neither a proposal nor a document. A refused commit is different:
        // the test of previews below still gets both back.
        EXPECT_TRUE(result.proposalFingerprint.empty());
        EXPECT_TRUE(result.document.instances.empty());
    }
}

// Setting an instance aside takes away its pose but keeps it in the document, and raises revision
// and sequence from 0 to 1.
TEST(UserEditTransaction, SetAsideStagesOneInstanceOneRevisionHigher) {
    const TqUserEditTransactionResult result =
        zarncli::gTqUserEditTransaction(gInput(TqUserEditOperationKind::SetAsideInstance, "i02"));
    ASSERT_EQ(result.transactionError, Error::None);
    EXPECT_EQ(result.targetIndex, 1);
    EXPECT_EQ(result.document.revision, 1);
    EXPECT_EQ(result.document.operationSequence, 1);
    const auto& staged = result.document.instances[1];
    EXPECT_EQ(staged.state, TqUserEditInstanceState::Staged);
    EXPECT_FALSE(staged.pose.has_value());
    EXPECT_EQ(staged.unplacedReason, zarncli::TqUserEditUnplacedReason::UserSetAside);
    // The assessment is valid while the layout is only partial: the two molds still placed break
    // no rule, and a missing one is not a violation.
    EXPECT_EQ(result.strictAssessment.status, zarncli::TqUserEditStrictStatus::Valid);
    EXPECT_EQ(result.layoutProjection.resultCode, TqLayoutResultCode::Partial);
    EXPECT_FALSE(result.layoutProjection.feasible);
    EXPECT_EQ(result.layoutProjection.unplacedRectIndexes, std::vector<std::int32_t>{1});
    EXPECT_EQ(result.proposalFingerprint.size(), 71u);
    // No expected fingerprint was given, so the call stays a preview.
    EXPECT_FALSE(result.qApplied);

    // The far edge of the coordinate range is a pose, however far off the arm it lies.
    TqUserEditTransactionInput far = gInput(TqUserEditOperationKind::SetPose, "i03");
    far.operation.pose = gPoseOf(gCase().baseline, "i03");
    far.operation.pose->xUm = 100000000;
    const TqUserEditTransactionResult offArm = zarncli::gTqUserEditTransaction(far);
    EXPECT_EQ(offArm.transactionError, Error::None);
    // An unusable layout is reported in the projection and not as a transaction error, so the user
    // can still preview it.
    EXPECT_EQ(offArm.layoutProjection.resultCode, TqLayoutResultCode::Infeasible);
}

TEST(UserEditTransaction, ApplyCommitsOnlyTheProposalItsPreviewShowed) {
    TqUserEditTransactionInput input = gInput(TqUserEditOperationKind::SetAsideInstance, "i02");
    const TqUserEditTransactionResult preview = zarncli::gTqUserEditTransaction(input);
    ASSERT_EQ(preview.transactionError, Error::None);
    // The same input must give the same fingerprint each time, or a commit could never match its
    // preview.
    EXPECT_EQ(zarncli::gTqUserEditTransaction(input).proposalFingerprint, preview.proposalFingerprint);

    // Setting this field is what turns the next call from a preview into a commit.
    input.expectedProposalFingerprint = preview.proposalFingerprint;
    const TqUserEditTransactionResult applied = zarncli::gTqUserEditTransaction(input);
    EXPECT_EQ(applied.transactionError, Error::None);
    EXPECT_TRUE(applied.qApplied);
    EXPECT_EQ(applied.document, preview.document);
    EXPECT_EQ(applied.strictAssessment, preview.strictAssessment);

    // Anything the proposal binds changes the fingerprint, even a permission the edit never
    // needed or a factory index the document does not hold.
    TqUserEditTransactionInput armed = input;
    // Both copies carry the expected fingerprint set above, so they are commits of something the
    // preview did not show.
    armed.editingPermissions.ignoreSpiderEdge = true;
    TqUserEditTransactionInput reindexed = input;
    reindexed.targetFactoryIndexes[2] += 100;
    for (const TqUserEditTransactionInput* changed : {&armed, &reindexed}) {
        const TqUserEditTransactionResult refused = zarncli::gTqUserEditTransaction(*changed);
        EXPECT_EQ(refused.transactionError, Error::ProposalFingerprintMismatch);
        // The document is unchanged in both cases, so its own fingerprint could not reveal the
        // difference; the proposal fingerprint has to cover more than the document.
        EXPECT_EQ(refused.document.documentFingerprint, preview.document.documentFingerprint);
        EXPECT_NE(refused.proposalFingerprint, preview.proposalFingerprint);
        EXPECT_FALSE(refused.qApplied);
    }
}

TEST(UserEditTransaction, AnOverlapCommitsOnlyWithItsPermissionArmed) {
    TqUserEditTransactionInput input = gOverlapInput();
    const TqUserEditTransactionResult preview = zarncli::gTqUserEditTransaction(input);
    // Violations do not stop a preview. They count at the commit, unless permissions cover them.
    ASSERT_EQ(preview.transactionError, Error::None);
    EXPECT_EQ(preview.strictAssessment.status, zarncli::TqUserEditStrictStatus::Invalid);
    EXPECT_FALSE(preview.qWarningsPermitted);
    input.expectedProposalFingerprint = preview.proposalFingerprint;
    const TqUserEditTransactionResult rejected = zarncli::gTqUserEditTransaction(input);
    EXPECT_EQ(rejected.transactionError, Error::StrictAssessmentRejected);
    // The fingerprint matches, so the refusal comes from the assessment and not from a stale
    // preview.
    EXPECT_EQ(rejected.proposalFingerprint, preview.proposalFingerprint);

    TqUserEditTransactionInput armed = gOverlapInput();
    armed.editingPermissions.allowMoldConflicts = true;
    armed.editingPermissions.allowEnvelopeOverflow = true;
    // Arming a permission changes the fingerprint, so the armed input needs a preview of its own;
    // the fingerprint from the first one would be refused as a mismatch.
    armed.expectedProposalFingerprint = zarncli::gTqUserEditTransaction(armed).proposalFingerprint;
    const TqUserEditTransactionResult applied = zarncli::gTqUserEditTransaction(armed);
    EXPECT_EQ(applied.transactionError, Error::None);
    EXPECT_TRUE(applied.qApplied);
    EXPECT_TRUE(applied.qWarningsPermitted);
    // Lists what the edit needed and not what was armed: the envelope permission was set as well
    // but stays false here.
    EXPECT_EQ(applied.usedPermissions, (zarncli::TqUserEditPermissions{true, false, false}));
}

// Calls the permission rule directly with an assessment made by hand, because some of these
// violations would be hard to bring about with the small case.
TEST(UserEditTransaction, ViolationsNoPermissionCoversAreNeverPermitted) {
    using Code = zarncli::TqUserEditViolationCode;
    const zarncli::TqUserEditPermissions all{true, true, true};
    zarncli::TqUserEditStrictAssessment assessment;
    assessment.complete = true;
    assessment.violationLedgerComplete = true;
    // Each code stands alone in the ledger and all permissions are armed, so a refusal can only
    // come from the code itself.
    for (const Code code : {Code::ArmMaximumLoad, Code::CenterDeadHeight, Code::GeometryInconclusive}) {
        assessment.violations = {{code, {"i01"}, 1}};
        EXPECT_FALSE(zarncli::qTqUserEditWarningsPermitted(TqUserEditOperationKind::SetPose, assessment, all));
    }
    assessment.violations = {{Code::SpiderBoundary, {"i01"}, 2}};
    EXPECT_TRUE(zarncli::qTqUserEditWarningsPermitted(TqUserEditOperationKind::SetPose, assessment, all));
    // The same assessment that passes for a pose edit is refused for a restore: that operation
    // gets no help from permissions.
    EXPECT_FALSE(
        zarncli::qTqUserEditWarningsPermitted(TqUserEditOperationKind::RestoreSolverBaseline, assessment, all));
    // An incomplete ledger is permitted only while its entries account for every finding.
    assessment.violationLedgerComplete = false;
    // The one entry has evidence 2 and so accounts for both findings. With a count of 3 one
    // finding is not listed, and it could be of a kind that no permission covers.
    assessment.violationCountLowerBound = 2;
    EXPECT_TRUE(zarncli::qTqUserEditWarningsPermitted(TqUserEditOperationKind::SetPose, assessment, all));
    assessment.violationCountLowerBound = 3;
    EXPECT_FALSE(zarncli::qTqUserEditWarningsPermitted(TqUserEditOperationKind::SetPose, assessment, all));
}

TEST(UserEditTransaction, RestoreReturnsToTheBaselineInOneRevision) {
    const TqUserEditTransactionResult setAside =
        zarncli::gTqUserEditTransaction(gInput(TqUserEditOperationKind::SetAsideInstance, "i01"));
    ASSERT_EQ(setAside.transactionError, Error::None);
    TqUserEditTransactionInput input = gInput(TqUserEditOperationKind::RestoreSolverBaseline, "");
    // Only the base document is replaced by the edited one; the baseline in the input is still the
    // original, and that is what the restore goes back to.
    input.baseDocument = setAside.document;
    const TqUserEditTransactionResult restored = zarncli::gTqUserEditTransaction(input);
    ASSERT_EQ(restored.transactionError, Error::None);
    EXPECT_EQ(restored.targetIndex, -1);
    // A restore is an edit like the others and counts forward: 0 at the start, 1 after setting
    // aside, 2 now.
    EXPECT_EQ(restored.document.revision, 2);
    // Only the instances are compared, since the documents themselves differ in revision.
    EXPECT_EQ(restored.document.instances, gCase().baseline.instances);
    EXPECT_EQ(restored.layoutProjection.resultCode, TqLayoutResultCode::Feasible);
}

}  // namespace
}  // namespace user_edit_transaction_test
