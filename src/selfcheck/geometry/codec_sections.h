#pragma once
// The member codec sections: the collision mesh member and the voxel grid member survive a
// round trip and refuse short, long, padded, oversized and malformed input with the right code.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gMeshCodecSection();
TqCliLayoutTestResult gVoxelCodecSection();

}  // namespace zarncli
