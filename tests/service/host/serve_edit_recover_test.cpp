// layout.editRecover through the real binary: the client keeps the baseline that
// layout.editAssess answered for a solved layout and later sends it back to be taken into use.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/edit_case_fixtures.h"
#include "support/process_runner.h"

namespace serve_edit_recover_test {
namespace {

// Carries a document through separate serve runs: solve, assess, then recover, with only the
// parsed answers passed from one to the next. The id is parsed as JSON text, so "1" becomes a
// number and a quoted r-1 a string. The dump has no indentation and stays on one line, which
// leaves the added newline as the end of the frame.
std::string gFrame(const std::string& id, const std::string& method, const nlohmann::json& params) {
    return nlohmann::json{{"id", nlohmann::json::parse(id)}, {"method", method}, {"params", params}}.dump() + "\n";
}

// Expects the greeting and one answer. ADD_FAILURE is used because the ASSERT macros need a
// function that returns void. On any other count a null json is returned, and the caller's
// at("result") then throws and ends the test.
nlohmann::json gOnlyAnswer(const std::string& input) {
    const zarntest::TqProcessResult run = zarntest::gRunServe(input);
    const std::vector<std::string> lines = zarntest::gServeAnswerLines(run);
    if (lines.size() != 2u) ADD_FAILURE() << run.stderrText;
    return lines.size() == 2u ? nlohmann::json::parse(lines[1]) : nlohmann::json();
}

TEST(ServeEditRecover, TheBaselineIsTakenBackIntoUseThroughServe) {
    const nlohmann::json caseJson = nlohmann::json::parse(zarntest::gEditCaseJson());
    const nlohmann::json bindings =
        nlohmann::json::parse(R"([{"editInstanceId":"tank","moldTypeId":"Tank","requestOrdinal":1},)"
                              R"({"editInstanceId":"drum","moldTypeId":"Drum","requestOrdinal":1},)"
                              R"({"editInstanceId":"box","moldTypeId":"Box","requestOrdinal":1}])");
    const nlohmann::json layout =
        gOnlyAnswer(
            gFrame("1", "layout.solve", {{"documentId", "doc"}, {"revision", 0}, {"sequence", 0}, {"case", caseJson}}))
            .at("result")
            .at("layout");
    const nlohmann::json baseline = gOnlyAnswer(gFrame("2", "layout.editAssess",
                                                       {{"documentId", "doc"},
                                                        {"case", caseJson},
                                                        {"runtimeBindings", bindings},
                                                        {"subject", {{"kind", "SolverBaseline"}, {"layout", layout}}}}))
                                        .at("result")
                                        .at("document");

    // The baseline is also sent as the document to recover, so nothing has changed and the answer
    // must hold the same document again.
    nlohmann::json params = {
        {"case", caseJson}, {"runtimeBindings", bindings}, {"baselineDocument", baseline}, {"document", baseline}};
    // The frame is turned into text before the erase below, so it keeps its baselineDocument; only
    // the frame with id 3 lacks it.
    const std::string recover = gFrame(R"("r-1")", "layout.editRecover", params);
    params.erase("baselineDocument");
    const zarntest::TqProcessResult run =
        zarntest::gRunServe(recover + gFrame("3", "layout.editRecover", params) + recover);
    const std::vector<std::string> lines = zarntest::gServeAnswerLines(run);
    ASSERT_EQ(lines.size(), 4u) << run.stderrText;

    const nlohmann::json answer = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(answer["id"], "r-1");
    EXPECT_EQ(answer["result"]["status"], "Validated");
    EXPECT_EQ(answer["result"]["document"], baseline);
    EXPECT_EQ(answer["result"]["layoutProjection"]["end"], layout["end"]);
    // A bad frame is answered and the loop lives on, answering the same frame the same way.
    EXPECT_EQ(lines[2], R"({"id":3,"error":{"code":"invalid_params","message":"baselineDocument is required",)"
                        R"("params":{"path":"$.params.baselineDocument","rule":"required"}}})");
    // Both frames are the same text with the same id, so the whole lines can be compared. A
    // difference would mean that the first recovery or the refused frame had changed a later
    // answer.
    EXPECT_EQ(lines[3], lines[1]);
    EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
}  // namespace serve_edit_recover_test
