// layout.editAssess through the real binary: the client sends back the layout that layout.solve
// answered and keeps the baseline document it gets.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/edit_case_fixtures.h"
#include "support/process_runner.h"

namespace serve_edit_assess_test {
namespace {

// Runs the serve loop twice: the first run solves the case, the second assesses the solved layout
// with one good frame and two spoiled ones. Frames are pasted together as text, so id and params
// must already be JSON, a string id must bring its own quotes, and the newline ends the frame.
// Answers are read by position, in the order of the frames.
std::string gFrame(const std::string& id, const std::string& method, const std::string& params) {
    return R"({"id":)" + id + R"(,"method":")" + method + R"(","params":)" + params + "}\n";
}

TEST(ServeEditAssess, BaselineOfTheSolvedLayoutThroughServe) {
    const std::string caseText = zarntest::gEditCaseJson();
    const zarntest::TqProcessResult solveRun = zarntest::gRunServe(
        gFrame("1", "layout.solve", R"({"documentId":"doc","revision":0,"sequence":0,"case":)" + caseText + "}"));
    const std::vector<std::string> solveLines = zarntest::gServeAnswerLines(solveRun);
    // The greeting line comes first, so one frame makes two lines and its answer is at index 1.
    // The assertion stops the test before a missing line is read.
    ASSERT_EQ(solveLines.size(), 2u) << solveRun.stderrText;
    const nlohmann::json layout = nlohmann::json::parse(solveLines[1]).at("result").at("layout");

    // Ends inside the open subject object. Each frame below adds the subject's own members and
    // then "}}", which closes the subject and the params.
    const std::string head = R"({"documentId":"doc","case":)" + caseText +
                             R"(,"runtimeBindings":[{"editInstanceId":"tank","moldTypeId":"Tank","requestOrdinal":1},)"
                             R"({"editInstanceId":"drum","moldTypeId":"Drum","requestOrdinal":1},)"
                             R"({"editInstanceId":"box","moldTypeId":"Box","requestOrdinal":1}],"subject":{)";
    const std::string input =
        gFrame(R"("a-1")", "layout.editAssess", head + R"("kind":"SolverBaseline","layout":)" + layout.dump() + "}}") +
        gFrame("2", "layout.editAssess",
               head + R"("kind":"AuthorityBaseline","operationSequence":"3","layout":)" + layout.dump() + "}}") +
        gFrame("3", "layout.editAssess", head + R"("layout":)" + layout.dump() + "}}");
    const zarntest::TqProcessResult result = zarntest::gRunServe(input);
    const std::vector<std::string> lines = zarntest::gServeAnswerLines(result);
    // The greeting and one answer for each of the three frames, refused ones included.
    ASSERT_EQ(lines.size(), 4u) << result.stderrText;

    const nlohmann::json baseline = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(baseline["id"], "a-1");
    EXPECT_EQ(baseline["result"]["schema"], "zarn.layout.edit-assessment.v1");
    EXPECT_EQ(baseline["result"]["assessment"]["authorityCompleteness"], "Complete");
    EXPECT_EQ(baseline["result"]["document"]["documentId"], "doc");
    EXPECT_EQ(baseline["result"]["document"]["instances"].size(), 3u);
    EXPECT_EQ(baseline["result"]["layoutProjection"]["end"], layout["end"]);

    // A member of the wrong kind is the client's mistake, answered where it stands; the loop lives on.
    EXPECT_EQ(lines[2], R"({"id":2,"error":{"code":"invalid_params","message":"subject.operationSequence has the )"
                        R"(wrong JSON type: AuthorityBaseline operationSequence must be an integer in 0..2147483647",)"
                        R"("params":{"path":"$.params.subject.operationSequence","rule":"type"}}})");
    EXPECT_EQ(lines[3], R"({"id":3,"error":{"code":"invalid_params","message":"subject.kind is required",)"
                        R"("params":{"path":"$.params.subject.kind","rule":"required"}}})");
    // Two refused frames leave the exit status at 0 once the input ends.
    EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
}  // namespace serve_edit_assess_test
