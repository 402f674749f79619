#pragma once
// The binary collision mesh member "collision.zmesh".
#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/geometry_asset.h"

namespace zarncli {

inline constexpr std::string_view kTqGeometryMeshMember = "collision.zmesh";

// The member bytes, vertices rounded to f32 and bounds taken from the rounded vertices; empty
// when the mesh does not validate against the default limits.
std::vector<std::uint8_t> gEncodeGeometryMesh(const TqGeometryMesh& mesh);
// Fills `mesh` (qWatertight stays false: the manifest sets it).
TqGeometryDiagnostic gDecodeGeometryMesh(const std::vector<std::uint8_t>& bytes, TqGeometryMesh& mesh,
                                         const TqGeometryLimits& limits);

}  // namespace zarncli
