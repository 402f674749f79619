/*
 * Builds placement states over small hand-made scenes and checks the raster prefilter taken from
 * each against that same state's probe. Three checks share one result: a staircase mold over its
 * twin, a drop-in box over a ring with a cavity, and a pair of molds without assets. Each check
 * builds the state first, derives the prefilter from it, asserts a few cells by hand and then
 * hands both to the shared sweep. Failures are appended as error texts, so a failed check does not
 * keep the later ones from running.
 */
#include "selfcheck/geometry/prefilter_sections.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/evaluation/shape_placement_state.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/pocket_fixtures.h"
#include "selfcheck/geometry/prefilter_sweep.h"

namespace zarncli {

namespace {

// The rect's centre lies on the x axis (y = 0). Callers pass width and height already swapped for
// a quarter turn; nothing here derives them from the angle.
TqFootprintRect gRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t wUm, std::int64_t hUm,
                      std::int32_t angleMilliDeg) {
    return {.moldIndex = moldIndex, .xUm = xUm, .yUm = 0, .wUm = wUm, .hUm = hUm, .angleMilliDeg = angleMilliDeg};
}

// Compares the marks themselves over (2 * radius + 1) squared cells: 65 * 65 = 4225 for radius 32.
bool qSamePrefilter(const TqShapeRasterPrefilter& a, const TqShapeRasterPrefilter& b, std::int32_t radius) {
    for (std::int32_t j = -radius; j <= radius; ++j) {
        for (std::int32_t i = -radius; i <= radius; ++i) {
            if (a.qCertainReject(i, j) != b.qCertainReject(i, j)) return false;
        }
    }
    return true;
}

// The sweep faults wrong marks alone, so a prefilter that marks nothing would pass it; this floor
// catches that. A count equal to the floor passes: with a floor of 50, 49 fails and 50 does not.
void oCheckEarning(TqCliLayoutTestResult& result, const std::wstring& label, std::uint32_t skipped,
                   std::uint32_t floor) {
    if (skipped < floor) {
        result.errors.push_back(label + L": only " + std::to_wstring(skipped) +
                                L" cells were skipped - the filter is not earning");
    }
}

void oCheckStaircase(TqCliLayoutTestResult& result, const TqGeometryContractRun& run) {
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 1400000, 1800000, 0)};
    TqShapePlacementState state = TqShapePlacementState::gBuild(placed, true, run.staircaseMolds, run.staircaseArm,
                                                                5000000, run.defaultRuleProfile, nullptr, nullptr,
                                                                false);
    for (const std::int32_t heading : {0, 90000}) {
        const bool qTurned = heading == 90000;
        // The footprint is 1400 by 1800 mm at heading 0 and 1800 by 1400 mm at 90000 thousandths
        // of a degree, so the sides and the heading must change together.
        const TqFootprintRect candidate =
            qTurned ? gRect(1, 0, 1800000, 1400000, heading) : gRect(1, 0, 1400000, 1800000, heading);
        const std::wstring label = qTurned ? L"staircase L rot90" : L"staircase L";
        const TqShapeRasterPrefilter p = state.gBuildRasterPrefilter(candidate, run.staircaseMolds, kPrefilterLatticeStepUm, 32);
        // Cell (0, 0) puts the candidate's centre on the placed twin's centre, an overlap the
        // prefilter has to recognise at both headings.
        if (!p.qCertainReject(0, 0)) result.errors.push_back(label + L": full overlap at the origin was not skipped");
        std::uint32_t skipped = 0;
        oCheckRasterPrefilterSweep(result, label, state, p, placed, run.staircaseMolds, candidate, 32, skipped);
        oCheckEarning(result, label, skipped, 50);
        // This second build comes after the sweep has probed the state, so a difference also shows
        // up when probing altered what a later build reads.
        const TqShapeRasterPrefilter p2 =
            state.gBuildRasterPrefilter(candidate, run.staircaseMolds, kPrefilterLatticeStepUm, 32);
        if (!qSamePrefilter(p, p2, 32)) result.errors.push_back(label + L": two builds disagreed");
    }
}

void oCheckPocket(TqCliLayoutTestResult& result, const TqLayoutRuleProfile& rules) {
    const std::vector<TqMold> molds = {
        gNamedFixtureMold(L"Synthetic prefilter ring", 2400000, 2400000, 400000, gPocketRingAsset()),
        gNamedFixtureMold(L"Synthetic prefilter drop-in", 300000, 300000, 300000, gPocketDropInAsset())};
    const std::vector<TqFootprintRect> placed = {gPocketRingRect()};
    TqShapePlacementState state =
        TqShapePlacementState::gBuild(placed, true, molds, gPocketArm(), 1790000, rules, nullptr, nullptr, false);
    const TqFootprintRect candidate = gRect(1, 0, 300000, 300000, 0);
    const TqShapeRasterPrefilter p = state.gBuildRasterPrefilter(candidate, molds, kPrefilterLatticeStepUm, 40);
    // Cell 12 is 12 * 50 mm = 600 mm, the cavity centre; cell -12 is the mirrored point at -600
    // mm, inside the ring's body.
    if (p.qCertainReject(12, 0)) result.errors.push_back(L"pocket: the cavity's certified cell was skipped");
    if (!p.qCertainReject(-12, 0)) result.errors.push_back(L"pocket: a cell deep inside the ring was not skipped");
    TqGeometryEvaluation evaluation;
    // Ties the cell check above to the probe: cell (12, 0) has to stay unmarked because the state
    // accepts the box at x = 600000. If the fixture drifts, this error tells a changed scene from
    // a wrong mark.
    if (!state.qCandidateFeasible(gRect(1, 600000, 300000, 300000, 0), placed, molds, evaluation)) {
        result.errors.push_back(L"pocket: the cavity centre no longer certifies");
    }
    std::uint32_t skipped = 0;
    oCheckRasterPrefilterSweep(result, L"pocket", state, p, placed, molds, candidate, 40, skipped);
    oCheckEarning(result, L"pocket", skipped, 100);
}

void oCheckJudgedGate(TqCliLayoutTestResult& result, const TqLayoutRuleProfile& rules) {
    const TqMold legacy = gNamedFixtureMold(L"Synthetic legacy box", 600000, 600000, 300000, nullptr);
    TqMold zeroOnly = gNamedFixtureMold(L"Synthetic zero-only candidate", 400000, 300000, 300000,
                                  gRegionMaskAssetFixture(400, 300, 300, 200, qZeroOnlyCandidateColumn));
    // The mold is made with a mask asset and then loses the id, the revision and the asset, so it
    // keeps its name and size but has no shape to judge.
    zeroOnly.geometryAssetId.clear();
    zeroOnly.geometryAssetRevision.clear();
    zeroOnly.geometryAsset.reset();
    const std::vector<TqMold> molds = {
        legacy, gNamedFixtureMold(L"Synthetic far custom", 300000, 300000, 300000, gPocketDropInAsset()), zeroOnly};
    // The second rect, at 2000 mm, falls on cell 40 of a window that reaches 55, so the sweep also
    // crosses a mold that does have an asset.
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 600000, 600000, 0), gRect(1, 2000000, 300000, 300000, 0)};
    TqShapePlacementState state = TqShapePlacementState::gBuild(
        placed, true, molds, gStraightFixtureArm(5000000, 5000000), 2500000, rules, nullptr, nullptr, false);
    // The 400 by 300 mm mold is turned by 90 degrees, hence 300 by 400. At the origin it lies
    // wholly inside the 600 mm box.
    const TqFootprintRect candidate = gRect(2, 0, 300000, 400000, 90000);
    const TqShapeRasterPrefilter p = state.gBuildRasterPrefilter(candidate, molds, kPrefilterLatticeStepUm, 55);
    TqGeometryEvaluation evaluation;
    // The probe has to accept this plain overlap, or the check after it would prove nothing about
    // pairs that go unjudged.
    if (!state.qCandidateFeasible(candidate, placed, molds, evaluation)) {
        result.errors.push_back(
            L"judged gate: the legacy/legacy overlap probe did not accept - the scenario no longer pins the gate");
    }
    if (p.qCertainReject(0, 0)) result.errors.push_back(L"judged gate: legacy/legacy proximity was used as skip evidence");
    std::uint32_t skipped = 0;
    oCheckRasterPrefilterSweep(result, L"judged gate", state, p, placed, molds, candidate, 55, skipped);
}

}  // namespace

TqCliLayoutTestResult gRasterPrefilterSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the raster prefilter skips only cells the probe itself rejects";

    oCheckStaircase(result, run);
    oCheckPocket(result, run.defaultRuleProfile);
    oCheckJudgedGate(result, run.defaultRuleProfile);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
