/*
 * Builds small, repeatable geometry archives in memory, so that tests need no files on disk.
 * Sample or computed grids and a mesh are encoded into named members, and a manifest written as
 * plain text refers to them by those names. The manifest starts with a placeholder id; sealing
 * computes the real id from the manifest and the members and writes it in. Packing into ZIP bytes
 * is a separate last step that does not seal. A test that edits the parts in between must
 * therefore seal again if the id is to match.
 */
#include "support/archive_builder.h"

#include <algorithm>
#include <cmath>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_member.h"
#include "geometry/asset_identity.h"
#include "geometry/mesh_member.h"
#include "geometry/shape_definition.h"
#include "geometry/voxel_member.h"
#include "support/layout_fixtures.h"
#include "support/voxel_fixtures.h"

namespace zarntest {

namespace {

// Sealing replaces everything up to the closing quote, so the length of this text does not matter.
const std::string kIdPlaceholder = "sha256:" + std::string(64, '0');

// Angles are in thousandths of a degree. The member names go in without escaping, so they must
// hold no quote or backslash.
std::string gOrientationJson(std::int32_t angle, std::int32_t grid, const std::string& search,
                             const std::string& refine) {
    return "{\"angleMilliDeg\": " + std::to_string(angle) + ", \"gridAngleMilliDeg\": " + std::to_string(grid) +
           ", \"search\": \"" + search + "\", \"refine\": \"" + refine + "\"}";
}

// Returns a key and its object without a trailing comma, so the caller must put it last. Only the
// triangle count is passed in; the deviation of 0.25 and the single closed component are fixed
// here and must be kept in step with gSampleTetrahedronMesh.
std::string gValidationJson(std::size_t triangles) {
    return "\"validation\": {\"authoritative\": true, \"watertight\": true, \"triangleCount\": " +
           std::to_string(triangles) +
           ", \"closedComponentCount\": 1, \"openComponentCount\": 0, \"maxSurfaceDeviationMm\": 0.25}";
}

// The name is derived from the grid itself, so an archive finds equal grids under equal names.
TqArchiveMember gVoxelMember(const zarncli::TqGeometryVoxelGrid& grid) {
    return {zarncli::gTqGeometryVoxelMemberName(grid), zarncli::gEncodeGeometryVoxelGrid(grid)};
}

// A stand-in for a binary glTF preview; the reader carries it without parsing it.
std::vector<std::uint8_t> gPreviewBytes() { return {'g', 'l', 'T', 'F', 2, 0, 0, 0, 0xFF, 0x00, 0x7F}; }

// The generated archive of the definition, its three grid pairs made by `grid(family, cell size)`.
template <class TGrid>
TqGeometryArchiveParts gGeneratedParts(const zarncli::TqShapeDefinition& definition, TGrid grid) {
    // The id and the hash go into both the analytic descriptor and the manifest's source entry,
    // which is how the two are bound together.
    const std::string definitionId = zarncli::gTqGeneratedShapeDefinitionId(definition);
    const std::string definitionSha = zarncli::gTqGeneratedShapeDefinitionSha256(definition);
    std::vector<std::int32_t> headingsDeg;
    // Whole degrees here, thousandths of a degree in the orientations below; both loops must give
    // the same twelve headings, 0 to 330.
    for (std::int32_t d = 0; d < 360; d += 30) {
        headingsDeg.push_back(d);
    }
    const zarncli::TqAnalyticShapeDescriptor descriptor =
        zarncli::gBuildTqAnalyticShapeDescriptor(definition, definitionId, definitionSha, headingsDeg);

    const zarncli::TqGeometryMesh mesh = gSampleTetrahedronMesh();
    TqGeometryArchiveParts parts;
    parts.members = {{"preview.glb", gPreviewBytes()},
                     {"collision.zmesh", zarncli::gEncodeGeometryMesh(mesh)},
                     {"analytic.zshape", zarncli::gEncodeTqAnalyticShapeDescriptor(descriptor)}};
    std::vector<TqArchiveMember> searches;
    std::vector<TqArchiveMember> refines;
    for (std::uint32_t family = 0; family < 3; ++family) {
        // Both lists get an entry for every family, even when the grid is shared, because the
        // orientations look names up by family number.
        searches.push_back(gVoxelMember(grid(family, 50)));
        refines.push_back(gVoxelMember(grid(family, 30)));
        // Families whose grids are equal (a round shape) share one content-named member.
        for (const TqArchiveMember* member : {&searches.back(), &refines.back()}) {
            // Without this check a shared grid would be packed twice under one name. Three
            // different families give 3 + 6 = 9 members; a shape whose grids are all equal gives 3
            // + 2 = 5.
            const bool qNew = std::none_of(parts.members.begin(), parts.members.end(),
                                           [member](const TqArchiveMember& m) { return m.name == member->name; });
            if (qNew) parts.members.push_back(*member);
        }
    }
    std::string orientations;
    for (std::int32_t angle = 0; angle < 360000; angle += 30000) {
        // Whole quarter turns are taken off, and the rest selects the grid. For 240000 the rest is
        // 60000, which is family 2; the other 180000 is two quarter turns.
        const std::int32_t grid = angle % 90000;
        const auto family = static_cast<std::size_t>(grid / 30000);
        orientations += (orientations.empty() ? "" : ",\n      ") +
                        gOrientationJson(angle, grid, searches[family].name, refines[family].name);
    }
    // The definition is listed as not included, and no member carries it: the archive holds only
    // its hash and id. "analytic.zshape" must stay the same as the member name above.
    parts.manifest =
        "{\n  \"schema\": \"zarn.geometry.asset.v3\",\n  \"assetId\": \"" + kIdPlaceholder +
        "\",\n  \"revision\": \"r1\",\n  \"units\": \"mm\",\n  \"sources\": [{\"format\": "
        "\"zarn.shape.definition.v1\", "
        "\"generatorProfile\": \"zarn.shape.generator.v1\", \"name\": \"shape-definition.json\", \"role\": "
        "\"mold_shell\", \"included\": false, \"sha256\": \"" +
        definitionSha + "\", \"shapeDefinitionId\": \"" + definitionId +
        "\"}],\n  \"states\": {\"cycleSolid\": {\"analytic\": \"analytic.zshape\"}},\n"
        "  \"mountFrame\": {\n    \"coordinateSystem\": \"right-handed-x-right-y-mount-normal-z-forward\",\n"
        "    \"sourceToMount\": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],\n"
        "    \"orientations\": [\n      " +
        orientations + "\n    ]\n  },\n  " + gValidationJson(mesh.triangles.size()) + "\n}\n";
    // Must come last, since the id depends on the manifest and on every member.
    oSealGeometryArchive(parts);
    return parts;
}

}  // namespace

zarncli::TqGeometryMesh gSampleTetrahedronMesh() {
    zarncli::TqGeometryMesh mesh;
    mesh.vertices = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
    // The corners of each triangle run so that its normal points outwards, and each edge is shared
    // by two triangles in opposite directions, which is what makes the mesh closed.
    mesh.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    // The bounds are set by hand and must follow any change to the vertices.
    mesh.minX = mesh.minY = mesh.minZ = 0;
    mesh.maxX = mesh.maxY = mesh.maxZ = 100;
    mesh.maxSurfaceDeviationMm = 0.25;
    mesh.qWatertight = true;
    return mesh;
}

zarncli::TqGeometryVoxelGrid gSampleVoxelGrid(std::uint32_t cellSizeMm, bool qSolid, std::uint32_t variant) {
    zarncli::TqGeometryVoxelGrid grid;
    grid.cellSizeMm = cellSizeMm;
    // Any size other than 30 gets two cells per axis.
    const std::uint32_t n = cellSizeMm == 30 ? 3 : 2;
    grid.countX = grid.countY = grid.countZ = n;
    grid.originX = -1;
    grid.originY = 0;
    grid.originZ = -1;
    grid.distanceErrorMm = 1.0 + variant;
    const std::uint64_t cells = std::uint64_t{n} * n * n;
    // Sets one bit per cell: 8 cells give 0xFF, 27 give 0x7FFFFFF. All cells must fit in one word
    // with room for the shift, so four per axis, 64 cells, would not work.
    grid.words = {(std::uint64_t{1} << cells) - 1};
    grid.qSolid = qSolid;
    return grid;
}

TqGeometryArchiveParts gImportedArchiveParts() {
    const zarncli::TqGeometryMesh mesh = gSampleTetrahedronMesh();
    const TqArchiveMember search = gVoxelMember(gSampleVoxelGrid(50, true));
    const TqArchiveMember refine = gVoxelMember(gSampleVoxelGrid(30, true));
    TqGeometryArchiveParts parts;
    std::string orientations;
    // The headings are whole quarter turns, so the grid angle is 0 for all four and one pair of
    // grids serves them.
    for (std::int32_t angle : {0, 90000, 180000, 270000}) {
        orientations +=
            (orientations.empty() ? "" : ",\n      ") + gOrientationJson(angle, 0, search.name, refine.name);
    }
    parts.manifest =
        "{\n  \"schema\": \"zarn.geometry.asset.v3\",\n  \"assetId\": \"" + kIdPlaceholder +
        "\",\n  \"units\": \"mm\",\n  \"sources\": [{\"format\": \"stl\", \"name\": \"shell.stl\"}],\n"
        "  \"mountFrame\": {\n    \"coordinateSystem\": \"right-handed-x-right-y-mount-normal-z-forward\",\n"
        "    \"orientations\": [\n      " +
        orientations + "\n    ]\n  },\n  " + gValidationJson(mesh.triangles.size()) + "\n}\n";
    parts.members = {
        {"preview.glb", gPreviewBytes()}, {"collision.zmesh", zarncli::gEncodeGeometryMesh(mesh)}, search, refine};
    oSealGeometryArchive(parts);
    return parts;
}

TqGeometryArchiveParts gGeneratedArchiveParts() {
    zarncli::TqBoxDefinition box;
    box.heightUm = 400000;
    box.xSpanUm = 600000;
    box.zSpanUm = 500000;
    // The grids do not follow the box's size. The family number serves as the variant, giving
    // distance errors of 1, 2 and 3 and so three distinct pairs.
    return gGeneratedParts(
        box, [](std::uint32_t family, std::uint32_t cellSizeMm) { return gSampleVoxelGrid(cellSizeMm, true, family); });
}

TqGeometryArchiveParts gGeneratedArchiveParts(const zarncli::TqShapeDefinition& definition) {
    return gGeneratedParts(definition, [&definition](std::uint32_t family, std::uint32_t cellSizeMm) {
        const double turn = family * 30.0 * 3.14159265358979323846 / 180.0;
        const zarncli::TqGeometryColumnPredicate qSolid = gTurnedColumnPredicate(definition, turn);
        // The factor 1.5 exceeds the square root of 2, the most by which turning a square
        // stretches its half side. A half span of 300 mm gives 9 cells of 50 mm or 15 of 30 mm,
        // reaching 450 mm either way.
        const auto cells = static_cast<std::int32_t>(std::ceil(gShapePlanHalfSpanMm(definition) * 1.5 / cellSizeMm));
        // Signed on purpose: multiplying by the unsigned cell size would wrap the negative lower
        // bound.
        const auto edge = static_cast<std::int32_t>(cellSizeMm);
        return zarncli::gGeometryColumnMaskFixture(cellSizeMm, -cells * edge, cells * edge,
                                                   std::ceil(gShapeHeightMm(definition)), qSolid);
    });
}

std::string gPayloadAssetId(const TqGeometryArchiveParts& parts) {
    std::vector<zarncli::TqGeometryPayloadMember> payload;
    // The manifest enters in its identity form, not as its raw text. The id is stored in the
    // manifest it is computed from, so that form must not depend on the stored value.
    payload.push_back({"manifest.identity.json", gBytes(zarncli::gGeometryManifestIdentityJson(parts.manifest))});
    for (const TqArchiveMember& member : parts.members) {
        payload.push_back({member.name, member.bytes});
    }
    return zarncli::gGeometryAssetId(payload);
}

void oSealGeometryArchive(TqGeometryArchiveParts& parts) {
    // The spacing is part of the search, so a manifest laid out differently ends in the exception
    // below.
    const std::string key = "\"assetId\": \"";
    const std::size_t at = parts.manifest.find(key);
    if (at == std::string::npos) {
        throw std::logic_error("fixture manifest has no assetId to seal");
    }
    const std::size_t valueAt = at + key.size();
    const std::size_t valueEnd = parts.manifest.find('"', valueAt);
    // The id is computed in full before the text changes.
    parts.manifest.replace(valueAt, valueEnd - valueAt, gPayloadAssetId(parts));
}

// The compression level cannot affect the id, which is computed from the uncompressed bytes.
std::vector<std::uint8_t> gGeometryArchiveBytes(const TqGeometryArchiveParts& parts, int compressionLevel) {
    std::vector<zarncli::TqZipMember> members;
    members.push_back({"manifest.json", gBytes(parts.manifest)});
    for (const TqArchiveMember& member : parts.members) {
        members.push_back({member.name, member.bytes});
    }
    return zarncli::gWriteZipPackage(members, compressionLevel);
}

// The reference points into parts.members and is no longer valid once that vector grows. Changing
// the bytes through it leaves the stored id as it was until the parts are sealed again.
TqArchiveMember& gArchiveMember(TqGeometryArchiveParts& parts, std::string_view name) {
    for (TqArchiveMember& member : parts.members) {
        if (member.name == name) {
            return member;
        }
    }
    throw std::logic_error("fixture has no member " + std::string(name));
}

void oReplaceOnce(std::string& text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        throw std::logic_error("fixture text not found: " + std::string(from));
    }
    // Later occurrences stay, so `from` needs enough surrounding text to pick out the intended
    // place.
    text.replace(at, from.size(), to);
}

}  // namespace zarntest
