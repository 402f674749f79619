#pragma once
// When a placement candidate must also pass a 3D geometry gate, and the gates' decisions.
// The predicates are complete. The two decisions refuse every candidate until the 3D layout
// checks land: a mold whose placement needs a 3D check is then never placed unchecked, while
// native molds at quarter turns never reach a gate.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"

namespace tqlayout {

inline constexpr std::int32_t kShapeGateAccept = 0;
inline constexpr std::int32_t kShapeGateReject = 1;
inline constexpr std::int32_t kShapeGateUndecided = 2;

// A usable geometry asset whose proposals are not exactly 0 then 90000.
bool qShapeCandidateGateRequired(const TqMold& mold);
// A gate rule profile is installed, it forbids overhang, and the mold has a usable asset.
bool qExactSpiderBoundaryCandidateGateRequired(const TqMold& mold);
// `skipIndex` is the rect the candidate replaces, or −1.
bool qPlacedRectsHaveShapeGate(const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                               int skipIndex);
std::int32_t gShapeCandidateDecision(const TqFootprintRect& candidate, const std::vector<TqFootprintRect>& placed,
                                     int skipIndex, bool qUpper, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                     std::int64_t spiderRadiusUm, bool qForced);
std::int32_t gExactSpiderBoundaryCandidateDecision(const TqFootprintRect& candidate, bool qUpper,
                                                   const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                                   std::int64_t spiderRadiusUm);

}  // namespace tqlayout
