/*
 * Chooses fans greedily: groups are sorted, each heading and step of a group is expanded into
 * angles, licensed angles are struck out, and the rest is kept if the union stays within its cap.
 * The first group to yield a fan ends the search. The closing functions rank finished results by
 * standing, feasibility and placed count.
 */
#include "layout/portfolio/imported_radial_fans.h"

#include <algorithm>

namespace tqlayout {

namespace {

constexpr std::int64_t kFullTurnMilliDeg = 360000;

void oSortUnique(std::vector<std::int32_t>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// Whole-degree steps for a fan of `moldCount` angles: one step when the circle divides
// evenly, otherwise the step just below and the whole-degree floor itself.
std::vector<std::int32_t> gFanSteps(std::int32_t moldCount) {
    // The count must be positive. 8 molds give 45000 alone; 7 give 51428, cut to 51000, and so the
    // steps 50000 and 51000.
    const std::int32_t floorStep = static_cast<std::int32_t>(kFullTurnMilliDeg / moldCount / 1000 * 1000);
    if (kFullTurnMilliDeg % moldCount == 0) return {floorStep};
    return {floorStep - 1000, floorStep};
}

}  // namespace

std::int32_t gRadialFanAngleMilliDeg(std::int32_t baseMilliDeg, std::int32_t stepMilliDeg, std::int32_t count,
                                     std::int32_t i) {
    // Widened to 64 bits before multiplying, so a large index or step cannot overflow.
    const std::int64_t offset = static_cast<std::int64_t>(i) * stepMilliDeg;
    const bool qClosesCircle = static_cast<std::int64_t>(count) * stepMilliDeg == kFullTurnMilliDeg;
    const std::int64_t raw = qClosesCircle ? baseMilliDeg + offset : baseMilliDeg - offset;
    // `%` keeps the sign of a negative value, hence the added turn. Base 10000, step 51000, count
    // 7 and i = 1 give −41000, which becomes 319000.
    return static_cast<std::int32_t>(((raw % kFullTurnMilliDeg) + kFullTurnMilliDeg) % kFullTurnMilliDeg);
}

std::vector<TqImportedRadialFanSelection> gTqImportedRadialFanSelections(
    std::vector<TqImportedRadialFanGroupCandidate> groups, std::int32_t maxSelections, std::int32_t maxUnionAngles) {
    std::vector<TqImportedRadialFanSelection> selections;
    if (maxSelections < 1 || maxUnionAngles < 1) return selections;
    for (TqImportedRadialFanGroupCandidate& group : groups) {
        // Duplicate headings would offer the same fan twice, and the binary search below needs the
        // licensed angles in ascending order.
        oSortUnique(group.baseHeadings);
        oSortUnique(group.licensedAngles);
    }
    // std::string compares as unsigned bytes with a proper prefix first, as the order asks.
    std::sort(groups.begin(), groups.end(),
              [](const TqImportedRadialFanGroupCandidate& a, const TqImportedRadialFanGroupCandidate& b) {
                  if (a.moldCount != b.moldCount) return a.moldCount < b.moldCount;
                  if (a.assetId != b.assetId) return a.assetId < b.assetId;
                  return a.firstMoldIndex < b.firstMoldIndex;
              });
    for (const TqImportedRadialFanGroupCandidate& group : groups) {
        // This range also keeps a zero count away from the division in gFanSteps.
        if (group.moldCount < 3 || group.moldCount > 12) continue;
        std::vector<std::int32_t> unionAngles;
        for (const std::int32_t base : group.baseHeadings) {
            // The unsigned cast turns a negative heading into a huge number, so one comparison
            // drops headings on both sides of [0, 360000).
            if (static_cast<std::uint32_t>(base) >= static_cast<std::uint32_t>(kFullTurnMilliDeg)) continue;
            for (const std::int32_t step : gFanSteps(group.moldCount)) {
                std::vector<std::int32_t> fan;
                for (std::int32_t i = 0; i < group.moldCount; ++i) {
                    const std::int32_t angle = gRadialFanAngleMilliDeg(base, step, group.moldCount, i);
                    if (!std::binary_search(group.licensedAngles.begin(), group.licensedAngles.end(), angle)) {
                        fan.push_back(angle);
                    }
                }
                if (fan.empty()) continue;
                std::vector<std::int32_t> joined = unionAngles;
                joined.insert(joined.end(), fan.begin(), fan.end());
                oSortUnique(joined);
                // A fan over the cap is skipped without ending the search, since a later one may
                // share more angles. With a cap of 10 and 7 angles held, a fan of 7 fits if 4 are
                // shared (10) but not if 3 are (11).
                if (joined.size() > static_cast<std::size_t>(maxUnionAngles)) continue;
                unionAngles = std::move(joined);
                selections.push_back(
                    {group.moldCount, group.firstMoldIndex, base, step, group.assetId, std::move(fan)});
                // The equality is sure to be met in time because `maxSelections` is at least 1 and
                // fans are added singly.
                if (selections.size() == static_cast<std::size_t>(maxSelections)) return selections;
            }
        }
        if (!selections.empty()) return selections;
    }
    return selections;
}

bool qGoodGeometricStanding(const TqLayoutResult& result) { return !result.qCustomEvaluated || result.qCustomFeasible; }

bool qTqImportedRadialCandidateImprovesProtected(const TqLayoutResult& candidate,
                                                 const TqLayoutResult& protectedResult) {
    const bool qCandidateStanding = qGoodGeometricStanding(candidate);
    if (qCandidateStanding != qGoodGeometricStanding(protectedResult)) return qCandidateStanding;
    if (candidate.feasible != protectedResult.feasible) return candidate.feasible;
    // An equal count keeps the protected result.
    return candidate.placedCount > protectedResult.placedCount;
}

}  // namespace tqlayout
