#pragma once
// The numeric primitives with which the packing engine decides placements in the plane of a
// spider: fit radii (the circle a footprint must stay inside, from the arm type, the mold's
// height and the centre dead height), envelope and clearance tests, feasibility against the
// rects already placed, distances, angles, the centre of gravity and the spacing terms of
// the balance scores. The spider centre is the origin; lengths are micrometres in functions
// ending in Um and in every rect field, millimetres (double) in those ending in Mm. They
// allocate nothing and stop at the first overlap: they run in the innermost loops.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"

namespace tqlayout {

double gHalfDiagMm(std::int64_t wUm, std::int64_t hUm);
double gFootprintHalfDiagMm(std::int64_t wUm, std::int64_t hUm, bool qCircle);
bool qWithinArmWeightCap(const TqArmSpec& arm, double placedKg, double addedKg);
std::int64_t gSphereRadiusUm(const TqArmSpec& arm, std::int64_t spiderRadiusUm);
std::int64_t gCenterGapUm(const TqArmSpec& arm);
double gMoldMassKg(const TqMold& mold);
double gMoldCenterHMm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm);

// Fit radii; −1 (or anything below 1) means the mold cannot stand on the spider at all.
std::int64_t gMoldSphereFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm);
std::int64_t gMoldOffsetArmFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm);
// What the arm's rotation envelope allows, not held to the spider.
std::int64_t gMoldEnvelopeFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm);
std::int64_t gMoldFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm);
// Molds with 3D geometry may use the whole envelope section; the others are held to the
// spider unless overhang is allowed.
std::int64_t gRectFitRadiusUm(const TqFootprintRect& rect, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                              std::int64_t spiderRadiusUm);

bool qRectWithinSphereEnvelope(std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                               std::int64_t radiusUm, bool qCircle);
bool qRectWithinPackEnvelope(std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                             std::int64_t radiusUm, const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool qCircle);

// Clearance terms use the minimum mold-to-mold clearance in force on the thread.
double gClearanceHalfExtentMm(std::int64_t extentUm);
bool qAxisOverlapWithClearance(std::int64_t offsetUm, std::int64_t aUm, std::int64_t bUm);
// Touching at exactly the clearance is not an overlap.
bool qRectsOverlap(const TqFootprintRect& rect, const TqPlacedCand& cand);
bool qRectsOverlap(const TqFootprintRect& a, const TqFootprintRect& b);

bool qRectFeasible(const TqPlacedCand& cand, const std::vector<TqFootprintRect>& placed, std::int64_t fitRadiusUm,
                   const TqArmSpec& arm, std::int64_t spiderRadiusUm);
// For candidates already filtered by envelope.
bool qRectFeasibleKnownEnvelope(const TqPlacedCand& cand, const std::vector<TqFootprintRect>& placed);
// For a rect that is itself in `placed` at `ownIndex` (negative: none).
bool qPlacedRectFeasible(const TqFootprintRect& rect, const std::vector<TqFootprintRect>& placed,
                         std::int64_t fitRadiusUm, const TqArmSpec& arm, std::int64_t spiderRadiusUm, int ownIndex);
// A footprint in millimetres, as the overlap and gap formulas see it.
struct TqFootprintMm {
    double x, y, w, h;
    bool qCircle;
};
// The rects converted once, for searches that test many positions against an unchanged bin.
std::vector<TqFootprintMm> gFootprintsMm(const std::vector<TqFootprintRect>& rects);
// The same test against the converted form of `placed`: the same answer and the same counts.
bool qPlacedRectFeasible(const TqFootprintRect& rect, const std::vector<TqFootprintMm>& placed,
                         std::int64_t fitRadiusUm, int ownIndex);

double gCandScore(const TqPlacedCand& cand);
double gAngleRad(std::int64_t xUm, std::int64_t yUm);
double gAngleDiff(double a, double b);
double gCenterDistMm(const TqFootprintRect& rect);
double gRectMass(const TqFootprintRect& rect, const std::vector<TqMold>& molds);
double gCenterOfGravityOffsetMm(const std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds,
                                double& xMm, double& yMm);
double gRectEdgeGapMm(const TqFootprintRect& a, const TqFootprintRect& b);
double gDesiredCoolingGapMm(const TqFootprintRect& a, const TqFootprintRect& b);
double gBinShieldingPenaltyMm(const std::vector<TqFootprintRect>& rects);
// The same over any list with size() and operator[] yielding rects, summed in the same order.
template <class TRects>
double gShieldingPenaltyOf(const TRects& rects) {
    double sum = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const double desired = gDesiredCoolingGapMm(rects[i], rects[j]);
            const double gap = gRectEdgeGapMm(rects[i], rects[j]);
            if (gap < desired) sum += desired - gap;
        }
    }
    return sum;
}
double gNearestCenterGapMm(const std::vector<TqFootprintRect>& rects, int ownIndex, const TqFootprintRect& rect);
double gNearestCenterGapMm(const std::vector<TqFootprintRect>& rects, const TqPlacedCand& cand);
// The largest whole radius on the ray at which the footprint still passes the envelope test.
std::int64_t gMaxRadiusOnRayUm(double angleRad, std::int64_t wUm, std::int64_t hUm, std::int64_t radiusUm,
                               const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool qCircle);
// The same along the ray with the given cosine and sine, for callers that reuse them.
std::int64_t gMaxRadiusAlongRayUm(double cosA, double sinA, std::int64_t wUm, std::int64_t hUm, std::int64_t radiusUm,
                                  bool qCircle);
double gScatterScore(const std::vector<TqFootprintRect>& rects, int ownIndex, const TqFootprintRect& rect,
                     double targetRad);

// A floating-point position or length in micrometres, rounded half away from zero exactly as
// std::llround does. Below 2^52 in magnitude the fraction that truncation leaves is exact,
// so the comparisons with one half decide every tie as llround would; larger values are
// whole already, and NaN goes to llround too. Inline: it runs in the innermost loops.
inline std::int64_t gRoundUm(double value) {
    if (!(std::abs(value) < 0x1p52)) return std::llround(value);
    const auto whole = static_cast<std::int64_t>(value);
    const double rest = value - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

}  // namespace tqlayout
