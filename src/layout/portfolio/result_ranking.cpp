/*
 * Compares layout results in pairs and scans a list for the index of the best one. Geometric
 * standing is asked first, then feasibility, and the metric comparison decides when both agree.
 * The scan keeps one running best and replaces it when a candidate ranks strictly above it, so
 * ties keep the earlier index. Lane tags add a second test when an imported radial fan result
 * would displace a result from another lane.
 */
#include "layout/portfolio/result_ranking.h"

#include <cmath>

#include "layout/portfolio/imported_radial_fans.h"

namespace tqlayout {

namespace {

constexpr double kMetricTolerance = 0.0001;
constexpr double kUtilizationTolerance = 0.0000001;

// 1 when the smaller value wins and separates, -1 when the larger one does, 0 when the two are
// within the tolerance (a NaN compares false and so never separates).
int gSmallerWins(double a, double b, double tolerance) {
    if (!(std::abs(a - b) > tolerance)) return 0;
    return a < b ? 1 : -1;
}

}  // namespace

bool qResultBetter(const TqLayoutResult& a, const TqLayoutResult& b) {
    if (a.placedCount != b.placedCount) return a.placedCount > b.placedCount;
    if (a.feasible != b.feasible) return a.feasible;
    // The criteria where the larger value wins are negated, so one rule decides them all.
    const double smallerWins[][3] = {
        {a.centerOfGravity3dOffsetMm, b.centerOfGravity3dOffsetMm, kMetricTolerance},
        {a.centerOfGravityOffsetMm, b.centerOfGravityOffsetMm, kMetricTolerance},
        {-a.spiderUtilization, -b.spiderUtilization, kUtilizationTolerance},
        {-a.usedAreaMm2, -b.usedAreaMm2, kMetricTolerance},
        {a.inertiaKgMm2, b.inertiaKgMm2, kMetricTolerance},
    };
    // Utilization 0.80 against 0.75 is compared as -0.80 and -0.75, so a wins. A difference within
    // the tolerance passes the decision on to the next row.
    for (const auto& [valueA, valueB, tolerance] : smallerWins) {
        const int decision = gSmallerWins(valueA, valueB, tolerance);
        if (decision != 0) return decision > 0;
    }
    return a.offsetArmRiserHeightUm < b.offsetArmRiserHeightUm;
}

bool qResultRanksAbove(const TqLayoutResult& candidate, const TqLayoutResult& best) {
    const bool qCandidateStanding = qGoodGeometricStanding(candidate);
    if (qCandidateStanding != qGoodGeometricStanding(best)) return qCandidateStanding;
    // Feasibility comes before placed count here, the reverse of qResultBetter: a feasible layout
    // with 4 molds ranks above an infeasible one with 6 of equal standing.
    if (candidate.feasible != best.feasible) return candidate.feasible;
    return qResultBetter(candidate, best);
}

bool qImportedRadialLaneTag(const std::wstring& tag) {
    static constexpr std::wstring_view kPrefix = L"imported-radial-fan-";
    return std::wstring_view(tag).starts_with(kPrefix);
}

}  // namespace tqlayout

std::int32_t gBestResultIndex(const std::vector<TqLayoutResult>& results, const std::vector<std::wstring>& tags) {
    std::size_t best = 0;
    for (std::size_t c = 1; c < results.size(); ++c) {
        if (!tqlayout::qResultRanksAbove(results[c], results[best])) continue;
        // Protection needs a tag for both results; an index beyond the end of tags falls back to
        // the plain rank.
        const bool qProtected = c < tags.size() && best < tags.size() && tqlayout::qImportedRadialLaneTag(tags[c]) &&
                                !tqlayout::qImportedRadialLaneTag(tags[best]);
        if (qProtected && !tqlayout::qTqImportedRadialCandidateImprovesProtected(results[c], results[best])) continue;
        best = c;
    }
    return static_cast<std::int32_t>(best);
}
