/*
 * Solves small layouts with molds bound to in-memory geometry assets and compares the headings and
 * extents that come back with the ones baked into the assets. One square mold, whose asset is wide
 * at 0 degrees and narrow at 30, runs through the greedy, centred-fit and polar-ring paths; copies
 * of it bound to other assets serve the null control and the heading-list checks. A proposal
 * policy reaches the solver through a thread value, so a steered call runs inside a scope that
 * lasts as long as the call. A failed check adds a line to the shared result and the next one
 * still runs; an exception ends the run but keeps the errors gathered before it.
 */
#include "selfcheck/layout/thirty_degree_search_test.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "factory/mold_orientation.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_asset.h"
#include "layout/entry/tq_solver.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/orientation_proposals.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/suite_fixtures.h"
#include "service/layout/edit_context.h"

namespace zarncli {

namespace {

using tqlayout::TqShapeProposalKind;
using tqlayout::TqShapeProposalPolicy;

// Headings are in thousandths of a degree, so 30000 is 30 degrees.
constexpr TqMoldOrient kThirtyMilliDeg = 30000;

// The baked size of a mold at one heading. On a placed footprint x is compared with wUm and z with
// hUm.
struct TqExtents {
    std::int64_t xUm = 0;
    std::int64_t zUm = 0;
};

// Two flag pairs are used below: (true, false) gives the asset that is narrow on its 30-degree
// grid, (false, true) the catalogue whose bases are all alike. The remaining arguments stay fixed,
// so assets made here differ by these two flags alone.
std::shared_ptr<const TqGeometryAsset> gV3Asset(bool qNarrowThirtyDegreeBase, bool qUniformBases) {
    return gLoadGeometryPackageBytes(gGeometryPackageV3Fixture("", false, false, qNarrowThirtyDegreeBase, qUniformBases,
                                                               kTqShadowGeometrySources, kTqIdentitySourceToMount,
                                                               TqV3AnalyticFixtureMutation::None, false));
}

// Zero dead height and no default spiders; the diameter is the one thing the checks vary, from 440
// mm for the tight arm to 1200 mm for the roomy one.
TqArmSpec gArm(std::int64_t diameterUm) {
    TqArmSpec arm = gSuiteStraightArm(diameterUm, 0, false);
    arm.model = L"D4 tight straight arm";
    return arm;
}

TqLayoutOptions gOptions() {
    TqLayoutOptions options = gSuiteSearchOptions();
    // The suite options switch polar rings off, and without this line the four-copy check would
    // have no polar-ring candidate to look for.
    options.searchProfile.qUsePolarRings = true;
    return options;
}

// The count is tested first, so an empty list answers false before rects[0] is read. Extents must
// match to the micrometre, which tells a baked size from one computed by turning the box.
bool qSingleRectAt(const std::vector<TqFootprintRect>& rects, TqMoldOrient angle, const TqExtents& extents) {
    return rects.size() == 1 && rects[0].angleMilliDeg == angle && rects[0].wUm == extents.xUm &&
           rects[0].hUm == extents.zUm;
}

// The policy stays in force for the whole solve, since the scope ends after the result is built.
// Callers pass a temporary policy; it lives until their full expression ends, so the stored
// address stays valid throughout.
TqLayoutResult gCenterFitUnder(const TqMold& mold, const TqArmSpec& arm, const TqShapeProposalPolicy& policy) {
    const tqlayout::TqThreadValueScope<const TqShapeProposalPolicy*> scope(tqlayout::gpShapeProposalPolicy, &policy);
    return TqSolver::gSolveCenterFit(mold, arm, gOptions());
}

bool qPrefersHeadingUnder(const TqMold& mold, const TqShapeProposalPolicy& policy) {
    const tqlayout::TqThreadValueScope<const TqShapeProposalPolicy*> scope(tqlayout::gpShapeProposalPolicy, &policy);
    return tqlayout::qTqMoldProposalPrefersHeading(mold);
}

// The protected quarter-turn lane must fail on the tight arm while the 30-degree expansion
// lane exists; otherwise the greedy answer proves nothing about the bounded search.
bool qProtectedBaselineHeld(const TqLayoutCandidateBatch& batch) {
    bool qCompatibilityInfeasible = false;
    bool qExpansionLane = false;
    // Results and tags are parallel lists, and the double bound keeps the subscripts valid if
    // their lengths differ. The two facts may come from different entries in either order, so the
    // loop does not stop at the first hit.
    for (std::size_t i = 0; i < batch.results.size() && i < batch.laneTags.size(); ++i) {
        if (batch.laneTags[i] == L"compatibility" && !batch.results[i].feasible) qCompatibilityInfeasible = true;
        if (batch.laneTags[i] == L"expansion-base-30000") qExpansionLane = true;
    }
    return qCompatibilityInfeasible && qExpansionLane;
}

// Empty when some 30-degree expansion candidate placed the four copies as a polar ring at 30
// degrees, else the failure text with every such candidate described.
std::wstring gPolarRingFailure(const TqLayoutCandidateBatch& batch) {
    std::wstring detail;
    for (std::size_t i = 0; i < batch.results.size() && i < batch.laneTags.size(); ++i) {
        if (batch.laneTags[i] != L"expansion-base-30000") continue;
        const TqLayoutResult& candidate = batch.results[i];
        // Every upper footprint has to be at 30 degrees: angles 30000, 30000, 0, 30000 clear the
        // flag for good, even though the last one matches again.
        bool qAllThirty = true;
        std::wstring angles;
        for (const TqFootprintRect& rect : candidate.upperPlacedRects) {
            qAllThirty = qAllThirty && rect.angleMilliDeg == kThirtyMilliDeg;
            angles += std::to_wstring(rect.angleMilliDeg) + L",";
        }
        // The algorithm text is part of the test because another method could also place four
        // copies at 30 degrees, and that would say nothing about the ring path.
        if (candidate.feasible && candidate.placedCount == 4 &&
            candidate.algorithm.find(L"/PolarRing") != std::wstring::npos && qAllThirty) {
            return {};
        }
        // A rejected candidate adds text such as " [name feasible=1 placed=3
        // angles=30000,30000,0,]". If the message ends without a bracket, no candidate carried the
        // expansion tag at all.
        detail += L" [" + candidate.algorithm + L" feasible=" + (candidate.feasible ? L"1" : L"0") + L" placed=" +
                  std::to_wstring(candidate.placedCount) + L" angles=" + angles + L"]";
    }
    return L"the polar-ring path did not use its baked 30-degree dimensions" + detail;
}

// Three copies of a 120 mm mold on a roomy arm gain nothing from the catalogue's extra
// headings: the layout bound to its quarter turns only must equal the full catalogue's.
bool qNullControlHolds(const TqMold& base, const wchar_t* name, bool qRound,
                       const std::shared_ptr<const TqGeometryAsset>& catalogue,
                       const std::shared_ptr<const TqGeometryAsset>& quarterTurns) {
    TqMold catalogueMold = base;
    catalogueMold.name = name;
    catalogueMold.footprintXUm = 120000;
    catalogueMold.footprintZUm = 120000;
    catalogueMold.qCircleFootprint = qRound;
    oBindGeometryAssetFixture(catalogueMold, catalogue);
    // Copied after name, size and shape are set and then bound again, so the two molds differ in
    // their asset and a differing layout can be blamed on the headings.
    TqMold quarterMold = catalogueMold;
    oBindGeometryAssetFixture(quarterMold, quarterTurns);

    const TqArmSpec arm = gArm(1200000);
    const TqLayoutResult quarter = TqSolver::gSolveGreedyRoundPack({quarterMold}, {3}, arm, gOptions());
    const TqLayoutResult full = TqSolver::gSolveGreedyRoundPack({catalogueMold}, {3}, arm, gOptions());
    // Equal list lengths are established here, which lets the loop below subscript both lists with
    // one index. The comparison is by position, so the same footprints in another order count as a
    // change.
    if (quarter.feasible != full.feasible || quarter.placedCount != full.placedCount ||
        quarter.upperPlacedRects.size() != full.upperPlacedRects.size()) {
        return false;
    }
    for (std::size_t i = 0; i < quarter.upperPlacedRects.size(); ++i) {
        if (!qSameServeLayoutRect(quarter.upperPlacedRects[i], full.upperPlacedRects[i])) return false;
    }
    return true;
}

// A heading list or a preference, asked of one mold under one policy, and what it must answer.
struct TqMixedLaneCall {
    // Picks the mold: true for the one with the 30-degree grid, false for the four-heading one.
    bool qThirtyMold;
    TqShapeProposalPolicy policy;
    // When set, the expected answer is true and expectedHeadings is not read, which is why those
    // rows leave it empty.
    bool qPrefersHeading;  // else the proposal headings
    std::vector<TqMoldOrient> expectedHeadings;
};

bool qMixedLanesStayWithinAssets(const TqMold& thirtyMold, const TqMold& fourHeadingMold) {
    const TqShapeProposalPolicy pair = gSuiteProposalPolicy(TqShapeProposalKind::LegacyPair, 0, 0);
    const TqShapeProposalPolicy quarter = gSuiteProposalPolicy(TqShapeProposalKind::QuarterTurns, 0, 0);
    const TqShapeProposalPolicy thirtyGrid = gSuiteProposalPolicy(TqShapeProposalKind::ExpansionBase, 0, 30000);
    const TqShapeProposalPolicy halfTurn = gSuiteProposalPolicy(TqShapeProposalKind::PreferredHeading, 180000, 0);
    const std::vector<TqMoldOrient> quarterTurns = {0, 90000, 180000, 270000};
    const std::vector<TqMoldOrient> halfTurnFirst = {180000, 0, 90000, 270000};
    // Lists are compared in order, not as sets. The 30-degree base expands by quarter turns, 30000
    // + 90000 = 120000 and so on up to 300000, and must give nothing for the mold whose asset
    // lacks that grid. The half-turn preference moves 180000 to the front and leaves the others
    // ascending.
    const TqMixedLaneCall calls[] = {
        {true, pair, false, {0, 90000}},
        {false, pair, false, {0, 90000}},
        {true, quarter, false, quarterTurns},
        {false, quarter, false, quarterTurns},
        {true, thirtyGrid, false, {30000, 120000, 210000, 300000}},
        {false, thirtyGrid, false, {}},
        {true, halfTurn, false, halfTurnFirst},
        {false, halfTurn, false, halfTurnFirst},
        {true, thirtyGrid, true, {}},
        {true, halfTurn, true, {}},
        {false, halfTurn, true, {}},
    };
    for (const TqMixedLaneCall& call : calls) {
        const TqMold& mold = call.qThirtyMold ? thirtyMold : fourHeadingMold;
        const bool qHeld = call.qPrefersHeading ? qPrefersHeadingUnder(mold, call.policy)
                                                : gSuiteProposalHeadings(mold, call.policy) == call.expectedHeadings;
        if (!qHeld) return false;
    }
    return true;
}

void oRunThirtyDegreeChecks(TqCliLayoutTestResult& result) {
    const std::shared_ptr<const TqGeometryAsset> thirtyAsset = gV3Asset(true, false);
    TqMold mold = gSuiteMold(300000, 300000, 100000, 10.0, false);
    mold.name = L"D4 thirty-degree-only mold";
    oBindGeometryAssetFixture(mold, thirtyAsset);

    TqExtents zero;
    TqExtents thirty;
    std::int64_t heightUm = 0;
    // The second lookup runs only if the first succeeds; otherwise the 30-degree extents stay zero
    // and the check below reports it through qExtents. Height is required by the call but not
    // used.
    const bool qExtents = qTqMoldEffectiveExtentsAtOrientation(mold, 0, zero.xUm, zero.zUm, heightUm) &&
                          qTqMoldEffectiveExtentsAtOrientation(mold, kThirtyMilliDeg, thirty.xUm, thirty.zUm, heightUm);
    // Both axes must be strictly larger at 0 degrees. Without that gap a fit on the tight arm
    // would not show which heading's extents were used.
    if (!qExtents || !(zero.xUm > thirty.xUm) || !(zero.zUm > thirty.zUm)) {
        result.errors.push_back(
            L"the search fixture did not preserve its wide quarter-turn and narrow 30-degree grids");
    }

    const TqArmSpec tightArm = gArm(440000);
    const TqLayoutOptions options = gOptions();
    // Batch and greedy solve get the same mold, count, arm and options, so the lanes seen in the
    // batch can vouch for the single greedy answer.
    const TqLayoutCandidateBatch batch =
        TqSolver::gSolveGreedyRoundPackCandidatesConstrained({mold}, {1}, tightArm, {}, options);
    const TqLayoutResult greedy = TqSolver::gSolveGreedyRoundPack({mold}, {1}, tightArm, options);
    if (!greedy.feasible || greedy.placedCount != 1 ||
        !qSingleRectAt(greedy.upperPlacedRects, kThirtyMilliDeg, thirty) || !qProtectedBaselineHeld(batch) ||
        !greedy.qCustomEvaluated || !greedy.qCustomFeasible) {
        result.errors.push_back(L"the protected quarter-turn baseline or bounded 30-degree recovery failed");
    }

    const TqLayoutResult thirtyFit =
        gCenterFitUnder(mold, tightArm, gSuiteProposalPolicy(TqShapeProposalKind::ExpansionBase, 0, 30000));
    if (!thirtyFit.feasible || !qSingleRectAt(thirtyFit.placedRects, kThirtyMilliDeg, thirty)) {
        result.errors.push_back(L"the centered-fit path did not use its baked 30-degree dimensions");
    }
    // The 600 mm arm makes room for the wide zero-degree extents, which the 440 mm arm is expected
    // to refuse in the quarter-turn lane above.
    const TqLayoutResult zeroFit =
        gCenterFitUnder(mold, gArm(600000), gSuiteProposalPolicy(TqShapeProposalKind::LegacyPair, 0, 0));
    if (!zeroFit.feasible || !qSingleRectAt(zeroFit.placedRects, 0, zero)) {
        result.errors.push_back(L"the centered-fit path did not use its baked zero-degree dimensions");
    }

    const std::wstring polarFailure =
        gPolarRingFailure(TqSolver::gSolveGreedyRoundPackCandidatesConstrained({mold}, {4}, tightArm, {}, options));
    if (!polarFailure.empty()) result.errors.push_back(polarFailure);

    const std::shared_ptr<const TqGeometryAsset> catalogue = gV3Asset(false, true);
    // A copy is thinned out so that the catalogue keeps its full heading list for the other side
    // of the comparison. A heading of 30000 goes, as 30000 % 90000 is 30000, while 180000 leaves
    // no remainder and stays.
    auto quarterTurns = std::make_shared<TqGeometryAsset>(*catalogue);
    std::erase_if(quarterTurns->orientations,
                  [](const TqGeometryOrientation& orientation) { return orientation.angleMilliDeg % 90000 != 0; });
    if (!qNullControlHolds(mold, L"D4 box null control", false, catalogue, quarterTurns) ||
        !qNullControlHolds(mold, L"D4 round null control", true, catalogue, quarterTurns)) {
        result.errors.push_back(L"the box or round null control changed under the twelve-heading catalogue");
    }

    // A separate mold, because rebinding the first one would lose the 30-degree asset that the
    // lane table needs beside it.
    TqMold fourHeadingMold = mold;
    oBindGeometryAssetFixture(
        fourHeadingMold, gLoadGeometryPackageBytes(gGeometryPackageFixture(false, kTqSyntheticBoxValidation, true, true,
                                                                           "zarn.geometry.asset.v3")));
    if (!qMixedLanesStayWithinAssets(mold, fourHeadingMold)) {
        result.errors.push_back(L"mixed search lanes leaked headings across assets");
    }
}

}  // namespace

TqCliLayoutTestResult gD4ThirtyDegreeSearchTest() {
    TqCliLayoutTestResult result;
    result.title = L"D4 bounded search recovers a baked 30-degree fit";
    try {
        oRunThirtyDegreeChecks(result);
    } catch (const std::exception& error) {
        result.errors.push_back(L"the bounded 30-degree search threw: " + gWideFromUtf8(error.what()));
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
