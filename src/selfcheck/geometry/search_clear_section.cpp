/*
 * One spill mold is placed at the centre and a square probe is tried at three distances along x,
 * first by the full candidate test and then by the raster prefilter built from the same placement
 * state. The check counts tell which mask level decided. Last, a sweep over the lattice compares
 * the cells that the prefilter skips with the candidate test, so the two must agree beyond the
 * hand-picked points.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/evaluation/shape_placement_state.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "selfcheck/geometry/pocket_fixtures.h"
#include "selfcheck/geometry/prefilter_sweep.h"
#include "selfcheck/geometry/search_clear_sections.h"

namespace zarncli {

namespace {

// Counted in lattice steps, not in length. Index 15 stands for x 750 mm and index 12 for x 600 mm,
// so a step is 50 mm and 44 steps reach 2200 mm.
constexpr std::int32_t kSpillLatticeRadius = 44;

// A 630 by 600 mm box whose search mask ends at x 300 and whose acceptance mask spills on to
// x 330: a probe 300 mm beyond the search mask is only 270 mm from the acceptance mask.
std::shared_ptr<TqGeometryAsset> gSpillAsset() {
    TqGeometryMesh mesh = gGeometryBoxFixture(630, 600, 300);
    mesh.maxSurfaceDeviationMm = 0;
    return gGeometryGridAssetFixture(std::move(mesh),
                                     gGeometryColumnMaskFixture(50, -300, 350, 300, qSpillSearchColumn),
                                     gGeometryColumnMaskFixture(30, -300, 360, 300, qSpillAcceptanceColumn));
}

// The probe is 300 mm wide and placed by its centre, so its near edge lies 150 mm closer: x 750
// puts it at 600, which is 300 mm from the search mask's end at 300.
TqFootprintRect gProbe(std::int64_t xUm, std::int64_t yUm) {
    return {.moldIndex = 1, .xUm = xUm, .yUm = yUm, .wUm = 300000, .hUm = 300000, .angleMilliDeg = 0};
}

}  // namespace

TqCliLayoutTestResult gSearchLevelClearSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"a search-level Clear accepts what the acceptance masks alone would reject";
    std::vector<std::wstring>& errors = result.errors;

    const std::vector<TqMold> molds = {
        gNamedFixtureMold(L"Synthetic spill mold", 630000, 600000, 300000, gSpillAsset()),
        gNamedFixtureMold(L"Synthetic spill probe box", 300000, 300000, 300000, gPocketDropInAsset())};
    const std::vector<TqFootprintRect> placed = {
        {.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 630000, .hUm = 600000, .angleMilliDeg = 0}};
    TqShapePlacementState state =
        TqShapePlacementState::gBuild(placed, true, molds, gStraightFixtureArm(4000000, 4000000), 2000000,
                                      run.defaultRuleProfile, nullptr, nullptr, false);

    TqGeometryEvaluation at750;
    if (!state.qCandidateFeasible(gProbe(750000, 0), placed, molds, at750)) {
        errors.push_back(L"the search-level Clear at x 750 no longer accepts");
    }
    // The verdict alone cannot show who gave it; zero 30 mm checks prove that the acceptance masks
    // were not asked.
    if (at750.geometryMask50Checks != 1 || at750.geometryMask30Checks != 0) {
        errors.push_back(L"the x 750 accept was not decided by the search level alone");
    }
    // At x 700 the near edge is at 550, only 250 mm from the search mask and 220 mm from the
    // acceptance mask, so neither level can clear it. A separate evaluation keeps the counts of
    // the probes apart.
    TqGeometryEvaluation at700;
    if (state.qCandidateFeasible(gProbe(700000, 0), placed, molds, at700)) {
        errors.push_back(L"the x 700 probe unexpectedly accepted");
    }
    if (at700.geometryMask30Checks < 1) errors.push_back(L"the x 700 reject never consulted the acceptance level");

    const TqShapeRasterPrefilter prefilter =
        state.gBuildRasterPrefilter(gProbe(0, 0), molds, kPrefilterLatticeStepUm, kSpillLatticeRadius);
    // A certain reject must be one-sided: marking a cell that the candidate test accepts would
    // lose a valid position. Index 12 is the counterpart, with the near edge at 450 and a gap of
    // just 150 mm.
    if (prefilter.qCertainReject(15, 0)) errors.push_back(L"the prefilter skipped the search-level-accepted origin");
    if (!prefilter.qCertainReject(12, 0))
        errors.push_back(L"the prefilter missed the certainly-rejected origin at x 600");
    TqGeometryEvaluation at600;
    if (state.qCandidateFeasible(gProbe(600000, 0), placed, molds, at600)) {
        errors.push_back(L"the x 600 probe unexpectedly accepted");
    }

    // The sweep's own text carries a label; this section's texts do not.
    const TqPrefilterSweep sweep =
        gSweepRasterPrefilter(state, prefilter, placed, molds, gProbe(0, 0), kSpillLatticeRadius);
    if (sweep.accepted > 0) {
        errors.push_back(std::to_wstring(sweep.accepted) + L" skipped cells were accepted by the probe");
    }
    // A prefilter that skips nothing would pass the test above without proving anything, so a
    // minimum number of skipped cells is required.
    if (sweep.skipped < 20) {
        errors.push_back(L"only " + std::to_wstring(sweep.skipped) + L" cells were skipped around the spill mold");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
