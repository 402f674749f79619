/*
 * Sets up round molds, points the thread's proposal policy at a local record and compares the
 * proposed headings, the packing rectangle and the 3D evaluation with fixed expectations. The
 * policy travels through a thread-wide pointer and not as an argument, so each record is declared
 * before the scope that publishes it and outlives it. The sphere test builds its molds once and
 * runs the same checks under both policy kinds, so a difference can come only from the policy.
 */
#include "selfcheck/layout/round_tests.h"

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/analytic_builder.h"
#include "geometry/archive_reader.h"
#include "geometry/shape_definition.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_rects.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {
namespace {

using tqlayout::TqShapeProposalKind;
using TqPolicyScope = tqlayout::TqThreadValueScope<const tqlayout::TqShapeProposalPolicy*>;

tqlayout::TqShapeProposalPolicy gPolicy(TqShapeProposalKind kind) {
    tqlayout::TqShapeProposalPolicy policy;
    policy.kind = static_cast<std::uint32_t>(kind);
    return policy;
}

// The version 3 fixture archive, loaded, with its generated shape replaced by a sphere of
// 100 mm described analytically at the twelve catalogue headings.
std::shared_ptr<TqGeometryAsset> gSphereAsset() {
    const std::vector<std::uint8_t> bytes =
        gGeometryPackageV3Fixture("", false, false, false, true, gGeneratedCylinderFixtureSources(),
                                  kTqIdentitySourceToMount, TqV3AnalyticFixtureMutation::None, false);
    // The loaded asset is copied into a new one so its shape fields can be replaced; everything
    // else stays as it came from the archive.
    auto asset = std::make_shared<TqGeometryAsset>(*gLoadGeometryPackageBytes(bytes));
    const TqShapeDefinition sphere = TqSphereDefinition{100000};
    // The id and hash are computed from the sphere and then passed to the descriptor builder, so
    // asset and descriptor name the same shape. These two lines have to come before the builder
    // call.
    asset->shapeDefinitionId = gTqGeneratedShapeDefinitionId(sphere);
    asset->shapeDefinitionSha256 = gTqGeneratedShapeDefinitionSha256(sphere);
    asset->analytic = gBuildTqAnalyticShapeDescriptor(sphere, asset->shapeDefinitionId, asset->shapeDefinitionSha256,
                                                      {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330});
    return asset;
}

// Centres at (0, 0) and (100, 100) mm lie about 141.4 mm apart, leaving some 41.4 mm between
// spheres of 100 mm, although their bounding squares meet at a corner.
TqLayoutResult gSphereLayout() {
    TqLayoutResult layout;
    layout.spiderRadiusUm = 1000000;
    layout.sphereRadiusUm = 1000000;
    layout.upperPlacedRects = {gSuiteFootprint(0, 0, 0, 100000, 100000, false),
                               gSuiteFootprint(1, 100000, 100000, 100000, 100000, false)};
    return layout;
}

bool qProposes(const TqMold& mold, const std::vector<TqMoldOrient>& headings) {
    return tqlayout::gTqMoldProposalOrientations(mold) == headings;
}

}  // namespace

TqCliLayoutTestResult gRoundMoldProposalTest() {
    TqCliLayoutTestResult result;
    result.title = L"round automatic headings collapse without changing the protected proposal pair";
    const TqMold mold = gSuiteMold(200000, 200000, 100000, 0.0, true);
    // Runs before a scope is opened here, so the heading list reflects the policy the thread
    // already holds.
    if (!qProposes(mold, {0})) result.errors.push_back(L"native circle repeated an equivalent automatic heading");
    const tqlayout::TqShapeProposalPolicy legacyPair = gPolicy(TqShapeProposalKind::LegacyPair);
    {
        const TqPolicyScope policy(tqlayout::gpShapeProposalPolicy, &legacyPair);
        if (!qProposes(mold, {0, 90000})) {
            result.errors.push_back(L"native circle lost the protected two-heading proposal policy");
        }
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gRoundShapeProxyTest() {
    TqCliLayoutTestResult result;
    result.title = L"round custom shapes preserve protected rectangular seeds with unchanged exact geometry";
    TqMold mold = gSuiteMold(100000, 100000, 100000, 0.0, false);
    oBindGeometryAssetFixture(mold, gSphereAsset());
    const std::vector<TqMold> molds(2, mold);
    const TqArmSpec arm = gSuiteStraightArm(2000000, 0, false);
    const TqLayoutRuleProfile rules = gSuiteRuleProfile(20000);

    for (const TqShapeProposalKind kind : {TqShapeProposalKind::LegacyPair, TqShapeProposalKind::AllPermitted}) {
        const tqlayout::TqShapeProposalPolicy record = gPolicy(kind);
        const TqPolicyScope policy(tqlayout::gpShapeProposalPolicy, &record);
        const bool qRoundProxy = kind == TqShapeProposalKind::AllPermitted;

        const tqlayout::TqPackRect rect = tqlayout::gPackRectFromMold(0, molds, arm, 1000000);
        // The round proxy reaches 50 mm from its centre, its radius; the square reaches its corner
        // at hypot(50, 50), about 70.71 mm. Width and height are 100000 either way.
        const double halfDiagMm = qRoundProxy ? 50.0 : std::hypot(50.0, 50.0);
        // The negated comparison makes a NaN half diagonal count as a failure.
        if (rect.qCircle != qRoundProxy || rect.wUm != 100000 || rect.hUm != 100000 ||
            !(std::fabs(rect.halfDiagMm - halfDiagMm) <= 1e-9)) {
            result.errors.push_back(
                L"the round shape proxy changed the protected tightness order or ordinary circle contacts");
        }

        TqLayoutResult layout = gSphereLayout();
        const TqGeometryEvaluation apart =
            gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
        layout.upperPlacedRects[1].yUm = 0;  // the two spheres of 100 mm now touch
        const TqGeometryEvaluation touching =
            gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
        // The count of 2 shows that both spheres went through the custom geometry check, so the
        // first verdict isn't feasible by default; after the move exactly one conflicting pair is
        // expected.
        if (!apart.qCustomFeasible || apart.customAssetCount != 2 || touching.qCustomFeasible ||
            touching.pairConflictCount != 1) {
            result.errors.push_back(L"a proposal proxy changed exact sphere clearance acceptance");
        }
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
