/*
 * Checks a mold's shape identity in three independent steps: the fields among themselves, the
 * definition behind a generated shape, and the size of the attached mesh. Each check stops at its
 * first failure, which fixes the one path and message the caller sees. The binding and envelope
 * checks pass a mold they do not apply to, so a pass there does not mean that an asset is
 * attached.
 */
#include "service/files/mold_geometry_checks.h"

#include <cmath>

#include "factory/mold_orientation.h"
#include "foundation/int128.h"
#include "geometry/asset_identity.h"

namespace zarncli {

namespace {

constexpr std::string_view kImportedStep = "importedStep";
constexpr std::string_view kPublishedAsset = "publishedAsset";
constexpr std::string_view kGeneratedDefinition = "generatedDefinition";

// The result is false in every case, so a check can report and leave in one return statement.
bool qFail(const std::string& basePath, std::string_view suffix, std::string_view message, std::string& outPath,
           std::string& outMessage) {
    outPath = basePath + std::string(suffix);
    outMessage = message;
    return false;
}

// (maximum - minimum) in whole micrometres, halves away from zero; an extent that no 64-bit
// count can hold (or that is not a number) stays outside every tolerance.
bool qExtentWithinOneMicrometre(double minimumMm, double maximumMm, std::int64_t micrometres) {
    const double extent = std::round((maximumMm - minimumMm) * 1000.0);
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // A NaN fails both comparisons and is turned away here too. The cast below needs this guard,
    // since converting a double outside the 64-bit range is undefined.
    if (!(extent > -kLimit && extent < kLimit)) return false;
    // The subtraction is done in 128 bits because two 64-bit counts of opposite sign could
    // overflow. With 120000 expected, an extent of 120001 passes and 120002 does not.
    const TqInt128 difference = TqInt128{static_cast<std::int64_t>(extent)} - micrometres;
    return difference >= -1 && difference <= 1;
}

}  // namespace

// An empty source kind is allowed only while the other three identity fields are empty as well. A
// kind that is set needs both an asset id and a revision, and the definition id goes with
// generatedDefinition alone.
bool qValidateMoldGeometrySourceState(const TqMold& mold, const std::string& basePath, std::string& outPath,
                                      std::string& outMessage) {
    const std::string& kind = mold.geometrySourceKind;
    const bool qExplicit = !kind.empty();
    const bool qGenerated = kind == kGeneratedDefinition;
    if (qExplicit && !qGenerated && kind != kImportedStep && kind != kPublishedAsset) {
        return qFail(basePath, ".geometrySourceKind", "geometrySourceKind is not supported", outPath, outMessage);
    }
    if (qExplicit && !qTqGeometryAssetId(mold.geometryAssetId)) {
        return qFail(basePath, ".geometryAssetId", "an explicit geometry source requires a canonical asset ID", outPath,
                     outMessage);
    }
    if (qExplicit && mold.geometryAssetRevision.empty()) {
        return qFail(basePath, ".geometryAssetRevision", "an explicit geometry source requires a nonempty asset revision",
                     outPath, outMessage);
    }
    if (qGenerated && !qTqGeometryAssetId(mold.shapeDefinitionId)) {
        return qFail(basePath, ".shapeDefinitionId", "generatedDefinition requires a canonical definition ID", outPath,
                     outMessage);
    }
    if (qExplicit && !qGenerated && !mold.shapeDefinitionId.empty()) {
        return qFail(basePath, ".shapeDefinitionId", "shapeDefinitionId is only valid for generatedDefinition", outPath,
                     outMessage);
    }
    if (!qExplicit && !mold.shapeDefinitionId.empty()) {
        return qFail(basePath, ".shapeDefinitionId", "shapeDefinitionId requires generatedDefinition source kind",
                     outPath, outMessage);
    }
    // Either field is enough to fail, but the path names the asset id even when only the revision
    // is filled.
    if (!qExplicit && (!mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty())) {
        return qFail(basePath, ".geometryAssetId", "geometry assets require an explicit shape source", outPath,
                     outMessage);
    }
    return true;
}

bool qValidateGeneratedShapeBinding(const TqMold& mold, const std::string& basePath, std::string& outPath,
                                    std::string& outMessage) {
    if (mold.geometrySourceKind != kGeneratedDefinition) return true;
    const TqGeometryAsset* asset = mold.geometryAsset.get();
    // The null test must come first, as a generated mold may have no asset attached. An asset with
    // the right definition id but no definition hash is refused too.
    if (asset != nullptr && asset->shapeDefinitionId == mold.shapeDefinitionId &&
        !asset->shapeDefinitionSha256.empty()) {
        return true;
    }
    return qFail(basePath, ".shapeDefinitionId", "generatedDefinition does not match the version 3 geometry archive provenance",
                 outPath, outMessage);
}

bool qValidateMoldGeometryEnvelope(const TqMold& mold, const std::string& basePath, std::string& outPath,
                                   std::string& outMessage) {
    // A revision without an id still counts as naming an asset and goes on to the checks below.
    if (mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty()) return true;
    if (!qTqMoldHasUsableGeometryAsset(mold)) {
        return qFail(basePath, ".geometryAssetId", "the active shape is missing, invalid, or does not match its saved identity",
                     outPath, outMessage);
    }
    // Reading through the asset pointer relies on the usability check above having passed.
    const TqGeometryMesh& mesh = mold.geometryAsset->collisionMesh;
    // The mesh's Y axis is the height, while X and Z span the footprint. The sides are compared as
    // they stand, so a mesh turned by 90 degrees fails unless its sides agree within the
    // tolerance.
    if (qExtentWithinOneMicrometre(mesh.minX, mesh.maxX, mold.footprintXUm) &&
        qExtentWithinOneMicrometre(mesh.minZ, mesh.maxZ, mold.footprintZUm) &&
        qExtentWithinOneMicrometre(mesh.minY, mesh.maxY, mold.heightUm)) {
        return true;
    }
    // The suffix is empty because any of the three extents may be the one that differs, so the
    // path is the mold itself.
    return qFail(basePath, "", "shape dimensions do not match the verified geometry archive bounds", outPath, outMessage);
}

}  // namespace zarncli
