#pragma once
// The exact geometry authority at free angles, asked on the geometry contract suite's own
// fixtures: a generated 100 mm box at 45 degrees (its extents, a clear and an overlapping pair),
// a native box of the same size in the clear placement, that native box made round at 45.123
// degrees, the manual-angle capabilities of all four molds, and the generated box beside a mold
// bound to an imported asset. Every answer is compared with a fixed expectation; failures are
// appended to the caller's list, at most two texts per call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "factory/mold_orientation.h"
#include "geometry/geometry_asset.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// What one call collected, in the order of its summary text.
struct TqArbitraryExactGeometryValues {
    bool qExtentsAvailable = false;
    std::int64_t extentsXUm = 0;
    std::int64_t extentsZUm = 0;
    std::int64_t extentsHeightUm = 0;
    bool qGeneratedFeasible = false;
    std::int32_t generatedAnalyticClear = 0;
    std::int32_t generatedMask50Checks = 0;
    bool qOverlapFeasible = false;
    std::int32_t overlapAnalyticNotClear = 0;
    bool qNativeFeasible = false;
    std::int32_t nativeAnalyticClear = 0;
    std::int32_t nativeMask50Checks = 0;
    bool qCircleAvailable = false;
    std::int64_t circleXUm = 0;
    std::int64_t circleZUm = 0;
    std::int64_t circleHeightUm = 0;
    // The generated mold, the native mold, the round probe and the imported probe.
    TqMoldManualAngleCapabilityKind capabilityKinds[4] = {};
    bool qMixedAvailable = false;
    bool qMixedFeasible = false;
    std::int32_t mixedGeneratedImportedPairs = 0;
    std::int32_t mixedAnalyticClear = 0;
};

// "arbitrary exact pairs were extents=a/x/z/h, generated=..., overlap=..., native=...,
// circle=..., capability=k1/k2/k3/k4, mixed=...".
std::wstring gArbitraryExactGeometrySummary(const TqArbitraryExactGeometryValues& values);

// The check. The inputs are the suite's: a generated 100 mm box mold and its rect at the origin,
// a layout result whose upper-spider rects the check replaces, a straight arm, a rule profile
// whose clearance it replaces by 1 mm, a native 100 mm box mold and an imported asset without an
// analytic shape. Appends "native analytic 180-degree extents changed by conservative rounding"
// when the native box's half-turn extents are not exactly its own, then the summary when any
// other expectation fails. Exceptions pass to the caller.
void oCheckArbitraryExactGeometry(std::vector<std::wstring>& errors, const TqMold& generatedMold,
                                  const TqFootprintRect& rect, const TqLayoutResult& result, const TqArmSpec& arm,
                                  const TqLayoutRuleProfile& ruleProfile, const TqMold& nativeMold,
                                  const std::shared_ptr<const TqGeometryAsset>& asset);

}  // namespace zarncli
