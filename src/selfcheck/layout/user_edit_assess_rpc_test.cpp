/*
 * Solves one two-copy case and replays its layout, unchanged or altered on purpose, through the
 * edit-assessment handler, judging the answers by text fragments. The solve comes first because
 * the sections read its factory, request, settings or layout, and a failed solve ends the test.
 * The solver-baseline section must then run before the contradiction and routing sections, since
 * it writes the solved layout text they start from. Two sections leave the frame handler aside:
 * one calls the baseline builder directly to see its error codes, the other goes through serve
 * dispatch. Failures collect in one record, so one wrong answer does not hide the next.
 */
#include "selfcheck/layout/user_edit_assess_rpc_test.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "factory/factory.h"
#include "factory/layout_case.h"
#include "factory/layout_geometry.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "factory/mold_orientation.h"
#include "foundation/json_reader.h"
#include "foundation/utf8.h"
#include "layout/edit/user_edit_baseline.h"
#include "layout/entry/layout_solver.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/layout/edit_rpc_frames.h"
#include "service/layout_result_json.h"

namespace zarncli {

namespace {

// One reason per copy, by position: the first entry belongs to copy 0, the second to copy 1.
constexpr std::string_view kStagedReasons = R"(["QuantityAdded","UserSetAside"])";
constexpr std::string_view kNoneReasons = R"(["None","None"])";
// 130.624 degrees; 130624 % 90000 leaves 40624, so no swap of width and depth can stand in for the
// turned extents.
constexpr std::int32_t kFreeRotationMilliDeg = 130624;


// These fragments match only while the answer is compact JSON with state written directly before
// unplacedReason; a space or a member in between makes the search fail.
constexpr std::string_view kStagedQuantityAdded = R"("state":"Staged","unplacedReason":"QuantityAdded")";
constexpr std::string_view kStagedUserSetAside = R"("state":"Staged","unplacedReason":"UserSetAside")";

// The working values every section reads.
struct TqAssessRun {
    TqCliLayoutTestResult record;
    std::string caseText{kEditAssessCaseText};
    std::string bindingsText{kEditRpcBindingsText};
    TqSolverSettings settings;
    TqFactory factory;
    TqLayoutRequest request;
    TqLayoutResult solved;
    // Empty until the solver-baseline section has run.
    std::string solvedText;

    void oFail(std::wstring text) { record.errors.push_back(std::move(text)); }
    std::string gAuthorityFrame(const std::string& layoutText, std::string_view reasons) const {
        // Case, bindings and layout are all std::string, so a swapped order would compile
        // unnoticed. The solver frame below takes them in a different order: bindings, case,
        // layout.
        return gEditAssessAuthorityBaselineFrame({caseText, bindingsText, layoutText}, reasons);
    }
    std::string gSolverFrame(const std::string& layoutText) const {
        return gEditAssessSolverBaselineFrame(bindingsText, caseText, layoutText);
    }
};

bool qFixtureSolved(TqAssessRun& run) {
    try {
        // Parsing fills the settings and the factory as well as the request. The request names
        // molds by index in that factory, so the three belong together in later calls.
        run.request = gLayoutRequestFromJsonText(run.caseText, &run.settings, nullptr, run.factory);
        const TqLayoutSolver solver(run.factory);
        run.solved = solver.gSolve(run.request, &run.settings);
    } catch (const std::exception& error) {
        run.oFail(L"the edit-assess fixture did not solve: " + gWideFromUtf8(error.what()));
        return false;
    }
    return true;
}

void oSolverBaselineAnswer(TqAssessRun& run) {
    run.solvedText = gServeLayoutJson(run.solved, TqLengthUnit::Millimetres);
    const std::string answer = gEditAssessDirectResponse(run.gSolverFrame(run.solvedText));
    try {
        (void)TqServeJsonReader{answer}.gRootMembers();
    } catch (const std::exception& error) {
        run.oFail(L"the edit-assessment response is not JSON: " + gWideFromUtf8(error.what()));
    }
    for (const std::string_view fragment : kEditAssessSolverBaselineFragments) {
        if (!qEditRpcContains(answer, fragment)) {
            run.oFail(L"edit-assessment response omitted " + gWideFromUtf8(fragment));
        }
    }
    if (!qEditRpcContains(answer, kEditAssessNativeAuthorityFragment)) {
        run.oFail(L"native response did not carry engine-derived geometry authority");
    }
    const std::size_t copyA = answer.find(R"("editInstanceId":"copy-a")");
    const std::size_t copyB = answer.find(R"("editInstanceId":"copy-b")");
    // First occurrences are compared: copy-a at 400 and copy-b at 900 pass, the reverse fails, and
    // so does copy-b without copy-a.
    if (copyB != std::string::npos && (copyA == std::string::npos || copyB < copyA)) {
        run.oFail(L"native response did not retain canonical edit-instance order");
    }
}

// The solved layout with nothing placed and both copies unplaced.
TqLayoutResult gUnplacedBaseline(const TqLayoutResult& solved) {
    // Starts from the solved layout to keep its arm geometry. Counts, pane lists and end
    // placements are emptied together, as a leftover in one of them would contradict the others
    // and draw a refusal for the wrong reason.
    TqLayoutResult layout = solved;
    layout.placedCount = 0;
    layout.upperPlacedCount = 0;
    layout.lowerPlacedCount = 0;
    layout.placedRects.clear();
    layout.upperPlacedRects.clear();
    layout.lowerPlacedRects.clear();
    layout.endPlacements.clear();
    layout.unplacedRectIndexes = {0, 1};
    return layout;
}

// Compared as text, because the loop also passes values that are no valid integers. 2147483647 is
// the largest signed 32-bit value, and 2147483648 is the first one past it.
bool qSequenceAccepted(std::string_view value) { return value == "2" || value == "2147483647"; }

// Sections 3 to 6: staged provenance, the None-reason answer kept for after the bounds loop.
void oAuthorityBaselineSections(TqAssessRun& run) {
    const std::string unplacedText = gServeLayoutJson(gUnplacedBaseline(run.solved), TqLengthUnit::Millimetres);
    const std::string staged = gEditAssessDirectResponse(run.gAuthorityFrame(unplacedText, kStagedReasons));
    if (!qEditRpcContains(staged, kEditAssessCopyBProvenanceFragment) || !qEditRpcContains(staged, kStagedQuantityAdded) ||
        !qEditRpcContains(staged, kStagedUserSetAside)) {
        run.oFail(L"editAssess did not retain authority-baseline staged provenance");
    }

    const std::string noneAnswer = gEditAssessDirectResponse(run.gAuthorityFrame(unplacedText, kNoneReasons));

    const std::string stagedFrame = run.gAuthorityFrame(unplacedText, kStagedReasons);
    for (const std::string_view value : {"2", "2147483647", "2147483648", "-1", "0.5", R"("1")"}) {
        // Replaces the zero in a fresh copy of the frame on each pass, so \"operationSequence\":0
        // becomes, for instance, \"operationSequence\":2147483648, or a quoted \"1\" for the wrong
        // type.
        const std::string frame =
            gReplacedFirst(stagedFrame, R"("operationSequence":0)", std::string(R"("operationSequence":)") += value);
        const bool qAccepted = qSequenceAccepted(value);
        try {
            const std::string answer = gEditAssessDirectResponse(frame);
            // The answer must carry the value twice, as revision and as sequence: for 2 the text
            // is \"revision\":2,\"operationSequence\":2.
            const std::string echoed =
                std::string(R"("revision":)") + std::string(value) + R"(,"operationSequence":)" + std::string(value);
            // Reaching this line with a value that should be refused is already a failure, since
            // refusal is expected to arrive as an exception.
            if (!qAccepted || !qEditRpcContains(answer, echoed)) {
                run.oFail(L"authority sequence was not bounded or retained");
            }
        } catch (const std::exception& error) {
            // A throw is right only for a refused value and only if its message names the field;
            // an unrelated exception would otherwise pass for the bounds check.
            if (qAccepted || !qEditRpcContains(error.what(), "operationSequence")) {
                run.oFail(L"authority sequence returned the wrong boundary outcome");
            }
        }
    }

    if (!qEditRpcContains(noneAnswer, R"("rule":"invalid_unplaced_reason_override")")) {
        run.oFail(L"editAssess accepted None provenance for staged authority copies");
    }
}

// Mold 0 alone on the upper spider at a heading that is no quarter turn, mold 1 unplaced.
TqLayoutResult gRotatedBaseline(const TqLayoutResult& solved, std::int64_t wUm, std::int64_t hUm) {
    // The fields have to tell one story: one of two copies placed makes the result partial and not
    // feasible, with counts 1, 1 and 0 and index 1 left over. The rectangle and the end placement
    // repeat the same mold and angle.
    TqLayoutResult layout = solved;
    layout.feasible = false;
    layout.resultCode = TqLayoutResultCode::Partial;
    layout.placedCount = 1;
    layout.upperPlacedCount = 1;
    layout.lowerPlacedCount = 0;
    layout.unplacedRectIndexes = {1};
    layout.lowerPlacedRects.clear();
    TqFootprintRect rect;
    rect.moldIndex = 0;
    rect.wUm = wUm;
    rect.hUm = hUm;
    rect.angleMilliDeg = kFreeRotationMilliDeg;
    rect.qCircle = false;
    layout.upperPlacedRects = {rect};
    TqMoldPlacement placement;
    placement.iTqMold = 0;
    placement.angleMilliDeg = kFreeRotationMilliDeg;
    placement.position.qUpper = true;
    layout.endPlacements = {placement};
    // Called once both pane lists are final. Until then placedRects still holds the rectangles
    // copied from the solve, and nothing else here replaces them.
    oSyncDualPlacedRects(layout);
    return layout;
}

void oFreeRotationSection(TqAssessRun& run) {
    const TqMold* mold = run.factory.moldManager.gMold(0);
    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
    std::int64_t heightUm = 0;
    // The extents come from the mold's own authority at this angle, so the frame carries the size
    // the handler can derive for itself. The null test stands first because the second operand
    // dereferences the mold.
    if (mold == nullptr ||
        !qTqMoldAuthorityExtentsAtOrientation(*mold, kFreeRotationMilliDeg, wUm, hUm, heightUm, nullptr, false)) {
        run.oFail(L"the arbitrary-angle quantity fixture has no native-box authority");
        return;
    }
    const std::string layoutText = gServeLayoutJson(gRotatedBaseline(run.solved, wUm, hUm), TqLengthUnit::Millimetres);
    // Copy 0 is placed and therefore takes None; copy 1 is the added one. The answer must keep the
    // angle unrounded and must not be a parameter error.
    const std::string answer = gEditAssessDirectResponse(run.gAuthorityFrame(layoutText, R"(["None","QuantityAdded"])"));
    if (qEditRpcContains(answer, R"("code":"invalid_params")") || !qEditRpcContains(answer, R"("angleMilliDeg":130624)") ||
        !qEditRpcContains(answer, kStagedQuantityAdded)) {
        run.oFail(L"editAssess rejected a Need increase after native-box free rotation");
    }
}

// The end of a member value: the next comma, or the end of the text.
std::size_t gValueEnd(const std::string& text, std::size_t valueBegin) {
    // Meant for a plain number followed by another member: in \"wMm\":300,\"hMm\":200 it returns
    // the comma after 300. A closing brace does not stop it, so the last member of an object would
    // lose its brace.
    const std::size_t comma = text.find(',', valueBegin);
    return comma == std::string::npos ? text.size() : comma;
}

void oContradictedLayoutSections(TqAssessRun& run) {
    std::string armText = run.solvedText;
    // Position 1 is just behind the opening brace, making the false 1 mm radius the first member.
    // The min keeps an empty text from throwing, as inserting past the end would.
    armText.insert(std::min<std::size_t>(1, armText.size()), R"("radiusMm":1,)");
    if (!qEditRpcContains(gEditAssessDirectResponse(run.gSolverFrame(armText)), R"("rule":"layout_arm_geometry_mismatch")")) {
        run.oFail(L"editAssess accepted result geometry contradicting the selected arm");
    }

    constexpr std::string_view kWidthKey = R"("wMm":)";
    std::string widthText = run.solvedText;
    // All widths are changed, not just the first. The key has 6 characters and the replacement
    // 999999 another 6, so adding 12 resumes right behind the new value; changing the
    // replacement's length means changing this number.
    for (std::size_t key = widthText.find(kWidthKey); key != std::string::npos;
         key = widthText.find(kWidthKey, key + 12)) {
        const std::size_t valueBegin = key + kWidthKey.size();
        widthText.replace(valueBegin, gValueEnd(widthText, valueBegin) - valueBegin, "999999");
    }
    if (!qEditRpcContains(gEditAssessDirectResponse(run.gSolverFrame(widthText)), R"("rule":"caseLayoutIdentity")")) {
        run.oFail(L"editAssess accepted rectangle extents not owned by the case mold");
    }

    constexpr std::string_view kXKey = R"("xMm":)";
    std::string endText = run.solvedText;
    const std::size_t end = endText.find(R"("end":{"placements":[)");
    // The search starts at the end state because pane rectangles have xMm members too. Changing
    // one of those would alter the rectangle rather than make the end state disagree with it.
    const std::size_t key = end == std::string::npos ? std::string::npos : endText.find(kXKey, end);
    if (key == std::string::npos) {
        run.oFail(L"fixture layout did not contain an end pose");
        return;
    }
    const std::size_t valueBegin = key + kXKey.size();
    endText.replace(valueBegin, gValueEnd(endText, valueBegin) - valueBegin, "1234");
    if (!qEditRpcContains(gEditAssessDirectResponse(run.gSolverFrame(endText)),
                          R"("path":"$.params.subject.layout.end")")) {
        run.oFail(L"editAssess accepted an end state contradicting pane rectangles");
    }
}

// A newly made layout that leaves every requested copy unplaced at the fixture's clearance.
TqLayoutResult gNothingPlaced(const TqLayoutRuleProfile& rules, std::vector<std::int32_t> unplaced) {
    TqLayoutResult layout;
    // The count has to be read before the next line moves the list away.
    layout.requestedCount = static_cast<std::int32_t>(unplaced.size());
    layout.unplacedRectIndexes = std::move(unplaced);
    // The larger of minimum and target, never below zero: 5000 and 8000 give 8000, and two
    // negative values give 0.
    layout.clearanceMetrics.solveClearance =
        std::max<std::int64_t>(0, std::max(rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm));
    return layout;
}

// Bindings made here share one mold type, so those in a list differ by instance id and ordinal.
// Callers count ordinals from 1, whereas mold indexes start at 0.
TqUserEditInstanceBinding gBinding(const char* editInstanceId, std::int32_t requestOrdinal) {
    TqUserEditInstanceBinding binding;
    binding.editInstanceId = editInstanceId;
    binding.moldTypeId = "mold-a";
    binding.requestOrdinal = requestOrdinal;
    return binding;
}

void oBuilderRefusalSections(TqAssessRun& run) {
    const TqLayoutRuleProfile& rules = run.settings.ruleProfile;

    TqLayoutRequest doubled = run.request;
    // Both request slots name mold 0. Bindings, count and unplaced list all agree on two copies,
    // which leaves the repeated handle as the thing to refuse.
    doubled.addITqMolds = {0, 0};
    const TqUserEditBuildResult duplicate = gBuildTqUserEditSolverBaselineDocument(
        "duplicate-target", {gBinding("copy-1", 1), gBinding("copy-2", 2)}, gNothingPlaced(rules, {0, 1}),
        run.factory, doubled, rules, {}, 0);
    if (duplicate.error != TqUserEditBuildError::DuplicateRequestedMoldReference) {
        run.oFail(L"solver-baseline builder accepted a duplicated target mold handle");
    }

    // The mold is altered in a copy, and the pointer is fetched from that copy, because later
    // sections still use the run's own data.
    TqFactory missingFactory = run.factory;
    TqMold* mold = missingFactory.moldManager.gMold(0);
    if (mold == nullptr) {
        run.oFail(L"missing-authority fixture lost its mold");
        return;
    }
    // The id has the form of a SHA-256 digest, 64 hex digits, so it is the absent asset and not a
    // malformed name that is put to the test. With the pointer reset the mold names an asset it
    // does not hold.
    mold->geometryAssetId = "sha256:" + std::string(64, 'd');
    mold->geometryAssetRevision = "missing-r1";
    mold->geometryAsset.reset();
    // A fresh request with the same arm and a single mold, so that the duplicate-handle refusal
    // tested above cannot answer first.
    TqLayoutRequest single;
    single.arm = run.request.arm;
    single.addITqMolds = {0};
    const TqUserEditBuildResult missing = gBuildTqUserEditSolverBaselineDocument(
        "missing-authority", {gBinding("copy-1", 1)}, gNothingPlaced(rules, {0}), missingFactory, single, rules, {},
        0);
    if (missing.error != TqUserEditBuildError::RequestedAuthorityMissing) {
        run.oFail(L"solver-baseline builder returned Bound with unresolved staged authority");
    }
}

void oServeRoutingSections(TqAssessRun& run) {
    if (!qEditRpcContains(gEditAssessServeResponse(kEditAssessVersionFrame),
                          R"("layoutEditAssessmentSchema":"zarn.layout.edit-assessment.v1")")) {
        run.oFail(L"version.get did not advertise the fixed edit-assessment schema");
    }
    // Only routing is judged here: any answer other than an unknown method will do, since the
    // content was checked through the direct handler.
    if (qEditRpcContains(gEditAssessServeResponse(run.gSolverFrame(run.solvedText)), R"("code":"method_not_found")")) {
        run.oFail(L"serve dispatch did not route layout.editAssess");
    }
}

}  // namespace

TqCliLayoutTestResult gUserEditAssessRpcTest() {
    TqAssessRun run;
    run.record.title = L"layout.editAssess binds fixed-v3 baselines authoritatively";
    if (!qFixtureSolved(run)) return run.record;
    oSolverBaselineAnswer(run);
    oAuthorityBaselineSections(run);
    oFreeRotationSection(run);
    oContradictedLayoutSections(run);
    oBuilderRefusalSections(run);
    oServeRoutingSections(run);
    oFinishLayoutTestResult(run.record);
    return run.record;
}

}  // namespace zarncli
