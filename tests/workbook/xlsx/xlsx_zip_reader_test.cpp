/*
 * Drives the package reader and writers with real files in scratch folders, many of them zips
 * forged with one wrong header field. Refusals are checked by their exact message, and failed
 * calls also by what they leave alone: the output text, the target file and the folder.
 * Archive-wide faults must stop open, while a fault in one part shows only when that part is read.
 * Copies and new packages are read back through other helpers, so the writer is not judged by the
 * reader under test. The last test covers replacing a file through a temporary name, and counts on
 * the shared serial gZipTempSerial moving by one for each name tried.
 */
#include "workbook/xlsx/xlsx_zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/archive_builder.h"
#include "support/xlsx_packages.h"

namespace xlsx_zip_reader_test {
namespace {

using tqxlsx::XlsxZipReader;
using zarntest::gBytes;
using zarntest::gStoredZipEntry;
using zarntest::TqForgedZipEntry;

std::wstring gWide(const std::filesystem::path& path) { return path.wstring(); }

// Uses a new reader for each path, so no state from an earlier refusal can leak into the next. If
// the open succeeds, the test fails but goes on, and the message comparison then fails as well.
std::wstring gOpenError(const std::filesystem::path& path) {
    XlsxZipReader reader;
    std::wstring error;
    EXPECT_FALSE(reader.open(gWide(path), error));
    return error;
}

TEST(XlsxZipReader, RefusesFilesThatAreNotReadablePackages) {
    zarntest::TqScratchFolder folder("xlsx-open");
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        zarntest::oWriteFileBytes(folder.file(name), bytes);
        return folder.file(name);
    };
    const auto forged = [&](const std::string& name, const std::vector<TqForgedZipEntry>& entries) {
        return write(name, zarntest::gForgeZip(entries));
    };
    // A plain blocking open of a FIFO for reading waits for a writer, and none comes here, so the
    // reader has to refuse the pipe without waiting on it.
    const auto fifo = folder.file("pipe.xlsx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file just over the size cap: refused by its size, never read.
    const auto huge = folder.file("huge.xlsx");
    {
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // Growing the file with ftruncate sets its size without writing data, so the case costs
        // almost no disk space.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(tqxlsx::kXlsxMaxPackageFileBytes + 1)), 0);
        ::close(fd);
    }
    std::vector<TqForgedZipEntry> many;
    for (int i = 0; i < 10001; ++i) {
        many.push_back(gStoredZipEntry("p" + std::to_string(i), {}));
    }
    TqForgedZipEntry fourGiB = gStoredZipEntry("xl/big.xml", gBytes("<a/>"));
    // Sixteen bytes short of 4 GiB and still below 0xFFFFFFFF, the value zip keeps as its zip64
    // marker, so it reads as an ordinary size. The body stays four bytes long; only the header
    // claims more.
    fourGiB.uncompressedSize = 0xFFFFFFF0u;
    std::vector<TqForgedZipEntry> bigTotal;
    for (int i = 0; i < 5; ++i) {
        TqForgedZipEntry e = gStoredZipEntry("p" + std::to_string(i), gBytes("<a/>"));
        e.uncompressedSize = 250u << 20;  // each under the part cap, 1.25 GiB in all
        bigTotal.push_back(e);
    }
    // Each message is one of these prefixes followed by the path. The folder itself is a case
    // because a read-only open of a directory succeeds on POSIX, so the type has to be checked
    // too. The text file is longer than the 22 bytes of the smallest end record, so its size alone
    // does not rule it out.
    const std::vector<std::pair<std::filesystem::path, std::wstring>> cases = {
        {folder.file("absent.xlsx"), L"cannot open file: "},
        {folder.path(), L"cannot open file: "},
        {fifo, L"cannot open file: "},
        {write("empty.xlsx", {}), L"empty file: "},
        {write("text.xlsx", gBytes("just some text, long enough to look for an end record")),
         L"not a readable xlsx zip: "},
        {huge, L"not a readable xlsx zip: "},
        {forged("many.xlsx", many), L"not a readable xlsx zip: "},
        {forged("four.xlsx", {fourGiB}), L"not a readable xlsx zip: "},
        {forged("total.xlsx", bigTotal), L"not a readable xlsx zip: "},
    };
    for (const auto& [path, prefix] : cases) {
        EXPECT_EQ(gOpenError(path), prefix + gWide(path)) << path;
    }
    // The entry that comes second in archive order is the one named.
    EXPECT_EQ(gOpenError(forged("dup.xlsx", {gStoredZipEntry("xl/Workbook.xml", gBytes("<a/>")),
                                             gStoredZipEntry("xl/workbook.xml", gBytes("<b/>"))})),
              L"duplicate xlsx part name ignoring case: xl/workbook.xml");

    // Two directory entries of one member: its bytes would be inflated twice.
    std::vector<std::uint8_t> shared = zarntest::gForgeZip({gStoredZipEntry("xl/a.xml", gBytes("<a/>"))});
    // Without a comment the end record is the last 22 bytes, and its directory offset is at byte
    // 16 of it, six bytes before the end of the file.
    const std::uint32_t directoryAt = zarntest::gGetU32(shared, shared.size() - 6);
    const std::vector<std::uint8_t> entry(shared.begin() + directoryAt, shared.end() - 22);
    std::vector<std::uint8_t> end(shared.end() - 22, shared.end());
    // Bytes 8 and 10 are the low bytes of the two entry counts, and byte 12 that of the directory
    // size. One byte is enough for the size: a 46-byte header with the 8-byte name is 54, doubled
    // 108. The directory offset stays right because the second entry goes in after the first.
    end[8] = end[10] = 2;
    end[12] = static_cast<std::uint8_t>(2 * entry.size());
    shared.resize(shared.size() - 22);
    shared.insert(shared.end(), entry.begin(), entry.end());
    shared.insert(shared.end(), end.begin(), end.end());
    // Both entries also have the same name, so the message shows that the overlap is reported
    // ahead of the duplicate.
    EXPECT_EQ(gOpenError(write("shared.xlsx", shared)),
              L"xlsx zip members overlap: " + gWide(folder.file("shared.xlsx")));
    std::vector<std::uint8_t> renamed = zarntest::gForgeZip({gStoredZipEntry("xl/a.xml", gBytes("<a/>"))});
    // The first local header starts the file and its fixed part is 30 bytes, so byte 30 is the x
    // of xl/a.xml. The directory keeps the lower case: names that differ only in case still
    // disagree, and the message gives the directory's spelling.
    renamed[30] = 'X';  // the local header's name
    EXPECT_EQ(gOpenError(write("renamed.xlsx", renamed)), L"xlsx zip entry headers disagree: xl/a.xml");

    // Two million entries claimed at the end of a large sparse file: refused on its last bytes.
    const auto claim = folder.file("claim.xlsx");
    {
        std::vector<std::uint8_t> tail;
        // The tail goes 200 MiB into the file, with a hole before it. The claimed directory starts
        // at 0 and fills that hole, and two million entries of at least 46 bytes need only 92 MB,
        // so the claim cannot be refused for lack of room.
        const std::uint64_t zip64At = std::uint64_t{200} << 20;
        const auto put64 = [&tail](std::uint64_t v) {
            zarntest::oPutU32(tail, static_cast<std::uint32_t>(v));
            zarntest::oPutU32(tail, static_cast<std::uint32_t>(v >> 32));
        };
        // Zip64 end record, 56 bytes: its length field leaves out the first 12, hence 44. Then
        // come the versions, two disk numbers written as one zero, the entry count for this disk
        // and in all, and the directory's size and offset.
        zarntest::oPutU32(tail, 0x06064b50u);
        put64(44);
        zarntest::oPutU32(tail, 0x002D002D);
        put64(0);
        put64(2000000);
        put64(2000000);
        put64(zip64At);
        put64(0);
        // Zip64 locator, 20 bytes, which gives the place of the record above. A reader finds it
        // just before the ordinary end record.
        zarntest::oPutU32(tail, 0x07064b50u);
        zarntest::oPutU32(tail, 0);
        put64(zip64At);
        zarntest::oPutU32(tail, 1);
        // Ordinary end record with counts, size and offset all ones, which sends the reader to the
        // zip64 values.
        zarntest::oPutU32(tail, 0x06054b50u);
        zarntest::oPutU32(tail, 0);
        zarntest::oPutU32(tail, 0xFFFFFFFFu);
        zarntest::oPutU32(tail, 0xFFFFFFFFu);
        zarntest::oPutU32(tail, 0xFFFFFFFFu);
        zarntest::oPutU16(tail, 0);
        const int fd = ::open(claim.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(zip64At)),
                  static_cast<ssize_t>(tail.size()));
        ::close(fd);
    }
    EXPECT_EQ(gOpenError(claim), L"not a readable xlsx zip: " + gWide(claim));
}

TEST(XlsxZipReader, RefusesPartsThatBreakTheirHeaderOrTheCaps) {
    zarntest::TqScratchFolder folder("xlsx-parts");
    const std::vector<std::uint8_t> body = gBytes("<worksheet>some part text</worksheet>");
    TqForgedZipEntry longer = gStoredZipEntry("longer.xml", body);
    // The header now claims one byte more than the body has, and the next entry one byte less, so
    // both directions of a wrong size are covered.
    longer.uncompressedSize += 1;
    TqForgedZipEntry shorter = gStoredZipEntry("shorter.xml", body);
    shorter.uncompressedSize -= 1;
    TqForgedZipEntry crc = gStoredZipEntry("crc.xml", body);
    // The body is intact; only the stored checksum is off by one bit.
    crc.crc32 ^= 1u;
    TqForgedZipEntry bzip2 = gStoredZipEntry("bzip2.xml", body);
    // Method 12 is bzip2 in the zip format, and flag bit 0 marks an encrypted entry. The bodies
    // are still plain, so the refusal has to come from the header.
    bzip2.method = 12;
    TqForgedZipEntry encrypted = gStoredZipEntry("encrypted.xml", body);
    encrypted.flags = 1;
    TqForgedZipEntry large = gStoredZipEntry("large.xml", body);
    // One byte over 256 MiB by its header, though the body is as short as the others.
    large.uncompressedSize = (256u << 20) + 1;
    TqForgedZipEntry deflated = zarntest::gDeflatedZipEntry("deflated.xml", body);
    // The deflate stream yields two bytes more than the header says, so the output must be checked
    // against the claimed size while inflating or after it.
    deflated.uncompressedSize -= 2;
    const std::vector<TqForgedZipEntry> entries = {
        gStoredZipEntry("good.xml", body), longer, shorter, crc, bzip2, encrypted, large, deflated,
        gStoredZipEntry("xl/", {})};
    zarntest::oWriteFileBytes(folder.file("p.xlsx"), zarntest::gForgeZip(entries));
    XlsxZipReader reader;
    std::wstring error;
    // The open succeeds in spite of the broken parts, so one bad part does not make the others
    // unreadable.
    ASSERT_TRUE(reader.open(gWide(folder.file("p.xlsx")), error)) << std::string(error.begin(), error.end());
    std::string text = "untouched";
    EXPECT_TRUE(reader.readText("GOOD.xml", text, error));
    EXPECT_EQ(text, "<worksheet>some part text</worksheet>");
    for (const char* name :
         {"longer.xml", "shorter.xml", "crc.xml", "bzip2.xml", "encrypted.xml", "large.xml", "deflated.xml"}) {
        // Set again for each name, so that a failed read which cleared or partly filled the output
        // would show.
        text = "untouched";
        EXPECT_FALSE(reader.readText(name, text, error)) << name;
        EXPECT_EQ(error, L"failed to unzip xlsx part: " + std::wstring(name, name + std::strlen(name)));
        EXPECT_EQ(text, "untouched");
    }
    EXPECT_FALSE(reader.qHasPath("xl/"));  // directories are not parts
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(reader.readBinary("xl/nothing.xml", bytes, error));
    EXPECT_EQ(error, L"missing xlsx part: xl/nothing.xml");
}

TEST(XlsxZipReader, CopiesWithOverridesInPlaceAndAppended) {
    zarntest::TqScratchFolder folder("xlsx-copy");
    zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"One", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
    std::string& types = parts["[Content_Types].xml"];
    // The image added below needs a content type in the package, and the content types part itself
    // is not overridden.
    types.insert(types.find("</Types>"), "<Default Extension=\"png\" ContentType=\"image/png\"/>");
    std::vector<TqForgedZipEntry> entries;
    for (const auto& [name, text] : parts) {
        entries.push_back(gStoredZipEntry(name, gBytes(text)));
    }
    // Placed between real parts, so the copy has to skip it without disturbing the order of those
    // around it.
    entries.insert(entries.begin() + 1, gStoredZipEntry("docProps/", {}));  // dropped by the copy
    zarntest::oWriteFileBytes(folder.file("src.xlsx"), zarntest::gForgeZip(entries));
    XlsxZipReader reader;
    std::wstring error;
    ASSERT_TRUE(reader.open(gWide(folder.file("src.xlsx")), error));
    EXPECT_TRUE(reader.qHasPath("XL/WORKBOOK.XML"));
    std::string lower;
    std::string upper;
    ASSERT_TRUE(reader.readText("xl/workbook.xml", lower, error));
    ASSERT_TRUE(reader.readText("XL/WORKBOOK.XML", upper, error));
    EXPECT_EQ(lower, upper);

    const std::string sheet = parts["xl/worksheets/sheet1.xml"];
    std::string changed = sheet;
    changed.replace(changed.find("<v>1</v>"), 8, "<v>2</v>");
    // The first name differs in case from the part in the archive: it must replace that part where
    // it stands, under the archive's spelling, and not be added as a second one. The other text
    // and the image match no part and are appended.
    const tqxlsx::XlsxTextParts texts = {{"XL/worksheets/sheet1.xml", changed},
                                         {"docProps/extra.xml", "<?xml version=\"1.0\"?>\n<extra/>"}};
    const tqxlsx::XlsxBinaryParts binaries = {{"xl/media/image1.png", {1, 2, 3}}};
    ASSERT_TRUE(reader.saveCopyWithOverrides(gWide(folder.file("copy.xlsx")), texts, binaries, error));
    const std::vector<zarncli::TqZipMember> copy =
        zarncli::gReadZipPackage(zarntest::gReadFileBytes(folder.file("copy.xlsx")), {});
    std::vector<std::string> names;
    for (const auto& m : copy) {
        names.push_back(m.name);
    }
    // The expected order is the source order without the directory, then the new text part, then
    // the new binary part.
    std::vector<std::string> expected;
    for (const auto& [name, text] : parts) {
        expected.push_back(name);
    }
    expected.push_back("docProps/extra.xml");
    expected.push_back("xl/media/image1.png");
    EXPECT_EQ(names, expected);
    const auto sheetAt = std::find(names.begin(), names.end(), "xl/worksheets/sheet1.xml") - names.begin();
    EXPECT_EQ(std::string(copy[sheetAt].bytes.begin(), copy[sheetAt].bytes.end()), changed);
    const nlohmann::json values = zarntest::gXlsxCheck(folder.file("copy.xlsx"));
    EXPECT_EQ(values["sheets"][0]["cells"]["A1"], 2);

    // Collisions are found before any file is touched.
    const std::vector<std::tuple<tqxlsx::XlsxTextParts, tqxlsx::XlsxBinaryParts, std::wstring>> refusals = {
        {{{"a.xml", "x"}, {"A.xml", "y"}}, {}, L"duplicate xlsx text override ignoring case: a.xml"},
        {{{"a.xml", "x"}}, {{"A.XML", {1}}}, L"duplicate xlsx override ignoring case: A.XML"},
        {{}, {{"b.bin", {1}}, {"B.bin", {2}}}, L"duplicate xlsx override ignoring case: b.bin"},
    };
    // In the second case the name given is A.XML, the binary one, so a clash between the two sets
    // is blamed on the binary override.
    for (const auto& [t, b, message] : refusals) {
        EXPECT_FALSE(reader.saveCopyWithOverrides(gWide(folder.file("refused.xlsx")), t, b, error));
        EXPECT_EQ(error, message);
        EXPECT_FALSE(std::filesystem::exists(folder.file("refused.xlsx")));
    }
}

TEST(XlsxZipReader, WritesNewTextPackages) {
    zarntest::TqScratchFolder folder("xlsx-text");
    const zarntest::TqXlsxParts parts =
        zarntest::gXlsxParts({{"S", "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>hi</t></is></c></row>"}});
    std::wstring error;
    ASSERT_TRUE(tqxlsx::qWriteZipTextParts(gWide(folder.file("new.xlsx")), parts, error));
    const nlohmann::json values = zarntest::gXlsxCheck(folder.file("new.xlsx"));
    EXPECT_EQ(values["sheets"][0]["cells"]["B2"], "hi");

    tqxlsx::XlsxTextParts clash = parts;
    // Differs from an existing part name only in case. The clash must be found before the target
    // is created, as the last check of this test shows.
    clash["XL/workbook.xml"] = "<workbook/>";
    EXPECT_FALSE(tqxlsx::qWriteZipTextParts(gWide(folder.file("clash.xlsx")), clash, error));
    EXPECT_EQ(error, L"duplicate xlsx part name ignoring case: xl/workbook.xml");
    EXPECT_FALSE(std::filesystem::exists(folder.file("clash.xlsx")));
}

// Counts the direct entries of the folder; a symbolic link counts as one, whatever it points to.
std::size_t gFileCount(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// lstat looks at a link itself and not at its target. The mask drops the file type and keeps the
// permission, set-id and sticky bits.
mode_t gMode(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(XlsxZipReader, ReplacesFilesSafely) {
    zarntest::TqScratchFolder folder("xlsx-replace");
    const std::string data = "new bytes";
    std::wstring error;

    const auto kept = folder.file("kept.xlsx");
    zarntest::oWriteFileBytes(kept, gBytes("old"));
    // chmod is not subject to the umask, so the mode is exactly 0640, different from the 0600 a
    // new file gets below. A replacement that forgot the old mode would show.
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(tqxlsx::qReplaceFileBytes(gWide(kept), data.data(), data.size(), error));
    EXPECT_EQ(gMode(kept), 0640u);
    EXPECT_EQ(zarntest::gReadFileBytes(kept), gBytes(data));

    const auto fresh = folder.file("fresh.xlsx");
    ASSERT_TRUE(tqxlsx::qReplaceFileBytes(gWide(fresh), data.data(), data.size(), error));
    EXPECT_EQ(gMode(fresh), 0600u);

    const auto behind = folder.file("behind.xlsx");
    const auto link = folder.file("link.xlsx");
    zarntest::oWriteFileBytes(behind, gBytes("behind"));
    std::filesystem::create_symlink(behind, link);
    // The link is refused, neither followed nor replaced by a regular file, so both the link and
    // the file behind it must stay as they were.
    EXPECT_FALSE(tqxlsx::qReplaceFileBytes(gWide(link), data.data(), data.size(), error));
    EXPECT_EQ(error, L"cannot write file: " + gWide(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), behind);
    EXPECT_EQ(zarntest::gReadFileBytes(behind), gBytes("behind"));

    const auto nowhere = folder.file("no/such/folder/x.xlsx");
    EXPECT_FALSE(tqxlsx::qReplaceFileBytes(gWide(nowhere), data.data(), data.size(), error));
    EXPECT_EQ(error, L"cannot write file: " + gWide(nowhere));

    // The next temporary names are taken (an engine in another process namespace may carry
    // this process's id): the exclusive create refuses each of them, which stays as it was, and
    // the save takes the following serial. When eight in a row are taken, the save fails and the
    // target stays.
    const std::string pid = std::to_string(::getpid());
    // Takes the next count names a save of kept.xlsx would try. With the serial at 5 and a count
    // of 2 it creates the names ending in 6 and 7. It only reads the serial, so it must run right
    // before the save it is meant to block.
    const auto oBlock = [&](int count) {
        std::vector<std::filesystem::path> blockers;
        for (int i = 1; i <= count; ++i) {
            const std::uint64_t serial = tqxlsx::gZipTempSerial.load() + static_cast<std::uint64_t>(i);
            blockers.push_back(folder.file("kept.xlsx.tmp." + pid + "." + std::to_string(serial)));
            zarntest::oWriteFileBytes(blockers.back(), gBytes("blocker"));
        }
        return blockers;
    };
    std::vector<std::filesystem::path> blockers = oBlock(8);
    const std::uint64_t before = tqxlsx::gZipTempSerial.load();
    EXPECT_FALSE(tqxlsx::qReplaceFileBytes(gWide(kept), "x", 1, error));
    EXPECT_EQ(error, L"cannot write file: " + gWide(kept));
    EXPECT_EQ(zarntest::gReadFileBytes(kept), gBytes(data));
    // Failed tries use up their serials too, so the next save starts at before + 9.
    EXPECT_EQ(tqxlsx::gZipTempSerial.load(), before + 8);
    for (const auto& blocker : blockers) std::filesystem::remove(blocker);
    blockers = oBlock(2);
    EXPECT_TRUE(tqxlsx::qReplaceFileBytes(gWide(kept), "x", 1, error));
    EXPECT_EQ(zarntest::gReadFileBytes(kept), gBytes("x"));
    // Two taken names and the free third make three tries, so the serial ends 11 above before.
    EXPECT_EQ(tqxlsx::gZipTempSerial.load(), before + 8 + 3);
    for (const auto& blocker : blockers) EXPECT_EQ(zarntest::gReadFileBytes(blocker), gBytes("blocker"));
    for (const auto& blocker : blockers) std::filesystem::remove(blocker);

    // Only the files the test made remain: no temporary file is left behind.
    EXPECT_EQ(gFileCount(folder.path()), 4u);
}

}  // namespace
}  // namespace xlsx_zip_reader_test
