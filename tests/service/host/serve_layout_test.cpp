// The layout methods through the real binary: what a desktop client sends and reads back.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/edit_case_fixtures.h"
#include "support/process_runner.h"

namespace serve_layout_test {
namespace {

// Feeds newline-ended JSON requests to one run of the serve process and checks the lines it
// answers. Each test joins its frames into a single input, runs the process to its end, and then
// reads the answers by position. The line at index 0 comes before the answers, so the answer to id
// n is at lines[n], and adding or moving a frame shifts the indexes below it. The id and params go
// into a frame as raw JSON text, unescaped, which lets a test send params of the wrong kind.
std::string gFrame(const std::string& id, const std::string& method, const std::string& params) {
    return R"({"id":)" + id + R"(,"method":")" + method + R"(","params":)" + params + "}\n";
}

TEST(ServeLayout, SolveCheckFrontierAndProbesThroughServe) {
    // Ends in a comma, so another member must follow it. Frame 6 has none to add and spells the
    // three members out itself.
    const std::string ids = R"("documentId":"doc","revision":3,"sequence":9,)";
    const std::string solveParams = "{" + ids + R"("case":)" + zarntest::gEditCaseJson() + "}";
    const std::string probeParams = "{" + ids + R"("moldIndexes":[1],"case":)" + zarntest::gEditCaseJson() + "}";
    std::string refusedCase = zarntest::gEditCaseJson();
    // Swaps seven characters for seven in the first match only. The fixture must contain
    // "case.v3": without it find gives npos and replace throws std::out_of_range.
    refusedCase.replace(refusedCase.find("case.v3"), 7, "case.v9");
    // Frames 1 and 2 carry the same params, so their answers may differ only before the result
    // member, in the id.
    const std::string input = gFrame("1", "layout.solve", solveParams) + gFrame("2", "layout.check", solveParams) +
                              gFrame("3", "layout.frontier", solveParams) +
                              gFrame("4", "layout.needProbes", probeParams) +
                              gFrame("5", "layout.solve", "{" + ids + R"("case":)" + refusedCase + "}") +
                              gFrame("6", "layout.solve", R"({"documentId":"doc","revision":3,"sequence":9})") +
                              gFrame("7", "layout.frontier", "[1]");
    const zarntest::TqProcessResult result = zarntest::gRunServe(input);
    const std::vector<std::string> lines = zarntest::gServeAnswerLines(result);
    // Seven frames give eight lines. This is an ASSERT because the checks below index up to
    // lines[7], and a short answer would be read out of bounds.
    ASSERT_EQ(lines.size(), 8u) << result.stderrText;

    // layout.solve and layout.check are one method under two names.
    EXPECT_EQ(lines[1].substr(lines[1].find(",\"result\"")), lines[2].substr(lines[2].find(",\"result\"")));
    const nlohmann::json solved = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(solved["result"]["documentId"], "doc");
    EXPECT_EQ(solved["result"]["layout"]["placedCount"], 3);

    const nlohmann::json frontier = nlohmann::json::parse(lines[3]);
    EXPECT_EQ(frontier["result"]["schema"], "zarn.desktop.layout.frontier.v3");
    EXPECT_EQ(frontier["result"]["results"].size(), 1u);

    const nlohmann::json probes = nlohmann::json::parse(lines[4]);
    // The answer names the mold by the index that was asked for, 1, not by its place 0 in the
    // probes list.
    EXPECT_EQ(probes["result"]["probes"][0]["moldIndex"], 1);
    EXPECT_EQ(probes["result"]["probes"][0]["requestedCount"], 4);

    const nlohmann::json refused = nlohmann::json::parse(lines[5]);
    EXPECT_EQ(refused["error"]["code"], "invalid_params");
    // A refusal repeats the document, revision and sequence of its request, so a client can match
    // it to the state it sent.
    EXPECT_EQ(refused["error"]["params"],
              nlohmann::json::parse(R"({"path":"$.params.case","rule":"zarn.layout.case.v3",)"
                                    R"("documentId":"doc","revision":3,"sequence":9})"));
    const nlohmann::json missing = nlohmann::json::parse(lines[6]);
    EXPECT_EQ(missing["error"]["message"], "case is required");
    EXPECT_EQ(missing["error"]["params"]["path"], "$.params.case");
    const nlohmann::json notAnObject = nlohmann::json::parse(lines[7]);
    EXPECT_EQ(notAnObject["error"]["message"], "params has the wrong JSON type: JSON value must be an object");
    // Params of [1] have no members to take the three identifiers from, so they come back as null
    // rather than being left out.
    EXPECT_EQ(notAnObject["error"]["params"],
              nlohmann::json::parse(R"({"path":"$.params","rule":"type","documentId":null,"revision":null,)"
                                    R"("sequence":null})"));
    // Refused frames are answered and do not make the process exit with a failure.
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(ServeLayout, InteractiveEditsThroughServe) {
    // Left without its closing brace: each frame appends its own members and closes the object,
    // and editMetrics adds only the brace.
    const std::string head = R"({"documentId":"doc","revision":3,"sequence":9,"case":)" + zarntest::gEditCaseJson() +
                             R"(,"layout":)" + zarntest::gEditLayoutJson();
    const std::string input =
        gFrame("1", "layout.moveCheck", head + R"(,"pane":"upper2d","rectIndex":0,"targetXMm":300,"targetYMm":0})") +
        gFrame("2", "layout.editMetrics", head + "}") +
        gFrame("3", "layout.editAction",
               head + R"(,"action":"toUpper","dryRun":false,"pane":"upper2d","rectIndex":0})") +
        gFrame("4", "layout.editAction", head + R"(,"action":"placeAdded","dryRun":false,"addedMoldIndexes":[2]})") +
        gFrame("5", "layout.moveCheck", head + R"(,"pane":"upper2d","rectIndex":7,"targetXMm":0,"targetYMm":0})") +
        gFrame(
            "6", "layout.editAction",
            head +
                R"(,"action":"makeRoom","dryRun":false,"pane":"upper2d","rectIndex":0,"targetAngleMilliDeg":360000})");
    const zarntest::TqProcessResult result = zarntest::gRunServe(input);
    const std::vector<std::string> lines = zarntest::gServeAnswerLines(result);
    ASSERT_EQ(lines.size(), 7u) << result.stderrText;
    EXPECT_EQ(nlohmann::json::parse(lines[1])["result"]["reachedTarget"], true);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["result"]["schema"], "zarn.desktop.layout.edit-metrics.v3");
    // A refused edit is still a result, with the reason under reject. Frame 5, whose rectIndex is
    // 7, gets an error instead.
    EXPECT_EQ(nlohmann::json::parse(lines[3])["result"]["reject"]["code"], "invalid_selection");
    EXPECT_EQ(nlohmann::json::parse(lines[4])["result"]["layout"]["placedCount"], 3);
    EXPECT_EQ(nlohmann::json::parse(lines[5])["error"]["code"], "invalid_state");
    // 360000 is the first value past the half-open range, so this pins the upper bound as
    // excluded; 359999 would still lie inside it.
    const nlohmann::json angle = nlohmann::json::parse(lines[6]);
    EXPECT_EQ(angle["error"]["code"], "invalid_params");
    EXPECT_EQ(angle["error"]["message"],
              "targetAngleMilliDeg is out of range: mold angle must be in [0, 360000) milli-degrees");
    EXPECT_EQ(angle["error"]["params"]["path"], "$.params.targetAngleMilliDeg");
    EXPECT_EQ(angle["error"]["params"]["rule"], "range");
    EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
}  // namespace serve_layout_test
