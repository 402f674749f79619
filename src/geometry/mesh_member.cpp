/*
 * Writes a mesh to a little-endian byte member and reads it back. The layout is the magic, four
 * 32-bit header words, seven doubles (surface deviation and bounds), then 12 bytes per vertex and
 * 12 per triangle. The decoder tests size, magic, version and counts before it reads any records,
 * and both directions use the same mesh validator: the encoder before writing, the decoder after
 * reading.
 */
#include "geometry/mesh_member.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "geometry/geometry_validation.h"
#include "geometry/little_endian.h"

namespace zarncli {

namespace {

using Code = TqGeometryDiagnosticCode;

constexpr std::uint8_t kMeshMagic[8] = {'T', 'Q', 'G', 'M', 'S', 'H', '1', 0};
// The header is the 8 magic bytes plus four 32-bit words; the next block is seven doubles, and a
// record is three 32-bit values. Encoder and decoder must both follow any change.
constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kBoundsBytes = 56;
constexpr std::size_t kRecordBytes = 12;

using TqMeshCursor = TqLittleEndianReader;

TqGeometryDiagnostic gMeshFinding(Code code, const wchar_t* message) {
    return TqGeometryDiagnostic(code, std::string(kTqGeometryMeshMember), message);
}

}  // namespace

std::vector<std::uint8_t> gEncodeGeometryMesh(const TqGeometryMesh& mesh) {
    // A mesh that fails validation under the default limits yields an empty vector, which callers
    // must treat as failure.
    if (gValidateGeometryMesh(mesh, TqGeometryLimits{}).code != Code::Ok) {
        return {};
    }
    // Vertices are stored as 32-bit floats, so the bounds are taken from the rounded values a
    // decoder will see. A coordinate of 0.1 reads back as about 0.1000000015, which would lie
    // outside a maximum computed from the original double.
    std::vector<std::array<double, 3>> rounded;
    rounded.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) {
        rounded.push_back({static_cast<double>(static_cast<float>(v[0])), static_cast<double>(static_cast<float>(v[1])),
                           static_cast<double>(static_cast<float>(v[2]))});
    }
    const std::array<double, 6> bounds = gGeometryMeshVertexBounds(rounded);
    std::vector<std::uint8_t> bytes;
    // The exact final size, 80 being header plus bounds: 3 vertices and 1 triangle take 80 + 12 x
    // 4 = 128 bytes.
    bytes.reserve(80 + kRecordBytes * (mesh.vertices.size() + mesh.triangles.size()));
    bytes.insert(bytes.end(), std::begin(kMeshMagic), std::end(kMeshMagic));
    oAppendLittleEndianU32(bytes, 1);
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(mesh.vertices.size()));
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(mesh.triangles.size()));
    oAppendLittleEndianU32(bytes, 0);
    oAppendLittleEndianF64(bytes, mesh.maxSurfaceDeviationMm);
    for (double b : bounds) {
        oAppendLittleEndianF64(bytes, b);
    }
    for (const auto& v : rounded) {
        for (double c : v) {
            oAppendLittleEndianU32(bytes, std::bit_cast<std::uint32_t>(static_cast<float>(c)));
        }
    }
    for (const auto& t : mesh.triangles) {
        for (std::uint32_t index : t) {
            oAppendLittleEndianU32(bytes, index);
        }
    }
    return bytes;
}

TqGeometryDiagnostic gDecodeGeometryMesh(const std::vector<std::uint8_t>& bytes, TqGeometryMesh& mesh,
                                         const TqGeometryLimits& limits) {
    // Drops whatever the caller's mesh held. After a failure it may contain the part read so far,
    // so only the returned code tells whether it is usable.
    mesh = TqGeometryMesh{};
    if (bytes.size() > limits.maxMemberBytes) {
        return gMeshFinding(Code::TooLarge, L"mesh member exceeds the configured byte limit");
    }
    // Input shorter than the magic counts as a wrong schema; 8 to 23 bytes with the right magic
    // count as truncated.
    if (bytes.size() < sizeof kMeshMagic || std::memcmp(bytes.data(), kMeshMagic, sizeof kMeshMagic) != 0) {
        return gMeshFinding(Code::InvalidSchema, L"mesh magic is invalid or truncated");
    }
    if (bytes.size() < kHeaderBytes) {
        return gMeshFinding(Code::Truncated, L"mesh header is truncated");
    }
    TqMeshCursor cursor{bytes, sizeof kMeshMagic};
    std::uint32_t version = 0;
    std::uint32_t nV = 0;
    std::uint32_t nT = 0;
    std::uint32_t reserved = 0;
    // The results can be ignored because the header length was tested above; the bounds reads
    // below rest on their own length test in the same way.
    cursor.qReadU32(version);
    cursor.qReadU32(nV);
    cursor.qReadU32(nT);
    cursor.qReadU32(reserved);
    if (version != 1 || reserved != 0) {
        return gMeshFinding(Code::UnsupportedVersion, L"mesh version or reserved flags are unsupported");
    }
    // Refuses excessive counts before they drive an allocation or a loop.
    if (nV > limits.maxMeshVertices || nT > limits.maxMeshTriangles) {
        return gMeshFinding(Code::TooLarge, L"mesh count exceeds the configured limit");
    }
    if (cursor.gRemaining() < kBoundsBytes) {
        return gMeshFinding(Code::Truncated, L"mesh bounds are truncated");
    }
    cursor.qReadF64(mesh.maxSurfaceDeviationMm);
    for (double* b : {&mesh.minX, &mesh.minY, &mesh.minZ, &mesh.maxX, &mesh.maxY, &mesh.maxZ}) {
        cursor.qReadF64(*b);
    }
    // Room for what the member can actually hold, never more than the counts claim.
    mesh.vertices.reserve(std::min<std::size_t>(nV, cursor.gRemaining() / kRecordBytes));
    // A count larger than the data ends here: with 1000 vertices claimed and 120 bytes left, room
    // is made for 10 and the eleventh read reports truncation.
    for (std::uint32_t i = 0; i < nV; ++i) {
        std::array<double, 3> v{};
        if (!cursor.qReadF32(v[0]) || !cursor.qReadF32(v[1]) || !cursor.qReadF32(v[2])) {
            return gMeshFinding(Code::Truncated, L"mesh vertex data is truncated");
        }
        mesh.vertices.push_back(v);
    }
    mesh.triangles.reserve(std::min<std::size_t>(nT, cursor.gRemaining() / kRecordBytes));
    for (std::uint32_t i = 0; i < nT; ++i) {
        std::array<std::uint32_t, 3> t{};
        if (!cursor.qReadU32(t[0]) || !cursor.qReadU32(t[1]) || !cursor.qReadU32(t[2])) {
            return gMeshFinding(Code::Truncated, L"mesh triangle data is truncated");
        }
        mesh.triangles.push_back(t);
    }
    if (cursor.gRemaining() != 0) {
        return gMeshFinding(Code::TrailingBytes, L"mesh contains trailing bytes");
    }
    // So far only the layout has been tested; the decoded values are judged here, under the
    // caller's limits.
    return gValidateGeometryMesh(mesh, limits);
}

}  // namespace zarncli
