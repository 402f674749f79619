// The 3D evaluation of layouts: twelve generated L prisms at 30-degree headings (66 pairs on one
// spider) and six imported voxel molds, each evaluated whole with the clearance rules in force;
// candidate checks and full shape-gate decisions beside ten placed molds; the raster prefilter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/analytic_builder.h"
#include "geometry/voxel_member.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/shape_gates.h"
#include "layout_state/layout_thread_state.h"
#include "layout/evaluation/shape_placement_state.h"

namespace {

using namespace zarncli;

// The diameters fix the radii written elsewhere as literals: 6000000 gives the 3000000 spider
// radius in gRing and the gate calls, and 8000000 gives the 4000000 sphere radius. Change them
// together.
TqArmSpec gArm() {
    TqArmSpec arm;
    arm.straightSpiderDiameterUm = 6000000;
    arm.spiderDiameterUm = 6000000;
    arm.rotationEnvelopeDiameterUm = 8000000;
    return arm;
}

// Wraps an asset in a mold with a fixed 300 x 300 x 150 mm envelope. The asset must not be null,
// as its id and revision are read here.
TqMold gMoldOf(std::shared_ptr<const TqGeometryAsset> asset) {
    TqMold mold;
    mold.footprintXUm = 300000;
    mold.footprintZUm = 300000;
    mold.heightUm = 150000;
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = asset->revision;
    // The move comes last because it empties the parameter that the two lines above still read.
    mold.geometryAsset = std::move(asset);
    return mold;
}

TqGeometryAsset gGeneratedL() {
    const std::string id = "sha256:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    std::vector<std::int32_t> headings;
    // These headings are whole degrees, 0 to 330, while the placed rects carry thousandths of a
    // degree.
    for (std::int32_t d = 0; d < 360; d += 30) headings.push_back(d);
    TqGeometryAsset asset;
    asset.assetId = "sha256:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    asset.revision = "r1";
    asset.shapeDefinitionId = id;
    asset.analytic = gBuildTqAnalyticShapeDescriptor(
        TqLPrismDefinition{200000, TqNotchQuadrant::negativeXNegativeZ, 120000, 90000, 300000, 240000}, id, id,
        headings);
    asset.qAuthoritative = asset.qConservativeSolid = asset.qValidated = true;
    return asset;
}

// Makes a block with every cell set, packed 64 cells to a word. For n = 6 and ny = 3 there are 108
// cells, so (108 + 63) / 64 gives 2 words; the second uses its low 44 bits and the rest stay zero.
TqGeometryVoxelGrid gFullGrid(std::uint32_t cell, std::int32_t origin, std::uint32_t n, std::uint32_t ny) {
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = cell;
    grid.originX = grid.originZ = origin;
    grid.countX = grid.countZ = n;
    grid.countY = ny;
    // Widening n first makes the whole product 64-bit, so large counts do not wrap at 32 bits.
    const std::uint64_t cells = std::uint64_t{n} * n * ny;
    grid.words.assign((cells + 63) / 64, 0);
    for (std::uint64_t i = 0; i < cells; ++i) grid.words[i / 64] |= std::uint64_t{1} << (i % 64);
    grid.qSolid = true;
    return grid;
}

TqGeometryAsset gImportedBox() {
    TqGeometryAsset asset;
    asset.assetId = "sha256:00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    asset.revision = "r1";
    // Both grids describe the same box: 6 cells of 50 mm and 10 cells of 30 mm are each 300 mm
    // wide, and 3 and 5 layers are each 150 mm high. Each origin is minus half the cell count,
    // which centres the box. A changed cell size needs new counts and origins in step.
    const TqGeometryVoxelGrid search = gFullGrid(50, -3, 6, 3);
    const TqGeometryVoxelGrid refine = gFullGrid(30, -5, 10, 5);
    const std::string s = gTqGeometryVoxelMemberName(search);
    const std::string r = gTqGeometryVoxelMemberName(refine);
    asset.voxelGrids = {{s, search}, {r, refine}};
    // Keeps the grids in ascending name order, whichever name sorts first. The orientations refer
    // to grids by name, so the swap does not disturb them.
    if (r < s) std::swap(asset.voxelGrids[0], asset.voxelGrids[1]);
    // The box is square and centred, so a quarter turn maps it onto itself and all four
    // orientations can share the same two grids.
    for (std::int32_t turn = 0; turn < 4; ++turn) asset.orientations.push_back({turn * 90000, s, r, 0});
    asset.qAuthoritative = asset.qConservativeSolid = asset.qValidated = true;
    return asset;
}

// Molds on a ring around the spider axis, one footprint each, headings from the list.
TqLayoutResult gRing(int count, double radiusMm, const std::vector<std::int32_t>& headings) {
    TqLayoutResult result;
    for (int i = 0; i < count; ++i) {
        // For 12 molds at 900 mm, i = 1 lies at 30 degrees, which gives x = 779423 and y = 450000
        // micrometres.
        const double a = 2.0 * std::numbers::pi * i / count;
        TqFootprintRect rect;
        rect.moldIndex = i;
        rect.xUm = std::llround(radiusMm * std::cos(a) * 1000.0);
        rect.yUm = std::llround(radiusMm * std::sin(a) * 1000.0);
        rect.wUm = rect.hUm = 300000;
        // The headings repeat when there are fewer of them than molds, so two headings alternate.
        // The list must not be empty, since its size is the divisor.
        rect.angleMilliDeg = headings[static_cast<std::size_t>(i) % headings.size()];
        result.placedRects.push_back(rect);
    }
    result.spiderRadiusUm = 3000000;
    result.sphereRadiusUm = 4000000;
    return result;
}

TqLayoutRuleProfile gRules() {
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 20000;
    rules.moldToMoldClearanceTargetUm = 25000;
    return rules;
}

void oReport(benchmark::State& state, const TqGeometryEvaluation& e) {
    const double pairs = static_cast<double>(e.geometryBoundsChecks);
    // The evaluation holds the count of one pass; this flag multiplies it by the iterations and
    // divides by the time. A count of 66 over 1000 passes in 2 s reads as 33000 per second.
    state.counters["pairChecks/s"] = benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["voxelWorkUnits"] = static_cast<double>(e.geometryVoxelWorkUnits);
    state.counters["conflicts"] = e.pairConflictCount;
}

void oRunEvaluations(benchmark::State& state, const TqLayoutResult& layout, const std::vector<TqMold>& molds) {
    const TqArmSpec arm = gArm();
    // Declared outside the loop so that the last evaluation is still there for the report.
    TqGeometryEvaluation e;
    for (auto _ : state) {
        e = gEvaluateLayoutGeometry(layout, molds, arm, gRules(), nullptr, nullptr, nullptr, false, false);
        benchmark::DoNotOptimize(e);
    }
    oReport(state, e);
}

// Twelve L prisms on a ring, turned by the heading offset plus a multiple of 30 degrees.
void oRunTwelveL(benchmark::State& state, std::int32_t offsetMilliDeg) {
    const auto asset = std::make_shared<const TqGeometryAsset>(gGeneratedL());
    std::vector<std::int32_t> headings;
    for (int i = 0; i < 12; ++i) headings.push_back(i * 30000 + offsetMilliDeg);
    // The twelve molds share one asset through its pointer, so the shape is built once, before the
    // timing starts.
    oRunEvaluations(state, gRing(12, 900, headings), std::vector<TqMold>(12, gMoldOf(asset)));
}

void BM_EvaluateTwelveGeneratedL(benchmark::State& state) { oRunTwelveL(state, 0); }
BENCHMARK(BM_EvaluateTwelveGeneratedL)->Unit(benchmark::kMillisecond);

// With this offset the headings are 12.345, 42.345 degrees and so on, so none matches a heading
// listed in the descriptor, whereas an offset of 0 matches one each time.
void BM_EvaluateTwelveGeneratedLAtMilliDegrees(benchmark::State& state) { oRunTwelveL(state, 12345); }
BENCHMARK(BM_EvaluateTwelveGeneratedLAtMilliDegrees)->Unit(benchmark::kMillisecond);

void BM_EvaluateSixImportedVoxelMolds(benchmark::State& state) {
    const auto asset = std::make_shared<const TqGeometryAsset>(gImportedBox());
    // At 345 mm the centres of molds 0 and 1 are (345, 0) and (172.5, 298.8) mm, so their 300 mm
    // squares overlap by about 1.2 mm, while molds 1 and 2 are 45 mm apart. The case therefore
    // mixes touching and clear pairs.
    oRunEvaluations(state, gRing(6, 345, {0, 90000}), std::vector<TqMold>(6, gMoldOf(asset)));
}
BENCHMARK(BM_EvaluateSixImportedVoxelMolds)->Unit(benchmark::kMillisecond);

// Ten placed molds, analytic L prisms and imported voxel boxes alternating on a ring.
struct TqTenPlaced {
    // Holds one mold of each kind, not ten; the moldIndex of a rect selects 0 for the L and 1 for
    // the box.
    std::vector<TqMold> molds;
    std::vector<TqFootprintRect> placed;
    // Built from the two lists above, which are passed in again with each query and so must stay
    // unchanged after gTenPlaced.
    TqShapePlacementState state;
};

TqTenPlaced gTenPlaced(std::int64_t minimumUm) {
    TqTenPlaced ten;
    const auto l = std::make_shared<const TqGeometryAsset>(gGeneratedL());
    const auto box = std::make_shared<const TqGeometryAsset>(gImportedBox());
    ten.molds = {gMoldOf(l), gMoldOf(box)};
    const TqLayoutResult ring = gRing(10, 1000, {12345, 90000});
    for (std::size_t i = 0; i < ring.placedRects.size(); ++i) {
        TqFootprintRect rect = ring.placedRects[i];
        // gRing numbers the rects 0 to 9, which would run past the two molds, so the index is
        // folded to the kind.
        rect.moldIndex = static_cast<std::int32_t>(i % 2);
        // The L prisms get the headings 12345, 14345 up to 20345, all different, and the boxes
        // stay at 90000, one of their four stored orientations.
        rect.angleMilliDeg = i % 2 == 0 ? 12345 + static_cast<std::int32_t>(i) * 1000 : 90000;
        ten.placed.push_back(rect);
    }
    TqLayoutRuleProfile rules = gRules();
    // Minimum and target are set equal, replacing the 20 and 25 mm of gRules, so one number
    // describes the spacing of the fixture.
    rules.moldToMoldClearanceMinUm = minimumUm;
    rules.moldToMoldClearanceTargetUm = minimumUm;
    ten.state =
        TqShapePlacementState::gBuild(ten.placed, true, ten.molds, gArm(), 3000000, rules, nullptr, nullptr, false);
    return ten;
}

// One candidate at the ring's centre: placed mold `index`'s kind, at the given heading.
void oRunCandidate(benchmark::State& state, std::size_t index, std::int32_t angleMilliDeg) {
    TqTenPlaced ten = gTenPlaced(20000);
    // Copying a placed rect keeps its mold index and size; only the position and heading change.
    // An even index gives an L, an odd one a box.
    TqFootprintRect candidate = ten.placed[index];
    candidate.xUm = 0;
    candidate.yUm = 0;
    candidate.angleMilliDeg = angleMilliDeg;
    bool qAccepted = false;
    std::uint64_t work = 0;
    for (auto _ : state) {
        // A fresh evaluation in each pass keeps the work count that of a single check instead of a
        // running sum.
        TqGeometryEvaluation e;
        qAccepted = ten.state.qCandidateFeasible(candidate, ten.placed, ten.molds, e);
        work = e.geometryVoxelWorkUnits;
        benchmark::DoNotOptimize(qAccepted);
    }
    state.counters["accepted"] = qAccepted ? 1 : 0;
    state.counters["voxelWorkUnits"] = static_cast<double>(work);
}

void BM_CandidateFeasibleAnalytic(benchmark::State& state) { oRunCandidate(state, 0, 33333); }
BENCHMARK(BM_CandidateFeasibleAnalytic)->Unit(benchmark::kMicrosecond);

void BM_CandidateFeasibleVoxel(benchmark::State& state) { oRunCandidate(state, 1, 90000); }
BENCHMARK(BM_CandidateFeasibleVoxel)->Unit(benchmark::kMicrosecond);

// A whole shape-gate decision at the ring's centre: the state is built over the ten placed molds
// and the candidate checked, as the gate does for every decision.
void oRunGateDecision(benchmark::State& state, std::size_t index, std::int32_t angleMilliDeg) {
    TqTenPlaced ten = gTenPlaced(20000);
    // These values repeat the 20000 given to gTenPlaced, so the gate and candidate benchmarks work
    // at the same clearance and their times can be compared.
    TqLayoutRuleProfile rules = gRules();
    rules.moldToMoldClearanceMinUm = 20000;
    rules.moldToMoldClearanceTargetUm = 20000;
    // The gate takes its rules through this thread value, not as an argument. It points at the
    // local rules, which must be declared before the scope so that they outlive it.
    const tqlayout::TqThreadValueScope<const TqLayoutRuleProfile*> gate(tqlayout::gpShapeCandidateGateProfile, &rules);
    TqFootprintRect candidate = ten.placed[index];
    candidate.xUm = 0;
    candidate.yUm = 0;
    candidate.angleMilliDeg = angleMilliDeg;
    const TqArmSpec arm = gArm();
    std::int32_t decision = -1;
    for (auto _ : state) {
        // The prepared ten.state is not used here; only its lists are passed, so the state is
        // rebuilt inside the timing.
        decision = tqlayout::gShapeCandidateDecision(candidate, ten.placed, -1, true, ten.molds, arm, 3000000, true);
        benchmark::DoNotOptimize(decision);
    }
    state.counters["decision"] = decision;
}

void BM_GateDecisionTenPlacedAnalytic(benchmark::State& state) { oRunGateDecision(state, 0, 33333); }
BENCHMARK(BM_GateDecisionTenPlacedAnalytic)->Unit(benchmark::kMillisecond);

void BM_GateDecisionTenPlacedVoxel(benchmark::State& state) { oRunGateDecision(state, 1, 90000); }
BENCHMARK(BM_GateDecisionTenPlacedVoxel)->Unit(benchmark::kMillisecond);

void BM_RasterPrefilterR40(benchmark::State& state) {
    TqTenPlaced ten = gTenPlaced(120000);
    // The candidate is the placed box at index 1, taken with its ring position and heading
    // unchanged.
    const TqFootprintRect candidate = ten.placed[1];
    std::size_t words = 0;
    for (auto _ : state) {
        // The prefilter is built anew in each pass and never queried, so the time is that of
        // building it, here with a 120 mm clearance in the state.
        const TqShapeRasterPrefilter prefilter = ten.state.gBuildRasterPrefilter(candidate, ten.molds, 50000, 40);
        words = prefilter.bits.size();
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_RasterPrefilterR40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
