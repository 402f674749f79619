// The identity of an asset depends on its members' names and bytes only, and authority rests on
// solid occupancy in both voxel levels rather than on a closed mesh. Each check runs whatever the
// earlier ones found; every variant is a copy of the base asset changed in one respect.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/asset_identity.h"
#include "geometry/geometry_validation.h"
#include "geometry/mesh_member.h"
#include "geometry/voxel_member.h"
#include "selfcheck/geometry/asset_archive_sections.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

namespace {

using Code = TqGeometryDiagnosticCode;

// Takes the characters as they are, without a terminating zero: "{}" becomes two bytes.
std::vector<std::uint8_t> gTextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// Only the diagnostic code is compared, so the validator's message may change freely. A mismatch
// appends the text and lets the section continue.
void oExpectCode(const TqGeometryAsset& asset, Code expected, const wchar_t* text, std::vector<std::wstring>& errors) {
    if (gValidateGeometryAsset(asset, TqGeometryLimits{}).code != expected) errors.push_back(text);
}

// An authoritative copy of the asset over other grids.
TqGeometryAsset gWithGrids(const TqGeometryAsset& asset, const TqGeometryVoxelGrid& search,
                           const TqGeometryVoxelGrid& refine) {
    // Works on a full copy, and the setter derives names and orientations anew from the grids
    // passed in, so the base asset can serve for further variants.
    TqGeometryAsset copy = asset;
    copy.qAuthoritative = true;
    oSetGeometryAssetGrids(copy, search, refine);
    return copy;
}

}  // namespace

TqCliLayoutTestResult gAssetIdentitySection() {
    TqCliLayoutTestResult result;
    result.title = L"Zarn geometry asset identity and authoritative contract are deterministic";
    std::vector<std::wstring>& errors = result.errors;

    const TqGeometryVoxelGrid search = gGeometryVoxelFixture(50, 100, 100, 100);
    const TqGeometryVoxelGrid refine = gGeometryVoxelFixture(30, 100, 100, 100);
    TqGeometryAsset base;
    base.schema = kTqGeometryAssetSchema;
    base.collisionMesh = gGeometryBoxFixture(400, 200, 300);
    oSetGeometryAssetGrids(base, search, refine);
    base.qAuthoritative = true;
    // The voxel members take their names from the base asset, which is why its grids are set
    // first. The manifest and preview are mere placeholder text, since the identity calculation is
    // given names and bytes and no parsed content.
    std::vector<TqGeometryPayloadMember> members{
        {"manifest.identity.json", gTextBytes("{}")},
        {std::string(kTqGeometryMeshMember), gEncodeGeometryMesh(base.collisionMesh)},
        {base.voxelGrids[0].name, gEncodeGeometryVoxelGrid(search)},
        {base.voxelGrids[1].name, gEncodeGeometryVoxelGrid(refine)},
        {"preview.glb", gTextBytes("glb")},
    };
    base.assetId = gGeometryAssetId(members);

    // The unchanged asset has to pass first; otherwise a code reported for a variant would say
    // little about the one thing changed in it.
    const TqGeometryDiagnostic baseCheck = gValidateGeometryAsset(base, TqGeometryLimits{});
    if (baseCheck.code != Code::Ok) errors.push_back(L"authoritative asset validation failed: " + baseCheck.message);

    // The same five members in the opposite order must give the same id.
    std::reverse(members.begin(), members.end());
    if (gGeometryAssetId(members) != base.assetId) errors.push_back(L"asset identity depends on member input order");
    if (!qTqGeometryAssetId(base.assetId)) errors.push_back(L"asset identity is not canonical lowercase SHA-256");
    // After the reversal the last member is the manifest, so the list now holds it twice with
    // identical name and bytes. The expected refusal is an empty id, not an exception.
    members.push_back(members.back());
    if (!gGeometryAssetId(members).empty()) errors.push_back(L"duplicate identity members were accepted");

    TqGeometryAsset open = base;
    open.qAuthoritative = true;
    // Removing one triangle opens a hole in the box, and the flag below is lowered so that the
    // mesh's claim agrees with its shape.
    open.collisionMesh.triangles.pop_back();
    open.collisionMesh.qWatertight = false;
    oExpectCode(open, Code::Ok, L"a non-watertight mesh with solid masks was refused authority", errors);

    TqGeometryAsset collapsed = base;
    collapsed.qAuthoritative = true;
    TqGeometryMesh& mesh = collapsed.collisionMesh;
    const std::array<std::uint32_t, 3> first = mesh.triangles.front();
    // Moves the third corner of the first triangle onto the second. The three indices remain
    // different while two positions coincide, which is the state that rounding coordinates can
    // produce.
    mesh.vertices[first[2]] = mesh.vertices[first[1]];
    mesh.qWatertight = false;
    // Moving a vertex can change the extent of the mesh, so the stored bounds are computed again
    // from the vertices.
    oSetGeometryMeshBounds(mesh, gGeometryMeshVertexBounds(mesh.vertices));
    oExpectCode(collapsed, Code::Ok, L"a triangle that collapses under f32 quantization was refused", errors);

    // Built on the collapsed copy, whose two corners already share a position. Only the index
    // changes here, so the pair of checks separates equal positions, which are allowed, from equal
    // indices, which are not.
    TqGeometryAsset repeated = collapsed;
    repeated.collisionMesh.triangles.front()[2] = repeated.collisionMesh.triangles.front()[1];
    oExpectCode(repeated, Code::InvalidTopology, L"a triangle with a repeated vertex index was accepted", errors);

    // A cross-check on the open mesh: with the hole left in and the flag raised again, the
    // validator must object. Were it to accept, the earlier check would have been run on a closed
    // mesh and proved nothing.
    TqGeometryAsset closedClaim = open;
    closedClaim.collisionMesh.qWatertight = true;
    oExpectCode(closedClaim, Code::InvalidTopology, L"the open-mesh fixture is still closed, so authority was not tested",
                errors);

    // The grid is taken by value, so the solid originals remain available for the other level.
    const auto surfaceOnly = [](TqGeometryVoxelGrid grid) {
        grid.qSolid = false;
        return grid;
    };
    // Weakens one level at a time while the other stays solid, so a validator that looked at only
    // one of them would fail one of these two checks.
    oExpectCode(gWithGrids(base, surfaceOnly(search), refine), Code::NotAuthoritative,
                L"a surface-only search mask was accepted as authoritative", errors);
    oExpectCode(gWithGrids(base, search, surfaceOnly(refine)), Code::NotAuthoritative,
                L"a surface-only refine mask was accepted as authoritative", errors);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
