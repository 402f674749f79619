// The synthetic version 3 archive: its bases and heading table, the analytic member of the
// generated cylinder, and the one refusal of the archive reader that each mutation and fault
// switch provokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_member.h"
#include "geometry/archive_reader.h"
#include "geometry/asset_identity.h"
#include "geometry/shape_definition.h"
#include "geometry/voxel_member.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "support/error_text.h"
#include "zip/zip_package.h"

namespace zarncli {
namespace synthetic_archive_v3_test {
namespace {

using TqBytes = std::vector<std::uint8_t>;
using Mutation = TqV3AnalyticFixtureMutation;
using zarntest::gErrorText;

// The arguments of one archive; the defaults are the suites' usual imported archive.
struct TqV3Args {
    // Empty asks for the generated heading table; other text is a complete JSON array that goes
    // into the manifest as it stands.
    std::string orientations;
    bool qMisname = false;
    bool qExtra = false;
    // With qFifteen this narrows base 2, the one at 30 degrees, to 100 by 100.
    bool qNarrow = false;
    // Gives the three bases one size, 100 by 100; qFifteen overrides it.
    bool qUniform = false;
    std::string sources = kTqShadowGeometrySources;
    std::string sourceToMount = kTqIdentitySourceToMount;
    Mutation mutation = Mutation::None;
    // Twenty-four headings over six bases, 15 degrees apart, in place of twelve over three.
    bool qFifteen = false;
};

// The fixture takes its arguments by position with four bools in a row, so a swapped pair would
// compile and build a different archive. The tests set named fields and leave the order to this
// one call.
TqBytes gArchive(const TqV3Args& a) {
    return gGeometryPackageV3Fixture(a.orientations, a.qMisname, a.qExtra, a.qNarrow, a.qUniform, a.sources,
                                     a.sourceToMount, a.mutation, a.qFifteen);
}

// The sources alone make an archive a generated one: they name the cylinder's definition, and the
// archive then carries an analytic member, which imported ones do without.
TqV3Args gGenerated() {
    TqV3Args args;
    args.sources = gGeneratedCylinderFixtureSources();
    return args;
}

std::vector<TqZipMember> gMembers(const TqBytes& archive) { return gReadZipPackage(archive, TqZipReadLimits{}); }

std::vector<std::string> gNames(const std::vector<TqZipMember>& members) {
    std::vector<std::string> names;
    for (const TqZipMember& m : members) names.push_back(m.name);
    return names;
}

// Keeps archive order, so a caller can test whether the members were written sorted.
std::vector<std::string> gVoxelNames(const std::vector<TqZipMember>& members) {
    std::vector<std::string> names;
    for (const TqZipMember& m : members) {
        if (m.name.ends_with(".zvox")) names.push_back(m.name);
    }
    return names;
}

std::string gManifest(const std::vector<TqZipMember>& members) {
    return {members.at(0).bytes.begin(), members.at(0).bytes.end()};
}

// The pointer leads into the caller's vector and holds only while that vector lives unchanged;
// null means that no member has the name.
const TqZipMember* gMember(const std::vector<TqZipMember>& members, const std::string& name) {
    for (const TqZipMember& m : members) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

// Builds the grid, with its last size fixed at 100, and has the voxel code name it, so expected
// names need no literals. Equal grids get equal names, which is how bases come to share members.
std::string gName(std::uint32_t cell, double x, double z) {
    return gTqGeometryVoxelMemberName(gGeometryVoxelFixture(cell, x, z, 100));
}

// Must equal the definition behind gGeneratedCylinderFixtureSources, or the id and hash
// comparisons in the cylinder test fail.
TqShapeDefinition gCylinder() {
    return TqCylinderDefinition{.axisLengthUm = 680000, .diameterUm = 520000, .mount = TqShapeMount::laidDown};
}

TEST(SyntheticGeometryArchiveV3, ImportedArchiveHasTwelveHeadingsOverThreeBases) {
    const TqBytes archive = gArchive({});
    const std::vector<TqZipMember> members = gMembers(archive);
    const std::vector<std::string> voxels = gVoxelNames(members);
    // Manifest, preview and collision mesh, then two voxel grids for each of three bases: 3 + 6 =
    // 9.
    ASSERT_EQ(members.size(), 9u);
    const std::vector<std::string> names = gNames(members);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"manifest.json", "preview.glb", "collision.zmesh"}));
    EXPECT_EQ(std::string(members[1].bytes.begin(), members[1].bytes.end()), "glb3");
    ASSERT_EQ(voxels.size(), 6u);
    EXPECT_TRUE(std::is_sorted(voxels.begin(), voxels.end()));
    const std::string manifest = gManifest(members);
    EXPECT_EQ(manifest.find("\"states\""), std::string::npos);
    EXPECT_EQ(gMember(members, "analytic.zshape"), nullptr);

    const auto asset = gLoadGeometryPackageBytes(archive);
    EXPECT_EQ(asset->revision, "synthetic-v3");
    EXPECT_TRUE(asset->shapeDefinitionId.empty());
    ASSERT_EQ(asset->orientations.size(), 12u);
    const std::vector<std::array<double, 2>> bases = {{100, 100}, {200, 100}, {100, 200}};
    // Heading i stands on base i % 3. Heading 4 is 120 degrees: its grid angle is 30 degrees, from
    // base 1 of 200 by 100, and the remaining 90 degrees are a quarter turn of that grid.
    for (std::size_t i = 0; i < 12; ++i) {
        const TqGeometryOrientation& o = asset->orientations[i];
        EXPECT_EQ(o.angleMilliDeg, static_cast<std::int32_t>(i) * 30000);
        EXPECT_EQ(o.gridAngleMilliDeg, static_cast<std::int32_t>(i % 3) * 30000);
        EXPECT_EQ(o.searchMember, gName(50, bases[i % 3][0], bases[i % 3][1]));
        EXPECT_EQ(o.refineMember, gName(30, bases[i % 3][0], bases[i % 3][1]));
    }
    // The mesh is centred on x and z, so a box of 120 by 80 ends at half its size, 60 and 40.
    EXPECT_EQ(asset->collisionMesh.maxX, 60.0);
    EXPECT_EQ(asset->collisionMesh.maxZ, 40.0);
}

TEST(SyntheticGeometryArchiveV3, GeneratedCylinderCarriesItsAnalyticMember) {
    const TqShapeDefinition cylinder = gCylinder();
    const std::string id = gTqGeneratedShapeDefinitionId(cylinder);
    const std::string sha = gTqGeneratedShapeDefinitionSha256(cylinder);
    // The text is compared whole, so a changed key order or value shows up here and not first as a
    // refusal of the reader.
    EXPECT_EQ(gGeneratedCylinderFixtureSources(),
              R"([{"format":"zarn.shape.definition.v1","generatorProfile":"zarn.shape.generator.v1",)"
              R"("included":false,"name":"shape-definition.json","role":"mold_shell","sha256":")" +
                  sha + R"(","shapeDefinitionId":")" + id + "\"}]");
    // Comparing addresses shows that the function returns a reference to one stored string and
    // does not build a new one per call.
    EXPECT_EQ(&gGeneratedCylinderFixtureSources(), &gGeneratedCylinderFixtureSources());

    const TqBytes archive = gArchive(gGenerated());
    const std::vector<TqZipMember> members = gMembers(archive);
    // The nine members of the imported archive plus the analytic one, which takes fourth place,
    // ahead of the voxel grids.
    ASSERT_EQ(members.size(), 10u);
    EXPECT_EQ(members[3].name, "analytic.zshape");
    // The descriptor takes its headings in whole degrees, unlike the manifest's thousandths, and
    // lists the same twelve.
    EXPECT_EQ(members[3].bytes, gEncodeTqAnalyticShapeDescriptor(gBuildTqAnalyticShapeDescriptor(
                                    cylinder, id, sha, {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330})));
    const std::string manifest = gManifest(members);
    EXPECT_NE(manifest.find(R"(,"states":{"cycleSolid":{"analytic":"analytic.zshape"}},"schema")"), std::string::npos);

    const auto asset = gLoadGeometryPackageBytes(archive);
    EXPECT_EQ(asset->shapeDefinitionId, id);
    EXPECT_EQ(asset->shapeDefinitionSha256, sha);
    ASSERT_TRUE(asset->analytic.has_value());
    EXPECT_EQ(asset->orientations.size(), 12u);
}

TEST(SyntheticGeometryArchiveV3, BaseSizesAndStepsFollowTheSwitches) {
    struct TqCase {
        const char* label;
        TqV3Args args;
        std::size_t orientations;
        std::vector<std::string> voxels;  // sorted below
        double meshHalfX;
    };
    TqV3Args uniform;
    uniform.qUniform = true;
    TqV3Args narrow;
    narrow.qNarrow = true;
    TqV3Args fifteen;
    fifteen.qFifteen = true;
    TqV3Args fifteenUniform = fifteen;
    fifteenUniform.qUniform = true;  // no effect in fifteen-degree mode
    // Two base sizes at two cell sizes give four names, however many bases use them.
    const std::vector<std::string> wideAndNarrow = {gName(50, 300, 300), gName(30, 300, 300), gName(50, 100, 100),
                                                    gName(30, 100, 100)};
    // A uniform archive has a single base size and so just two grids. The last value is half the
    // mesh width: 60 for a 120 mm box, 30 for a 60 mm one.
    const std::vector<TqCase> cases = {
        {"uniform", uniform, 12, {gName(50, 100, 100), gName(30, 100, 100)}, 60},
        {"narrow thirty-degree base", narrow, 12, wideAndNarrow, 30},
        {"fifteen degrees", fifteen, 24, wideAndNarrow, 30},
        {"fifteen degrees, uniform", fifteenUniform, 24, wideAndNarrow, 30},
    };
    // Copied by value, since the expected names are sorted in place to match the order of the
    // loaded grids.
    for (TqCase c : cases) {
        SCOPED_TRACE(c.label);
        const auto asset = gLoadGeometryPackageBytes(gArchive(c.args));
        ASSERT_EQ(asset->orientations.size(), c.orientations);
        std::sort(c.voxels.begin(), c.voxels.end());
        std::vector<std::string> names;
        for (const TqGeometryNamedVoxelGrid& g : asset->voxelGrids) names.push_back(g.name);
        EXPECT_EQ(names, c.voxels);
        EXPECT_EQ(asset->collisionMesh.maxX, c.meshHalfX);
    }

    // Fifteen degrees: grid angles 0 to 75000; base 1 is narrow, and base 2 too with the switch.
    for (const bool qNarrow : {false, true}) {
        const std::vector<std::uint8_t> archive = gGeometryPackageV3FifteenDegreeFixture(qNarrow);
        const auto asset = gLoadGeometryPackageBytes(archive);
        ASSERT_EQ(asset->orientations.size(), 24u);
        EXPECT_EQ(gVoxelNames(gMembers(archive)).size(), 4u);
        // Heading 7 is 105 degrees: 7 % 6 = 1 gives grid angle 15000 and the narrow base. Heading
        // 8, at 120 degrees on base 2, is narrow only with qNarrow.
        for (std::size_t i = 0; i < 24; ++i) {
            const TqGeometryOrientation& o = asset->orientations[i];
            EXPECT_EQ(o.angleMilliDeg, static_cast<std::int32_t>(i) * 15000);
            EXPECT_EQ(o.gridAngleMilliDeg, static_cast<std::int32_t>(i % 6) * 15000);
            const bool qNarrowBase = i % 6 == 1 || (qNarrow && i % 6 == 2);
            EXPECT_EQ(o.searchMember, qNarrowBase ? gName(50, 100, 100) : gName(50, 300, 300));
        }
        TqV3Args args;
        args.qFifteen = true;
        args.qNarrow = qNarrow;
        // The dedicated fixture must give the same bytes as the general one with qFifteen set,
        // which also needs the archive writing to be deterministic.
        EXPECT_EQ(archive, gArchive(args));
    }
}

TEST(SyntheticGeometryArchiveV3, FaultSwitchesShapeTheArchive) {
    // Quarter-turn headings: four headings on base 0; the other bases are written all the same.
    TqV3Args quarter;
    quarter.mutation = Mutation::QuarterTurnHeadings;
    std::vector<TqZipMember> members = gMembers(gArchive(quarter));
    EXPECT_EQ(gVoxelNames(members).size(), 6u);
    std::string manifest = gManifest(members);
    EXPECT_NE(manifest.find(R"({"angleMilliDeg":270000,"gridAngleMilliDeg":0,)"), std::string::npos);
    // The text searched for is also the start of 300000, so this rules out the 30 and the 300
    // degree headings together.
    EXPECT_EQ(manifest.find(R"("angleMilliDeg":30000)"), std::string::npos);

    // The misnamed member holds base 0's search grid and serves the four quarter turns.
    TqV3Args misname;
    misname.qMisname = true;
    members = gMembers(gArchive(misname));
    // Sixty-four zeros replace the part of the name after the cell size. The grid stored under it
    // is a proper one, so the name is the only thing wrong.
    const std::string zeros = "search_50mm_" + std::string(64, '0') + ".zvox";
    ASSERT_NE(gMember(members, zeros), nullptr);
    EXPECT_EQ(gMember(members, zeros)->bytes, gEncodeGeometryVoxelGrid(gGeometryVoxelFixture(50, 100, 100, 100)));
    manifest = gManifest(members);
    // Of the twelve headings these are the ones with i % 3 = 0. Their refine member keeps its
    // proper name.
    for (const char* angle : {"0", "90000", "180000", "270000"}) {
        EXPECT_NE(manifest.find(R"({"angleMilliDeg":)" + std::string(angle) + R"(,"gridAngleMilliDeg":0,"refine":")" +
                                gName(30, 100, 100) + R"(","search":")" + zeros + "\"}"),
                  std::string::npos)
            << angle;
    }

    // The extra member is the 300 by 200 grid.
    TqV3Args extra;
    extra.qExtra = true;
    members = gMembers(gArchive(extra));
    // The three bases still give six; the seventh is the extra grid.
    EXPECT_EQ(gVoxelNames(members).size(), 7u);
    EXPECT_NE(gMember(members, gName(50, 300, 200)), nullptr);

    // A dangling declaration without a member, and a member left out of the archive but not out of
    // the identity.
    TqV3Args dangling;
    dangling.mutation = Mutation::DanglingAnalyticState;
    members = gMembers(gArchive(dangling));
    EXPECT_NE(gManifest(members).find(R"("states":)"), std::string::npos);
    EXPECT_EQ(gMember(members, "analytic.zshape"), nullptr);
    TqV3Args omitted = gGenerated();
    omitted.mutation = Mutation::OmitAnalyticMember;
    members = gMembers(gArchive(omitted));
    EXPECT_EQ(gMember(members, "analytic.zshape"), nullptr);
    EXPECT_EQ(gManifest(members), gManifest(gMembers(gArchive(gGenerated()))));

    // The flipped byte changes the member, not the identity.
    TqV3Args flipped = gGenerated();
    flipped.mutation = Mutation::FlipAnalyticByte;
    members = gMembers(gArchive(flipped));
    const std::vector<TqZipMember> generated = gMembers(gArchive(gGenerated()));
    EXPECT_EQ(gManifest(members), gManifest(generated));
    TqBytes expected = gMember(generated, "analytic.zshape")->bytes;
    // Flipping the lowest bit of the last byte leaves the member's length and its other bytes as
    // they were.
    expected.back() ^= 1;
    EXPECT_EQ(gMember(members, "analytic.zshape")->bytes, expected);

    // A caller's heading table replaces the generated one, brackets included.
    TqV3Args table;
    table.orientations =
        R"([{"angleMilliDeg":0,"gridAngleMilliDeg":0,"refine":"missing_refine.zvox","search":"missing_search.zvox"}])";
    manifest = gManifest(gMembers(gArchive(table)));
    EXPECT_NE(manifest.find(R"("orientations":)" + table.orientations + R"(,"sourceToMount":)"), std::string::npos);
}

TEST(SyntheticGeometryArchiveV3, ReaderRefusesEachMutationWithItsOwnMessage) {
    struct TqCase {
        const char* label;
        TqV3Args args;
        std::string refusal;
    };
    // Takes the arguments by value and returns the changed copy, so a case differs from its
    // starting set only by what its own lambda does.
    const auto with = [](TqV3Args args, auto&& change) {
        change(args);
        return args;
    };
    // The messages also fix an order of checks. The omitted and flipped cases keep the asset id of
    // the intact archive, yet the analytic fault must be reported ahead of any identity mismatch.
    // In the caller's table both members are missing, and the search member is the one named.
    const std::vector<TqCase> cases = {
        {"misnamed first search member", with(TqV3Args{}, [](TqV3Args& a) { a.qMisname = true; }),
         "geometry version 3 voxel member is invalid or misnamed: search_50mm_" + std::string(64, '0') + ".zvox"},
        {"extra voxel member", with(TqV3Args{}, [](TqV3Args& a) { a.qExtra = true; }),
         "geometry asset contract validation failed"},
        {"missing members in a caller's table",
         with(TqV3Args{},
              [](TqV3Args& a) {
                  a.orientations = R"([{"angleMilliDeg":0,"gridAngleMilliDeg":0,"refine":"missing_refine.zvox",)"
                                   R"("search":"missing_search.zvox"}])";
              }),
         "geometry asset orientation references missing member: missing_search.zvox"},
        {"generated shape off the identity mount", with(gGenerated(), [](TqV3Args& a) { a.sourceToMount = "[1]"; }),
         "generated shape sourceToMount must be an identity matrix"},
        {"omitted analytic member", with(gGenerated(), [](TqV3Args& a) { a.mutation = Mutation::OmitAnalyticMember; }),
         "generated geometry archive is missing its analytic member binding"},
        {"flipped analytic byte", with(gGenerated(), [](TqV3Args& a) { a.mutation = Mutation::FlipAnalyticByte; }),
         "generated analytic member does not match source provenance"},
        {"other definition", with(gGenerated(), [](TqV3Args& a) { a.mutation = Mutation::OtherDefinition; }),
         "generated analytic member does not match source provenance"},
        {"analytic member for imported sources",
         with(TqV3Args{}, [](TqV3Args& a) { a.mutation = Mutation::AnalyticForAnySources; }),
         "imported geometry archive cannot carry generated analytic authority"},
        {"quarter-turn headings", with(TqV3Args{}, [](TqV3Args& a) { a.mutation = Mutation::QuarterTurnHeadings; }),
         "geometry asset contract validation failed"},
        {"dangling analytic state", with(TqV3Args{}, [](TqV3Args& a) { a.mutation = Mutation::DanglingAnalyticState; }),
         "imported geometry archive cannot carry generated analytic authority"},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TqBytes archive = gArchive(c.args);
        // The archive is built before the lambda, so only an error of the reader can be taken for
        // the refusal. Whole messages are compared, so a reworded message has to be changed here
        // too.
        EXPECT_EQ(gErrorText([&] { gLoadGeometryPackageBytes(archive); }), c.refusal);
    }
}

}  // namespace
}  // namespace synthetic_archive_v3_test
}  // namespace zarncli
