// Building, validating and coding analytic shape descriptors for every shape kind, including
// the largest polygon prism and apex shape the limits allow.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_member.h"

namespace {

using namespace zarncli;

// A ring of `count` vertices on a circle of radius r around (centre, centre), as integers.
std::vector<TqShapeVertexUm> gCircleRing(int count, double r, double centre) {
    // With the centre equal to the radius, as gLargestPolygonPrism calls it, no coordinate goes
    // below zero: vertex 0 of 256 lands on (20000000, 10000000) and vertex 128 on (0, 10000000).
    std::vector<TqShapeVertexUm> ring;
    for (int i = 0; i < count; ++i) {
        // Each angle comes from i alone and not from a running sum, so rounding errors do not
        // build up around the ring. The angle for i == count is left out, since it would repeat
        // the first vertex.
        const double angle = 2.0 * std::numbers::pi * i / count;
        ring.push_back({std::llround(centre + r * std::cos(angle)), std::llround(centre + r * std::sin(angle))});
    }
    return ring;
}

// Borrows the normaliser of levels shapes to bring the ring into normalised form: the same ring is
// set on levels 0 and 1, and level 0 of the result goes back into the prism. The two heights only
// make up a shape with two levels; the prism keeps its own first value.
TqShapeDefinition gLargestPolygonPrism() {
    TqPolygonPrismDefinition prism{1000000, gCircleRing(256, 10000000.0, 10000000.0)};
    TqLevelsShapeDefinition asLevels{{{0, prism.vertices}, {1, prism.vertices}}};
    prism.vertices = gTqNormalizedLevelsShape(asLevels).levels[0].vertices;
    return prism;
}

TqShapeDefinition gLargestApexShape() {
    TqLevelsShapeDefinition shape;
    // Each level is 1000000 higher and its radius 1000000 smaller than the one before. The last, k
    // = 7, has height 7000000 and radius 3000000, so no ring shrinks to a point.
    for (int k = 0; k < 8; ++k) {
        shape.levels.push_back({k * 1000000, gCircleRing(256, 10000000.0 - k * 1000000.0, 10000000.0)});
    }
    return gTqNormalizedLevelsShape(shape);
}

struct TqBenchShape {
    std::string name;
    TqShapeDefinition definition;
};

// The position in this table is the benchmark argument, so adding or moving an entry changes which
// argument means which shape. The table is built on the first call and stays alive afterwards, so
// references into it remain valid.
const std::vector<TqBenchShape>& gShapes() {
    using M = TqShapeMount;
    static const std::vector<TqBenchShape> shapes{
        {"box", TqBoxDefinition{300000, 500000, 400000}},
        {"cylinder", TqCylinderDefinition{680000, 520000, M::laidDown}},
        {"lPrism", TqLPrismDefinition{300000, TqNotchQuadrant::negativeXPositiveZ, 200000, 100000, 500000, 300000}},
        {"triangularPrism", TqTriangularPrismDefinition{500000, 300000, 400000, -100000}},
        {"wedge", TqWedgeDefinition{300000, 100000, 500000, 400000}},
        {"frustum", TqFrustumDefinition{600000, 500000, M::upright, 300000}},
        {"polygonPrism6",
         TqPolygonPrismDefinition{
             300000, {{0, 0}, {0, 400000}, {200000, 400000}, {200000, 200000}, {500000, 200000}, {500000, 0}}}},
        {"polygonPrism256", gLargestPolygonPrism()},
        {"apexShape2x4",
         TqLevelsShapeDefinition{{{0, {{0, 0}, {0, 400000}, {400000, 400000}, {400000, 0}}},
                                  {300000, {{100000, 100000}, {100000, 300000}, {300000, 300000}, {300000, 100000}}}}}},
        {"apexShape8x256", gLargestApexShape()},
        {"sphere", TqSphereDefinition{400000}},
    };
    return shapes;
}

// Whole degrees in steps of 30, a full turn without repeating 0 as 360.
const std::vector<std::int32_t> kHeadings{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330};

struct TqPrepared {
    std::string id;
    std::string sha;
    TqAnalyticShapeDescriptor descriptor;
    std::vector<std::uint8_t> member;
};

// Fills everything the timed loops need, outside the timing. On false the state already carries an
// error and the caller returns at once. Validity is tested before the identities and the
// descriptor are made, so these steps run only for a valid definition.
bool qPrepare(benchmark::State& state, TqPrepared& prepared) {
    const TqBenchShape& shape = gShapes()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(shape.name);
    if (!qTqShapeDefinitionValid(shape.definition)) {
        state.SkipWithError("benchmark shape is not valid");
        return false;
    }
    prepared.id = gTqGeneratedShapeDefinitionId(shape.definition);
    prepared.sha = gTqGeneratedShapeDefinitionSha256(shape.definition);
    prepared.descriptor = gBuildTqAnalyticShapeDescriptor(shape.definition, prepared.id, prepared.sha, kHeadings);
    prepared.member = gEncodeTqAnalyticShapeDescriptor(prepared.descriptor);
    // Empty output is taken as a failed encoding. The test runs for the build and validation
    // benchmarks too, so none of the three times a descriptor that cannot be coded.
    if (prepared.member.empty()) {
        state.SkipWithError("benchmark descriptor does not encode");
        return false;
    }
    return true;
}

// The build alone: the identities are computed once, as callers pass them in.
void BM_BuildDescriptor(benchmark::State& state) {
    TqPrepared prepared;
    if (!qPrepare(state, prepared)) return;
    const TqShapeDefinition& definition = gShapes()[static_cast<std::size_t>(state.range(0))].definition;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gBuildTqAnalyticShapeDescriptor(definition, prepared.id, prepared.sha, kHeadings));
    }
}

// Validation re-derives everything, identities included.
void BM_ValidateDescriptor(benchmark::State& state) {
    TqPrepared prepared;
    if (!qPrepare(state, prepared)) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gValidateTqAnalyticShapeDescriptor(prepared.descriptor));
    }
}

void BM_DecodeMember(benchmark::State& state) {
    TqPrepared prepared;
    if (!qPrepare(state, prepared)) return;
    // Declared outside the loop, so its construction is not timed and each pass decodes over the
    // result of the one before.
    TqAnalyticShapeDescriptor out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gDecodeTqAnalyticShapeDescriptor(prepared.member, out));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(prepared.member.size()));
}

// DenseRange includes both ends, hence the minus one: 11 shapes give the arguments 0 to 10. This
// must stand above the registrations that read it, because variables in one source file are
// initialised in order.
const int kLastShape = static_cast<int>(gShapes().size()) - 1;
BENCHMARK(BM_BuildDescriptor)->DenseRange(0, kLastShape);
BENCHMARK(BM_ValidateDescriptor)->DenseRange(0, kLastShape);
BENCHMARK(BM_DecodeMember)->DenseRange(0, kLastShape);

}  // namespace

BENCHMARK_MAIN();
