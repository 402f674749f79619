// Every archive member is decoded from outside input, so the codecs must refuse exactly the
// malformed forms and keep what they accept bit for bit. Each check runs whatever the earlier
// ones found; the codecs answer through their diagnostic and never throw for these inputs.
#include "selfcheck/geometry/codec_sections.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/geometry_validation.h"
#include "geometry/mesh_member.h"
#include "geometry/voxel_member.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

namespace {

using Code = TqGeometryDiagnosticCode;

constexpr std::uint32_t kCellSizeMm = 50;

// Compares the exact code, so input refused for a different reason than the expected one is
// reported as well.
void oExpectCode(const TqGeometryDiagnostic& diagnostic, Code expected, const wchar_t* text,
                 std::vector<std::wstring>& errors) {
    if (diagnostic.code != expected) errors.push_back(text);
}

}  // namespace

// Encodes a box once and derives the short and long members from those bytes, so each differs from
// a valid member only in its length. The topology case skips the codec and goes straight to the
// validator.
TqCliLayoutTestResult gMeshCodecSection() {
    TqCliLayoutTestResult result;
    result.title = L"Zarn geometry mesh v1 round-trips with bounded decoding";
    std::vector<std::wstring>& errors = result.errors;
    const TqGeometryMesh box = gGeometryBoxFixture(400, 200, 300);
    const std::vector<std::uint8_t> encoded = gEncodeGeometryMesh(box);

    TqGeometryMesh decoded;
    const TqGeometryDiagnostic roundTrip = gDecodeGeometryMesh(encoded, decoded, TqGeometryLimits{});
    if (roundTrip.code != Code::Ok) errors.push_back(L"mesh decode failed: " + roundTrip.message);
    if (decoded.vertices.size() != box.vertices.size() || decoded.triangles.size() != box.triangles.size()) {
        errors.push_back(L"mesh counts changed during round-trip");
    }
    // The 400 mm width is centred on x, which gives -200, and the 300 mm height rises along y,
    // which gives 300. A swapped axis or a lost sign would change one of them.
    if (decoded.minX != -200.0 || decoded.maxY != 300.0) errors.push_back(L"mesh bounds changed during round-trip");

    TqGeometryMesh damaged;
    std::vector<std::uint8_t> shortMember = encoded;
    // Calling pop_back on an empty vector is undefined, and the encoder's output is not checked
    // before this point.
    if (!shortMember.empty()) shortMember.pop_back();
    oExpectCode(gDecodeGeometryMesh(shortMember, damaged, TqGeometryLimits{}), Code::Truncated,
                L"truncated mesh was not rejected as truncated", errors);
    std::vector<std::uint8_t> longMember = encoded;
    // The extra byte is zero, so the decoder may not pass it off as harmless padding.
    longMember.push_back(0);
    oExpectCode(gDecodeGeometryMesh(longMember, damaged, TqGeometryLimits{}), Code::TrailingBytes,
                L"mesh trailing bytes were not rejected", errors);

    TqGeometryMesh open = box;
    // The point lies inside the box at half its height, so the bounds stay right and the only
    // defect is that no triangle uses it.
    open.vertices.push_back({0.0, 150.0, 0.0});
    oExpectCode(gValidateGeometryMesh(open, TqGeometryLimits{}), Code::InvalidTopology,
                L"unreferenced mesh vertex was accepted", errors);

    oFinishLayoutTestResult(result);
    return result;
}

// Starts from one cube of 2 x 2 x 2 cells and changes a copy for each malformed case, so that a
// refusal can be traced to that one change.
TqCliLayoutTestResult gVoxelCodecSection() {
    TqCliLayoutTestResult result;
    result.title = L"Zarn geometry voxel v1 preserves axis order and padding rules";
    std::vector<std::wstring>& errors = result.errors;
    const TqGeometryVoxelGrid cube = gGeometryVoxelFixture(kCellSizeMm, 100, 100, 100);
    const std::vector<std::uint8_t> encoded = gEncodeGeometryVoxelGrid(cube);

    TqGeometryVoxelGrid decoded;
    const TqGeometryDiagnostic roundTrip = gDecodeGeometryVoxelGrid(encoded, decoded, kCellSizeMm, TqGeometryLimits{});
    if (roundTrip.code != Code::Ok) errors.push_back(L"voxel decode failed: " + roundTrip.message);
    // The first and last cells must be set. Index 2 is past the two cells in x, so the query has
    // to say no and not run on into the next row.
    if (!decoded.qOccupied(0, 0, 0) || !decoded.qOccupied(1, 1, 1) || decoded.qOccupied(2, 0, 0)) {
        errors.push_back(L"voxel X/Z/Y indexing is incorrect");
    }

    TqGeometryVoxelGrid padding = cube;
    padding.countX = 3;
    padding.countY = 1;
    padding.countZ = 1;
    // 131 is 128 + 2 + 1, so bits 0, 1 and 7 are set. Three cells own bits 0 to 2, which makes bit
    // 7 the stray one, while the two occupied cells rule out a refusal for emptiness.
    padding.words = {131};
    oExpectCode(gValidateGeometryVoxelGrid(padding, kCellSizeMm, TqGeometryLimits{}), Code::InvalidVoxelGrid,
                L"nonzero voxel padding bits were accepted", errors);

    TqGeometryVoxelGrid overflow = cube;
    // The product of these counts is close to 2^96 and does not fit in 64 bits. The limit must
    // therefore be applied without trusting a wrapped product, and before the empty word list is
    // compared with the cell count.
    overflow.countX = overflow.countY = overflow.countZ = std::numeric_limits<std::uint32_t>::max();
    overflow.words.clear();
    oExpectCode(gValidateGeometryVoxelGrid(overflow, kCellSizeMm, TqGeometryLimits{}), Code::TooLarge,
                L"overflowing voxel dimensions bypassed the bounded cell limit", errors);

    if (!decoded.qSolid) errors.push_back(L"solid occupancy did not survive the voxel round trip");

    TqGeometryVoxelGrid surface = cube;
    // The solid flag is tried both ways, so a decoder that always answered the same value would
    // fail one of the two checks.
    surface.qSolid = false;
    TqGeometryVoxelGrid surfaceDecoded;
    const TqGeometryDiagnostic surfaceTrip =
        gDecodeGeometryVoxelGrid(gEncodeGeometryVoxelGrid(surface), surfaceDecoded, kCellSizeMm, TqGeometryLimits{});
    if (surfaceTrip.code != Code::Ok || surfaceDecoded.qSolid) {
        errors.push_back(L"a surface-only mask decoded as solid occupancy");
    }

    // Byte 40 is the low byte of the flags field; bit value 2 is no flag the format knows.
    std::vector<std::uint8_t> flagged = encoded;
    // The OR keeps the flags already present, so the unknown bit is the only change. Any refusal
    // code will do here.
    if (flagged.size() > 40) flagged[40] |= 2;
    TqGeometryVoxelGrid flaggedDecoded;
    if (gDecodeGeometryVoxelGrid(flagged, flaggedDecoded, kCellSizeMm, TqGeometryLimits{}).code == Code::Ok) {
        errors.push_back(L"an unknown voxel flag bit was accepted");
    }

    TqGeometryVoxelGrid emptySolid = cube;
    // Eight cells fit in one word, so the length is still correct and only the occupancy is
    // missing.
    emptySolid.words = {0};
    oExpectCode(gValidateGeometryVoxelGrid(emptySolid, kCellSizeMm, TqGeometryLimits{}), Code::InvalidVoxelGrid,
                L"a solid-occupancy mask with no occupied cell was accepted", errors);
    TqGeometryVoxelGrid emptySurface = emptySolid;
    // The same zero word becomes valid once the grid stops claiming to be solid, which shows that
    // the claim, not the emptiness alone, causes the refusal.
    emptySurface.qSolid = false;
    oExpectCode(gValidateGeometryVoxelGrid(emptySurface, kCellSizeMm, TqGeometryLimits{}), Code::Ok,
                L"an empty surface-only mask was refused, which the contract permits", errors);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
