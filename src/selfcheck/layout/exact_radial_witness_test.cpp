/*
 * Solves one mold three times, each solve building on the first. The automatic solve supplies a
 * placement whose heading lies off the 30-degree steps, the second solve gets that placement back
 * as a manual constraint, and the third gets it with only its x changed. Without such a placement
 * there is nothing to hand back, so the test ends after the first solve. The solves share molds,
 * quantities and arm, and the options differ only in the time budget of the third.
 */
#include "selfcheck/layout/exact_radial_witness_test.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "layout/entry/tq_solver.h"
#include "layout_state/placement_constraint.h"
#include "selfcheck/layout/exact_angle_candidate_mold.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {

namespace {

// Serves both as the arm size and as the x of the pose that must be refused, so a change here
// moves both.
constexpr std::int64_t kSpiderDiameterUm = 4200000;
constexpr const wchar_t* kExactRadialTag = L"/ExactRadialV1/";

struct TqWitness {
    TqFootprintRect rect;
    bool qUpper = true;
};

// The first footprint off the 30-degree catalogue, upper spider first.
std::optional<TqWitness> gOffCatalogueWitness(const TqLayoutResult& result) {
    // The spider is kept beside the rectangle because the constraint and the later pose search
    // both need to know which list it came from.
    for (const bool qUpper : {true, false}) {
        for (const TqFootprintRect& rect : qUpper ? result.upperPlacedRects : result.lowerPlacedRects) {
            // A heading of 102000 leaves 12000 and is a witness; 90000 leaves 0 and is passed
            // over.
            if (rect.angleMilliDeg % 30000 != 0) return TqWitness{rect, qUpper};
        }
    }
    return std::nullopt;
}

TqLayoutOptions gWitnessOptions() {
    TqLayoutOptions options = gSuiteSearchOptions();
    options.ruleProfile.id = L"exact-radial-retained-witness";
    TqLayoutSearchProfile& search = options.searchProfile;
    search.mode = TqSearchMode::balanced;
    search.timeBudgetMs = 10000;
    search.qTimeBudgetStated = false;
    search.qLoadOnly = true;
    search.qUsePolarRings = true;
    search.qUseExactRadialAngles = true;
    return options;
}

// The slashes are part of the tag, so a lane whose name merely begins the same way does not match.
bool qHasTag(const TqLayoutResult& result) { return result.algorithm.find(kExactRadialTag) != std::wstring::npos; }

// Lists the headings of both spiders, marked u and l, so that a failure shows whether nothing was
// placed or only catalogue headings were used.
std::wstring gNoWitnessFailure(const TqLayoutResult& result) {
    std::wstring text = L"the exact radial lane did not produce a strict-valid off-catalogue witness: feasible=";
    text += result.feasible ? L"1" : L"0";
    text += L", placed=" + std::to_wstring(result.placedCount) + L", algorithm=" + result.algorithm + L", angles=";
    for (const TqFootprintRect& rect : result.upperPlacedRects) text += L" u" + std::to_wstring(rect.angleMilliDeg);
    for (const TqFootprintRect& rect : result.lowerPlacedRects) text += L" l" + std::to_wstring(rect.angleMilliDeg);
    return text;
}

}  // namespace

TqMold gExactRadialRetainedWitnessMold() {
    // The three lengths are given twice in different orders, in the prism definition and again as
    // plain sizes; both must be changed together.
    return gTwelveHeadingGeneratedMold(TqTriangularPrismDefinition{1300000, 420000, 1800000, 0},
                                       "exact-radial-retained-witness", L"exact radial retained-witness triangle",
                                       1800000, 1300000, 420000, 50.0);
}

TqCliLayoutTestResult gExactRadialRetainedManualWitnessTest() {
    TqCliLayoutTestResult result;
    result.title = L"the exact radial lane keeps a strict-valid manual pose and rejects an invalid one";
    const std::vector<TqMold> molds = {gExactRadialRetainedWitnessMold()};
    const std::vector<int> quantities = {10};
    TqArmSpec arm = gSuiteStraightArm(kSpiderDiameterUm, 0, true);
    arm.model = L"exact radial retained-witness arm";
    const TqLayoutOptions options = gWitnessOptions();

    const TqLayoutResult automatic = TqSolver::gSolveGreedyRoundPack(molds, quantities, arm, options);
    const std::optional<TqWitness> witness = gOffCatalogueWitness(automatic);
    // Ten copies are requested but one placed copy is enough. A custom check that did not run is
    // accepted here, while one that ran and failed is not.
    if (automatic.placedCount < 1 || !witness || (automatic.qCustomEvaluated && !automatic.qCustomFeasible) ||
        !qHasTag(automatic)) {
        result.errors.push_back(gNoWitnessFailure(automatic));
        oFinishLayoutTestResult(result);
        return result;
    }

    TqPlacementConstraint constraint;
    constraint.moldIndex = witness->rect.moldIndex;
    constraint.copyHandle = -1;
    constraint.angleMilliDeg = witness->rect.angleMilliDeg;
    constraint.upper = witness->qUpper;
    constraint.xUm = witness->rect.xUm;
    // The second plan coordinate is called y in a footprint rectangle and z in a constraint.
    constraint.zUm = witness->rect.yUm;
    constraint.mode = kTqPlacementExactAuthorized;

    const TqLayoutResult retained =
        TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, {constraint}, options);
    bool qPoseKept = false;
    // Searches only the witness's own spider and compares coordinates and heading for equality,
    // with no tolerance, so a shift of one micrometre counts as a lost pose.
    for (const TqFootprintRect& rect : witness->qUpper ? retained.upperPlacedRects : retained.lowerPlacedRects) {
        qPoseKept = qPoseKept ||
                    (rect.moldIndex == witness->rect.moldIndex && rect.angleMilliDeg == witness->rect.angleMilliDeg &&
                     rect.xUm == witness->rect.xUm && rect.yUm == witness->rect.yUm);
    }
    // Pinning one pose may not cost copies: the count may match or exceed that of the automatic
    // solve, and the result must still carry the lane's tag.
    if (!qPoseKept || retained.placedCount < automatic.placedCount || !qHasTag(retained)) {
        result.errors.push_back(L"the exact radial lane did not preserve the full manual placement constraint payload");
    }

    // Works on a copy, with the budget cut from 10000 ms to 100 ms, as this solve only has to
    // refuse.
    TqLayoutOptions quick = options;
    quick.searchProfile.timeBudgetMs = 100;
    quick.searchProfile.qTimeBudgetStated = true;
    TqPlacementConstraint outside = constraint;
    outside.xUm = kSpiderDiameterUm;
    const TqLayoutResult refused = TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, {outside}, quick);
    // Infeasibility alone is not enough. The custom check must have run and said no, otherwise a
    // search that merely found nothing would pass as a refusal.
    if (refused.feasible || !refused.qCustomEvaluated || refused.qCustomFeasible) {
        result.errors.push_back(L"the exact radial lane accepted a manual witness outside the spider authority");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
