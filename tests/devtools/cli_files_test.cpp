// Reading input files and writing output files for the developer commands.
#include "devtools/cli_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <utility>

#include "foundation/utf8.h"
#include "support/captured_stream.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace cli_files_test {
namespace {

namespace fs = std::filesystem;
using zarntest::gErrorText;
using zarntest::gTestFileBytes;
using zarntest::oWriteTestFile;

// Takes the native path bytes as UTF-8, the form in which the functions under test are given their
// paths.
std::wstring gWide(const fs::path& path) { return gWideFromUtf8(path.string()); }

TEST(CliFiles, ReadsEveryByteOfARegularFile) {
    const zarntest::TqTempFolder folder;
    // The length is spelled out because the text holds a zero byte, at which a plain literal would
    // end: 3 bytes of byte order mark, 12 up to and including the line feed, the zero and "tail"
    // make 20. Mark, CR LF and zero must all come back untouched.
    const std::string bytes = std::string("\xEF\xBB\xBF{\"a\":\"\xC3\xA9\"}\r\n\0tail", 20);
    oWriteTestFile(folder / "case.json", bytes);
    fs::create_symlink(folder / "case.json", folder / "link.json");
    EXPECT_EQ(gReadFileUtf8(gWide(folder / "case.json")), bytes);
    EXPECT_EQ(gReadFileUtf8(gWide(folder / "link.json")), bytes);
    // An empty file is valid input and gives an empty string, not an error.
    oWriteTestFile(folder / "empty.json", "");
    EXPECT_EQ(gReadFileUtf8(gWide(folder / "empty.json")), "");
}

TEST(CliFiles, RefusesWhatIsNoRegularFileOfSaneSize) {
    const zarntest::TqTempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);  // with no writer, opening it would block
    {
        const int fd = ::open((folder / "huge.json").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // One byte above the cap is the smallest size to be refused. Extending the file by
        // truncation writes no data, so the test stays quick however large the cap is.
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(kCliMaxInputFileBytes + 1)), 0);  // sparse
        ::close(fd);
    }
    // The kinds fail for different reasons but share one message. /dev/zero opens without trouble
    // and never ends, so the refusal cannot be left to a failing open or to reaching the end of
    // the data.
    for (const fs::path& path : {folder / "missing.json", folder.path(), folder / "fifo", fs::path("/dev/zero"),
                                 folder / "huge.json"}) {
        EXPECT_EQ(gErrorText([&] { gReadFileUtf8(gWide(path)); }), "could not open case file") << path;
    }
}

TEST(CliFiles, WritesThroughATemporaryFileAndSaysSo) {
    const zarntest::TqTempFolder folder;
    const fs::path target = folder / "r.json";
    {
        // The capture has to be in place before the write, which reports to std::wcerr; the block
        // ends it before the second capture below begins.
        const zarntest::TqCapturedWideStream errors(std::wcerr);
        // One character each of two, three and four UTF-8 bytes, so every multi-byte length of the
        // encoder is covered.
        oWriteFileUtf8(gWide(target), L"{\"name\": \"\u00e9\u4e2d\U0001F600\"}\n");
        EXPECT_EQ(errors.gText(), L"wrote " + gWide(target) + L"\n");
    }
    EXPECT_EQ(gTestFileBytes(target), "{\"name\": \"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"}\n");

    // A replaced file keeps its permission bits and nothing is left beside it.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const zarntest::TqCapturedWideStream errors(std::wcerr);
    // Shorter than the first content, so bytes left over from the old file would be noticed.
    oWriteFileUtf8(gWide(target), L"second");
    EXPECT_EQ(gTestFileBytes(target), "second");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only r.json may remain; a forgotten temporary file would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(CliFiles, ReplacesALinkAtTheTargetInsteadOfFollowingIt) {
    const zarntest::TqTempFolder folder;
    oWriteTestFile(folder / "elsewhere.txt", "keep me");
    fs::create_symlink(folder / "elsewhere.txt", folder / "r.json");
    const zarntest::TqCapturedWideStream errors(std::wcerr);
    oWriteFileUtf8(gWide(folder / "r.json"), L"result");
    // Needed beside the content check, which reads through a link and would pass as well if the
    // link had been followed.
    EXPECT_FALSE(fs::is_symlink(folder / "r.json"));
    EXPECT_EQ(gTestFileBytes(folder / "r.json"), "result");
    EXPECT_EQ(gTestFileBytes(folder / "elsewhere.txt"), "keep me");
}

TEST(CliFiles, RefusedTargetsLeaveEverythingAsItWas) {
    const zarntest::TqTempFolder folder;
    fs::create_directory(folder / "sub");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    const zarntest::TqCapturedWideStream errors(std::wcerr);
    // A folder, a pipe and a file in a folder that does not exist: each is refused before anything
    // is changed.
    for (const fs::path& path : {folder / "sub", folder / "fifo", folder / "missing" / "r.json"}) {
        EXPECT_EQ(gErrorText([&] { oWriteFileUtf8(gWide(path), L"x"); }), "could not open output file") << path;
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));  // no folder is created
    // Just "sub" and "fifo", so no temporary file stays behind after a refusal.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
    // The "wrote" line belongs to success alone; three refusals print nothing.
    EXPECT_EQ(errors.gText(), L"");
}

// A write that fails half-way (here: past the file size limit) keeps the older result whole.
TEST(CliFiles, AFailedWriteKeepsTheOldTarget) {
    const zarntest::TqTempFolder folder;
    const fs::path target = folder / "r.json";
    oWriteTestFile(target, "older result");
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the code under test can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process could
    // not raise it again afterwards. Four bytes are fewer than the 24 of the new text, so the
    // write breaks off part-way.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The message is kept and compared only after the limit is restored, since the limit holds for
    // the whole process and would also cut off test output going to a file.
    const std::string error = gErrorText([&] { oWriteFileUtf8(gWide(target), L"a much longer new result"); });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error, "could not write output file");
    EXPECT_EQ(gTestFileBytes(target), "older result");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(CliFiles, AnOutputFileMustNotBeAnInput) {
    const zarntest::TqTempFolder folder;
    oWriteTestFile(folder / "case.json", "{}");
    oWriteTestFile(folder / "other.json", "{}");
    fs::create_symlink(folder / "case.json", folder / "link.json");
    // A hard link shares no path with case.json, even after links are resolved, so only the
    // identity of the file itself can reveal it.
    fs::create_hard_link(folder / "case.json", folder / "hard.json");
    // The matching input comes second, so a check that stopped at the first would miss it.
    const std::vector<std::wstring> inputs = {gWide(folder / "other.json"), gWide(folder / "case.json")};
    for (const char* name : {"case.json", "link.json", "hard.json"}) {
        EXPECT_EQ(gErrorText([&] { oRefuseOutputOverInputs(gWide(folder / name), inputs); }),
                  "output file must not be an input file")
            << name;
    }
    const std::wstring relative = L"./" + gWide(fs::relative(folder / "case.json"));
    EXPECT_EQ(gErrorText([&] { oRefuseOutputOverInputs(relative, inputs); }), "output file must not be an input file");
    // Outputs that do not exist yet cannot be an input and pass, even when their folder is absent;
    // that folder is left for the write to refuse.
    for (const char* name : {"new.json", "missing/x.json"}) {
        EXPECT_EQ(gErrorText([&] { oRefuseOutputOverInputs(gWide(folder / name), inputs); }), "") << name;
    }
    // An existing file may be overwritten when it is not among the inputs. Both files contain
    // "{}", so equal content does not count as the same file.
    EXPECT_EQ(gErrorText([&] { oRefuseOutputOverInputs(gWide(folder / "other.json"), {gWide(folder / "case.json")}); }),
              "");
    // An empty output path, which is what gOutPathArg returns without --out, is accepted.
    EXPECT_EQ(gErrorText([&] { oRefuseOutputOverInputs(L"", inputs); }), "");
}

TEST(CliFiles, CaseLabels) {
    // The label is what follows the last slash. Where nothing follows it, as in "cases/grid/" or
    // "/", the whole path is used, so only an empty path gives an empty label.
    const std::pair<const wchar_t*, const wchar_t*> labels[] = {
        {L"cases/grid/three.json", L"three.json"},
        {L"three.json", L"three.json"},
        {L"/abs/\u00e9t\u00e9.json", L"\u00e9t\u00e9.json"},
        {L"cases/grid/", L"cases/grid/"},
        {L"", L""},
        {L"/", L"/"},
    };
    for (const auto& [path, label] : labels) EXPECT_EQ(gCaseLabel(path), label);
}

TEST(CliFiles, DiagnosticLinesStayOneLine) {
    const zarntest::TqCapturedWideStream errors(std::wcerr);
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it.
    oPrintDiagnosticLine(L"error: a\nb\tc\rd\x01" L"e\x7f\u00e9");
    EXPECT_EQ(errors.gText(), L"error: a\\nb\\tc\\rd\\u0001e\\u007F\u00e9\n");
}

}  // namespace
}  // namespace cli_files_test
}  // namespace zarncli
