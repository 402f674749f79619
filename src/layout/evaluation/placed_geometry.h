#pragma once
// Placed molds prepared for 3D checks and the clearance decision between two of them. Every
// placed footprint becomes a record holding the geometry that stands for the mold at its angle
// (an asset's voxel grids, a prepared imported angle, a generated shape's analytic member, or a
// native mold's own grids and descriptor), the certified transform of its grids into world
// millimetres (X along the footprint's x, Y up, Z along the negated footprint y), and its world
// box. A pair of records on one spider is clear only when a test proves it: the world-box gap,
// the exact footprint test, the analytic solid test, the convex-shadow test against an imported
// voxel mold, and last the two-level voxel test. Anything unproved is a conflict.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/analytic_descriptor.h"
#include "geometry/geometry_asset.h"
#include "geometry/imported_angle.h"
#include "geometry/placed_solid.h"
#include "geometry/voxel_clearance.h"
#include "layout/evaluation/geometry_evaluation.h"

// Answers true when the caller's deadline has passed.
using TqGeometryCancel = bool (*)(const void* context);

// The cancel callback in the form the voxel engine and the angle preparation call it.
struct TqGeometryCancelBridge {
    TqGeometryCancel cancel = nullptr;
    const void* context = nullptr;
};
bool qGeometryCancelBridge(void* bridge);

// The mold names a geometry asset (an id or a revision), loaded or not.
bool qMoldNamesAsset(const TqMold& mold);
// A whole-degree angle off the catalogue that the mold's capability can prepare.
bool qImportedAnglePreparable(const TqMold& mold, std::int32_t angleMilliDeg);
// A length in millimetres as whole half-micrometres: finite, at most `limit` in magnitude and
// within 1e-7 of an integer; false otherwise.
bool qHalfMicrometreLength(double mm, double limit, std::int64_t& out);

struct TqPlacedGeometry {
    std::int32_t moldIndex = -1;
    bool qCustom = false;
    bool qUpperSpider = true;
    const zarncli::TqGeometryAsset* pAsset = nullptr;
    const zarncli::TqGeometryVoxelGrid* pSearchGrid = nullptr;
    const zarncli::TqGeometryVoxelGrid* pRefineGrid = nullptr;
    zarncli::TqVoxelAxisTransform worldTransform;
    bool qWorldTransformCertified = false;
    zarncli::TqVoxelBounds worldBounds;
    double surfaceDeviationAllowanceMm = 0.0;
    TqFootprintRect rect;
    std::optional<zarncli::TqAnalyticShapeDescriptor> nativeDescriptor;
    std::shared_ptr<const zarncli::TqImportedAnglePreparation> pPreparedAngle;
};

// Search (50 mm) and refine (30 mm) grids of native records; elements never move.
using TqNativeGridStore = std::deque<std::pair<zarncli::TqGeometryVoxelGrid, zarncli::TqGeometryVoxelGrid>>;

// What the record builder needs besides the footprints.
struct TqPlacedGeometryBuild {
    double centerGapMm = 0.0;
    bool qUpperSpider = true;
    const std::vector<TqMold>* pMolds = nullptr;
    const TqArmSpec* pArm = nullptr;  // the active arm
    bool qCountAssetIssues = true;
    bool qNativeDescriptors = false;
    bool qAllowImportedAnglePreparation = false;
    TqGeometryCancel cancel = nullptr;
    const void* cancelContext = nullptr;
};

// Appends one record per footprint that has 3D geometry; false when cancelled.
bool gBuildPlacedGeometry(const TqPlacedGeometryBuild& build, const std::vector<TqFootprintRect>& rects,
                          TqGeometryEvaluation& evaluation, TqNativeGridStore& nativeGrids,
                          zarncli::TqImportedAngleAuthorityRegistry& registry, std::vector<TqPlacedGeometry>& records);

// World position (mm) of a local point of a mold placed at a quarter-turn angle.
std::array<double, 3> gPlacedPointWorldMm(const std::array<double, 3>& local, const TqFootprintRect& rect, bool qUpper,
                                          const TqArmSpec& arm, double centerGapMm);

// The height (mm) of the plane a mold stands on (upper or offset) or hangs from (lower).
double gPlacedMountHeightMm(bool qUpper, const TqArmSpec& arm, double centerGapMm);

// The voxel grid of a native box or round mold at the cell size; false when it has no usable
// dimensions or the grid fails validation.
bool qTqMoldNativeVoxelGrid(zarncli::TqGeometryVoxelGrid& grid, const TqMold& mold, std::uint32_t cellSizeMm);

// The analytic solid of a record (its native descriptor, or the asset's analytic member of a
// generated custom record) placed where the record stands; false when it has none or its
// transform does not give an integral, certified mount.
bool qPlacedGeometrySolid(const TqPlacedGeometry& record, zarncli::TqAnalyticPlacedSolid& out);

// A custom record whose asset names a generated source.
bool qPlacedGeometryGenerated(const TqPlacedGeometry& record);

// The mold indexes that one conflict list holds, marked by index, so that an add to a long list
// (every mold of a pile in conflict) is a look-up instead of a search of the list. Before it
// answers it takes in the entries the list gained since its last use, so it may start on a list
// that holds some already.
struct TqConflictMoldLookup {
    std::vector<bool> qListed;  // by mold index
    std::size_t takenEntries = 0;
};

// The running figures of one pair loop.
struct TqPairClearanceRun {
    double minimumMm = 0.0;
    double targetMm = 0.0;
    double smallestProvedMm = 0.0;  // starts at +infinity
    std::int64_t measuredPairs = 0;
    std::int64_t decidedPairs = 0;
    bool qShadowDiagnostics = false;
    TqGeometryCancel cancel = nullptr;
    const void* cancelContext = nullptr;
    TqConflictMoldLookup pairConflicts;  // beside the evaluation's pair conflict list
};

struct TqPairSpanCaches {
    zarncli::TqVoxelSpanCache* searchA = nullptr;
    zarncli::TqVoxelSpanCache* refineA = nullptr;
    zarncli::TqVoxelSpanCache* searchB = nullptr;
    zarncli::TqVoxelSpanCache* refineB = nullptr;
};

// Decides one pair; false only when the deadline passed (the evaluation then stops).
bool qCheckPairClearance(const TqPlacedGeometry& a, const TqPlacedGeometry& b, const TqPairSpanCaches& caches,
                         zarncli::TqVoxelWorkBudget& budget, TqGeometryEvaluation& evaluation, TqPairClearanceRun& run);

// The conflict list holds the mold index.
bool qConflictMoldListed(const std::vector<std::int32_t>& list, TqConflictMoldLookup& lookup, std::int32_t moldIndex);
// Adds a mold index to a conflict list unless it is already there.
void oAddConflictMold(std::vector<std::int32_t>& list, TqConflictMoldLookup& lookup, std::int32_t moldIndex);
// Counts one inconclusive check under its cause.
void oCountInconclusive(TqGeometryEvaluation& evaluation, zarncli::TqVoxelInconclusiveCause cause);

// The convex-shadow test: the analytic solid against the imported voxel record at the gap (mm).
// 0 clear, 2 inconclusive; never 1.
struct TqConvexShadowStats {
    std::uint64_t iterations = 0;
    std::uint64_t capHits = 0;
    std::uint64_t nodeVisits = 0;
    std::uint64_t spanVisits = 0;
};
int gConvexShadowClear(const zarncli::TqAnalyticPlacedSolid& solid, const TqPlacedGeometry& voxel,
                       zarncli::TqVoxelSpanCache& refineCache, double gapMm, TqConvexShadowStats& stats);
