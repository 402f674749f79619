#pragma once
// Which whole-degree radial fans of an imported geometry asset are worth preparing before the
// imported radial lanes run, and when a result found under such a fan may displace the best
// result found without one. Preparing an imported angle is costly, so the choice keeps the
// fans of one group of identical molds and caps the union of their angles.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/layout_result.h"

namespace tqlayout {

// One group of identical imported molds, as the portfolio's lane builder sees it.
struct TqImportedRadialFanGroupCandidate {
    std::int32_t moldCount = 0;       // angles one fan carries: the group's molds on one spider
    std::int32_t firstMoldIndex = 0;  // the group's first mold in the solve's mold list
    std::string assetId;
    std::vector<std::int32_t> baseHeadings;    // candidate fan bases, milli-degrees
    std::vector<std::int32_t> licensedAngles;  // angles the asset already permits, milli-degrees

    bool operator==(const TqImportedRadialFanGroupCandidate&) const = default;
};

// One chosen fan; its angles leave out the group's licensed angles.
struct TqImportedRadialFanSelection {
    std::int32_t moldCount = 0;
    std::int32_t firstMoldIndex = 0;
    std::int32_t baseMilliDeg = 0;
    std::int32_t stepMilliDeg = 0;
    std::string assetId;
    std::vector<std::int32_t> angles;

    bool operator==(const TqImportedRadialFanSelection&) const = default;
};

// Angle i of a radial fan of `count` angles: base + i × step when the fan closes the circle
// (count × step is 360000), base − i × step otherwise, reduced into [0, 360000).
std::int32_t gRadialFanAngleMilliDeg(std::int32_t baseMilliDeg, std::int32_t stepMilliDeg, std::int32_t count,
                                     std::int32_t i);

// The fans to prepare, in the order chosen: all from the first group (by mold count, asset id
// and first mold index) that yields one, at most `maxSelections` of them, the union of their
// angles holding at most `maxUnionAngles`.
std::vector<TqImportedRadialFanSelection> gTqImportedRadialFanSelections(
    std::vector<TqImportedRadialFanGroupCandidate> groups, std::int32_t maxSelections, std::int32_t maxUnionAngles);

// Whether a result of an imported radial lane may replace the protected result: better
// geometric standing, else feasibility, else strictly more placed molds. Finer scores never
// let an imported radial result displace one found without it.
bool qTqImportedRadialCandidateImprovesProtected(const TqLayoutResult& candidate,
                                                 const TqLayoutResult& protectedResult);

// A result stands well when it was not checked against custom 3D geometry or passed the check.
bool qGoodGeometricStanding(const TqLayoutResult& result);

}  // namespace tqlayout
