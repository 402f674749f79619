/*
 * Derives voxel grids for an imported asset at a whole-degree angle by turning the grids of one of
 * its existing orientation rows about the Y axis. gPrepareTqImportedAngle checks the request,
 * picks the row, obtains bounds on the sine and cosine, and runs gTqImportedAngleDeriveLevel on
 * the search grid and then the refine grid. That step maps occupied cells forward to size the
 * target, then tests candidate cells through the inverse map, keeping a cell whenever the
 * intervals leave doubt. The registry's gAcquire puts a store and a byte budget around this: Ready
 * results are kept and shared, while refusals return as a status with a diagnostic and are not
 * stored.
 */
#include "geometry/imported_angle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

#include "geometry/certified_trig.h"
#include "geometry/geometry_validation.h"
#include "geometry/voxel_member.h"
#include "layout_state/layout_thread_state.h"
#include "foundation/int128.h"
#include "foundation/sha256.h"

namespace zarncli {

namespace {

using TqStatus = TqImportedAnglePreparationStatus;

// Angles here are integers in thousandths of a degree, so equality and remainder tests are exact.
constexpr std::int32_t kFullTurn = 360000;
constexpr std::int32_t kQuarterTurn = 90000;
constexpr std::uint64_t kCancelPollCells = 4096;
// A fixed ceiling that applies to rotated grids even when the caller's maxOutputCells is larger.
// At one bit per cell it allows 1,000,000 words, or 8,000,000 bytes.
constexpr std::uint64_t kMaxTargetCells = 64000000;
// Reach of a source grid from the origin on each axis; the check in gTqImportedAngleDeriveLevel
// adds one cell to it.
constexpr std::int64_t kCoordinateLimitMm = 100001;

// The tags are hashed first, so the two kinds of key start from different input. Editing a tag or
// the overlap rule changes the resulting keys, so it must go with a deliberate change of what they
// identify.
constexpr std::string_view kWorkKeyTag = "zarn.imported-angle-preparation-work.v1";
constexpr std::string_view kAuthorityTag = "zarn.imported-angle-preparation-authority.v1";
constexpr std::string_view kOverlapRule = "positive-volume-cell-overlap.v1";

constexpr const char* kDiagnosticAngle = "imported angle must be a canonical whole-degree value";
constexpr const char* kDiagnosticAsset = "asset is not an authoritative imported occupied-cell source";
constexpr const char* kDiagnosticCatalogue = "published catalogue row remains authoritative";
constexpr const char* kDiagnosticSource = "no usable paired search/refine source row";
constexpr const char* kDiagnosticKernel = "certified angle kernel rejected the delta";
constexpr const char* kDiagnosticContent = "source row content identity is unavailable";
constexpr const char* kDiagnosticSearch = "search grid preparation failed";
constexpr const char* kDiagnosticRefine = "refine grid preparation failed";
constexpr const char* kDiagnosticAlloc = "derived grid allocation failed";
constexpr const char* kDiagnosticLength = "derived grid allocation length failed";
constexpr const char* kDiagnosticCount = "request imported-angle count limit was reached";
constexpr const char* kDiagnosticResident = "request imported-angle resident-byte limit was reached";

// An exact interval of fixed-point values (2^-47 units).
struct TqFixedInterval {
    // The exact value lies between lo and hi, both included. Steps on intervals may widen them but
    // must not narrow them, or an overlapped cell could be dropped.
    TqInt128 lo = 0;
    TqInt128 hi = 0;
};

// Adding low ends and high ends separately encloses every possible sum, with no rounding.
TqFixedInterval operator+(const TqFixedInterval& a, const TqFixedInterval& b) { return {a.lo + b.lo, a.hi + b.hi}; }

// A millimetre integer times a fixed-point bound interval, exact in 128 bits.
TqFixedInterval gTimes(std::int64_t mm, std::int64_t lo, std::int64_t hi) {
    // A coordinate near 100001 mm needs 17 bits and a factor near 1 needs 47 more, so the product
    // can pass the signed 64-bit range; hence the cast before multiplying.
    const TqInt128 a = static_cast<TqInt128>(mm) * lo;
    const TqInt128 b = static_cast<TqInt128>(mm) * hi;
    // A negative factor reverses the order of the ends: -100 times [5, 7] is [-700, -500], which
    // is {b, a}.
    return mm >= 0 ? TqFixedInterval{a, b} : TqFixedInterval{b, a};
}

// Integer division truncates toward zero, so a negative quotient with a remainder is one too high:
// -7 / 3 gives -2 and is lowered to -3. The divisor must be positive.
TqInt128 gFloorDiv(TqInt128 a, TqInt128 d) {
    TqInt128 q = a / d;
    if (a % d != 0 && a < 0) --q;
    return q;
}

// Counterpart of gFloorDiv for rounding up: 7 / 3 gives 2 and is raised to 3, while -7 / 3
// truncates to -2, which is already the ceiling. The divisor must be positive here too.
TqInt128 gCeilDiv(TqInt128 a, TqInt128 d) {
    TqInt128 q = a / d;
    if (a % d != 0 && a > 0) ++q;
    return q;
}

// Products of one axis's corner coordinates with the rotation's bounds, shared by every cell of
// a column or row; a corner's interval is then one sum per output axis.
struct TqAxisProducts {
    // Both vectors hold one entry per cell corner, so one more than the number of cells on the
    // axis. Which output axis each feeds is decided by the sum in gSquareHull.
    std::vector<TqFixedInterval> first;
    std::vector<TqFixedInterval> second;
};

// For coordinates (base + j) * c, j = 0 .. count: times [lo1, hi1] and times [lo2, hi2].
TqAxisProducts gAxisProducts(std::int64_t base, std::uint64_t count, std::int64_t c, std::int64_t lo1, std::int64_t hi1,
                             std::int64_t lo2, std::int64_t hi2) {
    TqAxisProducts out;
    out.first.reserve(static_cast<std::size_t>(count + 1));
    out.second.reserve(static_cast<std::size_t>(count + 1));
    // The inclusive end adds the far corner of the last cell. With base -1, count 3 and c 50 the
    // coordinates are -50, 0, 50 and 100.
    for (std::uint64_t j = 0; j <= count; ++j) {
        const std::int64_t mm = (base + static_cast<std::int64_t>(j)) * c;
        out.first.push_back(gTimes(mm, lo1, hi1));
        out.second.push_back(gTimes(mm, lo2, hi2));
    }
    return out;
}

// An axis-aligned box around a turned cell, in the coordinates of the other grid. It is generally
// larger than the turned square itself.
struct TqHull {
    TqFixedInterval x;
    TqFixedInterval z;
};

// Hull of the four corners (a, b), (a + 1, b), (a, b + 1), (a + 1, b + 1) where a corner maps to
// x = xs.first[a] + zs.first[b] and z = xs.second[a] + zs.second[b].
TqHull gSquareHull(const TqAxisProducts& xs, const TqAxisProducts& zs, std::size_t a, std::size_t b) {
    // Reads entries a + 1 and b + 1, so a and b must be cell indices below the axis counts, not
    // corner indices.
    TqHull h;
    bool qFirst = true;
    for (std::size_t da = 0; da < 2; ++da) {
        for (std::size_t db = 0; db < 2; ++db) {
            const TqFixedInterval x = xs.first[a + da] + zs.first[b + db];
            const TqFixedInterval z = xs.second[a + da] + zs.second[b + db];
            // The first corner seeds the hull; starting from the zero defaults would stretch it to
            // the origin.
            if (qFirst) {
                h.x = x;
                h.z = z;
                qFirst = false;
            } else {
                h.x.lo = std::min(h.x.lo, x.lo);
                h.x.hi = std::max(h.x.hi, x.hi);
                h.z.lo = std::min(h.z.lo, z.lo);
                h.z.hi = std::max(h.z.hi, z.hi);
            }
        }
    }
    return h;
}

// Lets a visitor stop the cell walk with a reason, which gStatusOfLoopEnd turns into the public
// status.
enum class TqLoopEnd { Done, Cancelled, OverLimit, Internal };

TqStatus gStatusOfLoopEnd(TqLoopEnd end) {
    switch (end) {
        case TqLoopEnd::Done: return TqStatus::Ready;
        case TqLoopEnd::Cancelled: return TqStatus::Cancelled;
        case TqLoopEnd::OverLimit: return TqStatus::ResourceLimit;
        case TqLoopEnd::Internal: return TqStatus::InternalError;
    }
    return TqStatus::InternalError;
}

// A null callback means that the work cannot be cancelled.
bool qCancelled(const TqImportedAnglePreparationLimits& limits) {
    return limits.cancel != nullptr && limits.cancel(limits.cancelArgument);
}

// Visits the occupied cells of a grid in index order, polling the cancel callback after every
// 4096 cells and, when asked, once more at the end. The visitor answers a loop end other than
// Done to stop.
template <class TqVisit>
TqLoopEnd gForEachOccupiedCell(const TqGeometryVoxelGrid& grid, const TqImportedAnglePreparationLimits& limits,
                               bool qPollAtEnd, TqVisit&& visit) {
    const std::uint64_t cells = grid.gCellCount();
    const std::uint64_t countX = grid.countX;
    // Cells are numbered along X first, then Z, then Y. With countX 4 and countZ 3, index 17 is x
    // = 1, z = 1, y = 1, since 17 = (1 + 3 * 1) * 4 + 1. The raster pass must build its index in
    // the same order.
    const std::uint64_t countXZ = countX * grid.countZ;
    std::uint64_t visited = 0;
    for (std::size_t w = 0; w < grid.words.size(); ++w) {
        std::uint64_t bits = grid.words[w];
        while (bits != 0) {
            const std::uint64_t index = static_cast<std::uint64_t>(w) * 64 + std::countr_zero(bits);
            // Clears the lowest set bit, so the loop runs once per occupied cell rather than once
            // per bit.
            bits &= bits - 1;
            // Bits past the last cell are ignored. The break leaves only this word, but the
            // indices in later words are higher still and stop at once as well.
            if (index >= cells) break;
            const std::uint64_t x = index % countX;
            const std::uint64_t y = index / countXZ;
            const std::uint64_t z = (index / countX) % grid.countZ;
            // The visitor runs before the poll, so a limit reached on a 4096th cell is reported
            // ahead of a cancellation.
            const TqLoopEnd end = visit(x, y, z);
            if (end != TqLoopEnd::Done) return end;
            ++visited;
            if (visited % kCancelPollCells == 0 && qCancelled(limits)) return TqLoopEnd::Cancelled;
        }
    }
    return qPollAtEnd && qCancelled(limits) ? TqLoopEnd::Cancelled : TqLoopEnd::Done;
}

void oHashU32(TqSha256State& state, std::uint32_t v) {
    // Bytes are written lowest first by shifts, so the digest does not depend on the byte order of
    // the machine.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    oSha256Update(state, bytes, sizeof bytes);
}

void oHashU64(TqSha256State& state, std::uint64_t v) {
    oHashU32(state, static_cast<std::uint32_t>(v));
    oHashU32(state, static_cast<std::uint32_t>(v >> 32));
}

void oHashText(TqSha256State& state, std::string_view text) {
    // The length prefix keeps neighbouring texts apart: "ab" then "c" hashes differently from "a"
    // then "bc".
    oHashU32(state, static_cast<std::uint32_t>(text.size()));
    oSha256Update(state, text.data(), text.size());
}

// Finishes the digest, so it is called once per state, after the last field has been added.
std::string gKeyText(TqSha256State& state) { return "sha256:" + gSha256Hex(gSha256Digest(state)); }

// Shortest way round the circle, at most 180000. For 350000 and 10000 the difference is 340000 and
// the other way round is 20000, so 20000 is returned.
std::int32_t gCircleDistance(std::int32_t a, std::int32_t b) {
    std::int64_t d = (static_cast<std::int64_t>(a) - b) % kFullTurn;
    if (d < 0) d += kFullTurn;
    return static_cast<std::int32_t>(std::min<std::int64_t>(d, kFullTurn - d));
}

// A source of -1 asks for the row nearest to the target; another value must name a row of the
// asset. The result can be null, for instance when there are no orientations. It points into the
// asset, so the asset must outlive its use.
const TqGeometryOrientation* gSourceRow(const TqGeometryAsset& asset, std::int32_t target, std::int32_t source) {
    if (source != -1) return gTqGeometryOrientation(asset, source);
    const TqGeometryOrientation* best = nullptr;
    std::int32_t bestDistance = 0;
    for (const TqGeometryOrientation& o : asset.orientations) {
        const std::int32_t d = gCircleDistance(target, o.angleMilliDeg);
        // A tie goes to the smaller angle, so the choice does not depend on row order: for target
        // 45000 with rows at 0 and 90000, row 0 wins.
        if (best == nullptr || d < bestDistance || (d == bestDistance && o.angleMilliDeg < best->angleMilliDeg)) {
            best = &o;
            bestDistance = d;
        }
    }
    return best;
}

// Validates against default limits rather than the caller's preparation limits, which are applied
// later while the level is derived. The null test must come first because the grid is dereferenced
// after it.
bool qUsableSourceGrid(const TqGeometryVoxelGrid* grid, std::uint32_t requiredCellSizeMm) {
    return grid != nullptr && grid->qSolid &&
           gValidateGeometryVoxelGrid(*grid, requiredCellSizeMm, TqGeometryLimits{}).code ==
               TqGeometryDiagnosticCode::Ok;
}

// Shortcut for a rotation that is exactly zero: the source is copied and keeps its content name.
// It still applies the caller's limits and polls for cancellation, and fills the level only once
// every check has passed.
TqStatus gDeriveIdentity(const TqGeometryVoxelGrid& source, const TqImportedAnglePreparationLimits& limits,
                         TqImportedAnglePreparedLevel& level) {
    const std::uint64_t cells = source.gCellCount();
    std::uint64_t occupied = 0;
    for (std::size_t w = 0; w < source.words.size(); ++w) {
        std::uint64_t bits = source.words[w];
        if (static_cast<std::uint64_t>(w) * 64 + 64 > cells) {
            // Drops bits beyond the last cell. For 70 cells the second word keeps 6 bits, mask
            // 0x3F, and a word wholly past the end keeps none.
            const std::uint64_t keep = cells > static_cast<std::uint64_t>(w) * 64 ? cells - w * 64 : 0;
            bits &= keep >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << keep) - 1;
        }
        // A word at a time, but in the order a cell-by-cell count would meet them: the cell past
        // the limit refuses, and a poll falls after every 4096th cell.
        const std::uint64_t before = occupied;
        occupied += static_cast<std::uint64_t>(std::popcount(bits));
        // Next multiple of 4096 above the earlier count. Going from 4090 to 4100 crosses 4096 and
        // polls; with a limit of 4095 the refusal comes first and no poll is made. A word adds at
        // most 64 cells, so it cannot cross two poll points.
        const std::uint64_t nextPoll = (before / kCancelPollCells + 1) * kCancelPollCells;
        const bool qOverLimit = occupied > limits.maxSourceOccupiedCells;
        if (nextPoll <= occupied && (!qOverLimit || nextPoll <= limits.maxSourceOccupiedCells) && qCancelled(limits)) {
            return TqStatus::Cancelled;
        }
        if (qOverLimit) return TqStatus::ResourceLimit;
    }
    if (qCancelled(limits)) return TqStatus::Cancelled;
    if (cells > limits.maxOutputCells) return TqStatus::ResourceLimit;
    const std::vector<std::uint8_t> encoding = gEncodeGeometryVoxelGrid(source);
    // The encoding is built only to learn its size, which must fit the byte limit and is later
    // charged to the registry's budget.
    if (encoding.empty() || encoding.size() > limits.maxOutputBytes) return TqStatus::ResourceLimit;
    level.derivedGrid = source;
    level.derivedContentMember = level.sourceContentMember;
    level.metrics.maxTransformIntervalWidthNumerator = 0;
    level.metrics.sourceOccupiedCellCount = occupied;
    level.metrics.targetOccupiedCellCount = occupied;
    // With no rotation each occupied cell counts as its own single candidate.
    level.metrics.aabbCandidateCellCount = occupied;
    level.metrics.outputCellCount = cells;
    level.metrics.outputByteCount = encoding.size();
    return TqStatus::Ready;
}

// Builds a refusal for a limit of the registry itself. It is not added to entries, so a later
// request for the same angle is judged afresh.
std::shared_ptr<const TqImportedAnglePreparation> gRegistryRefusal(std::int32_t angle, const char* diagnostic) {
    auto p = std::make_shared<TqImportedAnglePreparation>();
    p->status = TqStatus::ResourceLimit;
    p->targetAngleMilliDeg = angle;
    p->transformerVersion = kTqImportedAngleTransformerVersion;
    p->diagnostic = diagnostic;
    return p;
}

}  // namespace

const char* gTqImportedAnglePreparationStatusKey(TqImportedAnglePreparationStatus status) {
    switch (status) {
        case TqStatus::Ready: return "ready";
        case TqStatus::CatalogueAngle: return "catalogue_angle";
        case TqStatus::InvalidAngle: return "invalid_angle";
        case TqStatus::UnsupportedAsset: return "unsupported_asset";
        case TqStatus::InvalidSource: return "invalid_source";
        case TqStatus::ResourceLimit: return "resource_limit";
        case TqStatus::Cancelled: return "cancelled";
        case TqStatus::AllocationFailure: return "allocation_failure";
        case TqStatus::InternalError: return "internal_error";
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer.
    return "unknown";
}

// Scales the integer width back to millimetres by a power of two. With 47 scale bits a numerator
// of 2^40 gives 2^-7, or 0.0078125 mm.
double TqImportedAngleLevelMetrics::gMaxTransformIntervalWidthMm() const {
    return std::ldexp(static_cast<double>(maxTransformIntervalWidthNumerator),
                      -static_cast<int>(transformIntervalScaleBits));
}

// Derives one level in two passes over the source: the first finds the index box of the target,
// the second fills it. The level is reset first and receives its derived grid last, so a refused
// level has an empty grid, though its metrics may be partly filled.
TqImportedAnglePreparationStatus gTqImportedAngleDeriveLevel(const TqGeometryVoxelGrid& source,
                                                             const std::string& sourceManifestMember,
                                                             const std::string& sourceContentMember,
                                                             const TqImportedAngleRotation& rotation,
                                                             const TqImportedAnglePreparationLimits& limits,
                                                             TqImportedAnglePreparedLevel& level) {
    level.sourceManifestMember = sourceManifestMember;
    level.sourceContentMember = sourceContentMember;
    level.derivedContentMember.clear();
    level.derivedGrid = TqGeometryVoxelGrid{};
    level.metrics = TqImportedAngleLevelMetrics{};
    if (sourceContentMember.empty()) return TqStatus::InvalidSource;

    const std::int64_t c = source.cellSizeMm;
    if (c <= 0) return TqStatus::InvalidSource;
    // One cell of slack is allowed beyond the coordinate limit; for 50 mm cells the range is
    // -100051 to 100051. This bounds the size of the fixed-point products below.
    const std::int64_t bound = kCoordinateLimitMm + c;
    const std::int64_t origins[3] = {source.originX, source.originY, source.originZ};
    const std::int64_t counts[3] = {source.countX, source.countY, source.countZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (origins[axis] * c < -bound || (origins[axis] + counts[axis]) * c > bound) return TqStatus::InvalidSource;
    }

    const TqImportedAngleRotation& r = rotation;
    // Forward map: x' = x cos + z sin, z' = -x sin + z cos.
    const TqAxisProducts forwardX =
        gAxisProducts(source.originX, source.countX, c, r.cosLo, r.cosHi, -r.sinHi, -r.sinLo);
    // Arguments run low end first. Negating the sine swaps its ends, which is why the X products
    // above take -sinHi before -sinLo.
    const TqAxisProducts forwardZ = gAxisProducts(source.originZ, source.countZ, c, r.sinLo, r.sinHi, r.cosLo, r.cosHi);

    // An interval's width grows with the distance of the corner from zero on either axis, so the
    // widest one is found at one of the grid's four outer corners and the inner corners need no
    // visit.
    TqInt128 widest = 0;
    for (std::size_t a : {std::size_t{0}, static_cast<std::size_t>(source.countX)}) {
        for (std::size_t b : {std::size_t{0}, static_cast<std::size_t>(source.countZ)}) {
            const TqFixedInterval x = forwardX.first[a] + forwardZ.first[b];
            const TqFixedInterval z = forwardX.second[a] + forwardZ.second[b];
            widest = std::max({widest, x.hi - x.lo, z.hi - z.lo});
        }
    }
    // Ensures that the cast to the 64-bit metric loses nothing.
    if (widest < 0 || widest > static_cast<TqInt128>(std::numeric_limits<std::uint64_t>::max())) {
        return TqStatus::InvalidSource;
    }
    level.metrics.maxTransformIntervalWidthNumerator = static_cast<std::uint64_t>(widest);

    const std::int64_t one = std::int64_t{1} << kTqImportedAngleScaleBits;
    // Needs bounds of exactly one and zero. Bounds that merely enclose them take the general path,
    // where cells in doubt spread to their neighbours.
    if (r.cosLo == one && r.cosHi == one && r.sinLo == 0 && r.sinHi == 0) {
        return gDeriveIdentity(source, limits, level);
    }

    const TqInt128 cellFixed = static_cast<TqInt128>(c) << kTqImportedAngleScaleBits;
    // Inclusive range of target cells under a source cell's hull. With 50 mm cells, a hull from 20
    // to 110 gives cells 0 to 2. One from 0 to 100 gives 0 to 1, because subtracting one after
    // rounding up leaves out a cell that is only touched at its edge.
    auto oCoveredRange = [&](std::uint64_t x, std::uint64_t z, TqInt128& i0, TqInt128& i1, TqInt128& k0, TqInt128& k1) {
        const TqHull h = gSquareHull(forwardX, forwardZ, static_cast<std::size_t>(x), static_cast<std::size_t>(z));
        i0 = gFloorDiv(h.x.lo, cellFixed);
        i1 = gCeilDiv(h.x.hi, cellFixed) - 1;
        k0 = gFloorDiv(h.z.lo, cellFixed);
        k1 = gCeilDiv(h.z.hi, cellFixed) - 1;
    };

    // Pass 1: the target index box.
    std::uint64_t sourceCount = 0;
    TqInt128 minI = 0;
    TqInt128 maxI = 0;
    TqInt128 minK = 0;
    TqInt128 maxK = 0;
    // The box pass polls only every 4096 cells; the raster pass below also polls at its end.
    TqLoopEnd end = gForEachOccupiedCell(source, limits, false, [&](std::uint64_t x, std::uint64_t, std::uint64_t z) {
        // Exactly maxSourceOccupiedCells cells are accepted; the next one refuses.
        if (++sourceCount > limits.maxSourceOccupiedCells) return TqLoopEnd::OverLimit;
        TqInt128 i0 = 0, i1 = 0, k0 = 0, k1 = 0;
        oCoveredRange(x, z, i0, i1, k0, k1);
        // The first cell seeds the box. Otherwise the zero starting values would pull index 0 into
        // a grid that lies far from it.
        if (sourceCount == 1) {
            minI = i0;
            maxI = i1;
            minK = k0;
            maxK = k1;
        } else {
            minI = std::min(minI, i0);
            maxI = std::max(maxI, i1);
            minK = std::min(minK, k0);
            maxK = std::max(maxK, k1);
        }
        return TqLoopEnd::Done;
    });
    if (end != TqLoopEnd::Done) return gStatusOfLoopEnd(end);
    // Without an occupied cell the box was never set, so no target can be sized.
    if (sourceCount == 0) return TqStatus::InvalidSource;
    constexpr TqInt128 kI32Min = std::numeric_limits<std::int32_t>::min();
    constexpr TqInt128 kI32Max = std::numeric_limits<std::int32_t>::max();
    // The minima become 32-bit origins below, so the box must fit before it is narrowed.
    if (minI < kI32Min || maxI > kI32Max || minK < kI32Min || maxK > kI32Max) return TqStatus::InvalidSource;

    // The target grid.
    const TqInt128 spanI = maxI - minI + 1;
    const TqInt128 spanK = maxK - minK + 1;
    if (spanI > std::numeric_limits<std::uint32_t>::max() || spanK > std::numeric_limits<std::uint32_t>::max()) {
        return TqStatus::ResourceLimit;
    }
    TqGeometryVoxelGrid target;
    target.cellSizeMm = source.cellSizeMm;
    target.originX = static_cast<std::int32_t>(minI);
    // Turning about Y leaves heights alone, so origin and count on that axis carry over and each
    // source layer maps to the same target layer.
    target.originY = source.originY;
    target.originZ = static_cast<std::int32_t>(minK);
    target.countX = static_cast<std::uint32_t>(spanI);
    target.countY = source.countY;
    target.countZ = static_cast<std::uint32_t>(spanK);
    target.distanceErrorMm = source.distanceErrorMm;
    target.qSolid = true;
    const std::uint64_t targetCells = target.gCellCount();
    // All size checks come before the words are allocated, so an oversized box costs no memory.
    if (targetCells == std::numeric_limits<std::uint64_t>::max() || targetCells > kMaxTargetCells ||
        targetCells > limits.maxOutputCells) {
        return TqStatus::ResourceLimit;
    }
    const std::uint64_t targetWords = (targetCells + 63) / 64;
    // A first bound on the raw bit words, at 8 bytes each. The encoded size is compared with the
    // same limit once the grid has been filled.
    if (targetWords > limits.maxOutputBytes / 8) return TqStatus::ResourceLimit;
    target.words.assign(static_cast<std::size_t>(targetWords), 0);

    // Inverse map of target corners: x = x' cos - z' sin, z = x' sin + z' cos.
    const TqAxisProducts inverseX = gAxisProducts(target.originX, target.countX, c, r.cosLo, r.cosHi, r.sinLo, r.sinHi);
    const TqAxisProducts inverseZ =
        gAxisProducts(target.originZ, target.countZ, c, -r.sinHi, -r.sinLo, r.cosLo, r.cosHi);

    // Pass 2: rasterise.
    std::uint64_t rasterCount = 0;
    std::uint64_t candidates = 0;
    std::uint64_t discards = 0;
    const std::uint64_t tx = target.countX;
    const std::uint64_t tz = target.countZ;
    end = gForEachOccupiedCell(source, limits, true, [&](std::uint64_t x, std::uint64_t y, std::uint64_t z) {
        if (++rasterCount > limits.maxSourceOccupiedCells) return TqLoopEnd::OverLimit;
        TqInt128 i0 = 0, i1 = 0, k0 = 0, k1 = 0;
        oCoveredRange(x, z, i0, i1, k0, k1);
        // Both passes compute the same ranges, so this should not occur. Without the test, a
        // smaller index would wrap in the unsigned offsets below and address words outside the
        // grid.
        if (i0 < minI || i1 > maxI || k0 < minK || k1 > maxK) return TqLoopEnd::Internal;
        const TqInt128 sx0 = static_cast<TqInt128>((source.originX + static_cast<std::int64_t>(x)) * c)
                             << kTqImportedAngleScaleBits;
        const TqInt128 sz0 = static_cast<TqInt128>((source.originZ + static_cast<std::int64_t>(z)) * c)
                             << kTqImportedAngleScaleBits;
        const TqInt128 sx1 = sx0 + cellFixed;
        const TqInt128 sz1 = sz0 + cellFixed;
        for (TqInt128 k = k0; k <= k1; ++k) {
            const auto kk = static_cast<std::uint64_t>(k - minK);
            for (TqInt128 i = i0; i <= i1; ++i) {
                // Counts tests, not distinct cells: a target cell under three source cells counts
                // three times. The limit therefore bounds the work of this pass.
                if (++candidates > limits.maxAabbCandidateCells) return TqLoopEnd::OverLimit;
                const auto ii = static_cast<std::uint64_t>(i - minI);
                const TqHull h =
                    gSquareHull(inverseX, inverseZ, static_cast<std::size_t>(ii), static_cast<std::size_t>(kk));
                // Strict comparisons demand an overlap with positive area. A source cell from 0 to
                // 50 and a hull from 50 to 120 only touch, so the candidate is discarded.
                if (h.x.lo < sx1 && h.x.hi > sx0 && h.z.lo < sz1 && h.z.hi > sz0) {
                    const std::uint64_t index = (kk + tz * y) * tx + ii;
                    // Setting the bit with OR lets several source cells hit the same target cell
                    // without harm; this is also why occupancy is counted afterwards from the
                    // words.
                    target.words[static_cast<std::size_t>(index / 64)] |= std::uint64_t{1} << (index % 64);
                } else {
                    ++discards;
                }
            }
        }
        return TqLoopEnd::Done;
    });
    // Stored before the end is examined, so a cancelled or refused run still shows how far it got.
    level.metrics.sourceOccupiedCellCount = rasterCount;
    level.metrics.aabbCandidateCellCount = candidates;
    level.metrics.separatingAxisDiscardCount = discards;
    if (end != TqLoopEnd::Done) return gStatusOfLoopEnd(end);

    std::uint64_t occupied = 0;
    for (std::uint64_t w : target.words) occupied += static_cast<std::uint64_t>(std::popcount(w));
    level.metrics.targetOccupiedCellCount = occupied;
    level.metrics.outputCellCount = targetCells;
    const std::vector<std::uint8_t> encoding = gEncodeGeometryVoxelGrid(target);
    if (encoding.empty() || encoding.size() > limits.maxOutputBytes) return TqStatus::ResourceLimit;
    level.metrics.outputByteCount = encoding.size();
    // The name is taken from the finished target, so this must happen before the grid is moved
    // into the level.
    level.derivedContentMember = gTqGeometryVoxelMemberName(target);
    if (level.derivedContentMember.empty()) return TqStatus::InternalError;
    level.derivedGrid = std::move(target);
    return TqStatus::Ready;
}

// Runs the request checks from cheap to costly, then derives both levels and hashes the outcome.
// Callers must test the status before using the grids: when the refine level is refused, the
// result still carries the finished search grid.
TqImportedAnglePreparation gPrepareTqImportedAngle(const TqGeometryAsset& asset, std::int32_t targetAngleMilliDeg,
                                                   std::int32_t sourceAngleMilliDeg,
                                                   const TqImportedAnglePreparationLimits& limits) {
    TqImportedAnglePreparation p;
    // Stays in place until the last line, so Ready is set only after both levels and both keys
    // exist.
    p.status = TqStatus::InternalError;
    p.targetAngleMilliDeg = targetAngleMilliDeg;
    p.transformerVersion = kTqImportedAngleTransformerVersion;
    p.angleKernelVersion = gTqCertifiedAngleKernelVersion();
    // Returns a copy of p, including whatever has been filled in so far.
    auto refuse = [&](TqStatus status, const char* diagnostic) {
        p.status = status;
        p.diagnostic = diagnostic;
        return p;
    };

    // Accepts 0 to 359000 in steps of 1000. A full turn of 360000 is refused, not wrapped to 0.
    auto qCanonical = [](std::int32_t a) { return a >= 0 && a < kFullTurn && a % 1000 == 0; };
    if (!qCanonical(targetAngleMilliDeg) || !(sourceAngleMilliDeg == -1 || qCanonical(sourceAngleMilliDeg))) {
        return refuse(TqStatus::InvalidAngle, kDiagnosticAngle);
    }
    if (!asset.qAuthoritative || !asset.qValidated || !asset.qConservativeSolid || !asset.shapeDefinitionId.empty() ||
        asset.analytic.has_value()) {
        return refuse(TqStatus::UnsupportedAsset, kDiagnosticAsset);
    }
    // Applies only when the source is left open. Naming a source row explicitly allows an angle to
    // be derived even if the catalogue already has it.
    if (sourceAngleMilliDeg == -1 && gTqGeometryOrientation(asset, targetAngleMilliDeg) != nullptr) {
        return refuse(TqStatus::CatalogueAngle, kDiagnosticCatalogue);
    }
    const TqGeometryOrientation* row = gSourceRow(asset, targetAngleMilliDeg, sourceAngleMilliDeg);
    // A missing row becomes two null grids, which the next check refuses, so row is known to be
    // set from there on.
    const TqGeometryVoxelGrid* searchGrid = row != nullptr ? gTqGeometryVoxelGrid(asset, row->searchMember) : nullptr;
    const TqGeometryVoxelGrid* refineGrid = row != nullptr ? gTqGeometryVoxelGrid(asset, row->refineMember) : nullptr;
    // The search grid must have 50 mm cells and the refine grid 30 mm cells, and both must state
    // the same distance error.
    if (!qUsableSourceGrid(searchGrid, 50) || !qUsableSourceGrid(refineGrid, 30) ||
        !(searchGrid->distanceErrorMm == refineGrid->distanceErrorMm)) {
        return refuse(TqStatus::InvalidSource, kDiagnosticSource);
    }

    p.sourceOrientationMilliDeg = row->angleMilliDeg;
    p.sourceGridAngleMilliDeg = row->gridAngleMilliDeg;
    // The grid holds only the part of the angle within a quarter turn. Target 100000 gives 10000;
    // from a source grid at 80000 the delta is 10000 - 80000 + 360000 = 290000. Target 180000 from
    // a grid at 0 gives delta 0.
    p.derivedGridAngleMilliDeg = targetAngleMilliDeg % kQuarterTurn;
    std::int64_t delta =
        (static_cast<std::int64_t>(p.derivedGridAngleMilliDeg) - row->gridAngleMilliDeg + kFullTurn) % kFullTurn;
    if (delta < 0) delta += kFullTurn;
    p.deltaAngleMilliDeg = static_cast<std::int32_t>(delta);
    TqCertifiedAngleFixedTrig trig;
    if (!qTqCertifiedAngleFixedTrig(p.deltaAngleMilliDeg, trig))
        return refuse(TqStatus::InvalidAngle, kDiagnosticKernel);

    try {
        p.search.sourceManifestMember = row->searchMember;
        p.refine.sourceManifestMember = row->refineMember;
        p.search.sourceContentMember = gTqGeometryVoxelMemberName(*searchGrid);
        p.refine.sourceContentMember = gTqGeometryVoxelMemberName(*refineGrid);
        if (p.search.sourceContentMember.empty() || p.refine.sourceContentMember.empty()) {
            return refuse(TqStatus::InvalidSource, kDiagnosticContent);
        }

        // Identifies the request by its inputs and rule versions. Order and width of the fields
        // are part of the key, so moving, adding or dropping one changes every key. The limits are
        // left out because they decide whether a result exists, not what it contains.
        TqSha256State work;
        oHashText(work, kWorkKeyTag);
        oHashText(work, asset.schema);
        oHashText(work, asset.assetId);
        oHashText(work, asset.revision);
        oHashText(work, p.search.sourceManifestMember);
        oHashText(work, p.search.sourceContentMember);
        oHashText(work, p.refine.sourceManifestMember);
        oHashText(work, p.refine.sourceContentMember);
        oHashU32(work, static_cast<std::uint32_t>(p.sourceOrientationMilliDeg));
        oHashU32(work, static_cast<std::uint32_t>(p.sourceGridAngleMilliDeg));
        oHashU32(work, static_cast<std::uint32_t>(p.targetAngleMilliDeg));
        oHashU32(work, static_cast<std::uint32_t>(p.deltaAngleMilliDeg));
        oHashText(work, kTqImportedAngleTransformerVersion);
        oHashText(work, kOverlapRule);
        oHashText(work, p.angleKernelVersion);
        oHashU32(work, searchGrid->cellSizeMm);
        oHashU32(work, refineGrid->cellSizeMm);
        p.workKey = gKeyText(work);

        const TqImportedAngleRotation rotation{trig.cosLo, trig.cosHi, trig.sinLo, trig.sinHi};
        // Copies, so the arguments do not refer to fields of the level that the call is rewriting.
        const std::string searchManifest = p.search.sourceManifestMember;
        const std::string searchContent = p.search.sourceContentMember;
        TqStatus level =
            gTqImportedAngleDeriveLevel(*searchGrid, searchManifest, searchContent, rotation, limits, p.search);
        if (level != TqStatus::Ready) return refuse(level, kDiagnosticSearch);
        const std::string refineManifest = p.refine.sourceManifestMember;
        const std::string refineContent = p.refine.sourceContentMember;
        level = gTqImportedAngleDeriveLevel(*refineGrid, refineManifest, refineContent, rotation, limits, p.refine);
        if (level != TqStatus::Ready) return refuse(level, kDiagnosticRefine);

        // Binds the work key to what was produced: the content names of both derived grids and the
        // interval widths behind them. It needs both levels finished.
        TqSha256State authority;
        oHashText(authority, kAuthorityTag);
        oHashText(authority, p.workKey);
        oHashText(authority, p.search.derivedContentMember);
        oHashText(authority, p.refine.derivedContentMember);
        oHashU64(authority, p.search.metrics.maxTransformIntervalWidthNumerator);
        oHashU32(authority, p.search.metrics.transformIntervalScaleBits);
        oHashU64(authority, p.refine.metrics.maxTransformIntervalWidthNumerator);
        oHashU32(authority, p.refine.metrics.transformIntervalScaleBits);
        p.authorityFingerprint = gKeyText(authority);
    } catch (const std::bad_alloc&) {
        ++gLayoutAllocationFailureCount;
        // Both grids are released before refusing, since refuse copies p and would otherwise copy
        // them too.
        p.search.derivedGrid = TqGeometryVoxelGrid{};
        p.refine.derivedGrid = TqGeometryVoxelGrid{};
        return refuse(TqStatus::AllocationFailure, kDiagnosticAlloc);
    } catch (const std::length_error&) {
        // A container asked for more elements than it can ever hold throws this instead of
        // bad_alloc; both end in the same status, with different diagnostics.
        ++gLayoutAllocationFailureCount;
        p.search.derivedGrid = TqGeometryVoxelGrid{};
        p.refine.derivedGrid = TqGeometryVoxelGrid{};
        return refuse(TqStatus::AllocationFailure, kDiagnosticLength);
    }
    p.diagnostic.clear();
    p.status = TqStatus::Ready;
    return p;
}

// Matches schema, asset, revision and angle together, so a new revision does not pick up an older
// result. The shared pointer keeps the preparation alive independently of the registry.
std::shared_ptr<const TqImportedAnglePreparation> TqImportedAngleAuthorityRegistry::gFind(
    const TqGeometryAsset& asset, std::int32_t angleMilliDeg) const {
    for (const TqImportedAngleAuthorityEntry& e : entries) {
        if (e.angleMilliDeg == angleMilliDeg && e.schema == asset.schema && e.assetId == asset.assetId &&
            e.revision == asset.revision) {
            return e.preparation;
        }
    }
    return nullptr;
}

std::shared_ptr<const TqImportedAnglePreparation> TqImportedAngleAuthorityRegistry::gAcquire(
    const TqGeometryAsset& asset, std::int32_t angleMilliDeg, TqImportedAngleCancelCallback cancel,
    void* cancelArgument) {
    // A stored result is returned before the limits are looked at, so a full registry still serves
    // the angles it holds.
    if (std::shared_ptr<const TqImportedAnglePreparation> stored = gFind(asset, angleMilliDeg)) return stored;
    if (entries.size() >= limits.maxPreparedAngles) return gRegistryRefusal(angleMilliDeg, kDiagnosticCount);
    if (residentBytes >= limits.maxResidentBytes) return gRegistryRefusal(angleMilliDeg, kDiagnosticResident);
    const std::uint64_t remaining = limits.maxResidentBytes - residentBytes;
    // The byte limit applies to each level separately, so each may use half of what remains. With
    // 1000 allowed and 300 in use, 700 remain and each level gets up to 350. A single remaining
    // byte halves to 0 and is refused.
    const std::uint64_t allowed = std::min(remaining / 2, limits.preparation.maxOutputBytes);
    if (allowed == 0) return gRegistryRefusal(angleMilliDeg, kDiagnosticResident);

    TqImportedAnglePreparationLimits preparationLimits = limits.preparation;
    preparationLimits.maxOutputBytes = allowed;
    // The callback and its argument are replaced as a pair; a null callback keeps the one
    // configured in the limits.
    if (cancel != nullptr) {
        preparationLimits.cancel = cancel;
        preparationLimits.cancelArgument = cancelArgument;
    }
    auto prepared = std::make_shared<const TqImportedAnglePreparation>(
        gPrepareTqImportedAngle(asset, angleMilliDeg, -1, preparationLimits));
    // Cancelled and refused preparations go back to the caller without taking an entry or any
    // budget, so they can be tried again.
    if (prepared->status != TqStatus::Ready) return prepared;
    std::uint64_t charge = 0;
    if (__builtin_add_overflow(prepared->search.metrics.outputByteCount, prepared->refine.metrics.outputByteCount,
                               &charge) ||
        charge > remaining) {
        return gRegistryRefusal(angleMilliDeg, kDiagnosticResident);
    }
    // The budget is charged after the entry is added, so a failed insertion leaves residentBytes
    // unchanged. The charge is the encoded size of both grids.
    entries.push_back({asset.schema, asset.assetId, asset.revision, angleMilliDeg, prepared});
    residentBytes += charge;
    return prepared;
}

}  // namespace zarncli
