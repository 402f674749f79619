#pragma once
// The 3D layout evaluation as the geometry sections call it: gEvaluateLayoutGeometry in every
// run, or an evaluation a unit test puts in to show how a section reads the record it gets.
#include <cstdint>
#include <vector>

#include "layout/evaluation/layout_geometry_eval.h"

namespace zarncli {

using TqLayoutGeometryEvaluator = TqGeometryEvaluation (*)(const TqLayoutResult&, const std::vector<TqMold>&,
                                                           const TqArmSpec&, const TqLayoutRuleProfile&,
                                                           const std::vector<std::int32_t>*, TqGeometryCancel,
                                                           const void*, bool, bool);

}  // namespace zarncli
