// One geometry archive written out byte by byte in this file: the collision mesh and voxel
// members from their layouts, the voxel member names, the identity framing and the asset id
// hashed with OpenSSL's SHA-256. None of it comes from the engine's encoders, name makers or
// digest, so a fault that the reader shares with them cannot pass here.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/archive_reader.h"
#include "geometry/geometry_asset.h"
#include "support/archive_builder.h"
#include "support/error_text.h"

namespace archive_independent_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `size` bytes of value, lowest first whatever the host's byte order: oAppend(out,
// 4, 4) gives 04 00 00 00. The size must not exceed 8, since a shift by 64 bits is undefined.
void oAppend(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void oAppendText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

void oAppendF64(Bytes& out, double value) {
    std::uint64_t bits = 0;
    // Copying the bits keeps the floating-point pattern, where a cast to an integer would turn
    // 0.25 into 0. As a double, 0.25 comes out as six zero bytes, then D0 3F.
    std::memcpy(&bits, &value, sizeof bits);
    oAppend(out, bits, 8);
}

void oAppendF32(Bytes& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    oAppend(out, bits, 4);
}

// A tetrahedron with legs of 100 mm and a surface deviation of 0.25 mm.
Bytes gMeshBytes() {
    Bytes out;
    // The explicit length keeps the eighth byte; a string made from the literal alone would stop
    // before the zero.
    oAppendText(out, std::string("TQGMSH1\0", 8));
    oAppend(out, 1, 4);  // version
    oAppend(out, 4, 4);  // vertices
    oAppend(out, 4, 4);  // triangles
    oAppend(out, 0, 4);  // reserved
    oAppendF64(out, 0.25);
    for (double bound : {0.0, 0.0, 0.0, 100.0, 100.0, 100.0}) oAppendF64(out, bound);
    for (float v : {0.f, 0.f, 0.f, 100.f, 0.f, 0.f, 0.f, 100.f, 0.f, 0.f, 0.f, 100.f}) oAppendF32(out, v);
    // Each edge occurs once in each direction (2 to 1 in the first triangle, 1 to 2 in the last),
    // so the surface is closed, as the manifest's watertight flag claims.
    for (std::uint32_t i : {0u, 2u, 1u, 0u, 1u, 3u, 0u, 3u, 2u, 1u, 2u, 3u}) oAppend(out, i, 4);
    return out;
}

// A solid cube of n x n x n cells from (-1, 0, -1), all occupied.
Bytes gVoxelBytes(std::uint32_t cellSizeMm, std::uint32_t n) {
    Bytes out;
    oAppendText(out, std::string("TQGVOX1\0", 8));
    oAppend(out, 1, 4);  // version
    oAppend(out, cellSizeMm, 4);
    oAppend(out, static_cast<std::uint32_t>(-1), 4);
    oAppend(out, 0, 4);
    oAppend(out, static_cast<std::uint32_t>(-1), 4);
    for (int axis = 0; axis < 3; ++axis) oAppend(out, n, 4);
    oAppend(out, 1, 4);  // solid
    oAppendF64(out, 1.0);
    oAppend(out, 1, 8);  // one word
    // One bit per cell: n = 2 gives 8 set bits, 0xFF, and n = 3 gives 27, 0x7FFFFFF. n may be 3 at
    // most, because 4 would shift by 64 and the word count above is fixed at one.
    oAppend(out, (std::uint64_t{1} << (n * n * n)) - 1, 8);
    return out;
}

std::string gHex(const unsigned char* digest) {
    static const char* kDigits = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

std::string gSha256Hex(const Bytes& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    return gHex(digest);
}

struct TqMember {
    std::string name;
    Bytes bytes;
};

// The identity framing over members already in ascending name order.
std::string gAssetId(const std::vector<TqMember>& sorted) {
    Bytes framing;
    oAppendText(framing, std::string("zarn.geometry.asset.v3\0", 23));
    oAppend(framing, sorted.size(), 8);
    for (const TqMember& m : sorted) {
        // A length ahead of each name and each payload fixes where it ends, so that name "ab" with
        // bytes "c" cannot hash like "a" with "bc".
        oAppend(framing, m.name.size(), 8);
        oAppendText(framing, m.name);
        oAppend(framing, m.bytes.size(), 8);
        framing.insert(framing.end(), m.bytes.begin(), m.bytes.end());
    }
    return "sha256:" + gSha256Hex(framing);
}

// The tests replace entries by position: 0 manifest, 1 preview, 2 mesh, 3 search, 4 refine. A
// change to that order in gIndependentArchive must be carried into them.
struct TqIndependentArchive {
    std::string assetId;
    std::string searchName;
    std::string refineName;
    Bytes mesh;
    std::vector<zarntest::TqForgedZipEntry> entries;
};

TqIndependentArchive gIndependentArchive() {
    TqIndependentArchive archive;
    archive.mesh = gMeshBytes();
    const Bytes preview{'g', 'l', 'T', 'F', 2, 0, 0, 0, 0xFF, 0x00, 0x7F};
    const Bytes search = gVoxelBytes(50, 2);
    const Bytes refine = gVoxelBytes(30, 3);
    // The name holds the hash of the whole member, so both grids must be finished before the
    // manifest text can cite them.
    archive.searchName = "search_50mm_" + gSha256Hex(search) + ".zvox";
    archive.refineName = "refine_30mm_" + gSha256Hex(refine) + ".zvox";

    std::string orientations;
    // All four headings name the same pair of grids at grid angle 0, which is why the loaded asset
    // has four orientations but two voxel grids.
    for (const char* angle : {"0", "90000", "180000", "270000"}) {
        orientations += std::string(orientations.empty() ? "" : ",\n      ") + "{\"angleMilliDeg\": " + angle +
                        ", \"gridAngleMilliDeg\": 0, \"search\": \"" + archive.searchName + "\", \"refine\": \"" +
                        archive.refineName + "\"}";
    }
    // The identity document is the manifest without its assetId member and that member's comma.
    const std::string head = "{\n  \"schema\": \"zarn.geometry.asset.v3\",\n  ";
    const std::string tail =
        "\n  \"units\": \"mm\",\n  \"sources\": [{\"format\": \"stl\", \"name\": \"shell.stl\"}],\n"
        "  \"mountFrame\": {\n    \"coordinateSystem\": \"right-handed-x-right-y-mount-normal-z-forward\",\n"
        "    \"orientations\": [\n      " +
        orientations +
        "\n    ]\n  },\n  \"validation\": {\"authoritative\": true, \"watertight\": true, \"triangleCount\": 4, "
        "\"closedComponentCount\": 1, \"openComponentCount\": 0, \"maxSurfaceDeviationMm\": 0.25}\n}\n";
    Bytes identity;
    // The two spaces that end head stay in front of tail's line break, and the hash covers them as
    // well.
    oAppendText(identity, head + tail);

    // The identity text stands in for manifest.json, which cannot be hashed into an id that it
    // contains itself. The list must stay in ascending name order, unlike the ZIP entries below.
    archive.assetId = gAssetId({{"collision.zmesh", archive.mesh},
                                {"manifest.identity.json", identity},
                                {"preview.glb", preview},
                                {archive.refineName, refine},
                                {archive.searchName, search}});
    Bytes manifest;
    oAppendText(manifest, head + "\"assetId\": \"" + archive.assetId + "\"," + tail);
    archive.entries = {
        zarntest::gStoredZipEntry("manifest.json", manifest), zarntest::gStoredZipEntry("preview.glb", preview),
        zarntest::gStoredZipEntry("collision.zmesh", archive.mesh),
        zarntest::gStoredZipEntry(archive.searchName, search), zarntest::gStoredZipEntry(archive.refineName, refine)};
    return archive;
}

TEST(ArchiveIndependent, ArchiveWrittenByHandLoadsUnderItsOwnId) {
    const TqIndependentArchive archive = gIndependentArchive();
    const auto asset = zarncli::gLoadGeometryPackageBytes(zarntest::gForgeZip(archive.entries));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->assetId, archive.assetId);
    EXPECT_EQ(asset->revision, archive.assetId);
    ASSERT_EQ(asset->voxelGrids.size(), 2u);
    EXPECT_EQ(asset->voxelGrids[0].name, archive.refineName);
    EXPECT_EQ(asset->voxelGrids[1].name, archive.searchName);
    EXPECT_EQ(asset->voxelGrids[1].grid.words, std::vector<std::uint64_t>{0xFF});
    EXPECT_EQ(asset->collisionMesh.vertices.size(), 4u);
    EXPECT_EQ(asset->orientations.size(), 4u);
    EXPECT_TRUE(asset->qValidated);
}

TEST(ArchiveIndependent, ChangedBytesOrNamesAreRefused) {
    {
        TqIndependentArchive archive = gIndependentArchive();
        // Building the entry anew, instead of editing its data, lets the changed byte get past the
        // container checks, so that the asset id is what refuses it.
        archive.entries[1] =
            zarntest::gStoredZipEntry("preview.glb", {'g', 'l', 'T', 'F', 2, 0, 0, 0, 0xFF, 0x00, 0x7E});
        EXPECT_EQ(
            zarntest::gErrorText([&] { zarncli::gLoadGeometryPackageBytes(zarntest::gForgeZip(archive.entries)); }),
            "geometry asset identity does not match its payload");
    }
    {
        // A voxel member under a name one digit off.
        TqIndependentArchive archive = gIndependentArchive();
        std::string name = archive.searchName;
        // The prefix "search_50mm_" is 12 characters long, so index 12 is the first hash digit.
        // The swap always changes it and keeps the name in its valid form.
        name[12] = name[12] == '0' ? '1' : '0';
        archive.entries[3] = zarntest::gStoredZipEntry(name, archive.entries[3].data);
        EXPECT_EQ(
            zarntest::gErrorText([&] { zarncli::gLoadGeometryPackageBytes(zarntest::gForgeZip(archive.entries)); }),
            "geometry version 3 voxel member is invalid or misnamed: " + name);
    }
}

}  // namespace
}  // namespace archive_independent_test
