/*
 * Pins the binary form of an analytic shape descriptor and the diagnostics of its decoder. Most
 * tests build a descriptor from a definition, encode it with gMember, damage chosen bytes at known
 * offsets and compare the resulting code and message. Others check round trips, the exact layout
 * and the definition payload of each kind. The damage falls into stages that answer differently:
 * the 20-byte header, the reading of fields and counts, and the validation of a member that was
 * read completely. The offset constants apply to the box member, and a change of format moves them
 * together.
 */
#include "geometry/analytic_member.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "geometry/analytic_test_shapes.h"

namespace zarncli {
namespace analytic_member_test {
namespace {

using testing_shapes::gDescriptorOf;
using Bytes = std::vector<std::uint8_t>;
using Code = TqAnalyticShapeDiagnosticCode;

// Reported when a field or count cannot be accepted while reading; findings from validation carry
// messages of their own.
constexpr const char* kMalformed = "analytic shape member is malformed";
constexpr const char* kNoHeader = "analytic shape member has no complete header";

// Offsets inside the member of the box 1000 x 2000 x 3000 (identities of 71 bytes each).
constexpr std::size_t kKindAt = 12;
constexpr std::size_t kFullBaseAt = 16;
// The header takes 20 bytes, followed by two identities of a 4-byte length and 71 bytes of text:
// 20 + 2 * 75 = 170.
constexpr std::size_t kPayloadAt = 170;
// The box payload is three i64 sizes, 24 bytes, which puts the bounds at 194.
constexpr std::size_t kBoxBoundsAt = kPayloadAt + 24;
constexpr std::size_t kBoxFootprintCountAt = kBoxBoundsAt + 96 + 8;
// Skips the 4-byte count and four points of two i64 each: 298 + 4 + 64 = 366.
constexpr std::size_t kBoxTriangleCountAt = kBoxFootprintCountAt + 4 + 4 * 16;
// Skips the count and two triangles of 16 bytes, each holding its own index count and three u32
// indices: 366 + 4 + 32 = 402.
constexpr std::size_t kBoxHeadingCountAt = kBoxTriangleCountAt + 4 + 2 * 16;

const TqShapeDefinition kBox = TqBoxDefinition{1000, 2000, 3000};
const TqShapeDefinition kPolygonPrism =
    TqPolygonPrismDefinition{2000, {{0, 0}, {0, 10000}, {5000, 10000}, {5000, 5000}, {10000, 5000}, {10000, 0}}};

Bytes gMember(const TqShapeDefinition& definition) {
    return gEncodeTqAnalyticShapeDescriptor(gDescriptorOf(definition));
}

// Overwrites four bytes in place, so the member keeps its length and later offsets stay right. A
// wrong offset throws through at() instead of writing outside the vector.
void oPutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Starts from the most significant byte, the last one, and shifts in an unsigned value; only the
// finished bits become signed. The bytes 30 F8 followed by six FF give -2000.
std::int64_t gI64At(const Bytes& bytes, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes.at(at + static_cast<std::size_t>(i));
    return static_cast<std::int64_t>(bits);
}

// Drops the decoded descriptor, for tests that compare only the diagnostic.
TqAnalyticShapeDiagnostic gDecode(const Bytes& bytes) {
    TqAnalyticShapeDescriptor out;
    return gDecodeTqAnalyticShapeDescriptor(bytes, out);
}

// Values follow each other without padding: three u32 and one u64 make 20 bytes.
TEST(AnalyticMember, AppendLittleEndian) {
    Bytes bytes;
    oAppendLittleEndianU32(bytes, 1);
    oAppendLittleEndianU32(bytes, 256);
    oAppendLittleEndianU32(bytes, 0x12345678u);
    oAppendLittleEndianU64(bytes, 0xFFFFFFFFFFFFF830ull);  // -2000
    EXPECT_EQ(bytes, (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x78, 0x56,
                            0x34, 0x12, 0x30, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(AnalyticMember, EveryKindRoundTrips) {
    for (const auto& [name, definition] : testing_shapes::gEveryKindShapes()) {
        SCOPED_TRACE(name);
        const TqAnalyticShapeDescriptor built = gDescriptorOf(definition);
        const Bytes bytes = gEncodeTqAnalyticShapeDescriptor(built);
        ASSERT_FALSE(bytes.empty());
        TqAnalyticShapeDescriptor decoded;
        // A default diagnostic stands for success, so this compares the message as well as the
        // code.
        ASSERT_EQ(gDecodeTqAnalyticShapeDescriptor(bytes, decoded), TqAnalyticShapeDiagnostic{});
        EXPECT_EQ(decoded, built);  // apex triangles and convexity derived again
        // Encoding the decoded value again must give the same bytes, which a comparison of
        // descriptors alone would not show.
        EXPECT_EQ(gEncodeTqAnalyticShapeDescriptor(decoded), bytes);
    }
}

TEST(AnalyticMember, LargestListsRoundTrip) {
    for (const TqShapeDefinition& definition :
         {testing_shapes::gLargestPolygonPrism(), testing_shapes::gLargestApexShape()}) {
        // Checked first because an invalid definition would surface later only as an empty
        // encoding.
        ASSERT_TRUE(qTqShapeDefinitionValid(definition));
        const TqAnalyticShapeDescriptor built = gDescriptorOf(definition);
        const Bytes bytes = gEncodeTqAnalyticShapeDescriptor(built);
        ASSERT_FALSE(bytes.empty());
        TqAnalyticShapeDescriptor decoded;
        ASSERT_EQ(gDecodeTqAnalyticShapeDescriptor(bytes, decoded), TqAnalyticShapeDiagnostic{});
        EXPECT_EQ(decoded, built);
    }
    const TqAnalyticShapeDescriptor prism = gDescriptorOf(testing_shapes::gLargestPolygonPrism());
    EXPECT_EQ(prism.footprintUm2.size(), 256u);
    // A simple polygon of n vertices splits into n - 2 triangles, here 256 - 2 = 254.
    EXPECT_EQ(prism.footprintTriangles.size(), 254u);
    // The terms follow the member in order: header, identities, height, vertex count and vertices,
    // bounds with 8 more bytes, footprint, triangles and 12 heading rows. They add up to 110954
    // bytes, well under the 1 MiB limit.
    EXPECT_EQ(gEncodeTqAnalyticShapeDescriptor(prism).size(), 20u + 150u + 8u + 4u + 256u * 16u + 96u + 8u + 4u +
                                                                  256u * 16u + 4u + 254u * 16u + 4u +
                                                                  12u * (8u + 256u * 32u));
}

TEST(AnalyticMember, BoxLayout) {
    const Bytes bytes = gMember(kBox);
    // After the heading count at 402 come 4 bytes and 12 rows of 8 + 4 * 32 = 136 bytes: 406 +
    // 1632 = 2038.
    ASSERT_EQ(bytes.size(), 2038u);
    // Eight magic bytes including the closing zero, then version, kind, full-base flag and the
    // length of the first identity, each as a little-endian u32.
    const Bytes header{'T', 'Q', 'A', 'N', 'L', 'Y', '1', 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 71, 0, 0, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    const std::string id = gTqGeneratedShapeDefinitionId(kBox);
    EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 95), id);
    // Payload: height 1000 first; bounds start with minX = -2000 in two's complement.
    EXPECT_EQ(bytes[kPayloadAt], 0xE8);
    EXPECT_EQ(bytes[kPayloadAt + 1], 0x03);
    const Bytes minX{0x30, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(minX.begin(), minX.end(), bytes.begin() + kBoxBoundsAt));
    EXPECT_EQ(bytes[kBoxFootprintCountAt], 4);
    EXPECT_EQ(bytes[kBoxTriangleCountAt], 2);
    EXPECT_EQ(bytes[kBoxHeadingCountAt], 12);
    // Field order inside the lists: point 1 is (x -2000, z 3000); the first triangle is
    // [3, 0, 1] behind its index count; row 1 (30 degrees) holds point 2 as minX, maxX, minZ,
    // maxZ = 3232, 3233, 1598, 1599.
    EXPECT_EQ(gI64At(bytes, kBoxFootprintCountAt + 4 + 16), -2000);
    EXPECT_EQ(gI64At(bytes, kBoxFootprintCountAt + 4 + 24), 3000);
    const std::size_t triangle = kBoxTriangleCountAt + 4;
    EXPECT_EQ(Bytes(bytes.begin() + triangle, bytes.begin() + triangle + 16),
              (Bytes{3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    // Skips the row count and all of row 0. The new row opens with 30000 (0x7530) for 30 degrees
    // and then its vertex count, 4.
    const std::size_t row = kBoxHeadingCountAt + 4 + (8 + 4 * 32);
    EXPECT_EQ(Bytes(bytes.begin() + row, bytes.begin() + row + 8), (Bytes{0x30, 0x75, 0, 0, 4, 0, 0, 0}));
    // Point 2, at (2000, 3000), turned by 30 degrees has x = 1732.05 + 1500 = 3232.05 and z =
    // 2598.08 - 1000 = 1598.08. Each coordinate is stored as the two whole numbers around it.
    const std::size_t point2 = row + 8 + 2 * 32;
    EXPECT_EQ(gI64At(bytes, point2), 3232);
    EXPECT_EQ(gI64At(bytes, point2 + 8), 3233);
    EXPECT_EQ(gI64At(bytes, point2 + 16), 1598);
    EXPECT_EQ(gI64At(bytes, point2 + 24), 1599);
}

// The definition payload of every kind, field by field: lengths as i64, enumerations as u32.
struct TqPayloadCase {
    const char* name;
    TqShapeDefinition definition;
    std::vector<std::pair<int, std::int64_t>> fields;  // (byte width, value)
};

class AnalyticMemberPayload : public ::testing::TestWithParam<TqPayloadCase> {};

// Rebuilds the expected payload from the width and value pairs and compares it with the slice at
// kPayloadAt. That offset serves every kind only while all identities keep the same length.
TEST_P(AnalyticMemberPayload, FollowsTheIdentities) {
    const TqPayloadCase& c = GetParam();
    Bytes expected;
    for (const auto& [width, value] : c.fields) {
        if (width == 4) {
            oAppendLittleEndianU32(expected, static_cast<std::uint32_t>(value));
        } else {
            oAppendLittleEndianU64(expected, static_cast<std::uint64_t>(value));
        }
    }
    const TqAnalyticShapeDescriptor d = gDescriptorOf(c.definition);
    const Bytes bytes = gEncodeTqAnalyticShapeDescriptor(d);
    // Guards the iterators and the read below: the payload and the 8 bytes of minX after it must
    // exist.
    ASSERT_GE(bytes.size(), kPayloadAt + expected.size() + 8);
    EXPECT_EQ(Bytes(bytes.begin() + kPayloadAt, bytes.begin() + kPayloadAt + expected.size()), expected);
    // The bounds follow the payload directly.
    EXPECT_EQ(gI64At(bytes, kPayloadAt + expected.size()), d.boundsUm2.minX);
}

using M = TqShapeMount;
using Q = TqNotchQuadrant;
// Negative lengths are written in two's complement, and a list is preceded by its u32 count. In
// the apexShape case, level one is y 0 with vertices (0,0), (0,10), (10,10), (10,0); the next 10
// is the y of level two, followed by its count 4 and (3,3), (3,7), (7,7), (7,3). The case names
// become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, AnalyticMemberPayload,
    ::testing::Values(
        TqPayloadCase{"box", kBox, {{8, 1000}, {8, 2000}, {8, 3000}}},
        TqPayloadCase{"cylinder", TqCylinderDefinition{500, 800, M::laidDown}, {{8, 500}, {8, 800}, {4, 1}}},
        TqPayloadCase{"lPrism",
                      TqLPrismDefinition{7, Q::negativeXPositiveZ, 2, 1, 5, 3},
                      {{8, 7}, {4, 1}, {8, 2}, {8, 1}, {8, 5}, {8, 3}}},
        TqPayloadCase{"triangularPrism",
                      TqTriangularPrismDefinition{5001, 700, 3000, -2500},
                      {{8, 5001}, {8, 700}, {8, 3000}, {8, -2500}}},
        TqPayloadCase{"wedge", TqWedgeDefinition{2000, 500, 3000, 4000}, {{8, 2000}, {8, 500}, {8, 3000}, {8, 4000}}},
        TqPayloadCase{
            "frustum", TqFrustumDefinition{1000, 800, M::laidDown, 300}, {{8, 1000}, {8, 800}, {4, 1}, {8, 300}}},
        TqPayloadCase{"polygonPrism",
                      TqPolygonPrismDefinition{1, {{0, 0}, {0, 7001}, {9003, 0}}},
                      {{8, 1}, {4, 3}, {8, 0}, {8, 0}, {8, 0}, {8, 7001}, {8, 9003}, {8, 0}}},
        TqPayloadCase{"apexShape",
                      testing_shapes::gApexPyramid(),
                      {{4, 2},          // levels
                       {8, 0}, {4, 4},  // y, vertex count
                       {8, 0}, {8, 0}, {8, 0}, {8, 10}, {8, 10}, {8, 10}, {8, 10}, {8, 0}, {8, 10},
                       {4, 4}, {8, 3}, {8, 3}, {8, 3},  {8, 7},  {8, 7},  {8, 7},  {8, 7}, {8, 3}}},
        TqPayloadCase{"sphere", TqSphereDefinition{1000}, {{8, 1000}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyticMember, EncodingRefusesAnInvalidDescriptor) {
    TqAnalyticShapeDescriptor d = gDescriptorOf(kBox);
    // This value no longer agrees with the box definition. The encoder reports refusal through an
    // empty array, which is why other tests assert that their encodings are not empty.
    d.carrierMarginUm2 = 1;
    EXPECT_TRUE(gEncodeTqAnalyticShapeDescriptor(d).empty());
    EXPECT_TRUE(gEncodeTqAnalyticShapeDescriptor(TqAnalyticShapeDescriptor{}).empty());
}

TEST(AnalyticMember, SizeAndHeaderRefusals) {
    const Bytes box = gMember(kBox);
    // One byte short of the 20-byte header.
    Bytes nineteen(box.begin(), box.begin() + 19);
    EXPECT_EQ(gDecode(nineteen), (TqAnalyticShapeDiagnostic{Code::Truncated, kNoHeader}));
    // Exactly a header, so the wrong magic gives the same answer as missing bytes.
    Bytes badMagic(box.begin(), box.begin() + 20);
    badMagic[6] = '2';
    EXPECT_EQ(gDecode(badMagic), (TqAnalyticShapeDiagnostic{Code::Truncated, kNoHeader}));
    Bytes noZero = box;
    noZero[7] = 1;
    EXPECT_EQ(gDecode(noZero), (TqAnalyticShapeDiagnostic{Code::Truncated, kNoHeader}));
    EXPECT_EQ(gDecode({}), (TqAnalyticShapeDiagnostic{Code::Truncated, kNoHeader}));
    Bytes oversized = box;
    // One byte over 1 MiB. The start is still a valid box and the rest is zeros, so the answer
    // shows that the size is judged before any surplus is reported as trailing bytes.
    oversized.resize(1048577);
    EXPECT_EQ(gDecode(oversized), (TqAnalyticShapeDiagnostic{Code::TooLarge, "analytic shape member exceeds 1 MiB"}));
}

struct TqPatchCase {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    Code code;
};

class AnalyticMemberPatch : public ::testing::TestWithParam<TqPatchCase> {};

// A field of the box member replaced by an out-of-limit value is malformed with its list's code.
TEST_P(AnalyticMemberPatch, IsMalformed) {
    Bytes bytes = gMember(kBox);
    oPutU32(bytes, GetParam().at, GetParam().value);
    EXPECT_EQ(gDecode(bytes), (TqAnalyticShapeDiagnostic{GetParam().code, kMalformed}));
}

// The code names the list whose limit was broken, even where the member would also be too short,
// as for footprintHuge. A footprint count of 200 is within the limit of 256, so reading goes on
// until the bytes run out: 302 + 200 * 16 is past 2038, hence Truncated.
INSTANTIATE_TEST_SUITE_P(
    Fields, AnalyticMemberPatch,
    ::testing::Values(TqPatchCase{"version2", 8, 2, Code::UnsupportedVersion},
                      TqPatchCase{"version0", 8, 0, Code::UnsupportedVersion},
                      TqPatchCase{"fullBase2", kFullBaseAt, 2, Code::UnsupportedVersion},
                      TqPatchCase{"kind0", kKindAt, 0, Code::InvalidDefinition},
                      TqPatchCase{"kind10", kKindAt, 10, Code::InvalidDefinition},
                      TqPatchCase{"idLongerThanMember", 20, 0xFFFFFFFFu, Code::Truncated},
                      TqPatchCase{"footprint257", kBoxFootprintCountAt, 257, Code::FootprintMismatch},
                      TqPatchCase{"triangles257", kBoxTriangleCountAt, 257, Code::TriangulationMismatch},
                      TqPatchCase{"indexCount2", kBoxTriangleCountAt + 4, 2, Code::TriangulationMismatch},
                      TqPatchCase{"indexCount257", kBoxTriangleCountAt + 4, 257, Code::TriangulationMismatch},
                      TqPatchCase{"rows13", kBoxHeadingCountAt, 13, Code::HeadingTableMismatch},
                      TqPatchCase{"rowVertices257", kBoxHeadingCountAt + 8, 257, Code::HeadingTableMismatch},
                      TqPatchCase{"footprintHuge", kBoxFootprintCountAt, 0xFFFFFFFFu, Code::FootprintMismatch},
                      TqPatchCase{"footprintMore", kBoxFootprintCountAt, 200, Code::Truncated}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyticMember, ValidationFindingsKeepTheirOwnMessages) {
    Bytes bounds = gMember(kBox);
    // Turns minX from -2000 into -1999, which reads well but contradicts the definition.
    bounds[kBoxBoundsAt] ^= 1;
    EXPECT_EQ(gDecode(bounds),
              (TqAnalyticShapeDiagnostic{Code::BoundsMismatch, "shape bounds or legacy carrier certificate disagree"}));
    Bytes flag = gMember(kBox);
    // Unlike the flag value 2, zero is readable, so the conflict is found only when the footprint
    // is checked.
    oPutU32(flag, kFullBaseAt, 0);
    EXPECT_EQ(gDecode(flag),
              (TqAnalyticShapeDiagnostic{Code::FootprintMismatch, "shape footprint does not match its definition"}));
    Bytes idDigit = gMember(kBox);
    // Byte 30 lies in the text of the first identity, bytes 24 to 94. The replacement always
    // differs from the old character and leaves the length alone.
    idDigit[30] = idDigit[30] == '0' ? '1' : '0';
    EXPECT_EQ(gDecode(idDigit).code, Code::IdentityMismatch);
}

TEST(AnalyticMember, DefinitionCountsAreRefusedBeforeTheirElements) {
    // The vertex count of a polygon prism follows its height; nothing after the count is needed
    // to refuse it.
    Bytes prism = gMember(kPolygonPrism);
    const std::size_t countAt = kPayloadAt + 8;
    // Ends the member right after the count. Answering InvalidDefinition, not Truncated, proves
    // that the limit is applied before any vertex is read.
    prism.resize(countAt + 4);
    oPutU32(prism, countAt, 257);
    EXPECT_EQ(gDecode(prism), (TqAnalyticShapeDiagnostic{Code::InvalidDefinition, kMalformed}));

    Bytes levels = gMember(testing_shapes::gApexWaist());
    oPutU32(levels, kPayloadAt, 9);
    EXPECT_EQ(gDecode(levels), (TqAnalyticShapeDiagnostic{Code::InvalidDefinition, kMalformed}));
    levels = gMember(testing_shapes::gApexWaist());
    // Skips the level count (4 bytes) and the y of the first level (8 bytes) to reach that level's
    // vertex count.
    oPutU32(levels, kPayloadAt + 4 + 8, 257);
    EXPECT_EQ(gDecode(levels), (TqAnalyticShapeDiagnostic{Code::InvalidDefinition, kMalformed}));
    // A count of zero is read and left to validation.
    Bytes empty = gMember(kPolygonPrism);
    // Removes the six vertices along with their count, so that the bounds and lists behind them
    // still line up.
    empty.erase(empty.begin() + countAt + 4, empty.begin() + countAt + 4 + 6 * 16);
    oPutU32(empty, countAt, 0);
    EXPECT_EQ(gDecode(empty),
              (TqAnalyticShapeDiagnostic{Code::InvalidDefinition, "shape definition is invalid or noncanonical"}));
}

TEST(AnalyticMember, EveryShortenedMemberIsTruncatedAndALongerOneHasTrailingBytes) {
    for (const TqShapeDefinition& definition :
         {kBox, kPolygonPrism, TqShapeDefinition{testing_shapes::gApexWaist()},
          TqShapeDefinition{TqFrustumDefinition{1000, 800, TqShapeMount::laidDown, 300}}}) {
        const Bytes bytes = gMember(definition);
        // Starts at 20 because shorter inputs are answered with the header message.
        for (std::size_t length = 20; length < bytes.size(); ++length) {
            ASSERT_EQ(gDecode(Bytes(bytes.begin(), bytes.begin() + length)),
                      (TqAnalyticShapeDiagnostic{Code::Truncated, kMalformed}))
                << "length " << length;
        }
        Bytes longer = bytes;
        longer.push_back(0);
        EXPECT_EQ(gDecode(longer), (TqAnalyticShapeDiagnostic{Code::TrailingBytes, kMalformed}));
    }
}

TEST(AnalyticMember, AFailedDecodeLeavesTheOutputUntouched) {
    const TqAnalyticShapeDescriptor sphere = gDescriptorOf(TqSphereDefinition{1000});
    Bytes late = gMember(kBox);
    late[late.size() - 1] ^= 1;  // fails only in validation, after everything was read
    // One failure from each stage: no header, a disagreement found by validation, and a missing
    // last byte.
    for (const Bytes& bytes : {Bytes{}, late, Bytes(late.begin(), late.end() - 1)}) {
        TqAnalyticShapeDescriptor out = sphere;
        EXPECT_NE(gDecodeTqAnalyticShapeDescriptor(bytes, out).code, Code::Ok);
        EXPECT_EQ(out, sphere);
    }
}

}  // namespace
}  // namespace analytic_member_test
}  // namespace zarncli
