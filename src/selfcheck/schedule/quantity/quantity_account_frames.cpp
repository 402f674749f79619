// Section 4 of the quantity account suite, the replay of the desktop application's recorded
// frames, and the section after it, in which an accepted edit clears a computed job exception.
// Both talk to an in-process serve host only through request frames.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/quantity/quantity_account_suite.h"
#include "selfcheck/schedule/quantity/quantity_frame_replay.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "selfcheck/schedule/quantity/quantity_test_json.h"
#include "service/layout_result_json.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// The number of frames the desktop application recorded over the K3 quantity cases.
constexpr std::int64_t kQuantityRecordedFrameCount = 26;

// The run move of the exceptions section: M1's run on TQ-1 arm A1 from cycle 1 to cycle 2.
constexpr const char* kQuantityExceptionsMove =
    "{\"documentId\":\"exceptions\",\"revision\":1,\"sequence\":1,\"operation\":{\"type\":\"runMove\","
    "\"sourceDate\":\"2026-06-25\",\"sourceMachineId\":\"TQ-1\",\"sourceArmId\":\"A1\",\"targetDate\":\"2026-06-25\","
    "\"targetMachineId\":\"TQ-1\",\"targetArmId\":\"A1\",\"moldId\":\"M1\",\"sourceBeginCycleIndex\":1,"
    "\"targetBeginCycleIndex\":2,\"cycleCount\":1}}";

// Throws on an empty list, because front() on an empty vector is undefined behaviour; the
// exception ends the section as one failure text. The reference points into the caller's list, so
// a caller passing a temporary must copy the text within the same statement, as openOwner and
// appliedOwner do.
const std::string& gQuantityFirst(const std::vector<std::string>& list) {
    if (list.empty()) throw std::out_of_range("vector");
    return list.front();
}

}  // namespace

// Builds the path from the parent of the case folder, so a folder a/cases gives
// a/frames/k3_quantities.frames.json. The folder must come without a trailing separator, since
// parent_path would then drop only that separator.
std::wstring gQuantityRecordedFramesPath() {
    const std::filesystem::path folder(gUtf8FromWide(gDefaultScheduleCasesPath()));
    return gWideFromUtf8((folder.parent_path() / "frames" / "k3_quantities.frames.json").string());
}

// Sends all frames to one host in file order, because later requests depend on the documents and
// revisions that earlier ones left in it.
void oQuantityAccountRecordedFramesSection(TqCliErrorList& errors) {
    const std::string file = gReadFileUtf8(gQuantityRecordedFramesPath());
    const std::vector<std::string> frames = gJsonObjectTexts(gJsonScopeText(file, "frames", '[', ']', true));
    // A shortened recording fails here even if each frame left in it still matches. The mismatch
    // does not stop the replay.
    oExpectInt(L"complete recorded frames", static_cast<std::int64_t>(frames.size()), kQuantityRecordedFrameCount,
               errors);
    TqZarnServeHost host;
    // Holds the token issued during this replay, which takes the place of the recorded one in
    // apply requests. It is empty until the first preview, so an apply before that is sent with an
    // empty token.
    std::string latestToken;
    for (const std::string& frame : frames) {
        const std::string request = gJsonScopeText(frame, "request", '{', '}', true);
        const std::string method = gQuantityRequestMethod(request);
        const std::string answer = host.gHandle(gQuantityReplayRequest(request, latestToken));
        // Runs after each answer and before the next frame, in the same order as when frames are
        // recorded, so that both runs take the host through the same steps.
        host.oAfterAnswer();
        // Each preview replaces the token, and a refused one empties it, so an apply is tied to
        // the latest preview and not to the latest accepted one.
        if (method == "schedule.preview") latestToken = gQuantityPreviewToken(answer);
        const std::string recorded = gServeJsonMinified(gJsonScopeText(frame, "response", '{', '}', true));
        // The request and response are taken out before the step name is looked up, so the name
        // can come only from the frame's own remaining members. Both answers pass through
        // gQuantityTestJson, so that form is compared and not the raw bytes.
        oExpectBool(gOptionalJsonString(gJsonWithoutRootMembers(frame, {"request", "response"}), "step", L"frame") +
                        L" complete response reproduced",
                    gQuantityTestJson(answer) == gQuantityTestJson(recorded), true, errors);
    }
}

// Opens a document whose first owner carries one reason, previews and applies a run move, then
// compares the same owner before and after.
void oQuantityAccountEditClearsExceptions(TqCliErrorList& errors) {
    const std::string text =
        gReadFileUtf8(gWideFromUtf8(gUtf8FromWide(gDefaultScheduleCasesPath()) + "/k3_exceptions_cleared_by_edit.json"));
    TqZarnServeHost host;
    // The case file itself serves as the problem once its test members are removed, and its plan
    // moves up beside it. The document id must stay the one named in kQuantityExceptionsMove.
    const std::string opened = gQuantityFrameResult(
        host, "schedule.open",
        "{\"documentId\":\"exceptions\",\"basePlan\":\"automatic\",\"problem\":" +
            gJsonWithoutRootMembers(text, {"expect", "plan", "basePlan"}) +
            ",\"plan\":" + gJsonScopeText(text, "plan", '{', '}', true) + "}");
    const std::string openOwner = gQuantityFirst(gJsonObjectTexts(gJsonScopeText(opened, "owners", '[', ']', true)));
    const std::vector<std::string> reasons = gJsonObjectTexts(gJsonScopeText(openOwner, "reasons", '[', ']', true));
    // Without a reason before the edit, finding none afterwards would prove nothing.
    oExpectInt(L"populated solve exception", static_cast<std::int64_t>(reasons.size()), 1, errors);
    oExpectText(L"solve exception code", gOptionalJsonString(gQuantityFirst(reasons), "code", L""), L"maximum_reached",
                errors);

    const std::string previewed = gQuantityFrameResult(host, "schedule.preview", kQuantityExceptionsMove);
    bool qAccepted = false;
    qJsonBool(previewed, "accepted", qAccepted);
    oExpectBool(L"move accepted", qAccepted, true, errors);
    // A refused move leaves no token to apply; its failure is already recorded by the check above.
    if (!qAccepted) return;
    const std::string move = kQuantityExceptionsMove;
    const std::string token = gUtf8FromWide(gOptionalJsonString(previewed, "applyToken", L""));
    // Apply repeats the previewed parameters exactly and adds the token: the last closing brace is
    // cut off, so {...} becomes {...,"applyToken":"T"}.
    const std::string applied = gQuantityFrameResult(
        host, "schedule.apply", move.substr(0, move.size() - 1) + ",\"applyToken\":\"" + gJsonEscape(token) + "\"}");
    const std::string snapshot = gJsonScopeText(applied, "snapshot", '{', '}', true);
    const std::string appliedOwner =
        gQuantityFirst(gJsonObjectTexts(gJsonScopeText(snapshot, "owners", '[', ']', true)));
    oExpectInt(L"edit clears reasons",
               static_cast<std::int64_t>(
                   gJsonObjectTexts(gJsonScopeText(appliedOwner, "reasons", '[', ']', true)).size()),
               0, errors);
    // The reasons are the one permitted difference, so they are removed from both owners and
    // everything else must agree.
    oExpectBool(L"edit preserves quantities and state",
                gQuantityTestJson(gJsonWithoutRootMembers(openOwner, {"reasons"})) ==
                    gQuantityTestJson(gJsonWithoutRootMembers(appliedOwner, {"reasons"})),
                true, errors);
    // Both sides fall back to an empty text, so a code absent from both answers counts as
    // preserved.
    oExpectText(L"edit preserves result code", gOptionalJsonString(snapshot, "resultCode", L""),
                gOptionalJsonString(opened, "resultCode", L""), errors);
}

}  // namespace zarncli
