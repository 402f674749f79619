#pragma once
// The answer of one layout solve or check: placed footprints, measures, end state,
// diagnostics, notes and the solver's counters.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "factory/layout_request.h"
#include "geometry/voxel_clearance.h"

// One placed mold footprint, micrometres from the spider axis; a round one has diameter wUm.
struct TqFootprintRect {
    std::int32_t moldIndex = -1;
    std::int64_t xUm = 0;
    std::int64_t yUm = 0;
    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
    TqMoldOrient angleMilliDeg = 0;
    bool qCircle = false;

    bool operator==(const TqFootprintRect&) const = default;
};

enum class TqLayoutDiagnosticCode : std::int32_t {
    EnvelopeExceeded = 0,
    InsufficientSpiderSpace = 1,
    InvalidInput = 2,
    ManualConstraint = 3,
    WeightCapacityExceeded = 4,
    GeometryAssetMissing = 5,
    GeometryAssetInvalid = 6,
    GeometryPairConflict = 7,
    GeometryEnvelopeConflict = 8,
    GeometryDeadlineExpired = 9,
};

struct TqLayoutDiagnostic {
    TqLayoutDiagnosticCode code = TqLayoutDiagnosticCode::EnvelopeExceeded;
    std::int32_t moldIndex = -1;
    std::int32_t count = 0;

    bool operator==(const TqLayoutDiagnostic&) const = default;
};

enum class TqLayoutResultCode : std::int32_t {
    Unknown = 0,
    Feasible = 1,
    Partial = 2,
    InvalidRequest = 3,
    Infeasible = 4,
    EmptyRequest = 5,
    MissingArmGeometry = 6,
    InvalidMoldFootprint = 7,
    MissingMoldWeight = 8,
    InvalidRequestQuantities = 9,
    ExceedsEnvelope = 10,
    InsufficientSpiderSpace = 11,
    MixedEnvelopeAndSpace = 12,
    ManualConstraintsUnsatisfied = 13,
    ExceedsWeightCapacity = 14,
};

// The key text of a result code; "unknown" outside 1 to 14.
const wchar_t* gLayoutResultCodeKey(TqLayoutResultCode code);
// The key text of a diagnostic code; "unknown" outside 0 to 9.
const wchar_t* gLayoutDiagnosticCodeKey(TqLayoutDiagnosticCode code);

// Lengths micrometres.
struct TqClearanceMetrics {
    std::int64_t minAllowed = 0;
    std::int64_t target = 0;
    std::int64_t solveClearance = 0;
    std::int64_t minimumActual = 0;
    std::int64_t worstTargetShortfall = 0;
    std::int32_t relaxedPairCount = 0;
    bool qMeetsHardMinimum = true;
    bool qMeetsTarget = true;

    bool operator==(const TqClearanceMetrics&) const = default;
};

using TqOrientationCounts = std::map<std::int32_t, std::int32_t>;

// The four quarter turns with count 0, where the orientation counters start.
TqOrientationCounts gDefaultOrientationCounts();

struct TqShapeLaneProfile {
    std::wstring id;
    std::int32_t probeBudget = 0;
    std::int32_t probes = 0;
    std::int32_t remainingProbes = 0;
    std::int32_t budgetStops = 0;
    std::int32_t outerDeadlineSkips = 0;
    std::int32_t geometryDeadlineSkips = 0;
    std::int32_t prefilterSkips = 0;
    TqOrientationCounts probesByOrientation;
    TqOrientationCounts budgetStopsByOrientation;

    bool operator==(const TqShapeLaneProfile&) const = default;
};

// The counters of one solve; each field name is also its key in the written result.
struct TqLayoutProfile {
    bool qCollected = false;
    std::int32_t timeBudgetMs = 0;
    std::int32_t orderVariantSolves = 0;
    std::int32_t deadlineSkips = 0;
    std::int32_t candidateSearchCalls = 0;
    std::int32_t candidateCount = 0;
    std::int32_t candidateFeasibleCount = 0;
    std::int32_t rectFeasibleChecks = 0;
    std::int32_t placedRectFeasibleChecks = 0;
    std::int32_t envelopeRejects = 0;
    std::int32_t overlapChecks = 0;
    std::int32_t overlapRejects = 0;
    // From here through the timings: what a 3D layout evaluation feeds, and the candidate
    // construction time. The layout solver's profile lists name each of these once, and a test
    // there checks that they cover this whole stretch.
    std::int32_t geometryAssetLoads = 0;
    std::int32_t geometryBoundsChecks = 0;
    std::int32_t geometryMask50Checks = 0;
    std::int32_t geometryMask30Checks = 0;
    std::int32_t geometryMeshChecks = 0;
    std::int32_t geometryEnvelopeChecks = 0;
    std::int32_t geometryVoxelIndexCachePeakBytes = 0;
    std::int32_t geometryNativeNativePairs = 0;
    std::int32_t geometryNativeAssetPairs = 0;
    std::int32_t geometryAssetAssetPairs = 0;
    std::int32_t geometryNativeGeneratedPairs = 0;
    std::int32_t geometryNativeImportedPairs = 0;
    std::int32_t geometryGeneratedGeneratedPairs = 0;
    std::int32_t geometryGeneratedImportedPairs = 0;
    std::int32_t geometryImportedImportedPairs = 0;
    std::int32_t geometryAnalyticQueries = 0;
    std::int32_t geometryAnalyticClear = 0;
    std::int32_t geometryAnalyticNotClear = 0;
    std::int32_t geometryAnalyticInconclusive = 0;
    std::int32_t geometryAnalyticFallbackQueries = 0;
    std::int32_t geometryConvexShadowQueries = 0;
    std::int32_t geometryConvexShadowClear = 0;
    std::int32_t geometryConvexShadowNotClear = 0;
    std::int32_t geometryConvexShadowInconclusive = 0;
    std::int32_t geometryConvexShadowIterations = 0;
    std::int32_t geometryConvexShadowIterationCapHits = 0;
    std::int32_t geometryConvexShadowVoxelNodeVisits = 0;
    std::int32_t geometryConvexShadowVoxelSpanVisits = 0;
    std::int32_t geometryConvexShadowVoxelFalseRejects = 0;
    std::int32_t geometryConvexShadowUnsafeDisagreements = 0;
    std::int32_t geometryAnalyticBoundaryQueries = 0;
    std::int32_t geometryAnalyticBoundaryWithin = 0;
    std::int32_t geometryAnalyticBoundaryOutside = 0;
    std::int32_t geometryAnalyticBoundaryInconclusive = 0;
    std::int32_t geometryAnalyticBoundaryFallbackQueries = 0;
    std::int32_t geometryVoxelIndexBuilds = 0;
    std::int32_t geometryVoxelIndexCacheHits = 0;
    std::int32_t geometryVoxelWorkUnits = 0;
    std::int32_t geometryVoxelNodesVisited = 0;
    std::int32_t geometryVoxelLeafChecks = 0;
    std::int32_t geometryVoxelStreamedSpans = 0;
    std::int32_t geometryRotationEnvelopeSpanVisits = 0;
    std::int32_t geometrySpiderBoundarySpanVisits = 0;
    bool qGeometryProfileCounterOverflow = false;
    double geometrySolidPreparationMs = 0;
    double geometryLegacyRasterizationMs = 0;
    double geometryPlacementTransformMs = 0;
    double geometryCandidateConstructionMs = 0;
    double geometryRotationEnvelopeMs = 0;
    double geometrySpiderBoundaryMs = 0;
    double geometryAabbChecksMs = 0;
    double geometryVoxelIndexBuildMs = 0;
    double geometryVoxelDistanceMs = 0;
    double geometryAnalyticMs = 0;
    double geometryConvexShadowMs = 0;
    double geometryAnalyticBoundaryMs = 0;
    double geometryFinalValidationMs = 0;
    std::int32_t geometryCandidateCount = 0;
    std::int32_t geometryCandidateFeasibleCount = 0;
    std::int32_t geometryDeadlineSkips = 0;
    std::int32_t geometryShapeProbes = 0;
    std::int32_t geometryShapeBudgetStops = 0;
    bool qShapeProbeProfile = false;
    TqOrientationCounts geometryShapeProbesByOrientation = gDefaultOrientationCounts();
    TqOrientationCounts geometryShapeBudgetStopsByOrientation = gDefaultOrientationCounts();
    std::int32_t geometryShapePrefilterSkips = 0;
    std::wstring geometryShapePortfolioPolicy = L"single";
    std::int32_t geometryShapeCompatibilityProbeLimit = 0;
    std::int32_t geometryShapeExpansionProbeLimit = 0;
    std::int32_t geometryShapeTotalProbeLimit = 0;
    std::wstring geometryShapeSelectedLane;
    std::vector<TqShapeLaneProfile> geometryShapeLanes;
    double elapsedMs = 0;

    bool operator==(const TqLayoutProfile&) const = default;
};

// Number of causes an inconclusive voxel decision is counted under, "none" to "internal".
inline constexpr int kVoxelInconclusiveCauseCount = static_cast<int>(zarncli::TqVoxelInconclusiveCause::internal) + 1;

// The answer to a layout request mixes two numberings on purpose: the diagnostics' mold
// indexes and the end placements name factory molds, while the placed rects and the unplaced
// indexes stay in the numbering of the solve's own mold list (the begin molds kept, then the
// adds). A solve on a mold list directly uses that list's positions throughout.
struct TqLayoutResult {
    bool feasible = false;
    TqLayoutResultCode resultCode = TqLayoutResultCode::Unknown;
    std::int64_t spiderRadiusUm = 0;
    std::int64_t sphereRadiusUm = 0;
    std::int64_t centerGapUm = 0;
    std::int32_t requestedCount = 0;
    std::int32_t placedCount = 0;
    std::int32_t upperPlacedCount = 0;
    std::int32_t lowerPlacedCount = 0;
    std::int64_t offsetArmRiserHeightUm = 0;
    std::int32_t geometryViolationCount = 0;
    double footprintRadiusMm = 0;
    double usedAreaMm2 = 0;
    double upperAreaMm2 = 0;
    double lowerAreaMm2 = 0;
    double spiderAreaMm2 = 0;
    double spiderUtilization = 0;
    double inertiaKgMm2 = 0;
    double centerOfGravityXMm = 0;
    double centerOfGravityYMm = 0;
    double centerOfGravityOffsetMm = 0;
    double centerOfGravityHMm = 0;
    double centerOfGravity3dOffsetMm = 0;
    double upperWeightKg = 0;
    double lowerWeightKg = 0;
    TqClearanceMetrics clearanceMetrics;
    // Geometry evaluation: the geometry oracle's summary of the 3D check.
    std::wstring oracleVersion = L"zarn.geometry.oracle.v1";
    std::int32_t customAssetCount = 0;
    std::int32_t missingAssetCount = 0;
    std::int32_t invalidAssetCount = 0;
    std::int32_t pairConflictCount = 0;
    std::int32_t envelopeConflictCount = 0;
    std::int32_t targetShortfallPairCount = 0;
    std::int32_t voxelInconclusiveCount = 0;
    std::array<std::int32_t, kVoxelInconclusiveCauseCount> voxelInconclusiveCauses{};
    double minimumSurfaceDistanceMm = 0;
    double rawMinimumSurfaceDistanceMm = 0;
    double surfaceDeviationAllowanceMm = 0;
    bool qCustomEvaluated = false;
    bool qCustomFeasible = false;
    bool qDeadlineExpired = false;
    bool qMinimumSurfaceDistanceCertified = false;
    // End state of the arm.
    std::vector<TqMoldPlacement> endPlacements;
    std::int32_t endUnmountCount = 0;
    std::int32_t endMountCount = 0;
    std::int64_t endRiserHeightUm = 0;
    std::wstring reason;
    std::wstring algorithm;
    std::wstring searchMode;
    std::vector<TqFootprintRect> placedRects;
    std::vector<TqFootprintRect> upperPlacedRects;
    std::vector<TqFootprintRect> lowerPlacedRects;
    // Instance ordinals of the unplaced copies (their places in the request's list of copies);
    // where each mold is requested once they coincide with mold indexes.
    std::vector<std::int32_t> unplacedRectIndexes;
    std::vector<std::wstring> notes;
    std::vector<TqLayoutDiagnostic> diagnostics;
    TqLayoutProfile profile;

    bool operator==(const TqLayoutResult&) const = default;
};
