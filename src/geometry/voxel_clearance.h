#pragma once
// Clearance between two voxel grids placed in the world by quarter-turn axis transforms.
//
// The engine works on spans, maximal runs of occupied cells along X within one row of a grid.
// It counts a placed grid's spans, indexes the world boxes of one side in a bounding-volume
// hierarchy and measures the other side's span boxes against it. Answers are conservative:
// Clear only when the gap is proved, NotClear when occupied cells are found too close, and
// Inconclusive with one cause whenever the work cannot be finished. Work and index memory are
// charged against a budget shared by all decisions of one evaluation, and the count and index
// of a placed grid live in a cache so that a grid placed once is scanned and indexed once.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/geometry_asset.h"

namespace zarncli {

// Axis-aligned box in millimetres.
struct TqVoxelBounds {
    double minX = 0.0;
    double minY = 0.0;
    double minZ = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double maxZ = 0.0;
    friend bool operator==(const TqVoxelBounds&, const TqVoxelBounds&) = default;
};

// A grid-frame point (u, v, w) lands at origin + u * axisX + v * axisY + w * axisZ.
struct TqVoxelAxisTransform {
    std::array<double, 3> origin{0.0, 0.0, 0.0};
    std::array<double, 3> axisX{1.0, 0.0, 0.0};
    std::array<double, 3> axisY{0.0, 1.0, 0.0};
    std::array<double, 3> axisZ{0.0, 0.0, 1.0};
};

// All twelve values finite and the three axes signed unit vectors along three different world
// axes (within 1e-9): only quarter-turn rotations and mirrorings with a finite translation.
bool qTqVoxelAxisTransformValid(const TqVoxelAxisTransform& transform);

// The world box of the eight transformed corners of a grid-frame box.
TqVoxelBounds gTqVoxelTransformBounds(const TqVoxelBounds& bounds, const TqVoxelAxisTransform& transform);

// Work units and index bytes left for the voxel decisions of one evaluation; only shrinks.
struct TqVoxelWorkBudget {
    std::uint64_t remainingWorkUnits = 0;
    std::uint64_t remainingIndexBytes = 0;

    TqVoxelWorkBudget() = default;
    TqVoxelWorkBudget(std::uint64_t workUnits, std::uint64_t indexBytes)
        : remainingWorkUnits(workUnits), remainingIndexBytes(indexBytes) {}

    // Subtract n and answer true when at least n remain; otherwise change nothing.
    bool qConsumeWork(std::uint64_t n);
    bool qConsumeIndexBytes(std::uint64_t n);
    std::uint64_t gRemainingWorkUnits() const { return remainingWorkUnits; }
    std::uint64_t gRemainingIndexBytes() const { return remainingIndexBytes; }
};

enum class TqVoxelInconclusiveCause : std::uint32_t {
    none = 0,
    invalidInput = 1,
    cacheBinding = 2,
    emptyMask = 3,
    deadlineExpired = 4,
    workBudgetExhausted = 5,
    indexBudgetExhausted = 6,
    indexUnavailable = 7,
    allocationFailed = 8,
    internal = 9,
};

// "none", "invalidInput", ... "internal"; "unknown" for any other value.
const char* gTqVoxelInconclusiveCauseKey(TqVoxelInconclusiveCause cause);

enum class TqVoxelDecision : std::uint32_t { Inconclusive = 0, NotClear = 1, Clear = 2 };

enum class TqVoxelWalkResult : std::uint32_t { Completed = 0, Stopped = 1, Abandoned = 2 };

// Counters of the voxel work, owned by the caller and only ever added to.
struct TqVoxelQueryStats {
    std::uint64_t indexBuilds = 0;
    std::uint64_t indexCacheHits = 0;
    std::uint64_t workUnits = 0;
    std::uint64_t nodesVisited = 0;
    std::uint64_t leafChecks = 0;
    std::uint64_t streamedSpans = 0;
    double indexBuildMs = 0.0;
    double distanceMs = 0.0;
};

struct TqVoxelHierarchyNode {
    TqVoxelBounds box;        // union of the node's span boxes
    std::uint32_t first = 0;  // range [first, end) of the span order
    std::uint32_t end = 0;
    std::int32_t left = -1;  // -1 in both for a leaf
    std::int32_t right = -1;
};

// The count and index of one placed grid. Bound for ever to the first grid and transform it is
// used with; the grid is not owned and must outlive the cache.
struct TqVoxelSpanHierarchy {
    const TqGeometryVoxelGrid* grid = nullptr;
    TqVoxelAxisTransform transform;
    bool qCounted = false;
    bool qIndexAttempted = false;
    bool qIndexed = false;
    std::uint64_t spanCount = 0;
    std::vector<TqVoxelBounds> spanBounds;    // world boxes in scan order
    std::vector<std::uint32_t> spanOrder;     // span numbers, grouped by node ranges
    std::vector<TqVoxelHierarchyNode> nodes;  // node 0 is the root
};

// Move-only owner of at most one hierarchy; created empty.
struct TqVoxelSpanCache {
    std::unique_ptr<TqVoxelSpanHierarchy> hierarchy;

    TqVoxelSpanCache() = default;
    TqVoxelSpanCache(TqVoxelSpanCache&&) noexcept = default;
    TqVoxelSpanCache& operator=(TqVoxelSpanCache&&) noexcept = default;
    TqVoxelSpanCache(const TqVoxelSpanCache&) = delete;
    TqVoxelSpanCache& operator=(const TqVoxelSpanCache&) = delete;

    // 0 when empty, else the capacities in bytes of the hierarchy's three arrays plus 192.
    std::uint64_t gAllocatedBytes() const;
};

// Answers true when the caller's deadline has passed.
using TqVoxelCancelCallback = bool (*)(void* argument);
// Span visitor: answers whether to go on.
using TqVoxelSpanVisitor = bool (*)(void* context, const TqVoxelBounds& box);
// Hierarchy visitor: for a node (leaf flag false) true settles it and skips its subtree; for a
// span (leaf flag true) false stops the walk.
using TqVoxelHierarchyVisitor = bool (*)(void* context, const TqVoxelBounds& box, bool qLeaf);

// The state of one call: every work unit goes through it, and it keeps the first cause found.
struct TqVoxelQueryContext {
    TqVoxelWorkBudget* budget = nullptr;
    TqVoxelCancelCallback cancel = nullptr;
    void* cancelArgument = nullptr;
    std::uint64_t steps = 0;
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    TqVoxelQueryStats* stats = nullptr;
};

// Is the gap between grid A and grid B, each placed by its transform, at least
// `requiredGapMm`? The caches hold each placed grid's count and index across calls.
TqVoxelDecision gTqVoxelDefiniteClear(const TqGeometryVoxelGrid& gridA, const TqVoxelAxisTransform& transformA,
                                      TqVoxelSpanCache& cacheA, const TqGeometryVoxelGrid& gridB,
                                      const TqVoxelAxisTransform& transformB, TqVoxelSpanCache& cacheB,
                                      double requiredGapMm, TqVoxelWorkBudget& budget,
                                      TqVoxelCancelCallback cancel = nullptr, void* cancelArgument = nullptr,
                                      TqVoxelInconclusiveCause* causeOut = nullptr, TqVoxelQueryStats* stats = nullptr);

// Calls the visitor with the world box of every span of the placed grid, in scan order.
TqVoxelWalkResult gTqVoxelForEachSpanBounds(const TqGeometryVoxelGrid& grid, const TqVoxelAxisTransform& transform,
                                            TqVoxelWorkBudget& budget, TqVoxelSpanVisitor visitor, void* visitorContext,
                                            TqVoxelCancelCallback cancel = nullptr, void* cancelArgument = nullptr,
                                            TqVoxelInconclusiveCause* causeOut = nullptr);

// Walks the indexed hierarchy of a cache depth first, left before right, letting the visitor
// settle whole nodes before their spans are visited.
TqVoxelWalkResult gTqVoxelCachedHierarchyEverySpanBounds(const TqGeometryVoxelGrid& grid,
                                                         const TqVoxelAxisTransform& transform,
                                                         const TqVoxelSpanCache& cache, TqVoxelWorkBudget& budget,
                                                         TqVoxelHierarchyVisitor visitor, void* visitorContext,
                                                         TqVoxelInconclusiveCause* causeOut = nullptr,
                                                         TqVoxelQueryStats* stats = nullptr);

// ---- steps of a decision, exposed for the walks and for tests

// Counts the spans of a hierarchy's grid once; false with the cause in the context.
bool qTqVoxelCountSpans(TqVoxelSpanHierarchy& hierarchy, TqVoxelQueryContext& context);
// Builds the hierarchy's index once, charging its bytes and work in advance.
bool qTqVoxelEnsureSpanIndex(TqVoxelSpanHierarchy& hierarchy, TqVoxelQueryContext& context);

enum class TqVoxelSearchOutcome : std::uint32_t { NoDecision = 0, NotClear = 1, Abandoned = 2 };

// Measures one query box against the indexed side, lowering `bestDistanceSquared`; NotClear as
// soon as a span is closer than the required gap after the inflation is taken off.
TqVoxelSearchOutcome gTqVoxelNearestSpanSearch(const TqVoxelSpanHierarchy& indexed, const TqVoxelBounds& query,
                                               double inflationMm, double requiredGapMm, double& bestDistanceSquared,
                                               TqVoxelQueryContext& context);

// Squared distance between two boxes (0 when they overlap or touch).
double gTqVoxelBoxDistanceSquared(const TqVoxelBounds& a, const TqVoxelBounds& b);

}  // namespace zarncli
