#pragma once
// The probe budget and tallies of one shape-search lane. The strategy portfolio owns one per
// lane, installs it per thread while the lane runs, and reads it back into the lane's record
// of the layout profile; the shape gates spend from it one probe per 3D candidate check.
#include <cstdint>
#include <map>

namespace tqlayout {

struct TqShapeProbeLedger {
    std::int32_t remainingProbes = 0;  // only falls while installed
    std::int32_t probes = 0;
    std::int32_t budgetStops = 0;
    std::map<std::int32_t, std::int32_t> probesByOrientation;       // milli-degrees to count
    std::map<std::int32_t, std::int32_t> budgetStopsByOrientation;  // milli-degrees to count
    std::int32_t prefilterSkips = 0;

    bool operator==(const TqShapeProbeLedger&) const = default;
};

}  // namespace tqlayout
