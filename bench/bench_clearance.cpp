// Clearance queries per second for representative pairs of placed analytic solids, a solid
// against voxel-span boxes, footprints, and the arm envelope tests.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>

#include "geometry/analytic_builder.h"
#include "geometry/box_clearance.h"
#include "geometry/envelope_fit.h"
#include "geometry/footprint_clearance.h"
#include "geometry/solid_clearance.h"

namespace zarncli {
namespace {

// Both identities are taken from the same definition that is built, so a descriptor cannot carry
// those of another shape.
TqAnalyticShapeDescriptor gMake(const TqShapeDefinition& d) {
    return gBuildTqAnalyticShapeDescriptor(d, gTqGeneratedShapeDefinitionId(d), gTqGeneratedShapeDefinitionSha256(d),
                                           gTqAnalyticCatalogueHeadingsDeg());
}

// One level at height y: a square from lo to hi on both axes. With lo 200000 and hi 400000 its
// side is 200000 and its middle 300000, the same middle as a square from 0 to 600000.
TqLevelsShapeLevel gSquare(std::int64_t y, std::int64_t lo, std::int64_t hi) {
    return {y, {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}}};
}

// The four shape functions each build their descriptor on the first call and hand out a reference
// to a static. Placed solids hold only a pointer to the descriptor, so it has to outlive them.
const TqAnalyticShapeDescriptor& gBox() {
    static const auto d = gMake(TqBoxDefinition{300000, 400000, 250000});
    return d;
}
const TqAnalyticShapeDescriptor& gCylinder() {
    static const auto d = gMake(TqCylinderDefinition{300000, 250000, TqShapeMount::upright});
    return d;
}
const TqAnalyticShapeDescriptor& gConvexApex() {
    // The side narrows from 600000 to 200000 over a height of 400000, around one common middle.
    static const auto d = gMake(TqLevelsShapeDefinition{{gSquare(0, 0, 600000), gSquare(400000, 200000, 400000)}});
    return d;
}
const TqAnalyticShapeDescriptor& gWaist() {
    // The side goes from 600000 in to 200000 at half height and out to 600000 again. This waist is
    // what makes the solid non-convex.
    static const auto d = gMake(
        TqLevelsShapeDefinition{{gSquare(0, 0, 600000), gSquare(300000, 200000, 400000), gSquare(600000, 0, 600000)}});
    return d;
}

// Solid pairs placed so that the answer is Clear with a gap of 600000 Um2 (300 mm), the usual
// spacing of molds on a spider; "near" pairs sit just beyond the gap, so the iteration works.
void oPair(benchmark::State& state, const TqAnalyticShapeDescriptor& da, const TqAnalyticShapeDescriptor& db,
           std::int64_t dx, std::int32_t ha, std::int32_t hb, TqAnalyticClearOutcome want, std::int64_t dz = 150000) {
    // The first solid stays at the origin and the second moves by dx and dz, both in units of half
    // a micrometre: a dx of 1500000 is 750 mm. Headings are in thousandths of a degree, so 17000
    // is 17 degrees.
    const TqAnalyticPlacedSolid a{&da, 0, 0, ha, 0, 1};
    const TqAnalyticPlacedSolid b{&db, dx, dz, hb, 0, 1};
    TqAnalyticConvexDistanceStats stats;
    // One query before the timing checks that the placement still gives the outcome the benchmark
    // is meant to measure. If it does not, the error is set before the loop starts and the loop
    // body does not run.
    if (gTqAnalyticSolidsClear(a, b, 600000, &stats) != want) state.SkipWithError("unexpected outcome");
    for (auto _ : state) benchmark::DoNotOptimize(gTqAnalyticSolidsClear(a, b, 600000, &stats));
    state.SetItemsProcessed(state.iterations());
    // The counters are read after the loop and show what stats holds by then. They are plain
    // values, neither divided by time nor by iterations.
    state.counters["runs"] = stats.distanceRuns;
    state.counters["iters"] = stats.iterations;
    state.counters["boxPairs"] = stats.boxSeparatedPairs;
}

// Headings of 17 and 71 degrees turn the boxes 54 degrees against each other, so their upright
// faces are not parallel.
void BM_BoxBox(benchmark::State& s) { oPair(s, gBox(), gBox(), 1500000, 17000, 71000, TqAnalyticClearOutcome::Clear); }
void BM_CylinderCylinder(benchmark::State& s) {
    // With the default dz the two positions are sqrt(1200000² + 150000²), about 1209339 units or
    // 604.7 mm, apart.
    oPair(s, gCylinder(), gCylinder(), 1200000, 0, 0, TqAnalyticClearOutcome::Clear);
}
void BM_ApexBoxSolid(benchmark::State& s) {
    oPair(s, gConvexApex(), gBox(), 2200000, 45000, 10000, TqAnalyticClearOutcome::Clear);
}
// Near: the boxes of many triangle pairs overlap and dozens of runs decide them; far: every
// pair of boundary triangles is settled by its integer boxes.
void BM_NonConvexApexPairNear(benchmark::State& s) {
    // In the three waist pairs dz is a third of dx and the headings are the same, so the direction
    // stays and only the distance changes. Here the positions are about 1028 mm apart, in the far
    // pair about 1160 mm and in the blocked pair about 843 mm. Change dx and dz together to keep
    // them comparable.
    oPair(s, gWaist(), gWaist(), 1950000, 20000, 70000, TqAnalyticClearOutcome::Clear, 650000);
}
void BM_NonConvexApexPairFar(benchmark::State& s) {
    oPair(s, gWaist(), gWaist(), 2200000, 20000, 70000, TqAnalyticClearOutcome::Clear, 733333);
}
void BM_NonConvexApexPairBlocked(benchmark::State& s) {
    oPair(s, gWaist(), gWaist(), 1600000, 20000, 70000, TqAnalyticClearOutcome::Blocked, 533333);
}
void BM_BoxBoxBlocked(benchmark::State& s) {
    // Same shapes, headings and dz as BM_BoxBox, but dx falls from 750 mm to 450 mm, which no
    // longer leaves the required gap.
    oPair(s, gBox(), gBox(), 900000, 17000, 71000, TqAnalyticClearOutcome::Blocked);
}

// A solid against one voxel-span box near it.
void oSpan(benchmark::State& state, const TqAnalyticShapeDescriptor& d, std::int32_t heading) {
    const TqAnalyticPlacedSolid a{&d, 0, 0, heading, 0, 1};
    // Three lower bounds followed by three upper bounds. In half micrometres this is a box of 10
    // mm by 200 mm by 20 mm that begins 750 mm from the origin along the first axis.
    const TqAnalyticBoxUm2 span{1500000, 0, -20000, 1520000, 400000, 20000};
    TqAnalyticConvexDistanceStats stats;
    if (gTqAnalyticSolidBoxClear(a, span, 600000, &stats) != TqAnalyticClearOutcome::Clear) {
        state.SkipWithError("unexpected outcome");
    }
    for (auto _ : state) benchmark::DoNotOptimize(gTqAnalyticSolidBoxClear(a, span, 600000, &stats));
    state.SetItemsProcessed(state.iterations());
    state.counters["iters"] = stats.iterations;
}
void BM_ApexSpan(benchmark::State& s) { oSpan(s, gConvexApex(), 45000); }
void BM_NonConvexApexSpan(benchmark::State& s) { oSpan(s, gWaist(), 45000); }
void BM_CylinderSpan(benchmark::State& s) { oSpan(s, gCylinder(), 0); }

void BM_FootprintRectangles(benchmark::State& state) {
    TqAnalyticPlacedFootprint a;
    TqAnalyticPlacedFootprint b;
    const TqAnalyticPlacedSolid sa{&gBox(), 0, 0, 17000, 0, 1};
    const TqAnalyticPlacedSolid sb{&gBox(), 1500000, 150000, 30000, 0, 1};
    // Both footprints are made before the loop, so only the clearance query is timed. If the first
    // one fails the second is not attempted, and the error keeps the loop from running on unfilled
    // footprints.
    if (!qTqAnalyticPlacedFullBaseFootprint(sa, a) || !qTqAnalyticPlacedFullBaseFootprint(sb, b)) {
        state.SkipWithError("no footprint");
    }
    for (auto _ : state) benchmark::DoNotOptimize(gTqAnalyticFootprintsClear(a, b, 600000));
    state.SetItemsProcessed(state.iterations());
}

// A square standing in the notch of an L, 50 mm from both arms: the boxes of the two
// footprints meet, so the overlap decision cuts both into ear triangles.
void BM_FootprintSquareInLNotch(benchmark::State& state) {
    // A vertex takes four numbers. Giving x twice and then z twice leaves no spread between the
    // two values of an axis, so these corners are exact points.
    auto footprint = [](std::initializer_list<std::pair<std::int64_t, std::int64_t>> points) {
        TqAnalyticPlacedFootprint f;
        for (const auto& [x, z] : points) f.vertices.push_back({x, x, z, z});
        return f;
    };
    const auto l =
        footprint({{0, 0}, {0, 1000000}, {500000, 1000000}, {500000, 500000}, {1000000, 500000}, {1000000, 0}});
    // The inner edges of the L lie at 500000 and the square starts at 600000 on both axes, which
    // leaves 100000 units, or 50 mm, on each side.
    const auto square = footprint({{600000, 600000}, {600000, 1000000}, {1000000, 1000000}, {1000000, 600000}});
    // The required gap equals the real distance exactly, so this also checks that a gap which is
    // just met counts as Clear.
    if (gTqAnalyticFootprintsClear(l, square, 100000) != TqAnalyticClearOutcome::Clear) {
        state.SkipWithError("unexpected outcome");
    }
    for (auto _ : state) benchmark::DoNotOptimize(gTqAnalyticFootprintsClear(l, square, 100000));
    state.SetItemsProcessed(state.iterations());
}

// Times the making of a footprint, which BM_FootprintRectangles keeps out of its loop. The same
// output object is filled again on each pass.
void BM_FootprintOfPlacedBox(benchmark::State& state) {
    TqAnalyticPlacedFootprint a;
    const TqAnalyticPlacedSolid sa{&gBox(), 0, 0, 17000, 0, 1};
    for (auto _ : state) benchmark::DoNotOptimize(qTqAnalyticPlacedFullBaseFootprint(sa, a));
    state.SetItemsProcessed(state.iterations());
}

void oEnvelope(benchmark::State& state, const TqAnalyticShapeDescriptor& d, std::int32_t heading) {
    // The position lies off the origin on both axes, by 150 mm and -100 mm, so the solid is not
    // centred in the envelope.
    const TqAnalyticPlacedSolid s{&d, 300000, -200000, heading, 1000000, 1};
    if (gTqAnalyticSolidWithinClippedSphere(s, 0, 3000000, 1500000, 3000000) != TqAnalyticClearOutcome::Clear) {
        state.SkipWithError("unexpected outcome");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(gTqAnalyticSolidWithinClippedSphere(s, 0, 3000000, 1500000, 3000000));
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_EnvelopeBoxCatalogueHeading(benchmark::State& s) { oEnvelope(s, gBox(), 30000); }
// Differs from the benchmark above only in the heading, 45 degrees against 30, so the two figures
// together show what a heading outside the catalogue costs.
void BM_EnvelopeBoxOtherHeading(benchmark::State& s) { oEnvelope(s, gBox(), 45000); }
void BM_EnvelopeCylinder(benchmark::State& s) { oEnvelope(s, gCylinder(), 45000); }
void BM_EnvelopeApex(benchmark::State& s) { oEnvelope(s, gWaist(), 45000); }
void BM_RadialCylinderBox(benchmark::State& state) {
    const TqAnalyticPlacedSolid s{&gBox(), 300000, -200000, 45000, 0, 1};
    for (auto _ : state) benchmark::DoNotOptimize(gTqAnalyticSolidWithinRadialCylinder(s, 3000000));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BoxBox);
BENCHMARK(BM_BoxBoxBlocked);
BENCHMARK(BM_CylinderCylinder);
BENCHMARK(BM_ApexBoxSolid);
BENCHMARK(BM_NonConvexApexPairNear);
BENCHMARK(BM_NonConvexApexPairFar);
BENCHMARK(BM_NonConvexApexPairBlocked);
BENCHMARK(BM_ApexSpan);
BENCHMARK(BM_NonConvexApexSpan);
BENCHMARK(BM_CylinderSpan);
BENCHMARK(BM_FootprintRectangles);
BENCHMARK(BM_FootprintSquareInLNotch);
BENCHMARK(BM_FootprintOfPlacedBox);
BENCHMARK(BM_RadialCylinderBox);
BENCHMARK(BM_EnvelopeBoxCatalogueHeading);
BENCHMARK(BM_EnvelopeBoxOtherHeading);
BENCHMARK(BM_EnvelopeCylinder);
BENCHMARK(BM_EnvelopeApex);

}  // namespace
}  // namespace zarncli

BENCHMARK_MAIN();
