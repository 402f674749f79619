/*
 * Turns a voxel grid into little-endian bytes and back, and derives a member name from the hash of
 * those bytes. The encoder and decoder share one fixed header followed by 64-bit occupancy words,
 * so a field added or moved in one must change in the other. Both use the same validator: the
 * encoder before it writes, the decoder after it has read everything. The name is built from the
 * encoder's output, so a change to the byte layout also changes the names.
 */
#include "geometry/voxel_member.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "geometry/geometry_validation.h"
#include "geometry/little_endian.h"
#include "foundation/sha256.h"

namespace zarncli {

namespace {

using Code = TqGeometryDiagnosticCode;

constexpr std::uint8_t kVoxelMagic[8] = {'T', 'Q', 'G', 'V', 'O', 'X', '1', 0};

using TqVoxelCursor = TqLittleEndianReader;

TqGeometryDiagnostic gVoxelFinding(Code code, const wchar_t* message) { return TqGeometryDiagnostic(code, "zvox", message); }

}  // namespace

std::vector<std::uint8_t> gEncodeGeometryVoxelGrid(const TqGeometryVoxelGrid& grid) {
    // The grid's own cell size is passed as the required one and the limits are the defaults, so a
    // grid decoded under wider limits can still encode to nothing.
    if (gValidateGeometryVoxelGrid(grid, grid.cellSizeMm, TqGeometryLimits{}).code != Code::Ok) {
        return {};
    }
    std::vector<std::uint8_t> bytes;
    // The header takes 60 bytes: 8 magic, 4 version, 4 cell size, 12 origin, 12 counts, 4 solid
    // flag, 8 distance error and 8 word count. A grid of 3 words needs 84.
    bytes.reserve(60 + 8 * grid.words.size());
    bytes.insert(bytes.end(), std::begin(kVoxelMagic), std::end(kVoxelMagic));
    oAppendLittleEndianU32(bytes, 1);
    oAppendLittleEndianU32(bytes, grid.cellSizeMm);
    oAppendLittleEndianU32(bytes, std::bit_cast<std::uint32_t>(grid.originX));
    oAppendLittleEndianU32(bytes, std::bit_cast<std::uint32_t>(grid.originY));
    oAppendLittleEndianU32(bytes, std::bit_cast<std::uint32_t>(grid.originZ));
    oAppendLittleEndianU32(bytes, grid.countX);
    oAppendLittleEndianU32(bytes, grid.countY);
    oAppendLittleEndianU32(bytes, grid.countZ);
    oAppendLittleEndianU32(bytes, grid.qSolid ? 1 : 0);
    // Storing the bit pattern brings the double back bit for bit, with no rounding on the way.
    oAppendLittleEndianU64(bytes, std::bit_cast<std::uint64_t>(grid.distanceErrorMm));
    oAppendLittleEndianU64(bytes, grid.words.size());
    for (std::uint64_t word : grid.words) {
        oAppendLittleEndianU64(bytes, word);
    }
    return bytes;
}

TqGeometryDiagnostic gDecodeGeometryVoxelGrid(const std::vector<std::uint8_t>& bytes, TqGeometryVoxelGrid& grid,
                                              std::uint32_t requiredCellSizeMm, const TqGeometryLimits& limits) {
    // Cleared first so that nothing of an earlier grid survives. A failed decode can leave the
    // fields and words read so far, so only the returned code tells whether the grid is usable.
    grid = TqGeometryVoxelGrid{};
    if (bytes.size() > limits.maxMemberBytes) {
        return gVoxelFinding(Code::TooLarge, L"voxel member exceeds the configured byte limit");
    }
    if (bytes.size() < sizeof kVoxelMagic || std::memcmp(bytes.data(), kVoxelMagic, sizeof kVoxelMagic) != 0) {
        return gVoxelFinding(Code::InvalidSchema, L"voxel magic is invalid or truncated");
    }
    TqVoxelCursor cursor{bytes, sizeof kVoxelMagic};
    std::uint32_t version = 0;
    std::uint32_t solid = 0;
    std::uint64_t distanceBits = 0;
    std::uint64_t wordCount = 0;
    if (!cursor.qReadU32(version) || !cursor.qReadU32(grid.cellSizeMm) || !cursor.qReadI32(grid.originX) ||
        !cursor.qReadI32(grid.originY) || !cursor.qReadI32(grid.originZ) || !cursor.qReadU32(grid.countX) ||
        !cursor.qReadU32(grid.countY) || !cursor.qReadU32(grid.countZ) || !cursor.qReadU32(solid) ||
        !cursor.qReadU64(distanceBits) || !cursor.qReadU64(wordCount)) {
        return gVoxelFinding(Code::Truncated, L"voxel header is truncated");
    }
    grid.distanceErrorMm = std::bit_cast<double>(distanceBits);
    if (version != 1 || solid >= 2) {
        return gVoxelFinding(Code::UnsupportedVersion, L"voxel version or reserved flags are unsupported");
    }
    grid.qSolid = solid == 1;
    // Rounds up without adding 63 first, which could overflow near the top of the range: 100 cells
    // give 1 + 1 = 2 words, 128 give 2 + 0.
    const std::uint64_t maxWords = limits.maxVoxelCells / 64 + (limits.maxVoxelCells % 64 != 0 ? 1 : 0);
    if (grid.gCellCount() > limits.maxVoxelCells || wordCount > maxWords) {
        return gVoxelFinding(Code::TooLarge, L"voxel count exceeds the configured limit");
    }
    // Room for what the member can actually hold, never more than the header claims.
    grid.words.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(wordCount, cursor.gRemaining() / 8)));
    for (std::uint64_t i = 0; i < wordCount; ++i) {
        std::uint64_t word = 0;
        if (!cursor.qReadU64(word)) {
            return gVoxelFinding(Code::Truncated, L"voxel occupancy data is truncated");
        }
        grid.words.push_back(word);
    }
    // Extra bytes are refused so that one grid cannot be stored as several different byte strings,
    // which would not match its hashed name.
    if (cursor.gRemaining() != 0) {
        return gVoxelFinding(Code::TrailingBytes, L"voxel member contains trailing bytes");
    }
    return gValidateGeometryVoxelGrid(grid, requiredCellSizeMm, limits);
}

std::string gTqGeometryVoxelMemberName(const TqGeometryVoxelGrid& grid) {
    std::string_view prefix;
    if (grid.cellSizeMm == 50) {
        prefix = kTqGeometrySearchVoxelPrefix;
    } else if (grid.cellSizeMm == 30) {
        prefix = kTqGeometryRefineVoxelPrefix;
    } else {
        return {};
    }
    const std::vector<std::uint8_t> bytes = gEncodeGeometryVoxelGrid(grid);
    if (bytes.empty()) {
        return {};
    }
    TqSha256State state;
    oSha256Update(state, bytes.data(), bytes.size());
    return std::string(prefix) + gSha256Hex(gSha256Digest(state)) + std::string(kTqGeometryVoxelSuffix);
}

}  // namespace zarncli
