/*
 * Builds ZIP archives byte by byte, honest or altered in chosen places, and checks which verdict
 * zarncli::gReadZipDirectory gives. The oLocal, oCentral and oEnd helpers append the three kinds
 * of record to a byte vector, and gArchive chains them into a stored archive, taking offsets from
 * the vector's growing size. Tests then overwrite bytes at positions counted from the front or
 * back from the end, so that arithmetic depends on the helpers' field order and on one-letter
 * member names. Several tests also pass the same bytes to gReadZipPackage or gOpenZipReader, which
 * have to agree with the verdict.
 */
#include "zip/zip_directory.h"

#include <gtest/gtest.h>

#include "support/archive_builder.h"
#include "support/error_text.h"
#include "zip/zip_package.h"

namespace zip_directory_test {
namespace {

using zarncli::TqZipDirectoryCheck;
using zarncli::TqZipDirectoryEntry;
using zarncli::TqZipDirectoryLimits;
using zarntest::gBytes;
using zarntest::oPutU16;
using zarntest::oPutU32;

using TqBytes = std::vector<std::uint8_t>;

// Low half first, so that the eight bytes come out little-endian as ZIP requires, given that
// oPutU32 writes its four the same way. The value 44 becomes the byte 44 and seven zeros.
void oPutU64(TqBytes& out, std::uint64_t v) {
    oPutU32(out, static_cast<std::uint32_t>(v));
    oPutU32(out, static_cast<std::uint32_t>(v >> 32));
}

void oPut(TqBytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// One record as a test lays it out by hand.
struct TqRecord {
    std::string name;
    // Zero is the stored method, so a record left at its defaults describes data that stand in the
    // archive unchanged.
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressed = 0;
    std::uint32_t uncompressed = 0;
    // Position of the member's local header. It goes into the directory entry; oLocal ignores it.
    std::uint32_t offset = 0;
    // The raw extra field including its own ids and lengths; the header writers add nothing but
    // its total size.
    TqBytes extra;
};

TqRecord gNamed(std::string name) {
    TqRecord r;
    r.name = std::move(name);
    return r;
}

// The fixed part takes 30 bytes, with flags at 6, method at 8, CRC at 14, compressed size at 18,
// uncompressed size at 22, name length at 26 and the name from 30. Tests patch these positions
// directly, so a change of order or width here moves their targets.
void oLocal(TqBytes& out, const TqRecord& r) {
    oPutU32(out, 0x04034b50u);
    oPutU16(out, 20);
    oPutU16(out, r.flags);
    oPutU16(out, r.method);
    oPutU32(out, 0x00210000u);
    oPutU32(out, r.crc);
    oPutU32(out, r.compressed);
    oPutU32(out, r.uncompressed);
    oPutU16(out, static_cast<std::uint32_t>(r.name.size()));
    oPutU16(out, static_cast<std::uint32_t>(r.extra.size()));
    oPut(out, r.name);
    out.insert(out.end(), r.extra.begin(), r.extra.end());
}

// The fixed part takes 46 bytes, so an entry with a one-letter name and no extra field takes 47.
// Within it flags stand at 8, the compressed size at 20 and the local header offset in the last
// four bytes before the name, which the patching tests count on.
void oCentral(TqBytes& out, const TqRecord& r) {
    oPutU32(out, 0x02014b50u);
    oPutU16(out, 0x0314);
    oPutU16(out, 20);
    oPutU16(out, r.flags);
    oPutU16(out, r.method);
    oPutU32(out, 0x00210000u);
    oPutU32(out, r.crc);
    oPutU32(out, r.compressed);
    oPutU32(out, r.uncompressed);
    oPutU16(out, static_cast<std::uint32_t>(r.name.size()));
    oPutU16(out, static_cast<std::uint32_t>(r.extra.size()));
    oPutU32(out, 0);  // comment length, disk
    oPutU16(out, 0);
    // The upper 16 bits hold a Unix mode, here a regular file, which fits the host number 3 in the
    // high byte of 0x0314 above.
    oPutU32(out, 0100644u << 16);
    oPutU32(out, r.offset);
    oPut(out, r.name);
    out.insert(out.end(), r.extra.begin(), r.extra.end());
}

// Takes 22 bytes without a comment, which is why tests cut or step back 22 to reach the end of the
// directory. The values are written as given and not checked, so a caller can declare counts and
// sizes that do not match the archive.
void oEnd(TqBytes& out, std::uint32_t entries, std::uint32_t directoryBytes, std::uint32_t directoryAt,
          const std::string& comment = {}) {
    oPutU32(out, 0x06054b50u);
    oPutU32(out, 0);
    oPutU16(out, entries);
    oPutU16(out, entries);
    oPutU32(out, directoryBytes);
    oPutU32(out, directoryAt);
    oPutU16(out, static_cast<std::uint32_t>(comment.size()));
    oPut(out, comment);
}

// Stored members laid out honestly, then the directory and the end record.
TqBytes gArchive(std::vector<TqRecord> records, const std::vector<std::string>& data) {
    TqBytes out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        TqRecord& r = records[i];
        // CRC, sizes and offset are overwritten for the records passed in, so a caller need set no
        // more than the name. There must be at least as many data strings as records.
        r.crc = zarncli::gZipCrc32(gBytes(data[i]));
        r.compressed = r.uncompressed = static_cast<std::uint32_t>(data[i].size());
        // Taken before the header is appended, so that it points at the header's signature and not
        // at the data.
        r.offset = static_cast<std::uint32_t>(out.size());
        oLocal(out, r);
        oPut(out, data[i]);
    }
    const auto directoryAt = static_cast<std::uint32_t>(out.size());
    for (const TqRecord& r : records) {
        oCentral(out, r);
    }
    oEnd(out, static_cast<std::uint32_t>(records.size()), static_cast<std::uint32_t>(out.size()) - directoryAt,
         directoryAt);
    return out;
}

// Gives back the verdict and drops the entries; a caller who needs to know which member was at
// fault passes entryName.
TqZipDirectoryCheck gCheck(const TqBytes& bytes, const TqZipDirectoryLimits& limits = {},
                           std::string* entryName = nullptr) {
    std::vector<TqZipDirectoryEntry> entries;
    std::string name;
    const TqZipDirectoryCheck check =
        zarncli::gReadZipDirectory(bytes.size(), zarncli::gZipMemoryRangeReader(bytes), limits, entries, name);
    if (entryName != nullptr) {
        *entryName = name;
    }
    return check;
}

TEST(ZipDirectory, ReadsTheDirectoryOfHonestArchives) {
    const TqBytes written = zarncli::gWriteZipPackage({{"a.xml", gBytes("<a/>")}, {"b/c.bin", TqBytes(5000, 7)}}, 6);
    std::vector<TqZipDirectoryEntry> entries;
    std::string name;
    ASSERT_EQ(zarncli::gReadZipDirectory(written.size(), zarncli::gZipMemoryRangeReader(written), {}, entries, name),
              TqZipDirectoryCheck::Ok);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].name, "a.xml");
    EXPECT_EQ(entries[1].name, "b/c.bin");
    EXPECT_EQ(entries[1].uncompressedSize, 5000U);
    EXPECT_EQ(entries[0].localOffset, 0U);
    // 30 fixed bytes and the five letters of "a.xml" make 35; more is accepted, since the writer
    // could add an extra field.
    EXPECT_GE(entries[0].dataOffset, 35U);
    EXPECT_LE(entries[0].dataOffset + entries[0].compressedSize, entries[1].localOffset);
    EXPECT_EQ(gCheck(gArchive({gNamed("x"), gNamed("y")}, {"first", "second"})), TqZipDirectoryCheck::Ok);
    // A member with a data descriptor may leave its local CRC and sizes at zero.
    TqBytes described = gArchive({gNamed("x")}, {"data"});
    // Bit 3 of the flags announces a data descriptor. It has to be set in the directory entry too,
    // or the two headers would disagree.
    described[6] = 8;
    // Bytes 14 to 25 are the CRC and the two sizes, four bytes each; the directory entry keeps the
    // real values.
    std::fill(described.begin() + 14, described.begin() + 26, 0);
    // Back over the end record (22) and the one directory entry (46 + 1), then forward to its
    // flags at 8.
    const std::size_t centralFlags = described.size() - 22 - 47 + 8;
    described[centralFlags] = 8;
    EXPECT_EQ(gCheck(described), TqZipDirectoryCheck::Ok);
}

// The ZIP64 forms: an end record found through its locator, and directory entries whose sizes
// and offset stand in their extra field, which the library reads the same way.
TEST(ZipDirectory, ReadsZip64Records) {
    const std::string data = "zip64 member";
    TqRecord r = gNamed("big");
    r.crc = zarncli::gZipCrc32(gBytes(data));
    // All ones in a 32-bit size field tells a reader to look for the true value in the ZIP64 extra
    // field.
    r.compressed = r.uncompressed = 0xFFFFFFFFu;
    TqRecord local = r;
    // Field id 1 with 16 bytes of content, the uncompressed size and then the compressed one. A
    // local header has no offset to carry.
    oPutU16(local.extra, 1);
    oPutU16(local.extra, 16);
    oPutU64(local.extra, data.size());
    oPutU64(local.extra, data.size());
    TqBytes out;
    oLocal(out, local);
    oPut(out, data);
    const std::uint64_t directoryAt = out.size();
    r.offset = 0xFFFFFFFFu;
    oPutU16(r.extra, 1);
    // 24 bytes this time, because the offset is set to all ones too and follows the two sizes as a
    // third value.
    oPutU16(r.extra, 24);
    oPutU64(r.extra, data.size());
    oPutU64(r.extra, data.size());
    oPutU64(r.extra, 0);
    oCentral(out, r);
    const std::uint64_t directoryBytes = out.size() - directoryAt;
    const std::uint64_t zip64At = out.size();
    oPutU32(out, 0x06064b50u);
    // The record's size leaves out its signature and this field itself: 56 bytes in full, less 12,
    // gives 44.
    oPutU64(out, 44);
    oPutU32(out, 0x002D002D);
    oPutU64(out, 0);
    oPutU64(out, 1);
    oPutU64(out, 1);
    oPutU64(out, directoryBytes);
    oPutU64(out, directoryAt);
    // The locator is found right before the ordinary end record and leads back to zip64At.
    oPutU32(out, 0x07064b50u);
    oPutU32(out, 0);
    oPutU64(out, zip64At);
    oPutU32(out, 1);
    // The counts and positions are filled with ones, so the values have to come from the ZIP64
    // record.
    oEnd(out, 0xFFFF, 0xFFFFFFFFu, 0xFFFFFFFFu);
    ASSERT_EQ(gCheck(out), TqZipDirectoryCheck::Ok);
    const zarncli::TqZipReader reader = zarncli::gOpenZipReader(out);
    ASSERT_NE(reader, nullptr);
    std::string text;
    EXPECT_EQ(zarncli::gExtractZipEntry(*reader, 0, 100, text), zarncli::TqZipExtractResult::Ok);
    EXPECT_EQ(text, data);
}

TEST(ZipDirectory, HoldsTheEndRecordToTheLimitsBeforeReadingTheDirectory) {
    const TqBytes three = gArchive({gNamed("a"), gNamed("b"), gNamed("c")}, {"1", "2", "3"});
    TqZipDirectoryLimits limits;
    limits.maxEntries = 2;
    EXPECT_EQ(gCheck(three, limits), TqZipDirectoryCheck::TooManyEntries);
    limits.maxEntries = 3;
    // Three entries of 47 bytes make 141, so a limit of 140 is one byte short and 141 below just
    // fits. The entry limit is already met exactly, which leaves the size as the sole reason to
    // refuse.
    limits.maxDirectoryBytes = 3 * (46 + 1) - 1;
    EXPECT_EQ(gCheck(three, limits), TqZipDirectoryCheck::DirectoryTooLarge);
    limits.maxDirectoryBytes = 3 * (46 + 1);
    EXPECT_EQ(gCheck(three, limits), TqZipDirectoryCheck::Ok);

    // Two million entries declared through ZIP64 in front of 200 kB that are no directory:
    // refused on what the end records say, reading nothing before the last 64 kB.
    const auto claim = [](std::uint64_t directoryBytes) {
        TqBytes bytes(200000, 0);
        const std::uint64_t zip64At = bytes.size();
        oPutU32(bytes, 0x06064b50u);
        oPutU64(bytes, 44);
        oPutU32(bytes, 0x002D002D);
        oPutU64(bytes, 0);
        oPutU64(bytes, 2000000);
        oPutU64(bytes, 2000000);
        oPutU64(bytes, directoryBytes);
        oPutU64(bytes, 0);
        oPutU32(bytes, 0x07064b50u);
        oPutU32(bytes, 0);
        oPutU64(bytes, zip64At);
        oPutU32(bytes, 1);
        oEnd(bytes, 0xFFFF, 0xFFFFFFFFu, 0xFFFFFFFFu);
        return bytes;
    };
    // With 200000 the directory runs from 0 to exactly where the ZIP64 record begins, so its
    // position is plausible and the count decides. 92000000 is two million times 46, the least
    // that so many entries could take, but it goes far beyond zip64At.
    for (const auto& [directoryBytes, expected] :
         {std::pair{std::uint64_t{200000}, TqZipDirectoryCheck::TooManyEntries},
          // A directory that would reach past the record: no reader takes that record up.
          std::pair{std::uint64_t{92000000}, TqZipDirectoryCheck::NotReadable}}) {
        const TqBytes bytes = claim(directoryBytes);
        std::uint64_t read = 0;
        // Wraps the memory reader and adds up the bytes requested, so the test can see how much
        // was read and not just the verdict.
        const zarncli::TqZipRangeReader counting = [&](std::uint64_t offset, std::span<std::uint8_t> out) {
            read += out.size();
            return zarncli::gZipMemoryRangeReader(bytes)(offset, out);
        };
        std::vector<TqZipDirectoryEntry> entries;
        std::string name;
        EXPECT_EQ(zarncli::gReadZipDirectory(bytes.size(), counting, {}, entries, name), expected);
        // The allowance is the search window at the end plus one ZIP64 end record of 56 bytes.
        // Reading the declared directory of 200000 bytes would exceed it.
        EXPECT_LE(read, zarncli::kZipEndSearchBytes + 56);
        EXPECT_EQ(zarncli::gOpenZipReader(bytes), nullptr);
    }
}

TEST(ZipDirectory, RefusesArchivesWithMoreThanOneEndRecord) {
    TqBytes twice = gArchive({gNamed("a")}, {"1"});
    // The same end record once more, as the first's comment: two directories to choose from.
    const TqBytes end(twice.end() - 22, twice.end());
    // Low byte of the first record's comment length. At 22 it covers the appended copy exactly, so
    // both records end properly: the first with a comment, the second without one.
    twice[twice.size() - 2] = 22;
    twice.insert(twice.end(), end.begin(), end.end());
    EXPECT_EQ(gCheck(twice), TqZipDirectoryCheck::NotReadable);
    EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gReadZipPackage(twice, {}); }), "ZIP package is not readable");
    for (const TqBytes& bytes : {TqBytes{}, gBytes("PK\x05\x06"), TqBytes(5000, 0)}) {
        EXPECT_EQ(gCheck(bytes), TqZipDirectoryCheck::NotReadable) << bytes.size();
    }
}

// Members that share bytes, or run into the directory: a small file that inflates many times over.
TEST(ZipDirectory, RefusesOverlappingMembers) {
    // Two directory entries of the same header and data.
    TqBytes same = gArchive({gNamed("a")}, {"payload"});
    {
        // The directory offset is at 16 in the 22-byte end record, thus six bytes before the end.
        // It must be read before the record is cut off.
        const std::uint32_t directoryAt = zarntest::gGetU32(same, same.size() - 6);
        const TqBytes entry(same.begin() + directoryAt, same.end() - 22);
        same.resize(same.size() - 22);
        same.insert(same.end(), entry.begin(), entry.end());
        oEnd(same, 2, static_cast<std::uint32_t>(2 * entry.size()), directoryAt);
    }
    // A stored member whose data holds the next member, header and all.
    TqBytes inner;
    TqRecord b = gNamed("b");
    b.crc = zarncli::gZipCrc32(gBytes("payload"));
    b.compressed = b.uncompressed = 7;
    oLocal(inner, b);
    oPut(inner, "payload");
    TqRecord a = gNamed("a");
    // The outer CRC covers b's header as well as its data, so a is consistent in itself and the
    // overlap is what remains to be refused.
    a.crc = zarncli::gZipCrc32(inner);
    a.compressed = a.uncompressed = static_cast<std::uint32_t>(inner.size());
    TqBytes nested;
    oLocal(nested, a);
    nested.insert(nested.end(), inner.begin(), inner.end());
    const auto directoryAt = static_cast<std::uint32_t>(nested.size());
    // a's header takes 30 + 1 bytes, so its data start at 31, where b's header lies. a's data are
    // 31 + 7 = 38 bytes and end at 69, as b's do.
    b.offset = 31;
    oCentral(nested, a);
    oCentral(nested, b);
    oEnd(nested, 2, static_cast<std::uint32_t>(nested.size()) - directoryAt, directoryAt);
    // Other names for the same member, the decompression bomb of the overlapping kind.
    TqBytes aliases = gArchive({gNamed("a")}, {"payload"});
    {
        const std::uint32_t directoryAt = zarntest::gGetU32(aliases, aliases.size() - 6);
        // The offset stays 0, so this entry points at a's header. Its name disagrees with that
        // header too, yet the overlap is what must be reported.
        TqRecord alias = gNamed("b");
        alias.crc = zarncli::gZipCrc32(gBytes("payload"));
        alias.compressed = alias.uncompressed = 7;
        aliases.resize(aliases.size() - 22);
        oCentral(aliases, alias);
        oEnd(aliases, 2, static_cast<std::uint32_t>(aliases.size()) - directoryAt, directoryAt);
    }
    // A member whose data would run into the directory.
    TqBytes longer = gArchive({gNamed("a")}, {"payload"});
    // Raises the compressed size from 7 to 40 in the local header and, on the next line, in the
    // directory entry, so the two still agree. The data would then end at 31 + 40 = 71, while the
    // directory starts at 38.
    longer[18] = 40;
    longer[longer.size() - 22 - 47 + 20] = 40;
    for (const TqBytes* bytes : {&same, &aliases, &nested, &longer}) {
        EXPECT_EQ(gCheck(*bytes), TqZipDirectoryCheck::Overlapping);
        EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gReadZipPackage(*bytes, {}); }), "ZIP package members overlap");
    }
}

TEST(ZipDirectory, RefusesLocalHeadersThatDisagreeWithTheDirectory) {
    struct TqCase {
        const char* label;
        std::size_t at;  // offset in the first local header
        std::uint8_t value;
    };
    // Each case changes one byte of the first local header and leaves the directory alone. The
    // compressed size, for instance, becomes 9 in the header against 7 in the directory.
    const TqCase cases[] = {
        {"signature", 0, 0},        {"encryption flag", 6, 1},    {"method", 8, 8},       {"crc", 14, 0xAA},
        {"compressed size", 18, 9}, {"uncompressed size", 22, 9}, {"name length", 26, 0}, {"name", 30, 'z'},
    };
    for (const TqCase& c : cases) {
        // The second member stays intact, so the reported name must be that of the damaged one.
        TqBytes bytes = gArchive({gNamed("a"), gNamed("b")}, {"payload", "second"});
        bytes[c.at] = c.value;
        std::string entryName;
        EXPECT_EQ(gCheck(bytes, {}, &entryName), TqZipDirectoryCheck::HeaderMismatch) << c.label;
        EXPECT_EQ(entryName, "a") << c.label;
        EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gReadZipPackage(bytes, {}); }),
                  "ZIP package member headers disagree: a")
            << c.label;
    }
    // A directory entry that points past the end of the archive has no header at all.
    TqBytes pointing = gArchive({gNamed("a")}, {"payload"});
    // Before the end record come the one-letter name and the four offset bytes; this is the lowest
    // of them. The offset becomes 240 in an archive of 31 + 7 + 47 + 22 = 107 bytes.
    pointing[pointing.size() - 22 - 1 - 4] = 0xF0;
    EXPECT_EQ(gCheck(pointing), TqZipDirectoryCheck::HeaderMismatch);
}

}  // namespace
}  // namespace zip_directory_test
