// layout.editAssess: the params reader, every refusal of the handler, and the baseline built
// from a layout the client holds, hand-written or answered by layout.solve.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "service/layout/edit_assess_handler.h"
#include "service/layout/layout_handlers.h"
#include "support/edit_case_fixtures.h"
#include "support/error_text.h"
#include "support/params_request.h"

namespace edit_assess_handler_test {
namespace {

using namespace zarncli;

// The order matters: tank, drum and box stand at positions 0, 1 and 2, the same indexes that the
// layout below uses for its molds. The refusals report these positions as bindingIndex. Only the
// drum carries a mold instance id, so both forms of a binding are read.
constexpr char kBindings[] =
    R"([{"editInstanceId":"tank","moldTypeId":"Tank","requestOrdinal":1},)"
    R"({"editInstanceId":"drum","moldTypeId":"Drum","requestOrdinal":1,"moldInstanceId":"D-7"},)"
    R"({"editInstanceId":"box","moldTypeId":"Box","requestOrdinal":1}])";
// Repeats the two pane rectangles, upper one first, with the same positions and angles. It is kept
// apart from the layout so that the refusals can cut it out or swap its order, and it ends in a
// comma because more members follow it.
constexpr char kEnd[] = R"("end":{"placements":[{"iTqMold":0,"xMm":0,"zMm":0,"qUpper":true,"angleMilliDeg":90000},)"
                        R"({"iTqMold":1,"xMm":100,"zMm":0,"qUpper":false,"angleMilliDeg":0}]},)";

// The case's tank crosswise on the upper spider, the drum on the lower one and the box left
// unplaced, as a client holds it after a solve on the 2600 mm arm.
std::string gClientLayout() {
    // The indexes 0, 1 and 2 each appear once, either in a pane or in the unplaced list, and the
    // requested count is their total. An edit that breaks this partition makes the baseline tests
    // fail with a refusal.
    return R"({"resultCode":"partial","feasible":false,"requestedCount":3,"placedCount":2,"radiusMm":1300,)"
           R"("upperPlacedRects":[{"moldIndex":0,"xMm":0,"yMm":0,"wMm":500,"hMm":400,"angleMilliDeg":90000}],)"
           R"("lowerPlacedRects":[{"moldIndex":1,"xMm":100,"yMm":0,"wMm":600,"hMm":600,"angleMilliDeg":0}],)" +
           std::string(kEnd) +
           R"("unplacedRectIndexes":[2],"clearanceMetrics":{"solveClearanceMm":0},"diagnostics":[]})";
}

// The subject members are pasted directly before the layout member, so they must be empty or end
// in a comma. The default case and layout belong together; a test that passes another case must
// pass a layout that fits it.
std::string gFrame(const std::string& subjectMembers, const std::string& layout = gClientLayout(),
                   const std::string& caseText = zarntest::gEditCaseJson()) {
    return R"({"id":5,"params":{"documentId":"doc-1","case":)" + caseText + R"(,"runtimeBindings":)" + kBindings +
           R"(,"subject":{)" + subjectMembers + R"("layout":)" + layout + "}}}";
}

// The id is handed over as JSON text, so the answer carries the number 5 and not a string.
std::string gAssess(const std::string& frame) {
    const zarntest::TqParamsRequest request(frame);
    return gHandleServeEditAssess(request.frame, request.reader, "5", request.params);
}

// Changes the first occurrence only, so the text searched for must be specific enough to hit the
// intended member. Throwing when it is absent keeps a case from running on an unchanged frame
// after a fixture has been edited.
std::string gReplaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("fixture lacks " + from);
    return text.replace(at, from.size(), to);
}

// The sequence is here on purpose: a solver baseline has to ignore it, which the baseline test
// shows by expecting revision 0.
constexpr char kSolverSubject[] = R"("kind":"SolverBaseline","operationSequence":7,)";

// The operation sequence is read for an authority baseline only. For a solver baseline it may be
// 7, a string or absent, and the result is 0 each time. The accepted authority values include both
// ends of the range, 0 and 2147483647.
TEST(EditAssessParams, Reading) {
    const struct {
        const char* subject;
        std::int32_t operationSequence;
    } accepted[] = {
        {R"("kind":"SolverBaseline","operationSequence":7,)", 0},
        {R"("kind":"SolverBaseline","operationSequence":"x",)", 0},
        {R"("kind":"SolverBaseline",)", 0},
        {R"("kind":"AuthorityBaseline","operationSequence":7,)", 7},
        {R"("kind":"AuthorityBaseline","operationSequence":0,)", 0},
        {R"("kind":"AuthorityBaseline","operationSequence":2147483647,)", 2147483647},
    };
    for (const auto& test : accepted) {
        const zarntest::TqParamsRequest request(gFrame(test.subject));
        TqServeEditAssessParams params;
        oServeEditAssessParams(request.frame, request.reader, request.params, params);
        EXPECT_EQ(params.operationSequence, test.operationSequence) << test.subject;
        EXPECT_EQ(params.documentId, "doc-1");
        // The case and the layout are kept as the very text of the frame, not parsed and written
        // again, so they compare equal character by character.
        EXPECT_EQ(params.caseText, zarntest::gEditCaseJson());
        EXPECT_EQ(params.layoutText, gClientLayout());
        ASSERT_EQ(params.runtimeBindings.size(), 3u);
        EXPECT_EQ(params.runtimeBindings[1].moldInstanceId, "D-7");
        EXPECT_TRUE(params.unplacedReasons.empty());
    }

    const zarntest::TqParamsRequest reasons(
        gFrame(R"("kind":"SolverBaseline","unplacedReasons":["UserSetAside","None","QuantityAdded"],)"));
    TqServeEditAssessParams params;
    oServeEditAssessParams(reasons.frame, reasons.reader, reasons.params, params);
    // The reader accepts None like the other names and keeps their order. Whether a reason suits
    // its mold is decided later by the handler, which refuses None for a mold that is not placed.
    EXPECT_EQ(params.unplacedReasons, (std::vector<TqUserEditUnplacedReason>{TqUserEditUnplacedReason::UserSetAside,
                                                                             TqUserEditUnplacedReason::None,
                                                                             TqUserEditUnplacedReason::QuantityAdded}));

    // Reading failures throw; the request service answers them as its internal error.
    const std::string sequenceMessage = "AuthorityBaseline operationSequence must be an integer in 0..2147483647";
    // The number must be written as a plain integer: 1e3 is refused although its value is 1000,
    // and 2147483648 is one past the upper end. The remaining frames give a member the wrong JSON
    // type.
    const struct {
        std::string frame;
        std::string error;
    } refused[] = {
        {gFrame(R"("kind":"AuthorityBaseline","operationSequence":2147483648,)"), sequenceMessage},
        {gFrame(R"("kind":"AuthorityBaseline","operationSequence":-1,)"), sequenceMessage},
        {gFrame(R"("kind":"AuthorityBaseline","operationSequence":1.5,)"), sequenceMessage},
        {gFrame(R"("kind":"AuthorityBaseline","operationSequence":1e3,)"), sequenceMessage},
        {gFrame(R"("kind":"AuthorityBaseline","operationSequence":"3",)"), sequenceMessage},
        {gFrame(R"("kind":"SolverBaseline","unplacedReasons":"None",)"), "JSON value must be an array"},
        {gFrame(R"("kind":"SolverBaseline","unplacedReasons":[1],)"), "expected json string"},
        {gFrame(R"("kind":7,)"), "expected json string"},
        {gReplaced(gFrame(kSolverSubject), R"("documentId":"doc-1")", R"("documentId":1)"), "expected json string"},
        {gReplaced(gFrame(kSolverSubject), R"("subject":{)", R"("subject":"x","other":{)"),
         "JSON value must be an object"},
    };
    for (const auto& test : refused) {
        const zarntest::TqParamsRequest request(test.frame);
        TqServeEditAssessParams ignored;
        const std::string error = zarntest::gErrorText(
            [&] { oServeEditAssessParams(request.frame, request.reader, request.params, ignored); });
        // Only the start of the message is compared, so detail added after it does not break the
        // test.
        EXPECT_EQ(error.substr(0, test.error.size()), test.error) << test.frame;
        // The handler lets the reader's exception pass instead of turning it into an error answer.
        // This separates a member of the wrong type from a missing one, which the handler answers
        // as invalid_params.
        EXPECT_THROW(gHandleServeEditAssess(request.frame, request.reader, "5", request.params), std::exception);
    }
}

TEST(EditAssessHandler, BuildsTheSolverBaseline) {
    const nlohmann::json answer = nlohmann::json::parse(gAssess(gFrame(kSolverSubject)));
    ASSERT_TRUE(answer.contains("result")) << answer.dump();
    EXPECT_EQ(answer["id"], 5);
    const nlohmann::json& result = answer["result"];
    EXPECT_EQ(result["schema"], "zarn.layout.edit-assessment.v1");
    EXPECT_EQ(result["assessment"],
              nlohmann::json::parse(R"({"scope":"IdentityAndAuthority","status":"Bound",)"
                                    R"("authorityCompleteness":"Complete","unresolvedStagedAuthorityCount":0,)"
                                    R"("strictStatus":"NotAssessed","completeStrictAssessment":false})"));
    // A solver baseline starts at revision 0 whatever sequence the subject carries.
    const nlohmann::json& document = result["document"];
    EXPECT_EQ(document["documentId"], "doc-1");
    EXPECT_EQ(document["revision"], 0);
    EXPECT_EQ(document["operationSequence"], 0);
    // Only the length of the fingerprint is fixed here, so a change in the document's content does
    // not require a new expected value.
    EXPECT_EQ(document["documentFingerprint"].get<std::string>().size(), 71u);
    ASSERT_EQ(document["instances"].size(), 3u);
    // The instances do not follow the order of the bindings: the box is bound last and comes
    // first. Code that needs a certain instance should find it by its id. The box is Staged
    // because the layout leaves it unplaced.
    EXPECT_EQ(document["instances"][0]["editInstanceId"], "box");
    EXPECT_EQ(document["instances"][0]["state"], "Staged");
    EXPECT_EQ(document["instances"][1]["editInstanceId"], "drum");
    EXPECT_EQ(document["instances"][1]["pose"]["side"], "Lower");
    // The projection is the client's layout normalised by the engine; the document keeps the
    // arm's figures.
    EXPECT_EQ(result["layoutProjection"]["end"]["placements"].size(), 2u);
    // The client's layout has no such count, so its presence shows that the projection was
    // produced by the engine and is not an echo of the input.
    EXPECT_EQ(result["layoutProjection"]["upperPlacedCount"], 1);
    // The layout states 1300 mm, which becomes 1300000 micrometres. It states no sphere radius, so
    // that figure comes from the case: half of the 3000 mm rotation envelope is 1500 mm.
    EXPECT_EQ(document["layoutContext"]["radiusUm"], 1300000);
    EXPECT_EQ(document["layoutContext"]["sphereRadiusUm"], 1500000);

    const nlohmann::json authority =
        nlohmann::json::parse(gAssess(gFrame(R"("kind":"AuthorityBaseline","operationSequence":7,)")));
    // For an authority baseline the subject's sequence becomes both the revision and the operation
    // sequence of the document.
    EXPECT_EQ(authority["result"]["document"]["revision"], 7);
    EXPECT_EQ(authority["result"]["document"]["operationSequence"], 7);

    // A layout that states no spider radius is not held against the arm.
    const nlohmann::json unstated =
        nlohmann::json::parse(gAssess(gFrame(kSolverSubject, gReplaced(gClientLayout(), R"("radiusMm":1300,)", ""))));
    // Compares the whole document, fingerprint included, so leaving out the radius must change
    // nothing in it.
    EXPECT_EQ(unstated["result"]["document"], document);
}

// A case changes one thing in a frame that is otherwise accepted, so the refusal can be traced to
// that change. Refusals by the document builder share one message and differ only in the rule and
// the indexes, so the params carry the real distinction. With a duplicated edit instance id it is
// the later binding, index 2, that is named.
TEST(EditAssessHandler, Refusals) {
    const std::string layout = gClientLayout();
    // Holds the same two placements as the accepted layout, lower one first. Its refusal shows
    // that the end is compared with the panes by position, upper before lower, and not as a set.
    const std::string swappedEnd =
        R"("end":{"placements":[{"iTqMold":1,"xMm":100,"zMm":0,"qUpper":false,"angleMilliDeg":0},)"
        R"({"iTqMold":0,"xMm":0,"zMm":0,"qUpper":true,"angleMilliDeg":90000}]},)";
    const std::string caseText = zarntest::gEditCaseJson();
    const struct {
        const char* name;
        std::string frame;
        const char* message;  // nullptr: the case reader's own text
        // Exact JSON text, because it is matched against the raw answer line. The member order and
        // the absence of spaces count.
        const char* params;
    } cases[] = {
        {"missing member", gReplaced(gFrame(kSolverSubject), R"("runtimeBindings")", R"("bindings")"),
         "runtimeBindings is required", R"({"path":"$.params.runtimeBindings","rule":"required"})"},
        {"missing subject member", gReplaced(gFrame(kSolverSubject), R"("layout":)", R"("plan":)"),
         "subject.layout is required", R"({"path":"$.params.subject.layout","rule":"required"})"},
        {"authority baseline without its sequence", gFrame(R"("kind":"AuthorityBaseline",)"),
         "subject.operationSequence is required", R"({"path":"$.params.subject.operationSequence","rule":"required"})"},
        {"unreadable case", gFrame(kSolverSubject, layout, gReplaced(caseText, "case.v3", "case.v9")), nullptr,
         R"({"path":"$.params.case","rule":"zarn.layout.case.v3"})"},
        {"layout that is not an object", gFrame(kSolverSubject, "[1]"), nullptr,
         R"({"path":"$.params.case","rule":"zarn.layout.case.v3"})"},
        {"context refusal", gFrame(kSolverSubject, gReplaced(layout, R"("hMm":400)", R"("hMm":401)")),
         "layout rectangle dimensions do not match its case mold",
         R"({"path":"$.params.subject.layout.upperPlacedRects[0]","rule":"caseLayoutIdentity"})"},
        {"requested count", gFrame(kSolverSubject, gReplaced(layout, R"("requestedCount":3)", R"("requestedCount":4)")),
         "layout requestedCount does not match the case target molds",
         R"({"path":"$.params.subject.layout.requestedCount","rule":"caseLayoutIdentity"})"},
        {"radius a micrometre off", gFrame(kSolverSubject, gReplaced(layout, "1300", "1300.001")),
         "solver baseline geometry contradicts the selected arm",
         R"({"path":"$.params.subject.layout.radiusMm","rule":"layout_arm_geometry_mismatch"})"},
        {"end missing", gFrame(kSolverSubject, gReplaced(layout, kEnd, "")),
         "solver baseline end placements contradict its pane rectangles",
         R"({"path":"$.params.subject.layout.end","rule":"caseLayoutIdentity"})"},
        {"end in another order", gFrame(kSolverSubject, gReplaced(layout, kEnd, swappedEnd)),
         "solver baseline end placements contradict its pane rectangles",
         R"({"path":"$.params.subject.layout.end","rule":"caseLayoutIdentity"})"},
        // The sphere radius is left to the builder, which refuses it without a binding.
        {"sphere radius of another arm",
         gFrame(kSolverSubject, gReplaced(layout, R"("radiusMm":1300,)", R"("radiusMm":1300,"sphereRadiusMm":1700,)")),
         "solver baseline edit document is invalid",
         R"({"path":"$.params.subject.layout","rule":"layout_arm_geometry_mismatch"})"},
        {"empty document id", gReplaced(gFrame(kSolverSubject), R"("documentId":"doc-1")", R"("documentId":"")"),
         "solver baseline edit document is invalid",
         R"({"path":"$.params.subject.layout","rule":"invalid_document_id"})"},
        {"box neither placed nor unplaced",
         gFrame(kSolverSubject, gReplaced(layout, R"("unplacedRectIndexes":[2],)", "")),
         "solver baseline edit document is invalid",
         R"({"path":"$.params.runtimeBindings[2]","rule":"incomplete_layout_partition","bindingIndex":2,)"
         R"("layoutIndex":2})"},
        {"unplaced box overridden as placed",
         gFrame(R"("kind":"SolverBaseline","unplacedReasons":["None","None","None"],)"),
         "solver baseline edit document is invalid",
         R"({"path":"$.params.runtimeBindings[2]","rule":"invalid_unplaced_reason_override","bindingIndex":2,)"
         R"("layoutIndex":2})"},
        {"duplicate edit instance",
         gReplaced(gFrame(kSolverSubject), R"("editInstanceId":"box")", R"("editInstanceId":"tank")"),
         "solver baseline edit document is invalid",
         R"({"path":"$.params.runtimeBindings[2]","rule":"duplicate_edit_instance_id","bindingIndex":2})"},
    };
    for (const auto& test : cases) {
        const nlohmann::json answer = nlohmann::json::parse(gAssess(test.frame));
        ASSERT_TRUE(answer.contains("error")) << test.name << ": " << answer.dump();
        EXPECT_EQ(answer["id"], 5) << test.name;
        const nlohmann::json& error = answer["error"];
        EXPECT_EQ(error["code"], "invalid_params") << test.name;
        // Where no message is given, the code and the params are still checked, so a reworded
        // reader text does not fail the case.
        if (test.message != nullptr) {
            EXPECT_EQ(error["message"], std::string(test.message)) << test.name;
        }
        // The params members are compared in the order they were written.
        const std::string line = gAssess(test.frame);
        // The parsed answer cannot show the order, since nlohmann::json sorts object members by
        // key. The frame is therefore assessed a second time for its raw text, and the match at
        // the end of the line also proves that params is the last member of the error.
        EXPECT_TRUE(line.ends_with(",\"params\":" + std::string(test.params) + "}}")) << test.name << ": " << line;
    }
}

// The road a client takes: the layout that layout.solve answered, sent back with bindings in
// target order, is the baseline. On the offset arm the rotation envelope is an odd number of
// micrometres, whose half the document keeps rounded down.
TEST(EditAssessHandler, BaselineOfASolvedLayout) {
    const std::string straight = zarntest::gEditCaseJson();
    // The whole run of arm members is swapped in one replacement. If the case fixture words its
    // arm differently, gReplaced throws here before anything is solved.
    const std::string offset = gReplaced(
        straight,
        R"("armType":"Straight","straightSpiderDiameterMm":2600,"rotationEnvelopeDiameterMm":3000,)"
        R"("centerDeadHeightMm":400)",
        R"("armType":"offsetArm","offsetArmSpiderDiameterMm":1500,"offsetArmVertDiameterMm":3150.001,)"
        R"("rotationEnvelopeDiameterMm":3150.001,"offsetArmSpiderYOffsetMm":300,"offsetArmRiserHeightsMm":[470])");
    const struct {
        const char* name;
        std::string caseText;
        // Half the rotation envelope in whole micrometres. The straight arm's 3000 mm gives
        // 1500000; the offset arm's 3150.001 mm is 3150001 micrometres, whose half, 1575000.5,
        // becomes 1575000.
        std::int64_t sphereRadiusUm;
    } cases[] = {{"straight arm", straight, 1500000}, {"offset arm", offset, 1575000}};
    for (const auto& test : cases) {
        const zarntest::TqParamsRequest solve(
            R"({"id":1,"params":{"documentId":"d","revision":0,"sequence":0,"case":)" + test.caseText + "}}");
        const nlohmann::json solved =
            nlohmann::json::parse(gHandleServeLayout(solve.frame, solve.reader, "1", solve.params));
        // Access through at() throws when the solve was refused, so the test stops here with a
        // clear cause and does not send on a layout that is not there. The reference points into
        // the parsed answer, which has to outlive it.
        const nlohmann::json& layout = solved.at("result").at("layout");

        const nlohmann::json answer =
            nlohmann::json::parse(gAssess(gFrame(kSolverSubject, layout.dump(), test.caseText)));
        ASSERT_TRUE(answer.contains("result")) << test.name << ": " << answer.dump();
        const nlohmann::json& document = answer["result"]["document"];
        int placed = 0;
        // A placed mold is in state Candidate. Each match adds 1, and the total must equal the
        // count the solver stated, whatever number of molds it managed to place.
        for (const nlohmann::json& instance : document["instances"]) placed += instance["state"] == "Candidate";
        EXPECT_EQ(placed, layout["placedCount"]) << test.name;
        // The placements must come back equal in value and order, so normalising a layout that the
        // engine itself produced leaves its end unchanged.
        EXPECT_EQ(answer["result"]["layoutProjection"]["end"], layout["end"]) << test.name;
        EXPECT_EQ(document["layoutContext"]["sphereRadiusUm"], test.sphereRadiusUm) << test.name;
    }
}

}  // namespace
}  // namespace edit_assess_handler_test
