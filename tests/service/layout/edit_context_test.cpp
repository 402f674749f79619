/*
 * Tests how a case and a client layout become one edit context, or a path, rule and message that
 * say what was refused, and how request members are read into edit parameters. The first three
 * tests go through gBuild, which runs the builder on two JSON texts and keeps all it reports. The
 * last one starts from whole request frames and reuses the move parameters it has read to check
 * the error answer.
 */
#include "service/layout/edit_context.h"

#include <gtest/gtest.h>

#include <string>

#include "support/error_text.h"
#include "support/edit_case_fixtures.h"
#include "support/params_request.h"

namespace edit_context_test {
namespace {

using namespace zarncli;
using zarntest::gEditCaseJson;
using zarntest::gEditLayoutJson;

// One builder run with its outputs together: the tests read context after a success and the
// strings after a refusal.
struct Built {
    bool qOk = false;
    std::string path, rule, message;
    TqServeEditContext context;
};

// Sets just the case and layout texts and leaves pane, index and action at their defaults, so a
// refusal comes from these two texts. The parameters end with this call, while the tests read the
// context afterwards.
std::unique_ptr<Built> gBuild(const std::string& caseText, const std::string& layoutText) {
    auto built = std::make_unique<Built>();
    TqServeEditParams params;
    params.statefulCase.caseText = caseText;
    params.layoutText = layoutText;
    built->qOk = qBuildServeEditContext(params, built->context, built->path, built->rule, built->message);
    return built;
}

TEST(EditContext, ChecksAndNormalisesTheClientLayout) {
    const std::unique_ptr<Built> built = gBuild(gEditCaseJson(), gEditLayoutJson());
    ASSERT_TRUE(built->qOk) << built->path << ": " << built->message;
    const TqServeEditContext& context = built->context;
    // All three case molds are targets although the layout places two, so an unplaced target is no
    // error.
    EXPECT_EQ(context.targetMoldIndexes, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(context.molds.size(), 3u);
    const TqLayoutResult& layout = context.layout;
    ASSERT_EQ(layout.placedRects.size(), 2u);
    EXPECT_TRUE(layout.lowerPlacedRects[0].qCircle);  // corrected from what the client sent
    EXPECT_EQ(layout.endPlacements.size(), 2u);
    EXPECT_EQ(layout.endPlacements[1], (TqMoldPlacement{1, 0, {false, 100000, 0}}));
    EXPECT_EQ(layout.spiderRadiusUm, 1300000);  // from the arm, not the client's 5 mm
    // The 5 mm that the client sent stays available here as 5000 micrometres, apart from the
    // radius the layout now uses.
    EXPECT_EQ(context.clientSpiderRadiusUm, 5000);
    EXPECT_EQ(layout.sphereRadiusUm, 1700000);  // a positive client value is kept
    EXPECT_EQ(context.clearanceUm, 20000);
    EXPECT_EQ(layout.placedCount, 2);
}

TEST(EditContext, FailuresNameTheirPath) {
    // Mold 0 turned by 90 degrees, 500 wide and 400 high. The crosswise row swaps these to 400 by
    // 500 at the same angle and is refused.
    const std::string kTank90 = R"({"moldIndex":0,"xMm":0,"yMm":0,"wMm":500,"hMm":400,"angleMilliDeg":90000})";
    // Each row holds two inputs and the expected path and message; the rule is the same for all
    // rows. In the row with a removal, begin mold 0 plus added 1 and 2 minus removed 0 leaves two
    // targets, while the default layout requests three. With kTank90 on both panes, the lower copy
    // is the one named as the duplicate. Mold index 3 is the first past the valid 0 to 2, and y =
    // 100000.001 mm lies one micrometre past 100000 mm.
    const struct {
        const char* name;
        std::string caseText, layoutText, path, message;
    } cases[] = {
        {"no such machine arm",
         gEditCaseJson(R"({"arm":{"iTqMachine":0,"iArm":3},"begin":{"placements":[]},"change":{}})"), gEditLayoutJson(),
         "$.params.case.request.arm", "case does not resolve to one machine arm"},
        {"no arm geometry",
         gEditCaseJson(R"({"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[]},"change":{}})", "7"),
         gEditLayoutJson(), "$.params.case.request.arm", "case machine arm does not resolve to arm geometry"},
        {"a mold twice",
         gEditCaseJson(R"({"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[{"iTqMold":0,"angleMilliDeg":0}]},)"
                       R"("change":{"addITqMolds":[0]}})"),
         gEditLayoutJson(), "$.params.case.request", "case target molds are invalid or duplicated"},
        {"placed and removed is no target",
         gEditCaseJson(R"({"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[{"iTqMold":0,"angleMilliDeg":0}]},)"
                       R"("change":{"addITqMolds":[1,2],"removeITqMolds":[0]}})"),
         gEditLayoutJson(), "$.params.layout.requestedCount",
         "layout requestedCount does not match the case target molds"},
        {"one mold on both panes", gEditCaseJson(), gEditLayoutJson(kTank90, kTank90),
         "$.params.layout.lowerPlacedRects[0].moldIndex", "layout rectangle moldIndex is invalid or duplicated"},
        {"a crosswise native footprint is Z by X", gEditCaseJson(),
         gEditLayoutJson(R"({"moldIndex":0,"xMm":0,"yMm":0,"wMm":400,"hMm":500,"angleMilliDeg":90000})"),
         "$.params.layout.upperPlacedRects[0]", "layout rectangle dimensions do not match its case mold"},
        {"a position beyond the pose range", gEditCaseJson(),
         gEditLayoutJson(R"({"moldIndex":0,"xMm":0,"yMm":100000.001,"wMm":500,"hMm":400,"angleMilliDeg":90000})"),
         "$.params.layout.upperPlacedRects[0].yMm", "layout rectangle position is out of range"},
        {"no such mold", gEditCaseJson(),
         gEditLayoutJson(R"({"moldIndex":3,"xMm":0,"yMm":0,"wMm":1,"hMm":1,"angleMilliDeg":0})"),
         "$.params.layout.upperPlacedRects[0].moldIndex", "layout rectangle moldIndex is invalid or duplicated"},
    };
    for (const auto& test : cases) {
        const std::unique_ptr<Built> built = gBuild(test.caseText, test.layoutText);
        EXPECT_FALSE(built->qOk) << test.name;
        EXPECT_EQ(built->path, test.path) << test.name;
        EXPECT_EQ(built->rule, "caseLayoutIdentity") << test.name;
        EXPECT_EQ(built->message, test.message) << test.name;
    }
}

TEST(EditContext, AllInTheCombinedListGoesToTheUpperPane) {
    const std::string layout =
        R"({"resultCode":"partial","feasible":false,"requestedCount":3,"placedCount":1,"placedRects":)"
        R"([{"moldIndex":2,"xMm":0,"yMm":0,"wMm":300,"hMm":300,"angleMilliDeg":0}],"diagnostics":[]})";
    const std::unique_ptr<Built> built = gBuild(gEditCaseJson(), layout);
    ASSERT_TRUE(built->qOk) << built->message;
    ASSERT_EQ(built->context.layout.upperPlacedRects.size(), 1u);
    EXPECT_EQ(built->context.layout.upperPlacedRects[0].moldIndex, 2);
    EXPECT_EQ(built->context.layout.endPlacements.at(0).iTqMold, 2);

    // They are checked like the pane lists before they move.
    const std::string unknownMold =
        R"({"resultCode":"partial","feasible":false,"requestedCount":3,"placedCount":1,"placedRects":)"
        R"([{"moldIndex":5,"xMm":0,"yMm":0,"wMm":300,"hMm":300,"angleMilliDeg":0}],"diagnostics":[]})";
    const std::unique_ptr<Built> refused = gBuild(gEditCaseJson(), unknownMold);
    EXPECT_FALSE(refused->qOk);
    // Mold 5 is outside 0 to 2. The path uses the list and index the client sent, not the upper
    // list the rectangle would have moved to.
    EXPECT_EQ(refused->path, "$.params.layout.placedRects[0].moldIndex");
}

TEST(EditContext, ParamsReaders) {
    // Ends inside params: each request below appends its own members and closes both objects. The
    // spaces in the layout show whether its text is kept verbatim.
    const std::string head = R"({"params":{"documentId":1,"revision":2,"sequence":3,"case":{},"layout":{ "a": 1 },)";
    TqServeEditParams move;
    const zarntest::TqParamsRequest moveRequest(
        head + R"("pane":"lower2d","rectIndex":2,"targetXMm":12.5,"targetYMm":"-3"}})");
    oServeMoveCheckParams(moveRequest.frame, moveRequest.reader, moveRequest.params, move);
    EXPECT_FALSE(move.qUpperPane);
    EXPECT_EQ(move.rectIndex, 2);
    EXPECT_EQ(move.targetXUm, 12500);
    // A number inside a string is read too: "-3" mm gives -3000 micrometres, just as 12.5 gives
    // 12500.
    EXPECT_EQ(move.targetYUm, -3000);
    EXPECT_EQ(move.layoutText, R"({ "a": 1 })");

    TqServeEditParams added;
    const zarntest::TqParamsRequest addRequest(
        head + R"("action":"placeAdded","dryRun":true,"addedMoldIndexes":[2,"x"],"pane":"lower2d"}})");
    oServeEditActionParams(addRequest.frame, addRequest.reader, addRequest.params, added);
    EXPECT_TRUE(added.qUpperPane);  // no selection is read for added molds
    EXPECT_EQ(added.rectIndex, -1);
    // An entry that is no number becomes 0 and keeps its place, so the list stays two long.
    EXPECT_EQ(added.addedMoldIndexes, (std::vector<std::int32_t>{2, 0}));
    EXPECT_TRUE(added.qDryRun);

    TqServeEditParams rotate;
    const zarntest::TqParamsRequest rotateRequest(
        head + R"("action":"rotate","dryRun":1,"pane":"upper2d","rectIndex":0,"targetAngleMilliDeg":45000}})");
    oServeEditActionParams(rotateRequest.frame, rotateRequest.reader, rotateRequest.params, rotate);
    EXPECT_TRUE(rotate.qUpperPane);
    // The number 1 does not count as true for dryRun.
    EXPECT_FALSE(rotate.qDryRun);
    EXPECT_EQ(rotate.targetAngleMilliDeg, 45000);

    // The id is passed as JSON text and lands unquoted; documentId, revision and sequence come
    // from move, which was filled above.
    EXPECT_EQ(gServeEditContextError("7", move, "$.params.layout", "caseLayoutIdentity", "m"),
              R"({"id":7,"error":{"code":"invalid_state","message":"m","params":{"path":"$.params.layout",)"
              R"("rule":"caseLayoutIdentity","documentId":1,"revision":2,"sequence":3}}})");
}

}  // namespace
}  // namespace edit_context_test
