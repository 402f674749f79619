// The manual-edit road through the real binary: solve, check, take the solver baseline, preview
// and apply a set-aside, refuse a stale proposal, restore the baseline and recover the applied
// document. Every frame is made from the parsed answers before it, as the desktop client does.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/edit_case_fixtures.h"
#include "support/process_runner.h"

namespace serve_edit_transaction_test {
namespace {

using nlohmann::json;

constexpr char kBindings[] = R"([{"editInstanceId":"tank","moldTypeId":"Tank","requestOrdinal":1},)"
                             R"({"editInstanceId":"drum","moldTypeId":"Drum","requestOrdinal":1},)"
                             R"({"editInstanceId":"box","moldTypeId":"Box","requestOrdinal":1}])";

std::string gFrame(const std::string& id, const std::string& method, const json& params) {
    return R"({"id":)" + id + R"(,"method":")" + method + R"(","params":)" + params.dump() + "}\n";
}

// The answers of one serve run after its greeting line.
std::vector<std::string> gAnswers(const std::string& input) {
    const zarntest::TqProcessResult run = zarntest::gRunServe(input);
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    std::vector<std::string> lines = zarntest::gServeAnswerLines(run);
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
}

json gOnlyAnswer(const std::string& input) {
    const std::vector<std::string> answers = gAnswers(input);
    if (answers.size() != 1) throw std::logic_error("expected one answer");
    return json::parse(answers[0]);
}

std::vector<json> gPoses(const json& document) {
    std::vector<json> poses;
    for (const json& instance : document.at("instances")) poses.push_back(instance.value("pose", json()));
    return poses;
}

TEST(ServeEditTransaction, EditRoadThroughServe) {
    // Three native molds on a straight arm under a 20 mm clearance rule.
    std::string caseText = zarntest::gEditCaseJson();
    caseText.insert(caseText.find("\"factory\""),
                    R"("LayoutRules":{"moldToMoldClearance":{"minMm":20,"targetMm":25}},)");
    const json caseJson = json::parse(caseText);
    const json solveParams = {{"documentId", "doc"}, {"revision", 0}, {"sequence", 0}, {"case", caseJson}};

    // 1, 2: layout.check answers what layout.solve answered.
    const std::vector<std::string> solved =
        gAnswers(gFrame("1", "layout.solve", solveParams) + gFrame("2", "layout.check", solveParams));
    ASSERT_EQ(solved.size(), 2u);
    ASSERT_TRUE(solved[0].starts_with(R"({"id":1,)"));
    EXPECT_EQ(solved[1], R"({"id":2,)" + solved[0].substr(8));
    const json layout = json::parse(solved[0]).at("result").at("layout");

    // 3: the solver baseline.
    const json assessed = gOnlyAnswer(gFrame(R"("a")", "layout.editAssess",
                                             {{"documentId", "doc"},
                                              {"case", caseJson},
                                              {"runtimeBindings", json::parse(kBindings)},
                                              {"subject", {{"kind", "SolverBaseline"}, {"layout", layout}}}}));
    EXPECT_EQ(assessed["id"], "a");
    const json baseline = assessed.at("result").at("document");
    std::string placedId;
    for (const json& instance : baseline["instances"]) {
        if (instance["state"] == "Candidate") placedId = instance["editInstanceId"];
    }
    ASSERT_FALSE(placedId.empty());

    // 4: a set-aside preview.
    json params = {{"case", caseJson},
                   {"runtimeBindings", json::parse(kBindings)},
                   {"baseDocument", baseline},
                   {"baselineDocument", baseline},
                   {"operation", {{"kind", "SetAsideInstance"}, {"editInstanceId", placedId}}}};
    const json preview = gOnlyAnswer(gFrame("4", "layout.editPreview", params)).at("result");
    EXPECT_EQ(preview["status"], "Accepted");
    const std::string fingerprint = preview.at("proposalFingerprint");

    // 5: its apply commits the same document.
    params["expectedProposalFingerprint"] = fingerprint;
    const json applied = gOnlyAnswer(gFrame("5", "layout.editApply", params)).at("result");
    EXPECT_EQ(applied["status"], "Applied");
    EXPECT_EQ(applied["document"], preview["document"]);

    // 6: another fingerprint is refused, and a broken frame before it does not end the loop.
    params["expectedProposalFingerprint"] = "sha256:" + std::string(64, 'f');
    const std::vector<std::string> refused = gAnswers("{not json\n" + gFrame("6", "layout.editApply", params));
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(json::parse(refused[1])["id"], 6);
    EXPECT_EQ(json::parse(refused[1])["error"]["code"], "fingerprint_mismatch");

    // 7: restoring the baseline over the applied document.
    const json restore = {{"case", caseJson},
                          {"runtimeBindings", json::parse(kBindings)},
                          {"baseDocument", applied["document"]},
                          {"baselineDocument", baseline},
                          {"operation", {{"kind", "RestoreSolverBaseline"}}}};
    const json restored = gOnlyAnswer(gFrame("7", "layout.editPreview", restore)).at("result");
    EXPECT_EQ(restored["document"]["revision"], 2);
    EXPECT_EQ(gPoses(restored["document"]), gPoses(baseline));

    // 8: the applied document recovers against its baseline.
    const json recovered = gOnlyAnswer(gFrame("8", "layout.editRecover",
                                              {{"case", caseJson},
                                               {"runtimeBindings", json::parse(kBindings)},
                                               {"baselineDocument", baseline},
                                               {"document", applied["document"]}}))
                               .at("result");
    EXPECT_EQ(recovered["status"], "Validated");
    EXPECT_EQ(recovered["document"], applied["document"]);
}

}  // namespace
}  // namespace serve_edit_transaction_test
