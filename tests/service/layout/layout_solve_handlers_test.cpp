#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "factory/case_factory.h"
#include "factory/mold_orientation.h"
#include "service/layout/layout_handlers.h"
#include "service/layout_answer_json.h"
#include "support/edit_case_fixtures.h"
#include "support/params_request.h"

namespace layout_solve_handlers_test {
namespace {

using namespace zarncli;
using zarntest::gEditCaseJson;
using zarntest::gEditLayoutJson;

using Handler = std::string (*)(std::string_view, const TqServeJsonReader&, const std::string&, const TqServeJsonValue&,
                                const std::string&);

std::string gLine(Handler handler, const std::string& params) {
    const zarntest::TqParamsRequest request(R"({"params":)" + params + "}");
    return handler(request.frame, request.reader, "\"r-1\"", request.params, std::string());
}

std::string gCaseParams(const std::string& caseText, const std::string& more = "") {
    return R"({"documentId":12,"revision":"3","revision":"4","sequence":{ "s" : 1 },"case":)" + caseText + more + "}";
}

TEST(LayoutSolveHandler, SolvesAndEchoesTheIds) {
    const std::string line = gLine(gHandleServeLayout, gCaseParams(gEditCaseJson()));
    EXPECT_EQ(
        line.rfind(R"({"id":"r-1","result":{"documentId":12,"revision":"4","sequence":{ "s" : 1 },"layout":{)", 0), 0u);
    const nlohmann::json answer = nlohmann::json::parse(line);
    const nlohmann::json& layout = answer["result"]["layout"];
    EXPECT_EQ(layout["schema"], "zarn.layout.result.v3");
    EXPECT_EQ(layout["requestedCount"], 3);
    EXPECT_EQ(layout["resultCode"], "feasible");
    const std::string layoutText = line.substr(line.find("\"layout\":") + 9);
    EXPECT_EQ(layoutText.find('\n'), std::string::npos);
    // The same params give the same bytes (layout.solve and layout.check share the handler).
    EXPECT_EQ(gLine(gHandleServeLayout, gCaseParams(gEditCaseJson())), line);
}

TEST(LayoutSolveHandler, ARefusedCaseIsInvalidParams) {
    std::string caseText = gEditCaseJson();
    caseText.replace(caseText.find("zarn.layout.case.v3"), 19, "zarn.layout.case.v2");
    const nlohmann::json answer = nlohmann::json::parse(gLine(gHandleServeLayout, gCaseParams(caseText)));
    EXPECT_EQ(answer["error"]["code"], "invalid_params");
    EXPECT_EQ(answer["error"]["params"],
              nlohmann::json::parse(R"({"path":"$.params.case","rule":"zarn.layout.case.v3",)"
                                    R"("documentId":12,"revision":"4","sequence":{"s":1}})"));
    EXPECT_THROW(gLine(gHandleServeLayout, "[]"), TqServeJsonParseError);
}

TEST(LayoutSolveHandler, FrontierWithoutARelaxedClearanceHasOnePoint) {
    const nlohmann::json answer =
        nlohmann::json::parse(gLine(gHandleServeClearanceFrontier, gCaseParams(gEditCaseJson())));
    const nlohmann::json& result = answer["result"];
    EXPECT_EQ(result["schema"], "zarn.desktop.layout.frontier.v3");
    EXPECT_EQ(result["requestedClearanceMm"], 0);
    ASSERT_EQ(result["results"].size(), 1u);
    EXPECT_EQ(result["results"][0]["layout"]["requestedCount"], 3);
}

TEST(LayoutSolveHandler, NeedProbes) {
    const nlohmann::json twice =
        nlohmann::json::parse(gLine(gHandleServeNeedProbes, gCaseParams(gEditCaseJson(), R"(,"moldIndexes":[2,2])")));
    const nlohmann::json& probes = twice["result"]["probes"];
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0], probes[1]);
    EXPECT_EQ(probes[0]["moldIndex"], 2);
    EXPECT_EQ(probes[0]["requestedCount"], 4);  // one more box than the case asks for

    EXPECT_EQ(gLine(gHandleServeNeedProbes, gCaseParams(R"({"factory":{"molds":[]}})", R"(,"moldIndexes":[])")),
              R"({"id":"r-1","result":{"schema":"zarn.desktop.layout.need-probes.v3","documentId":12,"revision":"4",)"
              R"("sequence":{ "s" : 1 },"probes":[]}})");
    for (const char* caseText : {R"({"factory":{}})", R"({"factory":[]})", R"({"factory":{"molds":{}}})"}) {
        const nlohmann::json refused =
            nlohmann::json::parse(gLine(gHandleServeNeedProbes, gCaseParams(caseText, R"(,"moldIndexes":[0])")));
        EXPECT_EQ(refused["error"]["code"], "invalid_params") << caseText;
        EXPECT_EQ(refused["error"]["params"]["path"], "$.params.case.factory.molds") << caseText;
    }
}

std::string gActionParams(const std::string& members) {
    return R"({"documentId":"d","revision":1,"sequence":2,"case":)" + gEditCaseJson() + R"(,"layout":)" +
           gEditLayoutJson() + members + "}";
}

TEST(EditActionHandler, Actions) {
    const nlohmann::json added = nlohmann::json::parse(gLine(
        gHandleServeEditAction, gActionParams(R"(,"action":"placeAdded","dryRun":false,"addedMoldIndexes":[2,2,9])")));
    const nlohmann::json& result = added["result"];
    EXPECT_EQ(result["schema"], "zarn.desktop.layout.edit-action.v3");
    EXPECT_TRUE(result["accepted"]);
    EXPECT_EQ(result["layout"]["algorithm"], "FixedCurrentPlacement");
    EXPECT_EQ(result["layout"]["placedCount"], 3);
    EXPECT_EQ(result["metrics"]["placedCount"], 3);

    // A refused move echoes the client's layout text byte for byte.
    const std::string refusedLine = gLine(
        gHandleServeEditAction, gActionParams(R"(,"action":"toUpper","dryRun":true,"pane":"upper2d","rectIndex":0)"));
    EXPECT_NE(refusedLine.find("\"layout\":" + gEditLayoutJson() + ","), std::string::npos);
    const nlohmann::json refused = nlohmann::json::parse(refusedLine);
    EXPECT_FALSE(refused["result"]["accepted"]);
    EXPECT_EQ(refused["result"]["reject"]["code"], "invalid_selection");
    EXPECT_EQ(refused["result"]["reject"]["params"]["action"], "toUpper");

    // The tank turns back to lengthwise; dry run or not, the answer is the same but for the flag.
    const std::string rotate = gLine(
        gHandleServeEditAction, gActionParams(R"(,"action":"rotate","dryRun":false,"pane":"upper2d","rectIndex":0)"));
    std::string dryRotate = gLine(gHandleServeEditAction,
                                  gActionParams(R"(,"action":"rotate","dryRun":true,"pane":"upper2d","rectIndex":0)"));
    dryRotate.replace(dryRotate.find("\"dryRun\":true"), 13, "\"dryRun\":false");
    EXPECT_EQ(rotate, dryRotate);
    const nlohmann::json turned = nlohmann::json::parse(rotate);
    EXPECT_TRUE(turned["result"]["accepted"]);
    EXPECT_EQ(turned["result"]["layout"]["upperPlacedRects"][0]["angleMilliDeg"], 0);
    EXPECT_EQ(turned["result"]["layout"]["upperPlacedRects"][0]["wMm"], 400);

    EXPECT_EQ(turned["result"]["layout"]["end"]["placements"][0]["angleMilliDeg"], 0);  // end follows the turn
    EXPECT_EQ(added["result"]["layout"]["end"]["placements"].size(), 3u);
    EXPECT_EQ(added["result"]["layout"]["end"]["placements"][2]["iTqMold"], 2);  // factory indexes

    const nlohmann::json toLower = nlohmann::json::parse(
        gLine(gHandleServeEditAction, gActionParams(R"(,"action":"","dryRun":false,"pane":"upper2d","rectIndex":0)")));
    EXPECT_TRUE(toLower["result"]["accepted"]);
    EXPECT_EQ(toLower["result"]["layout"]["lowerPlacedCount"], 2);

    EXPECT_THROW(gLine(gHandleServeEditAction,
                       gActionParams(R"(,"action":"makeRoom","dryRun":false,"pane":"upper2d","rectIndex":0,)"
                                     R"("targetAngleMilliDeg":-90000)")),
                 std::invalid_argument);
}

TEST(LayoutSolveHandler, MissingMembersAndProbeIndexes) {
    const nlohmann::json noCase =
        nlohmann::json::parse(gLine(gHandleServeLayout, R"({"revision":1,"sequence":2,"documentId":"d"})"));
    EXPECT_EQ(noCase["error"]["code"], "invalid_params");
    EXPECT_EQ(noCase["error"]["message"], "case is required");
    EXPECT_EQ(noCase["error"]["params"], nlohmann::json::parse(R"({"path":"$.params.case","rule":"required",)"
                                                               R"("documentId":"d","revision":1,"sequence":2})"));
    const nlohmann::json noId = nlohmann::json::parse(gLine(gHandleServeClearanceFrontier, R"({"case":{}})"));
    EXPECT_EQ(noId["error"]["params"], nlohmann::json::parse(R"({"path":"$.params.documentId","rule":"required",)"
                                                             R"("documentId":null,"revision":null,"sequence":null})"));
    const nlohmann::json noIndexes = nlohmann::json::parse(gLine(gHandleServeNeedProbes, gCaseParams(gEditCaseJson())));
    EXPECT_EQ(noIndexes["error"]["params"]["path"], "$.params.moldIndexes");

    const nlohmann::json outside =
        nlohmann::json::parse(gLine(gHandleServeNeedProbes, gCaseParams(gEditCaseJson(), R"(,"moldIndexes":[0,3])")));
    EXPECT_EQ(outside["error"]["code"], "invalid_params");
    EXPECT_EQ(outside["error"]["message"], "mold index is outside the case molds");
    EXPECT_EQ(outside["error"]["params"]["path"], "$.params.moldIndexes[1]");
    EXPECT_EQ(outside["error"]["params"]["rule"], "range");

    const nlohmann::json noDryRun =
        nlohmann::json::parse(gLine(gHandleServeEditAction, gActionParams(R"(,"action":"rotate","rectIndex":0)")));
    EXPECT_EQ(noDryRun["error"]["params"]["path"], "$.params.dryRun");
    const nlohmann::json noPane = nlohmann::json::parse(
        gLine(gHandleServeEditAction, gActionParams(R"(,"action":"rotate","dryRun":false,"rectIndex":0)")));
    EXPECT_EQ(noPane["error"]["params"]["path"], "$.params.pane");
    const nlohmann::json noTarget = nlohmann::json::parse(
        gLine(gHandleServeMoveCheck, gActionParams(R"(,"pane":"upper2d","rectIndex":0,"targetXMm":1)")));
    EXPECT_EQ(noTarget["error"]["params"]["path"], "$.params.targetYMm");

    const nlohmann::json noSuchRect = nlohmann::json::parse(
        gLine(gHandleServeMoveCheck, gActionParams(R"(,"pane":"lower2d","rectIndex":1,"targetXMm":0,"targetYMm":0)")));
    EXPECT_EQ(noSuchRect["error"]["code"], "invalid_state");
    EXPECT_EQ(noSuchRect["error"]["message"], "selected layout rectangle does not exist");
    // A wild target is clamped to the pose range: the move stops at the spider edge, defined.
    const nlohmann::json wild = nlohmann::json::parse(
        gLine(gHandleServeMoveCheck,
              gActionParams(
                  R"(,"pane":"upper2d","rectIndex":0,"targetXMm":9000000000000000,"targetYMm":"-9000000000000000")")));
    EXPECT_FALSE(wild["result"]["reachedTarget"]);
    EXPECT_EQ(wild["result"]["reject"]["code"], "spider_boundary");
}

// The tank of the edit case turned by hand to 45 degrees, sized by its analytic authority.
std::string gTurnedTankLayout(double xMm) {
    const TqMold tank = gMoldFromJson(R"({"name":"Tank","footprintXMm":400,"footprintZMm":500,"heightMm":300})");
    std::int64_t w = 0, h = 0, height = 0;
    EXPECT_TRUE(qTqMoldAuthorityExtentsAtOrientation(tank, 45000, w, h, height, nullptr, true));
    const std::string rect = R"({"moldIndex":0,"xMm":)" + std::to_string(xMm) + R"(,"yMm":0,"wMm":)" +
                             gServeJsonMillimetres(w) + R"(,"hMm":)" + gServeJsonMillimetres(h) +
                             R"(,"angleMilliDeg":45000})";
    return gEditLayoutJson(rect);
}

std::string gTurnedActionParams(double xMm, const std::string& members) {
    return R"({"documentId":"d","revision":1,"sequence":2,"case":)" + gEditCaseJson() + R"(,"layout":)" +
           gTurnedTankLayout(xMm) + members + "}";
}

TEST(EditActionHandler, Refusals) {
    // A hand-turned angle is no step of the mold's orientation cycle.
    const nlohmann::json rotate = nlohmann::json::parse(
        gLine(gHandleServeEditAction,
              gTurnedActionParams(0, R"(,"action":"rotate","dryRun":false,"pane":"upper2d","rectIndex":0)")));
    EXPECT_FALSE(rotate["result"]["accepted"]);
    EXPECT_EQ(rotate["result"]["reject"]["code"], "orientation_not_licensed");
    EXPECT_EQ(rotate["result"]["reject"]["message"], "The mold does not license a successor for this orientation");

    // Making room for the tank turned at the plate's edge cannot keep it on the plate.
    const nlohmann::json edge = nlohmann::json::parse(
        gLine(gHandleServeEditAction,
              gTurnedActionParams(1000, R"(,"action":"makeRoom","dryRun":false,"pane":"upper2d","rectIndex":0,)"
                                        R"("targetAngleMilliDeg":45000)")));
    EXPECT_FALSE(edge["result"]["accepted"]);
    EXPECT_EQ(edge["result"]["reject"]["code"], "make_room_infeasible");
    EXPECT_FALSE(edge["result"]["reject"]["message"].get<std::string>().empty());
}

TEST(EditActionHandler, AddedMoldsLeaveCurrentFootprintsWhereTheyAre) {
    const nlohmann::json before = nlohmann::json::parse(gEditLayoutJson());
    const nlohmann::json added = nlohmann::json::parse(gLine(
        gHandleServeEditAction, gActionParams(R"(,"action":"placeAdded","dryRun":false,"addedMoldIndexes":[0,1,2])")));
    const nlohmann::json& layout = added["result"]["layout"];
    EXPECT_EQ(layout["placedCount"], 3);  // the placed tank and drum are not placed again
    EXPECT_EQ(layout["upperPlacedRects"][0]["xMm"], before["upperPlacedRects"][0]["xMm"]);
    EXPECT_EQ(layout["upperPlacedRects"][0]["angleMilliDeg"], before["upperPlacedRects"][0]["angleMilliDeg"]);
    EXPECT_EQ(layout["lowerPlacedRects"][0]["xMm"], before["lowerPlacedRects"][0]["xMm"]);
    const nlohmann::json none = nlohmann::json::parse(
        gLine(gHandleServeEditAction, gActionParams(R"(,"action":"placeAdded","dryRun":false,"addedMoldIndexes":[])")));
    EXPECT_EQ(none["result"]["layout"]["algorithm"], "FixedCurrentPlacement");
    EXPECT_EQ(none["result"]["layout"]["placedCount"], 2);
}

}  // namespace
}  // namespace layout_solve_handlers_test
