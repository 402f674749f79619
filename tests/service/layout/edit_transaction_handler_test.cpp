// layout.editPreview and layout.editApply over a layout that layout.solve answered and the
// baseline layout.editAssess built from it, each frame made from the parsed answers before it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "service/layout/layout_handlers.h"
#include "support/edit_case_fixtures.h"
#include "support/params_request.h"

namespace edit_transaction_handler_test {
namespace {

using nlohmann::json;

constexpr char kBindings[] = R"([{"editInstanceId":"tank","moldTypeId":"Tank","requestOrdinal":1},)"
                             R"({"editInstanceId":"drum","moldTypeId":"Drum","requestOrdinal":1},)"
                             R"({"editInstanceId":"box","moldTypeId":"Box","requestOrdinal":1}])";

// The solver baseline document of the case's solved layout.
json gBaseline(const std::string& caseText) {
    const zarntest::TqParamsRequest solve(R"({"id":1,"params":{"documentId":"d","revision":0,"sequence":0,"case":)" +
                                          caseText + "}}");
    const json solved = json::parse(zarncli::gHandleServeLayout(solve.frame, solve.reader, "1", solve.params));
    const zarntest::TqParamsRequest assess(R"({"id":2,"params":{"documentId":"doc-1","case":)" + caseText +
                                           R"(,"runtimeBindings":)" + kBindings +
                                           R"(,"subject":{"kind":"SolverBaseline","operationSequence":0,"layout":)" +
                                           solved.at("result").at("layout").dump() + "}}}");
    const json assessed = json::parse(zarncli::gHandleServeEditAssess(assess.frame, assess.reader, "2", assess.params));
    return assessed.at("result").at("document");
}

json gTransaction(const std::string& caseText, json params, bool qApply) {
    params["case"] = json::parse(caseText);
    params["runtimeBindings"] = json::parse(kBindings);
    const zarntest::TqParamsRequest request(R"({"id":7,"params":)" + params.dump() + "}");
    return json::parse(
        zarncli::gHandleServeEditTransaction(request.frame, request.reader, "7", request.params, qApply));
}

const json& gPlaced(const json& document, int nth) {
    for (const json& instance : document.at("instances")) {
        if (instance.at("state") == "Candidate" && nth-- == 0) return instance;
    }
    throw std::logic_error("too few placed instances");
}

int gBindingIndex(const json& instance) {
    const json bindings = json::parse(kBindings);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (bindings[i]["editInstanceId"] == instance.at("editInstanceId")) return static_cast<int>(i);
    }
    throw std::logic_error("instance without a binding");
}

json gSetAside(const json& base, const json& instance) {
    return {{"baseDocument", base},
            {"baselineDocument", base},
            {"operation", {{"kind", "SetAsideInstance"}, {"editInstanceId", instance.at("editInstanceId")}}}};
}

TEST(EditTransactionHandler, SetAsidePreviewsAcceptedOnStraightAndOddOffsetArms) {
    const std::string straight = zarntest::gEditCaseJson();
    std::string offset = straight;
    const std::string arm = R"("armType":"Straight","straightSpiderDiameterMm":2600,"rotationEnvelopeDiameterMm":3000,)"
                            R"("centerDeadHeightMm":400)";
    offset.replace(
        offset.find(arm), arm.size(),
        R"("armType":"offsetArm","offsetArmSpiderDiameterMm":1500,"offsetArmVertDiameterMm":3150.001,)"
        R"("rotationEnvelopeDiameterMm":3150.001,"offsetArmSpiderYOffsetMm":300,"offsetArmRiserHeightsMm":[470])");
    for (const std::string& caseText : {straight, offset}) {
        const json base = gBaseline(caseText);
        const json answer = gTransaction(caseText, gSetAside(base, gPlaced(base, 0)), false);
        ASSERT_TRUE(answer.contains("result")) << answer.dump();
        EXPECT_EQ(answer["id"], 7);
        EXPECT_EQ(answer["result"]["status"], "Accepted");
        EXPECT_EQ(answer["result"]["phase"], "Preview");
        EXPECT_EQ(answer["result"]["proposalFingerprint"].get<std::string>().size(), 71u);
        EXPECT_EQ(answer["result"]["document"]["revision"], 1);
    }
}

TEST(EditTransactionHandler, ApplyCommitsThePreviewedProposalOnly) {
    const std::string caseText = zarntest::gEditCaseJson();
    const json base = gBaseline(caseText);
    json params = gSetAside(base, gPlaced(base, 0));
    const json preview = gTransaction(caseText, params, false).at("result");

    params["expectedProposalFingerprint"] = preview["proposalFingerprint"];
    const json applied = gTransaction(caseText, params, true).at("result");
    EXPECT_EQ(applied["phase"], "Apply");
    EXPECT_EQ(applied["status"], "Applied");
    for (const char* key : {"document", "strictAssessment", "proposalFingerprint", "layoutProjection"}) {
        EXPECT_EQ(applied[key], preview[key]) << key;
    }

    params["expectedProposalFingerprint"] = "sha256:" + std::string(64, '0');
    for (const bool qApply : {true, false}) {
        const json refused = gTransaction(caseText, params, qApply);
        EXPECT_EQ(refused["error"]["code"], "fingerprint_mismatch");
        EXPECT_EQ(refused["error"]["message"], "edit transaction was rejected by the authoritative engine");
        EXPECT_EQ(refused["error"]["params"], json({{"operation", qApply ? "layout.editApply" : "layout.editPreview"},
                                                    {"transactionError", "proposal_fingerprint_mismatch"},
                                                    {"targetIndex", gBindingIndex(gPlaced(base, 0))}}));
    }
}

TEST(EditTransactionHandler, AnOverlapNeedsItsPermission) {
    const std::string caseText = zarntest::gEditCaseJson();
    const json base = gBaseline(caseText);
    const json& first = gPlaced(base, 0);
    json params = {
        {"baseDocument", base},
        {"operation",
         {{"kind", "SetPose"}, {"editInstanceId", gPlaced(base, 1).at("editInstanceId")}, {"pose", first.at("pose")}}}};
    EXPECT_EQ(gTransaction(caseText, params, false)["result"]["status"], "Rejected");
    // Without the preview's fingerprint an apply still refuses what it may not commit.
    EXPECT_EQ(gTransaction(caseText, params, true)["error"]["params"]["transactionError"],
              "strict_assessment_rejected");

    params["editingPermissions"] = {
        {"allowMoldConflicts", true}, {"ignoreSpiderEdge", false}, {"allowEnvelopeOverflow", false}};
    for (const bool qApply : {false, true}) {
        const json answer = gTransaction(caseText, params, qApply);
        EXPECT_EQ(answer["result"]["status"], "AppliedWithWarnings") << answer.dump().substr(0, 300);
        EXPECT_EQ(answer["result"]["usedPermissions"], params["editingPermissions"]);
    }
}

TEST(EditTransactionHandler, RefusalsBeforeTheTransaction) {
    const std::string caseText = zarntest::gEditCaseJson();
    const json base = gBaseline(caseText);
    json params = gSetAside(base, gPlaced(base, 0));
    json risen = params;
    risen["baseDocument"]["layoutContext"]["offsetArmRiserHeightUm"] = 150000;
    const json riser = gTransaction(caseText, risen, true);
    EXPECT_EQ(riser["error"]["code"], "invalid_state");
    EXPECT_EQ(riser["error"]["message"], "base edit document selects a riser for a Straight arm");
    EXPECT_EQ(riser["error"]["params"],
              json({{"operation", "layout.editApply"}, {"transactionError", "base_document_stale"}}));

    json partial = params;
    partial["editingPermissions"] = {{"allowMoldConflicts", true}, {"ignoreSpiderEdge", false}};
    const json missing = gTransaction(caseText, partial, false);
    EXPECT_EQ(missing["error"]["code"], "invalid_params");
    EXPECT_EQ(missing["error"]["params"]["path"], "$.params.editingPermissions.allowEnvelopeOverflow");
    EXPECT_EQ(missing["error"]["params"]["rule"], "required");
}

}  // namespace
}  // namespace edit_transaction_handler_test
