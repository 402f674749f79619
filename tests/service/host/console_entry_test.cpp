// The program entry: the command words through the real binary, the memo budget setting and
// the UTF-8 console stream buffer.
#include "service/host/console_entry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "support/memo_counters.h"
#include "support/process_runner.h"

namespace zarncli {
namespace console_entry_test {
namespace {

// The command prints this text whole, with its last newline; a new version number or schema name
// has to be entered here and in kVersionJson alike.
const std::string kVersionText =
    "ZarnCli 0.1.9\n"
    "packagedHost: true\n"
    "layoutResultSchema: zarn.layout.result.v3\n"
    "layoutBatchResultSchema: zarn.layout.batch-result.v3\n"
    "layoutTestSchema: zarn.layout.test.v1\n"
    "scheduleResultSchema: zarn.scheduler.schedule-result.v1\n"
    "scheduleCheckResultSchema: zarn.scheduler.schedule-check-result.v1\n";

const std::string kVersionJson =
    "{\n"
    "  \"schema\": \"zarn.cli.version.v1\",\n"
    "  \"name\": \"ZarnCli\",\n"
    "  \"version\": \"0.1.9\",\n"
    "  \"packagedHost\": true,\n"
    "  \"layoutResultSchema\": \"zarn.layout.result.v3\",\n"
    "  \"layoutBatchResultSchema\": \"zarn.layout.batch-result.v3\",\n"
    "  \"layoutTestSchema\": \"zarn.layout.test.v1\",\n"
    "  \"scheduleResultSchema\": \"zarn.scheduler.schedule-result.v1\",\n"
    "  \"scheduleCheckResultSchema\": \"zarn.scheduler.schedule-check-result.v1\"\n"
    "}\n";

// Goes to the error stream with status 1 and nothing on standard output. The memo test expects the
// same text between its warning and its report.
const std::string kRefusal = "This packaged engine accepts only serve and version.\n";

TEST(ConsoleEntry, AcceptsOnlyServeAndVersionWords) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int status;
    };
    // version tolerates further words and looks for --json among them, matched to the letter;
    // serve takes no further word. In the overlong forms, C0 AD carries the bits of 0x2D, a
    // hyphen, and C1 B6 those of 0x76, a v. The literal after B6 is split because the e of ersion
    // would be taken as another hex digit.
    const Case cases[] = {
        {{}, "", kRefusal, 1},
        {{"version"}, kVersionText, "", 0},
        {{"--version"}, kVersionText, "", 0},
        {{"version", "extra"}, kVersionText, "", 0},
        {{"version", "--json"}, kVersionJson, "", 0},
        {{"--version", "any", "--json", "more"}, kVersionJson, "", 0},
        {{"version", "--JSON"}, kVersionText, "", 0},
        {{"version", "-json"}, kVersionText, "", 0},
        {{"version", "--json "}, kVersionText, "", 0},
        // overlong forms decode to the plain characters, and words compare after decoding
        {{"version", "\xC0\xAD-json"}, kVersionJson, "", 0},
        {{"\xC1\xB6"
          "ersion"},
         kVersionText,
         "",
         0},
        {{"vers\xFFion"}, "", kRefusal, 1},
        {{"serve", "now"}, "", kRefusal, 1},
        {{"Serve"}, "", kRefusal, 1},
        {{"VERSION"}, "", kRefusal, 1},
        {{"--json", "version"}, "", kRefusal, 1},
        {{"-version"}, "", kRefusal, 1},
        // the developer commands live in zarn-dev only
        {{"layout", "check", "x"}, "", kRefusal, 1},
        {{""}, "", kRefusal, 1},
    };
    for (const Case& c : cases) {
        zarntest::TqProcessRequest request;
        request.args = c.args;
        request.stdinBytes = "{\"method\":\"version.get\"}\n";  // never read by a refused or version command
        const zarntest::TqProcessResult result = zarntest::gRunZarnCli(request);
        std::string label;
        // Brackets keep an empty word apart from no words at all in a failure: [] against nothing.
        for (const std::string& a : c.args) label += "[" + a + "]";
        EXPECT_EQ(result.stdoutText, c.out) << label;
        EXPECT_EQ(result.stderrText, c.err) << label;
        EXPECT_EQ(result.exitStatus, c.status) << label;
    }
    EXPECT_TRUE(nlohmann::json::accept(kVersionJson));
}

// Neither a locale name that the system doesn't know nor a plain UTF-8 one may change the output,
// the error text or the status.
TEST(ConsoleEntry, AnUnusableUserLocaleIsIgnored) {
    for (const char* locale : {"xx_NOWHERE.UTF-8", "C.UTF-8"}) {
        zarntest::TqProcessRequest request;
        request.args = {"version"};
        request.env = {{"LC_ALL", locale}};
        const zarntest::TqProcessResult result = zarntest::gRunZarnCli(request);
        EXPECT_EQ(result.stdoutText, kVersionText) << locale;
        EXPECT_EQ(result.stderrText, "") << locale;
        EXPECT_EQ(result.exitStatus, 0) << locale;
    }
}

TEST(ConsoleEntry, MemoBudgetSettingReachesTheMemoAndWarnsWhenUnusable) {
    struct Case {
        std::optional<std::string> value;
        bool qWarned;
        const char* budget;
        const char* entryLimit;
    };
    // Values are read as decimal digits, with leading zeros allowed, up to 18446744073709551615.
    // One more overflows, and like a sign, a blank or 0x it falls back to the default with a
    // warning. An empty value counts as unset and doesn't warn. The entry limit is a quarter of
    // the budget, rounded down: 1024 gives 256.
    const Case cases[] = {
        {std::nullopt, false, "268435456", "67108864"},
        {"", false, "268435456", "67108864"},
        {"000", false, "0", "0"},
        {"0001024", false, "1024", "256"},
        {"18446744073709551615", false, "18446744073709551615", "4611686018427387903"},
        {"18446744073709551616", true, "268435456", "67108864"},
        {"0x10", true, "268435456", "67108864"},
        {"+5", true, "268435456", "67108864"},
        {" 5", true, "268435456", "67108864"},
        {"5 ", true, "268435456", "67108864"},
        {"-1", true, "268435456", "67108864"},
    };
    for (const Case& c : cases) {
        const std::string label = c.value.value_or("(unset)");
        // The warning comes first; the exit report follows every command, a refused one included.
        for (const bool qRefused : {false, true}) {
            zarntest::TqProcessRequest request;
            request.args = {qRefused ? "nonsense" : "version"};
            request.env = {{"ZARN_LAYOUT_MEMO_BYTES", c.value}, {"ZARN_LAYOUT_MEMO_REPORT", "1"}};
            const zarntest::TqProcessResult result = zarntest::gRunZarnCli(request);
            const std::string expected =
                (c.qWarned ? "invalid ZARN_LAYOUT_MEMO_BYTES; using 268435456\n" : "") + (qRefused ? kRefusal : "") +
                "layout memo at exit: " + zarntest::gIdleMemoCounters(c.budget, c.entryLimit) + "\n";
            EXPECT_EQ(result.stderrText, expected) << label;
            EXPECT_EQ(result.exitStatus, qRefused ? 1 : 0) << label;
        }
        if (c.value) {
            ::setenv("ZARN_LAYOUT_MEMO_BYTES", c.value->c_str(), 1);
        } else {
            ::unsetenv("ZARN_LAYOUT_MEMO_BYTES");
        }
        // Starts as the opposite of what is expected, so the function has to write the flag in
        // both cases; a value left alone would fail.
        bool qUnusable = !c.qWarned;
        EXPECT_EQ(std::to_string(gZarnLayoutMemoBudgetBytes(qUnusable)), c.budget) << label;
        EXPECT_EQ(qUnusable, c.qWarned) << label;
        ::unsetenv("ZARN_LAYOUT_MEMO_BYTES");
    }
}

// Exposes the protected buffer operations whose results a stream hides.
struct TqOpenBuf : TqUtf8StdioBuf {
    using TqUtf8StdioBuf::overflow;
    using TqUtf8StdioBuf::sync;
    using TqUtf8StdioBuf::TqUtf8StdioBuf;
    using TqUtf8StdioBuf::xsputn;
};

// The flush and rewind let a stream that was just written be read from its start. Bytes are
// appended by count, so a zero byte would not end the text.
std::string gFileText(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    return text;
}

TEST(ConsoleEntry, Utf8BufferHandsEveryInsertionToTheStdioStreamAsUtf8) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        // The inner block ends the stream and its buffer while the FILE is still open; the test
        // closes the FILE itself afterwards.
        TqOpenBuf buffer(file);
        std::wostream out(&buffer);
        // One character for each length of UTF-8: A takes one byte, U+00E9 two, U+20AC three and
        // U+10000 four. The expected bytes end their literal before 12345, since those digits
        // would be read as part of the last hex escape.
        out << L"A\u00e9\u20ac" << L'\U00010000' << 12345 << L'\n';
        EXPECT_TRUE(out.good());
        EXPECT_EQ(buffer.xsputn(L"xyz", 0), 0);
        // End of file as the argument means there is no character to write: the call reports
        // success with 0 and leaves no byte in the file, unlike the ! after it.
        EXPECT_EQ(buffer.overflow(std::char_traits<wchar_t>::eof()), 0);
        EXPECT_EQ(buffer.overflow(L'!'), L'!');
        EXPECT_EQ(buffer.sync(), 0);
    }
    EXPECT_EQ(gFileText(file),
              "A\xC3\xA9\xE2\x82\xAC\xF0\x90\x80\x80"
              "12345\n!");
    std::fclose(file);
}

TEST(ConsoleEntry, Utf8BufferReportsARefusingStreamAndFailsTheWideStream) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);  // every write reaches the device at once
    {
        TqOpenBuf buffer(full);
        // None of the three characters got through, so the count is 0; the wide stream further
        // down turns such a result into bad().
        EXPECT_EQ(buffer.xsputn(L"abc", 3), 0);
        EXPECT_EQ(buffer.overflow(L'a'), std::char_traits<wchar_t>::eof());
        std::wostream out(&buffer);
        out << L"text";
        EXPECT_TRUE(out.bad());
    }
    std::fclose(full);
    std::FILE* buffered = std::fopen("/dev/full", "w");
    ASSERT_NE(buffered, nullptr);
    {
        TqOpenBuf buffer(buffered);
        EXPECT_EQ(buffer.xsputn(L"abc", 3), 3);  // held by the stdio buffer until the flush
        // The refusal shows up here, when the held bytes go to the device, and not in the
        // insertion before. Code that needs to know whether output arrived must look at the result
        // of the sync.
        EXPECT_EQ(buffer.sync(), -1);
    }
    std::fclose(buffered);
}

}  // namespace
}  // namespace console_entry_test
}  // namespace zarncli
