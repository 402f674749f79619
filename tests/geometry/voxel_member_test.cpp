/*
 * Exercises the voxel grid encoder, its decoder and the hash-based member name. A small hand-built
 * grid encodes to 84 bytes, which the round trip reads back and the failure table damages one copy
 * at a time. Damaged copies with two faults at once pin down which check comes first. Names are
 * compared with a hash taken separately over the encoded bytes.
 */
#include "geometry/voxel_member.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/sha256.h"
#include "support/archive_builder.h"

namespace voxel_member_test {
namespace {

using zarncli::TqGeometryDiagnosticCode;
using zarncli::TqGeometryLimits;
using zarncli::TqGeometryVoxelGrid;
using Code = TqGeometryDiagnosticCode;

TqGeometryVoxelGrid gGrid() {
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = 50;
    grid.originX = -7;
    grid.originY = 2;
    // Lowest 32-bit signed value, written as a subtraction because 2147483648 does not fit a
    // 32-bit int.
    grid.originZ = -2147483647 - 1;
    grid.countX = 5;
    grid.countY = 3;
    grid.countZ = 9;  // 135 cells, three words
    grid.distanceErrorMm = 12.5;
    // Bits 0 and 63 of the first word test both ends of a word. The last word holds cells 128 to
    // 134, so 0x7F fills its seven usable bits and leaves the padding zero.
    grid.words = {0x8000000000000001ull, 0, 0x7Full};
    grid.qSolid = true;
    return grid;
}

// Overwrites eight existing bytes, lowest first, without growing the vector, so at + 8 must not
// exceed its size.
void oPutU64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The error is compared exactly, which works because 12.5 has an exact binary form.
bool qSameGrid(const TqGeometryVoxelGrid& a, const TqGeometryVoxelGrid& b) {
    return a.cellSizeMm == b.cellSizeMm && a.originX == b.originX && a.originY == b.originY && a.originZ == b.originZ &&
           a.countX == b.countX && a.countY == b.countY && a.countZ == b.countZ &&
           a.distanceErrorMm == b.distanceErrorMm && a.words == b.words && a.qSolid == b.qSolid;
}

TEST(GeometryVoxelMember, RoundTripGivesTheSameGrid) {
    for (bool solid : {true, false}) {
        TqGeometryVoxelGrid grid = gGrid();
        grid.qSolid = solid;
        const std::vector<std::uint8_t> bytes = zarncli::gEncodeGeometryVoxelGrid(grid);
        // A 60-byte header plus three 8-byte words gives 84. ASSERT ends the test here on a
        // mismatch, before the fixed indexes below could read past a short result.
        ASSERT_EQ(bytes.size(), 60u + 8u * 3u);
        // The explicit length keeps the final zero byte, which a plain C string would drop.
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("TQGVOX1\0", 8));
        EXPECT_EQ(bytes[40], solid ? 1 : 0);
        // Low byte of the 64-bit word count stored in bytes 52 to 59.
        EXPECT_EQ(bytes[52], 3);
        TqGeometryVoxelGrid back;
        const auto d = zarncli::gDecodeGeometryVoxelGrid(bytes, back, 50, {});
        EXPECT_EQ(d.code, Code::Ok);
        EXPECT_TRUE(qSameGrid(back, grid));
    }
    TqGeometryVoxelGrid invalid = gGrid();
    // Two words cannot hold 135 cells, and the encoder answers with an empty vector.
    invalid.words.pop_back();
    EXPECT_TRUE(zarncli::gEncodeGeometryVoxelGrid(invalid).empty());
}

struct DecodeCase {
    const char* label;
    // Edits the encoded bytes, the limits or the required cell size in place before decoding.
    std::function<void(std::vector<std::uint8_t>&, TqGeometryLimits&, std::uint32_t&)> change;
    Code code;
    std::wstring message;
};

TEST(GeometryVoxelMember, DecoderFindingsInOrder) {
    const std::wstring header = L"voxel header is truncated";
    const std::wstring version = L"voxel version or reserved flags are unsupported";
    const std::wstring count = L"voxel count exceeds the configured limit";
    // Five bytes must fail on the magic, not on the header length, so the magic is checked first.
    // In the padding case the third word starts at byte 76, so 0x80 in byte 77 sets its bit 15,
    // beyond the seven used bits.
    const std::vector<DecodeCase> cases = {
        {"50 mm member read as 30 mm", [](auto&, auto&, auto& size) { size = 30; }, Code::InvalidVoxelGrid,
         L"voxel cell size does not match the required level"},
        {"over the byte limit", [](auto& b, auto& l, auto&) { l.maxMemberBytes = b.size() - 1; }, Code::TooLarge,
         L"voxel member exceeds the configured byte limit"},
        {"five bytes", [](auto& b, auto&, auto&) { b.resize(5); }, Code::InvalidSchema,
         L"voxel magic is invalid or truncated"},
        {"mesh magic", [](auto& b, auto&, auto&) { b[3] = 'M'; }, Code::InvalidSchema,
         L"voxel magic is invalid or truncated"},
        {"59 bytes with a wrong version",
         [](auto& b, auto&, auto&) {
             // One byte short of the header: truncation must win over the bad version.
             b.resize(59);
             b[8] = 9;
         },
         Code::Truncated, header},
        {"60 bytes with a wrong version",
         [](auto& b, auto&, auto&) {
             // The header is now complete but no words follow, so the version must be rejected
             // before the missing data is noticed.
             b.resize(60);
             b[8] = 9;
         },
         Code::UnsupportedVersion, version},
        {"solid flag 2", [](auto& b, auto&, auto&) { b[40] = 2; }, Code::UnsupportedVersion, version},
        {"words over the limit, none present",
         [](auto& b, auto&, auto&) {
             // The declared count must be refused before the decoder looks for the words,
             // otherwise this would be reported as truncated.
             b.resize(60);
             oPutU64(b, 52, 1000001);
         },
         Code::TooLarge, count},
        {"cells over the limit",
         [](auto& b, auto& l, auto&) {
             // One below the grid's 135 cells.
             l.maxVoxelCells = 134;
             (void)b;
         },
         Code::TooLarge, count},
        {"overflowing counts",
         [](auto& b, auto&, auto&) {
             // Sets all three counts to 4294967295, whose product is near 2^96 and cannot fit in
             // 64 bits.
             for (std::size_t i = 28; i < 40; ++i) {
                 b[i] = 0xFF;
             }
         },
         Code::TooLarge, count},
        {"word cut short", [](auto& b, auto&, auto&) { b.pop_back(); }, Code::Truncated,
         L"voxel occupancy data is truncated"},
        {"one byte extra", [](auto& b, auto&, auto&) { b.push_back(0); }, Code::TrailingBytes,
         L"voxel member contains trailing bytes"},
        {"one word more than the counts need",
         [](auto& b, auto&, auto&) {
             // Count and length are raised together, so the data is neither short nor trailing and
             // only the mismatch with 135 cells remains.
             oPutU64(b, 52, 4);
             b.insert(b.end(), 8, 0);
         },
         Code::InvalidVoxelGrid, L"voxel word count does not match the grid dimensions"},
        {"padding bit", [](auto& b, auto&, auto&) { b[60 + 16 + 1] = 0x80; }, Code::InvalidVoxelGrid,
         L"voxel padding bits must be zero"},
    };
    const std::vector<std::uint8_t> valid = zarncli::gEncodeGeometryVoxelGrid(gGrid());
    for (const DecodeCase& c : cases) {
        // A fresh copy, limits and size for each case keep one change from leaking into the next.
        std::vector<std::uint8_t> bytes = valid;
        TqGeometryLimits limits;
        std::uint32_t required = 50;
        c.change(bytes, limits, required);
        TqGeometryVoxelGrid grid;
        const auto d = zarncli::gDecodeGeometryVoxelGrid(bytes, grid, required, limits);
        EXPECT_EQ(d.code, c.code) << c.label;
        EXPECT_EQ(d.message, c.message) << c.label;
        EXPECT_EQ(d.member, "zvox") << c.label;
    }
}

TEST(GeometryVoxelMember, NamesAreTheHashOfTheEncoding) {
    for (std::uint32_t size : {50u, 30u}) {
        const TqGeometryVoxelGrid grid = zarntest::gSampleVoxelGrid(size, true);
        const std::vector<std::uint8_t> bytes = zarncli::gEncodeGeometryVoxelGrid(grid);
        TqSha256State state;
        oSha256Update(state, bytes.data(), bytes.size());
        const std::string expected = std::string(size == 50 ? "search_50mm_" : "refine_30mm_") +
                                     zarncli::gSha256Hex(gSha256Digest(state)) + ".zvox";
        EXPECT_EQ(zarncli::gTqGeometryVoxelMemberName(grid), expected);
        // 12 prefix characters, 64 hex digits and 5 for the extension.
        EXPECT_EQ(expected.size(), 81u);
        EXPECT_NE(zarncli::gTqGeometryVoxelMemberName(zarntest::gSampleVoxelGrid(size, true, 1)), expected);
        EXPECT_NE(zarncli::gTqGeometryVoxelMemberName(zarntest::gSampleVoxelGrid(size, false)), expected);
    }
    // Only 50 and 30 have a prefix here; a 40 mm grid gets an empty name.
    TqGeometryVoxelGrid forty = gGrid();
    forty.cellSizeMm = 40;
    EXPECT_EQ(zarncli::gTqGeometryVoxelMemberName(forty), "");
    TqGeometryVoxelGrid flat = gGrid();
    // Zero cells need zero words, so clearing them leaves the empty dimension as the only fault.
    flat.countY = 0;
    flat.words.clear();
    EXPECT_EQ(zarncli::gTqGeometryVoxelMemberName(flat), "");
}

}  // namespace
}  // namespace voxel_member_test
