/*
 * Decides whether two placed voxel grids keep a required gap, and walks the solid cells of a grid
 * for other callers. Set cells are read as spans, runs of set bits along x, and each becomes a box
 * in millimetres. A query validates the input, binds each cache to its grid and transform, counts
 * the spans, builds a box hierarchy over one grid and searches it with the spans of the other. The
 * query context travels through all steps with the budget, the cancel callback, the counters and
 * the first cause of failure. Whatever cannot be finished ends as Inconclusive or Abandoned
 * instead of a guess.
 */
#include "geometry/voxel_clearance.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "geometry/geometry_validation.h"
#include "layout_state/layout_thread_state.h"

namespace zarncli {

namespace {

// Largest deviation from 0 or 1 allowed in a component of an axis vector.
constexpr double kAxisTolerance = 1e-9;
// A distance must exceed this to count as clear, so touching grids fail even with a required gap
// of 0.
constexpr double kDistanceEpsilonMm = 1e-7;
constexpr std::uint32_t kLeafSpanLimit = 8;
// A traversal pops one node and pushes at most two, so its stack grows by at most one entry per
// tree level. Halving fewer than 2^32 spans down to leaves of 8 takes at most 29 splits, which
// fits.
constexpr std::size_t kStackDepth = 32;
constexpr std::uint32_t kMaxBuildDepth = 32;
// The index charge is a formula, fixed before anything is allocated: 1000 spans cost 256 + 180 *
// 1000 = 180256 bytes of budget. gAllocatedBytes reports the real capacities instead.
constexpr std::uint64_t kIndexBytesPerSpan = 180;
constexpr std::uint64_t kIndexBytesFixed = 256;
constexpr std::uint64_t kCachedHierarchyOverheadBytes = 192;
constexpr std::uint64_t kDeadlinePollPeriod = 256;

using TqClock = std::chrono::steady_clock;

double gElapsedMs(TqClock::time_point since) {
    return std::chrono::duration<double, std::milli>(TqClock::now() - since).count();
}

// The first cause wins. Inner steps record the precise reason, and the outer ones may then set a
// general one such as internal without hiding it.
void oSetCause(TqVoxelQueryContext& context, TqVoxelInconclusiveCause cause) {
    if (context.cause == TqVoxelInconclusiveCause::none) context.cause = cause;
}

// Asks the callback at once, without the period of qSpendWork; a null callback means that the
// request cannot be cancelled.
bool qCancelled(const TqVoxelQueryContext& context) {
    return context.cancel != nullptr && context.cancel(context.cancelArgument);
}

// One unit of work: charged to the budget, counted, and every 256th unit (from the first) the
// deadline is polled, so that a slow request is stopped without paying a call per unit.
bool qSpendWork(TqVoxelQueryContext& context) {
    // A refused unit is neither counted as a step nor reported in the statistics.
    if (!context.budget->qConsumeWork(1)) {
        oSetCause(context, TqVoxelInconclusiveCause::workBudgetExhausted);
        return false;
    }
    ++context.steps;
    if (context.stats != nullptr) ++context.stats->workUnits;
    // Polls at steps 1, 257, 513 and so on. The remainder is compared with 1, so the period must
    // stay above 1 or the poll would not happen.
    if (context.cancel != nullptr && context.steps % kDeadlinePollPeriod == 1 &&
        context.cancel(context.cancelArgument)) {
        oSetCause(context, TqVoxelInconclusiveCause::deadlineExpired);
        return false;
    }
    return true;
}

// Accepts a vector with one component near 1 or -1 and the other two near 0, and reports which
// one; the sign is dropped. (0,-1,0) gives axis 1, while (1,1,0) and (0.7,0.7,0) fail.
bool qAxisVector(const std::array<double, 3>& v, int& axis) {
    int unitAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const double a = std::fabs(v[i]);
        if (std::fabs(a - 1.0) <= kAxisTolerance) {
            if (unitAxis >= 0) return false;
            unitAxis = i;
        } else if (!(a <= kAxisTolerance)) {
            return false;
        }
    }
    axis = unitAxis;
    return unitAxis >= 0;
}

// Compares exactly, without a tolerance, because the stored span boxes were computed from
// precisely this transform.
bool qSameTransform(const TqVoxelAxisTransform& a, const TqVoxelAxisTransform& b) {
    return a.origin == b.origin && a.axisX == b.axisX && a.axisY == b.axisY && a.axisZ == b.axisZ;
}

// A box of zero thickness passes. The union of no boxes does not, since its bounds remain
// infinite.
bool qBoxUsable(const TqVoxelBounds& b) {
    return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.minZ) && std::isfinite(b.maxX) &&
           std::isfinite(b.maxY) && std::isfinite(b.maxZ) && b.minX <= b.maxX && b.minY <= b.maxY && b.minZ <= b.maxZ;
}

// The grid is checked with its own cell size, and nothing here compares two grids: the search
// works on boxes in millimetres, so their cells may differ in size.
bool qGridUsable(const TqGeometryVoxelGrid& grid) {
    return gValidateGeometryVoxelGrid(grid, grid.cellSizeMm, TqGeometryLimits{}).code == TqGeometryDiagnosticCode::Ok;
}

// Visits the spans of a placed grid row by row (y outer, z inner), reading whole words and
// skipping runs of clear or set bits a word at a time. Each word examined costs one unit,
// while looking for a span's start and again while looking for its end.
template <class TqOnSpan>
TqVoxelWalkResult gScanSpans(const TqGeometryVoxelGrid& grid, const TqVoxelAxisTransform& transform,
                             TqVoxelQueryContext& context, TqOnSpan&& onSpan) {
    // Cells are numbered x first, then z, then y, and rows are packed without padding. With countX
    // = 10 and countZ = 4, the row y = 1, z = 2 starts at bit (2 + 4) * 10 = 60 and so crosses
    // from word 0 into word 1.
    const std::uint64_t countX = grid.countX;
    const std::uint64_t countY = grid.countY;
    const std::uint64_t countZ = grid.countZ;
    if (countX == 0 || countY == 0 || countZ == 0) return TqVoxelWalkResult::Completed;
    const std::uint64_t wordCount = grid.words.size();
    const double cell = static_cast<double>(grid.cellSizeMm);

    // The first index in [pos, rowEnd) whose bit equals `wanted`, or rowEnd.
    auto qFind = [&](std::uint64_t pos, std::uint64_t rowEnd, bool wanted, std::uint64_t& found) {
        while (pos < rowEnd) {
            const std::uint64_t w = pos >> 6;
            // The words must cover all cells; a grid that runs out of them ends the walk instead
            // of being read past its end.
            if (w >= wordCount) {
                oSetCause(context, TqVoxelInconclusiveCause::internal);
                return false;
            }
            if (!qSpendWork(context)) return false;
            const unsigned shift = static_cast<unsigned>(pos & 63u);
            // Looking for a clear bit is looking for a set bit in the complement. The shift brings
            // position pos down to bit 0, so the count of trailing zeros is the distance from pos.
            std::uint64_t bits = (wanted ? grid.words[w] : ~grid.words[w]) >> shift;
            // Limits the view to this word and this row. For the row of bits 60..69, the first
            // pass sees min(4, 10) = 4 bits and the second, from bit 64, sees 6; bits of the next
            // row are masked off.
            const std::uint64_t avail = std::min<std::uint64_t>(64u - shift, rowEnd - pos);
            // A shift by 64 is undefined in C++, and a full word needs no mask, hence the test.
            if (avail < 64) bits &= (std::uint64_t{1} << avail) - 1u;
            if (bits != 0) {
                found = pos + static_cast<std::uint64_t>(std::countr_zero(bits));
                return true;
            }
            pos += avail;
        }
        found = rowEnd;
        return true;
    };

    for (std::uint64_t y = 0; y < countY; ++y) {
        for (std::uint64_t z = 0; z < countZ; ++z) {
            const std::uint64_t r = (z + countZ * y) * countX;
            const std::uint64_t rowEnd = r + countX;
            std::uint64_t pos = r;
            // Each round finds the start of a span and then its end, the first clear bit or the
            // row's end. Since e lies beyond s, the loop moves forward, and a span does not
            // continue into the next row.
            while (pos < rowEnd) {
                std::uint64_t s = rowEnd;
                if (!qFind(pos, rowEnd, true, s)) return TqVoxelWalkResult::Abandoned;
                if (s >= rowEnd) break;
                std::uint64_t e = rowEnd;
                if (!qFind(s, rowEnd, false, e)) return TqVoxelWalkResult::Abandoned;
                TqVoxelBounds local;
                // The column is made signed before the origin is added, so negative origins work.
                // With cell 0.5, originX -4 and columns 3 up to 7, the span reaches from -0.5 to
                // 1.5; maxX uses the first clear column, so no 1 is added.
                local.minX = static_cast<double>(static_cast<std::int64_t>(s - r) + grid.originX) * cell;
                local.maxX = static_cast<double>(static_cast<std::int64_t>(e - r) + grid.originX) * cell;
                local.minY = static_cast<double>(static_cast<std::int64_t>(y) + grid.originY) * cell;
                // A span is one cell thick in y and z, so the far side is the next index.
                local.maxY = static_cast<double>(static_cast<std::int64_t>(y) + grid.originY + 1) * cell;
                local.minZ = static_cast<double>(static_cast<std::int64_t>(z) + grid.originZ) * cell;
                local.maxZ = static_cast<double>(static_cast<std::int64_t>(z) + grid.originZ + 1) * cell;
                const TqVoxelBounds world = gTqVoxelTransformBounds(local, transform);
                // Coordinates that overflow to infinity would corrupt every later distance, so the
                // walk is given up.
                if (!qBoxUsable(world)) {
                    oSetCause(context, TqVoxelInconclusiveCause::internal);
                    return TqVoxelWalkResult::Abandoned;
                }
                // Stopped means that the visitor asked to end and sets no cause, unlike Abandoned.
                if (!onSpan(world)) return TqVoxelWalkResult::Stopped;
                pos = e;
            }
        }
    }
    return TqVoxelWalkResult::Completed;
}

// Joins the boxes that order names in [first, end). Starting from reversed infinities lets the
// first box replace all six bounds, and an empty range stays unusable for qBoxUsable to catch.
TqVoxelBounds gUnion(const std::vector<TqVoxelBounds>& boxes, const std::vector<std::uint32_t>& order,
                     std::uint32_t first, std::uint32_t end) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    TqVoxelBounds u{inf, inf, inf, -inf, -inf, -inf};
    for (std::uint32_t i = first; i < end; ++i) {
        const TqVoxelBounds& b = boxes[order[i]];
        u.minX = std::min(u.minX, b.minX);
        u.minY = std::min(u.minY, b.minY);
        u.minZ = std::min(u.minZ, b.minZ);
        u.maxX = std::max(u.maxX, b.maxX);
        u.maxY = std::max(u.maxY, b.maxY);
        u.maxZ = std::max(u.maxZ, b.maxZ);
    }
    return u;
}

double gCentre(const TqVoxelBounds& b, int axis) {
    const double lo = axis == 0 ? b.minX : (axis == 1 ? b.minY : b.minZ);
    const double hi = axis == 0 ? b.maxX : (axis == 1 ? b.maxY : b.maxZ);
    return lo + (hi - lo) * 0.5;
}

// Node number of the subtree over [first, end), or -1 with the cause in the context.
std::int32_t giBuildHierarchy(TqVoxelSpanHierarchy& h, std::uint32_t first, std::uint32_t end, std::uint32_t depth,
                              TqVoxelQueryContext& context) {
    // Asked at each node because sorting is not charged through qSpendWork, so the periodic poll
    // does not run during the build.
    if (qCancelled(context)) {
        oSetCause(context, TqVoxelInconclusiveCause::deadlineExpired);
        return -1;
    }
    if (depth >= kMaxBuildDepth ||
        h.nodes.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        oSetCause(context, TqVoxelInconclusiveCause::internal);
        return -1;
    }
    const TqVoxelBounds box = gUnion(h.spanBounds, h.spanOrder, first, end);
    if (!qBoxUsable(box)) {
        oSetCause(context, TqVoxelInconclusiveCause::internal);
        return -1;
    }
    // The node is kept by number, not by reference: the recursive calls append to the same vector
    // and may move its storage.
    const auto self = static_cast<std::int32_t>(h.nodes.size());
    // Stored as a leaf first, with both children at -1; this stays so for small ranges, and the
    // children are filled in once both subtrees exist.
    h.nodes.push_back(TqVoxelHierarchyNode{box, first, end, -1, -1});
    if (end - first <= kLeafSpanLimit) return self;

    const double sx = box.maxX - box.minX;
    const double sy = box.maxY - box.minY;
    const double sz = box.maxZ - box.minZ;
    // Splits along the longest side of the box; on a tie x comes before y, and y before z.
    const int axis = (sx >= sy && sx >= sz) ? 0 : (sy >= sz ? 1 : 2);
    // Splitting by count and not by position keeps the depth logarithmic even when many spans
    // share a centre. Nine spans give halves of 4 and 5, so neither side is empty.
    const std::uint32_t middle = first + (end - first) / 2;
    const std::vector<TqVoxelBounds>& boxes = h.spanBounds;
    // A partial sort is enough, as just the membership of each half matters. The tie on the span
    // number makes the ordering strict and total, so equal centres are divided the same way each
    // time.
    std::nth_element(h.spanOrder.begin() + first, h.spanOrder.begin() + middle, h.spanOrder.begin() + end,
                     [&](std::uint32_t a, std::uint32_t b) {
                         const double ca = gCentre(boxes[a], axis);
                         const double cb = gCentre(boxes[b], axis);
                         return ca < cb || (ca == cb && a < b);
                     });
    if (qCancelled(context)) {
        oSetCause(context, TqVoxelInconclusiveCause::deadlineExpired);
        return -1;
    }
    const std::int32_t left = giBuildHierarchy(h, first, middle, depth + 1, context);
    // A failure leaves a partly built node list behind; qTqVoxelEnsureSpanIndex releases it.
    if (left < 0) return -1;
    const std::int32_t right = giBuildHierarchy(h, middle, end, depth + 1, context);
    if (right < 0) return -1;
    h.nodes[static_cast<std::size_t>(self)].left = left;
    h.nodes[static_cast<std::size_t>(self)].right = right;
    return self;
}

template <class T>
void oRelease(std::vector<T>& v) noexcept {
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<T>().swap(v);
}

// The hierarchy of a cache for this grid and transform, made and bound on first use.
TqVoxelSpanHierarchy* gBoundHierarchy(TqVoxelSpanCache& cache, const TqGeometryVoxelGrid& grid,
                                      const TqVoxelAxisTransform& transform, TqVoxelQueryContext& context) {
    if (!cache.hierarchy) cache.hierarchy = std::make_unique<TqVoxelSpanHierarchy>();
    TqVoxelSpanHierarchy* h = cache.hierarchy.get();
    // The grid is bound by address and not by content. It must outlive the cache and keep its
    // cells unchanged, because later queries reuse the span count and boxes without reading it
    // again.
    if (h->grid == nullptr) {
        h->grid = &grid;
        h->transform = transform;
    } else if (h->grid != &grid || !qSameTransform(h->transform, transform)) {
        // A bound cache is not rebound, so a moved solid needs a new one. For the same reason, one
        // cache can serve both sides of a query just when grid and transform are the same.
        oSetCause(context, TqVoxelInconclusiveCause::cacheBinding);
        return nullptr;
    }
    return h;
}

// Adds the elapsed time, less the index build time that the call added, to distanceMs; also
// when the call leaves by an exception.
struct TqDistanceTimer {
    TqVoxelQueryStats* stats;
    TqClock::time_point start;
    // The build total at the start, so that just the build time added during this call is taken
    // off. A call of 10 ms with 4 ms of building adds 6 ms to distanceMs.
    double indexBuildMsAtStart;
    explicit TqDistanceTimer(TqVoxelQueryStats* s)
        : stats(s), start(TqClock::now()), indexBuildMsAtStart(s != nullptr ? s->indexBuildMs : 0.0) {}
    ~TqDistanceTimer() {
        if (stats == nullptr) return;
        const double add = gElapsedMs(start) - (stats->indexBuildMs - indexBuildMsAtStart);
        // A negative rest, possible when the two measurements nearly cancel, is dropped so that
        // the total does not shrink.
        if (add > 0.0) stats->distanceMs += add;
    }
    TqDistanceTimer(const TqDistanceTimer&) = delete;
    TqDistanceTimer& operator=(const TqDistanceTimer&) = delete;
};

TqVoxelDecision gDefiniteClear(const TqGeometryVoxelGrid& gridA, const TqVoxelAxisTransform& transformA,
                               TqVoxelSpanCache& cacheA, const TqGeometryVoxelGrid& gridB,
                               const TqVoxelAxisTransform& transformB, TqVoxelSpanCache& cacheB, double requiredGapMm,
                               TqVoxelQueryContext& context) {
    // The comparison with 0 alone would let NaN through, so finiteness is tested first.
    if (!std::isfinite(requiredGapMm) || requiredGapMm < 0.0 || !qGridUsable(gridA) || !qGridUsable(gridB) ||
        !qTqVoxelAxisTransformValid(transformA) || !qTqVoxelAxisTransformValid(transformB)) {
        oSetCause(context, TqVoxelInconclusiveCause::invalidInput);
        return TqVoxelDecision::Inconclusive;
    }
    TqVoxelSpanHierarchy* a = gBoundHierarchy(cacheA, gridA, transformA, context);
    if (a == nullptr) return TqVoxelDecision::Inconclusive;
    TqVoxelSpanHierarchy* b = gBoundHierarchy(cacheB, gridB, transformB, context);
    if (b == nullptr) return TqVoxelDecision::Inconclusive;
    if (qCancelled(context)) {
        oSetCause(context, TqVoxelInconclusiveCause::deadlineExpired);
        return TqVoxelDecision::Inconclusive;
    }
    // Both grids are counted before either is indexed, since the choice below compares the counts.
    // A grid without set cells is Inconclusive, not Clear: there is nothing to measure a distance
    // to.
    for (TqVoxelSpanHierarchy* h : {a, b}) {
        if (!qTqVoxelCountSpans(*h, context)) return TqVoxelDecision::Inconclusive;
        if (h->spanCount == 0) {
            oSetCause(context, TqVoxelInconclusiveCause::emptyMask);
            return TqVoxelDecision::Inconclusive;
        }
    }

    TqVoxelSpanHierarchy* indexed = nullptr;
    // An index that exists is reused, whatever its size. Otherwise, or if both exist, the grid
    // with fewer spans is the indexed one, which keeps a new build small; on equal counts it is A.
    if (a->qIndexed != b->qIndexed) {
        indexed = a->qIndexed ? a : b;
    } else {
        indexed = b->spanCount < a->spanCount ? b : a;
    }
    TqVoxelSpanHierarchy* probe = indexed == a ? b : a;
    if (!qTqVoxelEnsureSpanIndex(*indexed, context)) return TqVoxelDecision::Inconclusive;

    // Each grid may deviate from its solid by its own error, so both are taken off the measured
    // distance. Boxes 5.0 mm apart with errors of 0.1 each count as 4.8 mm.
    const double inflation = gridA.distanceErrorMm + gridB.distanceErrorMm;
    // Shared by the searches of all probe spans: a near hit from one span lets the next ones skip
    // more of the tree.
    double best = std::numeric_limits<double>::infinity();
    TqVoxelSearchOutcome outcome = TqVoxelSearchOutcome::NoDecision;
    // If the probe grid has an index too, its stored boxes are used and its words need not be
    // scanned again. Without one, the spans are streamed and nothing is allocated for them.
    if (probe->qIndexed) {
        for (const TqVoxelBounds& box : probe->spanBounds) {
            outcome = gTqVoxelNearestSpanSearch(*indexed, box, inflation, requiredGapMm, best, context);
            if (outcome != TqVoxelSearchOutcome::NoDecision) break;
        }
    } else {
        const TqVoxelWalkResult scanned =
            gScanSpans(*probe->grid, probe->transform, context, [&](const TqVoxelBounds& box) {
                // Streamed spans count the counting and collecting scans only, not this probe.
                outcome = gTqVoxelNearestSpanSearch(*indexed, box, inflation, requiredGapMm, best, context);
                return outcome == TqVoxelSearchOutcome::NoDecision;
            });
        // Just a failure of the scan itself ends here. A scan stopped by the visitor has its
        // reason in outcome, which is examined next.
        if (scanned == TqVoxelWalkResult::Abandoned) return TqVoxelDecision::Inconclusive;
    }
    if (outcome == TqVoxelSearchOutcome::NotClear) return TqVoxelDecision::NotClear;
    if (outcome == TqVoxelSearchOutcome::Abandoned) return TqVoxelDecision::Inconclusive;
    // Both grids have spans, so a finished search must have found a distance; an infinite one
    // shows that something inside went wrong.
    if (!std::isfinite(best)) {
        oSetCause(context, TqVoxelInconclusiveCause::internal);
        return TqVoxelDecision::Inconclusive;
    }
    // Applies the leaf test of the search once more to the overall minimum, after the root is
    // taken of the squared distance.
    const double d = std::max(std::sqrt(best) - inflation, 0.0);
    return (d >= requiredGapMm && d > kDistanceEpsilonMm) ? TqVoxelDecision::Clear : TqVoxelDecision::NotClear;
}

// Replaces none by internal, so a caller who asks for the cause of an Inconclusive or Abandoned
// result does not receive none.
void oRecordCause(const TqVoxelQueryContext& context, TqVoxelInconclusiveCause* causeOut) {
    if (causeOut != nullptr) {
        *causeOut =
            context.cause == TqVoxelInconclusiveCause::none ? TqVoxelInconclusiveCause::internal : context.cause;
    }
}

}  // namespace

// Accepts the placements that turn axis-aligned boxes into axis-aligned boxes: each local axis
// must lie along a different world axis, in either direction. Signs are not compared, so mirrored
// placements pass as well.
bool qTqVoxelAxisTransformValid(const TqVoxelAxisTransform& transform) {
    for (const auto* v : {&transform.origin, &transform.axisX, &transform.axisY, &transform.axisZ}) {
        for (double value : *v) {
            if (!std::isfinite(value)) return false;
        }
    }
    int ax = -1;
    int ay = -1;
    int az = -1;
    if (!qAxisVector(transform.axisX, ax) || !qAxisVector(transform.axisY, ay) || !qAxisVector(transform.axisZ, az)) {
        return false;
    }
    return ax != ay && ay != az && ax != az;
}

// Transforms all eight corners, with bits 1, 2 and 4 choosing max over min in x, y and z, and
// takes their bounds. An axis that points backwards swaps the ends: with axisX = (0,0,-1) and
// origin 0, local x 2..5 becomes world z -5..-2.
TqVoxelBounds gTqVoxelTransformBounds(const TqVoxelBounds& bounds, const TqVoxelAxisTransform& t) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    TqVoxelBounds out{inf, inf, inf, -inf, -inf, -inf};
    for (int corner = 0; corner < 8; ++corner) {
        const double u = (corner & 1) != 0 ? bounds.maxX : bounds.minX;
        const double v = (corner & 2) != 0 ? bounds.maxY : bounds.minY;
        const double w = (corner & 4) != 0 ? bounds.maxZ : bounds.minZ;
        double p[3];
        for (int c = 0; c < 3; ++c) p[c] = t.origin[c] + u * t.axisX[c] + v * t.axisY[c] + w * t.axisZ[c];
        out.minX = std::min(out.minX, p[0]);
        out.minY = std::min(out.minY, p[1]);
        out.minZ = std::min(out.minZ, p[2]);
        out.maxX = std::max(out.maxX, p[0]);
        out.maxY = std::max(out.maxY, p[1]);
        out.maxZ = std::max(out.maxZ, p[2]);
    }
    return out;
}

// Takes all or nothing: a refused charge leaves the remainder as it was, so a smaller one may
// still succeed later.
bool TqVoxelWorkBudget::qConsumeWork(std::uint64_t n) {
    if (remainingWorkUnits < n) return false;
    remainingWorkUnits -= n;
    return true;
}

bool TqVoxelWorkBudget::qConsumeIndexBytes(std::uint64_t n) {
    if (remainingIndexBytes < n) return false;
    remainingIndexBytes -= n;
    return true;
}

// The keys are string literals, so the caller need not free them. A value outside the enumeration
// gives "unknown".
const char* gTqVoxelInconclusiveCauseKey(TqVoxelInconclusiveCause cause) {
    switch (cause) {
        case TqVoxelInconclusiveCause::none: return "none";
        case TqVoxelInconclusiveCause::invalidInput: return "invalidInput";
        case TqVoxelInconclusiveCause::cacheBinding: return "cacheBinding";
        case TqVoxelInconclusiveCause::emptyMask: return "emptyMask";
        case TqVoxelInconclusiveCause::deadlineExpired: return "deadlineExpired";
        case TqVoxelInconclusiveCause::workBudgetExhausted: return "workBudgetExhausted";
        case TqVoxelInconclusiveCause::indexBudgetExhausted: return "indexBudgetExhausted";
        case TqVoxelInconclusiveCause::indexUnavailable: return "indexUnavailable";
        case TqVoxelInconclusiveCause::allocationFailed: return "allocationFailed";
        case TqVoxelInconclusiveCause::internal: return "internal";
    }
    return "unknown";
}

// Counts capacities, since memory that is reserved but unfilled is held as well, plus a fixed
// amount for the hierarchy object. A cache that was not used yet holds nothing.
std::uint64_t TqVoxelSpanCache::gAllocatedBytes() const {
    if (!hierarchy) return 0;
    return hierarchy->spanBounds.capacity() * sizeof(TqVoxelBounds) +
           hierarchy->spanOrder.capacity() * sizeof(std::uint32_t) +
           hierarchy->nodes.capacity() * sizeof(TqVoxelHierarchyNode) + kCachedHierarchyOverheadBytes;
}

// Overlapping or touching boxes give 0. Gaps of 3 and 4 on two axes give 25; leaving the value
// squared saves a root for each comparison in the search.
double gTqVoxelBoxDistanceSquared(const TqVoxelBounds& a, const TqVoxelBounds& b) {
    auto gap = [](double aMin, double aMax, double bMin, double bMax) {
        if (aMax < bMin) return bMin - aMax;
        if (bMax < aMin) return aMin - bMax;
        return 0.0;
    };
    const double gx = gap(a.minX, a.maxX, b.minX, b.maxX);
    const double gy = gap(a.minY, a.maxY, b.minY, b.maxY);
    const double gz = gap(a.minZ, a.maxZ, b.minZ, b.maxZ);
    return gx * gx + gy * gy + gz * gz;
}

bool qTqVoxelCountSpans(TqVoxelSpanHierarchy& hierarchy, TqVoxelQueryContext& context) {
    // The count is kept with the hierarchy, so later queries on the same cache spend no work on
    // it.
    if (hierarchy.qCounted) return true;
    if (hierarchy.grid == nullptr) {
        oSetCause(context, TqVoxelInconclusiveCause::internal);
        return false;
    }
    std::uint64_t count = 0;
    const TqVoxelWalkResult result =
        gScanSpans(*hierarchy.grid, hierarchy.transform, context, [&](const TqVoxelBounds&) {
            ++count;
            if (context.stats != nullptr) ++context.stats->streamedSpans;
            return true;
        });
    // An interrupted scan stores nothing, so another query with a fresh budget may count again.
    // The cause set here matters just when the scan recorded none.
    if (result != TqVoxelWalkResult::Completed) {
        oSetCause(context, TqVoxelInconclusiveCause::internal);
        return false;
    }
    hierarchy.spanCount = count;
    hierarchy.qCounted = true;
    return true;
}

bool qTqVoxelEnsureSpanIndex(TqVoxelSpanHierarchy& h, TqVoxelQueryContext& context) {
    if (h.qIndexed) {
        if (context.stats != nullptr) ++context.stats->indexCacheHits;
        return true;
    }
    // An index is attempted once per hierarchy, and the spans must have been counted before. The
    // limit of 2^32 is there because span numbers are stored in 32 bits.
    if (h.qIndexAttempted || !h.qCounted || h.grid == nullptr || h.spanCount == 0 ||
        h.spanCount >= (std::uint64_t{1} << 32)) {
        oSetCause(context, TqVoxelInconclusiveCause::indexUnavailable);
        return false;
    }
    // Set before the budget checks, so a refusal for budget or deadline is final for this cache:
    // later calls end with indexUnavailable.
    h.qIndexAttempted = true;
    if (context.stats != nullptr) ++context.stats->indexBuilds;
    const TqClock::time_point start = TqClock::now();

    const std::uint64_t n = h.spanCount;
    const std::uint64_t indexBytes = kIndexBytesFixed + kIndexBytesPerSpan * n;
    // Estimates the tree work as 2 + ceil(log2 n) units per span. For n = 1000, n - 1 = 999 needs
    // 10 bits, so there are 12 levels and 12000 units. Using n - 1 keeps exact powers of two from
    // counting one level more.
    const std::uint64_t levels = 2u + (n <= 1 ? 0u : static_cast<std::uint64_t>(64 - std::countl_zero(n - 1)));
    std::uint64_t work = 0;
    if (__builtin_mul_overflow(levels, n, &work)) work = std::numeric_limits<std::uint64_t>::max();
    // Both limits are tested before either is charged, so a refusal takes nothing from the budget.
    if (indexBytes > context.budget->gRemainingIndexBytes()) {
        oSetCause(context, TqVoxelInconclusiveCause::indexBudgetExhausted);
        return false;
    }
    if (work > context.budget->gRemainingWorkUnits()) {
        oSetCause(context, TqVoxelInconclusiveCause::workBudgetExhausted);
        return false;
    }
    if (qCancelled(context)) {
        oSetCause(context, TqVoxelInconclusiveCause::deadlineExpired);
        return false;
    }
    // The results can be ignored, as both amounts were just found to fit. The collecting scan
    // below spends its own units per word on top of this and can still run out.
    context.budget->qConsumeIndexBytes(indexBytes);
    context.budget->qConsumeWork(work);

    // Frees the partial index so that the cache does not hold memory that it cannot use. The cause
    // given is a fallback for steps that set none.
    auto oFail = [&](TqVoxelInconclusiveCause cause) {
        oSetCause(context, cause);
        oRelease(h.spanBounds);
        oRelease(h.spanOrder);
        oRelease(h.nodes);
        return false;
    };
    try {
        h.spanBounds.clear();
        h.spanBounds.reserve(static_cast<std::size_t>(n));
        const TqVoxelWalkResult collected = gScanSpans(*h.grid, h.transform, context, [&](const TqVoxelBounds& box) {
            // More spans than were counted means that the grid changed in between. Stopping here
            // keeps the vector within its reservation, and the check after the scan reports the
            // failure.
            if (h.spanBounds.size() >= n) return false;
            h.spanBounds.push_back(box);
            if (context.stats != nullptr) ++context.stats->streamedSpans;
            return true;
        });
        if (collected != TqVoxelWalkResult::Completed || h.spanBounds.size() != n) {
            return oFail(TqVoxelInconclusiveCause::internal);
        }
        h.spanOrder.resize(static_cast<std::size_t>(n));
        std::iota(h.spanOrder.begin(), h.spanOrder.end(), std::uint32_t{0});
        h.nodes.clear();
        // The root must be node 0, because both traversals start there; -1 signals failure.
        if (giBuildHierarchy(h, 0, static_cast<std::uint32_t>(n), 0, context) != 0) {
            return oFail(TqVoxelInconclusiveCause::internal);
        }
    } catch (...) {
        oRelease(h.spanBounds);
        oRelease(h.spanOrder);
        oRelease(h.nodes);
        throw;
    }
    // Set last, so an index marked as ready is complete. The build time is recorded just for
    // finished builds; the time of a failed one stays in distanceMs.
    h.qIndexed = true;
    if (context.stats != nullptr) context.stats->indexBuildMs += gElapsedMs(start);
    return true;
}

// Searches for a span of the index nearer to the query than bestDistanceSquared and lowers that
// value as it finds them. NoDecision means that no span so far breaks the gap, not that the whole
// question is settled.
TqVoxelSearchOutcome gTqVoxelNearestSpanSearch(const TqVoxelSpanHierarchy& indexed, const TqVoxelBounds& query,
                                               double inflationMm, double requiredGapMm, double& bestDistanceSquared,
                                               TqVoxelQueryContext& context) {
    if (!indexed.qIndexed || indexed.nodes.empty()) {
        oSetCause(context, TqVoxelInconclusiveCause::internal);
        return TqVoxelSearchOutcome::Abandoned;
    }
    // A fixed array keeps the search free of allocation; overflowing it is treated as an internal
    // failure.
    std::array<std::int32_t, kStackDepth> stack{};
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const auto& node = indexed.nodes[static_cast<std::size_t>(stack[--top])];
        if (!qSpendWork(context)) return TqVoxelSearchOutcome::Abandoned;
        if (context.stats != nullptr) ++context.stats->nodesVisited;
        // The box encloses all spans below it, so a box no nearer than the best cannot hold an
        // improvement. What is skipped is at least as far away as a distance that has already
        // passed the gap test.
        if (!(gTqVoxelBoxDistanceSquared(node.box, query) < bestDistanceSquared)) continue;
        if (node.left < 0) {
            for (std::uint32_t i = node.first; i < node.end; ++i) {
                if (!qSpendWork(context)) return TqVoxelSearchOutcome::Abandoned;
                if (context.stats != nullptr) ++context.stats->leafChecks;
                const double d2 = gTqVoxelBoxDistanceSquared(indexed.spanBounds[indexed.spanOrder[i]], query);
                bestDistanceSquared = std::min(bestDistanceSquared, d2);
                // Tested after each span so that the search ends at the first violation. With a
                // required gap of 2, an inflation of 0.2 and a squared distance of 4, d is 1.8 and
                // the answer is NotClear.
                const double d = std::max(std::sqrt(bestDistanceSquared) - inflationMm, 0.0);
                if (!(d > kDistanceEpsilonMm && d >= requiredGapMm)) return TqVoxelSearchOutcome::NotClear;
            }
            continue;
        }
        const double dl = gTqVoxelBoxDistanceSquared(indexed.nodes[static_cast<std::size_t>(node.left)].box, query);
        const double dr = gTqVoxelBoxDistanceSquared(indexed.nodes[static_cast<std::size_t>(node.right)].box, query);
        const bool qLeftNearer = dl <= dr;
        const std::int32_t nearer = qLeftNearer ? node.left : node.right;
        const std::int32_t farther = qLeftNearer ? node.right : node.left;
        const double dNear = qLeftNearer ? dl : dr;
        const double dFar = qLeftNearer ? dr : dl;
        // If the nearer child cannot improve the best distance, the farther one cannot either.
        if (!(dNear < bestDistanceSquared)) continue;
        if (dFar < bestDistanceSquared) {
            if (top >= kStackDepth) {
                oSetCause(context, TqVoxelInconclusiveCause::internal);
                return TqVoxelSearchOutcome::Abandoned;
            }
            // The farther child goes on the stack first, so the nearer one is examined first; the
            // smaller best distance it may find often rules out the farther one when its turn
            // comes.
            stack[top++] = farther;
        }
        if (top >= kStackDepth) {
            oSetCause(context, TqVoxelInconclusiveCause::internal);
            return TqVoxelSearchOutcome::Abandoned;
        }
        stack[top++] = nearer;
    }
    return TqVoxelSearchOutcome::NoDecision;
}

// Sets up the context and turns allocation failures into Inconclusive; other exceptions pass
// through. The budget belongs to the caller, so charges remain after the call and can be spread
// over several queries.
TqVoxelDecision gTqVoxelDefiniteClear(const TqGeometryVoxelGrid& gridA, const TqVoxelAxisTransform& transformA,
                                      TqVoxelSpanCache& cacheA, const TqGeometryVoxelGrid& gridB,
                                      const TqVoxelAxisTransform& transformB, TqVoxelSpanCache& cacheB,
                                      double requiredGapMm, TqVoxelWorkBudget& budget, TqVoxelCancelCallback cancel,
                                      void* cancelArgument, TqVoxelInconclusiveCause* causeOut,
                                      TqVoxelQueryStats* stats) {
    if (causeOut != nullptr) *causeOut = TqVoxelInconclusiveCause::none;
    TqVoxelQueryContext context;
    context.budget = &budget;
    context.cancel = cancel;
    context.cancelArgument = cancelArgument;
    context.stats = stats;
    // Declared outside the try block, so the time is added on every way out, including a caught
    // exception.
    TqDistanceTimer timer(stats);
    TqVoxelDecision decision = TqVoxelDecision::Inconclusive;
    try {
        decision = gDefiniteClear(gridA, transformA, cacheA, gridB, transformB, cacheB, requiredGapMm, context);
    } catch (const std::bad_alloc&) {
        ++gLayoutAllocationFailureCount;
        oSetCause(context, TqVoxelInconclusiveCause::allocationFailed);
        decision = TqVoxelDecision::Inconclusive;
    } catch (const std::length_error&) {
        ++gLayoutAllocationFailureCount;
        oSetCause(context, TqVoxelInconclusiveCause::allocationFailed);
        decision = TqVoxelDecision::Inconclusive;
    }
    if (decision == TqVoxelDecision::Inconclusive) oRecordCause(context, causeOut);
    return decision;
}

// Streams the spans in one pass without a cache or an index, so repeated walks pay for the words
// each time. The visitor returns false to end the walk, which gives Stopped and leaves the cause
// at none.
TqVoxelWalkResult gTqVoxelForEachSpanBounds(const TqGeometryVoxelGrid& grid, const TqVoxelAxisTransform& transform,
                                            TqVoxelWorkBudget& budget, TqVoxelSpanVisitor visitor, void* visitorContext,
                                            TqVoxelCancelCallback cancel, void* cancelArgument,
                                            TqVoxelInconclusiveCause* causeOut) {
    if (causeOut != nullptr) *causeOut = TqVoxelInconclusiveCause::none;
    TqVoxelQueryContext context;
    context.budget = &budget;
    context.cancel = cancel;
    context.cancelArgument = cancelArgument;
    // Starts as Abandoned, so the branches that refuse the request just have to set a cause.
    TqVoxelWalkResult result = TqVoxelWalkResult::Abandoned;
    try {
        if (visitor == nullptr || !qGridUsable(grid) || !qTqVoxelAxisTransformValid(transform)) {
            oSetCause(context, TqVoxelInconclusiveCause::invalidInput);
        } else if (qCancelled(context)) {
            oSetCause(context, TqVoxelInconclusiveCause::deadlineExpired);
        } else {
            result = gScanSpans(grid, transform, context,
                                [&](const TqVoxelBounds& box) { return visitor(visitorContext, box); });
        }
    } catch (const std::bad_alloc&) {
        ++gLayoutAllocationFailureCount;
        oSetCause(context, TqVoxelInconclusiveCause::allocationFailed);
        result = TqVoxelWalkResult::Abandoned;
    } catch (const std::length_error&) {
        ++gLayoutAllocationFailureCount;
        oSetCause(context, TqVoxelInconclusiveCause::allocationFailed);
        result = TqVoxelWalkResult::Abandoned;
    }
    if (result == TqVoxelWalkResult::Abandoned) oRecordCause(context, causeOut);
    return result;
}

// Walks an index that an earlier query has built and does not build one itself. The visitor's
// answer depends on its last argument: for a node box (false), true accepts the whole subtree and
// skips it; for a span (true), false ends the walk. Completed therefore means that each span was
// accepted, by itself or through an enclosing box.
TqVoxelWalkResult gTqVoxelCachedHierarchyEverySpanBounds(const TqGeometryVoxelGrid& grid,
                                                         const TqVoxelAxisTransform& transform,
                                                         const TqVoxelSpanCache& cache, TqVoxelWorkBudget& budget,
                                                         TqVoxelHierarchyVisitor visitor, void* visitorContext,
                                                         TqVoxelInconclusiveCause* causeOut, TqVoxelQueryStats* stats) {
    if (causeOut != nullptr) *causeOut = TqVoxelInconclusiveCause::none;
    TqVoxelQueryContext context;
    context.budget = &budget;
    context.stats = stats;
    auto oAbandon = [&](TqVoxelInconclusiveCause cause) {
        oSetCause(context, cause);
        oRecordCause(context, causeOut);
        return TqVoxelWalkResult::Abandoned;
    };
    if (visitor == nullptr || !qGridUsable(grid) || !qTqVoxelAxisTransformValid(transform)) {
        return oAbandon(TqVoxelInconclusiveCause::invalidInput);
    }
    const TqVoxelSpanHierarchy* h = cache.hierarchy.get();
    if (h == nullptr || !h->qIndexed || h->nodes.empty()) return oAbandon(TqVoxelInconclusiveCause::indexUnavailable);
    // The stored boxes hold for one grid and one placement, so any other pair is refused instead
    // of being given wrong boxes.
    if (h->grid != &grid || !qSameTransform(h->transform, transform)) {
        return oAbandon(TqVoxelInconclusiveCause::cacheBinding);
    }
    std::array<std::int32_t, kStackDepth> stack{};
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const TqVoxelHierarchyNode& node = h->nodes[static_cast<std::size_t>(stack[--top])];
        // qSpendWork has already recorded the exhausted budget, and internal does not replace it.
        if (!qSpendWork(context)) return oAbandon(TqVoxelInconclusiveCause::internal);
        if (stats != nullptr) ++stats->nodesVisited;
        if (visitor(visitorContext, node.box, false)) continue;
        if (node.left < 0) {
            for (std::uint32_t i = node.first; i < node.end; ++i) {
                if (!qSpendWork(context)) return oAbandon(TqVoxelInconclusiveCause::internal);
                if (stats != nullptr) ++stats->leafChecks;
                if (!visitor(visitorContext, h->spanBounds[h->spanOrder[i]], true)) return TqVoxelWalkResult::Stopped;
            }
            continue;
        }
        // Both children are pushed without a distance test, so two free places are needed. The
        // right one goes first so that the left one is visited first.
        if (top + 2 > kStackDepth) return oAbandon(TqVoxelInconclusiveCause::internal);
        stack[top++] = node.right;
        stack[top++] = node.left;
    }
    return TqVoxelWalkResult::Completed;
}

}  // namespace zarncli
