#pragma once
// When a placement candidate must also pass a 3D geometry gate, and the gates' decisions: the
// shape gate judges a candidate beside the molds already on its spider through a shape
// placement state, the exact spider-boundary gate judges it alone against the spider boundary
// and the arm envelope. Both read the calling thread's gate rule profile, gate deadline and
// probe ledger, and count into its layout profile. A decision is accept, reject, or undecided
// when the deadline or the probe budget cut the search short.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/shape_probe_ledger.h"

namespace tqlayout {

inline constexpr std::int32_t kShapeGateAccept = 0;
inline constexpr std::int32_t kShapeGateReject = 1;
inline constexpr std::int32_t kShapeGateUndecided = 2;

// The index names a mold of the list.
bool qMoldIndexValid(std::int32_t moldIndex, const std::vector<TqMold>& molds);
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

// Grants one probe at the angle when the ledger has one left; otherwise counts a budget stop.
bool qTakeShapeProbe(TqShapeProbeLedger& ledger, std::int32_t angleMilliDeg);
// The cancel test handed to the 3D checks: `deadline` is a TqSearchDeadline or null.
bool qGeometrySearchDeadlineExpired(const void* deadline);

}  // namespace tqlayout
