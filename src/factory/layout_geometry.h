#pragma once
// Geometric questions about the placed footprints of a layout result: which spider a
// footprint stands on, at what heights a mold sits, whether a footprint stays inside a circle
// or the arm's rotation envelope, and how far apart two footprints are. Heights are
// millimetres relative to the arm's rotation centre, positive upwards.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"

bool qHasDualPlacedRects(const TqLayoutResult& result);

// Whether the index names one of the molds.
inline bool qValidMold(std::int32_t index, const std::vector<TqMold>& molds) {
    return index >= 0 && static_cast<std::size_t>(index) < molds.size();
}
const std::vector<TqFootprintRect>& gUpperPlacedRects(const TqLayoutResult& result);
const std::vector<TqFootprintRect>& gLowerPlacedRects(const TqLayoutResult& result);
const std::vector<TqFootprintRect>& gEmptyPlacedRects();
int gPlaced3dCount(const TqLayoutResult& result);
void oSyncDualPlacedRects(TqLayoutResult& result);
void oAccumulateLoadedCounts(const TqLayoutResult& result, std::vector<std::int32_t>& counts);

double gPlacedRectWeightKg(const std::vector<TqMold>& molds, const TqFootprintRect& rect);
double gVisualHeightMm(const std::vector<TqMold>& molds, int index);
double gFeasibilityHeightMm(const std::vector<TqMold>& molds, int index);

double gSpiderMountHMm(bool upper, const TqArmSpec& arm, double gapMm);
double gSpiderPlateBackHMm(bool upper, const TqArmSpec& arm, double gapMm, double plateMm);
void oMoldHRangeMm(bool upper, const TqArmSpec& arm, double gapMm, double heightMm, double& low, double& high);
double gMoldCenterHMm(bool upper, const TqArmSpec& arm, double gapMm, double heightMm);

bool qRectInsideCircle(const TqFootprintRect& rect, std::int64_t radiusUm);
bool qRectsOverlap(const TqFootprintRect& a, const TqFootprintRect& b);
bool qRectWithinEnvelope3d(const TqFootprintRect& rect, bool upper, double lowMm, double highMm, const TqArmSpec& arm,
                           double sphereRadiusMm);
bool qRectInvadesCenterGap(const TqFootprintRect& rect, bool upper, double gapMm, const std::vector<TqMold>& molds);

std::int64_t gPairClearanceUm(const TqFootprintRect& a, const TqFootprintRect& b);
// A footprint in millimetres, as the clearance measure reads it: made once per footprint, it
// spares a crowded layout the conversions of every pair and measures exactly the same.
struct TqClearanceShape {
    double xMm = 0;
    double yMm = 0;
    double wMm = 0;
    double hMm = 0;
    bool qCircle = false;
};
TqClearanceShape gClearanceShape(const TqFootprintRect& rect);
std::int64_t gPairClearanceUm(const TqClearanceShape& a, const TqClearanceShape& b);
// The lowest gPairClearanceUm a footprint of shape `a` can have against any footprint of b's
// kind (round or not) whose sizes are at most b's, wherever the two stand; positions are not
// read. Two footprints of positive sizes centred on one spot measure exactly this.
std::int64_t gLowestPairClearanceUm(const TqClearanceShape& a, const TqClearanceShape& b);

// The pairs of footprints that may stand closer than a limit, found without judging every pair
// (a sweep along the axis on which the centres spread furthest): `visit`(i, j), i < j, is called
// for every pair of the listed footprints whose gPairClearanceUm is below `limitUm`(), and for
// some pairs farther apart, in no fixed order. The limit is read again after each visit and
// must never grow. `members` lists the footprints taken part (indexes into `rects`); null
// takes every footprint.
void oVisitClosePairs(const std::vector<TqFootprintRect>& rects, const std::vector<std::size_t>* members,
                      const std::function<std::int64_t()>& limitUm,
                      const std::function<void(std::size_t, std::size_t)>& visit);
// oVisitClosePairs for lists that may hold piles: footprints that stand exactly alike (one
// centre, one size, one kind) measure alike against every footprint, so the first of them is
// swept for all. `visit`(i, j, pairs) receives the number of footprint pairs that (i, j) stands
// for: i == j for the pairs among the copies of footprint i (called whenever it has copies,
// whatever their clearance), i < j for pairs of footprints that stand apart, as oVisitClosePairs
// calls them.
void oVisitCloseAlikePairs(const std::vector<TqFootprintRect>& rects, const std::vector<std::size_t>* members,
                           const std::function<std::int64_t()>& limitUm,
                           const std::function<void(std::size_t, std::size_t, std::int64_t)>& visit);
// The smallest gPairClearanceUm over every pair, or `fallback` with fewer than two footprints.
std::int64_t gMinimumClearanceUm(const std::vector<TqFootprintRect>& rects, std::int64_t fallback);
std::int64_t gSameSpiderMinimumClearanceUm(const TqLayoutResult& result, std::int64_t fallback);
std::int32_t gRelaxedPairCount(const std::vector<TqFootprintRect>& rects, std::int64_t thresholdUm);
