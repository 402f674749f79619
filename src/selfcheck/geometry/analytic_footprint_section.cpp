#include "selfcheck/geometry/analytic_footprint_section.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "geometry/footprint_clearance.h"

namespace zarncli {

namespace {

using Outcome = TqAnalyticClearOutcome;

// The footprints and gaps are written in the decision's own integer unit and handed over as
// they stand: scaled up they would leave the range that it accepts (the near-tangent disks and
// the 60 m edge sit close to its radius and coordinate limits), and every expected answer is
// a matter of exact arithmetic that no common scale changes.
TqAnalyticVertexBoxUm2 gPoint(std::int64_t x, std::int64_t z) {
    return {.minX = x, .maxX = x, .minZ = z, .maxZ = z};
}

TqAnalyticPlacedFootprint gPolygon(std::initializer_list<std::pair<std::int64_t, std::int64_t>> points) {
    TqAnalyticPlacedFootprint footprint;
    for (const auto& [x, z] : points) footprint.vertices.push_back(gPoint(x, z));
    return footprint;
}

TqAnalyticPlacedFootprint gDisk(std::int64_t x, std::int64_t z, std::int64_t radius) {
    return {.qRound = true, .xUm2 = x, .zUm2 = z, .radiusUm2 = radius, .vertices = {}};
}

struct TqGapQuery {
    const TqAnalyticPlacedFootprint& a;
    const TqAnalyticPlacedFootprint& b;
    std::int64_t gap;
    Outcome expected;
};

// The queries in order, stopping at the first wrong answer.
bool qAllAnswer(std::initializer_list<TqGapQuery> queries) {
    for (const TqGapQuery& query : queries) {
        if (gTqAnalyticFootprintsClear(query.a, query.b, query.gap) != query.expected) return false;
    }
    return true;
}

// Clear at the gap one short of the exact distance and at the distance, Blocked one beyond.
bool qBoundaryAt(const TqAnalyticPlacedFootprint& a, const TqAnalyticPlacedFootprint& b, std::int64_t distance) {
    return qAllAnswer({{a, b, distance - 1, Outcome::Clear},
                       {a, b, distance, Outcome::Clear},
                       {a, b, distance + 1, Outcome::Blocked}});
}

}  // namespace

TqCliLayoutTestResult gScalarAnalyticFootprintSection() {
    TqCliLayoutTestResult result;
    result.title = L"scalar full-base analytic distance certifies polygon and disk edges";
    std::vector<std::wstring>& errors = result.errors;

    const auto a = gPolygon({{-100000, -100000}, {-100000, 100000}, {100000, 100000}, {100000, -100000}});
    const auto b = gPolygon({{700000, -100000}, {700000, 100000}, {900000, 100000}, {900000, -100000}});
    TqAnalyticPlacedFootprint bUncertain = b;
    for (std::size_t i = 0; i < 2; ++i) {
        bUncertain.vertices[i].minX = 699999;
        bUncertain.vertices[i].maxX = 700001;
    }
    const auto d1 = gDisk(0, 0, 100000);
    const auto d2 = gDisk(800000, 0, 100000);
    const auto l = gPolygon({{-200, -200}, {-200, 200}, {0, 200}, {0, 0}, {200, 0}, {200, -200}});
    const auto s = gPolygon({{100, 100}, {100, 150}, {150, 150}, {150, 100}});
    const auto t1 = gDisk(0, 0, 100);
    const auto t2 = gDisk(200, 0, 100);
    const auto p1 = gPolygon({{100000, -100000}, {100000, 100000}, {300000, 100000}, {300000, -100000}});
    const auto c = gPolygon({{-50, -50}, {-50, 50}, {50, 50}, {50, -50}});
    const auto n1 = gDisk(0, 0, 99980001);
    const auto n2 = gDisk(199960002, 19998, 99980002);
    const auto e1 = gPolygon(
        {{987431, 373292790}, {-59886361, 373293440}, {-59886361, 373303440}, {987431, 373302790}});
    const auto e2 = gPolygon({{-29449465, 373292982}, {-29450465, 373291982}, {-29448465, 373291982}});

    if (!qBoundaryAt(a, b, 600000)) errors.push_back(L"polygon distance lost its exact clearance boundary");
    if (!qBoundaryAt(d1, d2, 600000)) errors.push_back(L"disk distance lost its exact clearance boundary");
    if (!qBoundaryAt(l, s, 100)) errors.push_back(L"concave polygon distance collapsed to its bounding box");
    if (!qAllAnswer({{a, bUncertain, 600000, Outcome::Inconclusive}})) {
        errors.push_back(L"a heading interval touching the edge did not stay inconclusive");
    }
    if (!qAllAnswer({{t1, t2, 0, Outcome::Clear}, {a, p1, 0, Outcome::Clear}})) {
        errors.push_back(L"exact non-penetrating tangency was not accepted");
    }
    if (!qAllAnswer({{a, c, 1, Outcome::Blocked}})) {
        errors.push_back(L"polygon containment was not classified as blocked");
    }
    if (!qAllAnswer({{a, c, 0, Outcome::Blocked}, {a, a, 0, Outcome::Blocked}, {a, b, 0, Outcome::Clear}})) {
        errors.push_back(L"zero clearance did not distinguish overlap from separation");
    }
    if (!qAllAnswer({{n1, n2, 0, Outcome::Blocked}})) {
        errors.push_back(L"near-tangent disks lost their exact four-square-unit overlap");
    }
    if (!qAllAnswer({{e1, e2, 133, Outcome::Blocked}})) {
        errors.push_back(L"long-edge projection rounded a sub-clearance gap toward Clear");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
