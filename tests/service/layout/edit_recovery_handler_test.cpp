// layout.editRecover: the solver baseline that layout.editAssess answers for a solved case,
// sent back as the baseline and as a current document, recovered or refused.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "service/layout/edit_recovery_handler.h"
#include "service/layout/layout_handlers.h"
#include "support/edit_case_fixtures.h"
#include "support/params_request.h"

namespace edit_recovery_handler_test {
namespace {

using namespace zarncli;

constexpr char kBindings[] = R"([{"editInstanceId":"tank","moldTypeId":"Tank","requestOrdinal":1},)"
                             R"({"editInstanceId":"drum","moldTypeId":"Drum","requestOrdinal":1},)"
                             R"({"editInstanceId":"box","moldTypeId":"Box","requestOrdinal":1}])";

nlohmann::json gAnswer(const std::string& frame,
                       std::string (*handler)(std::string_view, const TqServeJsonReader&, const std::string&,
                                              const TqServeJsonValue&, const std::string&)) {
    const zarntest::TqParamsRequest request(frame);
    return nlohmann::json::parse(handler(request.frame, request.reader, "9", request.params, std::string()));
}

// The solver baseline of the edit case as layout.solve and layout.editAssess answer it.
const nlohmann::json& gBaseline() {
    static const nlohmann::json baseline = [] {
        const std::string caseText = zarntest::gEditCaseJson();
        const nlohmann::json solved =
            gAnswer(R"({"id":9,"params":{"documentId":"d","revision":0,"sequence":0,"case":)" + caseText + "}}",
                    [](std::string_view f, const TqServeJsonReader& r, const std::string& id, const TqServeJsonValue& p,
                       const std::string&) { return gHandleServeLayout(f, r, id, p); });
        const nlohmann::json assessed = gAnswer(
            R"({"id":9,"params":{"documentId":"doc-1","case":)" + caseText + R"(,"runtimeBindings":)" + kBindings +
                R"(,"subject":{"kind":"SolverBaseline","layout":)" + solved.at("result").at("layout").dump() + "}}}",
            gHandleServeEditAssess);
        return assessed.at("result").at("document");
    }();
    return baseline;
}

nlohmann::json gParams() {
    return {{"case", nlohmann::json::parse(zarntest::gEditCaseJson())},
            {"runtimeBindings", nlohmann::json::parse(kBindings)},
            {"baselineDocument", gBaseline()},
            {"document", gBaseline()}};
}

nlohmann::json gRecover(const nlohmann::json& params) {
    return gAnswer(nlohmann::json{{"id", 9}, {"params", params}}.dump(), gHandleServeEditRecovery);
}

TEST(EditRecoveryHandler, TheBaselineAsItsOwnCurrentDocumentIsValidated) {
    const nlohmann::json answer = gRecover(gParams());
    ASSERT_TRUE(answer.contains("result")) << answer.dump();
    const nlohmann::json& result = answer["result"];
    EXPECT_EQ(result["schema"], "zarn.layout.edit-recovery.v1");
    EXPECT_EQ(result["status"], "Validated");
    EXPECT_EQ(result["document"], gBaseline());
    EXPECT_EQ(result["strictAssessment"]["status"], "Valid");
    EXPECT_EQ(result["layoutProjection"]["requestedCount"], 3);
}

TEST(EditRecoveryHandler, Refusals) {
    struct TqCase {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        const char* code;
        const char* message;
        nlohmann::json params;
    };
    const auto riser = [](nlohmann::json& document, int um) {
        document["layoutContext"]["offsetArmRiserHeightUm"] = um;
    };
    const nlohmann::json currentStale = {{"operation", "layout.editRecover"},
                                         {"recoveryError", "current_document_stale"}};
    const nlohmann::json baselineStale = {{"operation", "layout.editRecover"},
                                          {"recoveryError", "baseline_document_stale"}};
    const std::vector<TqCase> cases{
        {"no current document",
         [](auto& p) { p.erase("document"); },
         "invalid_params",
         "document is required",
         {{"path", "$.params.document"}, {"rule", "required"}}},
        {"a case that is not one",
         [](auto& p) { p["case"] = 7; },
         "invalid_params",
         nullptr,
         {{"path", "$.params.case"}, {"rule", "zarn.layout.case.v3"}}},
        {"the current document on another riser, the baseline's a straight arm's too",
         [&](auto& p) {
             riser(p["baselineDocument"], 470000);
             riser(p["document"], 471000);
         },
         "invalid_state", "current edit document changed the baseline arm riser", currentStale},
        {"a riser on a straight arm",
         [&](auto& p) {
             riser(p["baselineDocument"], 470000);
             riser(p["document"], 470000);
         },
         "invalid_state", "baseline edit document selects a riser for a Straight arm", baselineStale},
        {"a riser the offset arm does not offer",
         [&](auto& p) {
             p["case"]["factory"]["armSpecs"][0] = {{"model", "Offset-1500"},
                                                    {"armType", "offsetArm"},
                                                    {"offsetArmSpiderDiameterMm", 1500},
                                                    {"offsetArmVertDiameterMm", 3150.001},
                                                    {"rotationEnvelopeDiameterMm", 3150.001},
                                                    {"offsetArmSpiderYOffsetMm", 300},
                                                    {"offsetArmRiserHeightsMm", {470}}};
             riser(p["baselineDocument"], 471000);
             riser(p["document"], 471000);
         },
         "invalid_state", "baseline edit document selects an unlicensed arm riser", baselineStale},
        {"a binding short",
         [](auto& p) { p["runtimeBindings"].erase(2); },
         "invalid_state",
         "current edit document was rejected by the authoritative engine",
         {{"operation", "layout.editRecover"}, {"recoveryError", "target_mold_count_mismatch"}}},
        {"a current pose moved without new fingerprints",
         [](auto& p) {
             for (nlohmann::json& instance : p["document"]["instances"]) {
                 if (instance.contains("pose")) {
                     instance["pose"]["xUm"] = instance["pose"]["xUm"].get<std::int64_t>() + 1000;
                     break;
                 }
             }
         },
         "invalid_state",
         "current edit document was rejected by the authoritative engine",
         {{"operation", "layout.editRecover"}, {"recoveryError", "current_document_invalid"}}},
    };
    for (const TqCase& row : cases) {
        nlohmann::json params = gParams();
        row.change(params);
        const nlohmann::json answer = gRecover(params);
        ASSERT_TRUE(answer.contains("error")) << row.name << ": " << answer.dump();
        EXPECT_EQ(answer["id"], 9) << row.name;
        EXPECT_EQ(answer["error"]["code"], row.code) << row.name;
        if (row.message != nullptr) {
            EXPECT_EQ(answer["error"]["message"], row.message) << row.name;
        }
        EXPECT_EQ(answer["error"]["params"], row.params) << row.name;
    }
}

}  // namespace
}  // namespace edit_recovery_handler_test
