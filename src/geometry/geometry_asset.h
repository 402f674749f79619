#pragma once
// The checked 3D geometry of one mold type: collision mesh, voxel occupancy grids per
// permitted orientation, and, for generated shapes, the analytic descriptor. Every decoder,
// validator and reader of geometry shares these records, limits and diagnostic codes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/analytic_descriptor.h"

namespace zarncli {

inline constexpr std::string_view kTqGeometryAssetSchema = "zarn.geometry.asset.v3";

// Bounds every decoder and validator is given; the defaults are the ones used everywhere.
struct TqGeometryLimits {
    std::uint32_t maxMeshVertices = 500000;
    std::uint32_t maxMeshTriangles = 1000000;
    std::uint64_t maxVoxelCells = 64000000;
    std::uint64_t maxMemberBytes = 268435456;
    double maxCoordinateMm = 100001.0;
};

enum class TqGeometryDiagnosticCode : std::uint32_t {
    Ok = 0,
    InvalidSchema = 1,
    UnsupportedVersion = 2,
    MissingMember = 3,
    UnexpectedMember = 4,
    TooLarge = 5,
    Truncated = 6,
    TrailingBytes = 7,
    InvalidNumber = 8,
    InvalidBounds = 9,
    InvalidTopology = 10,
    InvalidVoxelGrid = 11,
    InvalidOrientation = 12,
    NotAuthoritative = 13,
    HashMismatch = 14,
};

// Text key of a code; "unknown" for a value outside the table.
std::wstring gTqGeometryDiagnosticCodeKey(TqGeometryDiagnosticCode code);

// Result of every geometry validator and member decoder: code Ok with empty texts, or the
// first failing rule with the archive member it concerns (UTF-8 bytes) and an English text.
struct TqGeometryDiagnostic {
    TqGeometryDiagnosticCode code = TqGeometryDiagnosticCode::Ok;
    std::string member;
    std::wstring message;

    TqGeometryDiagnostic() = default;
    TqGeometryDiagnostic(TqGeometryDiagnosticCode codeIn, std::string memberIn, std::wstring messageIn)
        : code(codeIn), member(std::move(memberIn)), message(std::move(messageIn)) {}
};

// Collision mesh, millimetres.
struct TqGeometryMesh {
    std::vector<std::array<double, 3>> vertices;          // x, y, z
    std::vector<std::array<std::uint32_t, 3>> triangles;  // indexes into vertices
    double minX = 0.0;
    double minY = 0.0;
    double minZ = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double maxZ = 0.0;
    double maxSurfaceDeviationMm = 0.0;
    bool qWatertight = false;  // set from the manifest, not stored in the binary member
};

// One occupancy level. Cell (x, y, z) has index (z + countZ * y) * countX + x, bit (index % 64)
// of word (index / 64).
struct TqGeometryVoxelGrid {
    std::uint32_t cellSizeMm = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t originZ = 0;
    std::uint32_t countX = 0;
    std::uint32_t countY = 0;
    std::uint32_t countZ = 0;
    double distanceErrorMm = 0.0;
    std::vector<std::uint64_t> words;
    bool qSolid = false;

    // countX * countY * countZ, all bits set when the product leaves 64 bits.
    std::uint64_t gCellCount() const;
    // False outside the counts or past the end of words.
    bool qOccupied(std::uint32_t x, std::uint32_t y, std::uint32_t z) const;
};

struct TqGeometryOrientation {
    std::int32_t angleMilliDeg = 0;
    std::string searchMember;
    std::string refineMember;
    std::int32_t gridAngleMilliDeg = 0;
};

struct TqGeometryNamedVoxelGrid {
    std::string name;
    TqGeometryVoxelGrid grid;
};

struct TqGeometryAsset {
    std::string schema{kTqGeometryAssetSchema};
    std::string assetId;
    std::string revision;
    std::string shapeDefinitionId;
    std::string shapeDefinitionSha256;
    std::optional<TqAnalyticShapeDescriptor> analytic;
    std::vector<TqGeometryOrientation> orientations;
    TqGeometryMesh collisionMesh;
    std::vector<TqGeometryNamedVoxelGrid> voxelGrids;  // ascending name order
    std::uint64_t closedComponentCount = 0;
    std::uint64_t openComponentCount = 0;
    bool qAuthoritative = false;
    bool qConservativeSolid = false;
    bool qValidated = false;
};

struct TqGeometryExtents {
    bool qOccupied = false;
    std::uint64_t occupiedCellCount = 0;
    double minX = 0.0;
    double minY = 0.0;
    double minZ = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double maxZ = 0.0;
    double centroidX = 0.0;
    double centroidY = 0.0;
    double centroidZ = 0.0;
};

// First orientation with the heading, or null.
const TqGeometryOrientation* gTqGeometryOrientation(const TqGeometryAsset& asset, std::int32_t angleMilliDeg);
// Grid of the first entry whose name equals the argument byte for byte, or null.
const TqGeometryVoxelGrid* gTqGeometryVoxelGrid(const TqGeometryAsset& asset, std::string_view name);
// Box and centroid of the occupied cells in millimetres; all zero when nothing is occupied.
TqGeometryExtents gTqGeometryEffectiveExtents(const TqGeometryVoxelGrid& grid);

}  // namespace zarncli
