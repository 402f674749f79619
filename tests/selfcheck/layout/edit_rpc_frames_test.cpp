// The request frames of the edit-method tests byte for byte, the callers' routes (first or last
// "params", fixed or echoed id, preview or apply) and the raw member reader.
#include "selfcheck/layout/edit_rpc_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "factory/factory.h"
#include "factory/layout_case.h"
#include "layout/entry/layout_solver.h"
#include "selfcheck/layout/user_edit_assess_rpc_test.h"
#include "service/layout_result_json.h"

namespace zarncli {
namespace edit_rpc_frames_test {
namespace {

using Ordered = nlohmann::ordered_json;

// Parses into ordered_json so the keys come back in the order the frame writes them. A plain
// nlohmann::json would sort them and list baseDocument before case, hiding a changed member order.
// A frame without params throws from at().
std::vector<std::string> gParamsKeys(const std::string& frame) {
    std::vector<std::string> keys;
    const Ordered parsed = Ordered::parse(frame);
    for (const auto& member : parsed.at("params").items()) keys.push_back(member.key());
    return keys;
}

TEST(EditRpcFrames, FixedTextsHaveTheirLengthsAndParse) {
    // The sizes count bytes of the raw texts, so a stray space or a lost quote shows here before
    // it blurs the frame comparisons below.
    EXPECT_EQ(kEditAssessCaseText.size(), 427u);
    EXPECT_EQ(kEditRpcBindingsText.size(), 169u);
    EXPECT_EQ(kEditAssessFrameHead.size(), 87u);
    EXPECT_EQ(kEditAssessNativeAuthorityFragment.size(), 146u);
    EXPECT_EQ(kEditAssessCopyBProvenanceFragment.size(), 117u);
    // The marker includes its own quotes and colon: 8 bytes for the quoted key, 1 for the colon
    // and 18 for the quoted method name make 27.
    EXPECT_EQ(kEditApplyMethodMarker, R"("method":"layout.editApply")");
    EXPECT_EQ(kEditApplyMethodMarker.size(), 27u);
    // Only the texts that are whole JSON values are listed. The frame head breaks off where the
    // case value begins, so it cannot parse on its own.
    for (const std::string_view text : {kEditAssessCaseText, kEditRpcBindingsText, kEditTransactionCaseText,
                                        kOffsetTransactionCaseText, kOffsetTransactionBindingsText}) {
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    }
    // The transaction case is the assess case under other names.
    std::string renamed{kEditAssessCaseText};
    // The second replacement works on the result of the first, so the final comparison also
    // demands that everything outside the two names matches byte for byte.
    renamed = gReplacedFirst(renamed, "edit-assess-arm", "edit-transaction-arm");
    renamed = gReplacedFirst(renamed, "edit-assess-mold", "edit-transaction-mold");
    EXPECT_EQ(renamed, kEditTransactionCaseText);
    const auto bindings = Ordered::parse(kEditRpcBindingsText);
    // The dump is compact and ordered: spacing in the constant is not compared, but member and
    // array order are. Ordinal 2 comes before ordinal 1, and only copy-b names a moldInstanceId.
    EXPECT_EQ(bindings.dump(),
              R"([{"editInstanceId":"copy-b","moldTypeId":"mold-a","requestOrdinal":2,"moldInstanceId":"physical-b"},)"
              R"({"editInstanceId":"copy-a","moldTypeId":"mold-a","requestOrdinal":1}])");
}

TEST(EditRpcFrames, AssessFramesJoinTheirPiecesVerbatim) {
    // Single letters stand in for JSON pieces, which works only because the builder pastes text
    // without parsing it. The arguments go bindings, case, layout, while the frame writes the case
    // first; all are plain text, so a swap would compile and only this comparison would show it.
    EXPECT_EQ(gEditAssessSolverBaselineFrame("B", "C", "L"),
              std::string(kEditAssessFrameHead) +
                  R"(C,"runtimeBindings":B,"subject":{"kind":"SolverBaseline","operationSequence":0,"layout":L}}})");
    const std::string caseText = "C", bindings = "B", layout = "L";
    // Differs from the solver baseline in its kind and in the unplacedReasons array, which goes
    // inside subject after the layout.
    EXPECT_EQ(gEditAssessAuthorityBaselineFrame({caseText, bindings, layout}, R"(["None"])"),
              std::string(kEditAssessFrameHead) +
                  R"(C,"runtimeBindings":B,"subject":{"kind":"AuthorityBaseline","operationSequence":0,"layout":L,)"
                  R"("unplacedReasons":["None"]}}})");
    // This builder takes the case before the bindings, the reverse of
    // gEditAssessSolverBaselineFrame. The id and documentId come from the head passed in.
    EXPECT_EQ(gSolverBaselineAssessFrame(kOffsetTransactionAssessFrameHead, "C", "B", "L"),
              R"({"id":825,"method":"layout.editAssess","params":{"documentId":"edit-transaction-offset-doc",)"
              R"("case":C,"runtimeBindings":B,"subject":{"kind":"SolverBaseline","operationSequence":0,"layout":L}}})");
}

TEST(EditRpcFrames, TransactionFramesCarryOnlyTheMembersGiven) {
    // The last four arguments are empty, and each then drops its member instead of writing an
    // empty value. The other pieces are real JSON here because gParamsKeys has to parse the frame.
    const std::string bare = gEditTransactionTestFrame("{}", "[]", "layout.editPreview", "{}", "{}", "", "", "", "");
    EXPECT_EQ(bare, R"({"id":822,"method":"layout.editPreview","params":{"case":{},"runtimeBindings":[],)"
                    R"("baseDocument":{},"operation":{}}})");
    EXPECT_EQ(gParamsKeys(bare), (std::vector<std::string>{"case", "runtimeBindings", "baseDocument", "operation"}));

    // With all pieces given, the replacement case R takes the place of F, which appears nowhere in
    // the frame. The fingerprint is passed bare and quoted by the builder, unlike the other
    // pieces, and is written last although it is the sixth argument.
    EXPECT_EQ(gEditTransactionTestFrame("F", "B", "layout.editApply", "D", "O", "sha256:x", "R", "L", "P"),
              R"({"id":822,"method":"layout.editApply","params":{"case":R,"runtimeBindings":B,"baseDocument":D,)"
              R"("baselineDocument":L,"operation":O,"editingPermissions":P,"expectedProposalFingerprint":"sha256:x"}})");

    const std::string caseText = "C", bindings = "B", operation = "O";
    EXPECT_EQ(gOffsetEditTransactionTestFrame({caseText, bindings, operation}, "layout.editApply", "D", "f"),
              R"({"id":826,"method":"layout.editApply","params":{"case":C,"runtimeBindings":B,"baseDocument":D,)"
              R"("operation":O,"expectedProposalFingerprint":"f"}})");
    // An empty fingerprint removes the whole member, including the comma before it.
    EXPECT_EQ(gOffsetEditTransactionTestFrame({caseText, bindings, operation}, "layout.editPreview", "D", ""),
              R"({"id":826,"method":"layout.editPreview","params":{"case":C,"runtimeBindings":B,"baseDocument":D,)"
              R"("operation":O}})");
}

// Each replacement is decided on its own: an empty text means the context's piece is used. In the
// second row only the case becomes c, while B and D still come from the context. The context's
// base document fills baselineDocument, and X is the document to recover.
TEST(EditRpcFrames, RecoveryFrameFallsBackToItsContextPerPiece) {
    const std::string caseText = "C", bindings = "B", base = "D";
    const TqEditRecoveryFrameContext context{caseText, bindings, base};
    const struct {
        const char* replacementCase;
        const char* replacementBindings;
        const char* replacementBaseline;
        const char* params;
    } cases[] = {
        {"", "", "", R"("case":C,"runtimeBindings":B,"baselineDocument":D,"document":X)"},
        {"c", "", "", R"("case":c,"runtimeBindings":B,"baselineDocument":D,"document":X)"},
        {"", "[]", "", R"("case":C,"runtimeBindings":[],"baselineDocument":D,"document":X)"},
        {"c", "b", "d", R"("case":c,"runtimeBindings":b,"baselineDocument":d,"document":X)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gEditRecoveryTestFrame(context, "X", c.replacementCase, c.replacementBindings, c.replacementBaseline),
                  std::string(R"({"id":827,"method":"layout.editRecover","params":{)") + c.params + "}}");
    }
    EXPECT_EQ(gEditRoutingProbe("layout.editApply"), R"({"id":824,"method":"layout.editApply","params":{}})");
}

// Footprints are matched by moldIndex. The upper list is searched first, its last match wins, and
// the lower list counts only when the upper has none.
TEST(EditRpcFrames, PlacementOperationTakesTheLastUpperFootprintBeforeTheLower) {
    TqLayoutResult layout;
    TqFootprintRect rect;
    rect.moldIndex = 1;
    rect.xUm = -5;
    rect.yUm = 7;
    rect.angleMilliDeg = 90000;
    layout.lowerPlacedRects = {rect};
    // Only the lower list holds mold 1 so far. The footprint's yUm of 7 is written as the pose's
    // zUm.
    EXPECT_EQ(gEditRpcPlacementOperation(layout, 1),
              R"({"kind":"PlaceInstance","editInstanceId":"copy-a","pose":{"side":"Lower","xUm":-5,"zUm":7,)"
              R"("angleMilliDeg":90000}})");
    // Both upper footprints match mold 1, at xUm -5 and 11. Getting 11 shows that the last one is
    // taken, and the side shows that the lower footprint, still present, is passed over.
    layout.upperPlacedRects = {rect, rect};
    layout.upperPlacedRects.back().xUm = 11;
    EXPECT_EQ(gEditRpcPlacementOperation(layout, 1),
              R"({"kind":"PlaceInstance","editInstanceId":"copy-a","pose":{"side":"Upper","xUm":11,"zUm":7,)"
              R"("angleMilliDeg":90000}})");
    // No footprint has index 0, which gives an empty text and not an operation with an empty pose.
    EXPECT_EQ(gEditRpcPlacementOperation(layout, 0), "");
}

using TqCaller = std::function<std::string(std::string_view)>;

// One row per direct route: the method goes into the test frame, idText is the id the caller
// answers with whatever the frame says, and missingParams is the exact exception text.
struct TqDirectCaller {
    const char* name;
    TqCaller call;
    const char* method;
    const char* idText;
    const char* missingParams;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<TqDirectCaller>& gDirectCallers() {
    static const std::vector<TqDirectCaller> callers = {
        {"assess", gEditAssessDirectResponse, "layout.editAssess", "815", "editAssess test frame has no params"},
        {"transaction assess", gTransactionAssessDirectResponse, "layout.editAssess", "821",
         "editAssess test frame has no params"},
        {"transaction", gEditTransactionDirectResponse, "layout.editPreview", "822",
         "edit transaction test frame has no params"},
        {"recovery", gEditRecoveryDirectResponse, "layout.editRecover", "827", "edit recovery test frame has no params"},
    };
    return callers;
}

// Catches std::runtime_error only. A JSON library exception is not derived from it, so it escapes
// and fails the test instead of passing for the caller's own message. The placeholder makes a call
// that returns normally show up as a readable mismatch.
std::string gThrownText(const TqCaller& call, std::string_view frame) {
    try {
        (void)call(frame);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "<no exception>";
}

// The first missing member an answer names, read from its error params.
std::string gMissingPath(const std::string& answer) {
    // An answer without error params throws here, so a successful answer cannot be taken for one
    // that names no member.
    const nlohmann::json parsed = nlohmann::json::parse(answer);
    return parsed.at("error").at("params").value("path", std::string());
}

TEST(EditRpcCallers, DirectCallersTakeTheFirstParamsAndAnswerWithTheirOwnId) {
    for (const TqDirectCaller& caller : gDirectCallers()) {
        SCOPED_TRACE(caller.name);
        // The object is left open so that each check below can add its own tail. Id 5 belongs to
        // no caller in the table, so an echoed id would be noticed.
        const std::string head = std::string(R"({"id":5,"method":")") + caller.method + R"(")";
        EXPECT_EQ(gThrownText(caller.call, head + "}"), caller.missingParams);
        // Member names are case-sensitive: "Params" counts as no params at all.
        EXPECT_EQ(gThrownText(caller.call, head + R"(,"Params":{}})"), caller.missingParams);

        const std::string empty = caller.call(head + R"(,"params":{}})");
        EXPECT_EQ(nlohmann::json::parse(empty).at("id").dump(), caller.idText) << empty;
        // The same frame with a second params that supplies the first missing member: the direct
        // path still reads the first one and answers alike.
        const std::string doubled = caller.call(head + R"(,"params":{},"params":{"case":{},"documentId":"d"}})");
        EXPECT_EQ(gMissingPath(doubled), gMissingPath(empty)) << doubled;
    }
}

TEST(EditRpcCallers, DispatcherEchoesTheFrameIdAndTakesTheLastParams) {
    const std::string first = gEditTransactionServeResponse(R"({"id":77,"method":"layout.editRecover","params":{}})");
    EXPECT_EQ(nlohmann::json::parse(first).at("id"), 77) << first;
    // The first params supplies a case and the last is empty. Naming the same missing member as
    // the plain empty frame shows that the last one was read.
    const std::string last = gEditAssessServeResponse(
        R"({"id":"x","method":"layout.editRecover","params":{"case":{}},"params":{}})");
    EXPECT_EQ(nlohmann::json::parse(last).at("id"), "x") << last;
    EXPECT_EQ(gMissingPath(last), gMissingPath(first)) << last;
    // The same frame on the direct route reads the first params, finds the case there and so names
    // a different missing member.
    const std::string direct =
        gEditRecoveryDirectResponse(R"({"id":"x","method":"layout.editRecover","params":{"case":{}},"params":{}})");
    EXPECT_NE(gMissingPath(direct), gMissingPath(first)) << direct;

    const std::string version = gEditAssessServeResponse(kEditAssessVersionFrame);
    EXPECT_EQ(nlohmann::json::parse(version).at("id"), 816) << version;
    EXPECT_NE(version.find(R"("layoutEditAssessmentSchema":"zarn.layout.edit-assessment.v1")"), std::string::npos);
}

TEST(EditRpcCallers, TransactionCallerIsAnApplyOnlyUnderTheApplyMarker) {
    TqSolverSettings settings;
    TqFactory factory;
    const std::string caseText{kEditTransactionCaseText};
    const std::string bindings{kEditRpcBindingsText};
    // The read comes before the solve because it is handed the settings and factory that the
    // solver then works with.
    const TqLayoutRequest request = gLayoutRequestFromJsonText(caseText, &settings, nullptr, factory);
    const std::string layout = gServeLayoutJson(TqLayoutSolver(factory).gSolve(request, &settings),
                                                TqLengthUnit::Millimetres);
    // The base document is produced by assessing the solved layout, then cut out of the answer as
    // raw text so it can be pasted into the edit frames unchanged.
    const std::string base = gEditRpcDocument(gTransactionAssessDirectResponse(
        gSolverBaselineAssessFrame(kTransactionAssessFrameHead, caseText, bindings, layout)));
    // Stops here because an empty base would leave baseDocument without a value and make the later
    // frames invalid JSON.
    ASSERT_FALSE(base.empty());
    const struct {
        const char* method;
        const char* phase;
    } cases[] = {{"layout.editPreview", R"("phase":"Preview")"}, {"layout.editApply", R"("phase":"Apply")"}};
    for (const auto& c : cases) {
        // The offset frame carries id 826; the direct caller answers 822 all the same.
        const std::string operation{kSetAsideCopyAOperation};
        // The two frames differ only in their method, so the method alone accounts for the phase.
        // With an empty fingerprint the apply frame carries no expectedProposalFingerprint, and
        // its answer still names the Apply phase.
        const std::string answer =
            gEditTransactionDirectResponse(gOffsetEditTransactionTestFrame({caseText, bindings, operation}, c.method, base, ""));
        EXPECT_EQ(nlohmann::json::parse(answer).at("id"), 822) << answer;
        EXPECT_NE(answer.find(c.phase), std::string::npos) << answer;
    }
}

TEST(EditRpcReader, RawValuesFollowTheFirstKeyAndOnlyObjects) {
    // Both result and n are repeated on purpose: n is 3 first, then 4, and 5 in the second result.
    // Reading 3 shows that the first key wins at each level.
    const std::string answer =
        R"({"id":1,"result":{"proposalFingerprint":"sha256:ab","document":{"a":[1, 2]},"n":3,"list":[{"k":1}],)"
        R"("n":4},"result":{"n":5}})";
    // Values come back as written: strings keep their quotes and [1, 2] keeps its space. A path
    // that tries to step into an array or a number gives an empty text, as do a missing key and an
    // empty path.
    const struct {
        std::vector<std::string> keys;
        const char* raw;
    } cases[] = {
        {{"result", "proposalFingerprint"}, R"("sha256:ab")"},
        {{"result", "document"}, R"({"a":[1, 2]})"},
        {{"result", "n"}, "3"},
        {{"result", "list"}, R"([{"k":1}])"},
        {{"result", "list", "k"}, ""},
        {{"result", "n", "k"}, ""},
        {{"result", "missing"}, ""},
        {{"id"}, "1"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(gJsonRawValueAtPath(answer, c.keys), c.raw) << c.keys.size();
    // Unlike the raw reader, this helper returns the fingerprint without quotes, the form the
    // frame builders expect.
    EXPECT_EQ(gEditRpcProposalFingerprint(answer), "sha256:ab");
    EXPECT_EQ(gEditRpcDocument(answer), R"({"a":[1, 2]})");

    const std::string error = R"({"id":1,"error":{"code":"invalid_state","message":"m","params":{}}})";
    EXPECT_EQ(gJsonRawValueAtPath(error, {"result", "proposalFingerprint"}), "");
    EXPECT_EQ(gEditRpcProposalFingerprint(error), "");
    EXPECT_EQ(gEditRpcDocument(error), "");
    // Text that is not JSON throws, whereas an absent member gives an empty text, so callers can
    // tell the two apart.
    EXPECT_ANY_THROW((void)gJsonRawValueAtPath("not json", {"result"}));
}

}  // namespace
}  // namespace edit_rpc_frames_test
}  // namespace zarncli
