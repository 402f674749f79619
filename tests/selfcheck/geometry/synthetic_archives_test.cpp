// The synthetic version 1 archive: its members, its manifest written out by hand here, the load
// of the valid archive and the one refusal each switch provokes.
#include "selfcheck/geometry/synthetic_archives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/archive_reader.h"
#include "geometry/asset_identity.h"
#include "geometry/mesh_member.h"
#include "geometry/voxel_member.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "support/error_text.h"
#include "zip/zip_package.h"

namespace zarncli {
namespace synthetic_archives_test {
namespace {

using TqBytes = std::vector<std::uint8_t>;
using zarntest::gErrorText;

const std::string kValid = kTqSyntheticBoxValidation;
// The schema name that loads; the case with v4 in its place is refused as unsupported.
const std::string kSchema = "zarn.geometry.asset.v3";

// The bools ask, in order, for a changed preview, solid masks and a written revision. The
// validation text and the schema go into the manifest as given.
TqBytes gValidArchive() { return gGeometryPackageFixture(false, kValid, true, true, kSchema); }

std::vector<TqZipMember> gMembers(const TqBytes& archive) { return gReadZipPackage(archive, TqZipReadLimits{}); }

std::string gText(const TqBytes& bytes) { return {bytes.begin(), bytes.end()}; }

std::string gManifest(const TqBytes& archive) { return gText(gMembers(archive).at(0).bytes); }

TEST(SyntheticGeometryArchive, ValidArchiveLoadsWithItsManifestIdentity) {
    const TqBytes archive = gValidArchive();
    const std::vector<TqZipMember> members = gMembers(archive);
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0].name, "manifest.json");
    EXPECT_EQ(members[1].name, "preview.glb");
    EXPECT_EQ(gText(members[1].bytes), "glb1");
    EXPECT_EQ(members[2].name, "collision.zmesh");
    // Only the prefixes are checked here; the full names depend on the grids and are compared in
    // the next test.
    EXPECT_EQ(members[3].name.rfind("search_50mm_", 0), 0u);
    EXPECT_EQ(members[4].name.rfind("refine_30mm_", 0), 0u);

    // Every member deflated.
    const TqZipReader reader = gOpenZipReader(archive);
    ASSERT_NE(reader, nullptr);
    for (std::uint64_t i = 0; i < 5; ++i) {
        TqZipEntryStat stat;
        ASSERT_TRUE(qZipEntryStat(*reader, i, stat));
        // Method 8 is deflate in the zip format.
        EXPECT_EQ(stat.method, 8) << stat.name;
    }

    const std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackageBytes(archive);
    const std::string manifest = gText(members[0].bytes);
    EXPECT_EQ(manifest.substr(0, 12), R"({"assetId":")");
    // The id starts after the 12 characters checked above and is 71 characters long.
    EXPECT_EQ(asset->assetId, manifest.substr(12, 71));
    EXPECT_EQ(asset->revision, "synthetic-v1");
    ASSERT_EQ(asset->orientations.size(), 4u);
    EXPECT_EQ(asset->orientations[3].angleMilliDeg, 270000);
    ASSERT_EQ(asset->voxelGrids.size(), 2u);
    for (const TqGeometryNamedVoxelGrid& grid : asset->voxelGrids) EXPECT_TRUE(grid.grid.qSolid) << grid.name;
    EXPECT_TRUE(asset->qAuthoritative && asset->qConservativeSolid && asset->qValidated);
    // A box has six faces of two triangles.
    EXPECT_EQ(asset->collisionMesh.triangles.size(), 12u);
    EXPECT_EQ(asset->collisionMesh.maxX, 60.0);
    // The loaded grids are in name order, where refine comes before search, so index 1 is the 50
    // mm grid although the archive stores it first.
    EXPECT_EQ(asset->voxelGrids[1].grid.words, gGeometryVoxelFixture(50, 120, 80, 100).words);

    // Deterministic: the same arguments write the same manifest.
    EXPECT_EQ(gManifest(gValidArchive()), manifest);
}

TEST(SyntheticGeometryArchive, ManifestIsTheOneWrittenOutByHand) {
    const std::vector<TqZipMember> members = gMembers(gValidArchive());
    TqGeometryVoxelGrid search = gGeometryVoxelFixture(50, 120, 80, 100);
    TqGeometryVoxelGrid refine = gGeometryVoxelFixture(30, 120, 80, 100);
    const std::string s = members[3].name;
    const std::string r = members[4].name;
    EXPECT_EQ(s, gTqGeometryVoxelMemberName(search));
    EXPECT_EQ(r, gTqGeometryVoxelMemberName(refine));
    EXPECT_EQ(members[3].bytes, gEncodeGeometryVoxelGrid(search));
    EXPECT_EQ(members[4].bytes, gEncodeGeometryVoxelGrid(refine));
    TqGeometryMesh mesh = gGeometryBoxFixture(120, 80, 100);
    // The manifest declares a deviation of 0 and the reader compares it with the mesh member, so
    // the expected mesh has to carry 0 as well.
    mesh.maxSurfaceDeviationMm = 0;
    EXPECT_EQ(members[2].bytes, gEncodeGeometryMesh(mesh));

    // The four quarter-turn headings share one pair of grids at grid angle 0, so their entries
    // differ in angleMilliDeg alone.
    const std::string entry = R"(,"gridAngleMilliDeg":0,"refine":")" + r + R"(","search":")" + s + "\"}";
    // Key order and the absence of spaces are part of the expectation, since the id is computed
    // over these exact bytes.
    const std::string identity =
        R"({"mountFrame":{"coordinateSystem":"right-handed-x-right-y-mount-normal-z-forward","orientations":[)"
        R"({"angleMilliDeg":0)" +
        entry + R"(,{"angleMilliDeg":90000)" + entry + R"(,{"angleMilliDeg":180000)" + entry +
        R"(,{"angleMilliDeg":270000)" + entry +
        R"(]},"revision":"synthetic-v1","sources":[{"schema":"shadow","validation":{"authoritative":false}}],)"
        R"("schema":"zarn.geometry.asset.v3","units":"mm","validation":{"authoritative":true,)"
        R"("closedComponentCount":1,"maxSurfaceDeviationMm":0,"openComponentCount":0,"triangleCount":12,)"
        R"("watertight":true}})";
    std::vector<TqGeometryPayloadMember> payload{{"manifest.identity.json", {identity.begin(), identity.end()}}};
    // Starts at 1 because member 0 is the manifest, which contains the id and so cannot be part of
    // the id's own input. The identity text goes in its place.
    for (std::size_t i = 1; i < members.size(); ++i) payload.push_back({members[i].name, members[i].bytes});
    const std::string id = gGeometryAssetId(payload);
    // substr(1) drops the opening brace, so the id becomes the first key, in front of the
    // unchanged identity text. The next check goes the other way and strips the id again.
    EXPECT_EQ(gText(members[0].bytes), R"({"assetId":")" + id + "\"," + identity.substr(1));
    EXPECT_EQ(gGeometryManifestIdentityJson(gText(members[0].bytes)), identity);
}

TEST(SyntheticGeometryArchive, RevisionAndPreviewSwitches) {
    const std::string valid = gManifest(gValidArchive());

    const TqBytes unrevised = gGeometryPackageFixture(false, kValid, true, false, kSchema);
    const std::string manifest = gManifest(unrevised);
    EXPECT_EQ(manifest.find("\"revision\""), std::string::npos);
    // The first 83 characters are the 12 of the opening and the 71 of the id.
    EXPECT_NE(manifest.substr(0, 83), valid.substr(0, 83));  // another asset id
    std::string withRevision = gGeometryManifestIdentityJson(manifest);
    // Putting the revision back in front of the sources gives the valid identity text again, so
    // leaving it out changed nothing else there.
    withRevision.insert(withRevision.find(R"("sources")"), R"("revision":"synthetic-v1",)");
    EXPECT_EQ(withRevision, gGeometryManifestIdentityJson(valid));
    const auto asset = gLoadGeometryPackageBytes(unrevised);
    EXPECT_EQ(asset->revision, asset->assetId);  // the reader's stand-in for a missing revision

    const TqBytes corrupt = gGeometryPackageFixture(true, kValid, true, true, kSchema);
    const std::vector<TqZipMember> members = gMembers(corrupt);
    // The manifest still has the id computed with glb1 while the archive holds glb2; this mismatch
    // is what the reader must notice.
    EXPECT_EQ(gText(members[0].bytes), valid);
    EXPECT_EQ(gText(members[1].bytes), "glb2");
    EXPECT_EQ(gErrorText([&] { gLoadGeometryPackageBytes(corrupt); }),
              "geometry asset identity does not match its payload");
}

TEST(SyntheticGeometryArchive, EachBrokenRuleGivesItsOwnOutcome) {
    struct TqCase {
        const char* label;
        std::string validation;
        bool qSolidMasks;
        std::string schema;
        std::string refusal;  // empty: the archive loads
    };
    // If the pattern is not in the text, find returns npos and replace throws std::out_of_range,
    // so a stale case fails loudly. Only the first match is replaced, which for a lone brace is
    // the opening one.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Count 11 and deviation 0.1 are refused only by comparison with the mesh member, which has 12
    // and 0. The component count case cuts closedComponentCount and leaves openComponentCount in
    // place.
    const std::vector<TqCase> cases = {
        {"triangle count 11", replaced(kValid, "\"triangleCount\":12", "\"triangleCount\":11"), true, kSchema,
         "geometry manifest triangle count does not match collision.zmesh"},
        {"deviation 0.1", replaced(kValid, "\"maxSurfaceDeviationMm\":0", "\"maxSurfaceDeviationMm\":0.1"), true,
         kSchema, "geometry manifest surface deviation does not match collision.zmesh"},
        {"extra validation member", replaced(kValid, "{", "{\"extra\":1,"), true, kSchema,
         "geometry manifest has unknown validation member: extra"},
        {"no component counts", replaced(kValid, "\"closedComponentCount\":1,", ""), true, kSchema,
         "geometry manifest is missing required validation member: closedComponentCount"},
        {"schema v4", kValid, true, "zarn.geometry.asset.v4", "geometry manifest schema is unsupported"},
        {"not authoritative", replaced(kValid, "\"authoritative\":true", "\"authoritative\":false"), true, kSchema, ""},
        // Authority needs solid masks at both levels.
        {"surface-only masks", kValid, false, kSchema, "geometry asset contract validation failed"},
        {"surface-only masks without authority", replaced(kValid, "\"authoritative\":true", "\"authoritative\":false"),
         false, kSchema, ""},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TqBytes archive = gGeometryPackageFixture(false, c.validation, c.qSolidMasks, true, c.schema);
        if (!c.refusal.empty()) {
            EXPECT_EQ(gErrorText([&] { gLoadGeometryPackageBytes(archive); }), c.refusal);
            continue;
        }
        const auto asset = gLoadGeometryPackageBytes(archive);
        // Both cases that load declare authoritative false. Solidity is reported apart from it and
        // follows the masks: true with solid ones, false with surface-only ones.
        EXPECT_FALSE(asset->qAuthoritative);
        EXPECT_EQ(asset->qConservativeSolid, c.qSolidMasks);
    }
}

}  // namespace
}  // namespace synthetic_archives_test
}  // namespace zarncli
