/*
 * Checks that the archive reader turns good packages into validated assets and refuses bad ones
 * with an exact message. Tests start from sample archive parts and damage them at one of two
 * levels. Container cases turn the parts into ZIP entries, alter these and forge an archive, so
 * headers and data may disagree. Content cases alter the members or manifest text first and pack
 * afterwards, so the ZIP itself stays consistent. Sealing, where a case asks for it, must come
 * after the change and before packing; otherwise the identity check would answer in place of the
 * rule under test.
 */
#include "geometry/archive_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "geometry/voxel_member.h"
#include "foundation/json_reader.h"
#include "support/archive_builder.h"
#include "support/error_text.h"

namespace archive_reader_test {
namespace {

using zarntest::gArchiveMember;
using zarntest::gBytes;
using zarntest::gForgeZip;
using zarntest::gGeometryArchiveBytes;
using zarntest::gStoredZipEntry;
using zarntest::oReplaceOnce;
using zarntest::oSealGeometryArchive;
using zarntest::TqForgedZipEntry;
using zarntest::TqGeometryArchiveParts;

// Drops the loaded asset and hands back the error text, so that the case tables can compare a
// whole message in one line.
std::string gLoadError(const std::vector<std::uint8_t>& bytes) {
    return zarntest::gErrorText([&] { zarncli::gLoadGeometryPackageBytes(bytes); });
}

// The archive's entries, stored, so that a test can change one of them before forging.
std::vector<TqForgedZipEntry> gEntries(const TqGeometryArchiveParts& parts) {
    // The manifest comes first, so each member sits one place later here than in parts.members:
    // members[0] is entries[1], the one that the missing preview case erases.
    std::vector<TqForgedZipEntry> entries = {gStoredZipEntry("manifest.json", gBytes(parts.manifest))};
    for (const auto& member : parts.members) {
        entries.push_back(gStoredZipEntry(member.name, member.bytes));
    }
    return entries;
}

// Returns the first entry of that name as a reference into the vector, so a later insertion or
// removal can leave it dangling. Edits made through it do not update the other fields: changed
// data keeps its old CRC.
TqForgedZipEntry& gEntry(std::vector<TqForgedZipEntry>& entries, std::string_view name) {
    for (TqForgedZipEntry& e : entries) {
        if (e.name == name) {
            return e;
        }
    }
    // A wrong name in a case throws while the change is being applied, outside gLoadError, so it
    // cannot pass for a refusal by the reader.
    throw std::logic_error("no entry " + std::string(name));
}

TEST(GeometryArchive, ImportedArchiveLoadsIntoAValidatedAsset) {
    const TqGeometryArchiveParts parts = zarntest::gImportedArchiveParts();
    const auto asset = zarncli::gLoadGeometryPackageBytes(gGeometryArchiveBytes(parts));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->schema, "zarn.geometry.asset.v3");
    EXPECT_EQ(asset->assetId, zarntest::gPayloadAssetId(parts));
    EXPECT_EQ(asset->revision, asset->assetId);  // no revision in the manifest
    EXPECT_TRUE(asset->shapeDefinitionId.empty());
    EXPECT_FALSE(asset->analytic.has_value());
    ASSERT_EQ(asset->orientations.size(), 4u);
    // Position 3 holding 270000 also pins the order of the headings, not just their number.
    EXPECT_EQ(asset->orientations[3].angleMilliDeg, 270000);
    ASSERT_EQ(asset->voxelGrids.size(), 2u);
    EXPECT_LT(asset->voxelGrids[0].name, asset->voxelGrids[1].name);
    EXPECT_EQ(asset->voxelGrids[0].grid.cellSizeMm, 30u);  // "refine_..." sorts first
    EXPECT_EQ(asset->collisionMesh.triangles.size(), 4u);
    EXPECT_TRUE(asset->collisionMesh.qWatertight);
    EXPECT_EQ(asset->closedComponentCount, 1u);
    EXPECT_EQ(asset->openComponentCount, 0u);
    EXPECT_TRUE(asset->qAuthoritative);
    EXPECT_TRUE(asset->qConservativeSolid);
    EXPECT_TRUE(asset->qValidated);
    // The id depends on content, not on compression.
    EXPECT_EQ(zarncli::gLoadGeometryPackageBytes(gGeometryArchiveBytes(parts, 0))->assetId, asset->assetId);
}

TEST(GeometryArchive, GeneratedArchiveLoadsWithItsAnalyticMember) {
    const TqGeometryArchiveParts parts = zarntest::gGeneratedArchiveParts();
    const auto asset = zarncli::gLoadGeometryPackageBytes(gGeometryArchiveBytes(parts));
    // This manifest carries a revision of its own, so the asset id does not take its place as it
    // does for the imported archive.
    EXPECT_EQ(asset->revision, "r1");
    ASSERT_TRUE(asset->analytic.has_value());
    EXPECT_EQ(asset->analytic->shapeDefinitionId, asset->shapeDefinitionId);
    EXPECT_FALSE(asset->shapeDefinitionSha256.empty());
    EXPECT_EQ(asset->orientations.size(), 12u);
    // Six grids for twelve orientations: headings share grids instead of each bringing a search
    // and refine pair.
    EXPECT_EQ(asset->voxelGrids.size(), 6u);
    EXPECT_TRUE(asset->qValidated);
}

TEST(GeometryArchive, LoadsFromAFileAndRefusesBadFiles) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zarn-archive-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> bytes = gGeometryArchiveBytes(zarntest::gImportedArchiveParts());
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& data) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to the reader.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return (folder / name).wstring();
    };
    EXPECT_TRUE(zarncli::gLoadGeometryPackage(write("good.zarngeom", bytes))->qValidated);
    // Building the table already writes the empty file, but for the absent file and the pipe it
    // just forms a path. The folder itself is a case too: it is refused by the size rule, not as a
    // file that cannot be opened.
    const std::vector<std::pair<std::wstring, std::string>> cases = {
        {(folder / "absent.zarngeom").wstring(), "cannot open geometry asset package"},
        {write("empty.zarngeom", {}), "geometry asset package size is outside the runtime limit"},
        {folder.wstring(), "geometry asset package size is outside the runtime limit"},
        // A FIFO with no writer: refused at once, never waited on.
        {(folder / "pipe.zarngeom").wstring(), "geometry asset package size is outside the runtime limit"},
    };
    // The FIFO has to exist before the loop reaches its case, or the reader would report that it
    // cannot open the package.
    ASSERT_EQ(::mkfifo((folder / "pipe.zarngeom").c_str(), 0600), 0);
    for (const auto& [path, message] : cases) {
        try {
            zarncli::gLoadGeometryPackage(path);
            ADD_FAILURE() << "loaded " << message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    std::filesystem::remove_all(folder);
}

// The change works on finished entries, after sizes and CRC have been set, and the manifest is not
// sealed again. The error must match in full, so each case also shows which rule answers first
// when several are broken.
struct ContainerCase {
    const char* label;
    std::function<void(std::vector<TqForgedZipEntry>&)> change;
    std::string error;
};

TEST(GeometryArchive, ContainerRulesRefuseWithTheirMessages) {
    const TqGeometryArchiveParts parts = zarntest::gImportedArchiveParts();
    const std::string searchName = parts.members[2].name;
    const std::vector<ContainerCase> cases = {
        {"extra member", [](auto& e) { e.push_back(gStoredZipEntry("notes.txt", gBytes("x"))); },
         "geometry archive contains an unexpected member: notes.txt"},
        {"voxel-like name with a slash",
         [](auto& e) { e.push_back(gStoredZipEntry("search_50mm_a/b.zvox", gBytes("x"))); },
         "geometry archive contains an unexpected member: search_50mm_a/b.zvox"},
        {"voxel-like name with a backslash",
         [](auto& e) { e.push_back(gStoredZipEntry("refine_30mm_a\\b.zvox", gBytes("x"))); },
         "geometry archive contains an unexpected member: refine_30mm_a\\b.zvox"},
        {"directory", [](auto& e) { e.insert(e.begin(), gStoredZipEntry("search_50mm_/", {})); },
         "geometry archive directories are not allowed"},
        {"encrypted member", [](auto& e) { gEntry(e, "preview.glb").flags |= 1; },
         "geometry archive member uses unsupported ZIP features"},
        {"unsupported method", [](auto& e) { gEntry(e, "preview.glb").method = 12; },
         "geometry archive member uses unsupported ZIP features"},
        {"manifest over 262144 bytes",
         [](auto& e) {
             // The whole entry is replaced so that its size and CRC agree with the new data. With
             // 262145 spaces it is one byte over the limit, and the size rule answers before the
             // blank text could be parsed.
             auto& m = gEntry(e, "manifest.json");
             m = gStoredZipEntry("manifest.json", std::vector<std::uint8_t>(262145, ' '));
         },
         "geometry archive member exceeds the runtime size limit"},
        {"analytic member over 1 MiB",
         [](auto& e) { e.push_back(gStoredZipEntry("analytic.zshape", std::vector<std::uint8_t>(1048577, 0))); },
         "geometry archive member exceeds the runtime size limit"},
        {"analytic member of exactly 1 MiB passes the size rule",
         [](auto& e) { e.push_back(gStoredZipEntry("analytic.zshape", std::vector<std::uint8_t>(1048576, 0))); },
         "imported geometry archive cannot carry generated analytic authority"},
        {"2048 bytes from 10",
         [](auto& e) {
             // The entry claims 2048 bytes from 10, a ratio of about 205 to 1. The ten bytes
             // cannot yield that much, so the ratio message shows that the declared sizes are
             // judged before decompression.
             auto& m = gEntry(e, "preview.glb");
             m.uncompressedSize = 2048;
             m.compressedSize = 10;
             m.data.resize(10);
         },
         "geometry archive member has a suspicious compression ratio"},
        {"1024 bytes from 1 passes the ratio rule",
         [](auto& e) {
             // A ratio of 1024 to 1 is steeper than in the case before, yet the ratio rule lets it
             // through at this small size, and the failure comes from decompression.
             auto& m = gEntry(e, "preview.glb");
             m.uncompressedSize = 1024;
             m.compressedSize = 1;
             m.data.resize(1);
         },
         "geometry archive member could not be decompressed: preview.glb"},
        {"duplicate member", [](auto& e) { e.push_back(gEntry(e, "preview.glb")); },
         "geometry archive contains a duplicate member: preview.glb"},
        {"seventeen members",
         [](auto& e) {
             // The current size goes into each name, so no two are alike and the duplicate rule
             // stays quiet. The names also keep the voxel form, which avoids the unexpected member
             // rule.
             while (e.size() < 17) {
                 e.push_back(gStoredZipEntry("search_50mm_" + std::to_string(e.size()) + ".zvox", {}));
             }
         },
         "geometry archive contains too many members"},
        {"missing preview", [](auto& e) { e.erase(e.begin() + 1); }, "geometry archive is missing a required member"},
        {"size that lies", [](auto& e) { gEntry(e, "collision.zmesh").uncompressedSize -= 1; },
         "geometry archive member could not be decompressed: collision.zmesh"},
        {"wrong crc", [](auto& e) { gEntry(e, "collision.zmesh").crc32 ^= 4; },
         "geometry archive member could not be decompressed: collision.zmesh"},
        {"one voxel member", [](auto& e) { e.pop_back(); }, "version 3 geometry archive has no voxel member pair"},
        {"voxel member under another name of the same form",
         [&](auto& e) { gEntry(e, searchName).name = "search_50mm_" + std::string(64, 'a') + ".zvox"; },
         "geometry version 3 voxel member is invalid or misnamed: search_50mm_" + std::string(64, 'a') + ".zvox"},
        {"changed preview byte", [](auto& e) { gEntry(e, "preview.glb").data[5] ^= 1; },
         "geometry archive member could not be decompressed: preview.glb"},
    };
    for (const ContainerCase& c : cases) {
        // Each case starts from fresh entries, so one change cannot leak into the next.
        std::vector<TqForgedZipEntry> entries = gEntries(parts);
        c.change(entries);
        EXPECT_EQ(gLoadError(gForgeZip(entries)), c.error) << c.label;
    }
    // An empty input is stopped by the size rule, while a short text passes it and fails as a ZIP
    // archive.
    EXPECT_EQ(gLoadError({}), "geometry archive size is outside the runtime limit");
    EXPECT_EQ(gLoadError(gBytes("not a zip archive at all, just some text")),
              "geometry asset is not a readable ZIP archive");
}

// With qSeal set, the id is made to fit the changed content, so the refusal must come from another
// rule. It is off where the identity mismatch is the expected result, and where the manifest is
// empty or its id is itself the subject.
struct ContentCase {
    const char* label;
    std::function<void(TqGeometryArchiveParts&)> change;
    bool qSeal;
    std::string error;
};

TEST(GeometryArchive, ContentRulesRefuseWithTheirMessages) {
    const std::string identity = "geometry asset identity does not match its payload";
    // The name has the right form but belongs to no member, so the orientation check has to find
    // it.
    const std::string absent = "refine_30mm_" + std::string(64, 'b') + ".zvox";
    const std::vector<ContentCase> cases = {
        {"changed preview byte", [](auto& p) { gArchiveMember(p, "preview.glb").bytes[5] ^= 1; }, false, identity},
        {"changed vertex mantissa byte", [](auto& p) { gArchiveMember(p, "collision.zmesh").bytes[80 + 12] ^= 1; },
         false, identity},
        {"reformatted manifest", [](auto& p) { oReplaceOnce(p.manifest, "\"units\": \"mm\"", "\"units\":\"mm\""); },
         false, identity},
        {"reordered manifest members",
         [](auto& p) {
             // Moves the units member to just behind the opening brace. The JSON means the same,
             // but the identity is taken over the text, so the order counts.
             oReplaceOnce(p.manifest, "\"units\": \"mm\",\n", "");
             p.manifest.insert(1, "\"units\": \"mm\",");
         },
         false, identity},
        {"empty manifest", [](auto& p) { p.manifest.clear(); }, false, "geometry manifest is empty"},
        {"manifest of another schema", [](auto& p) { oReplaceOnce(p.manifest, "asset.v3", "asset.v2"); }, true,
         "geometry manifest schema is unsupported"},
        {"units MM", [](auto& p) { oReplaceOnce(p.manifest, "\"mm\"", "\"MM\""); }, true,
         "geometry manifest units must be mm"},
        {"upper-case id",
         [](auto& p) {
             // Skips the 7 characters of "sha256:" to reach the first hash digit. An upper-case F
             // breaks the lower-case form whatever digit stood there.
             const auto at = p.manifest.find("sha256:") + 7;
             p.manifest[at] = 'F';
         },
         false, "geometry manifest assetId is not canonical SHA-256"},
        {"triangle count of 3",
         [](auto& p) { oReplaceOnce(p.manifest, "\"triangleCount\": 4", "\"triangleCount\": 3"); }, true,
         "geometry manifest triangle count does not match collision.zmesh"},
        {"broken collision mesh", [](auto& p) { gArchiveMember(p, "collision.zmesh").bytes.push_back(0); }, true,
         "geometry collision mesh is invalid"},
        {"orientation naming an absent member",
         [&](auto& p) {
             const std::string refine = p.members[3].name;
             // rfind picks the last mention, so a single reference changes while the member itself
             // stays in the archive.
             const auto at = p.manifest.rfind(refine);
             p.manifest.replace(at, refine.size(), absent);
         },
         true, "geometry asset orientation references missing member: " + absent},
        {"family of two headings",
         [](auto& p) {
             const auto first = p.manifest.find("{\"angleMilliDeg\": 180000");
             const auto end = p.manifest.find("\n    ]");
             // Removes the text from 8 characters before the 180000 heading up to the end of the
             // list, so that the separating comma goes too and the JSON stays valid. With first =
             // 1000 and end = 1400, erase(992, 408) takes 992 to 1399.
             p.manifest.erase(first - 8, end - first + 8);
         },
         true, "geometry asset contract validation failed"},
    };
    for (const ContentCase& c : cases) {
        TqGeometryArchiveParts parts = zarntest::gImportedArchiveParts();
        c.change(parts);
        if (c.qSeal) {
            oSealGeometryArchive(parts);
        }
        // Packing after the change gives the new bytes matching sizes and CRC, so a changed
        // preview byte reaches the identity check here, whereas in the container cases it fails at
        // decompression.
        EXPECT_EQ(gLoadError(gGeometryArchiveBytes(parts)), c.error) << c.label;
    }
}

TEST(GeometryArchive, ResealedManifestEditsLoadUnderANewId) {
    TqGeometryArchiveParts parts = zarntest::gImportedArchiveParts();
    const std::string before = zarncli::gLoadGeometryPackageBytes(gGeometryArchiveBytes(parts))->assetId;
    oReplaceOnce(parts.manifest, "\"authoritative\": true", "\"authoritative\": false");
    oSealGeometryArchive(parts);
    const auto asset = zarncli::gLoadGeometryPackageBytes(gGeometryArchiveBytes(parts));
    EXPECT_NE(asset->assetId, before);
    // The two flags are independent: an asset that declares itself not authoritative still passes
    // validation.
    EXPECT_FALSE(asset->qAuthoritative);
    EXPECT_TRUE(asset->qValidated);
}

TEST(GeometryArchive, ManifestParseErrorsPropagate) {
    TqGeometryArchiveParts parts = zarntest::gImportedArchiveParts();
    // This is valid JSON but an array instead of an object. The parser's own exception type must
    // reach the caller, and the text is left unsealed because it has no id.
    parts.manifest = "[1, 2]";
    EXPECT_THROW(zarncli::gLoadGeometryPackageBytes(gGeometryArchiveBytes(parts)), TqServeJsonParseError);
}

}  // namespace
}  // namespace archive_reader_test
