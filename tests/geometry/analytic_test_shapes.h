#pragma once
// Valid shape definitions of every kind and the descriptor built from each, shared by the
// analytic descriptor, builder and member tests.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/analytic_builder.h"
#include "geometry/shape_definition.h"

namespace zarncli::testing_shapes {

struct TqNamedShape {
    std::string name;
    TqShapeDefinition definition;
};

inline TqLevelsShapeLevel gSquareLevel(std::int64_t y, std::int64_t lo, std::int64_t hi) {
    return TqLevelsShapeLevel{y, {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}}};
}

// Narrowing square frustum of the apex example: 12 boundary triangles, convex.
inline TqLevelsShapeDefinition gApexPyramid() {
    return TqLevelsShapeDefinition{{gSquareLevel(0, 0, 10), gSquareLevel(10, 3, 7)}};
}

// The same with the large square again on top: a waist, 20 triangles, not convex.
inline TqLevelsShapeDefinition gApexWaist() {
    return TqLevelsShapeDefinition{{gSquareLevel(0, 0, 10), gSquareLevel(10, 3, 7), gSquareLevel(20, 0, 10)}};
}

inline std::vector<TqNamedShape> gEveryKindShapes() {
    using M = TqShapeMount;
    using Q = TqNotchQuadrant;
    return {
        {"box", TqBoxDefinition{1000, 2000, 3000}},
        {"cylinderUpright", TqCylinderDefinition{500, 800, M::upright}},
        {"cylinderLaidDown", TqCylinderDefinition{500, 800, M::laidDown}},
        {"lPrismPosPos", TqLPrismDefinition{1000, Q::positiveXPositiveZ, 2, 2, 5, 5}},
        {"lPrismNegNeg", TqLPrismDefinition{1000, Q::negativeXNegativeZ, 2000, 1000, 5000, 3001}},
        {"lPrismNegPos", TqLPrismDefinition{1000, Q::negativeXPositiveZ, 2000, 1000, 5000, 3001}},
        {"lPrismPosNeg", TqLPrismDefinition{1000, Q::positiveXNegativeZ, 2000, 1000, 5000, 3001}},
        {"triangularPrism", TqTriangularPrismDefinition{5001, 700, 3000, -2500}},
        {"wedge", TqWedgeDefinition{2000, 500, 3000, 4000}},
        {"frustumUpright", TqFrustumDefinition{1000, 800, M::upright, 300}},
        {"frustumLaidDown", TqFrustumDefinition{1000, 800, M::laidDown, 300}},
        {"polygonPrismL",
         TqPolygonPrismDefinition{2000, {{0, 0}, {0, 10000}, {5000, 10000}, {5000, 5000}, {10000, 5000}, {10000, 0}}}},
        {"polygonPrismOdd", TqPolygonPrismDefinition{1, {{0, 0}, {0, 7001}, {9003, 0}}}},
        {"apexPyramid", gApexPyramid()},
        {"apexWaist", gApexWaist()},
        {"sphere", TqSphereDefinition{1000}},
        {"largest", TqBoxDefinition{100000000, 100000000, 100000000}},
    };
}

// A ring of `count` vertices on a circle of radius r around (centre, centre), rounded.
inline std::vector<TqShapeVertexUm> gCircleRing(int count, double r, double centre) {
    std::vector<TqShapeVertexUm> ring;
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count;
        ring.push_back({std::llround(centre + r * std::cos(angle)), std::llround(centre + r * std::sin(angle))});
    }
    return ring;
}

// The largest lists the member allows: a 256-vertex polygon prism (256 footprint points, 254
// triangles) and an apex shape of 8 levels of 256 vertices, both brought into canonical form.
inline TqShapeDefinition gLargestPolygonPrism() {
    const auto ring = gCircleRing(256, 10000000.0, 10000000.0);
    const TqLevelsShapeDefinition asLevels{{{0, ring}, {1, ring}}};
    return TqPolygonPrismDefinition{1000000, gTqNormalizedLevelsShape(asLevels).levels[0].vertices};
}

inline TqShapeDefinition gLargestApexShape() {
    TqLevelsShapeDefinition shape;
    for (int k = 0; k < 8; ++k) {
        shape.levels.push_back({k * 1000000, gCircleRing(256, 10000000.0 - k * 1000000.0, 10000000.0)});
    }
    return gTqNormalizedLevelsShape(shape);
}

inline TqAnalyticShapeDescriptor gDescriptorOf(const TqShapeDefinition& definition) {
    return gBuildTqAnalyticShapeDescriptor(definition, gTqGeneratedShapeDefinitionId(definition),
                                           gTqGeneratedShapeDefinitionSha256(definition),
                                           {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330});
}

}  // namespace zarncli::testing_shapes
