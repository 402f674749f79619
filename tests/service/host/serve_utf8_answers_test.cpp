// Every answer line of `zarncli serve` is strict UTF-8, whatever the frame or a workbook holds:
// bytes of the frame that an answer carries as they came, escapes of half a UTF-16 pair in
// cells, and cell bytes that are not UTF-8. Every line is also parsed by the independent JSON
// parser, which reads strings as strict UTF-8 and refuses a line that is not.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/process_runner.h"
#include "support/xlsx_packages.h"

namespace serve_utf8_answers_test {
namespace {

using nlohmann::json;

const std::string kReady = R"({"event":"ready","api":"zarn.serve.v1","version":"0.1.9"})";
const std::string kReplacement = "\xEF\xBF\xBD";

std::string gReplacements(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += kReplacement;
    return out;
}

std::string gNotFound(const std::string& id, const std::string& method) {
    return "{\"id\":" + id +
           ",\"error\":{\"code\":\"method_not_found\",\"message\":\"method is not available in serve\","
           "\"params\":{\"method\":\"" +
           method + "\"}}}";
}

// Bytes of the frame that an answer echoes as they came (the id, the method name, a document id)
// are answered as U+FFFD where they are not UTF-8, one for each longest broken part.
TEST(ServeUtf8Answers, BytesOfTheFrameThatAreNotUtf8AreAnsweredAsReplacements) {
    struct Case {
        std::string request;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"{\"id\":1,\"method\":\"nope\xED\xA0\x80\"}", gNotFound("1", "nope" + gReplacements(3))},
        {"{\"id\":\"k\xF4\x90\x80\x80\",\"method\":\"nope\"}", gNotFound("\"k" + gReplacements(4) + "\"", "nope")},
        {"{\"id\":\"\xF0\x9F\x98\x80\",\"method\":\"nope\xE6\xA8\xA1\xC3\"}",
         gNotFound("\"\xF0\x9F\x98\x80\"", "nope\xE6\xA8\xA1" + kReplacement)},
        {"{\"id\":2,\"method\":\"schedule.snapshot\",\"params\":{\"documentId\":\"d\xC0\xAF\"}}",
         "{\"id\":2,\"error\":{\"code\":\"document_not_found\",\"message\":\"The schedule document is not open\","
         "\"params\":{\"documentId\":\"d" +
             gReplacements(2) + "\"}}}"},
        {"{\"id\":\"z\xFF\",\"method\":5}",
         "{\"id\":\"z" + kReplacement +
             "\",\"error\":{\"code\":\"internal_error\",\"message\":\"Unexpected serve failure\",\"params\":{}}}"},
    };
    std::string input;
    std::vector<std::string> expected = {kReady};
    for (const Case& c : cases) {
        input += c.request + "\n";
        expected.push_back(c.answer);
    }
    const zarntest::TqProcessResult result = zarntest::gRunServe(input);
    EXPECT_EQ(zarntest::gServeAnswerLines(result), expected);
    EXPECT_EQ(result.stderrText, "serve internal_error: expected json string\n");
    EXPECT_EQ(result.exitStatus, 0);
}

std::string gInline(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

std::string gShared(const std::string& ref, int index) {
    return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
}

std::string gNumber(const std::string& ref, int value) {
    return "<c r=\"" + ref + "\"><v>" + std::to_string(value) + "</v></c>";
}

// Names and features of the molds that masterdata.load answers for a product sheet of two rows.
std::vector<std::pair<std::string, std::string>> gLoadedTexts(const std::string& answer) {
    std::vector<std::pair<std::string, std::string>> texts;
    const json parsed = json::parse(answer);
    if (!parsed.contains("result")) {
        ADD_FAILURE() << answer;
        return texts;
    }
    for (const json& mold : parsed["result"]["molds"]) texts.emplace_back(mold["name"], mold["otherFeatures"]);
    return texts;
}

// Cells read by both roads, inline strings and shared strings: the escapes of a pair give their
// one character, and half a pair stays as the cell holds it. A cell whose bytes are not UTF-8,
// written raw or as a character reference to a surrogate, is answered with U+FFFD.
TEST(ServeUtf8Answers, CellTextsComeAsTheirCharactersOrAsTheCellHoldsThem) {
    const zarntest::TqScratchFolder folder("serve-utf8-cells");
    const auto gBook = [&folder](const std::string& name, const std::string& rows, const std::string& strings) {
        const std::string header = "<row r=\"1\">" + gInline("A1", "Seq") + gInline("B1", "Name") +
                                   gInline("C1", "Size") + gInline("D1", "OtherFeatures") + "</row>";
        const std::string equipment = "<row r=\"1\">" + gInline("A1", "Model") + gInline("B1", "StraightSpiderDiaMm") +
                                      "</row><row r=\"2\">" + gInline("A2", "RS-3200") + gNumber("B2", 2800) + "</row>";
        zarntest::oWriteFileBytes(folder.file(name), zarntest::gXlsxPackageBytes(zarntest::gXlsxParts(
                                                         {{"Products", header + rows}, {"Equipment", equipment}}, strings)));
        return folder.file(name).string();
    };
    const std::string escapes = gBook(
        "escapes.xlsx",
        "<row r=\"2\">" + gNumber("A2", 1) + gInline("B2", "Box _xD800_ B1") + gInline("C2", "60*40*40") +
            gShared("D2", 0) + "</row><row r=\"3\">" + gNumber("A3", 2) + gShared("B3", 1) +
            gInline("C3", "50*50*50") + gInline("D3", "_xD83D__xDE00__xDE00_") + "</row>",
        "<si><t>pair _xD83D__xDE00_ end</t></si><si><r><t>Lid _xDE00_</t></r><r><t>_xD83D_ x</t></r></si>");
    zarntest::gXlsxCheck(escapes);
    // Broken on purpose: no XML reader but a lenient one takes either cell.
    const std::string broken =
        gBook("broken.xlsx",
              "<row r=\"2\">" + gNumber("A2", 1) + gInline("B2", "raw \xED\xA0\x80 end") + gInline("C2", "60*40*40") +
                  "</row><row r=\"3\">" + gNumber("A3", 2) + gShared("B3", 0) + gInline("C3", "50*50*50") + "</row>",
              "<si><t>ref &#xD800; &#x1F600; end</t></si>");

    const zarntest::TqProcessResult result = zarntest::gRunServe(
        R"({"id":1,"method":"masterdata.load","params":{"path":)" + json(escapes).dump() + "}}\n" +
        R"({"id":2,"method":"masterdata.load","params":{"path":)" + json(broken).dump() + "}}\n");
    const std::vector<std::string> lines = zarntest::gServeAnswerLines(result);
    ASSERT_EQ(lines.size(), 3u) << result.stderrText;
    using TqTexts = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(gLoadedTexts(lines[1]), (TqTexts{{"Box _xD800_ B1", "pair \xF0\x9F\x98\x80 end"},
                                               {"Lid _xDE00__xD83D_ x", "\xF0\x9F\x98\x80_xDE00_"}}));
    EXPECT_EQ(gLoadedTexts(lines[2]), (TqTexts{{"raw " + gReplacements(3) + " end", ""},
                                               {"ref " + gReplacements(3) + " \xF0\x9F\x98\x80 end", ""}}));
    EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
}  // namespace serve_utf8_answers_test
