/*
 * Small layouts are put through the geometry policy, the evaluator and the manual-edit check to
 * see that a named asset decides the verdict and that its absence refuses the layout. The run's
 * Cube mold is filled in first because the later molds are copies of it, and the wide arm is set
 * before the checks that place molds on it. One layout with an unloaded asset serves three times:
 * judged as it is, reset and judged again under an expired deadline, and copied for its two
 * footprints by the edit checks. A failed check adds its text to the errors and the next one still
 * runs.
 */
#include "selfcheck/geometry/referenced_shape_section.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "factory/layout_profiles.h"
#include "factory/mold_orientation.h"
#include "geometry/archive_reader.h"
#include "layout/edit/edit_feasibility.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/cube_layout_fixtures.h"
#include "selfcheck/geometry/gap_evaluation.h"
#include "selfcheck/geometry/pair_evaluations.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace zarncli {

namespace {

// The "shapeDefinitionId" that the sources list declares, or empty text.
std::string gDeclaredShapeDefinitionId(const std::string& sources) {
    // This is a plain text search, not a JSON parse. The key ends with the value's opening quote,
    // so the value starts right after it and runs to the next quote: "shapeDefinitionId":"ab"
    // gives ab. A space after the colon would prevent the match, and only the first occurrence
    // counts. A value without a closing quote gives empty text.
    const std::string key = R"("shapeDefinitionId":")";
    const std::size_t start = sources.find(key);
    if (start == std::string::npos) return {};
    const std::size_t first = start + key.size();
    const std::size_t end = sources.find('"', first);
    return end == std::string::npos ? std::string{} : sources.substr(first, end - first);
}

bool qHasDiagnostic(const TqLayoutResult& result, TqLayoutDiagnosticCode code) {
    return std::any_of(result.diagnostics.begin(), result.diagnostics.end(),
                       [code](const TqLayoutDiagnostic& d) { return d.code == code; });
}

// The 3D summary of a result that was never evaluated. (The edit metrics keep the same reset to
// themselves.)
void oResetGeometrySummary(TqLayoutResult& result) {
    // The default-built result supplies the oracle version, so that value follows the type's own
    // default; the other fields are set to zero or false directly. Diagnostics, profile, feasible
    // and resultCode are not touched, and a caller that reuses a result must reset them itself.
    const TqLayoutResult fresh;
    result.oracleVersion = fresh.oracleVersion;
    result.customAssetCount = 0;
    result.missingAssetCount = 0;
    result.invalidAssetCount = 0;
    result.pairConflictCount = 0;
    result.envelopeConflictCount = 0;
    result.targetShortfallPairCount = 0;
    result.voxelInconclusiveCount = 0;
    result.voxelInconclusiveCauses = {};
    result.minimumSurfaceDistanceMm = 0;
    result.rawMinimumSurfaceDistanceMm = 0;
    result.surfaceDeviationAllowanceMm = 0;
    result.qCustomEvaluated = false;
    result.qCustomFeasible = false;
    result.qDeadlineExpired = false;
    result.qMinimumSurfaceDistanceCertified = false;
}

// No cancel callback is passed, so a refusal seen through this helper does not come from a
// deadline. The deadline check below calls the policy directly for that reason.
void oApplyPlainPolicy(TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                       const TqLayoutRuleProfile& rules) {
    oApplyLayoutGeometryPolicy(result, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
}

// A round mold bound to the generated cylinder of the version 3 archive: its shape is the
// asset's, not the native circle's.
void oCheckGeneratedCylinder(std::vector<std::wstring>& errors, TqGeometryContractRun& run) {
    const std::string& sources = gGeneratedCylinderFixtureSources();
    run.generatedCylinderAsset = gLoadGeometryPackageBytes(gGeometryPackageV3Fixture(
        "", false, false, false, false, sources, kTqIdentitySourceToMount, TqV3AnalyticFixtureMutation::None, false));
    TqMold cylinder = run.cubeMold;
    // The circle flag is set on purpose: the mold then looks like a native round one, and only the
    // bound asset can account for qTqMoldAuthorityCircle being false.
    cylinder.qCircleFootprint = true;
    oBindGeometryAssetFixture(cylinder, run.generatedCylinderAsset);
    cylinder.geometryAssetId = run.generatedCylinderAsset->assetId;
    cylinder.geometryAssetRevision = run.generatedCylinderAsset->revision;
    const std::string declaredId = gDeclaredShapeDefinitionId(sources);
    // The length test keeps the comparison from passing on nothing: if the key were not found, the
    // declared id would be empty and could equal an equally empty id in the asset.
    if (declaredId.size() != 71 || run.generatedCylinderAsset->shapeDefinitionId != declaredId ||
        qTqMoldAuthorityCircle(cylinder) || gTqMoldLicensedOrientations(cylinder).size() != 12) {
        errors.push_back(L"an explicit generated cylinder did not replace the native circle shape");
    }
}

// Manual edits of asset-backed molds whose 200 mm shapes no mask can certify, and the hard
// rotation envelope of an asset-backed mold.
void oCheckEditsAndEnvelope(std::vector<std::wstring>& errors, const TqGeometryContractRun& run,
                            const TqLayoutResult& missingShapeLayout) {
    const std::shared_ptr<TqGeometryAsset> assetJ = gGeometryAssetFixture(200, 200, 100);
    // Each grid's cell data is replaced by a single zero word before the asset is bound, and both
    // twins are copies of the one mold bound to it.
    for (TqGeometryNamedVoxelGrid& named : assetJ->voxelGrids) named.grid.words = {0};
    TqMold moldK = run.cubeMold;
    oBindGeometryAssetFixture(moldK, assetJ);
    const std::vector<TqMold> twins{moldK, moldK};
    TqLayoutResult layout = missingShapeLayout;
    // Positions are footprint centres. The 100 mm wide footprints at x 0 and 150 mm span -50 to 50
    // and 100 to 200, which leaves 50 mm free, while 200 mm shapes centred there would overlap by
    // 50 mm. At x 500 mm the footprints are 300 mm apart.
    layout.upperPlacedRects[1].xUm = 500000;
    TqFootprintRect near = layout.upperPlacedRects[1];
    near.xUm = 150000;
    const TqFootprintRect stay = layout.upperPlacedRects[1];
    // With no clearance demanded, a spacing rule cannot be what refuses the near position.
    const TqLayoutRuleProfile noClearance = gWithClearance(run.defaultRuleProfile, 0, 0);
    const TqArmSpec& arm = run.wideArm;
    const TqGeometryCancel expired = qAlwaysGeometryDeadlineExpired;

    // The exact reason is compared, because a refusal on other grounds would say nothing about the
    // shapes.
    if (gRectRejectReasonForEdit(layout, twins, arm, true, 1, near, 0, &noClearance, nullptr, nullptr) !=
        TqRectRejectReason::CustomGeometry) {
        errors.push_back(L"manual move bypassed the active-shape geometry oracle");
    }
    // The same move without a rule profile must end in the same refusal; a null profile must not
    // switch the shape check off.
    if (gRectRejectReasonForEdit(layout, twins, arm, true, 1, near, 0, nullptr, nullptr, nullptr) !=
        TqRectRejectReason::CustomGeometry) {
        errors.push_back(L"manual move accepted an active shape without its geometry profile");
    }
    // The same position is tried twice. It must first be accepted without a callback, so that the
    // refusal in the second call can be put down to the expired deadline alone.
    if (gRectRejectReasonForEdit(layout, twins, arm, true, 1, stay, 0, &noClearance, nullptr, nullptr) !=
            TqRectRejectReason::None ||
        gRectRejectReasonForEdit(layout, twins, arm, true, 1, stay, 0, &noClearance, expired, nullptr) !=
            TqRectRejectReason::CustomGeometry) {
        errors.push_back(L"manual active-shape edit did not fail closed at its deadline");
    }

    // The cube stands 550 to 650 mm from the centre, beyond the layout's 500 mm radii.
    TqLayoutResult beyond;
    beyond.spiderRadiusUm = 500000;
    beyond.sphereRadiusUm = 500000;
    beyond.upperPlacedRects = {gCubeRect(0, 600000, 0)};
    TqLayoutRuleProfile noEnvelope = run.defaultRuleProfile;
    // The profile waives the envelope, yet one envelope conflict must still be counted. The mold
    // stands alone, so no pair conflict can explain the refusal.
    noEnvelope.qRequireEnvelope = false;
    const TqGeometryEvaluation e = gPlainGeometryEvaluation(beyond, {run.cubeMold}, arm, noEnvelope);
    if (e.qCustomFeasible || e.envelopeConflictCount != 1) {
        errors.push_back(L"active-shape geometry bypassed the hard rotation envelope");
    }
}

}  // namespace

TqCliLayoutTestResult gReferencedShapeSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"every referenced shape is authoritative and missing assets fail closed";
    std::vector<std::wstring>& errors = result.errors;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    run.cubeMold = gCubeMold(run.cubeAsset);
    oCheckGeneratedCylinder(errors, run);

    // Dropping the asset pointer while keeping an id makes a mold that names a shape but has none
    // loaded. Without the id it would be a mold with no shape reference, which is a different
    // case.
    TqMold missingShape = run.cubeMold;
    missingShape.geometryAsset.reset();
    missingShape.geometryAssetId = "sha256:" + std::string(64, '1');
    run.wideArm = gWideStraightArm();
    run.clearance600Profile = gWithClearance(rules, 600000, 600000);
    const std::vector<TqMold> withMissing{run.cubeMold, missingShape};
    TqLayoutResult missing = gFeasibleUpperResult({gCubeRect(0, 0, 0), gCubeRect(1, 500000, 0)}, 5000000);
    // These values are stored before the policy runs and compared field for field afterwards, so a
    // policy that recomputed or cleared them would be noticed.
    const TqClearanceMetrics established{150000, 300000, 150000, 320000, 0, 0, true, true};
    missing.clearanceMetrics = established;
    oApplyPlainPolicy(missing, withMissing, run.wideArm, run.clearance600Profile);
    if (missing.feasible || missing.missingAssetCount != 1) {
        errors.push_back(L"a referenced missing shape did not fail closed");
    }
    if (missing.clearanceMetrics != established) {
        errors.push_back(L"active-shape validation changed established clearance metrics");
    }

    // The copy has already been refused once, so everything the next check reads is put back
    // first: the summary, the diagnostics, the profile counters and the feasible verdict. Without
    // this, the old refusal could pass for the deadline's, and a skip count of exactly 1 would not
    // prove that this run made it.
    TqLayoutResult deadline = missing;
    oResetGeometrySummary(deadline);
    deadline.diagnostics.clear();
    deadline.profile = TqLayoutProfile{};
    deadline.feasible = true;
    deadline.resultCode = TqLayoutResultCode::Feasible;
    const TqGeometryCancel expired = qAlwaysGeometryDeadlineExpired;
    oApplyLayoutGeometryPolicy(deadline, withMissing, run.wideArm, rules, nullptr, expired, nullptr, false, false);
    if (!qHasDiagnostic(deadline, TqLayoutDiagnosticCode::GeometryDeadlineExpired) || deadline.feasible ||
        !deadline.qDeadlineExpired || deadline.profile.geometryDeadlineSkips != 1) {
        errors.push_back(L"authoritative final geometry policy did not fail closed at its deadline");
    }

    // Both circle flag and asset id are set, with no asset loaded. Falling back to the circle
    // would make the mold placeable, so the layout must be refused and the list of licensed
    // headings must be empty.
    TqMold roundMissing = missingShape;
    roundMissing.geometryAssetRevision = "missing";
    roundMissing.qCircleFootprint = true;
    TqLayoutResult alone = gFeasibleUpperResult({gCubeRect(0, 0, 0)}, 5000000);
    oApplyPlainPolicy(alone, {roundMissing}, run.wideArm, rules);
    if (alone.feasible || qTqMoldAuthorityCircle(roundMissing) || !gTqMoldLicensedOrientations(roundMissing).empty()) {
        errors.push_back(L"a missing active shape revived native Cylinder handling or changed licensed headings");
    }

    // The layout handed over has no footprints at all, so the missing asset can be found only
    // through the requested indices. Index 0 has its asset and index 1 does not, hence a count of
    // 1.
    const std::vector<std::int32_t> requested{0, 1};
    const TqGeometryEvaluation unplaced = gEvaluateLayoutGeometry(TqLayoutResult{}, withMissing, run.wideArm, rules,
                                                                  &requested, nullptr, nullptr, false, false);
    if (unplaced.qCustomFeasible || unplaced.missingAssetCount != 1) {
        errors.push_back(L"active-shape validation missed a requested mold whose asset is unavailable");
    }

    // Guarded: the refusal is the expected outcome, so a standard exception appends nothing.
    TqLayoutRuleProfile oracleProfile = gWithClearance(rules, 0, 0);
    bool qOracleAccepted = false;
    try {
        oApplyLayoutRuleProfileJson(oracleProfile, R"({"geometryOracleVersion":"zarn.geometry.oracle.v2"})");
        qOracleAccepted = true;
    } catch (const std::exception&) {
    }
    if (qOracleAccepted) errors.push_back(L"unsupported geometry oracle was accepted");

    oCheckEditsAndEnvelope(errors, run, missing);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
