#pragma once
// The native edit clearance section: two native molds side by side on one spider, squares or
// disks, recomputed the way manual edits recompute a layout, at gaps from a millimetre of overlap
// to 300 mm and at a target of 0 or 300 mm. Contact meets a zero minimum and a micrometre of
// overlap does not, the minimum actual clearance never reads below 0, and the same two molds on
// opposite spiders are never a clearance pair.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gNativeZeroClearanceSection();

}  // namespace zarncli
