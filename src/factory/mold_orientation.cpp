/*
 * Decides which angles a mold may take and how large it is at each, from one of two sources: the
 * footprint fields of a native mold or the geometry asset of a bound one. Size questions go first
 * to the licensed orientations, then to an imported angle already prepared by the thread's policy,
 * then to a new preparation or the analytic shape, as gTqMoldManualAngleCapability allows.
 * Analytic spans are computed in half micrometres and grid extents in millimetres; both are
 * converted to whole micrometres at the end.
 */
#include "factory/mold_orientation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

#include "geometry/analytic_builder.h"
#include "geometry/asset_identity.h"
#include "geometry/certified_trig.h"
#include "geometry/imported_angle.h"
#include "geometry/placed_solid.h"
#include "geometry/shape_definition.h"
#include "layout_state/layout_thread_state.h"

namespace zarncli {

namespace {

constexpr std::int32_t kQuarterTurn = 90000;
constexpr std::int32_t kFullTurn = 360000;
// The highest angle a stored orientation may have; one above it voids the asset's whole list.
constexpr std::int32_t kLargestAngle = 359999;

using Kind = TqMoldManualAngleCapabilityKind;

// Both texts must be empty. A mold with just one of them is not native, and it fails the asset
// check too, so it has no licensed angle.
bool qNative(const TqMold& mold) { return mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty(); }

// Half-micrometre span to whole micrometres, rounding up for spans of 0 or more.
std::int64_t gUmOfUm2Span(std::int64_t span) { return (span + 1) / 2; }

// Millimetres held as a double to micrometres, ties away from zero; false when out of range.
bool qUmOfMm(double mm, std::int64_t& out) {
    const double um = mm * 1000.0;
    // The bound lies below the 64-bit limit of about 9.22e18, so llround cannot overflow; NaN and
    // infinity are caught by isfinite.
    if (!std::isfinite(um) || std::fabs(um) >= 9.0e18) return false;
    out = std::llround(um);
    return true;
}

// The % operator keeps the sign of the dividend, so -90000 modulo 360000 is first -90000 and
// becomes 270000 here.
std::int32_t gPositiveModulo(std::int64_t value, std::int32_t modulus) {
    std::int64_t r = value % modulus;
    if (r < 0) r += modulus;
    return static_cast<std::int32_t>(r);
}

// X and Z spans (Um2) of the descriptor placed at the origin and turned by the heading.
bool qPlacedSpans(const TqAnalyticShapeDescriptor& descriptor, std::int32_t heading, std::int64_t& spanX,
                  std::int64_t& spanZ) {
    TqAnalyticPlacedSolid solid;
    // The solid just points at the descriptor, which has to stay alive until the bounds are
    // computed.
    solid.descriptor = &descriptor;
    solid.xUm2 = 0;
    solid.zUm2 = 0;
    solid.headingMilliDeg = heading;
    solid.baseYUm2 = 0;
    solid.verticalSign = 1;
    TqAnalyticBoxUm2 box;
    if (!qTqAnalyticPlacedSolidBounds(solid, box)) return false;
    spanX = box.maxX - box.minX;
    spanZ = box.maxZ - box.minZ;
    return true;
}

// Height comes from the unturned bounds because a heading turns the shape about the vertical axis.
// A span of 5 half micrometres becomes 3 um. The outputs are written even when the answer is
// false.
bool qAnswerUm2(std::int64_t spanX, std::int64_t spanZ, const TqAnalyticBoxUm2& bounds, std::int64_t& x,
                std::int64_t& z, std::int64_t& height) {
    x = gUmOfUm2Span(spanX);
    z = gUmOfUm2Span(spanZ);
    height = gUmOfUm2Span(bounds.maxY - bounds.minY);
    return x > 0 && z > 0 && height >= 0;
}

// Tries the exact answers first: quarter turns, round shapes, then the precomputed heading table.
// Placing the solid and taking its bounds is the last resort.
bool qAnalyticEffectiveExtents(const TqAnalyticShapeDescriptor& d, std::int32_t angle, std::int64_t& x, std::int64_t& z,
                               std::int64_t& height) {
    const std::int64_t dX = d.boundsUm2.maxX - d.boundsUm2.minX;
    const std::int64_t dZ = d.boundsUm2.maxZ - d.boundsUm2.minZ;
    if (angle % kQuarterTurn == 0) {
        // An odd number of quarter turns swaps X and Z: 270000 / 90000 = 3 swaps, 180000 gives 2
        // and does not. No trigonometry is involved, so no rounding enters.
        const bool qOdd = (angle / kQuarterTurn) % 2 != 0;
        return qOdd ? qAnswerUm2(dZ, dX, d.boundsUm2, x, z, height) : qAnswerUm2(dX, dZ, d.boundsUm2, x, z, height);
    }
    // A round base has the same X and Z spans at every heading, so the angle is ignored.
    if (d.kind == TqAnalyticShapeKind::sphere ||
        ((d.kind == TqAnalyticShapeKind::cylinder || d.kind == TqAnalyticShapeKind::frustum) && d.qFullBaseFootprint)) {
        return qAnswerUm2(dX, dZ, d.boundsUm2, x, z, height);
    }
    for (const TqAnalyticHeadingVertices& row : d.headingTable) {
        if (static_cast<std::int64_t>(row.headingMilliDeg) != angle) continue;
        // A row without vertices counts as no row, and the placed bounds below answer instead.
        if (row.vertices.empty()) break;
        std::int64_t minX = row.vertices.front().minX;
        std::int64_t maxX = row.vertices.front().maxX;
        std::int64_t minZ = row.vertices.front().minZ;
        std::int64_t maxZ = row.vertices.front().maxZ;
        // Each vertex is itself a box, so the hull takes the lowest minimum and the highest
        // maximum rather than one point per vertex.
        for (const TqAnalyticVertexBoxUm2& v : row.vertices) {
            minX = std::min(minX, v.minX);
            maxX = std::max(maxX, v.maxX);
            minZ = std::min(minZ, v.minZ);
            maxZ = std::max(maxZ, v.maxZ);
        }
        return qAnswerUm2(maxX - minX, maxZ - minZ, d.boundsUm2, x, z, height);
    }
    std::int64_t spanX = 0;
    std::int64_t spanZ = 0;
    if (!qPlacedSpans(d, angle, spanX, spanZ)) return false;
    return qAnswerUm2(spanX, spanZ, d.boundsUm2, x, z, height);
}

// Extents of a ready preparation at the requested angle: its derived grids are baked at the
// target's quarter-turn base, so what remains is a quarter turn.
bool qPreparationExtents(const TqImportedAnglePreparation& p, std::int32_t angle, std::int64_t& x, std::int64_t& z,
                         std::int64_t& height) {
    // The turn still to be made from the angle at which the grids were derived: 120000 with grids
    // at 30000 leaves 90000, which swaps X and Z. Any remainder that is no quarter turn is refused
    // by the grid pair function.
    const std::int32_t relative =
        gPositiveModulo(static_cast<std::int64_t>(angle) + kFullTurn - p.derivedGridAngleMilliDeg, kFullTurn);
    return qTqGridPairExtentsAtQuarterTurn(p.search.derivedGrid, p.refine.derivedGrid, relative, x, z, height);
}

}  // namespace

TqMoldOrient gTqCheckedMoldOrient(std::int64_t milliDeg) {
    // The range is tested on the 64-bit value before the cast, so a huge number cannot turn into a
    // valid angle by conversion.
    if (milliDeg < 0 || milliDeg >= kFullTurn) {
        throw std::invalid_argument("mold angle must be in [0, 360000) milli-degrees");
    }
    return static_cast<TqMoldOrient>(milliDeg);
}

std::int32_t gTqMoldOrientQuarterTurnIndex(TqMoldOrient orientation) {
    // This test comes first, so -1 is reported as no quarter turn, while -90000 passes it and
    // fails the range test below.
    if (orientation % kQuarterTurn != 0) throw std::invalid_argument("mold angle is not a quarter turn");
    if (orientation < 0 || orientation >= kFullTurn) throw std::invalid_argument("invalid quarter-turn mold angle");
    return orientation / kQuarterTurn;
}

TqOrientMarker gTqOrientMarkerAssignment(TqMoldOrient orientation) {
    if (orientation % kQuarterTurn != 0 || orientation < 0 || orientation >= kFullTurn) {
        throw std::invalid_argument("v2 report marker requires a quarter-turn mold angle");
    }
    const std::int32_t index = orientation / kQuarterTurn;
    const bool qFirstFace = index % 2 == 0;
    // Even quarter turns use the first face and odd ones the second; from half a turn on the
    // marker is reversed. So 90000 gives {0, 1, false} and 180000 gives {1, 0, true}.
    return {qFirstFace ? 1 : 0, qFirstFace ? 0 : 1, index >= 2};
}

bool qTqGeometryOrientationEnabled(const TqGeometryAsset& asset, TqMoldOrient orientation) {
    return gTqGeometryOrientation(asset, gOrientationMilliDeg(orientation)) != nullptr;
}

// False for a native mold as well, so a false answer alone does not tell a native mold from one
// whose asset cannot be used; callers ask qNative for that.
bool qTqMoldHasUsableGeometryAsset(const TqMold& mold) {
    if (qNative(mold)) return false;
    if (!qTqGeometryAssetId(mold.geometryAssetId)) return false;
    if (mold.geometryAssetRevision.empty()) return false;
    const TqGeometryAsset* asset = mold.geometryAsset.get();
    if (asset == nullptr) return false;
    // The loaded asset must be the one the mold names, in the same revision; otherwise sizes would
    // come from a different geometry.
    if (asset->assetId != mold.geometryAssetId || asset->revision != mold.geometryAssetRevision) return false;
    return asset->qValidated && asset->qAuthoritative && asset->qConservativeSolid;
}

std::vector<std::int32_t> gTqMoldLicensedOrientations(const TqMold& mold) {
    if (qNative(mold)) return {0, kQuarterTurn};
    if (!qTqMoldHasUsableGeometryAsset(mold)) return {};
    std::vector<std::int32_t> angles;
    angles.reserve(mold.geometryAsset->orientations.size());
    for (const TqGeometryOrientation& o : mold.geometryAsset->orientations) {
        // One angle out of range empties the whole list instead of dropping that single row.
        if (o.angleMilliDeg > kLargestAngle) return {};
        angles.push_back(o.angleMilliDeg);
    }
    return angles;
}

bool qTqMoldUsesNonLegacyOrientationTable(const TqMold& mold) {
    if (!mold.geometryAsset || !mold.geometryAsset->qValidated) return false;
    // The comparison includes order, so a list of 90000 then 0 differs too. So does the empty list
    // of a validated asset that fails another check of usability.
    return gTqMoldLicensedOrientations(mold) != std::vector<std::int32_t>{0, kQuarterTurn};
}

bool qTqMoldOrientationLicensed(const TqMold& mold, TqMoldOrient orientation) {
    const std::vector<std::int32_t> angles = gTqMoldLicensedOrientations(mold);
    return std::find(angles.begin(), angles.end(), gOrientationMilliDeg(orientation)) != angles.end();
}

bool qTqMoldEffectiveExtentsAtOrientation(const TqMold& mold, TqMoldOrient orientation, std::int64_t& xUm,
                                          std::int64_t& zUm, std::int64_t& heightUm) {
    const std::int32_t angle = gOrientationMilliDeg(orientation);
    if (!qTqMoldOrientationLicensed(mold, orientation)) return false;
    // Past the licence check, a mold without a usable asset is a native one, because an unusable
    // asset licenses no angle.
    if (!qTqMoldHasUsableGeometryAsset(mold)) {
        if (!qNative(mold) || angle % kQuarterTurn != 0) return false;
        const bool qSwap = angle == kQuarterTurn || angle == 3 * kQuarterTurn;
        xUm = qSwap ? mold.footprintZUm : mold.footprintXUm;
        zUm = qSwap ? mold.footprintXUm : mold.footprintZUm;
        heightUm = mold.heightUm;
        return xUm > 0 && zUm > 0;
    }
    const TqGeometryAsset& asset = *mold.geometryAsset;
    // An analytic shape takes precedence over voxel grids, and its answer is final even when
    // false.
    if (asset.analytic.has_value()) return qAnalyticEffectiveExtents(*asset.analytic, angle, xUm, zUm, heightUm);
    const TqGeometryOrientation* row = gTqGeometryOrientation(asset, angle);
    if (row == nullptr) return false;
    const TqGeometryVoxelGrid* search = gTqGeometryVoxelGrid(asset, row->searchMember);
    const TqGeometryVoxelGrid* refine = gTqGeometryVoxelGrid(asset, row->refineMember);
    if (search == nullptr || refine == nullptr) return false;
    // A row may reuse a grid stored at another angle: a row at 90000 whose grid angle is 0 gives a
    // relative turn of 90000, and X and Z are swapped.
    const std::int32_t relative =
        gPositiveModulo(static_cast<std::int64_t>(angle) - row->gridAngleMilliDeg + kFullTurn, kFullTurn);
    return qTqGridPairExtentsAtQuarterTurn(*search, *refine, relative, xUm, zUm, heightUm);
}

bool qTqGridPairExtentsAtQuarterTurn(const TqGeometryVoxelGrid& search, const TqGeometryVoxelGrid& refine,
                                     std::int32_t relativeAngleMilliDeg, std::int64_t& xUm, std::int64_t& zUm,
                                     std::int64_t& heightUm) {
    const TqGeometryExtents a = gTqGeometryEffectiveExtents(search);
    const TqGeometryExtents b = gTqGeometryEffectiveExtents(refine);
    // Both grids must have occupied cells; an empty one gives no extents to combine.
    if (!a.qOccupied || !b.qOccupied) return false;
    // The union of both grids is measured, so neither the search nor the refine grid reaches
    // beyond the answer.
    const double ex = std::max(a.maxX, b.maxX) - std::min(a.minX, b.minX);
    const double ez = std::max(a.maxZ, b.maxZ) - std::min(a.minZ, b.minZ);
    // Height is the highest occupied Y, not top minus bottom, so it is measured from Y = 0.
    const double top = std::max(a.maxY, b.maxY);
    double x = 0.0;
    double z = 0.0;
    if (relativeAngleMilliDeg == 0 || relativeAngleMilliDeg == 2 * kQuarterTurn) {
        x = ex;
        z = ez;
    } else if (relativeAngleMilliDeg == kQuarterTurn || relativeAngleMilliDeg == 3 * kQuarterTurn) {
        x = ez;
        z = ex;
    } else {
        return false;
    }
    // The extents are millimetres until here: 12.3456 becomes 12346 um.
    if (!qUmOfMm(x, xUm) || !qUmOfMm(z, zUm) || !qUmOfMm(top, heightUm)) return false;
    return xUm > 0 && zUm > 0 && heightUm >= 0;
}

bool qTqMoldAuthorityExtentsAtOrientation(const TqMold& mold, TqMoldOrient orientation, std::int64_t& xUm,
                                          std::int64_t& zUm, std::int64_t& heightUm,
                                          TqImportedAngleAuthorityRegistry* registry, bool qPrepare) {
    const std::int32_t angle = gOrientationMilliDeg(orientation);
    // The published geometry answers first; the steps below serve angles it does not cover.
    if (qTqMoldEffectiveExtentsAtOrientation(mold, orientation, xUm, zUm, heightUm)) return true;

    const tqlayout::TqShapeProposalPolicy* policy = tqlayout::gpShapeProposalPolicy;
    // The policy belongs to the calling thread and applies just to the asset it names. This step
    // looks up a preparation and starts none, so it works with qPrepare false too.
    if (policy != nullptr &&
        tqlayout::qShapeProposalKindIs(*policy, tqlayout::TqShapeProposalKind::ImportedRadialFan) &&
        policy->pImportedAngles != nullptr && mold.geometryAsset && mold.geometryAssetId == policy->assetId) {
        const auto prepared = policy->pImportedAngles->gFind(*mold.geometryAsset, angle);
        if (prepared && prepared->status == TqImportedAnglePreparationStatus::Ready) {
            // Once a ready preparation is found its answer is final; a false is not followed by
            // another attempt.
            return qPreparationExtents(*prepared, angle, xUm, zUm, heightUm);
        }
    }

    const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(mold);
    if (capability.kind == Kind::ImportedAnglePreparation && qPrepare) {
        // Without a registry from the caller a temporary one is built, and it ends with this call.
        // Pass a registry to let several calls share preparations.
        std::optional<TqImportedAngleAuthorityRegistry> own;
        if (registry == nullptr) registry = &own.emplace();
        const auto prepared = registry->gAcquire(*mold.geometryAsset, angle);
        if (prepared->status != TqImportedAnglePreparationStatus::Ready) return false;
        return qPreparationExtents(*prepared, angle, xUm, zUm, heightUm);
    }
    // An imported angle with qPrepare false ends here, as does a mold with no manual capability.
    if (capability.kind != Kind::AnalyticMilliDegree && capability.kind != Kind::RotationHasNoGeometricEffect) {
        return false;
    }
    // The capability has already checked that both footprint sides are equal and at least 1, so
    // the circle's size holds at any angle.
    if (qNative(mold) && mold.qCircleFootprint) {
        xUm = mold.footprintXUm;
        zUm = mold.footprintZUm;
        heightUm = mold.heightUm;
        return true;
    }
    // Declared outside the branch because descriptor may point at it until the end of the method.
    TqAnalyticShapeDescriptor native;
    const TqAnalyticShapeDescriptor* descriptor = nullptr;
    if (qNative(mold)) {
        if (!qTqMoldNativeAnalyticDescriptor(mold, native)) return false;
        descriptor = &native;
    } else {
        if (!mold.geometryAsset || !mold.geometryAsset->analytic.has_value()) return false;
        descriptor = &*mold.geometryAsset->analytic;
    }
    const TqAnalyticBoxUm2& bounds = descriptor->boundsUm2;
    // Within one turn a native box arrives here at 180000 and 270000, since its licence covers
    // just 0 and 90000.
    if (angle % kQuarterTurn == 0) {
        const std::int64_t dX = bounds.maxX - bounds.minX;
        const std::int64_t dZ = bounds.maxZ - bounds.minZ;
        const bool qSwap = angle == kQuarterTurn || angle == 3 * kQuarterTurn;
        return qSwap ? qAnswerUm2(dZ, dX, bounds, xUm, zUm, heightUm) : qAnswerUm2(dX, dZ, bounds, xUm, zUm, heightUm);
    }
    std::int64_t spanX = 0;
    std::int64_t spanZ = 0;
    if (!qPlacedSpans(*descriptor, angle, spanX, spanZ)) return false;
    return qAnswerUm2(spanX, spanZ, bounds, xUm, zUm, heightUm);
}

// Starts from CatalogueOnly with resolution 0 and raises it where the geometry allows. Callers can
// therefore read a resolution of 0 as no manual angle.
TqMoldManualAngleCapability gTqMoldManualAngleCapability(const TqMold& mold) {
    TqMoldManualAngleCapability capability;
    capability.angleKernelVersion = gTqCertifiedAngleKernelVersion();
    if (qNative(mold)) {
        // A native mold needs three positive dimensions, and a round one equal sides, or no shape
        // can be built from it.
        if (mold.footprintXUm < 1 || mold.footprintZUm < 1 || mold.heightUm < 1 ||
            (mold.qCircleFootprint && mold.footprintXUm != mold.footprintZUm)) {
            capability.diagnostic = kTqGeometryAuthorityUnavailable;
            return capability;
        }
        capability.kind = mold.qCircleFootprint ? Kind::RotationHasNoGeometricEffect : Kind::AnalyticMilliDegree;
        capability.manualAngleResolutionMilliDeg = 1;
        return capability;
    }
    if (!qTqMoldHasUsableGeometryAsset(mold)) {
        capability.diagnostic = kTqGeometryAuthorityUnavailable;
        return capability;
    }
    const TqGeometryAsset& asset = *mold.geometryAsset;
    // Neither a shape definition nor an analytic descriptor means the asset has grids alone, so an
    // angle has to be prepared, in steps of 1000 milli-degrees.
    if (asset.shapeDefinitionId.empty() && !asset.analytic.has_value()) {
        capability.kind = Kind::ImportedAnglePreparation;
        capability.manualAngleResolutionMilliDeg = 1000;
        capability.importedAnglePreparationAvailable = true;
        return capability;
    }
    if (!asset.shapeDefinitionId.empty() && asset.analytic.has_value()) {
        const TqAnalyticShapeDescriptor& d = *asset.analytic;
        // A sphere is round whatever its mount; a cylinder or frustum is round from above just
        // when upright. Lying down, its footprint changes with the heading.
        bool qRound = d.kind == TqAnalyticShapeKind::sphere;
        if (const auto* cylinder = std::get_if<TqCylinderDefinition>(&d.definition)) {
            qRound = qRound || cylinder->mount == TqShapeMount::upright;
        } else if (const auto* frustum = std::get_if<TqFrustumDefinition>(&d.definition)) {
            qRound = qRound || frustum->mount == TqShapeMount::upright;
        }
        capability.kind = qRound ? Kind::RotationHasNoGeometricEffect : Kind::AnalyticMilliDegree;
        capability.manualAngleResolutionMilliDeg = 1;
        return capability;
    }
    // Reached when the asset has a shape definition id or an analytic descriptor but not both.
    capability.diagnostic = kTqImportedAnglePreparationNotAvailable;
    return capability;
}

std::string_view gTqMoldManualAngleCapabilityKey(TqMoldManualAngleCapabilityKind kind) {
    switch (kind) {
        case Kind::CatalogueOnly: return "CatalogueOnly";
        case Kind::AnalyticMilliDegree: return "AnalyticMilliDegree";
        case Kind::ImportedAnglePreparation: return "ImportedAnglePreparation";
        case Kind::RotationHasNoGeometricEffect: return "RotationHasNoGeometricEffect";
    }
    // Reached when the value is none of the enumerators, for example after a cast from a number.
    return "Unknown";
}

// Leaves out imported angles, which have to be prepared first and come in whole degrees.
bool qTqMoldHasAnalyticMilliDegreeAuthority(const TqMold& mold) {
    const Kind kind = gTqMoldManualAngleCapability(mold).kind;
    return kind == Kind::AnalyticMilliDegree || kind == Kind::RotationHasNoGeometricEffect;
}

// The circle flag does not count for an asset-bound mold, whose form comes from its asset.
bool qTqMoldAuthorityCircle(const TqMold& mold) { return mold.qCircleFootprint && qNative(mold); }

bool qTqMoldNativeAnalyticDescriptor(const TqMold& mold, TqAnalyticShapeDescriptor& out) {
    if (!qNative(mold) || mold.footprintXUm < 1 || mold.footprintZUm < 1 || mold.heightUm < 1) return false;
    TqShapeDefinition definition;
    if (!mold.qCircleFootprint) {
        // Height comes first in the definition, then X and Z; both sizes are 64-bit micrometres,
        // so a swapped order would still compile.
        definition = TqBoxDefinition{mold.heightUm, mold.footprintXUm, mold.footprintZUm};
    } else {
        if (mold.footprintXUm != mold.footprintZUm) return false;
        definition = TqCylinderDefinition{mold.heightUm, mold.footprintXUm, TqShapeMount::upright};
    }
    const std::string id = gTqGeneratedShapeDefinitionId(definition);
    const std::string sha = gTqGeneratedShapeDefinitionSha256(definition);
    if (id.empty() || sha.empty()) return false;
    // out is filled before validation, so after a false answer it may hold a rejected descriptor.
    out = gBuildTqAnalyticShapeDescriptor(definition, id, sha, gTqAnalyticCatalogueHeadingsDeg());
    return gValidateTqAnalyticShapeDescriptor(out).code == TqAnalyticShapeDiagnosticCode::Ok;
}

bool qTqMoldManualAngleAuthorized(const TqMold& mold, TqMoldOrient orientation) {
    // A licensed angle passes whatever the resolution: an imported asset that lists 22500 accepts
    // it although 22500 is no whole degree.
    if (qTqMoldOrientationLicensed(mold, orientation)) return true;
    const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(mold);
    // Rules out CatalogueOnly, whose resolution of 0 would make the next line divide by zero.
    if (capability.manualAngleResolutionMilliDeg < 1) return false;
    // At a resolution of 1000, 45000 passes and 45500 leaves 500 and is refused; at 1 the
    // remainder is zero for every angle.
    if (gOrientationMilliDeg(orientation) % capability.manualAngleResolutionMilliDeg != 0) return false;
    return capability.kind == Kind::AnalyticMilliDegree || capability.kind == Kind::ImportedAnglePreparation ||
           capability.kind == Kind::RotationHasNoGeometricEffect;
}

}  // namespace zarncli
