/*
 * Fixes the JSON that edit requests are answered with. The first tests call the answer builders
 * directly, some comparing exact text, which pins member order and escaping as well as values. The
 * handler tests go through gAnswer, which wraps the shared case and layout in a request frame,
 * runs one handler and parses its line, so they check values by name.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "service/layout/edit_answers.h"
#include "service/layout/layout_handlers.h"
#include "support/edit_case_fixtures.h"
#include "support/params_request.h"

namespace edit_handlers_test {
namespace {

using namespace zarncli;
using zarntest::gEditCaseJson;
using zarntest::gEditLayoutJson;

TEST(EditAnswers, RejectObjects) {
    TqServeEditParams params;
    params.qUpperPane = false;
    params.rectIndex = 3;
    params.action = "rotate";
    EXPECT_EQ(gServeEditReject(params, "repack_infeasible", "Cannot repack after rotation", ""),
              R"({"code":"repack_infeasible","message":"Cannot repack after rotation",)"
              R"("params":{"pane":"lower2d","rectIndex":3,"action":"rotate"}})");
    // The quote and the backslash in this action have to come out escaped, or the answer would not
    // be valid JSON.
    params.action = "a\"b\\";
    // The last argument is inserted as raw JSON text behind the action, so it brings its own
    // leading comma.
    EXPECT_EQ(gServeEditReject(params, "c", "m", R"(,"extra":1)"),
              R"({"code":"c","message":"m","params":{"pane":"lower2d","rectIndex":3,"action":"a\"b\\","extra":1}})");

    TqServeEditParams move;
    move.rectIndex = 0;
    EXPECT_EQ(gServeRectReject(move, TqRectRejectReason::None), "null");
    EXPECT_EQ(gServeRectReject(move, TqRectRejectReason::SpiderBoundary),
              R"({"code":"spider_boundary","message":"Target crosses the spider boundary",)"
              R"("params":{"pane":"upper2d","rectIndex":0}})");
    // Reasons 2 to 5 have a code each; 6, 7 and -1 share position_unavailable and still get a full
    // reject object.
    const struct {
        std::int32_t reason;
        const char* code;
        const char* message;
    } reasons[] = {
        {2, "rotation_envelope", "Target crosses the rotation envelope"},
        {3, "center_dead_height", "Target enters the center dead-height area"},
        {4, "same_spider_overlap", "Target overlaps another mold or violates clearance on this spider"},
        {5, "custom_geometry", "Target violates the custom 3D geometry envelope or clearance"},
        {6, "position_unavailable", "Target position is not available"},
        {7, "position_unavailable", "Target position is not available"},
        {-1, "position_unavailable", "Target position is not available"},
    };
    for (const auto& test : reasons) {
        const nlohmann::json reject =
            nlohmann::json::parse(gServeRectReject(move, static_cast<TqRectRejectReason>(test.reason)));
        EXPECT_EQ(reject["code"], test.code) << test.reason;
        EXPECT_EQ(reject["message"], test.message) << test.reason;
    }
}

TEST(EditAnswers, MoveCheckReason) {
    EXPECT_EQ(gServeMoveCheckReason(TqRectRejectReason::None, true), TqRectRejectReason::None);
    // Stopping short without a recorded reason is reported as PositionUnavailable, so a move that
    // misses its target still has something to reject with.
    EXPECT_EQ(gServeMoveCheckReason(TqRectRejectReason::None, false), TqRectRejectReason::PositionUnavailable);
    // A footprint moved onto its own overlapping place reaches it and still reports the overlap.
    EXPECT_EQ(gServeMoveCheckReason(TqRectRejectReason::SameSpiderOverlap, true),
              TqRectRejectReason::SameSpiderOverlap);
    EXPECT_EQ(gServeMoveCheckReason(TqRectRejectReason::SpiderBoundary, false), TqRectRejectReason::SpiderBoundary);
}

TEST(EditAnswers, ActionAnswerEchoesWhatItIsGiven) {
    TqServeEditParams params;
    // These are raw JSON texts, quotes included, which is why the revision appears as "r" and the
    // sequence object keeps its inner spaces.
    params.statefulCase = {"1", "\"r\"", "{ \"s\": 1 }", "{}"};
    const std::string answer = gServeEditActionResult(params, false, "{ \"kept\" : true }", "null", TqLayoutResult{});
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // answer begins with this text; the metrics after feasible are not compared.
    EXPECT_EQ(answer.rfind(R"({"schema":"zarn.desktop.layout.edit-action.v3","documentId":1,"revision":"r",)"
                           R"("sequence":{ "s": 1 },"action":"","dryRun":false,"accepted":false,)"
                           R"("layout":{ "kept" : true },"reject":null,"metrics":{"feasible":false,)",
                           0),
              0u);
}

// A whole request through the handler, as the request service hands it over.
nlohmann::json gAnswer(const std::string& method, const std::string& members) {
    // The members text is spliced in directly after the layout, so it is either empty or starts
    // with a comma.
    const zarntest::TqParamsRequest request(R"({"params":{"documentId":"d1","revision":7,"sequence":12,"case":)" +
                                            gEditCaseJson() + ",\"layout\":" + gEditLayoutJson() + members + "}}");
    // Any method other than moveCheck runs the metrics handler. The id 5 is passed as JSON text
    // and is answered as a number.
    const std::string line = method == "moveCheck"
                                 ? gHandleServeMoveCheck(request.frame, request.reader, "5", request.params)
                                 : gHandleServeEditMetrics(request.frame, request.reader, "5", request.params);
    return nlohmann::json::parse(line);
}

TEST(EditHandlers, MoveCheck) {
    // The tank (500 wide crosswise) moves on the upper pane; the spider radius is 1300 mm.
    const nlohmann::json free =
        gAnswer("moveCheck", R"(,"pane":"upper2d","rectIndex":0,"targetXMm":300,"targetYMm":1)");
    const nlohmann::json& result = free.at("result");
    EXPECT_EQ(result["schema"], "zarn.desktop.layout.move-check.v3");
    EXPECT_EQ(result["documentId"], "d1");
    EXPECT_TRUE(result["reachedTarget"]);
    EXPECT_EQ(result["acceptedRect"]["xMm"], 300);
    EXPECT_TRUE(result["reject"].is_null());
    EXPECT_EQ(result["metrics"]["placedCount"], 2);

    const nlohmann::json beyond =
        gAnswer("moveCheck", R"(,"pane":"upper2d","rectIndex":0,"targetXMm":2000,"targetYMm":0)");
    EXPECT_FALSE(beyond["result"]["reachedTarget"]);
    EXPECT_EQ(beyond["result"]["reject"]["code"], "spider_boundary");
    const double stopped = beyond["result"]["acceptedRect"]["xMm"];
    // The outer corners (half sizes 250 and 200) end up on the spider's 1300 mm edge.
    EXPECT_LE(std::hypot(stopped + 250, 200), 1300.0 + 1e-9);
    // For a move straight along x, hypot(x + 250, 200) = 1300 gives x of about 1034.5 mm. This
    // lower bound shows that the rectangle goes right up to the edge instead of stopping early.
    EXPECT_GT(std::hypot(stopped + 250, 200), 1299.99);
    EXPECT_EQ(beyond["result"]["metrics"]["centerOfGravityXMm"].is_number(), true);

    // The lower pane holds one rectangle, so index 1 is the first invalid one. That gives an error
    // answer, whereas an unreachable target gives a result with a reject.
    const nlohmann::json badIndex =
        gAnswer("moveCheck", R"(,"pane":"lower2d","rectIndex":1,"targetXMm":0,"targetYMm":0)");
    EXPECT_EQ(badIndex["error"]["code"], "invalid_state");
    EXPECT_EQ(badIndex["error"]["params"]["path"], "$.params.rectIndex");
}

TEST(EditHandlers, EditMetricsMeasureTheClientLayout) {
    const nlohmann::json answer = gAnswer("editMetrics", "");
    EXPECT_EQ(answer["id"], 5);
    EXPECT_EQ(answer["result"]["schema"], "zarn.desktop.layout.edit-metrics.v3");
    EXPECT_EQ(answer["result"]["sequence"], 12);
    // Three molds are requested and one is on the upper pane; of the other two, one is on the
    // lower pane and one is unplaced.
    EXPECT_EQ(answer["result"]["metrics"]["requestedCount"], 3);
    EXPECT_EQ(answer["result"]["metrics"]["upperPlacedCount"], 1);
    EXPECT_EQ(answer["result"]["metrics"]["clearanceMetrics"]["solveClearanceMm"], 20);
}

}  // namespace
}  // namespace edit_handlers_test
