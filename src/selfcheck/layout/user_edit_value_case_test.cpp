/*
 * Shows that a mold which the solver has to leave out, because its catalogue offers only 30-degree
 * steps, can be placed by hand at exactly 65 degrees. Four sleeves are pinned as a tilted frame
 * around the arm's centre, and the constrained solve must place those four and leave the fifth
 * mold staged. That result becomes an edit document, on which a placement of the fifth mold is
 * previewed and then applied under the preview's proposal fingerprint. Each stage feeds the next,
 * so a failed solve, build or preview finishes the record and returns early. Mold order ties the
 * parts together: pins, counts, bindings and factory indexes all follow it.
 */
#include "selfcheck/layout/user_edit_value_case_test.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "factory/mold_orientation.h"
#include "foundation/utf8.h"
#include "layout/edit/user_edit_build.h"
#include "layout/edit/user_edit_transaction.h"
#include "layout/entry/layout_entries.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/layout/exact_angle_candidate_mold.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {

namespace {

// In thousandths of a degree. 65000 % 30000 leaves 5000, so this heading cannot be one of the
// 30-degree steps.
constexpr std::int32_t kFrameAngleMilliDeg = 65000;

TqMold gSleeveMold(const wchar_t* name, std::int64_t footprintXUm, std::int64_t footprintZUm) {
    TqMold mold = gSuiteMold(footprintXUm, footprintZUm, 300000, 10.0, false);
    mold.name = name;
    return mold;
}

// The four sleeves of the frame, then the candidate.
std::vector<TqMold> gValueCaseMolds() {
    // The order is a contract: the pins address the sleeves as 0 to 3, and the test reads the
    // candidate as index 4.
    return {gSleeveMold(L"65-degree sleeve top", 1798000, 440000),
            gSleeveMold(L"65-degree sleeve bottom", 1798000, 440000),
            gSleeveMold(L"65-degree sleeve right", 439000, 418000),
            gSleeveMold(L"65-degree sleeve left", 439000, 418000), gExactAngleValueCaseCandidateMold()};
}

TqArmSpec gValueCaseArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.model = L"named exact-angle sleeve arm";
    arm.rotationEnvelopeDiameterUm = 2320000;
    arm.offsetArmSpiderDiameterUm = 2320000;
    arm.offsetArmVertDiameterUm = 2320000;
    arm.offsetArmHorzDiameterUm = 2320000;
    // Called last because it is a member of the arm and can only see fields that are already set.
    arm.spiders = arm.gDefaultSpiders();
    return arm;
}

// The pins form a frame turned by 65 degrees, each opposite pair mirrored through the centre. Top
// and bottom lie 430 mm out: 430 * sin 65 = 389.712 and 430 * cos 65 = 181.726. The side sleeves
// lie 680 mm out. Subtracting half of each sleeve leaves an opening of 2 * (430 - 220) = 420 mm by
// 2 * (680 - 219.5) = 921 mm. Changing a footprint or the angle means recomputing these numbers.
std::vector<TqPlacementConstraint> gFrameConstraints() {
    struct TqPin {
        std::int32_t moldIndex;
        std::int64_t xUm;
        std::int64_t zUm;
    };
    const TqPin pins[] = {{0, 389712, 181726}, {1, -389712, -181726}, {2, 287380, -616289}, {3, -287380, 616289}};
    std::vector<TqPlacementConstraint> constraints;
    for (const TqPin& pin : pins) {
        TqPlacementConstraint constraint;
        constraint.moldIndex = pin.moldIndex;
        constraint.copyHandle = -1;
        constraint.angleMilliDeg = kFrameAngleMilliDeg;
        constraint.upper = true;
        constraint.xUm = pin.xUm;
        constraint.zUm = pin.zUm;
        constraint.mode = kTqPlacementExactAuthorized;
        constraints.push_back(constraint);
    }
    return constraints;
}

TqUserEditBuildInput gValueCaseBuildInput(const TqArmSpec& arm) {
    TqUserEditBuildInput input;
    input.documentId = "exact-angle-value-case";
    input.qSingleSpider = arm.qSingleSpider();
    // The names follow mold order, and "sleeve-candidate" must match the id that the placement
    // operation uses later. The first entry, for example, becomes "sleeve-top", "sleeve-top",
    // "sleeve-top-1", 1.
    for (const char* id : {"sleeve-top", "sleeve-bottom", "sleeve-right", "sleeve-left", "sleeve-candidate"}) {
        const std::string name = id;
        input.runtimeBindings.push_back(TqUserEditInstanceBinding{name, name, name + "-1", 1});
    }
    return input;
}

// Only the candidate's licensed headings: exactly the twelve multiples of 30 degrees.
bool qTwelveCatalogueHeadings(const TqMold& candidate) {
    // This is the premise of the whole case. If the candidate were licensed for 65 degrees, the
    // solver could fill the frame by itself and the manual edit would prove nothing.
    const std::vector<std::int32_t> headings = gTqMoldLicensedOrientations(candidate);
    return headings.size() == 12 &&
           std::all_of(headings.begin(), headings.end(), [](std::int32_t angle) { return angle % 30000 == 0; }) &&
           std::find(headings.begin(), headings.end(), kFrameAngleMilliDeg) == headings.end();
}

std::wstring gValueCaseFlag(bool value) { return value ? L"1" : L"0"; }

// Prints the values that the solve check compares, so one failure text shows which of them was
// off.
std::wstring gCatalogueSolveText(const TqLayoutResult& solved, bool qStaged) {
    return L"the 30-degree catalogue solve was feasible=" + gValueCaseFlag(solved.feasible) +
           L", placed=" + std::to_wstring(solved.placedCount) + L"/" + std::to_wstring(solved.requestedCount) +
           L", upper/lower=" + std::to_wstring(solved.upperPlacedRects.size()) + L"/" +
           std::to_wstring(solved.lowerPlacedRects.size()) + L", staged=" + gValueCaseFlag(qStaged) +
           L", reason=" + solved.reason;
}

std::wstring gPreviewText(const TqUserEditTransactionResult& preview) {
    const TqUserEditStrictAssessment& assessment = preview.strictAssessment;
    const TqLayoutResult& projection = preview.layoutProjection;
    // Error, status and violation codes appear as their enum numbers. With no violations the list
    // after "violations=" is simply empty.
    std::wstring codes;
    for (const TqUserEditViolation& violation : assessment.violations) {
        if (!codes.empty()) codes += L",";
        codes += std::to_wstring(static_cast<int>(violation.code));
    }
    return L"the exact 65-degree edit was error=" +
           std::to_wstring(static_cast<std::int32_t>(preview.transactionError)) +
           L", status=" + std::to_wstring(static_cast<int>(assessment.status)) + L", complete/certified=" +
           gValueCaseFlag(assessment.complete) + L"/" + gValueCaseFlag(assessment.minimumClearanceLowerBoundCertified) +
           L", placed=" + std::to_wstring(projection.placedCount) + L", violations=" + codes + L", geometry=" +
           std::to_wstring(projection.pairConflictCount) + L"/" + std::to_wstring(projection.envelopeConflictCount) +
           L"/" + std::to_wstring(projection.voxelInconclusiveCount);
}

}  // namespace

TqCliLayoutTestResult gUserEditExactAngleValueCaseTest() {
    TqCliLayoutTestResult record;
    record.title = L"the 65-degree sleeve is under-filled by catalogue angles and completed by an exact manual angle";

    const std::vector<TqMold> molds = gValueCaseMolds();
    const TqArmSpec arm = gValueCaseArm();
    TqLayoutOptions options;
    options.qCn = false;
    options.ruleProfile.id = L"named-exact-angle-value-case";
    // With both clearances at zero, no gap is demanded around the candidate, so a required
    // distance cannot be what keeps it out of the frame.
    options.ruleProfile.moldToMoldClearanceMinUm = 0;
    options.ruleProfile.moldToMoldClearanceTargetUm = 0;

    // A failure is recorded here but does not return yet. The solve still runs, and the check
    // after it stops the test with both texts in the record.
    const bool qCatalogueOnly = qTwelveCatalogueHeadings(molds[4]);
    if (!qCatalogueOnly) record.errors.push_back(L"the candidate no longer has only twelve 30-degree catalogue headings");

    // One copy of each of the five molds is requested, which is where the requestedCount of 5
    // below comes from.
    const TqLayoutResult solved = gSolveLayoutConstrained(molds, {1, 1, 1, 1, 1}, arm, gFrameConstraints(), options);
    const bool qStaged = std::find(solved.unplacedRectIndexes.begin(), solved.unplacedRectIndexes.end(), 4) !=
                         solved.unplacedRectIndexes.end();
    // An infeasible result is the wanted one: four of five placed, all on the upper list, and
    // index 4 among the unplaced. A full solve fails the test as surely as a missing sleeve does.
    if (!qCatalogueOnly || solved.feasible || solved.requestedCount != 5 || solved.placedCount != 4 ||
        solved.upperPlacedRects.size() != 4 || !solved.lowerPlacedRects.empty() || !qStaged) {
        record.errors.push_back(gCatalogueSolveText(solved, qStaged));
        oFinishLayoutTestResult(record);
        return record;
    }

    // The document is built from the under-filled result with the same molds, arm and rules that
    // the transaction receives below, so both describe one world.
    const TqUserEditBuildInput buildInput = gValueCaseBuildInput(arm);
    const TqUserEditBuildResult built = gBuildTqUserEditDocument(buildInput, solved, molds, arm, options.ruleProfile);
    if (built.error != TqUserEditBuildError::None) {
        record.errors.push_back(L"the under-filled layout did not become an edit document: " +
                                gWideFromUtf8(gTqUserEditBuildErrorKey(built.error)));
        oFinishLayoutTestResult(record);
        return record;
    }

    TqUserEditTransactionInput input;
    input.targetMolds = molds;
    // Runs parallel to targetMolds: the candidate at position 4 has factory index 14. The values
    // differ from the positions, so the two cannot be swapped unnoticed.
    input.targetFactoryIndexes = {10, 11, 12, 13, 14};
    input.arm = arm;
    input.rules = options.ruleProfile;
    input.runtimeBindings = buildInput.runtimeBindings;
    input.baseDocument = built.document;
    input.operation.kind = TqUserEditOperationKind::PlaceInstance;
    input.operation.editInstanceId = "sleeve-candidate";
    // The origin is the middle of the frame's opening, and the heading is that of the sleeves. The
    // side is Single, yet the projection is expected to list the mold with the others in
    // upperPlacedRects.
    input.operation.pose = TqUserEditPose{TqUserEditSide::Single, 0, 0, kFrameAngleMilliDeg};

    const TqUserEditTransactionResult preview = gTqUserEditTransaction(input);
    const TqUserEditStrictAssessment& assessment = preview.strictAssessment;
    // Valid alone is not enough: the assessment must also be complete and its minimum clearance
    // certified, so that the fit is proven and not merely unrefuted.
    if (preview.transactionError != TqUserEditTransactionError::None ||
        assessment.status != TqUserEditStrictStatus::Valid || !assessment.complete ||
        !assessment.minimumClearanceLowerBoundCertified || preview.layoutProjection.placedCount != 5 ||
        preview.layoutProjection.upperPlacedRects.size() != 5) {
        record.errors.push_back(gPreviewText(preview));
        oFinishLayoutTestResult(record);
        return record;
    }

    // The apply is the same transaction with the preview's fingerprint filled in; nothing else in
    // the input may change in between.
    input.expectedProposalFingerprint = preview.proposalFingerprint;
    const TqUserEditTransactionResult applied = gTqUserEditTransaction(input);
    // Equal document fingerprints show that the applied document is the previewed one, not just
    // another layout with five molds.
    if (!applied.qApplied || applied.layoutProjection.placedCount != 5 ||
        applied.document.documentFingerprint != preview.document.documentFingerprint) {
        record.errors.push_back(L"the accepted 65-degree completion did not apply exactly");
    }
    oFinishLayoutTestResult(record);
    return record;
}

}  // namespace zarncli
