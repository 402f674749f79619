/*
 * Checks the binary mesh member format from both ends: meshes are encoded and their bytes
 * inspected, then valid and damaged bytes are decoded and the result or finding compared.
 * gFineMesh supplies the valid tetrahedron that the tests copy and spoil. The encoder signals
 * refusal with an empty vector, the decoder with a code, message and member name. The decoder
 * table also fixes which finding wins when the bytes have several faults.
 */
#include "geometry/mesh_member.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "geometry/geometry_validation.h"
#include "support/archive_builder.h"

namespace mesh_member_test {
namespace {

using zarncli::TqGeometryDiagnosticCode;
using zarncli::TqGeometryLimits;
using zarncli::TqGeometryMesh;
using Code = TqGeometryDiagnosticCode;

// A mesh whose coordinates are not all f32 values, bounds declared from the exact values.
TqGeometryMesh gFineMesh() {
    TqGeometryMesh mesh = zarntest::gSampleTetrahedronMesh();
    mesh.vertices = {{0.1, -33.333333333, 0.0}, {100.000001, 0.0, 0.0}, {0.0, 100.0, 0.0}, {0.0, 0.0, 99.99999}};
    // Taken from the doubles before any narrowing: minY is -33.333333333 here, while the nearest
    // float is about -33.33333206. The round trip needs that gap to tell recomputed bounds from
    // copied ones.
    const auto b = zarncli::gGeometryMeshVertexBounds(mesh.vertices);
    mesh.minX = b[0];
    mesh.minY = b[1];
    mesh.minZ = b[2];
    mesh.maxX = b[3];
    mesh.maxY = b[4];
    mesh.maxZ = b[5];
    mesh.maxSurfaceDeviationMm = 0.125;
    return mesh;
}

// Writes value least significant byte first over four existing bytes, so 4 becomes 04 00 00 00.
// The vector is not grown: at + 3 must already be a valid index, so a row that resizes does so
// first.
void oPutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TEST(GeometryMeshMember, RoundTripRoundsToFloatAndRecomputesBounds) {
    const TqGeometryMesh mesh = gFineMesh();
    const std::vector<std::uint8_t> bytes = zarncli::gEncodeGeometryMesh(mesh);
    // 80 bytes come before the vertices, then 12 bytes for each of 4 vertices and 4 triangles: 80
    // + 96 = 176.
    ASSERT_EQ(bytes.size(), 80u + 12u * (4 + 4));
    // The explicit length 8 keeps the closing zero byte in the expected string; without it the
    // constructor would stop after seven characters.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("TQGMSH1\0", 8));
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[12], 4);
    EXPECT_EQ(bytes[16], 4);

    TqGeometryMesh back;
    // Preset to true so that the false expected below must have been written by the decoder.
    back.qWatertight = true;
    const auto d = zarncli::gDecodeGeometryMesh(bytes, back, {});
    ASSERT_EQ(d.code, Code::Ok) << std::string(d.member);
    EXPECT_TRUE(d.member.empty());
    EXPECT_TRUE(d.message.empty());
    EXPECT_FALSE(back.qWatertight);
    EXPECT_EQ(back.triangles, mesh.triangles);
    EXPECT_EQ(back.maxSurfaceDeviationMm, 0.125);
    for (std::size_t v = 0; v < 4; ++v) {
        for (std::size_t a = 0; a < 3; ++a) {
            EXPECT_EQ(back.vertices[v][a], static_cast<double>(static_cast<float>(mesh.vertices[v][a])));
        }
    }
    const auto rounded = zarncli::gGeometryMeshVertexBounds(back.vertices);
    EXPECT_EQ((std::array<double, 6>{back.minX, back.minY, back.minZ, back.maxX, back.maxY, back.maxZ}), rounded);
    EXPECT_NE(back.minY, mesh.minY);  // the written bounds are those of the rounded vertices
}

TEST(GeometryMeshMember, EncoderRefusesInvalidMeshes) {
    TqGeometryMesh stale = gFineMesh();
    stale.maxX += 0.00011;
    EXPECT_TRUE(zarncli::gEncodeGeometryMesh(stale).empty());
    TqGeometryMesh open = gFineMesh();
    open.vertices.pop_back();  // one open triangle
    open.triangles = {{0, 1, 2}};
    // The removed vertex was the one with a nonzero z, so both z bounds drop to 0. Without this
    // the refusal could come from stale bounds and not from the closed claim.
    open.minZ = open.maxZ = 0.0;
    EXPECT_TRUE(zarncli::gEncodeGeometryMesh(open).empty());  // still claims to be closed
    open.qWatertight = false;
    EXPECT_FALSE(zarncli::gEncodeGeometryMesh(open).empty());
    EXPECT_TRUE(zarncli::gEncodeGeometryMesh(TqGeometryMesh{}).empty());
}

struct DecodeCase {
    const char* label;
    std::function<void(std::vector<std::uint8_t>&, TqGeometryLimits&)> change;
    Code code;
    std::wstring message;
};

TEST(GeometryMeshMember, DecoderFindingsInOrder) {
    const std::vector<DecodeCase> cases = {
        {"over the byte limit", [](auto& b, auto& l) { l.maxMemberBytes = b.size() - 1; }, Code::TooLarge,
         L"mesh member exceeds the configured byte limit"},
        {"seven bytes", [](auto& b, auto&) { b.resize(7); }, Code::InvalidSchema,
         L"mesh magic is invalid or truncated"},
        {"wrong magic", [](auto& b, auto&) { b[6] = '2'; }, Code::InvalidSchema, L"mesh magic is invalid or truncated"},
        {"magic without its zero", [](auto& b, auto&) { b[7] = ' '; }, Code::InvalidSchema,
         L"mesh magic is invalid or truncated"},
        {"23 bytes", [](auto& b, auto&) { b.resize(23); }, Code::Truncated, L"mesh header is truncated"},
        {"24 bytes, empty counts",
         [](auto& b, auto&) {
             // The 24-byte header is whole, but the counts are zero and the bounds up to byte 80
             // are gone. Truncation is reported first; the next row keeps 80 bytes and reaches the
             // empty-count finding.
             b.resize(24);
             oPutU32(b, 12, 0);
             oPutU32(b, 16, 0);
         },
         Code::Truncated, L"mesh bounds are truncated"},
        {"80 bytes, empty counts",
         [](auto& b, auto&) {
             b.resize(80);
             oPutU32(b, 12, 0);
             oPutU32(b, 16, 0);
         },
         Code::MissingMember, L"mesh has no vertices or triangles"},
        {"version 2 cut after the header",
         [](auto& b, auto&) {
             b.resize(24);
             b[8] = 2;
         },
         Code::UnsupportedVersion, L"mesh version or reserved flags are unsupported"},
        {"reserved byte", [](auto& b, auto&) { b[23] = 1; }, Code::UnsupportedVersion,
         L"mesh version or reserved flags are unsupported"},
        {"one vertex over the limit", [](auto&, auto& l) { l.maxMeshVertices = 3; }, Code::TooLarge,
         L"mesh count exceeds the configured limit"},
        {"huge triangle count before any data",
         [](auto& b, auto&) {
             // The count is judged before the data it announces: 0xFFFFFFFF triangles at 12 bytes
             // each would need about 51 GB, and only 24 bytes exist.
             b.resize(24);
             oPutU32(b, 16, 0xFFFFFFFFu);
         },
         Code::TooLarge, L"mesh count exceeds the configured limit"},
        {"cut inside the vertices", [](auto& b, auto&) { b.resize(80 + 12 * 3 + 5); }, Code::Truncated,
         L"mesh vertex data is truncated"},
        {"one byte missing", [](auto& b, auto&) { b.pop_back(); }, Code::Truncated, L"mesh triangle data is truncated"},
        {"one byte extra", [](auto& b, auto&) { b.push_back(0); }, Code::TrailingBytes,
         L"mesh contains trailing bytes"},
        {"NaN coordinate",
         [](auto& b, auto&) {
             // Byte 84 is the y of the first vertex: vertices start at 80 and each coordinate
             // takes 4 bytes.
             oPutU32(b, 80 + 4, std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()));
         },
         Code::InvalidNumber, L"mesh vertex is non-finite or outside the coordinate limit"},
        {"index past the vertices", [](auto& b, auto&) { oPutU32(b, 80 + 48, 4); }, Code::InvalidTopology,
         L"mesh contains an invalid triangle index"},
    };
    const std::vector<std::uint8_t> valid = zarncli::gEncodeGeometryMesh(gFineMesh());
    for (const DecodeCase& c : cases) {
        std::vector<std::uint8_t> bytes = valid;
        TqGeometryLimits limits;
        c.change(bytes, limits);
        TqGeometryMesh mesh;
        const auto d = zarncli::gDecodeGeometryMesh(bytes, mesh, limits);
        EXPECT_EQ(d.code, c.code) << c.label;
        EXPECT_EQ(d.message, c.message) << c.label;
        EXPECT_EQ(d.member, "collision.zmesh") << c.label;
    }
}

}  // namespace
}  // namespace mesh_member_test
