/*
 * Measures how a mold nests against a half-turned copy of itself, either straight on the voxel
 * grids or through the full pair evaluation, and condenses a finished solve into one line of text.
 * The voxel path places one grid twice through two axis transforms and asks for a decision, going
 * from the search grid to the refine grid only when needed. The three entry points do not call
 * each other and can be used in any order.
 */
#include "selfcheck/geometry/face_to_face_probes.h"

#include <stdexcept>

#include "foundation/decimal_text.h"
#include "geometry/voxel_clearance.h"
#include "selfcheck/geometry/pair_evaluations.h"
#include "selfcheck/geometry/quarter_turn_counts.h"

namespace zarncli {

namespace {

constexpr double kFaceToFaceGapMm = 300.0;

// The mask's z runs against the layout's second axis, so the first copy mirrors it; the second
// copy turns x back and keeps z, which together is a half turn about the vertical axis.
TqVoxelAxisTransform gFaceToFaceFirstCopy() {
    TqVoxelAxisTransform transform;
    transform.axisZ = {0.0, 0.0, -1.0};
    return transform;
}

TqVoxelAxisTransform gFaceToFaceHalfTurnedCopy(double offsetMm) {
    TqVoxelAxisTransform transform;
    // The layout's second axis is the negated z here, so an offset of 720 along both layout axes
    // becomes the origin (720, 0, -720).
    transform.origin = {offsetMm, 0.0, -offsetMm};
    transform.axisX = {-1.0, 0.0, 0.0};
    return transform;
}

// Caches and budget are locals, so a refine query starts with the full budget and not with what
// the search query left over.
TqVoxelDecision gFaceToFaceGridDecision(const TqGeometryVoxelGrid& grid, const TqVoxelAxisTransform& first,
                                        const TqVoxelAxisTransform& second) {
    TqVoxelSpanCache firstCache;
    TqVoxelSpanCache secondCache;
    TqVoxelWorkBudget budget(1048576, 16777216);
    return gTqVoxelDefiniteClear(grid, first, firstCache, grid, second, secondCache, kFaceToFaceGapMm, budget);
}

std::int32_t gCountAtHalfTurn(const TqOrientationCounts& counts) {
    return gHeadingCountAtQuarterTurn(counts, static_cast<std::uint64_t>(gQuarterTurnIndex(180000)));
}

// The key brings its own separator: " placed=" with 3 appends " placed=3".
void oAppendStatsField(std::wstring& line, const wchar_t* key, std::int64_t value) {
    line += key;
    oAppendDecimal(line, value);
}

}  // namespace

std::uint32_t gFaceToFaceVoxelClearance(const TqGeometryAsset& asset, double offsetMm) {
    if (asset.voxelGrids.size() < 2) throw std::invalid_argument("the face-to-face asset lacks its two voxel grids");
    const TqVoxelAxisTransform first = gFaceToFaceFirstCopy();
    const TqVoxelAxisTransform second = gFaceToFaceHalfTurnedCopy(offsetMm);
    TqVoxelDecision decision = gFaceToFaceGridDecision(asset.voxelGrids[0].grid, first, second);
    // A clear or undecided answer of the search grid is final; the refine grid can only replace a
    // not-clear one.
    if (decision == TqVoxelDecision::NotClear)
        decision = gFaceToFaceGridDecision(asset.voxelGrids[1].grid, first, second);
    return static_cast<std::uint32_t>(decision);
}

TqGeometryEvaluation gFaceToFacePairEvaluation(const TqMold& mold, const TqArmSpec& arm,
                                               const std::vector<TqMold>& molds,
                                               const TqLayoutRuleProfile& ruleProfile) {
    return gTurnedDiagonalPairGeometryEvaluation({mold, molds, arm, ruleProfile}, 720, 180000);
}

std::wstring gLayoutProbeStatsLine(const TqLayoutResult& result) {
    std::wstring line;
    oAppendStatsField(line, L" placed=", result.placedCount);
    oAppendStatsField(line, L" feasible=", result.feasible ? 1 : 0);
    oAppendStatsField(line, L" probes180=", gCountAtHalfTurn(result.profile.geometryShapeProbesByOrientation));
    oAppendStatsField(line, L" stops180=", gCountAtHalfTurn(result.profile.geometryShapeBudgetStopsByOrientation));
    line += L" algo=";
    line += result.algorithm;
    oAppendStatsField(line, L" upper=", static_cast<std::int64_t>(result.upperPlacedRects.size()));
    oAppendStatsField(line, L" lower=", static_cast<std::int64_t>(result.lowerPlacedRects.size()));
    // The list comes from placedRects, while the upper and lower counts come from their own
    // vectors. A pair on the diagonal reads " [0,0,0] [720000,720000,180000]", in micrometres and
    // milli-degrees.
    for (const TqFootprintRect& rect : result.placedRects) {
        oAppendStatsField(line, L" [", rect.xUm);
        oAppendStatsField(line, L",", rect.yUm);
        oAppendStatsField(line, L",", rect.angleMilliDeg);
        line += L']';
    }
    return line;
}

}  // namespace zarncli
