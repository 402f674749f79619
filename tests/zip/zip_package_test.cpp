/*
 * Checks the package layer in zarncli: CRC, writing, reading a whole package, and extracting
 * single entries through a reader. Written packages are read back and compared, while archives
 * from gForgeZip carry faults such as false sizes, odd flags or wrong checksums. gForgedCases
 * pairs those faults with the exact error text, and one loop runs them through gReadError. Sizes
 * and limits are mostly set one apart, so that a limit off by one shows up.
 */
#include "zip/zip_package.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/archive_builder.h"
#include "support/error_text.h"

namespace zip_package_test {
namespace {

using zarncli::TqZipExtractResult;
using zarncli::TqZipMember;
using zarncli::TqZipReadLimits;
using zarntest::gBytes;
using zarntest::gDeflatedZipEntry;
using zarntest::gForgeZip;
using zarntest::gStoredZipEntry;
using zarntest::TqForgedZipEntry;

// Depends on nothing but the index, so a second call gives the same bytes to compare with. Index 0
// gives 0, 1 gives 131, and 2 gives 262, which is cut to 6; the i / 7 term shifts the sequence as
// it goes on. A shorter pattern is a prefix of a longer one.
std::vector<std::uint8_t> gPattern(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 7) & 0xFF);
    }
    return bytes;
}

std::string gReadError(const std::vector<std::uint8_t>& zip, const TqZipReadLimits& limits = {}) {
    return zarntest::gErrorText([&] { zarncli::gReadZipPackage(zip, limits); });
}

TEST(ZipCrc32, KnownValues) {
    EXPECT_EQ(zarncli::gZipCrc32(gBytes("")), 0u);
    // This is the published check value of CRC-32 for these nine digits, so it ties the function
    // to the standard variant and not just to itself.
    EXPECT_EQ(zarncli::gZipCrc32(gBytes("123456789")), 0xCBF43926u);
    // Continuing over a split gives the same as one pass.
    EXPECT_EQ(zarncli::gZipCrc32(gBytes("6789"), zarncli::gZipCrc32(gBytes("12345"))), 0xCBF43926u);
}

// The parameter is the compression level.
class ZipRoundTrip : public ::testing::TestWithParam<int> {};

// "z-first.bin" would sort last but stands first, so a package that reordered its members by name
// would fail. The other members cover no data at all, a UTF-8 name and a name with slashes.
TEST_P(ZipRoundTrip, MembersComeBackInOrderWithTheirBytes) {
    const std::vector<TqZipMember> members = {
        {"z-first.bin", gPattern(5000)},
        {"empty", {}},
        {"\xC3\xA9t\xC3\xA9.txt", gBytes("unicode name")},
        {"a/nested/name.json", gBytes("{\"k\": 1}")},
    };
    const std::vector<std::uint8_t> zip = zarncli::gWriteZipPackage(members, GetParam());
    const std::vector<TqZipMember> back = zarncli::gReadZipPackage(zip, {});
    // Has to stop the test on failure, as the loop indexes back by the size of members.
    ASSERT_EQ(back.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(back[i].name, members[i].name);
        EXPECT_EQ(back[i].bytes, members[i].bytes);
    }
    // Fixed timestamps: equal input, equal package.
    EXPECT_EQ(zarncli::gWriteZipPackage(members, GetParam()), zip);
}

// Gives the parameterized test its runs: no compression, the two ends of the deflate range and a
// middle level.
INSTANTIATE_TEST_SUITE_P(Levels, ZipRoundTrip, ::testing::Values(0, 1, 6, 9));

TEST(ZipWrite, LevelChoosesStoredOrDeflate) {
    // 4096 equal bytes shrink well, so deflate is worth using and the level alone decides the
    // method.
    const std::vector<TqZipMember> members = {{"a", std::vector<std::uint8_t>(4096, 'a')}};
    // Level 0 must give ZIP method 0, stored, and level 9 method 8, deflate.
    for (const auto& [level, method] : {std::pair{0, 0}, std::pair{9, 8}}) {
        const std::vector<std::uint8_t> zip = zarncli::gWriteZipPackage(members, level);
        const zarncli::TqZipReader reader = zarncli::gOpenZipReader(zip);
        ASSERT_NE(reader, nullptr);
        zarncli::TqZipEntryStat stat;
        ASSERT_TRUE(zarncli::qZipEntryStat(*reader, 0, stat));
        EXPECT_EQ(stat.method, method) << "level " << level;
    }
}

TEST(ZipWrite, RefusesBadInput) {
    // Bad names must raise runtime_error and a bad level invalid_argument. Neither type derives
    // from the other, so these checks tell the two kinds of failure apart.
    EXPECT_THROW(zarncli::gWriteZipPackage({{"a", {}}, {"a", {}}}, 6), std::runtime_error);
    EXPECT_THROW(zarncli::gWriteZipPackage({{"", {}}}, 6), std::runtime_error);
    // The explicit length keeps the NUL in the name; without it the string would end after "a" and
    // be a valid name.
    EXPECT_THROW(zarncli::gWriteZipPackage({{std::string("a\0b", 3), {}}}, 6), std::runtime_error);
    // 10 and -1 lie just outside the accepted range of 0 to 9.
    EXPECT_THROW(zarncli::gWriteZipPackage({{"a", {}}}, 10), std::invalid_argument);
    EXPECT_THROW(zarncli::gWriteZipPackage({{"a", {}}}, -1), std::invalid_argument);
    // No members still makes a readable, empty package.
    EXPECT_TRUE(zarncli::gReadZipPackage(zarncli::gWriteZipPackage({}, 6), {}).empty());
}

// Shows that the forging helpers produce acceptable archives when nothing is altered, so a refusal
// in the later cases comes from the change and not from the helpers.
TEST(ZipRead, ForgedHonestEntriesAreRead) {
    const std::vector<std::uint8_t> data = gPattern(3000);
    const std::vector<TqZipMember> back =
        zarncli::gReadZipPackage(gForgeZip({gStoredZipEntry("s", data), gDeflatedZipEntry("d", data)}), {});
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].bytes, data);
    EXPECT_EQ(back[1].bytes, data);
}

struct ForgedCase {
    const char* label;
    std::vector<TqForgedZipEntry> entries;
    // Left at its defaults in the cases that test the archive itself and not a limit.
    TqZipReadLimits limits;
    // The complete message, compared for equality; the corrupt cases include the member's name in
    // it.
    const char* error;
};

// Works on its own copy, so a base entry can serve many cases unchanged. The change is a plain
// function pointer, which means the lambdas passed in cannot capture anything.
TqForgedZipEntry gWith(TqForgedZipEntry entry, void (*change)(TqForgedZipEntry&)) {
    change(entry);
    return entry;
}

std::vector<ForgedCase> gForgedCases() {
    const std::vector<std::uint8_t> data = gPattern(2000);
    // The real size is 2000 bytes, against which the size cases claim 2001, 1999 and 0.
    const TqForgedZipEntry stored = gStoredZipEntry("m", data);
    const TqForgedZipEntry deflated = gDeflatedZipEntry("m", data);
    TqZipReadLimits small;
    // One byte below the size of a single member.
    small.maxMemberBytes = 1999;
    TqZipReadLimits smallTotal;
    // Two members of 2000 bytes make 4000, one more than this, though either passes the member
    // limit by itself.
    smallTotal.maxTotalBytes = 3999;
    TqZipReadLimits fewEntries;
    fewEntries.maxEntries = 1;
    // The order within a case is label, entries, limits, error. The size and CRC cases alter the
    // metadata and keep the data, while the damaged stream keeps the metadata and flips bits in
    // the middle of the data. Stored and deflated entries both appear, since a false size or CRC
    // must be caught for either method.
    return {
        {"directory by slash", {gStoredZipEntry("dir/", {})}, {}, "ZIP package contains a directory"},
        {"directory by unix mode",
         {gWith(gStoredZipEntry("dir", {}), [](TqForgedZipEntry& e) { e.externalAttributes = 040755u << 16; })},
         {},
         "ZIP package contains a directory"},
        {"directory by dos attribute",
         {gWith(gStoredZipEntry("dir", {}),
                [](TqForgedZipEntry& e) {
                    // Host 0 is DOS, where bit 0x10 of the attributes marks a directory.
                    e.madeByOs = 0;
                    e.externalAttributes = 0x10;
                })},
         {},
         "ZIP package contains a directory"},
        {"directory by dos attribute from another system",
         {gWith(gStoredZipEntry("dir", {}),
                [](TqForgedZipEntry& e) {
                    // The DOS directory bit has to count under a different host number as well, so
                    // the check cannot depend on host 0.
                    e.madeByOs = 19;
                    e.externalAttributes = 0x10;
                })},
         {},
         "ZIP package contains a directory"},
        {"encrypted flag",
         {gWith(stored, [](TqForgedZipEntry& e) { e.flags = 1; })},
         {},
         "ZIP package member uses unsupported ZIP features"},
        {"bzip2 method",
         {gWith(stored, [](TqForgedZipEntry& e) { e.method = 12; })},
         {},
         "ZIP package member uses unsupported ZIP features"},
        {"unknown method",
         {gWith(stored, [](TqForgedZipEntry& e) { e.method = 77; })},
         {},
         "ZIP package member uses unsupported ZIP features"},
        {"member over the cap", {stored}, small, "ZIP package member exceeds the size limit"},
        {"total over the cap",
         {stored, gStoredZipEntry("n", data)},
         smallTotal,
         "ZIP package exceeds the total size limit"},
        {"too many entries", {stored, gStoredZipEntry("n", data)}, fewEntries, "ZIP package has too many entries"},
        {"stored size claims more",
         {gWith(stored, [](TqForgedZipEntry& e) { e.uncompressedSize += 1; })},
         {},
         "ZIP package member is corrupt: m"},
        {"deflated size claims more",
         {gWith(deflated, [](TqForgedZipEntry& e) { e.uncompressedSize += 1; })},
         {},
         "ZIP package member is corrupt: m"},
        {"deflated size claims less",
         {gWith(deflated, [](TqForgedZipEntry& e) { e.uncompressedSize -= 1; })},
         {},
         "ZIP package member is corrupt: m"},
        {"deflated size claims zero",
         {gWith(deflated, [](TqForgedZipEntry& e) { e.uncompressedSize = 0; })},
         {},
         "ZIP package member is corrupt: m"},
        {"wrong crc stored",
         {gWith(stored, [](TqForgedZipEntry& e) { e.crc32 ^= 1; })},
         {},
         "ZIP package member is corrupt: m"},
        {"wrong crc deflated",
         {gWith(deflated, [](TqForgedZipEntry& e) { e.crc32 ^= 0x80000000u; })},
         {},
         "ZIP package member is corrupt: m"},
        {"damaged deflate stream",
         {gWith(deflated, [](TqForgedZipEntry& e) { e.data[e.data.size() / 2] ^= 0x5A; })},
         {},
         "ZIP package member is corrupt: m"},
    };
}

TEST(ZipRead, ForgedFaultsAreRefused) {
    for (const ForgedCase& c : gForgedCases()) {
        // The label names the case on failure, because the loop goes on to the remaining cases
        // after a mismatch.
        EXPECT_EQ(gReadError(gForgeZip(c.entries), c.limits), c.error) << c.label;
    }
}

TEST(ZipRead, UnreadableBytesAreRefused) {
    std::vector<std::uint8_t> truncated = gForgeZip({gStoredZipEntry("m", gPattern(100))});
    // Takes the last five bytes, which belong to the end of central directory record, so the
    // archive has members but no complete end.
    truncated.resize(truncated.size() - 5);
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{}, gBytes("PK"), gPattern(500), truncated}) {
        EXPECT_EQ(gReadError(bytes), "ZIP package is not readable") << bytes.size();
        EXPECT_EQ(zarncli::gOpenZipReader(bytes), nullptr);
    }
}

TEST(ZipExtract, CapHoldsBeforeAllocationAndNamesStayRaw) {
    const std::string rawName = "bad\xFF\xFEname";
    const std::vector<std::uint8_t> zip =
        gForgeZip({gStoredZipEntry(rawName, gPattern(64)), gStoredZipEntry(rawName, gPattern(8))});
    const zarncli::TqZipReader reader = zarncli::gOpenZipReader(zip);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(zarncli::gZipEntryCount(*reader), 2u);
    zarncli::TqZipEntryStat stat;
    ASSERT_TRUE(zarncli::qZipEntryStat(*reader, 1, stat));
    EXPECT_EQ(stat.name, rawName);  // duplicates are listed, names are not re-encoded
    EXPECT_EQ(stat.uncompressedSize, 8u);
    // Two entries have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_FALSE(zarncli::qZipEntryStat(*reader, 2, stat));

    // Starts with content, so that finding it empty after the refusal shows the call cleared it.
    std::vector<std::uint8_t> out(3, 7);
    // The entry declares 64 bytes: a cap of 63 refuses it, and a cap of 64 further down lets it
    // through, so the limit is inclusive.
    EXPECT_EQ(zarncli::gExtractZipEntry(*reader, 0, 63, out), TqZipExtractResult::TooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(out.capacity(), 3u);  // nothing was allocated for the refused member
    EXPECT_EQ(zarncli::gExtractZipEntry(*reader, 0, 64, out), TqZipExtractResult::Ok);
    EXPECT_EQ(out, gPattern(64));
    EXPECT_EQ(zarncli::gExtractZipEntry(*reader, 5, 64, out), TqZipExtractResult::NoEntry);

    // Text takes an entry the same way; a caller's buffer must have the declared size exactly.
    std::string text;
    EXPECT_EQ(zarncli::gExtractZipEntry(*reader, 1, 8, text), TqZipExtractResult::Ok);
    EXPECT_EQ(std::vector<std::uint8_t>(text.begin(), text.end()), gPattern(8));
    std::vector<std::uint8_t> sized(8);
    EXPECT_EQ(zarncli::gExtractZipEntryInto(*reader, 1, sized), TqZipExtractResult::Ok);
    EXPECT_EQ(sized, gPattern(8));
    std::vector<std::uint8_t> longer(9);
    // Nine bytes of room for an eight-byte entry are refused as Corrupt; a larger buffer is not
    // filled in part.
    EXPECT_EQ(zarncli::gExtractZipEntryInto(*reader, 1, longer), TqZipExtractResult::Corrupt);
}

}  // namespace
}  // namespace zip_package_test
