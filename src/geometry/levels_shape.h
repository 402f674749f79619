#pragma once
// Levels shapes: a mold drawn as a stack of horizontal polygons, lofted level by level.
// All geometry here is exact integer arithmetic.
#include <cstdint>
#include <string>
#include <vector>

namespace zarncli {

// One polygon vertex in micrometres, in the horizontal x-z plane.
struct TqShapeVertexUm {
    std::int64_t xUm = 0;
    std::int64_t zUm = 0;
    friend bool operator==(const TqShapeVertexUm&, const TqShapeVertexUm&) = default;
};

struct TqLevelsShapeLevel {
    std::int64_t yUm = 0;                   // height of the level above the plate
    std::vector<TqShapeVertexUm> vertices;  // ring without a repeated closing vertex
    friend bool operator==(const TqLevelsShapeLevel&, const TqLevelsShapeLevel&) = default;
};

struct TqLevelsShapeDefinition {
    std::vector<TqLevelsShapeLevel> levels;  // bottom first
    friend bool operator==(const TqLevelsShapeDefinition&, const TqLevelsShapeDefinition&) = default;
};

// Vertex i of level k has index k * n + i, n being the shared vertex count.
struct TqLevelsShapeTriangle {
    std::uint32_t i0 = 0;
    std::uint32_t i1 = 0;
    std::uint32_t i2 = 0;
    friend bool operator==(const TqLevelsShapeTriangle&, const TqLevelsShapeTriangle&) = default;
};

enum class TqLevelsShapeIssue : std::uint32_t {
    none = 0,
    topology = 1,  // level count, vertex count, seating, orientation, canonical order, ties
    polygon = 2,   // a fault inside one level's polygon, spans
    height = 3,    // level heights
};

struct TqLevelsShapeCheck {
    bool qValid = true;
    TqLevelsShapeIssue issue = TqLevelsShapeIssue::none;
    std::string message;
};

// Runs the rules in their fixed order and reports the first one that fails.
TqLevelsShapeCheck gTqCheckLevelsShape(const TqLevelsShapeDefinition& shape);

// The canonical form of a drawn shape (heights from 0, seated at x = z = 0, negative turn,
// level 0 starting at its lexicographically smallest vertex). Never fails, never validates.
TqLevelsShapeDefinition gTqNormalizedLevelsShape(const TqLevelsShapeDefinition& shape);

// Closed, outward-wound boundary triangles of a shape that passes the check. Throws
// std::logic_error for a shape that fails the check or when the result fails its own
// verification.
std::vector<TqLevelsShapeTriangle> gTqLevelsShapeTriangles(const TqLevelsShapeDefinition& shape);

// Sign (+1, -1, 0) of the orientation sum of a closed ring, formed exactly in 128 bits.
int gTqRingOrientationSign(const std::vector<TqShapeVertexUm>& ring);

// Exact segment test: true when AB and CD cross properly, touch at a point or overlap.
// Coordinates must lie within +-2^62 (validated shapes stay within 1e8); others throw
// std::logic_error.
bool qTqShapeSegmentsIntersect(const TqShapeVertexUm& a, const TqShapeVertexUm& b, const TqShapeVertexUm& c,
                               const TqShapeVertexUm& d);

}  // namespace zarncli
