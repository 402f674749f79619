/*
 * Checks a decoded geometry asset held in memory and reports the first broken rule as a diagnostic
 * carrying a code, the member to blame and a message; an empty diagnostic means the check passed.
 * gValidateGeometryAsset runs numbered stages in order and calls the mesh, voxel grid and
 * orientation checks on the way. The order matters: later stages dereference, index or group data
 * whose presence and ranges were settled by earlier ones. Nothing here changes the asset, and the
 * limits passed in cap the mesh and voxel sizes and the mesh coordinates.
 */
#include "geometry/geometry_validation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "geometry/analytic_descriptor.h"
#include "geometry/asset_identity.h"
#include "geometry/voxel_member.h"

namespace zarncli {

namespace {

using Code = TqGeometryDiagnosticCode;

const std::string kMeshMember = "collision.zmesh";
const std::string kManifestMember = "manifest.json";
const std::string kAnalyticMember = "analytic.zshape";

// Finite and not negative; -0.0 passes.
bool qValidNonNegative(double value) { return std::isfinite(value) && !(value < 0.0); }

TqGeometryDiagnostic gOrientationFinding(const std::wstring& message) {
    return TqGeometryDiagnostic(Code::InvalidOrientation, kManifestMember, message);
}

}  // namespace

// Result order is min x, y, z, then max x, y, z, so vertices (1,5,0) and (3,2,0) give
// {1,2,0,3,5,0}. An empty list gives six zeros, the same as a single point at the origin, so
// callers must rule out emptiness themselves.
std::array<double, 6> gGeometryMeshVertexBounds(const std::vector<std::array<double, 3>>& vertices) {
    std::array<double, 6> bounds{};
    if (vertices.empty()) {
        return bounds;
    }
    // Seeding from a real vertex instead of zeros matters: a mesh lying wholly at x = 10 to 20
    // would otherwise report a minimum x of 0.
    bounds = {vertices[0][0], vertices[0][1], vertices[0][2], vertices[0][0], vertices[0][1], vertices[0][2]};
    for (const auto& v : vertices) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            bounds[axis] = std::min(bounds[axis], v[axis]);
            bounds[axis + 3] = std::max(bounds[axis + 3], v[axis]);
        }
    }
    return bounds;
}

bool qGeometryMeshBoundsMatch(const std::array<double, 6>& a, const std::array<double, 6>& b) {
    for (std::size_t i = 0; i < 6; ++i) {
        // Absolute tolerance per component, not relative to size. Written as a negated <= so that
        // a NaN on either side counts as a mismatch.
        if (!(std::fabs(a[i] - b[i]) <= 0.0001)) {
            return false;
        }
    }
    return true;
}

// True when each undirected edge is used by exactly two triangles. A tetrahedron passes: 4
// triangles give 12 entries, which form 6 keys seen twice. A lone triangle fails because its three
// keys appear once. Expects triangles with three distinct indices, which gValidateGeometryMesh has
// checked before calling.
bool qGeometryMeshEdgesManifold(const std::vector<std::array<std::uint32_t, 3>>& triangles) {
    if (triangles.empty()) {
        return false;
    }
    // Sorted keys (smaller index, larger index) stand in for an ordered edge map: the same
    // counts with one allocation.
    std::vector<std::uint64_t> edges;
    edges.reserve(triangles.size() * 3);
    for (const auto& t : triangles) {
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t a = t[i];
            const std::uint32_t b = t[(i + 1) % 3];
            // The smaller index goes in the high 32 bits, so an edge walked 7 to 3 or 3 to 7
            // yields the same key, (3 << 32) | 7.
            edges.push_back((static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b));
        }
    }
    std::sort(edges.begin(), edges.end());
    // After sorting, equal keys are adjacent, so j - i is the number of triangles on one edge: 1
    // means an open border, 3 or more means too many faces meet there.
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) {
            ++j;
        }
        if (j - i != 2) {
            return false;
        }
        i = j;
    }
    return true;
}

// Cheap count checks come before the passes over all data, and finiteness is settled before bounds
// are computed, because std::min and std::max can silently drop a NaN.
TqGeometryDiagnostic gValidateGeometryMesh(const TqGeometryMesh& mesh, const TqGeometryLimits& limits) {
    const std::size_t nV = mesh.vertices.size();
    const std::size_t nT = mesh.triangles.size();
    if (nV == 0 || nT == 0) {
        return {Code::MissingMember, kMeshMember, L"mesh has no vertices or triangles"};
    }
    if (nV > limits.maxMeshVertices || nT > limits.maxMeshTriangles) {
        return {Code::TooLarge, kMeshMember, L"mesh exceeds the configured vertex or triangle limit"};
    }
    if (!qValidNonNegative(mesh.maxSurfaceDeviationMm)) {
        return {Code::InvalidNumber, kMeshMember, L"mesh surface deviation is invalid"};
    }
    for (const auto& v : mesh.vertices) {
        for (double c : v) {
            // The explicit finite test is needed since NaN > limit is false. A coordinate exactly
            // at the limit is accepted.
            if (!std::isfinite(c) || std::fabs(c) > limits.maxCoordinateMm) {
                return {Code::InvalidNumber, kMeshMember, L"mesh vertex is non-finite or outside the coordinate limit"};
            }
        }
    }
    // The declared values must be listed in the order gGeometryMeshVertexBounds returns, because
    // the comparison goes index by index.
    const std::array<double, 6> declared{mesh.minX, mesh.minY, mesh.minZ, mesh.maxX, mesh.maxY, mesh.maxZ};
    if (!qGeometryMeshBoundsMatch(gGeometryMeshVertexBounds(mesh.vertices), declared)) {
        return {Code::InvalidBounds, kMeshMember, L"declared mesh bounds do not match its vertices"};
    }
    std::vector<bool> used(nV, false);
    for (const auto& t : mesh.triangles) {
        // The range test must precede the writes to used[] below. Repeated indices are refused
        // too, as they would make an edge from a vertex to itself.
        if (t[0] >= nV || t[1] >= nV || t[2] >= nV || t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
            return {Code::InvalidTopology, kMeshMember, L"mesh contains an invalid triangle index"};
        }
        used[t[0]] = true;
        used[t[1]] = true;
        used[t[2]] = true;
    }
    if (std::find(used.begin(), used.end(), false) != used.end()) {
        return {Code::InvalidTopology, kMeshMember, L"mesh contains an unreferenced vertex"};
    }
    // Open meshes are acceptable as long as they do not claim to be watertight; the edge count is
    // run only for that claim.
    if (mesh.qWatertight && !qGeometryMeshEdgesManifold(mesh.triangles)) {
        return {Code::InvalidTopology, kMeshMember, L"mesh is marked watertight but has a non-manifold boundary edge"};
    }
    return {};
}

TqGeometryDiagnostic gValidateGeometryVoxelGrid(const TqGeometryVoxelGrid& grid, std::uint32_t requiredCellSizeMm,
                                                const TqGeometryLimits& limits) {
    // Generic name for a grid checked on its own; callers that know the real archive name
    // overwrite it in the returned finding.
    const std::string member = "zvox";
    if (grid.cellSizeMm != requiredCellSizeMm) {
        return {Code::InvalidVoxelGrid, member, L"voxel cell size does not match the required level"};
    }
    if (grid.countX == 0 || grid.countY == 0 || grid.countZ == 0) {
        return {Code::InvalidVoxelGrid, member, L"voxel grid has an empty axis"};
    }
    const std::uint64_t cells = grid.gCellCount();
    if (cells > limits.maxVoxelCells) {
        return {Code::TooLarge, member, L"voxel grid exceeds the configured cell limit"};
    }
    // Cells are packed 64 to a word, rounded up: 130 cells need 130 / 64 = 2 full words plus 1 for
    // the remaining 2 cells, so 3.
    const std::uint64_t wordCount = cells / 64 + (cells % 64 != 0 ? 1 : 0);
    if (grid.words.size() != wordCount) {
        return {Code::InvalidVoxelGrid, member, L"voxel word count does not match the grid dimensions"};
    }
    if (!qValidNonNegative(grid.distanceErrorMm)) {
        return {Code::InvalidNumber, member, L"voxel distance error is invalid"};
    }
    // With 130 cells r is 2, so only the low 2 bits of the last word may be set. When r is 0 the
    // last word is completely used and must be skipped, since a shift by 0 would treat its valid
    // cells as padding. A nonzero r also means at least one word exists, so back() is valid.
    const std::uint64_t r = cells % 64;
    if (r != 0 && (grid.words.back() >> r) != 0) {
        return {Code::InvalidVoxelGrid, member, L"voxel padding bits must be zero"};
    }
    // Padding is already known to be zero here, so a nonzero word proves a real occupied cell. An
    // all-empty grid passes if it does not declare itself solid.
    if (grid.qSolid && std::all_of(grid.words.begin(), grid.words.end(), [](std::uint64_t w) { return w == 0; })) {
        return {Code::InvalidVoxelGrid, member, L"a mask declaring solid occupancy has no occupied cell"};
    }
    return {};
}

// Resolves one orientation reference to a voxel grid and checks that grid at the cell size its
// role demands.
TqGeometryDiagnostic gValidateGeometryOrientationMember(const TqGeometryAsset& asset, const TqGeometryLimits& limits,
                                                        std::string_view memberName, std::uint32_t requiredCellSizeMm) {
    if (memberName.empty()) {
        return gOrientationFinding(L"geometry orientation contains an empty voxel member reference");
    }
    const std::string name(memberName);
    if (const TqGeometryVoxelGrid* grid = gTqGeometryVoxelGrid(asset, memberName)) {
        TqGeometryDiagnostic finding = gValidateGeometryVoxelGrid(*grid, requiredCellSizeMm, limits);
        if (finding.code != Code::Ok) {
            finding.member = name;
        }
        return finding;
    }
    // Separates a reference to a known member of the wrong kind from a name that matches nothing,
    // so the two get different codes.
    if (name == kManifestMember || name == "preview.glb" || name == kMeshMember) {
        return {Code::InvalidVoxelGrid, name, L"geometry orientation references a non-voxel member"};
    }
    return {Code::MissingMember, name, L"geometry orientation references an absent archive member"};
}

// Stops at the first finding, so one call reports one problem even when several exist. An empty
// asset ID is accepted here; only a non-empty one must be canonical.
TqGeometryDiagnostic gValidateGeometryAsset(const TqGeometryAsset& asset, const TqGeometryLimits& limits) {
    // 1. Identity text.
    if (!asset.assetId.empty() && !qTqGeometryAssetId(asset.assetId)) {
        return {Code::HashMismatch, kManifestMember, L"geometry asset ID is not a canonical SHA-256 identity"};
    }
    // 2. Analytic provenance.
    const bool qGenerated = !asset.shapeDefinitionId.empty();
    // A non-empty shapeDefinitionId is what marks geometry as generated. This text serves both
    // incomplete cases: an ID without its hash or analytic member, and a hash without an ID.
    const std::wstring missingAnalytic = L"generated version 3 geometry requires its immutable analytic member";
    if (qGenerated) {
        if (asset.shapeDefinitionSha256.empty() || !asset.analytic.has_value()) {
            return {Code::MissingMember, kAnalyticMember, missingAnalytic};
        }
        // The optional may be dereferenced only because the previous check returned when it was
        // empty. The descriptor must be valid in itself and also repeat the asset's ID and hash.
        if (gValidateTqAnalyticShapeDescriptor(*asset.analytic).code != TqAnalyticShapeDiagnosticCode::Ok ||
            asset.analytic->shapeDefinitionId != asset.shapeDefinitionId ||
            asset.analytic->shapeDefinitionSha256 != asset.shapeDefinitionSha256) {
            return {Code::HashMismatch, kAnalyticMember, L"analytic member does not match generated source provenance"};
        }
    } else {
        if (!asset.shapeDefinitionSha256.empty()) {
            return {Code::MissingMember, kAnalyticMember, missingAnalytic};
        }
        if (asset.analytic.has_value()) {
            return {Code::UnexpectedMember, kAnalyticMember,
                    L"imported geometry cannot carry generated analytic authority"};
        }
    }
    // 3. Orientation list.
    if (asset.orientations.empty()) {
        return gOrientationFinding(L"geometry asset has no allowed mounting orientation");
    }
    // Stage 10 demands four headings per family, so 24 allows six families; with one search and
    // one refine grid each, that agrees with the upper limit of twelve voxel members below.
    if (asset.orientations.size() > 24) {
        return gOrientationFinding(L"version 3 permits at most twenty-four orientations");
    }
    // Starting at -1 makes 0 the lowest heading accepted and refuses negative ones through the
    // same ascending test.
    std::int64_t previous = -1;
    for (const TqGeometryOrientation& o : asset.orientations) {
        // Together these force the grid angle to equal the heading modulo 90000. Heading 135000
        // with grid 45000 differs by 90000 and passes; with grid 30000 the difference is 105000,
        // remainder 15000, and it is refused.
        if (o.angleMilliDeg <= previous || o.angleMilliDeg > 359999 || o.gridAngleMilliDeg < 0 ||
            o.gridAngleMilliDeg > 89999 ||
            (static_cast<std::int64_t>(o.angleMilliDeg) - o.gridAngleMilliDeg) % 90000 != 0) {
            return gOrientationFinding(
                L"version 3 orientations must be ascending unique angles with a first-quarter grid angle and an exact "
                L"quarter-turn difference");
        }
        previous = o.angleMilliDeg;
    }
    // 4. Generated headings follow the analytic heading table.
    if (qGenerated) {
        const auto& table = asset.analytic->headingTable;
        bool qSame = table.size() == asset.orientations.size();
        // Rows are compared by position, so the table must be in the same ascending order as the
        // orientations. Testing qSame in the loop condition keeps unequal sizes from indexing past
        // the orientations.
        for (std::size_t i = 0; qSame && i < table.size(); ++i) {
            qSame = static_cast<std::int64_t>(table[i].headingMilliDeg) == asset.orientations[i].angleMilliDeg;
        }
        if (!qSame) {
            return {Code::InvalidOrientation, kAnalyticMember,
                    L"generated manifest headings do not match the analytic member"};
        }
    }
    // 5. Collision mesh.
    if (TqGeometryDiagnostic finding = gValidateGeometryMesh(asset.collisionMesh, limits); finding.code != Code::Ok) {
        return finding;
    }
    // 6. and 7. Voxel members.
    if (asset.voxelGrids.size() < 2 || asset.voxelGrids.size() > 12) {
        return {Code::InvalidVoxelGrid, kManifestMember,
                L"version 3 requires between two and twelve named voxel members"};
    }
    std::set<std::string> seen;
    for (const TqGeometryNamedVoxelGrid& named : asset.voxelGrids) {
        // The name is recomputed from the grid, so changed contents under an old name are refused.
        // Two identical grids would need the same name and therefore fail the uniqueness test.
        if (!seen.insert(named.name).second || named.name != gTqGeometryVoxelMemberName(named.grid)) {
            return {Code::InvalidVoxelGrid, named.name,
                    L"version 3 voxel members require unique content-addressed names"};
        }
        // Passing the grid's own cell size makes the size test pass here on purpose of role:
        // whether a grid serves as search or refine is known only from the references checked in
        // the next stage.
        TqGeometryDiagnostic finding = gValidateGeometryVoxelGrid(named.grid, named.grid.cellSizeMm, limits);
        if (finding.code != Code::Ok) {
            finding.member = named.name;
            return finding;
        }
    }
    // 8. and 9. Every reference resolves, and every voxel member is referenced.
    std::set<std::string> referenced;
    // Search grids must have cell size 50 and refine grids 30. A grid has one cell size, so the
    // same member can never fill both roles.
    for (const TqGeometryOrientation& o : asset.orientations) {
        if (TqGeometryDiagnostic f = gValidateGeometryOrientationMember(asset, limits, o.searchMember, 50);
            f.code != Code::Ok) {
            return f;
        }
        if (TqGeometryDiagnostic f = gValidateGeometryOrientationMember(asset, limits, o.refineMember, 30);
            f.code != Code::Ok) {
            return f;
        }
        referenced.insert(o.searchMember);
        referenced.insert(o.refineMember);
    }
    // Voxel names are unique by now, so equal counts plus every name being referenced means the
    // two sets are identical.
    bool qAllReferenced = referenced.size() == asset.voxelGrids.size();
    for (const TqGeometryNamedVoxelGrid& named : asset.voxelGrids) {
        qAllReferenced = qAllReferenced && referenced.count(named.name) != 0;
    }
    if (!qAllReferenced) {
        return {Code::UnexpectedMember, kManifestMember, L"version 3 archive contains an unreferenced voxel member"};
    }
    // 10. Quarter-turn families: four headings share the grids baked at the first-quarter one.
    std::map<std::int32_t, std::vector<const TqGeometryOrientation*>> families;
    // The map holds pointers into asset.orientations, which stay valid because the asset is const
    // here and is not modified.
    for (const TqGeometryOrientation& o : asset.orientations) {
        families[o.gridAngleMilliDeg].push_back(&o);
    }
    if (families.count(0) == 0) {
        return gOrientationFinding(L"version 3 requires the protected zero-degree quarter-turn family");
    }
    for (const auto& [grid, members] : families) {
        if (members.size() != 4) {
            return gOrientationFinding(L"each version 3 baked base requires four quarter-turn aliases");
        }
        // The init-capture copies grid because a structured binding cannot be captured directly in
        // a lambda before C++20.
        const auto base = std::find_if(members.begin(), members.end(), [grid = grid](const TqGeometryOrientation* o) {
            return o->angleMilliDeg == grid;
        });
        if (base == members.end()) {
            return gOrientationFinding(L"version 3 quarter-turn family is missing its baked base heading");
        }
        // For base 45000 the headings are 135000, 225000 and 315000, and each must name the same
        // search and refine members as the base. The largest possible base, 89999, gives 359999 at
        // turn 3, still within the heading range.
        for (std::int32_t turn = 1; turn <= 3; ++turn) {
            const std::int32_t heading = grid + turn * 90000;
            const bool qAlias = std::any_of(members.begin(), members.end(), [&](const TqGeometryOrientation* o) {
                return o->angleMilliDeg == heading && o->searchMember == (*base)->searchMember &&
                       o->refineMember == (*base)->refineMember;
            });
            if (!qAlias) {
                return gOrientationFinding(
                    L"version 3 quarter-turn aliases must completely and exactly reference their baked base grids");
            }
        }
    }
    // 11. Authority needs solid occupancy.
    if (asset.qAuthoritative) {
        // Geometry that is not authoritative may carry grids without the solid flag. For
        // authoritative geometry, this and the voxel check together ensure that each grid has an
        // occupied cell.
        for (const TqGeometryNamedVoxelGrid& named : asset.voxelGrids) {
            if (!named.grid.qSolid) {
                return {Code::NotAuthoritative, kManifestMember,
                        L"authoritative geometry requires conservative solid occupancy at both voxel levels"};
            }
        }
    }
    return {};
}

}  // namespace zarncli
