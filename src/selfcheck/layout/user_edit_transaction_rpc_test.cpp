/*
 * Drives the edit transaction through request frames and judges the answers by the text they
 * contain. A case is solved, editAssess turns the solved layout into a base document, and the
 * sections preview, apply and recover edits on it. The straight-arm sections must run first,
 * because they store the applied document that the placement and refusal sections build on.
 * Failures are collected in one shared record, and the offset-arm sections run only while that
 * record is still empty.
 */
#include "selfcheck/layout/user_edit_transaction_rpc_test.h"

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "factory/factory.h"
#include "factory/layout_case.h"
#include "factory/layout_result.h"
#include "foundation/utf8.h"
#include "geometry/asset_identity.h"
#include "layout/entry/layout_solver.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/layout/edit_rpc_frames.h"
#include "service/layout_result_json.h"

namespace zarncli {

namespace {

constexpr std::string_view kPreview = "layout.editPreview";
constexpr std::string_view kApply = "layout.editApply";
// The closing quote after Applied matters: without it an answer of AppliedWithWarnings would match
// too. Phase and status are one needle, so they must stand next to each other in the answer.
constexpr std::string_view kApplied = R"("phase":"Apply","status":"Applied")";
constexpr std::string_view kAccepted = R"("status":"Accepted")";
constexpr std::string_view kInvalidState = R"("code":"invalid_state")";

// One riser in three places of an answer: the bound selection and the layout in micrometres, the
// projection in millimetres, where 470000 becomes 470.
constexpr std::string_view kBoundRiserUm = R"("selectedRiserHeightUm":470000)";
constexpr std::string_view kLayoutRiserUm = R"("offsetArmRiserHeightUm":470000)";
constexpr std::string_view kProjectionRiserMm = R"("offsetArmRiserHeightMm":470)";

// The needles may occur in any order and are looked for independently. An empty answer fails,
// which the sections rely on when an earlier step produced no text.
bool qContainsAll(std::string_view answer, std::initializer_list<std::string_view> needles) {
    for (const std::string_view needle : needles) {
        if (!qEditRpcContains(answer, needle)) return false;
    }
    return true;
}

// Fingerprints are tested with the check for geometry asset ids, so both must keep the same text
// form. This says nothing about whether the value is the right one.
bool qValidFingerprint(std::string_view fingerprint) { return qTqGeometryAssetId(fingerprint); }

// Serves to compare two answers with each other; the form of the fingerprint is checked
// separately.
std::string gRawFingerprint(std::string_view answer) {
    return gJsonRawValueAtPath(answer, {"result", "proposalFingerprint"});
}

// The working texts of one run; the base document never changes once bound.
struct TqTransactionRun {
    TqCliLayoutTestResult record;
    const std::string caseText{kEditTransactionCaseText};
    const std::string bindingsText{kEditRpcBindingsText};
    const std::string setAside{kSetAsideCopyAOperation};
    TqLayoutResult solved;
    std::string baseDocument;
    // Stays empty until an editApply answer carries a document. The later sections test for that
    // before they use it.
    std::string appliedDocument;

    void oFail(std::wstring text) { record.errors.push_back(std::move(text)); }
    void oFailUtf8(std::string_view text) { record.errors.push_back(gWideFromUtf8(text)); }

    // Stores nothing, so a caller keeps the answer it needs for the next step. The case text comes
    // from the run unless replacementCase is given, which is how a base document is confronted
    // with a case it was not built from.
    std::string gTransaction(std::string_view method, std::string_view base, std::string_view operation,
                             std::string_view fingerprint = {}, std::string_view replacementCase = {},
                             std::string_view baseline = {}, std::string_view permissions = {}) const {
        return gEditTransactionDirectResponse(gEditTransactionTestFrame(
            caseText, bindingsText, method, base, operation, fingerprint, replacementCase, baseline, permissions));
    }
    // The run's own case, bindings and base document always form the baseline side; the
    // replacements apply to the current side. An empty text means no replacement, whereas "[]" is
    // a real replacement by a list without bindings.
    std::string gRecovery(std::string_view current, std::string_view replacementCase = {},
                          std::string_view replacementBindings = {}, std::string_view replacementBaseline = {}) const {
        return gEditRecoveryDirectResponse(gEditRecoveryTestFrame({caseText, bindingsText, baseDocument}, current,
                                                                  replacementCase, replacementBindings,
                                                                  replacementBaseline));
    }
};

// Reads the case into the factory and solves it; a standard exception becomes the failure text
// behind `label`.
bool qSolved(const std::string& caseText, TqFactory& factory, TqLayoutResult& solved, TqCliLayoutTestResult& record,
             const wchar_t* label) {
    try {
        // Reading the case fills both the settings and the factory, and the solver has to work
        // with these same two objects.
        TqSolverSettings settings;
        const TqLayoutRequest request = gLayoutRequestFromJsonText(caseText, &settings, nullptr, factory);
        const TqLayoutSolver solver(factory);
        solved = solver.gSolve(request, &settings);
    } catch (const std::exception& error) {
        // `solved` keeps its earlier content when something is thrown, so callers must go by the
        // return value.
        record.errors.push_back(label + gWideFromUtf8(error.what()));
        return false;
    }
    return true;
}

// Sections 3 to 10: the set-aside previewed and applied, the baseline restored on top of it, and
// the applied document recovered, refused with no bindings and refused with a forged pose.
void oStraightTransactionSections(TqTransactionRun& run) {
    const std::string preview = run.gTransaction(kPreview, run.baseDocument, run.setAside);
    for (const std::string_view needle : kEditPreviewNeedles) {
        if (!qEditRpcContains(preview, needle)) run.oFailUtf8(std::string("editPreview response omitted ") += needle);
    }
    const std::string previewFingerprint = gEditRpcProposalFingerprint(preview);
    if (!qValidFingerprint(previewFingerprint)) run.oFail(L"editPreview omitted its proposal fingerprint");

    // The apply gets the base document and the operation again, not the preview's result. Equal
    // fingerprints in the two answers therefore show that the server computed the same proposal
    // twice.
    const std::string apply = run.gTransaction(kApply, run.baseDocument, run.setAside, previewFingerprint);
    if (!qEditRpcContains(apply, kApplied) || gRawFingerprint(apply) != gRawFingerprint(preview)) {
        run.oFail(L"editApply did not recompute and apply the exact preview proposal");
    }
    run.appliedDocument = gEditRpcDocument(apply);
    // Everything below works on the applied document; without one, appliedDocument stays empty for
    // the later sections as well.
    if (run.appliedDocument.empty()) {
        run.oFail(L"editApply omitted the proposed document");
        return;
    }

    // The transaction starts from the applied document, while the base document is passed
    // separately as the baseline to return to.
    const std::string restore = run.gTransaction(kPreview, run.appliedDocument, kRestoreSolverBaselineOperation, {},
                                                 {}, run.baseDocument);
    const std::string restoreFingerprint = gEditRpcProposalFingerprint(restore);
    // Restoring counts as a further edit: the set-aside was the first step and this is the second,
    // so revision and sequence go forward to 2 instead of falling back. The operation must also
    // come back exactly as it was sent.
    if (!qContainsAll(restore, {kAccepted, R"("revision":2,"operationSequence":2)"}) ||
        gJsonRawValueAtPath(restore, {"result", "operation"}) != kRestoreSolverBaselineOperation ||
        !qValidFingerprint(restoreFingerprint)) {
        run.oFail(L"editPreview did not restore the immutable solver baseline");
    } else if (!qEditRpcContains(run.gTransaction(kApply, run.appliedDocument, kRestoreSolverBaselineOperation,
                                                  restoreFingerprint, {}, run.baseDocument),
                                 kApplied)) {
        run.oFail(L"editApply did not commit the solver-baseline reset");
    }

    const std::string recovery = run.gRecovery(run.appliedDocument);
    for (const std::string_view needle : kEditRecoveryNeedles) {
        if (!qEditRpcContains(recovery, needle)) {
            run.oFailUtf8((std::string("editRecover response omitted ") += needle) + ": " + recovery);
        }
    }

    // The applied document is unchanged here; the empty binding list alone has to cause the
    // refusal.
    if (!qContainsAll(run.gRecovery(run.appliedDocument, {}, "[]"),
                      {kInvalidState, R"("recoveryError":"target_mold_count_mismatch")"})) {
        run.oFail(L"editRecover binding-count failure diverged from the engine boundary");
    }

    std::string forged = run.appliedDocument;
    // The pattern includes the opening of an object with a side, so an instance without a pose is
    // passed over and the first placed one is found.
    const std::size_t pose = forged.find(R"("pose":{"side":")");
    const std::size_t x = pose == std::string::npos ? std::string::npos : forged.find(R"("xUm":)", pose);
    if (x == std::string::npos) return;
    // The key with its quotes and colon is six characters long, so this is the first character of
    // the number.
    const std::size_t valueBegin = x + 6;
    const std::size_t comma = forged.find(',', valueBegin);
    // Changes the number up to the next comma and nothing else: "xUm":-300000, would become
    // "xUm":123456, while the fingerprints keep the old content. That is why the document is
    // expected to be invalid in itself rather than stale.
    forged.replace(valueBegin, (comma == std::string::npos ? forged.size() : comma) - valueBegin, "123456");
    if (!qContainsAll(run.gRecovery(forged), {kInvalidState, R"("recoveryError":"current_document_invalid")"})) {
        run.oFail(L"editRecover accepted a forged pose with stale fingerprints");
    }
}

// Sections 11 to 15 on the applied document: the set-aside copy placed again at a solver pose,
// and on top of its twin as an overlap that is rejected, kept as an armed warning, recovered as
// evidence and refused on apply. None of them runs without an applied document.
void oPlacementSections(TqTransactionRun& run) {
    // Index 1 yields the pose the solver gave the copy that was set aside, which is free again
    // after the apply. Index 0, used further down, yields the pose its twin still occupies.
    const std::string target = gEditRpcPlacementOperation(run.solved, 1);
    if (target.empty()) {
        run.oFail(L"transaction RPC fixture did not place the target copy");
    } else if (!run.appliedDocument.empty() &&
               !qContainsAll(run.gTransaction(kPreview, run.appliedDocument, target),
                             {kAccepted, R"("kind":"PlaceInstance")"})) {
        run.oFail(L"editPreview did not accept the exact licensed restore pose");
    }

    const std::string conflict = gEditRpcPlacementOperation(run.solved, 0);
    if (conflict.empty()) return;
    // Declared outside the block because the recovery and the last apply below both need this
    // answer.
    std::string rejected;
    if (!run.appliedDocument.empty()) {
        rejected = run.gTransaction(kPreview, run.appliedDocument, conflict);
        // A rejected proposal is still a regular answer, not an error: its document and
        // fingerprint are used below.
        if (!qContainsAll(rejected, {R"("status":"Rejected")", R"("code":"solid_overlap")"})) {
            run.oFail(L"editPreview did not return the rejected overlap proposal");
        }
        // Same base and operation as the rejected preview, now with permissions. It is a proposal
        // of its own, so the apply must use the fingerprint from this answer and send the same
        // permissions again.
        const std::string armed =
            run.gTransaction(kPreview, run.appliedDocument, conflict, {}, {}, {}, kArmedConflictPermissions);
        const std::string armedFingerprint = gEditRpcProposalFingerprint(armed);
        if (!qContainsAll(armed, {R"("status":"AppliedWithWarnings")", R"("allowMoldConflicts":true)"}) ||
            !qValidFingerprint(armedFingerprint)) {
            run.oFail(L"editPreview did not retain an armed overlap warning");
        } else if (!qEditRpcContains(run.gTransaction(kApply, run.appliedDocument, conflict, armedFingerprint, {}, {},
                                                      kArmedConflictPermissions),
                                     R"("phase":"Apply","status":"AppliedWithWarnings")")) {
            run.oFail(L"editApply did not commit its armed overlap warning");
        }
    }

    // Each missing step passes on an empty text, so the search below fails and records the failure
    // without a check of its own.
    const std::string refusedDocument = rejected.empty() ? std::string() : gEditRpcDocument(rejected);
    const std::string evidence = refusedDocument.empty() ? std::string() : run.gRecovery(refusedDocument);
    // Both statuses are expected together: Validated says that the document could be recovered,
    // Invalid is the verdict on its geometry.
    if (!qContainsAll(evidence, {R"("schema":"zarn.layout.edit-recovery.v1")", R"("status":"Validated")",
                                 R"("strictAssessment":{"status":"Invalid")", R"("code":"solid_overlap")"})) {
        run.oFail(L"editRecover did not preserve a strict-Invalid draft as evidence");
    }

    // Sends the rejected proposal's own fingerprint and no permissions, so the refusal must come
    // from the strict assessment and not from a mismatch.
    if (!run.appliedDocument.empty() &&
        !qContainsAll(run.gTransaction(kApply, run.appliedDocument, conflict, gEditRpcProposalFingerprint(rejected)),
                      {kInvalidState, R"("transactionError":"strict_assessment_rejected")"})) {
        run.oFail(L"editApply bypassed the strict rejected proposal");
    }
}

// Sections 16 to 19: a stale fingerprint, a changed case, the version document and the routes.
void oRefusalAndRoutingSections(TqTransactionRun& run) {
    // It has the complete form of a fingerprint, so the expected refusal is the mismatch with the
    // recomputed proposal and not one about a malformed value.
    const std::string staleFingerprint = "sha256:" + std::string(64, '0');
    if (!qContainsAll(run.gTransaction(kApply, run.baseDocument, run.setAside, staleFingerprint),
                      {R"("code":"fingerprint_mismatch")", R"("transactionError":"proposal_fingerprint_mismatch")"})) {
        run.oFail(L"editApply did not reject a stale proposal fingerprint");
    }

    // One weight goes from 25 to 26 while the base document stays as it was, so the document no
    // longer belongs to the case it is sent with.
    const std::string changedCase = gReplacedFirst(run.caseText, R"("weightKg":25)", R"("weightKg":26)");
    if (!qContainsAll(run.gTransaction(kPreview, run.baseDocument, run.setAside, {}, changedCase),
                      {kInvalidState, R"("transactionError":"base_document_stale")"})) {
        run.oFail(L"editPreview trusted a base document against changed case authority");
    }
    // The same changed case is given to recovery, which has its own error name for it. A missing
    // applied document counts as a failure here, not as a reason to skip.
    if (run.appliedDocument.empty() ||
        !qContainsAll(run.gRecovery(run.appliedDocument, changedCase),
                      {kInvalidState, R"("recoveryError":"baseline_document_stale")"})) {
        run.oFail(L"editRecover silently rebound changed case authority");
    }

    // From here on the frames pass through the serve dispatch, unlike the direct responses above,
    // so the routing itself is tested.
    const std::string version = gEditTransactionServeResponse(kEditTransactionVersionFrame);
    if (!qEditRpcContains(version, R"("layoutEditTransactionSchema":"zarn.layout.edit-transaction.v1")")) {
        run.oFail(L"version.get did not advertise the fixed edit-transaction schema");
    }
    if (!qEditRpcContains(version, R"("layoutEditRecoverySchema":"zarn.layout.edit-recovery.v1")")) {
        run.oFail(L"version.get did not advertise the fixed edit-recovery schema");
    }

    constexpr std::string_view kNotFound = R"("code":"method_not_found")";
    // Any answer other than method_not_found passes, errors included; the probes ask only whether
    // the method is known.
    for (const std::string_view method : {kPreview, kApply}) {
        if (qEditRpcContains(gEditTransactionServeResponse(gEditRoutingProbe(method)), kNotFound)) {
            run.oFailUtf8(std::string("serve dispatch did not route ") += method);
        }
    }
    if (qEditRpcContains(gEditTransactionServeResponse(kEditRecoveryRoutingProbe), kNotFound)) {
        run.oFail(L"serve dispatch did not route layout.editRecover");
    }
}

// Sections 20 to 26: the offset arm with its selected riser, once the straight arm passed.
void oOffsetArmSections(TqTransactionRun& run) {
    // A factory and a layout of its own keep the offset case apart from the straight one held in
    // the run.
    TqFactory factory;
    TqLayoutResult solved;
    const std::string caseText{kOffsetTransactionCaseText};
    const std::string bindingsText{kOffsetTransactionBindingsText};
    const std::string operation{kOffsetSetAsideOperation};
    if (qSolved(caseText, factory, solved, run.record, L"Offset-arm transaction RPC fixture did not solve: ")) {
        // The riser is set on the solved layout by hand and must be there before the layout is
        // written into the assess frame below, since the base document takes it from that text.
        solved.offsetArmRiserHeightUm = 470000;
    }
    // Stops on any failure so far, whether from the straight-arm sections or from the solve just
    // above, which has already recorded its own text.
    if (!run.record.errors.empty()) return;

    const std::string bound = gTransactionAssessDirectResponse(gSolverBaselineAssessFrame(
        kOffsetTransactionAssessFrameHead, caseText, bindingsText, gServeLayoutJson(solved, TqLengthUnit::Millimetres)));
    const std::string offsetBase = gEditRpcDocument(bound);
    // The bound selection and the layout must both show 470000; without that base the remaining
    // checks would have nothing to preserve.
    if (!qContainsAll(bound, {kBoundRiserUm, kLayoutRiserUm})) {
        run.oFail(L"editAssess did not bind the licensed selected Offset-arm riser");
        return;
    }

    const TqOffsetEditTransactionContext context{caseText, bindingsText, operation};
    const std::string preview =
        gEditTransactionDirectResponse(gOffsetEditTransactionTestFrame(context, kPreview, offsetBase, {}));
    const std::string previewFingerprint = gEditRpcProposalFingerprint(preview);
    if (!qContainsAll(preview, {kAccepted, kBoundRiserUm, kLayoutRiserUm, kProjectionRiserMm}) ||
        !qValidFingerprint(previewFingerprint)) {
        run.oFail(L"editPreview did not preserve the selected Offset-arm riser");
    } else {
        const std::string apply = gEditTransactionDirectResponse(
            gOffsetEditTransactionTestFrame(context, kApply, offsetBase, previewFingerprint));
        if (!qContainsAll(apply, {kApplied, kBoundRiserUm, kProjectionRiserMm})) {
            run.oFail(L"editApply did not preserve the selected Offset-arm riser");
        }
        const std::string offsetApplied = gEditRpcDocument(apply);
        // The baseline side is the straight-arm run, while the offset case, bindings and base
        // document are given as replacements. The riser must therefore come from the replacement
        // side. With no applied document the text stays empty and the check below fails.
        const std::string recovery =
            offsetApplied.empty()
                ? std::string()
                : gEditRecoveryDirectResponse(gEditRecoveryTestFrame({run.caseText, run.bindingsText, run.baseDocument},
                                                                     offsetApplied, caseText, bindingsText,
                                                                     offsetBase));
        if (!qContainsAll(recovery, {R"("status":"Validated")", kBoundRiserUm, kProjectionRiserMm})) {
            run.oFail(L"editRecover did not preserve the licensed selected Offset-arm riser");
        }
    }

    // Alters only the layout's riser, by 1000, and leaves the bound selection at 470000. The
    // document then disagrees with what was bound and must be refused as stale.
    const std::string foreign = gReplacedFirst(offsetBase, kLayoutRiserUm, R"("offsetArmRiserHeightUm":471000)");
    if (!qContainsAll(gEditTransactionDirectResponse(gOffsetEditTransactionTestFrame(context, kPreview, foreign, {})),
                      {kInvalidState, R"("transactionError":"base_document_stale")"})) {
        run.oFail(L"editPreview accepted an unlicensed selected Offset-arm riser");
    }
}

}  // namespace

TqCliLayoutTestResult gUserEditTransactionRpcTest() {
    TqTransactionRun run;
    run.record.title = L"layout.editPreview and layout.editApply recompute one fixed-v3 proposal";
    TqFactory factory;
    if (!qSolved(run.caseText, factory, run.solved, run.record, L"transaction RPC fixture did not solve: ")) {
        return run.record;
    }
    // The layout goes into the frame as the serve format writes it, in millimetres, so the base
    // document is made from transmitted text and not from the solved object.
    const std::string assess = gTransactionAssessDirectResponse(gSolverBaselineAssessFrame(
        kTransactionAssessFrameHead, run.caseText, run.bindingsText,
        gServeLayoutJson(run.solved, TqLengthUnit::Millimetres)));
    run.baseDocument = gEditRpcDocument(assess);
    if (run.baseDocument.empty()) {
        // Includes the whole answer, because the reason for a missing document can only be found
        // there.
        run.oFailUtf8("transaction RPC fixture did not produce a base document: " + assess);
        return run.record;
    }
    oStraightTransactionSections(run);
    oPlacementSections(run);
    oRefusalAndRoutingSections(run);
    oOffsetArmSections(run);
    oFinishLayoutTestResult(run.record);
    return run.record;
}

}  // namespace zarncli
