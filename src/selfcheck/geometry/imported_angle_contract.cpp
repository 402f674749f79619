/*
 * Exercises the preparation of mask pairs for angles that an imported asset's table does not list.
 * The test loads an archive built in memory, prepares angles directly and through a registry, and
 * checks which source row was chosen, whether equal requests give equal results, whether the
 * derived grids enclose the turned source, and which status each refused request returns. A
 * separate helper then places boxes at 45 degrees and lets the layout evaluation decide clear and
 * overlapping pairs. Nearly all checks add an error text and go on, so one run can report several
 * failures.
 */
#include "selfcheck/geometry/imported_angle_contract.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "geometry/archive_reader.h"
#include "geometry/imported_angle.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace zarncli {

namespace {

using TqStatus = TqImportedAnglePreparationStatus;

// The test's ordinary limits are the preparation defaults: 4000000 source cells, 64000000
// target cells, 16000000 candidate cells, 268435456 output bytes, no cancel callback.
const TqImportedAnglePreparationLimits kLimits{};

// Asks for cancellation at the first poll, which makes the cancelled case independent of timing.
// The context pointer is ignored.
bool qAlwaysCancel(void*) { return true; }

// Only the number of angles varies between callers. The resident limit of 536870912 bytes is twice
// the output limit of a single preparation, so in the one-angle registry the count is what runs
// out, not the memory.
TqImportedAngleAuthorityRegistryLimits gRegistryLimits(std::uint32_t maxPreparedAngles) {
    TqImportedAngleAuthorityRegistryLimits limits;
    limits.maxPreparedAngles = maxPreparedAngles;
    limits.maxResidentBytes = 536870912;
    limits.preparation = kLimits;
    return limits;
}

// The source grids of the row a preparation was made from, when the asset holds both.
struct TqSourceGrids {
    const TqGeometryVoxelGrid* search = nullptr;
    const TqGeometryVoxelGrid* refine = nullptr;
};

// Looks the row up by the source angle recorded in the preparation, so the grids compared are the
// ones it was derived from. On false, out may be untouched or hold only one grid, and must not be
// dereferenced.
bool qSourceGrids(const TqGeometryAsset& asset, const TqImportedAnglePreparation& p, TqSourceGrids& out) {
    const TqGeometryOrientation* row = gTqGeometryOrientation(asset, p.sourceOrientationMilliDeg);
    if (row == nullptr) return false;
    out.search = gTqGeometryVoxelGrid(asset, row->searchMember);
    out.refine = gTqGeometryVoxelGrid(asset, row->refineMember);
    return out.search != nullptr && out.refine != nullptr;
}

// Call only after qSourceGrids has returned true, since both pointers are dereferenced. The two
// levels are checked with the same turn, because they form one pair.
bool qBothLevelsEnclose(const TqSourceGrids& source, const TqImportedAnglePreparation& p) {
    return qImportedAngleLevelEnclosesNominal(*source.search, p.search.derivedGrid, p.deltaAngleMilliDeg) &&
           qImportedAngleLevelEnclosesNominal(*source.refine, p.refine.derivedGrid, p.deltaAngleMilliDeg);
}

// A clear and an overlapping pair of the imported box at 45 degrees, once beside itself and once
// beside a native box: the 3D check must prepare the angle and decide both pairs.
bool qCollisionRoutingDecides() {
    TqMold imported;
    imported.footprintXUm = 100000;
    imported.footprintZUm = 100000;
    imported.heightUm = 100000;
    imported.weightKg = 1;
    // Copied before the asset is bound, so this box has the same size but no geometry asset of its
    // own.
    TqMold native = imported;
    oBindGeometryAssetFixture(imported, gGeometryAssetFixture(100, 100, 100));

    TqImportedAngleAuthorityRegistry registry(gRegistryLimits(16));
    std::int64_t x = 0;
    std::int64_t z = 0;
    std::int64_t height = 0;
    // The extents of the turned box become the width and height of both rectangles. For a 100 mm
    // square at 45 degrees the exact side is about 141.4 mm, far less than the 600 mm between the
    // two centres.
    const bool qImportedExtents = qTqMoldAuthorityExtentsAtOrientation(imported, 45000, x, z, height, &registry, true);

    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 3150000;
    arm.straightSpiderDiameterUm = 2800000;
    arm.centerDeadHeightUm = 420000;
    TqLayoutResult layout;
    // The spider radius is set first because the two calls below take the layout as input.
    layout.spiderRadiusUm = arm.gSpiderDiameterUm() / 2;
    layout.sphereRadiusUm = gLayoutSphereRadiusUm(layout, arm);
    layout.centerGapUm = gLayoutCenterGapUm(layout, arm);
    layout.upperPlacedRects = {
        {.moldIndex = 0, .xUm = -300000, .yUm = 0, .wUm = x, .hUm = z, .angleMilliDeg = 45000},
        {.moldIndex = 1, .xUm = 300000, .yUm = 0, .wUm = x, .hUm = z, .angleMilliDeg = 45000},
    };
    // A reference into the vector, so each later change of position is seen by gEvaluate, which
    // captures the layout by reference. Adding a rectangle after this point could leave it
    // dangling.
    TqFootprintRect& second = layout.upperPlacedRects[1];
    const TqLayoutRuleProfile rules;
    const auto gEvaluate = [&](const TqMold& other) {
        return gEvaluateLayoutGeometry(layout, {imported, other}, arm, rules, nullptr, nullptr, nullptr, false, true);
    };

    const TqGeometryEvaluation e1 = gEvaluate(imported);
    // Both boxes now share one centre and overlap completely.
    second.xUm = layout.upperPlacedRects[0].xUm;
    const TqGeometryEvaluation e2 = gEvaluate(imported);

    // Back to the clear position for the native box, whose own extents then replace the imported
    // ones in this rectangle.
    second.xUm = 300000;
    const bool qNativeExtents =
        qTqMoldAuthorityExtentsAtOrientation(native, 45000, second.wUm, second.hUm, height, nullptr, false);
    const TqGeometryEvaluation e3 = gEvaluate(native);
    second.xUm = layout.upperPlacedRects[0].xUm;
    const TqGeometryEvaluation e4 = gEvaluate(native);

    // The pair counters matter as much as the verdicts: a clear result counts only if exactly one
    // pair went through the expected route, and an overlap only if exactly one conflict was found.
    return qImportedExtents && qNativeExtents && e1.qCustomFeasible && e1.geometryImportedImportedPairs == 1 &&
           !e2.qCustomFeasible && e2.pairConflictCount == 1 && e3.qCustomFeasible &&
           e3.geometryNativeImportedPairs == 1 && !e4.qCustomFeasible && e4.pairConflictCount == 1;
}

}  // namespace

// The checks build on one loaded asset; pa, the automatic preparation for 46 degrees, is used
// again further down for the comparison with its source grids.
TqCliLayoutTestResult gImportedAnglePreparationContractTest() {
    TqCliLayoutTestResult result;
    result.title = L"imported arbitrary-angle preparation keeps paired conservative authority";
    std::vector<std::wstring>& errors = result.errors;

    const std::vector<std::uint8_t> archive =
        gGeometryPackageV3Fixture("", false, false, false, false, kTqShadowGeometrySources, kTqIdentitySourceToMount,
                                  TqV3AnalyticFixtureMutation::None, false);
    const std::shared_ptr<const TqGeometryAsset> loaded = gLoadGeometryPackageBytes(archive);
    // The reader throws for every refusal; an empty answer would be its own fault.
    if (loaded == nullptr) throw std::logic_error("the geometry archive reader answered no asset");
    const TqGeometryAsset& asset = *loaded;
    // Both angles are in thousandths of a degree. A source of -1 leaves the choice of row to the
    // preparation, while any other value used here names the row.
    const auto gPrepare = [&asset](std::int32_t target, std::int32_t source,
                                   const TqImportedAnglePreparationLimits& limits = kLimits) {
        return gPrepareTqImportedAngle(asset, target, source, limits);
    };

    // 30 degrees is already in the table, so an automatic request is answered with CatalogueAngle
    // and not with a derived pair.
    if (gPrepare(30000, -1).status != TqStatus::CatalogueAngle) {
        errors.emplace_back(L"a published row was replaced by a derived row");
    }

    // Naming the row makes the preparation run even for a listed angle. With no turn at all, the
    // derived members must be the row's own and the transform intervals must have no width.
    const TqImportedAnglePreparation zero = gPrepare(0, 0);
    const TqGeometryOrientation* zeroRow = gTqGeometryOrientation(asset, 0);
    if (zero.status != TqStatus::Ready || zeroRow == nullptr ||
        zero.search.derivedContentMember != zeroRow->searchMember ||
        zero.refine.derivedContentMember != zeroRow->refineMember ||
        zero.search.metrics.maxTransformIntervalWidthNumerator != 0 ||
        zero.refine.metrics.maxTransformIntervalWidthNumerator != 0) {
        errors.emplace_back(L"zero delta did not preserve source bytes");
    }

    // 46 degrees lies 14 from the row at 60 and 16 from the row at 30, so 60000 wins. The turn is
    // 46000 - 60000 = -14000, stored as 346000 after adding a full circle.
    const TqImportedAnglePreparation pa = gPrepare(46000, -1);
    const TqImportedAnglePreparation pb = gPrepare(46000, -1);
    if (pa.status != TqStatus::Ready || pa.sourceOrientationMilliDeg != 60000 || pa.sourceGridAngleMilliDeg != 60000 ||
        pa.deltaAngleMilliDeg != 346000) {
        errors.emplace_back(L"nearest paired source row was not selected");
    }
    // The keys are tested for content first; otherwise two empty keys would pass as equal.
    if (pa.workKey.empty() || pa.authorityFingerprint.empty() || pa.workKey != pb.workKey ||
        pa.authorityFingerprint != pb.authorityFingerprint ||
        pa.search.derivedContentMember != pb.search.derivedContentMember ||
        pa.refine.derivedContentMember != pb.refine.derivedContentMember) {
        errors.emplace_back(L"derived authority identity was not deterministic");
    }

    TqImportedAngleAuthorityRegistry registry(gRegistryLimits(16));
    const auto first = registry.gAcquire(asset, 46000);
    const auto again = registry.gAcquire(asset, 46000);
    // first != again compares the returned pointers themselves, so an equal but newly made pair
    // would fail. The byte count must equal one search and one refine output, which shows that the
    // second request was not charged again.
    if (first->status != TqStatus::Ready || first != again || registry.gPreparedAngleCount() != 1 ||
        registry.gResidentBytes() != first->search.metrics.outputByteCount + first->refine.metrics.outputByteCount) {
        errors.emplace_back(L"request registry did not pin and reuse one immutable pair");
    }
    // The count is read after the lookup, so an entry created by gFind would be noticed.
    if (registry.gFind(asset, 47000) != nullptr || registry.gPreparedAngleCount() != 1) {
        errors.emplace_back(L"read-only imported-angle lookup allocated a missing authority");
    }

    // Room for one angle: 46000 fills it, and 47000 must come back as an object with a
    // ResourceLimit status, since the result is dereferenced directly.
    TqImportedAngleAuthorityRegistry single(gRegistryLimits(1));
    const bool qFirstReady = single.gAcquire(asset, 46000)->status == TqStatus::Ready;
    if (!qFirstReady || single.gAcquire(asset, 47000)->status != TqStatus::ResourceLimit) {
        errors.emplace_back(L"request angle-count limit did not fail closed");
    }

    TqSourceGrids paSource;
    // qSourceGrids stands first so that the pointers are read only once they are filled. The else
    // branch below relies on the same order.
    if (!qSourceGrids(asset, pa, paSource) ||
        pa.search.derivedGrid.distanceErrorMm != paSource.search->distanceErrorMm ||
        pa.refine.derivedGrid.distanceErrorMm != paSource.refine->distanceErrorMm || !pa.search.derivedGrid.qSolid ||
        !pa.refine.derivedGrid.qSolid) {
        errors.emplace_back(L"source authority metadata was not preserved");
    } else if (!qBothLevelsEnclose(paSource, pa)) {
        errors.emplace_back(L"derived cells omitted an oracle intersection");
    }

    // Small turns from the first row, turns either way from the second, and turns past a
    // quarter and three quarters.
    struct TqPair {
        std::int32_t target;
        std::int32_t source;
    };
    // Turns are stored as positive angles, so 29000 from row 30000 is checked as 359000, and 75000
    // from the same row as 45000.
    const TqPair representative[] = {{1000, 0},      {5000, 0},      {10000, 0},     {15000, 0},
                                     {45000, 0},     {315000, 0},    {29000, 30000}, {25000, 30000},
                                     {20000, 30000}, {15000, 30000}, {75000, 30000}, {275000, 0}};
    for (const TqPair& pair : representative) {
        const TqImportedAnglePreparation p = gPrepare(pair.target, pair.source);
        TqSourceGrids source;
        // The order protects the last call: the grids are looked up only for a ready preparation
        // and compared only when both were found.
        if (p.status != TqStatus::Ready || !qSourceGrids(asset, p, source) || !qBothLevelsEnclose(source, p)) {
            errors.emplace_back(L"representative fixed-point enclosure failed");
            break;
        }
    }

    // The same 30 degrees that was refused as a listed angle above, now derived from row 0 because
    // the source is named. The turn is therefore the full 30000.
    const TqImportedAnglePreparation held = gPrepare(30000, 0);
    if (held.status != TqStatus::Ready || held.sourceOrientationMilliDeg != 0 || held.deltaAngleMilliDeg != 30000) {
        errors.emplace_back(L"held-out source-row override did not stay paired");
    }

    // A single output cell cannot hold the turned mask, so the preparation has to stop with a
    // status and not deliver a partial grid.
    TqImportedAnglePreparationLimits bounded = kLimits;
    bounded.maxOutputCells = 1;
    if (gPrepare(46000, -1, bounded).status != TqStatus::ResourceLimit) {
        errors.emplace_back(L"bounded preparation did not fail closed");
    }
    TqImportedAnglePreparationLimits cancelled = kLimits;
    cancelled.cancel = qAlwaysCancel;
    if (gPrepare(46000, -1, cancelled).status != TqStatus::Cancelled) {
        errors.emplace_back(L"cancelled preparation did not fail closed");
    }
    // 45001 is one thousandth past a whole degree; only whole degrees are accepted as targets.
    if (gPrepare(45001, -1).status != TqStatus::InvalidAngle) {
        errors.emplace_back(L"imported preparation accepted sub-degree input");
    }

    if (!qCollisionRoutingDecides()) {
        errors.emplace_back(L"manual imported collision routing did not decide clear and overlap pairs");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
