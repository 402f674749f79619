// The frames of the edit-assessment and edit-transaction tests written as lines to one running
// `zarncli serve`, each built from the answers before it: the same needles must hold over the
// request loop as on the in-process paths, the refused operation sequences must be answered
// with an error envelope (never a result) and the loop must survive them and exit cleanly.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "factory/factory.h"
#include "factory/layout_case.h"
#include "layout/entry/layout_solver.h"
#include "selfcheck/layout/edit_rpc_frames.h"
#include "selfcheck/layout/user_edit_assess_rpc_test.h"
#include "selfcheck/layout/user_edit_transaction_rpc_test.h"
#include "service/layout_result_json.h"
#include "support/serve_session.h"

namespace zarncli {
namespace user_edit_rpc_serve_test {
namespace {

// The parse is handed the address of settings and the solver then reads the same object, so the
// parse has to come first. Factory and settings are locals, so two solves of one case text, such
// as the baseline and the unplaced copy below, start from the same state.
TqLayoutResult gSolvedCase(std::string_view caseText) {
    TqSolverSettings settings;
    TqFactory factory;
    const TqLayoutRequest request = gLayoutRequestFromJsonText(caseText, &settings, nullptr, factory);
    return TqLayoutSolver(factory).gSolve(request, &settings);
}

// The unit matters to the edits further down: they search the text for keys such as "wMm" and
// "xMm", and would leave it unchanged if the lengths were written under other keys.
std::string gMillimetreText(const TqLayoutResult& layout) { return gServeLayoutJson(layout, TqLengthUnit::Millimetres); }

// Takes any range whose elements convert to string_view. Each needle gets its own EXPECT, so one
// missing fragment does not hide the next, and the whole answer is printed with it. An empty range
// passes, and the order of the needles in the answer is not checked.
template <class Needles>
void oExpectAll(const std::string& answer, const Needles& needles, const char* step) {
    for (const std::string_view needle : needles) {
        EXPECT_NE(answer.find(needle), std::string::npos) << step << " lacks " << needle << "\n" << answer;
    }
}
// A braced list cannot deduce the template parameter above, so calls with literal needles need
// this overload.
void oExpectAll(const std::string& answer, std::initializer_list<std::string_view> needles, const char* step) {
    // The explicit template argument picks the template; a plain call would choose this overload
    // again and recurse without end.
    oExpectAll<std::initializer_list<std::string_view>>(answer, needles, step);
}

// The value text of the first `key` at or after `from` replaced by `value`.
std::string gWithValue(std::string text, std::string_view key, std::string_view value, std::size_t from = 0) {
    const std::size_t at = text.find(key, from);
    // A missing key gives the text back unchanged, and so does a `from` of npos, which is what a
    // failed find passes in. The frame then goes out unaltered and the refusal expected by the
    // caller does not come.
    if (at == std::string::npos) return text;
    const std::size_t begin = at + key.size();
    // The value is taken to run to the next comma, so it must be a scalar with another member
    // after it: "wMm":300,"dMm":200 becomes "wMm":999999,"dMm":200. For the last member of an
    // object the closing brace would be replaced too.
    const std::size_t comma = text.find(',', begin);
    text.replace(begin, (comma == std::string::npos ? text.size() : comma) - begin, value);
    return text;
}

// The steps depend on each other: documents and fingerprints cut from one answer go into later
// frames, so moving a step means checking where its answer is used. The expected refusals are
// mixed in with accepted calls, which shows that the loop still answers after each of them.
TEST(UserEditRpcServe, EditFramesThroughOneServeProcess) {
    const std::string assessCase{kEditAssessCaseText};
    const std::string caseText{kEditTransactionCaseText};
    const std::string bindings{kEditRpcBindingsText};
    const std::string layout = gMillimetreText(gSolvedCase(assessCase));
    const TqLayoutResult solved = gSolvedCase(caseText);
    // One session serves the whole test; the exit code is read from it only in the last step.
    zarntest::TqServeSession serve;

    // Assessment of the solver baseline, then authority baselines with their provenance.
    const std::string bound = serve.gRoundTrip(gEditAssessSolverBaselineFrame(bindings, assessCase, layout));
    oExpectAll(bound, kEditAssessSolverBaselineFragments, "solver baseline");
    oExpectAll(bound, {kEditAssessNativeAuthorityFragment}, "solver baseline");
    // The needles prove presence but not order. If copy-a were missing, its find would give npos,
    // the largest value, and the comparison would fail.
    EXPECT_LT(bound.find(R"("editInstanceId":"copy-a")"), bound.find(R"("editInstanceId":"copy-b")"));

    // Solved afresh and then emptied by hand. Counts, rectangles and end placements are cleared
    // together so that the layout does not contradict itself, and the two unplaced indexes pair
    // with the two entries of the reason array sent with it.
    TqLayoutResult unplaced = gSolvedCase(assessCase);
    unplaced.placedCount = unplaced.upperPlacedCount = unplaced.lowerPlacedCount = 0;
    unplaced.placedRects.clear();
    unplaced.upperPlacedRects.clear();
    unplaced.lowerPlacedRects.clear();
    unplaced.endPlacements.clear();
    unplaced.unplacedRectIndexes = {0, 1};
    const std::string unplacedText = gMillimetreText(unplaced);
    // Kept as a named text because the sequence checks below alter a copy of it instead of
    // building a new frame.
    const std::string stagedFrame =
        gEditAssessAuthorityBaselineFrame({assessCase, bindings, unplacedText}, R"(["QuantityAdded","UserSetAside"])");
    oExpectAll(serve.gRoundTrip(stagedFrame),
               {kEditAssessCopyBProvenanceFragment, R"("state":"Staged","unplacedReason":"QuantityAdded")",
                R"("state":"Staged","unplacedReason":"UserSetAside")"},
               "staged provenance");
    // For an unplaced instance "None" is no usable reason, so the override is refused under its
    // own rule.
    oExpectAll(serve.gRoundTrip(gEditAssessAuthorityBaselineFrame({assessCase, bindings, unplacedText},
                                                                  R"(["None","None"])")),
               {R"("rule":"invalid_unplaced_reason_override")"}, "None reasons");
    // 2147483647 is the largest signed 32-bit value and must still be accepted. The revision of
    // the answer follows the sequence sent: 2 gives "revision":2,"operationSequence":2.
    for (const std::string_view accepted : {"2", "2147483647"}) {
        const std::string value(accepted);
        const std::string answer =
            serve.gRoundTrip(gReplacedFirst(stagedFrame, R"("operationSequence":0)", R"("operationSequence":)" + value));
        oExpectAll(answer, {R"("revision":)" + value + R"(,"operationSequence":)" + value}, "accepted sequence");
    }
    // One past the 32-bit maximum, a negative number, a fraction and a number written as a string:
    // each has to be refused, not wrapped, rounded or converted.
    for (const std::string_view refused : {"2147483648", "-1", "0.5", R"("1")"}) {
        const std::string answer = serve.gRoundTrip(
            gReplacedFirst(stagedFrame, R"("operationSequence":0)", R"("operationSequence":)" + std::string(refused)));
        // Parsed instead of searched, because the point is which members stand at the top of the
        // envelope; the word "result" could also occur inside an error text.
        const nlohmann::json parsed = nlohmann::json::parse(answer);
        EXPECT_TRUE(parsed.contains("error") && !parsed.contains("result")) << refused << "\n" << answer;
    }

    // Baselines that contradict the case.
    std::string armText = layout;
    // Position 1 is just behind the opening brace; the trailing comma joins the new member to
    // those that follow.
    armText.insert(1, R"("radiusMm":1,)");
    oExpectAll(serve.gRoundTrip(gEditAssessSolverBaselineFrame(bindings, assessCase, armText)),
               {R"("rule":"layout_arm_geometry_mismatch")"}, "arm geometry");
    std::string widthText = layout;
    // The key is 6 characters and the new value 6 more, so at + 12 resumes right behind the
    // replaced value. With a value of another length the step has to change as well.
    for (std::size_t at = widthText.find(R"("wMm":)"); at != std::string::npos; at = widthText.find(R"("wMm":)", at + 12)) {
        widthText = gWithValue(widthText, R"("wMm":)", "999999", at);
    }
    oExpectAll(serve.gRoundTrip(gEditAssessSolverBaselineFrame(bindings, assessCase, widthText)),
               {R"("rule":"caseLayoutIdentity")"}, "rectangle extents");
    // The search starts at the end object, so the "xMm" values of rectangles written before it
    // stay as solved and only the end state contradicts the case.
    const std::string endText = gWithValue(layout, R"("xMm":)", "1234", layout.find(R"("end":{"placements":[)"));
    oExpectAll(serve.gRoundTrip(gEditAssessSolverBaselineFrame(bindings, assessCase, endText)),
               {R"("path":"$.params.subject.layout.end")"}, "end state");

    // Preview, apply, restore and recovery of a set-aside.
    const std::string base = gEditRpcDocument(serve.gRoundTrip(
        gSolverBaselineAssessFrame(kTransactionAssessFrameHead, caseText, bindings, gMillimetreText(solved))));
    // Every later transaction starts from this document or from one derived from it, so an empty
    // text ends the test here instead of failing each step for the same reason.
    ASSERT_FALSE(base.empty());
    // Case and bindings are fixed; the optional arguments default to empty views, and a call names
    // only what it varies. The views may point at temporaries, which live until the round trip has
    // returned.
    const auto transaction = [&](std::string_view method, std::string_view document, std::string_view operation,
                                 std::string_view fingerprint = {}, std::string_view replacementCase = {},
                                 std::string_view baseline = {}, std::string_view permissions = {}) {
        return serve.gRoundTrip(gEditTransactionTestFrame(caseText, bindings, method, document, operation, fingerprint,
                                                          replacementCase, baseline, permissions));
    };
    // The baseline is always the first bound document, while `current` is the one to be recovered.
    // Replacing the case or the bindings makes them disagree with that baseline.
    const auto recovery = [&](std::string_view current, std::string_view replacementCase = {},
                              std::string_view replacementBindings = {}) {
        return serve.gRoundTrip(
            gEditRecoveryTestFrame({caseText, bindings, base}, current, replacementCase, replacementBindings, {}));
    };
    const std::string preview = transaction("layout.editPreview", base, kSetAsideCopyAOperation);
    oExpectAll(preview, kEditPreviewNeedles, "preview");
    const std::string fingerprint = gEditRpcProposalFingerprint(preview);
    // Apply repeats the document and operation of the preview and adds its fingerprint. The two
    // answers must then carry the same fingerprint text, compared raw.
    const std::string apply = transaction("layout.editApply", base, kSetAsideCopyAOperation, fingerprint);
    oExpectAll(apply, {R"("phase":"Apply","status":"Applied")"}, "apply");
    EXPECT_EQ(gJsonRawValueAtPath(apply, {"result", "proposalFingerprint"}),
              gJsonRawValueAtPath(preview, {"result", "proposalFingerprint"}));
    const std::string applied = gEditRpcDocument(apply);
    ASSERT_FALSE(applied.empty()) << apply;

    // A restore needs the baseline passed in next to the current document. It counts as one more
    // edit: revision and sequence go on to 2.
    const std::string restore =
        transaction("layout.editPreview", applied, kRestoreSolverBaselineOperation, {}, {}, base);
    oExpectAll(restore, {R"("status":"Accepted")", R"("revision":2,"operationSequence":2)"}, "restore preview");
    // The operation must come back exactly as it was sent, spacing and member order included.
    EXPECT_EQ(gJsonRawValueAtPath(restore, {"result", "operation"}), kRestoreSolverBaselineOperation);
    oExpectAll(transaction("layout.editApply", applied, kRestoreSolverBaselineOperation,
                           gEditRpcProposalFingerprint(restore), {}, base),
               {R"("phase":"Apply","status":"Applied")"}, "restore apply");
    oExpectAll(recovery(applied), kEditRecoveryNeedles, "recovery");
    // An empty bindings array no longer matches the molds of the case in number.
    oExpectAll(recovery(applied, {}, "[]"), {R"("code":"invalid_state")", R"("recoveryError":"target_mold_count_mismatch")"},
               "binding count");
    // Moves the first pose that has a side and leaves the rest of the document as the service
    // wrote it, so the refusal comes from the altered coordinate alone.
    const std::string forged = gWithValue(applied, R"("xUm":)", "123456", applied.find(R"("pose":{"side":")"));
    oExpectAll(recovery(forged), {R"("code":"invalid_state")", R"("recoveryError":"current_document_invalid")"},
               "forged pose");

    // Placements and refusals.
    const std::string target = gEditRpcPlacementOperation(solved, 1);
    // Both operations come from the solved layout, by index. Against the document with copy-a set
    // aside, index 1 is accepted and index 0 runs into a solid.
    const std::string conflict = gEditRpcPlacementOperation(solved, 0);
    ASSERT_FALSE(target.empty());
    ASSERT_FALSE(conflict.empty());
    oExpectAll(transaction("layout.editPreview", applied, target), {R"("status":"Accepted")", R"("kind":"PlaceInstance")"},
               "target placement");
    // A rejected preview is still a result with a document and a fingerprint; both are used again
    // below.
    const std::string rejected = transaction("layout.editPreview", applied, conflict);
    oExpectAll(rejected, {R"("status":"Rejected")", R"("code":"solid_overlap")"}, "overlap");
    const std::string armed = transaction("layout.editPreview", applied, conflict, {}, {}, {}, kArmedConflictPermissions);
    oExpectAll(armed, {R"("status":"AppliedWithWarnings")", R"("allowMoldConflicts":true)"}, "armed preview");
    // The permissions have to be sent again with the apply, next to the fingerprint of the armed
    // preview.
    oExpectAll(transaction("layout.editApply", applied, conflict, gEditRpcProposalFingerprint(armed), {}, {},
                           kArmedConflictPermissions),
               {R"("phase":"Apply","status":"AppliedWithWarnings")"}, "armed apply");
    // Recovery validates the document of a rejected preview but keeps the overlap in its strict
    // assessment: "Validated" does not mean that the layout is free of violations.
    oExpectAll(recovery(gEditRpcDocument(rejected)),
               {R"("schema":"zarn.layout.edit-recovery.v1")", R"("status":"Validated")",
                R"("strictAssessment":{"status":"Invalid")", R"("code":"solid_overlap")"},
               "evidence");
    // The fingerprint is the right one here, so the refusal shows that a matching fingerprint
    // alone does not let a rejected proposal through.
    oExpectAll(transaction("layout.editApply", applied, conflict, gEditRpcProposalFingerprint(rejected)),
               {R"("code":"invalid_state")", R"("transactionError":"strict_assessment_rejected")"}, "strict rejection");
    // The text has the "sha256:" prefix and 64 digits, so it is refused as a mismatch and not for
    // its form.
    oExpectAll(transaction("layout.editApply", base, kSetAsideCopyAOperation, "sha256:" + std::string(64, '0')),
               {R"("code":"fingerprint_mismatch")", R"("transactionError":"proposal_fingerprint_mismatch")"},
               "stale fingerprint");
    // One kilogram more on a mold is enough to make documents bound to the old case stale. A
    // transaction reports this for its base document, a recovery for its baseline.
    const std::string changedCase = gReplacedFirst(caseText, R"("weightKg":25)", R"("weightKg":26)");
    oExpectAll(transaction("layout.editPreview", base, kSetAsideCopyAOperation, {}, changedCase),
               {R"("code":"invalid_state")", R"("transactionError":"base_document_stale")"}, "changed case");
    oExpectAll(recovery(applied, changedCase), {R"("code":"invalid_state")", R"("recoveryError":"baseline_document_stale")"},
               "changed case recovery");

    // The offset arm keeps its selected riser through every method.
    TqLayoutResult offset = gSolvedCase(kOffsetTransactionCaseText);
    // Set by hand on the solved result before it is written as text. 470000 µm is 470 mm, and the
    // needles below look for both forms.
    offset.offsetArmRiserHeightUm = 470000;
    const std::string offsetCase{kOffsetTransactionCaseText};
    const std::string offsetBindings{kOffsetTransactionBindingsText};
    const std::string offsetOperation{kOffsetSetAsideOperation};
    const std::string offsetBound = serve.gRoundTrip(gSolverBaselineAssessFrame(
        kOffsetTransactionAssessFrameHead, offsetCase, offsetBindings, gMillimetreText(offset)));
    oExpectAll(offsetBound, {R"("selectedRiserHeightUm":470000)", R"("offsetArmRiserHeightUm":470000)"}, "offset assess");
    const std::string offsetBase = gEditRpcDocument(offsetBound);
    const TqOffsetEditTransactionContext context{offsetCase, offsetBindings, offsetOperation};
    const std::string offsetPreview =
        serve.gRoundTrip(gOffsetEditTransactionTestFrame(context, "layout.editPreview", offsetBase, {}));
    oExpectAll(offsetPreview,
               {R"("status":"Accepted")", R"("selectedRiserHeightUm":470000)", R"("offsetArmRiserHeightUm":470000)",
                R"("offsetArmRiserHeightMm":470)"},
               "offset preview");
    const std::string offsetApply = serve.gRoundTrip(gOffsetEditTransactionTestFrame(
        context, "layout.editApply", offsetBase, gEditRpcProposalFingerprint(offsetPreview)));
    oExpectAll(offsetApply,
               {R"("phase":"Apply","status":"Applied")", R"("selectedRiserHeightUm":470000)",
                R"("offsetArmRiserHeightMm":470)"},
               "offset apply");
    // The default case, bindings and baseline are all replaced here, since the offset document
    // belongs to none of them.
    oExpectAll(serve.gRoundTrip(gEditRecoveryTestFrame({caseText, bindings, base}, gEditRpcDocument(offsetApply),
                                                       offsetCase, offsetBindings, offsetBase)),
               {R"("status":"Validated")", R"("selectedRiserHeightUm":470000)", R"("offsetArmRiserHeightMm":470)"},
               "offset recovery");
    // Only the first occurrence is changed, by 1 mm, so the document no longer agrees with what it
    // was bound to.
    const std::string foreign =
        gReplacedFirst(offsetBase, R"("offsetArmRiserHeightUm":470000)", R"("offsetArmRiserHeightUm":471000)");
    oExpectAll(serve.gRoundTrip(gOffsetEditTransactionTestFrame(context, "layout.editPreview", foreign, {})),
               {R"("code":"invalid_state")", R"("transactionError":"base_document_stale")"}, "foreign riser");

    // Versions and routes, then a clean end of the loop.
    const std::string version = serve.gRoundTrip(std::string(kEditTransactionVersionFrame));
    oExpectAll(version,
               {R"("layoutEditAssessmentSchema":"zarn.layout.edit-assessment.v1")",
                R"("layoutEditTransactionSchema":"zarn.layout.edit-transaction.v1")",
                R"("layoutEditRecoverySchema":"zarn.layout.edit-recovery.v1")"},
               "version");
    for (const std::string& probe : {gEditRoutingProbe("layout.editAssess"), gEditRoutingProbe("layout.editPreview"),
                                     gEditRoutingProbe("layout.editApply"), std::string(kEditRecoveryRoutingProbe)}) {
        // Other errors are fine here, as a probe only asks whether the method is routed.
        EXPECT_EQ(serve.gRoundTrip(probe).find(R"("code":"method_not_found")"), std::string::npos) << probe;
    }
    // Has to stay last, because no frame can be sent after it. Exit code 0 shows that none of the
    // refusals above marked the run as failed.
    EXPECT_EQ(serve.gCloseAndWait(), 0);
}

}  // namespace
}  // namespace user_edit_rpc_serve_test
}  // namespace zarncli
