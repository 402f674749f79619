#pragma once
// The binary voxel grid member (".zvox") and its content-addressed name.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry_asset.h"

namespace zarncli {

inline constexpr std::string_view kTqGeometrySearchVoxelPrefix = "search_50mm_";
inline constexpr std::string_view kTqGeometryRefineVoxelPrefix = "refine_30mm_";
inline constexpr std::string_view kTqGeometryVoxelSuffix = ".zvox";

// The member bytes; empty when the grid does not validate at its own cell size.
std::vector<std::uint8_t> gEncodeGeometryVoxelGrid(const TqGeometryVoxelGrid& grid);
// Fills `grid`; findings name the member "zvox".
TqGeometryDiagnostic gDecodeGeometryVoxelGrid(const std::vector<std::uint8_t>& bytes, TqGeometryVoxelGrid& grid,
                                              std::uint32_t requiredCellSizeMm, const TqGeometryLimits& limits);
// "search_50mm_" / "refine_30mm_" + hex SHA-256 of the encoding + ".zvox"; empty for a grid of
// another cell size or one that does not encode.
std::string gTqGeometryVoxelMemberName(const TqGeometryVoxelGrid& grid);

}  // namespace zarncli
