#pragma once
// Shape definitions of generated molds: nine parametric solids in integer micrometres, their
// validity rules, their canonical JSON text and the two SHA-256 identities derived from it.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "geometry/levels_shape.h"

namespace zarncli {

enum class TqShapeMount : std::uint32_t { upright = 0, laidDown = 1 };

enum class TqNotchQuadrant : std::uint32_t {
    negativeXNegativeZ = 0,
    negativeXPositiveZ = 1,
    positiveXNegativeZ = 2,
    positiveXPositiveZ = 3,
};

struct TqBoxDefinition {
    std::int64_t heightUm = 0;
    std::int64_t xSpanUm = 0;
    std::int64_t zSpanUm = 0;
    friend bool operator==(const TqBoxDefinition&, const TqBoxDefinition&) = default;
};

struct TqCylinderDefinition {
    std::int64_t axisLengthUm = 0;
    std::int64_t diameterUm = 0;
    TqShapeMount mount = TqShapeMount::upright;
    friend bool operator==(const TqCylinderDefinition&, const TqCylinderDefinition&) = default;
};

struct TqLPrismDefinition {
    std::int64_t heightUm = 0;
    TqNotchQuadrant notchQuadrant = TqNotchQuadrant::negativeXNegativeZ;
    std::int64_t notchXSpanUm = 0;
    std::int64_t notchZSpanUm = 0;
    std::int64_t outsideXSpanUm = 0;
    std::int64_t outsideZSpanUm = 0;
    friend bool operator==(const TqLPrismDefinition&, const TqLPrismDefinition&) = default;
};

struct TqTriangularPrismDefinition {
    std::int64_t baseZSpanUm = 0;
    std::int64_t heightUm = 0;
    std::int64_t pointXDepthUm = 0;
    std::int64_t pointZOffsetUm = 0;  // may be negative
    friend bool operator==(const TqTriangularPrismDefinition&, const TqTriangularPrismDefinition&) = default;
};

struct TqWedgeDefinition {
    std::int64_t highHeightUm = 0;
    std::int64_t lowHeightUm = 0;
    std::int64_t xSpanUm = 0;
    std::int64_t zSpanUm = 0;
    friend bool operator==(const TqWedgeDefinition&, const TqWedgeDefinition&) = default;
};

struct TqFrustumDefinition {
    std::int64_t axisLengthUm = 0;
    std::int64_t largeDiameterUm = 0;
    TqShapeMount mount = TqShapeMount::upright;
    std::int64_t smallDiameterUm = 0;
    friend bool operator==(const TqFrustumDefinition&, const TqFrustumDefinition&) = default;
};

struct TqPolygonPrismDefinition {
    std::int64_t heightUm = 0;
    std::vector<TqShapeVertexUm> vertices;
    friend bool operator==(const TqPolygonPrismDefinition&, const TqPolygonPrismDefinition&) = default;
};

struct TqSphereDefinition {
    std::int64_t diameterUm = 0;
    friend bool operator==(const TqSphereDefinition&, const TqSphereDefinition&) = default;
};

// The alternative's position is the kind index (0..8); the order is part of the format.
using TqShapeDefinition = std::variant<TqBoxDefinition, TqCylinderDefinition, TqLPrismDefinition,
                                       TqTriangularPrismDefinition, TqWedgeDefinition, TqFrustumDefinition,
                                       TqPolygonPrismDefinition, TqLevelsShapeDefinition, TqSphereDefinition>;

bool qTqShapeDefinitionValid(const TqShapeDefinition& definition);

// Canonical definition JSON (UTF-8); empty for an invalid definition.
std::string gTqGeneratedShapeDefinitionJson(const TqShapeDefinition& definition);

// "sha256:" + hex digest of the canonical JSON; empty for an invalid definition.
std::string gTqGeneratedShapeDefinitionSha256(const TqShapeDefinition& definition);

// "sha256:" + hex digest of the tagged, length-prefixed canonical JSON; empty when invalid.
std::string gTqGeneratedShapeDefinitionId(const TqShapeDefinition& definition);

}  // namespace zarncli
