/*
 * Seeds one pinned mold through a probe, copies the resulting upper bin into a minimal layout and
 * lets the 3D evaluation judge it, first at the centre and then far off it. A control follows in
 * which two molds without an asset are seeded at the same spot and the seeding itself has to
 * refuse the second. Seeding and judging are checked separately, so an error text tells which
 * stage went wrong. The rule profile comes from the shared run, so the section that fills it has
 * to run first.
 */
#include "selfcheck/geometry/manual_seed_section.h"

#include <cstdint>
#include <string>
#include <vector>

#include "layout/core/deferred_placement.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/pocket_fixtures.h"
#include "selfcheck/geometry/seed_probes.h"
#include "selfcheck/geometry/suite_layout_options.h"

namespace zarncli {

namespace {

// The packing rectangles, the layout's spider radius and the sphere radius all use this one value.
// Changing it in only some places would have the seeding and the evaluation work on different
// geometry.
constexpr std::int64_t kManualSeedSpiderRadiusUm = 1750000;

// A square mold 400 mm high. A null asset makes it the native kind that the overlap control needs.
TqMold gTenKilogramMold(std::int64_t sideUm, const std::shared_ptr<const TqGeometryAsset>& asset) {
    TqMold mold = gBoundFixtureMold(sideUm, sideUm, 400000, asset);
    mold.weightKg = 10;
    return mold;
}

// Pinned in place by a manual edit: exact orientation, upper spider, angle 0, at the centre.
TqPlacementConstraint gPinnedConstraint(std::int32_t moldIndex) {
    // Each mold index gets the same centre position, which is what makes the two molds of the
    // control collide.
    return {.moldIndex = moldIndex, .angleMilliDeg = 0, .upper = true, .xUm = 0, .zUm = 0, .mode = kTqPlacementExact};
}

TqGeometryEvaluation gSeededEvaluation(const tqlayout::TqPackBin& upper, const std::vector<TqMold>& molds,
                                       const TqArmSpec& arm, const TqLayoutRuleProfile& rules) {
    TqLayoutResult layout;
    // The layout is marked feasible up front, so the verdict the section reads is the evaluation's
    // own custom feasibility and envelope count.
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.spiderRadiusUm = kManualSeedSpiderRadiusUm;
    layout.sphereRadiusUm = tqlayout::gSphereRadiusUm(arm, kManualSeedSpiderRadiusUm);
    // Only upper rectangles are filled in, so the one seeded mold is the only placed mold in this
    // layout.
    layout.upperPlacedRects = upper.placed;
    return gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
}

void oCheckNativeOverlap(std::vector<std::wstring>& errors, const TqArmSpec& arm, const TqLayoutOptions& options) {
    const TqMold native = gTenKilogramMold(400000, nullptr);
    const std::vector<TqMold> molds = {native, native};
    // Each rectangle's position in this list equals its mold index, matching the index in the
    // constraint that is seeded with it.
    std::vector<tqlayout::TqPackRect> rects = {tqlayout::gPackRectFromMold(0, molds, arm, kManualSeedSpiderRadiusUm),
                                               tqlayout::gPackRectFromMold(1, molds, arm, kManualSeedSpiderRadiusUm)};
    tqlayout::TqPackBin upper;
    upper.qUpper = true;
    tqlayout::TqPackBin lower;
    lower.qUpper = false;
    std::wstring firstMessage;
    std::wstring secondMessage;
    // Both calls work on the same bins, and the order matters: the first placement has to succeed,
    // because it is what occupies the centre when the second arrives.
    const bool qFirst = tqlayout::qSeedPlacementConstraint(upper, lower, rects, gPinnedConstraint(0), molds, arm,
                                                           kManualSeedSpiderRadiusUm, firstMessage, options, nullptr);
    const bool qSecond = tqlayout::qSeedPlacementConstraint(upper, lower, rects, gPinnedConstraint(1), molds, arm,
                                                            kManualSeedSpiderRadiusUm, secondMessage, options, nullptr);
    // The refusal text is compared word for word, so a refusal for another reason fails the
    // control too. A change to that message has to be made here as well.
    if (!qFirst || qSecond || secondMessage != L"The moved upper-spider position is not available.") {
        errors.push_back(L"the native overlap control did not keep its seed-path rejection");
    }
}

}  // namespace

TqCliLayoutTestResult gManualAssetSeedSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"a manually placed asset-backed mold is judged by its active shape";
    std::vector<std::wstring>& errors = result.errors;

    const TqArmSpec arm = gStraightFixtureArm(3580000, 3500000);
    const std::vector<TqMold> molds = {gTenKilogramMold(600000, gGeometryAssetFixture(600, 600, 400))};
    TqLayoutOptions options = gGeometryTestLayoutOptions();
    options.qCn = false;
    const tqlayout::TqPackRect packRect = tqlayout::gPackRectFromMold(0, molds, arm, kManualSeedSpiderRadiusUm);
    const TqPlacementConstraint constraint = gPinnedConstraint(0);
    const TqSeedContext context{packRect, constraint, molds, arm, options};

    tqlayout::TqPackBin upper;
    std::wstring message;
    // The probe must both succeed and leave exactly one rectangle in the bin. Without that, the
    // evaluation would judge an empty or crowded layout, so it is skipped.
    if (!qSeedConstraintAtX(context, 0, upper, message) || upper.placed.size() != 1) {
        errors.push_back(L"the exact centre seed was rejected before active-shape evaluation");
    } else {
        const TqGeometryEvaluation e = gSeededEvaluation(upper, molds, arm, run.defaultRuleProfile);
        // The 600 mm box reaches 300 mm to each side, and its corners lie about 424 mm from the
        // axis, well inside the envelope, so no conflict may be counted.
        if (!e.qCustomFeasible || e.envelopeConflictCount != 0) {
            errors.push_back(L"the centre masks were not certified inside the envelope");
        }
    }
    // The declared box then reaches 2000 mm from the axis, beyond the 1790 mm envelope.
    if (!qSeedConstraintAtX(context, 1700000, upper, message) || upper.placed.size() != 1) {
        errors.push_back(L"the outside asset-backed seed was vetoed before geometry evaluation");
    } else {
        const TqGeometryEvaluation e = gSeededEvaluation(upper, molds, arm, run.defaultRuleProfile);
        // A single mold is placed, so exactly one envelope conflict is expected. Zero would mean
        // that the outside position went unnoticed by both stages.
        if (e.qCustomFeasible || e.envelopeConflictCount != 1) {
            errors.push_back(L"the geometry oracle did not reject masks outside the envelope");
        }
    }
    // The control reuses the arm and options of the asset-backed seeds, so its refusal does not
    // come from a different setup.
    oCheckNativeOverlap(errors, arm, options);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
