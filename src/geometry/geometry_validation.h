#pragma once
// Validators of collision meshes, voxel grids and whole version 3 assets. Each reports the first
// failing rule as a diagnostic; none throws for bad geometry or repairs it.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/geometry_asset.h"

namespace zarncli {

TqGeometryDiagnostic gValidateGeometryMesh(const TqGeometryMesh& mesh, const TqGeometryLimits& limits);
// Findings name the member "zvox"; callers that know the archive member name replace it.
TqGeometryDiagnostic gValidateGeometryVoxelGrid(const TqGeometryVoxelGrid& grid, std::uint32_t requiredCellSizeMm,
                                                const TqGeometryLimits& limits);
TqGeometryDiagnostic gValidateGeometryAsset(const TqGeometryAsset& asset, const TqGeometryLimits& limits);

// minX, minY, minZ, maxX, maxY, maxZ of the vertices; all zero for none.
std::array<double, 6> gGeometryMeshVertexBounds(const std::vector<std::array<double, 3>>& vertices);
// Every value within 0.0001 of its counterpart; a NaN never matches.
bool qGeometryMeshBoundsMatch(const std::array<double, 6>& a, const std::array<double, 6>& b);
// At least one triangle, and every undirected edge in exactly two triangles.
bool qGeometryMeshEdgesManifold(const std::vector<std::array<std::uint32_t, 3>>& triangles);
// An orientation's reference to a voxel member, checked at the level it is used for.
TqGeometryDiagnostic gValidateGeometryOrientationMember(const TqGeometryAsset& asset, const TqGeometryLimits& limits,
                                                        std::string_view memberName, std::uint32_t requiredCellSizeMm);

}  // namespace zarncli
