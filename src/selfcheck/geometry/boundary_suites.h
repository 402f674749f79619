#pragma once
// Two sections that pin the exact edge of a conservative geometry test. The dilation section
// places single 50 mm cells 300 mm apart and asks the voxel clearance decision for gaps just
// below, at and above that distance, with declared distance errors on one or both grids and with
// cells that touch. The envelope section asks the offset-arm envelope about points and height
// spans where its bottom trim, its radial limit and its sphere each decide alone.
#include "geometry/geometry_asset.h"
#include "geometry/voxel_clearance.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "voxel clearance decides exactly at the required dilation boundary".
TqCliLayoutTestResult gVoxelDilationBoundaryTest();

// The production decision for two grids placed by the same transform, with fresh caches and a
// full budget: 0 inconclusive, 1 not clear, 2 clear.
std::uint32_t gDilationBoundaryDecision(const TqVoxelAxisTransform& transform, const TqGeometryVoxelGrid& a,
                                        const TqGeometryVoxelGrid& b, double requiredGapMm);

// "Offset Arm envelope enforces bottom trim and radial limit apart from the sphere".
TqCliLayoutTestResult gOffsetArmEnvelopeConservatismTest();

}  // namespace zarncli
