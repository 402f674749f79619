#pragma once
// What the portfolio does for its lanes beside packing: it prepares the whole-degree angles of
// the imported radial fan lanes in the call's registry before they run (a failure skips them
// all with a reason), extends a prepared lane's tag with the identities of its prepared angles,
// and turns each lane's probe ledger into a lane record of the layout profile.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/imported_angle.h"
#include "layout/portfolio/shape_search_lanes.h"
#include "layout_state/shape_probe_ledger.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// The registry limits of one portfolio call.
zarncli::TqImportedAngleAuthorityRegistryLimits gPortfolioImportedAngleLimits();

// Prepares every angle of every imported fan lane, in list order. Empty when all are ready;
// otherwise the first reason: "invalid-source" for a fan mold without a loaded asset,
// "deadline" when the deadline came before an angle, "internal-error" when nothing came back,
// else the preparation status key with dashes.
std::wstring gPrepareImportedFanLanes(const std::vector<TqShapeSearchLane>& lanes, const std::vector<TqMold>& molds,
                                      zarncli::TqImportedAngleAuthorityRegistry& registry,
                                      const TqSearchDeadline& deadline);

// The lane's id followed, for each of its angles that the registry holds ready, by "-angle-"
// and the angle and the five identities of the prepared angle.
std::wstring gImportedFanLaneTag(const TqShapeSearchLane& lane, const std::vector<TqMold>& molds,
                                 const zarncli::TqImportedAngleAuthorityRegistry& registry);

// How one lane spent its probes, as the portfolio saw it.
struct TqLaneOutcome {
    std::wstring tag;
    std::int32_t probeBudget = 0;
    std::int64_t sharesHanded = 0;  // probes handed to the ledger over the riser heights
    bool qOuterDeadlineSkip = false;
    std::int32_t geometryDeadlineSkipsBefore = 0;  // the profile's count when the lane began
};

// Counts the ledger's prefilter skips into the profile always; the lane record, the per-angle
// sums and the probe and budget-stop totals (saturating, with the overflow flag) only when
// profiling.
void oRecordShapeLane(TqLayoutProfile& profile, const TqLaneOutcome& outcome, const TqShapeProbeLedger& ledger,
                      bool qProfiling);

// A zeroed lane record named id, "-skipped-" and the reason, only when profiling.
void oRecordSkippedShapeLane(TqLayoutProfile& profile, const std::wstring& id, const std::wstring& reason,
                             bool qProfiling);

}  // namespace tqlayout
