// The request protocol through the real binary: ready line, envelopes, id echo, dispatch,
// bad frames, the frame limit, ends of input, memo reports and output failures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <string>
#include <vector>

#include "build_info.h"
#include "support/memo_counters.h"
#include "support/process_runner.h"
#include "support/temp_folder.h"

namespace zarntest {
namespace serve_protocol_test {
namespace {

// Answers are compared as whole lines, byte for byte, so key order and spacing count. The version
// text here also stands in gVersionAnswer, and both must change together.
const std::string kReady = R"({"event":"ready","api":"zarn.serve.v1","version":"0.1.9"})";

// Both arguments are pasted in as raw JSON text. An id that is a string must bring its own quotes
// and escapes, a missing one is the word null, and the method must already be escaped the way the
// answer writes it.
std::string gNotFound(const std::string& id, const std::string& escapedMethod) {
    return "{\"id\":" + id +
           ",\"error\":{\"code\":\"method_not_found\",\"message\":\"method is not available in serve\","
           "\"params\":{\"method\":\"" +
           escapedMethod + "\"}}}";
}

// The answer carries no reason, since its params stay empty. The reason is expected on standard
// error, which is why tests that send bad frames also compare that stream.
std::string gInternal(const std::string& id) {
    return "{\"id\":" + id +
           ",\"error\":{\"code\":\"internal_error\",\"message\":\"Unexpected serve failure\",\"params\":{}}}";
}

// The id is fixed at null because an over-long line is dropped, not parsed. The limit is pasted in
// without quotes, so it appears as a JSON number.
std::string gTooLarge(const std::string& limit) {
    return "{\"id\":null,\"error\":{\"code\":\"request_too_large\",\"message\":\"request exceeded the configured "
           "frame limit\",\"params\":{\"limitBytes\":" +
           limit + "}}}";
}

// Only the build id, commit, time, platform and architecture come from the build header. All other
// values are literals, so a binary that reports a dirty build or another version fails every test
// that uses this answer.
std::string gVersionAnswer(const std::string& id) {
    namespace bi = zarncli::buildinfo;
    return "{\"id\":" + id +
           ",\"result\":{\"schema\":\"zarn.cli.version.v1\",\"name\":\"ZarnCli\",\"version\":\"0.1.9\","
           "\"api\":\"zarn.serve.v1\",\"buildId\":\"" +
           bi::kBuildId + "\",\"buildCommit\":\"" + bi::kBuildCommit + "\",\"buildDirty\":false,\"buildTimeUtc\":\"" +
           bi::kBuildTimeUtc + "\",\"desktopVersion\":\"0.8.21\",\"buildLanguage\":\"en\",\"targetPlatform\":\"" +
           bi::kTargetPlatform + "\",\"targetArchitecture\":\"" + bi::kTargetArchitecture +
           "\",\"packagedHost\":true,\"scheduleSnapshotSchema\":\"zarn.schedule.snapshot.v1\","
           "\"schedulePreviewSchema\":\"zarn.schedule.preview.v1\",\"scheduleApplySchema\":\"zarn.schedule.apply.v1\","
           "\"layoutEditAssessmentSchema\":\"zarn.layout.edit-assessment.v1\","
           "\"layoutEditTransactionSchema\":\"zarn.layout.edit-transaction.v1\","
           "\"layoutEditRecoverySchema\":\"zarn.layout.edit-recovery.v1\","
           "\"scheduleLayoutSchema\":\"zarn.schedule.layout-inspection.v1\"}}";
}

// The build identification names one revision and one moment: the build id is made of the
// same commit and the same time that the answer reports beside it.
TEST(ServeProtocol, BuildIdentificationIsOneRevisionAtOneTime) {
    namespace bi = zarncli::buildinfo;
    const std::string commit = bi::kBuildCommit;
    const std::string time = bi::kBuildTimeUtc;
    // regex_match must cover the whole string, so a shortened commit or one with a suffix fails as
    // well.
    EXPECT_TRUE(std::regex_match(commit, std::regex("[0-9a-f]{40}"))) << commit;
    EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"))) << time;
    // The words may hold no hyphen, because hyphens separate the parts of the build id.
    for (const std::string word : {bi::kTargetPlatform, bi::kTargetArchitecture}) {
        EXPECT_TRUE(std::regex_match(word, std::regex("[a-z0-9_]+"))) << word;
    }
    std::string compact;
    // The build id holds the time without its separators: a time part of 12:34:56Z becomes
    // 123456Z, while the T and the Z stay.
    for (const char c : time) {
        if (c != '-' && c != ':') compact += c;
    }
    // Only the first 12 of the 40 commit digits go into the build id.
    EXPECT_EQ(std::string(bi::kBuildId),
              commit.substr(0, 12) + "-" + compact + "-" + bi::kTargetPlatform + "-" + bi::kTargetArchitecture);
}

// One exchange: a request yields exactly one answer line, and a diagnostic is given just for the
// cases answered with internal_error.
struct TqFrameCase {
    std::string request;  // one frame, without its line feed
    std::string answer;
    std::string diagnostic;  // the text after "serve internal_error: ", or empty
};

// All frames go through one run: a bad frame must never disturb the frames after it.
TEST(ServeProtocol, AnswersEveryFrameInOrderWithItsEnvelope) {
    const std::vector<TqFrameCase> cases = {
        {R"({"id":1,"method":"version.get","params":{}})", gVersionAnswer("1"), ""},
        {R"({"id":7,"method":"nope","params":{}})", gNotFound("7", "nope"), ""},
        // id echo: non-empty strings as written, plain integers below 2^53, everything else null
        {R"({"id":"ready","method":"nope"})", gNotFound(R"("ready")", "nope"), ""},
        {R"({"id":"r\u0065a\"dy","method":"nope"})", gNotFound(R"("r\u0065a\"dy")", "nope"), ""},
        {R"({"id":"","method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"id":0,"method":"nope"})", gNotFound("0", "nope"), ""},
        {R"({"id":9007199254740991,"method":"nope"})", gNotFound("9007199254740991", "nope"), ""},
        {R"({"id":9007199254740992,"method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"id":-1,"method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"id":1.0,"method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"id":1e3,"method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"id":true,"method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"id":null,"method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"id":{"a":1},"method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"id":[1],"method":"nope"})", gNotFound("null", "nope"), ""},
        {R"({"method":"nope"})", gNotFound("null", "nope"), ""},
        // repeated keys count by their last occurrence
        {R"({"id":1,"id":2,"method":"nope"})", gNotFound("2", "nope"), ""},
        {R"({"id":3,"method":"version.get","method":"nope"})", gNotFound("3", "nope"), ""},
        {R"({"id":3,"method":"nope","method":"version.get"})", gVersionAnswer("3"), ""},
        // method names are decoded, then compared exactly
        {R"({"id":4,"method":"version\u002eget"})", gVersionAnswer("4"), ""},
        {R"({"id":5,"method":"Version.get"})", gNotFound("5", "Version.get"), ""},
        {R"({"id":6,"method":"a\"b\u0001\\/\u00e9"})", gNotFound("6", "a\\\"b\\u0001\\\\/\xC3\xA9"), ""},
        {R"(  {"id":12,"method":"version.get","params":"not read"}  )", gVersionAnswer("12"), ""},
        {"{\"id\":10,\"method\":\"version.get\"}\r", gVersionAnswer("10"), ""},
        // frames that cannot be dispatched
        {"", gInternal("null"), "missing JSON value"},
        {"plain text", gInternal("null"), "invalid JSON value"},
        {"[1]", gInternal("null"), "frame must contain one JSON object"},
        {R"({"id":8,"method":5})", gInternal("8"), "expected json string"},
        {R"({"id":9})", gInternal("9"), "expected json string"},
        {R"({"id":007,"method":"version.get"})", gInternal("null"), "expected comma in JSON object"},
        {R"({"id":11,"method":"version.get"} {})", gInternal("null"), "unexpected text after JSON object"},
        {R"({"id":13,"method":"version.get")", gInternal("null"), "unterminated JSON object"},
        {R"({"id":14,"method":"version.get"})", gVersionAnswer("14"), ""},
    };
    std::string input;
    // The ready line takes index 0, so the answer to cases[i] is at index i + 1. The failure
    // message further down undoes this shift with cases[i - 1].
    std::vector<std::string> expected = {kReady};
    std::string expectedErr;
    for (const TqFrameCase& c : cases) {
        // The line feed is what ends a frame. The case with an empty request therefore sends a
        // lone line feed and still gets an answer.
        input += c.request + "\n";
        expected.push_back(c.answer);
        // Diagnostics are joined in case order and compared as one text, so a missing, extra or
        // swapped line fails the test.
        if (!c.diagnostic.empty()) expectedErr += "serve internal_error: " + c.diagnostic + "\n";
    }
    const TqProcessResult result = gRunServe(input);
    const std::vector<std::string> lines = gServeAnswerLines(result);
    // This has to stop the test on a mismatch, because the loop below indexes lines by the
    // expected count.
    ASSERT_EQ(lines.size(), expected.size()) << result.stderrText;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << (i == 0 ? std::string("ready line") : cases[i - 1].request);
    }
    EXPECT_EQ(result.stderrText, expectedErr);
    // Frames answered with internal_error leave the exit status at 0.
    EXPECT_EQ(result.exitStatus, 0);
}

// Only dispatch is checked here. With empty params a method may well answer with an error, and any
// error code other than method_not_found passes.
TEST(ServeProtocol, EveryMethodOfTheProtocolIsDispatchedAndEchoesItsId) {
    // The order matters at the end of the list: layout.solve and layout.check are entries 26 and
    // 27, counted from 0, and the comparison below finds their answers by fixed line numbers.
    // Inserting a name before them shifts those lines.
    const std::vector<std::string> methods = {
        "masterdata.load",    "geometry.import",   "masterdata.saveMolds",   "masterdata.saveArms",
        "layoutfile.save",    "layoutfile.open",   "layout.needProbes",      "layout.frontier",
        "layout.moveCheck",   "layout.editAction", "layout.editMetrics",     "layout.editAssess",
        "layout.editPreview", "layout.editApply",  "layout.editRecover",     "setting.load",
        "setting.save",       "schedule.open",     "schedule.recordReading", "schedule.snapshot",
        "schedule.startBy",   "schedule.layout",   "schedule.targets",       "schedule.preview",
        "schedule.check",     "schedule.apply",    "layout.solve",           "layout.check",
    };
    std::string input;
    for (std::size_t i = 0; i < methods.size(); ++i) {
        // Ids start at 1, so an id equals the index of its answer line, with the ready line at 0.
        input += "{\"id\":" + std::to_string(i + 1) + ",\"method\":\"" + methods[i] + "\",\"params\":{}}\n";
    }
    input += R"({"id":"last","method":"version.get"})"
             "\n";
    // setting.load writes a first settings file; it goes to a folder of the test's own.
    const TqTempFolder folder;
    const TqProcessResult result = gRunServe(input, {{"ZARN_SETTING_FILE", (folder / "setting.json").string()}});
    const std::vector<std::string> lines = gServeAnswerLines(result);
    // The two extra lines are the ready line and the answer to the closing version.get: 28 methods
    // make 30 lines.
    ASSERT_EQ(lines.size(), methods.size() + 2) << result.stderrText;
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const nlohmann::json answer = nlohmann::json::parse(lines[i + 1]);
        EXPECT_EQ(answer.at("id"), i + 1) << methods[i];
        // The contains test must come first, because a successful answer has no error member and
        // operator[] on a const json object requires the key to exist.
        const bool qNotFound = answer.contains("error") && answer["error"].at("code") == "method_not_found";
        EXPECT_FALSE(qNotFound) << methods[i];
    }
    // Both layout names share one handler: the same params give the same answer.
    EXPECT_EQ(nlohmann::json::parse(lines[27]).at("error"), nlohmann::json::parse(lines[28]).at("error"));
    // A string id after all the numbered calls shows that the loop still serves once every method
    // has run.
    EXPECT_EQ(lines.back(), gVersionAnswer(R"("last")"));
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(ServeProtocol, LinesOverTheFrameLimitAreDroppedAndAnswered) {
    // Frames are written without their line feed, and each one has exactly one answer at the same
    // position. The ready line is not listed; the loop adds it.
    struct Case {
        const char* limit;
        std::vector<std::string> frames;
        std::vector<std::string> answers;
    };
    // The limit is inclusive and does not count the line feed. {"method":"abc"} is exactly 16
    // bytes and is handled; with abcd it is 17 and is dropped. A carriage return does count, so
    // the third frame is also 17 bytes. Under limit 1, the line of 100000 bytes still gets a
    // single answer, and the "7" after it is read as a fresh frame.
    const Case cases[] = {
        {"16",
         {R"({"method":"abc"})", R"({"method":"abcd"})", "{\"method\":\"abc\"}\r", R"({"method":"ab"})"},
         {gNotFound("null", "abc"), gTooLarge("16"), gTooLarge("16"), gNotFound("null", "ab")}},
        {"1",
         {" ", "  ", std::string(100000, 'x'), "7"},
         {gInternal("null"), gTooLarge("1"), gTooLarge("1"), gInternal("null")}},
    };
    for (const Case& c : cases) {
        std::string input;
        for (const std::string& frame : c.frames) input += frame + "\n";
        const TqProcessResult result = gRunServe(input, {{"ZARN_SERVE_MAX_FRAME_BYTES", c.limit}});
        std::vector<std::string> expected = {kReady};
        expected.insert(expected.end(), c.answers.begin(), c.answers.end());
        EXPECT_EQ(gServeAnswerLines(result), expected) << c.limit;
        EXPECT_EQ(result.exitStatus, 0);
    }
}

TEST(ServeProtocol, UnusableFrameLimitIsReportedBeforeTheReadyLine) {
    // An empty optional stands for a variable that is not set, which is a different case from one
    // set to empty text. Neither may cause a warning.
    struct Case {
        std::optional<std::string> value;
        bool qWarned;
    };
    // The accepted range ends at 2147483647, which is 2^31 - 1; one more is refused. Zero, a
    // negative number and a leading space are refused too.
    const Case cases[] = {{std::nullopt, false}, {"", false},          {"2147483647", false}, {"0", true},
                          {"-5", true},          {"2147483648", true}, {" 5", true}};
    for (const Case& c : cases) {
        // With the default limit a 20-byte frame is handled; a working small limit is not asked for here.
        const TqProcessResult result = gRunServe(R"({"id":1,"method":"x"})"
                                                 "\n",
                                                 {{"ZARN_SERVE_MAX_FRAME_BYTES", c.value}});
        // A refused value does not stop the program: it falls back to the default, and the answers
        // and the exit status are the same in all seven cases.
        EXPECT_EQ(result.stderrText, c.qWarned ? "invalid ZARN_SERVE_MAX_FRAME_BYTES; using 8388608\n" : "")
            << c.value.value_or("(unset)");
        EXPECT_EQ(gServeAnswerLines(result), (std::vector<std::string>{kReady, gNotFound("1", "x")}));
        EXPECT_EQ(result.exitStatus, 0);
    }
}

TEST(ServeProtocol, EndOfInputBetweenFramesIsCleanAndInsideOneIsNot) {
    struct Case {
        const char* name;
        std::string input;
        const char* limit;
        // Unlike in the frame limit test, the ready line is part of this list.
        std::vector<std::string> answers;
        std::string err;
        int status;
    };
    const std::string request = R"({"id":1,"method":"x"})";
    // Only a line feed completes a frame. The second copy of the request is complete JSON, yet it
    // gets no answer and the run ends with status 1. The same holds for a line being dropped:
    // "123456" is over the limit of 4, but request_too_large is not sent because the line never
    // ends. A lone line feed is a complete, empty frame, so it is answered and the status stays 0.
    const Case cases[] = {
        {"empty input", "", "", {kReady}, "", 0},
        {"after a line feed", request + "\n", "", {kReady, gNotFound("1", "x")}, "", 0},
        {"request without line feed",
         request + "\n" + request,
         "",
         {kReady, gNotFound("1", "x")},
         "serve stdin ended with a partial frame\n",
         1},
        {"inside a dropped line", "123456", "4", {kReady}, "serve stdin ended with a partial frame\n", 1},
        {"lone line feed", "\n", "", {kReady, gInternal("null")}, "serve internal_error: missing JSON value\n", 0},
    };
    for (const Case& c : cases) {
        // An empty limit selects the default without a warning, so the standard error comparison
        // below sees nothing but the text of the case.
        const TqProcessResult result = gRunServe(c.input, {{"ZARN_SERVE_MAX_FRAME_BYTES", c.limit}});
        EXPECT_EQ(gServeAnswerLines(result), c.answers) << c.name;
        EXPECT_EQ(result.stderrText, c.err) << c.name;
        EXPECT_EQ(result.exitStatus, c.status) << c.name;
    }
}

TEST(ServeProtocol, MemoReportLinesFollowTheModeSetting) {
    // One counters text serves all the reports, because none of the frames sent here names a
    // layout method.
    const std::string counters = gIdleMemoCounters("268435456", "67108864");
    // The diagnostic of a frame comes before the report of that frame. The dropped line counts as
    // a frame too, hence the report after frame 3.
    const std::string perFrame =
        "serve internal_error: missing JSON value\n"
        "layout memo after frame 1: " +
        counters + "\n" + "layout memo after frame 2: " + counters + "\n" + "layout memo after frame 3: " + counters +
        "\n" + "layout memo at exit: " + counters + "\n";
    const std::string atExit = "serve internal_error: missing JSON value\nlayout memo at exit: " + counters + "\n";
    const std::string none = "serve internal_error: missing JSON value\n";
    struct Case {
        std::optional<std::string> mode;
        std::string err;
    };
    // The mode is compared exactly. Unset, empty and "0" give no report, and "request" reports
    // after each frame and at exit. The other values tried, including "Request" and "00", give
    // just the exit report.
    const Case cases[] = {{std::nullopt, none}, {"", none},     {"0", none},    {"request", perFrame},
                          {"Request", atExit},  {"00", atExit}, {"yes", atExit}};
    // An empty frame (internal error first), a good one and an over-long one (limit 16).
    const std::string input = "\n{\"method\":\"x\"}\n" + std::string(40, 'x') + "\n";
    for (const Case& c : cases) {
        const TqProcessResult result =
            gRunServe(input, {{"ZARN_LAYOUT_MEMO_REPORT", c.mode}, {"ZARN_SERVE_MAX_FRAME_BYTES", "16"}});
        EXPECT_EQ(result.stderrText, c.err) << c.mode.value_or("(unset)");
        // Ready line plus three answers, whatever the mode: reports must not reach standard
        // output, where they would break the protocol.
        EXPECT_EQ(gServeAnswerLines(result).size(), 4u);
        EXPECT_EQ(result.exitStatus, 0);
    }
}

TEST(ServeProtocol, StartUpWarningsDiagnosticsAndReportsKeepTheirOrder) {
    struct Case {
        const char* name;
        TqProcessRequest request;
        std::string err;
        std::vector<std::string> answers;
    };
    const std::string counters = gIdleMemoCounters("268435456", "67108864");
    // The memo setting is expected to be reported before the frame limit, and both before any
    // frame is handled.
    TqProcessRequest bothUnusable;
    bothUnusable.env = {
        {"ZARN_LAYOUT_MEMO_BYTES", "1k"}, {"ZARN_SERVE_MAX_FRAME_BYTES", "0"}, {"ZARN_LAYOUT_MEMO_REPORT", "request"}};
    // The line feed makes an empty first frame. The text after it never ends, so it gets the
    // partial frame line but no report as frame 2.
    bothUnusable.stdinBytes = "\n{\"id\":1";
    TqProcessRequest noReadyLine;
    // "000" is a valid zero: no warning is expected, and the counters show 0. "exit" is no special
    // word; it acts like other values that are neither "0" nor "request".
    noReadyLine.env = {{"ZARN_LAYOUT_MEMO_BYTES", "000"}, {"ZARN_LAYOUT_MEMO_REPORT", "exit"}};
    // On Linux every write to /dev/full fails for lack of space, so the ready line cannot go out.
    noReadyLine.stdoutPath = "/dev/full";
    const Case cases[] = {
        {"both settings unusable, then a bad frame and a partial one",
         bothUnusable,
         "invalid ZARN_LAYOUT_MEMO_BYTES; using 268435456\n"
         "invalid ZARN_SERVE_MAX_FRAME_BYTES; using 8388608\n"
         "serve internal_error: missing JSON value\n"
         "layout memo after frame 1: " +
             counters +
             "\n"
             "serve stdin ended with a partial frame\n"
             "layout memo at exit: " +
             counters + "\n",
         {kReady, gInternal("null")}},
        {"the exit report follows a loop that never started",
         noReadyLine,
         "serve could not write ready event\nlayout memo at exit: " + gIdleMemoCounters("0", "0") + "\n",
         {}},
    };
    // The case is copied because the array is const and the arguments are filled in here.
    for (Case c : cases) {
        c.request.args = {"serve"};
        const TqProcessResult result = gRunZarnCli(c.request);
        EXPECT_EQ(result.stderrText, c.err) << c.name;
        EXPECT_EQ(gServeAnswerLines(result), c.answers) << c.name;
        EXPECT_EQ(result.exitStatus, 1) << c.name;
    }
}

TEST(ServeProtocol, FailedStreamsEndTheLoopWithTheirLine) {
    struct Case {
        const char* name;
        TqProcessRequest request;
        std::string err;
        std::vector<std::string> answers;
    };
    TqProcessRequest fullStdout;
    fullStdout.stdoutPath = "/dev/full";
    // A frame is waiting, but the failed ready line ends the run first, so no second error line is
    // expected.
    fullStdout.stdinBytes = "{\"method\":\"x\"}\n";
    TqProcessRequest closedStdout;
    // Here the ready line gets through and the failure comes with the first answer, which meets a
    // closed output.
    closedStdout.qCloseStdoutAfterFirstLine = true;
    closedStdout.stdinBytes = "{\"method\":\"x\"}\n";
    TqProcessRequest directoryStdin;
    // A directory can be opened for reading, but reading from it fails. The error therefore shows
    // up after the ready line and not as a failed start.
    directoryStdin.stdinPath = "/";
    const Case cases[] = {
        {"stdout refuses the ready line", fullStdout, "serve could not write ready event\n", {}},
        {"stdout closed after the ready line", closedStdout, "serve stdout write failed\n", {kReady}},
        {"stdin cannot be read", directoryStdin, "serve stdin read failed\n", {kReady}},
    };
    for (Case c : cases) {
        c.request.args = {"serve"};
        const TqProcessResult result = gRunZarnCli(c.request);
        EXPECT_EQ(result.stderrText, c.err) << c.name;
        EXPECT_EQ(gServeAnswerLines(result), c.answers) << c.name;
        EXPECT_EQ(result.exitStatus, 1) << c.name;
        // Writing to a closed pipe raises SIGPIPE, which ends a process by default. A zero here
        // shows that the program saw the write error itself and exited on its own.
        EXPECT_EQ(result.termSignal, 0) << c.name;
    }
}

TEST(ServeProtocol, NeverConsumesInputPastTheFrameItAnswers) {
    // The answer to the first frame meets a closed output and ends the loop; whatever the
    // engine has not read stays in the pipe for the next reader, here `cat` on standard error.
    TqProcessRequest request;
    // After -c and the script, "sh" becomes $0 and the program path becomes $1, quoted so that a
    // path with spaces works. The semicolon lets cat run even though serve fails.
    request.args = {"-c", "\"$1\" serve; cat >&2", "sh", ZARN_CLI_PATH};
    // All three settings are removed from the environment, since inherited values could add
    // warnings or reports to the standard error text compared below.
    request.env = {{"ZARN_SERVE_MAX_FRAME_BYTES", std::nullopt},
                   {"ZARN_LAYOUT_MEMO_BYTES", std::nullopt},
                   {"ZARN_LAYOUT_MEMO_REPORT", std::nullopt}};
    request.qCloseStdoutAfterFirstLine = true;
    // Everything after the first line feed must be left over, including the final "rest", which
    // has no line feed.
    request.stdinBytes = "{\"method\":\"x\"}\n{\"id\":2,\"method\":\"version.get\"}\nrest";
    const TqProcessResult result = gRunProcess("/bin/sh", request);
    // Bytes taken from a pipe cannot be put back. If the program read ahead in blocks, the second
    // request would be missing from what cat prints. Any change to how input is read has to keep
    // this.
    EXPECT_EQ(result.stderrText, "serve stdout write failed\n{\"id\":2,\"method\":\"version.get\"}\nrest");
    // The exit status is not compared, because the shell returns that of cat and not that of
    // serve.
    EXPECT_EQ(gServeAnswerLines(result), std::vector<std::string>{kReady});
}

}  // namespace
}  // namespace serve_protocol_test
}  // namespace zarntest
