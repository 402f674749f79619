/*
 * Turns footprints into placed records and decides whether two records keep a required gap.
 * gBuildPlacedGeometry picks a source for each footprint (asset grids, a prepared angle, an
 * analytic shape or a rasterized native mold) and attaches a world transform with a flag that says
 * whether it is certified. qCheckPairClearance plans once which tests a pair allows, then decides
 * at the minimum gap and, if that holds, at the target. A decision goes from cheap to costly:
 * world boxes, then footprints or solids in half-micrometre integers, then voxel grids. Counters
 * gather in the shared evaluation, proved distances in the clearance run.
 */
#include "layout/evaluation/placed_geometry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "factory/layout_geometry.h"
#include "factory/mold_orientation.h"
#include "geometry/box_clearance.h"
#include "geometry/footprint_clearance.h"
#include "geometry/geometry_validation.h"
#include "geometry/solid_clearance.h"
#include "layout_state/layout_thread_state.h"

using namespace zarncli;

namespace {

// Absorbs rounding in double arithmetic and is far below the half-micrometre step of 0.0005 mm.
// qHalfMicrometreLength applies the same number to a value already counted in half-micrometres.
constexpr double kCertifyToleranceMm = 1e-7;

// Adds the elapsed milliseconds to a timing field when the evaluation profiles; reads no clock
// otherwise.
class TqProfileTimer {
public:
    // The sink is held by reference and must outlive the timer.
    TqProfileTimer(bool qOn, double& sink) : qOn_(qOn), sink_(sink) {
        if (qOn_) start_ = std::chrono::steady_clock::now();
    }
    // Adding in the destructor also books blocks that are left by continue or return, as happens
    // in gBuildPlacedGeometry.
    ~TqProfileTimer() {
        if (qOn_) sink_ += gElapsedMs();
    }
    double gElapsedMs() const {
        if (!qOn_) return 0.0;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_);
        return static_cast<double>(ns.count()) / 1000000.0;
    }
    // A copy would add the same interval twice.
    TqProfileTimer(const TqProfileTimer&) = delete;
    TqProfileTimer& operator=(const TqProfileTimer&) = delete;

private:
    bool qOn_;
    double& sink_;
    std::chrono::steady_clock::time_point start_{};
};

// A null callback means that the work cannot be cancelled.
bool qCancelled(TqGeometryCancel cancel, const void* context) { return cancel != nullptr && cancel(context); }

bool qOffsetArm(const TqArmSpec& arm) { return arm.armType == TqArmType::OffsetArm; }

bool qLicensed(const TqMold& mold, std::int32_t angle) { return qTqMoldOrientationLicensed(mold, angle); }

// Licensed angles stay with the voxel grids. Only another angle can turn analytic, and only for
// the two capability kinds named here.
bool qAnalyticNative(const TqMold& mold, std::int32_t angle) {
    if (qLicensed(mold, angle)) return false;
    const TqMoldManualAngleCapabilityKind kind = gTqMoldManualAngleCapability(mold).kind;
    return kind == TqMoldManualAngleCapabilityKind::AnalyticMilliDegree ||
           kind == TqMoldManualAngleCapabilityKind::RotationHasNoGeometricEffect;
}

// The turn that remains once the grid's own angle is taken off. The full circle is added before
// the modulo so the difference does not go negative: angle 0 with grid angle 90000 gives 270000,
// and 120000 with 30000 gives 90000.
std::int32_t gResidualAngle(std::int32_t angle, std::int32_t gridAngle) {
    return zarncli::gTqCheckedMoldOrient((static_cast<std::int64_t>(angle) + 360000 - gridAngle) % 360000);
}

// NaN on either side makes this false, so a broken coordinate cannot certify a transform.
bool qNear(double a, double b) { return std::fabs(a - b) <= kCertifyToleranceMm; }

bool qBoundsNear(const TqVoxelBounds& a, const TqVoxelBounds& b) {
    return qNear(a.minX, b.minX) && qNear(a.minY, b.minY) && qNear(a.minZ, b.minZ) && qNear(a.maxX, b.maxX) &&
           qNear(a.maxY, b.maxY) && qNear(a.maxZ, b.maxZ);
}

// Grid origins count cells, not millimetres, so both ends are scaled: origin -2 and count 4 with
// 50 mm cells span -100 to 100. Adding the count as a double keeps a signed origin and an unsigned
// count from mixing.
TqVoxelBounds gGridLocalBounds(const TqGeometryVoxelGrid& grid) {
    const double c = grid.cellSizeMm;
    return {grid.originX * c,
            grid.originY * c,
            grid.originZ * c,
            (grid.originX + static_cast<double>(grid.countX)) * c,
            (grid.originY + static_cast<double>(grid.countY)) * c,
            (grid.originZ + static_cast<double>(grid.countZ)) * c};
}

TqVoxelBounds gUnion(const TqVoxelBounds& a, const TqVoxelBounds& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::min(a.minZ, b.minZ),
            std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY), std::max(a.maxZ, b.maxZ)};
}

// The voxel record's transform: images of the local origin and unit points, certified against
// the box that the placement formula itself gives for a reference box's corners.
void oVoxelTransform(TqPlacedGeometry& record, std::int32_t residual, const TqArmSpec& arm, double centerGapMm) {
    // Only quarter turns map grid axes onto world axes. The caller must already have taken off the
    // grid's own angle; a residual of 45000 throws.
    if (residual % 90000 != 0) {
        throw std::invalid_argument("world transform requires an imported grid frame for this mold angle");
    }
    // The placement formula reads the angle from the footprint, so a copy gets the residual. The
    // record's own footprint keeps the full angle, which the solids and the 30 degree tests read
    // later.
    TqFootprintRect turned = record.rect;
    turned.angleMilliDeg = residual;
    const bool qUpper = record.qUpperSpider;
    const auto at = [&](double x, double y, double z) {
        return gPlacedPointWorldMm({x, y, z}, turned, qUpper, arm, centerGapMm);
    };
    const std::array<double, 3> o = at(0, 0, 0);
    const std::array<double, 3> ex = at(1, 0, 0);
    const std::array<double, 3> ey = at(0, 1, 0);
    const std::array<double, 3> ez = at(0, 0, 1);
    TqVoxelAxisTransform& t = record.worldTransform;
    t.origin = o;
    // Each axis is the image of a unit point minus the image of the origin. With the footprint at
    // x = 10 and residual 0, the origin lands on 10 and the x unit point on 11, so axisX starts
    // with 1.
    for (int i = 0; i < 3; ++i) {
        t.axisX[i] = ex[i] - o[i];
        t.axisY[i] = ey[i] - o[i];
        t.axisZ[i] = ez[i] - o[i];
    }
    // The six extents all differ in size, so a swapped axis or a flipped sign changes the
    // resulting box and fails the comparison below.
    const TqVoxelBounds reference{-7.0, -11.0, -13.0, 17.0, 19.0, 23.0};
    // Starts inverted, so that the first corner replaces both ends on each axis.
    TqVoxelBounds expected{INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
    for (double x : {reference.minX, reference.maxX}) {
        for (double y : {reference.minY, reference.maxY}) {
            for (double z : {reference.minZ, reference.maxZ}) {
                const std::array<double, 3> p = at(x, y, z);
                expected = gUnion(expected, {p[0], p[1], p[2], p[0], p[1], p[2]});
            }
        }
    }
    // A failure here does not stop the build. The flag stays false, and the boundary and pair
    // checks treat the record as unproved.
    record.qWorldTransformCertified =
        qTqVoxelAxisTransformValid(t) && qBoundsNear(gTqVoxelTransformBounds(reference, t), expected);
}

// Carries only position, mount height and up or down. The turn is left out because the solid takes
// its heading straight from the footprint, which is why any angle is accepted here. Plan y runs
// against world z: a yUm of 5000 gives z = -5.
void oAnalyticTransform(TqPlacedGeometry& record, const TqArmSpec& arm, double centerGapMm) {
    const double h = gPlacedMountHeightMm(record.qUpperSpider, arm, centerGapMm);
    // Must agree with the sign in gPlacedPointWorldMm: only the lower spider of an arm without
    // offset points down.
    const double s = (qOffsetArm(arm) || record.qUpperSpider) ? 1.0 : -1.0;
    TqVoxelAxisTransform& t = record.worldTransform;
    t.origin = {static_cast<double>(record.rect.xUm) / 1000.0, h, -static_cast<double>(record.rect.yUm) / 1000.0};
    t.axisX = {1.0, 0.0, 0.0};
    t.axisY = {0.0, s, 0.0};
    t.axisZ = {0.0, 0.0, 1.0};
    record.qWorldTransformCertified = true;
}

// Needs the transform, so it runs after oVoxelTransform. The box covers both grids because their
// cells round a shape differently: a native half-width of 60 mm reaches 100 mm with 50 mm cells
// but 60 mm with 30 mm cells. The larger of the two errors holds for either grid.
void oFinishBounds(TqPlacedGeometry& record) {
    if (!record.qWorldTransformCertified || record.pSearchGrid == nullptr || record.pRefineGrid == nullptr) return;
    const TqVoxelBounds search = gTqVoxelTransformBounds(gGridLocalBounds(*record.pSearchGrid), record.worldTransform);
    const TqVoxelBounds refine = gTqVoxelTransformBounds(gGridLocalBounds(*record.pRefineGrid), record.worldTransform);
    record.worldBounds = gUnion(search, refine);
    record.surfaceDeviationAllowanceMm =
        std::max(record.pSearchGrid->distanceErrorMm, record.pRefineGrid->distanceErrorMm);
}

void oCountAssetIssue(TqGeometryEvaluation& evaluation, bool qMissing) {
    (qMissing ? evaluation.missingAssetCount : evaluation.invalidAssetCount) += 1;
    evaluation.assetIssueCount += 1;
}

// What a mold with a loaded asset is placed with; false when it has no usable geometry.
enum class TqAssetOutcome { Custom, Native, Skip, Cancelled };

// Tries the sources in order: stored grids for the angle, an angle prepared earlier or now, then
// the analytic shape without grids. The first that works fills the record. If none does, a mold
// that names an asset is skipped and one that does not is placed as native. The residual changes
// only when grids are found.
TqAssetOutcome gClassifyAsset(const TqPlacedGeometryBuild& build, const TqMold& mold, const TqFootprintRect& rect,
                              TqGeometryEvaluation& evaluation, TqImportedAngleAuthorityRegistry& registry,
                              TqPlacedGeometry& record, std::int32_t& residual) {
    const TqGeometryAsset& asset = *mold.geometryAsset;
    const bool qUsable = qTqMoldHasUsableGeometryAsset(mold);
    const std::int32_t angle = rect.angleMilliDeg;
    const TqGeometryOrientation* orientation = qUsable ? gTqGeometryOrientation(asset, angle) : nullptr;
    if (orientation != nullptr) {
        const TqGeometryVoxelGrid* search = gTqGeometryVoxelGrid(asset, orientation->searchMember);
        const TqGeometryVoxelGrid* refine = gTqGeometryVoxelGrid(asset, orientation->refineMember);
        // An orientation with only one of its grids is not used for placement, yet it still rules
        // out the analytic outcome below, which asks for no orientation at all.
        if (search != nullptr && refine != nullptr) {
            record.pSearchGrid = search;
            record.pRefineGrid = refine;
            residual = gResidualAngle(angle, orientation->gridAngleMilliDeg);
            return TqAssetOutcome::Custom;
        }
    }
    // Keeps a failed preparation from being counted again by the general count at the end.
    bool qPreparationCounted = false;
    if (!qLicensed(mold, angle) && qImportedAnglePreparable(mold, angle)) {
        std::shared_ptr<const TqImportedAnglePreparation> prepared;
        const tqlayout::TqShapeProposalPolicy* policy = tqlayout::gpShapeProposalPolicy;
        // The thread's proposal policy may already hold this angle, which spares preparing it
        // again. It is asked only if it is of the radial fan kind and made for the same asset id.
        if (policy != nullptr &&
            tqlayout::qShapeProposalKindIs(*policy, tqlayout::TqShapeProposalKind::ImportedRadialFan) &&
            policy->pImportedAngles != nullptr && policy->assetId == mold.geometryAssetId) {
            prepared = policy->pImportedAngles->gFind(asset, angle);
        }
        if (prepared == nullptr && build.qAllowImportedAnglePreparation) {
            TqGeometryCancelBridge bridge{build.cancel, build.cancelContext};
            prepared =
                registry.gAcquire(asset, angle, build.cancel != nullptr ? &qGeometryCancelBridge : nullptr, &bridge);
        }
        if (prepared != nullptr) {
            if (prepared->status == TqImportedAnglePreparationStatus::Ready) {
                // The two grid pointers lead into the prepared object, so the record must hold the
                // shared pointer for as long as they are used.
                record.pPreparedAngle = prepared;
                record.pSearchGrid = &prepared->search.derivedGrid;
                record.pRefineGrid = &prepared->refine.derivedGrid;
                residual = gResidualAngle(angle, prepared->derivedGridAngleMilliDeg);
                return TqAssetOutcome::Custom;
            }
            // A cancelled preparation ends the build only if the callback confirms it now;
            // otherwise it counts as an invalid asset below.
            if (prepared->status == TqImportedAnglePreparationStatus::Cancelled &&
                qCancelled(build.cancel, build.cancelContext)) {
                return TqAssetOutcome::Cancelled;
            }
        }
        // A preparation that was found or allowed but did not become ready is an issue even when
        // qCountAssetIssues is off, because only the attempt for this angle can reveal it.
        if (prepared != nullptr || build.qAllowImportedAnglePreparation) {
            oCountAssetIssue(evaluation, false);
            qPreparationCounted = true;
        }
    }
    // Both grid pointers stay null here, which is how gBuildPlacedGeometry recognizes an analytic
    // placement.
    if (!asset.shapeDefinitionId.empty() && asset.analytic.has_value() && orientation == nullptr && qUsable) {
        return TqAssetOutcome::Custom;  // analytic, no grids
    }
    // The issue count rises only for a mold that names its asset; one without a name goes on as a
    // native mold.
    if (build.qCountAssetIssues && !qPreparationCounted) {
        evaluation.invalidAssetCount += 1;
        if (qMoldNamesAsset(mold)) evaluation.assetIssueCount += 1;
    }
    return qMoldNamesAsset(mold) ? TqAssetOutcome::Skip : TqAssetOutcome::Native;
}

}  // namespace

// Adapts the callback with its context to the single pointer that the voxel and preparation calls
// pass back. The argument must point to a bridge that lives until the call returns.
bool qGeometryCancelBridge(void* argument) {
    const auto* bridge = static_cast<const TqGeometryCancelBridge*>(argument);
    return bridge->cancel != nullptr && bridge->cancel(bridge->context);
}

// An id or a revision alone is enough, loaded or not. A mold that names an asset but has a null
// pointer is therefore a missing asset and not a native mold.
bool qMoldNamesAsset(const TqMold& mold) {
    return !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty();
}

// The resolution is tested before the modulo, which would otherwise divide by zero. With a
// resolution of 1000 the angle 45000 passes and 45500 does not.
bool qImportedAnglePreparable(const TqMold& mold, std::int32_t angleMilliDeg) {
    const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(mold);
    return capability.kind == TqMoldManualAngleCapabilityKind::ImportedAnglePreparation &&
           capability.importedAnglePreparationAvailable && capability.manualAngleResolutionMilliDeg > 0 &&
           angleMilliDeg % capability.manualAngleResolutionMilliDeg == 0;
}

// Succeeds only for a whole number of half-micrometres, since a rounded length would spoil the
// exact tests: 12.5005 mm gives 25001, while 12.50025 mm gives 25000.5 and is refused. The limit
// counts half-micrometres, not millimetres, and out is left alone on failure.
bool qHalfMicrometreLength(double mm, double limit, std::int64_t& out) {
    const double v = mm * 2000.0;
    if (!std::isfinite(v) || std::fabs(v) > limit) return false;
    const double r = std::round(v);
    if (std::fabs(v - r) > kCertifyToleranceMm) return false;
    out = static_cast<std::int64_t>(r);
    return true;
}

// An offset arm uses the upper mount height whatever qUpper says and adds its riser, with a
// negative riser taken as 0: 20000 µm raises the mount by 20 mm.
double gPlacedMountHeightMm(bool qUpper, const TqArmSpec& arm, double centerGapMm) {
    if (qOffsetArm(arm)) {
        return gSpiderMountHMm(true, arm, centerGapMm) +
               static_cast<double>(std::max<std::int64_t>(arm.offsetArmRiserHeightUm, 0)) / 1000.0;
    }
    return gSpiderMountHMm(qUpper, arm, centerGapMm);
}

// The quarter turns are written out without sine or cosine, so they add no trigonometric rounding.
// A footprint at x = 100, y = 50 with angle 90000 takes the local point (10, 0, 5) to x = 105 and
// z = -40. Another angle, 360000 included, throws.
std::array<double, 3> gPlacedPointWorldMm(const std::array<double, 3>& local, const TqFootprintRect& rect, bool qUpper,
                                          const TqArmSpec& arm, double centerGapMm) {
    const double x = static_cast<double>(rect.xUm) / 1000.0;
    const double y = static_cast<double>(rect.yUm) / 1000.0;
    const double px = local[0];
    const double py = local[1];
    const double pz = local[2];
    double wx = 0.0;
    double wz = 0.0;
    switch (rect.angleMilliDeg) {
        case 0: wx = x + px, wz = -y - pz; break;
        case 90000: wx = x + pz, wz = -y + px; break;
        case 180000: wx = x - px, wz = -y + pz; break;
        case 270000: wx = x - pz, wz = -y - px; break;
        default: throw std::invalid_argument("world transform requires an imported grid frame for this mold angle");
    }
    const double h = gPlacedMountHeightMm(qUpper, arm, centerGapMm);
    // On the lower spider of an arm without offset a mold grows downward: a mount height of 300
    // and a local height of 40 give 260 there and 340 elsewhere.
    const double wy = (qOffsetArm(arm) || qUpper) ? h + py : h - py;
    return {wx, wy, wz};
}

// Rasterizes a box or a cylinder that stands on local height 0 and is centred on the axis. The
// target grid is written only on success.
bool qTqMoldNativeVoxelGrid(TqGeometryVoxelGrid& grid, const TqMold& mold, std::uint32_t cellSizeMm) {
    const double c = cellSizeMm;
    // Half the footprint in millimetres: 120000 µm across gives 60.
    const double a = static_cast<double>(mold.footprintXUm) / 2000.0;
    const double b = static_cast<double>(mold.footprintZUm) / 2000.0;
    const double height = static_cast<double>(mold.heightUm) / 1000.0;
    // The negated comparisons turn away zero, negative and NaN sizes alike.
    if (!(c > 0.0) || !(a > 0.0) || !(b > 0.0) || !(height > 0.0)) return false;
    // Rounds outward to whole cells so that the grid covers the mold: a half-width of 60 mm with
    // 50 mm cells gives origin -2 and count 4, and a height of 70 mm takes 2 layers.
    const double ox = std::floor(-a / c);
    const double oz = std::floor(-b / c);
    const double nx = std::ceil(a / c) - ox;
    const double ny = std::ceil(height / c);
    const double nz = std::ceil(b / c) - oz;
    // Tested in double before the counts are narrowed to 32 bits, so an oversized mold is refused
    // instead of wrapping.
    if (!(nx >= 1.0 && ny >= 1.0 && nz >= 1.0) || nx * ny * nz > 64000000.0) return false;
    TqGeometryVoxelGrid out;
    out.cellSizeMm = cellSizeMm;
    out.originX = static_cast<std::int32_t>(ox);
    out.originY = 0;
    out.originZ = static_cast<std::int32_t>(oz);
    out.countX = static_cast<std::uint32_t>(nx);
    out.countY = static_cast<std::uint32_t>(ny);
    out.countZ = static_cast<std::uint32_t>(nz);
    // Cells that the shape covers only in part are filled too, so the shape does not reach beyond
    // the filled cells and no deviation has to be allowed for.
    out.distanceErrorMm = 0.0;
    out.qSolid = true;
    const std::uint64_t cells = std::uint64_t{out.countX} * out.countY * out.countZ;
    // One bit per cell, rounded up to whole words: 65 cells take 2 words.
    out.words.assign((cells + 63) / 64, 0);
    const bool qRound = qTqMoldAuthorityCircle(mold) || mold.qCircleFootprint;
    // The nearest coordinate of the cell [u, u + c] to the axis.
    const auto nearest = [c](double u) { return u > 0.0 ? u : std::min(u + c, 0.0); };
    for (std::uint32_t z = 0; z < out.countZ; ++z) {
        for (std::uint32_t x = 0; x < out.countX; ++x) {
            if (qRound) {
                const double u = nearest((out.originX + static_cast<double>(x)) * c);
                const double w = nearest((out.originZ + static_cast<double>(z)) * c);
                // A column is dropped only when its point nearest the axis lies outside the
                // circle. With radius 60 and 50 mm cells, the column from 50 to 100 on both axes
                // has 2500 + 2500 = 5000 > 3600 and goes; the one from 0 to 50 in z has 2500 and
                // stays.
                if (u * u + w * w > a * a) continue;
            }
            for (std::uint32_t y = 0; y < out.countY; ++y) {
                // x runs fastest, then z, then y: with 4 by 4 cells in plan, x = 1, z = 2, y = 1
                // gives (2 + 4) * 4 + 1 = 25. The arithmetic is done in 64 bits from the start.
                const std::uint64_t index = (std::uint64_t{z} + std::uint64_t{out.countZ} * y) * out.countX + x;
                out.words[index / 64] |= std::uint64_t{1} << (index % 64);
            }
        }
    }
    // A grid that does not pass validation is not handed out, and the caller then leaves the
    // record without grids.
    if (gValidateGeometryVoxelGrid(out, cellSizeMm, TqGeometryLimits{}).code != TqGeometryDiagnosticCode::Ok) {
        return false;
    }
    grid = std::move(out);
    return true;
}

// Appends records in footprint order. A skipped footprint leaves no record, so positions in the
// two lists need not match. False is returned only on cancellation, and what was appended and
// counted until then stays. pMolds and pArm must be set.
bool gBuildPlacedGeometry(const TqPlacedGeometryBuild& build, const std::vector<TqFootprintRect>& rects,
                          TqGeometryEvaluation& evaluation, TqNativeGridStore& nativeGrids,
                          TqImportedAngleAuthorityRegistry& registry, std::vector<TqPlacedGeometry>& records) {
    const std::vector<TqMold>& molds = *build.pMolds;
    const bool qProfiling = evaluation.qProfiling;
    for (const TqFootprintRect& rect : rects) {
        if (qCancelled(build.cancel, build.cancelContext)) return false;
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) {
            evaluation.invalidAssetCount += 1;
            continue;
        }
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        TqPlacedGeometry record;
        record.moldIndex = rect.moldIndex;
        record.qUpperSpider = build.qUpperSpider;
        record.rect = rect;
        // A grid source replaces this with the turn beyond the grid's own angle; an analytic
        // placement does not read it.
        std::int32_t residual = rect.angleMilliDeg;
        bool qNative = false;
        bool qAnalytic = false;
        {
            TqProfileTimer timer(qProfiling, evaluation.geometrySolidPreparationMs);
            if (mold.geometryAsset == nullptr) {
                if (qMoldNamesAsset(mold)) {
                    if (build.qCountAssetIssues) oCountAssetIssue(evaluation, true);
                    continue;
                }
                qNative = true;
            } else {
                switch (gClassifyAsset(build, mold, rect, evaluation, registry, record, residual)) {
                    case TqAssetOutcome::Cancelled: return false;
                    case TqAssetOutcome::Skip: continue;
                    case TqAssetOutcome::Native: qNative = true; break;
                    case TqAssetOutcome::Custom:
                        record.qCustom = true;
                        record.pAsset = mold.geometryAsset.get();
                        // gClassifyAsset sets both grids or neither, so one null pointer is enough
                        // to tell an analytic placement.
                        qAnalytic = record.pSearchGrid == nullptr;
                        evaluation.customAssetCount += 1;
                        break;
                }
            }
        }
        if (qNative) {
            // A mold with an unnamed asset can also end up here, and nothing of that asset may
            // stay in the record.
            record.pAsset = nullptr;
            record.pSearchGrid = nullptr;
            record.pRefineGrid = nullptr;
            record.pPreparedAngle.reset();
            if (qAnalyticNative(mold, rect.angleMilliDeg)) {
                qAnalytic = true;
            } else {
                TqProfileTimer timer(qProfiling, evaluation.geometryLegacyRasterizationMs);
                // The record keeps plain pointers into this entry, so the store must not move its
                // entries while it grows.
                nativeGrids.emplace_back();
                auto& [search, refine] = nativeGrids.back();
                // Cell sizes in millimetres, coarse for the search grid and finer for the refine
                // grid. If either fails, both pointers stay null and the record gets no voxel
                // test.
                if (qTqMoldNativeVoxelGrid(search, mold, 50) && qTqMoldNativeVoxelGrid(refine, mold, 30)) {
                    record.pSearchGrid = &search;
                    record.pRefineGrid = &refine;
                }
                // Native grids are drawn at angle 0, so the whole angle remains. It must be a
                // quarter turn, or oVoxelTransform throws.
                residual = gResidualAngle(rect.angleMilliDeg, 0);
            }
            if (build.qNativeDescriptors) {
                TqProfileTimer timer(qProfiling, evaluation.geometryAnalyticMs);
                TqAnalyticShapeDescriptor descriptor;
                // The descriptor stands beside the grids and does not replace them, so a native
                // mold can be compared analytically first and still fall back to its voxels.
                if (qTqMoldNativeAnalyticDescriptor(mold, descriptor)) record.nativeDescriptor = std::move(descriptor);
            }
        }
        {
            TqProfileTimer timer(qProfiling, evaluation.geometryPlacementTransformMs);
            // An analytic record gets no world box, which is why the later box tests ask for grids
            // first.
            if (qAnalytic) {
                oAnalyticTransform(record, *build.pArm, build.centerGapMm);
            } else {
                oVoxelTransform(record, residual, *build.pArm, build.centerGapMm);
                oFinishBounds(record);
            }
        }
        records.push_back(std::move(record));
    }
    return true;
}

// The shape definition id tells a generated shape from an imported one. Native records are never
// generated, as their qCustom is false.
bool qPlacedGeometryGenerated(const TqPlacedGeometry& record) {
    return record.qCustom && record.pAsset != nullptr && !record.pAsset->shapeDefinitionId.empty();
}

namespace {

// Null for an imported asset, even if it carries analytic data. A native descriptor lies inside
// the record itself, so the pointer is lost when the record moves or its vector grows.
const TqAnalyticShapeDescriptor* gRecordDescriptor(const TqPlacedGeometry& record) {
    if (record.nativeDescriptor.has_value()) return &*record.nativeDescriptor;
    if (qPlacedGeometryGenerated(record) && record.pAsset->analytic.has_value()) return &*record.pAsset->analytic;
    return nullptr;
}

// The record's solid placed at its footprint, for the footprint test (no mount needed).
bool qPlacedSolidShape(const TqPlacedGeometry& record, TqAnalyticPlacedSolid& out) {
    const TqAnalyticShapeDescriptor* descriptor = gRecordDescriptor(record);
    if (descriptor == nullptr) return false;
    out = TqAnalyticPlacedSolid{};
    out.descriptor = descriptor;
    // Doubling micrometres gives half-micrometres: 1500 becomes 3000. The z value here is plan y
    // with its own sign, opposite to world z.
    out.xUm2 = record.rect.xUm * 2;
    out.zUm2 = record.rect.yUm * 2;
    out.headingMilliDeg = record.rect.angleMilliDeg;
    return true;
}

}  // namespace

// Adds the mount height and the up or down sign to the plan solid. It fails for an uncertified
// transform, a vertical axis that is not plus or minus 1, or a height between two half-micrometre
// steps. The output may be partly filled by then, so read it only on true.
bool qPlacedGeometrySolid(const TqPlacedGeometry& record, TqAnalyticPlacedSolid& out) {
    if (!qPlacedSolidShape(record, out) || !record.qWorldTransformCertified) return false;
    const double axisY = record.worldTransform.axisY[1];
    if (!(std::fabs(std::fabs(axisY) - 1.0) <= kCertifyToleranceMm)) return false;
    if (!qHalfMicrometreLength(record.worldTransform.origin[1], 9.2233720368547758e18, out.baseYUm2)) return false;
    out.verticalSign = axisY > 0.0 ? 1 : -1;
    return true;
}

// Answers from a table of flags instead of searching the list each time. takenEntries says how
// much of the list is already in the table, so entries added since the last call are caught up
// first and each is read once. A lookup belongs to a single list that only grows; after a removal
// or with another list its answers would be wrong.
bool qConflictMoldListed(const std::vector<std::int32_t>& list, TqConflictMoldLookup& lookup, std::int32_t moldIndex) {
    // Records are built for valid mold indexes only; any other index is searched for.
    if (moldIndex < 0) return std::find(list.begin(), list.end(), moldIndex) != list.end();
    for (; lookup.takenEntries < list.size(); ++lookup.takenEntries) {
        const std::int32_t listed = list[lookup.takenEntries];
        if (listed < 0) continue;
        // An entry of 7 makes the table 8 long. The added one is a size_t, so the sum is not
        // formed in 32 bits.
        if (static_cast<std::size_t>(listed) >= lookup.qListed.size()) lookup.qListed.resize(listed + std::size_t{1});
        lookup.qListed[static_cast<std::size_t>(listed)] = true;
    }
    const auto index = static_cast<std::size_t>(moldIndex);
    return index < lookup.qListed.size() && lookup.qListed[index];
}

// Keeps the order of first appearance: adding 4, 2, 4 leaves 4, 2. The new entry reaches the table
// at the next query.
void oAddConflictMold(std::vector<std::int32_t>& list, TqConflictMoldLookup& lookup, std::int32_t moldIndex) {
    if (!qConflictMoldListed(list, lookup, moldIndex)) list.push_back(moldIndex);
}

// The total rises even when the cause has no slot in the table.
void oCountInconclusive(TqGeometryEvaluation& evaluation, TqVoxelInconclusiveCause cause) {
    evaluation.voxelInconclusiveCount += 1;
    const auto index = static_cast<std::uint32_t>(cause);
    if (index < evaluation.voxelInconclusiveCauses.size()) evaluation.voxelInconclusiveCauses[index] += 1;
}

namespace {

// What the walk over an imported mold's boxes needs to compare them with one solid. The solid's
// bounds and the threshold are in half-micrometres, while the walk delivers world boxes in
// millimetres.
struct TqShadowWalk {
    const TqAnalyticPlacedSolid* solid = nullptr;
    TqAnalyticBoxUm2 box;
    std::int64_t threshold = 0;
    double originHeightMm = 0.0;
    bool qRisingAxis = true;
    TqConvexShadowStats* stats = nullptr;
};

// Rounds outward so that the integer box contains the real one: 1.0002 to 1.0007 mm becomes 2000
// to 2002. NaN, infinity and values beyond 4e8 steps are refused.
bool qOutwardHalfMicrometres(double loMm, double hiMm, std::int64_t& lo, std::int64_t& hi) {
    const double a = std::floor(loMm * 2000.0);
    const double b = std::ceil(hiMm * 2000.0);
    if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 4e8 || std::fabs(b) > 4e8) return false;
    lo = static_cast<std::int64_t>(a);
    hi = static_cast<std::int64_t>(b);
    return true;
}

// Intervals that touch or overlap give 0; 0 to 10 and 25 to 40 give 15. The order is tested before
// subtracting, so the unsigned result cannot wrap.
std::uint64_t gAxisGap(std::int64_t aLo, std::int64_t aHi, std::int64_t bLo, std::int64_t bHi) {
    if (aHi < bLo) return static_cast<std::uint64_t>(bLo - aHi);
    if (bHi < aLo) return static_cast<std::uint64_t>(aLo - bHi);
    return 0;
}

// Serves inner nodes and leaves alike. True means that everything in the box is far enough away,
// so nothing below it has to be looked at. False opens a node, but on a leaf it means that the
// proof has failed.
bool qShadowVisit(void* context, const TqVoxelBounds& world, bool qLeaf) {
    auto& walk = *static_cast<TqShadowWalk*>(context);
    if (qLeaf) walk.stats->spanVisits += 1;
    TqAnalyticBoxUm2 box;
    const double o = walk.originHeightMm;
    // World z is negated plan y, so the sign changes and the two ends swap places: z from -8 to -5
    // becomes 5 to 8.
    const bool qFormed =
        qOutwardHalfMicrometres(world.minX, world.maxX, box.minX, box.maxX) &&
        qOutwardHalfMicrometres(-world.maxZ, -world.minZ, box.minZ, box.maxZ) &&
        (walk.qRisingAxis ? qOutwardHalfMicrometres(world.minY - o, world.maxY - o, box.minY, box.maxY)
                          : qOutwardHalfMicrometres(o - world.maxY, o - world.minY, box.minY, box.maxY));
    if (qFormed) {
        // Boxes within 4e8 half-micrometres: squared gaps stay below 2^63.
        const std::uint64_t gx = gAxisGap(box.minX, box.maxX, walk.box.minX, walk.box.maxX);
        const std::uint64_t gy = gAxisGap(box.minY, box.maxY, walk.box.minY, walk.box.maxY);
        const std::uint64_t gz = gAxisGap(box.minZ, box.maxZ, walk.box.minZ, walk.box.maxZ);
        // Comparing squares avoids a root: gaps of 30, 40 and 0 meet a threshold of 50, since 2500
        // >= 2500. Distance between the boxes proves distance between what they enclose; too
        // little proves nothing, and a leaf goes on to the solid test.
        const unsigned __int128 d2 = static_cast<unsigned __int128>(gx) * gx + static_cast<unsigned __int128>(gy) * gy +
                                     static_cast<unsigned __int128>(gz) * gz;
        const auto t = static_cast<std::uint64_t>(walk.threshold);
        const bool qAccepted = walk.threshold == 0 ? d2 > 0 : d2 >= static_cast<unsigned __int128>(t) * t;
        if (qAccepted) return true;
    }
    if (!qLeaf) {
        walk.stats->nodeVisits += 1;
        return false;  // open the node
    }
    // A leaf without an integer box cannot be proved clear.
    if (!qFormed) return false;
    TqAnalyticConvexDistanceStats solidStats;
    const TqAnalyticClearOutcome outcome = gTqAnalyticSolidBoxClear(*walk.solid, box, walk.threshold, &solidStats);
    walk.stats->iterations += solidStats.iterations;
    // A flag and not a count: it stays 1 however many leaves reach the limit.
    if (solidStats.iterationLimitRuns > 0) walk.stats->capHits = 1;
    return outcome == TqAnalyticClearOutcome::Clear;
}

// Streamed spans have no nodes to open, so each one is treated as a leaf.
bool qStreamShadowVisit(void* context, const TqVoxelBounds& world) { return qShadowVisit(context, world, true); }

}  // namespace

// Returns 0 when each span of the voxel mold is proved far enough from the solid, and 2 otherwise.
// A 2 does not mean that the molds are too close, only that this test has no proof. The voxel side
// must be an imported asset with a certified transform and a refine grid.
int gConvexShadowClear(const TqAnalyticPlacedSolid& solid, const TqPlacedGeometry& voxel, TqVoxelSpanCache& refineCache,
                       double gapMm, TqConvexShadowStats& stats) {
    if (!voxel.qCustom || voxel.pAsset == nullptr || qPlacedGeometryGenerated(voxel) ||
        !voxel.qWorldTransformCertified || voxel.pRefineGrid == nullptr) {
        return 2;
    }
    if (!std::isfinite(gapMm) || gapMm < 0.0) return 2;
    const double q = (gapMm + voxel.surfaceDeviationAllowanceMm) * 2000.0;
    if (!std::isfinite(q) || q < 0.0 || q > 2e8 || (gapMm == 0.0 && q >= 2e8)) return 2;
    // Rounds the gap plus allowance up to whole steps: 5 mm and 0.0002 mm give 10000.4 and so
    // 10001. At a gap of 0 the distance must exceed the allowance, so the next whole step is
    // taken: an allowance of 0.5 mm gives 1001.
    std::int64_t t = static_cast<std::int64_t>(std::ceil(q));
    if (gapMm == 0.0) t = static_cast<std::int64_t>(std::floor(q)) + 1;
    TqShadowWalk walk;
    walk.solid = &solid;
    walk.threshold = t;
    walk.originHeightMm = voxel.worldTransform.origin[1];
    walk.qRisingAxis = voxel.worldTransform.axisY[1] > 0.0;
    walk.stats = &stats;
    if (!qTqAnalyticPlacedSolidBounds(solid, walk.box)) return 2;
    // A budget of its own, so this test takes nothing from the one the voxel checks share.
    TqVoxelWorkBudget budget(1048576, 16777216);
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    TqVoxelWalkResult result = gTqVoxelCachedHierarchyEverySpanBounds(
        *voxel.pRefineGrid, voxel.worldTransform, refineCache, budget, &qShadowVisit, &walk, &cause);
    // When the cached index cannot be used, the same test runs again over plain spans. Other
    // causes are not retried. The cause is reset because the second walk reports into the same
    // variable.
    if (result == TqVoxelWalkResult::Abandoned &&
        (cause == TqVoxelInconclusiveCause::cacheBinding || cause == TqVoxelInconclusiveCause::indexUnavailable)) {
        cause = TqVoxelInconclusiveCause::none;
        result = gTqVoxelForEachSpanBounds(*voxel.pRefineGrid, voxel.worldTransform, budget, &qStreamShadowVisit, &walk,
                                           nullptr, nullptr, &cause);
    }
    return result == TqVoxelWalkResult::Completed ? 0 : 2;
}

namespace {

// The footprint the 2D test compares, in half-micrometres.
bool qPairFootprint(const TqPlacedGeometry& record, TqAnalyticPlacedFootprint& out) {
    TqAnalyticPlacedSolid solid;
    // A record with a descriptor answers by its full base or not at all; it does not fall back to
    // its rectangle.
    if (qPlacedSolidShape(record, solid)) return qTqAnalyticPlacedFullBaseFootprint(solid, out);
    if (record.qCustom || record.rect.wUm < 1 || record.rect.hUm < 1) return false;
    const std::int64_t x = record.rect.xUm * 2;
    const std::int64_t y = record.rect.yUm * 2;
    // A full width in micrometres is the same number as a half-width in half-micrometres, so no
    // factor is needed: a circle 200 µm across has a radius of 100 µm, which is 200 steps.
    const std::int64_t w = record.rect.wUm;
    const std::int64_t h = record.rect.hUm;
    out = TqAnalyticPlacedFootprint{};
    if (record.rect.qCircle) {
        if (w != h) return false;
        out.qRound = true;
        out.xUm2 = x;
        out.zUm2 = y;
        out.radiusUm2 = w;
        return true;
    }
    // The corners go round the rectangle, so neighbours in the list share an edge.
    for (const auto& [cx, cz] :
         {std::pair{x - w, y - h}, std::pair{x + w, y - h}, std::pair{x + w, y + h}, std::pair{x - w, y + h}}) {
        out.vertices.push_back({cx, cx, cz, cz});
    }
    return true;
}

// True for whole multiples of 30 degrees, 0 included: 120000 passes and 45000 does not.
bool qQuarterOfThirty(std::int32_t angle) { return angle % 30000 == 0; }

bool qFullBase(const TqPlacedGeometry& record) {
    const TqAnalyticShapeDescriptor* descriptor = gRecordDescriptor(record);
    return descriptor != nullptr && descriptor->qFullBaseFootprint;
}

// Everything one pair decision prepares once and uses at both gaps.
struct TqPairPlan {
    const TqPlacedGeometry* a = nullptr;
    const TqPlacedGeometry* b = nullptr;
    bool qFootprints = false;
    TqAnalyticPlacedFootprint footA;
    TqAnalyticPlacedFootprint footB;
    bool qSolids = false;
    TqAnalyticPlacedSolid solidA;
    TqAnalyticPlacedSolid solidB;
    bool qShadow = false;
    // Points at solidA or solidB of this same plan, so a plan must not be copied or moved once
    // this is set.
    const TqAnalyticPlacedSolid* shadowSolid = nullptr;
    const TqPlacedGeometry* shadowVoxel = nullptr;
    TqVoxelSpanCache* shadowCache = nullptr;
    bool qVoxel = false;
    // Stays 0 without voxel grids, so such a pair is never passed by the box distance and gets a
    // real test.
    double boxGapMm = 0.0;
};

// Undecided fails a pair just as NotClear does, but does not count as decided. Deadline ends the
// evaluation.
enum class TqGapVerdict { Clear, NotClear, Undecided, Deadline };

// Counts tests and not pairs: one pair can add a footprint and a solid query at each of two gaps.
void oCountAnalytic(TqGeometryEvaluation& e, TqAnalyticClearOutcome outcome) {
    e.geometryAnalyticQueries += 1;
    if (outcome == TqAnalyticClearOutcome::Clear) {
        e.geometryAnalyticClear += 1;
    } else if (outcome == TqAnalyticClearOutcome::Blocked) {
        e.geometryAnalyticNotClear += 1;
    } else {
        e.geometryAnalyticInconclusive += 1;
        e.geometryAnalyticFallbackQueries += 1;
    }
}

TqVoxelDecision gVoxelDefiniteClear(const TqPairPlan& plan, const TqPairSpanCaches& caches, double gapMm,
                                    TqVoxelWorkBudget& budget, TqGeometryEvaluation& e, const TqPairClearanceRun& run,
                                    TqVoxelInconclusiveCause& cause) {
    TqGeometryCancelBridge bridge{run.cancel, run.cancelContext};
    const TqVoxelCancelCallback cancel = run.cancel != nullptr ? &qGeometryCancelBridge : nullptr;
    TqVoxelQueryStats stats;
    e.geometryMask50Checks += 1;
    TqVoxelDecision decision =
        gTqVoxelDefiniteClear(*plan.a->pSearchGrid, plan.a->worldTransform, *caches.searchA, *plan.b->pSearchGrid,
                              plan.b->worldTransform, *caches.searchB, gapMm, budget, cancel, &bridge, &cause, &stats);
    // Coarse cells can bulge into a gap that finer ones leave free, so a NotClear from the search
    // grids is only a reason to ask the refine grids. Clear and inconclusive answers of the first
    // pass are final.
    if (decision == TqVoxelDecision::NotClear) {
        e.geometryMask30Checks += 1;
        // Cleared so that a cause reported afterwards belongs to the second query.
        cause = TqVoxelInconclusiveCause::none;
        decision = gTqVoxelDefiniteClear(*plan.a->pRefineGrid, plan.a->worldTransform, *caches.refineA,
                                         *plan.b->pRefineGrid, plan.b->worldTransform, *caches.refineB, gapMm, budget,
                                         cancel, &bridge, &cause, &stats);
    }
    e.geometryVoxelIndexBuilds += stats.indexBuilds;
    e.geometryVoxelIndexCacheHits += stats.indexCacheHits;
    e.geometryVoxelWorkUnits += stats.workUnits;
    e.geometryVoxelNodesVisited += stats.nodesVisited;
    e.geometryVoxelLeafChecks += stats.leafChecks;
    e.geometryVoxelStreamedSpans += stats.streamedSpans;
    // Durations only when profiling, like every other timer here: the answer of an unprofiled
    // solve must depend on its question alone, or two equal questions would answer apart.
    if (e.qProfiling) {
        e.geometryVoxelIndexBuildMs += stats.indexBuildMs;
        e.geometryVoxelDistanceMs += stats.distanceMs;
    }
    return decision;
}

// The analytic tests and their voxel fallback at one gap.
TqGapVerdict gDecideAtGap(const TqPairPlan& plan, const TqPairSpanCaches& caches, double gapMm,
                          TqVoxelWorkBudget& budget, TqGeometryEvaluation& e, const TqPairClearanceRun& run) {
    // The gaps come from whole micrometres, so rounding only removes the noise of the division: 5
    // mm gives 10000.
    const std::int64_t gapUm2 = static_cast<std::int64_t>(std::round(gapMm * 2000.0));
    TqAnalyticClearOutcome outcome = TqAnalyticClearOutcome::Inconclusive;
    {
        TqProfileTimer timer(e.qProfiling, e.geometryAnalyticMs);
        const bool qBothThirty =
            qQuarterOfThirty(plan.a->rect.angleMilliDeg) && qQuarterOfThirty(plan.b->rect.angleMilliDeg);
        // Footprints are asked first. If they are inconclusive and at least one mold lies off the
        // 30 degree steps, the solids get a turn; with both molds on those steps the question goes
        // straight to the voxels.
        if (plan.qFootprints) {
            outcome = gTqAnalyticFootprintsClear(plan.footA, plan.footB, gapUm2);
            oCountAnalytic(e, outcome);
            if (outcome == TqAnalyticClearOutcome::Inconclusive && plan.qSolids && !qBothThirty) {
                outcome = gTqAnalyticSolidsClear(plan.solidA, plan.solidB, gapUm2, nullptr);
                oCountAnalytic(e, outcome);
            }
        } else if (plan.qSolids) {
            outcome = gTqAnalyticSolidsClear(plan.solidA, plan.solidB, gapUm2, nullptr);
            oCountAnalytic(e, outcome);
        } else if (plan.qShadow) {
            // These numbers are thrown away, because the shadow counters of the evaluation belong
            // to the cross-check alone.
            TqConvexShadowStats dropped;
            const int shadow =
                gConvexShadowClear(*plan.shadowSolid, *plan.shadowVoxel, *plan.shadowCache, gapMm, dropped);
            // The shadow test can prove only that a pair is clear, so whatever else it says goes
            // on to the voxels.
            outcome = shadow == 0 ? TqAnalyticClearOutcome::Clear : TqAnalyticClearOutcome::Inconclusive;
            oCountAnalytic(e, outcome);
        }
    }
    if (outcome == TqAnalyticClearOutcome::Clear) return TqGapVerdict::Clear;
    if (outcome == TqAnalyticClearOutcome::Blocked) return TqGapVerdict::NotClear;
    // At least one side has no grids, so no test is left and the pair stays unproved.
    if (!plan.qVoxel) {
        oCountInconclusive(e, TqVoxelInconclusiveCause::internal);
        return TqGapVerdict::Undecided;
    }
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    const TqVoxelDecision decision = gVoxelDefiniteClear(plan, caches, gapMm, budget, e, run, cause);
    if (decision == TqVoxelDecision::Clear) return TqGapVerdict::Clear;
    if (decision == TqVoxelDecision::NotClear) return TqGapVerdict::NotClear;
    oCountInconclusive(e, cause);
    if (cause == TqVoxelInconclusiveCause::deadlineExpired) return TqGapVerdict::Deadline;
    return TqGapVerdict::Undecided;
}

// Two pieces of mold 3 that are too close give one conflict and one list entry, as the second add
// finds the index already listed.
void oFailPair(TqGeometryEvaluation& e, TqPairClearanceRun& run, const TqPlacedGeometry& a,
               const TqPlacedGeometry& b) {
    e.pairConflictCount += 1;
    oAddConflictMold(e.pairConflictMoldIndexes, run.pairConflicts, a.moldIndex);
    oAddConflictMold(e.pairConflictMoldIndexes, run.pairConflicts, b.moldIndex);
}

// A total and its subclass rise together: a native mold beside a generated one adds to the
// native-asset pairs and to the native-generated pairs.
void oCountPairClass(TqGeometryEvaluation& e, const TqPlacedGeometry& a, const TqPlacedGeometry& b) {
    if (!a.qCustom && !b.qCustom) {
        e.geometryNativeNativePairs += 1;
        return;
    }
    if (a.qCustom && b.qCustom) {
        e.geometryAssetAssetPairs += 1;
        const bool ga = qPlacedGeometryGenerated(a);
        const bool gb = qPlacedGeometryGenerated(b);
        (ga && gb ? e.geometryGeneratedGeneratedPairs
                  : (!ga && !gb ? e.geometryImportedImportedPairs : e.geometryGeneratedImportedPairs)) += 1;
        return;
    }
    e.geometryNativeAssetPairs += 1;
    const TqPlacedGeometry& custom = a.qCustom ? a : b;
    (qPlacedGeometryGenerated(custom) ? e.geometryNativeGeneratedPairs : e.geometryNativeImportedPairs) += 1;
}

// The convex-shadow cross-check of profiled evaluations; never changes a verdict.
void oShadowCrossCheck(const TqPairPlan& plan, const TqPairSpanCaches& caches, double gapMm, bool qFoundNotClear,
                       TqGeometryEvaluation& e) {
    const TqPlacedGeometry* generated = nullptr;
    const TqPlacedGeometry* imported = nullptr;
    TqVoxelSpanCache* cache = nullptr;
    // Only a generated shape beside an imported one is cross-checked, in either order. The cache
    // must be that of the imported side, because it is bound to that record's refine grid.
    if (qPlacedGeometryGenerated(*plan.a) && plan.b->qCustom && !qPlacedGeometryGenerated(*plan.b)) {
        generated = plan.a, imported = plan.b, cache = caches.refineB;
    } else if (qPlacedGeometryGenerated(*plan.b) && plan.a->qCustom && !qPlacedGeometryGenerated(*plan.a)) {
        generated = plan.b, imported = plan.a, cache = caches.refineA;
    }
    TqAnalyticPlacedSolid solid;
    if (generated == nullptr || !(gapMm >= 0.0) || !qPlacedGeometrySolid(*generated, solid)) return;
    TqProfileTimer timer(e.qProfiling, e.geometryConvexShadowMs);
    TqConvexShadowStats stats;
    const int verdict = gConvexShadowClear(solid, *imported, *cache, gapMm, stats);
    e.geometryConvexShadowQueries += 1;
    (verdict == 0 ? e.geometryConvexShadowClear : e.geometryConvexShadowInconclusive) += 1;
    // The shadow test proved a gap that the decision had called not clear, so the pair is booked
    // as a false reject.
    if (verdict == 0 && qFoundNotClear) e.geometryConvexShadowVoxelFalseRejects += 1;
    e.geometryConvexShadowIterations += stats.iterations;
    e.geometryConvexShadowIterationCapHits += stats.capHits;
    e.geometryConvexShadowVoxelNodeVisits += stats.nodeVisits;
    e.geometryConvexShadowVoxelSpanVisits += stats.spanVisits;
}

// Pairs not yet reached are unproved, so the layout cannot stay feasible.
void oDeadline(TqGeometryEvaluation& e) {
    e.qDeadlineExpired = true;
    e.qCustomFeasible = false;
}

}  // namespace

// False means a passed deadline only; a conflict returns true so that the loop goes on.
// measuredPairs rises before the tests and decidedPairs once the minimum is settled either way.
// The caller compares the two to certify the smallest distance, so a new exit must keep them in
// step.
bool qCheckPairClearance(const TqPlacedGeometry& a, const TqPlacedGeometry& b, const TqPairSpanCaches& caches,
                         TqVoxelWorkBudget& budget, TqGeometryEvaluation& e, TqPairClearanceRun& run) {
    if (qCancelled(run.cancel, run.cancelContext)) {
        oDeadline(e);
        return false;
    }
    // Molds on different spiders are not compared, nor do they reach the pair counters.
    if (a.qUpperSpider != b.qUpperSpider) return true;
    oCountPairClass(e, a, b);
    // Two native molds without descriptors are counted in their class but not measured, so they
    // have no part in the proved distance.
    if (!a.qCustom && !b.qCustom && !a.nativeDescriptor.has_value() && !b.nativeDescriptor.has_value()) return true;
    run.measuredPairs += 1;
    if (!a.qWorldTransformCertified || !b.qWorldTransformCertified) {
        oCountInconclusive(e, TqVoxelInconclusiveCause::internal);
        oFailPair(e, run, a, b);
        // Nothing is proved for this pair, so the proved distance drops to 0. decidedPairs is left
        // behind on purpose of the certificate, which then fails.
        run.smallestProvedMm = std::min(run.smallestProvedMm, 0.0);
        return true;
    }
    TqPairPlan plan;
    plan.a = &a;
    plan.b = &b;
    plan.qFootprints = qPairFootprint(a, plan.footA) && qPairFootprint(b, plan.footB);
    const bool qReadyA = qPlacedGeometrySolid(a, plan.solidA);
    const bool qReadyB = qPlacedGeometrySolid(b, plan.solidB);
    const bool qBothThirty = qQuarterOfThirty(a.rect.angleMilliDeg) && qQuarterOfThirty(b.rect.angleMilliDeg);
    // When both molds lie on 30 degree steps and fill their base, the footprints carry the
    // comparison and the solids are left out.
    plan.qSolids = qReadyA && qReadyB && !(qBothThirty && qFullBase(a) && qFullBase(b));
    // Wants a solid without grids and off the 30 degree steps against an imported mold with a
    // refine grid. Each such pair lacks grids on one side, so the voxel test could not decide it.
    const auto shadowSide = [](bool qReady, const TqPlacedGeometry& s, const TqPlacedGeometry& v) {
        return qReady && !qQuarterOfThirty(s.rect.angleMilliDeg) && s.pRefineGrid == nullptr && v.qCustom &&
               !qPlacedGeometryGenerated(v) && v.pRefineGrid != nullptr;
    };
    if (shadowSide(qReadyA, a, b)) {
        plan.qShadow = true, plan.shadowSolid = &plan.solidA, plan.shadowVoxel = &b, plan.shadowCache = caches.refineB;
    } else if (shadowSide(qReadyB, b, a)) {
        plan.qShadow = true, plan.shadowSolid = &plan.solidB, plan.shadowVoxel = &a, plan.shadowCache = caches.refineA;
    }
    plan.qVoxel =
        a.pSearchGrid != nullptr && a.pRefineGrid != nullptr && b.pSearchGrid != nullptr && b.pRefineGrid != nullptr;
    {
        TqProfileTimer timer(e.qProfiling, e.geometryAabbChecksMs);
        e.geometryBoundsChecks += 1;
        if (plan.qVoxel) {
            const double gap = std::sqrt(gTqVoxelBoxDistanceSquared(a.worldBounds, b.worldBounds));
            // Each surface may deviate from its grid by its allowance, so both are taken off: a
            // box gap of 12 mm with allowances of 0.5 and 0.25 leaves 11.25.
            plan.boxGapMm = std::max(gap - a.surfaceDeviationAllowanceMm - b.surfaceDeviationAllowanceMm, 0.0);
        }
    }
    const double d = plan.boxGapMm;
    TqGapVerdict atMinimum = TqGapVerdict::Clear;
    // Boxes far enough apart prove the pair without another test. The tolerance matters when the
    // minimum is 0: touching boxes have d = 0 and would otherwise pass as clear.
    if (!(d > kCertifyToleranceMm && d >= run.minimumMm)) {
        atMinimum = gDecideAtGap(plan, caches, run.minimumMm, budget, e, run);
        if (atMinimum == TqGapVerdict::Deadline) {
            oDeadline(e);
            return false;
        }
    }
    if (run.qShadowDiagnostics) oShadowCrossCheck(plan, caches, run.minimumMm, atMinimum == TqGapVerdict::NotClear, e);
    // A pair that misses the minimum also misses the target, so both counts rise. Only NotClear is
    // a decision; an undecided pair fails as well but costs the certificate.
    if (atMinimum != TqGapVerdict::Clear) {
        oFailPair(e, run, a, b);
        e.targetShortfallPairCount += 1;
        run.smallestProvedMm = std::min(run.smallestProvedMm, 0.0);
        if (atMinimum == TqGapVerdict::NotClear) run.decidedPairs += 1;
        return true;
    }
    // No second test is needed when the boxes already keep the target or the target equals the
    // minimum.
    bool qTarget = (d >= run.targetMm && d > kCertifyToleranceMm) || run.targetMm <= run.minimumMm;
    if (!qTarget) {
        const TqGapVerdict atTarget = gDecideAtGap(plan, caches, run.targetMm, budget, e, run);
        if (atTarget == TqGapVerdict::Deadline) {
            oDeadline(e);
            return false;
        }
        qTarget = atTarget == TqGapVerdict::Clear;
        if (run.qShadowDiagnostics)
            oShadowCrossCheck(plan, caches, run.targetMm, atTarget == TqGapVerdict::NotClear, e);
    }
    if (!qTarget) e.targetShortfallPairCount += 1;
    // Records the gap that was proved, not the real distance. With a minimum of 5 and a target of
    // 8, a pair that keeps both contributes 8 and one that keeps only the minimum contributes 5;
    // the run holds the smallest of them. An undecided target still counts as decided, because the
    // minimum is proved.
    run.smallestProvedMm = std::min(run.smallestProvedMm, qTarget ? run.targetMm : run.minimumMm);
    run.decidedPairs += 1;
    return true;
}
