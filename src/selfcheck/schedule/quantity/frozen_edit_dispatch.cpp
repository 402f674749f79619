// The frozen-edit dispatch scenario and its e2a case; the idle-day and pinned-day cases follow
// in frozen_edit_pinned_days.cpp on the same host.
#include "selfcheck/schedule/quantity/frozen_edit_dispatch.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/quantity/frozen_edit_frames.h"

namespace zarncli {
namespace {

// The withdrawal of "l1-1" entered at minute 479 of the dispatched day, before its first cycle.
constexpr std::string_view kFrozenEditWithdrawal =
    "{\"lineId\":\"l2-1\",\"kind\":\"withdrawal\",\"replaces\":\"l1-1\",\"enteredAt\":{\"date\":\"2026-06-25\","
    "\"minuteOfDay\":479}}";

std::string gFrozenEditSnapshot(const std::string& applied) {
    return gJsonScopeText(applied, "snapshot", '{', '}', true);
}

std::string gFrozenEditProtected(const std::string& snapshot) {
    return gJsonScopeText(snapshot, "protectedPositions", '[', ']', true);
}

// The e2a case: documents "plain" (never dispatched) and "e2a" (dispatched, withdrawn, reopened).
void oCheckFrozenEditE2a(TqZarnServeHost& host, const std::string& text, TqCliErrorList& errors) {
    const std::string plan = gJsonScopeText(text, "plan", '{', '}', true);
    const std::string problem = gJsonWithoutRootMembers(text, {"plan", "expect", "log"});
    bool qAccepted = false;

    gFrozenEditOpen(host, "plain", problem, plan, "[]");
    const std::string plainGenerated =
        gFrozenEditSnapshot(gFrozenEditPreviewApply(host, "plain", 1, kFrozenEditGenerate, false, qAccepted));
    oExpectBool(L"plain generate accepted", qAccepted, true, errors);

    const std::string undispatched = gFrozenEditOpen(host, "e2a", problem, plan, "[]");
    const std::string caseLog = gJsonScopeText(text, "log", '[', ']', true);
    const std::string dispatched = gFrozenEditOpen(host, "e2a", problem, plan, caseLog);
    oExpectBool(L"snapshot names the dispatch", gFrozenEditProtected(dispatched).find("l1-1") != std::string::npos,
                true, errors);
    oExpectBool(L"dispatch keeps the job reasons", gFrozenEditJobsText(dispatched) == gFrozenEditJobsText(undispatched),
                true, errors);

    const std::string generated =
        gFrozenEditSnapshot(gFrozenEditPreviewApply(host, "e2a", 2, kFrozenEditGenerate, false, qAccepted));
    oExpectBool(L"generate accepted while dispatched", qAccepted, true, errors);
    oExpectBool(L"generate keeps the dispatch", gFrozenEditProtected(generated) == gFrozenEditProtected(dispatched),
                true, errors);
    oExpectBool(L"generate keeps the dispatched day's loads and clock minutes",
                gDispatchedDaysLoadClockText(generated, L"2026-06-25") ==
                    gDispatchedDaysLoadClockText(dispatched, L"2026-06-25"),
                true, errors);
    oExpectText(L"each order's remaining is its target less all its credits", gOwnerRemainingText(generated),
                L"J1 0/0 J2 0/0", errors);

    std::string withdrawalLog = caseLog;
    withdrawalLog.pop_back();
    withdrawalLog += ",";
    withdrawalLog += kFrozenEditWithdrawal;
    withdrawalLog += "]";
    const std::string withdrawn = gFrozenEditOpen(host, "e2a", problem, plan, withdrawalLog);
    oExpectBool(L"withdrawal frees the whole day",
                gJsonScopeText(withdrawn, "protectedPositions", '[', ']', false).empty(), true, errors);
    const std::string cleared = gFrozenEditPreviewApply(host, "e2a", 4, kFrozenEditGenerate, false, qAccepted);
    oExpectBool(L"generate accepted once cleared", qAccepted, true, errors);
    oExpectBool(L"generate once cleared gives the plain Generate's plan",
                qSameSnapshotContent(gFrozenEditSnapshot(cleared), plainGenerated), true, errors);

    const std::string reopened = gFrozenEditOpen(host, "e2a", problem, plan, caseLog);
    oExpectBool(L"reopening gives the same snapshot", qSameSnapshotContent(reopened, dispatched), true, errors);
    const std::string replayed = gFrozenEditPreviewApply(host, "e2a", 6, kFrozenEditGenerate, true, qAccepted);
    oExpectBool(L"replayed generate accepted", qAccepted, true, errors);
    oExpectBool(L"replayed generate gives the same snapshot",
                qSameSnapshotContent(gFrozenEditSnapshot(replayed), generated), true, errors);
}

}  // namespace

void oCheckFrozenEditDispatch(TqCliErrorList& errors) {
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / "e2a_frozen_edits.json";
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing dispatch case e2a_frozen_edits.json");
    const std::string text = gReadFileUtf8(gWideFromUtf8(path.string()));
    TqZarnServeHost host;
    oCheckFrozenEditE2a(host, text, errors);
    oCheckFrozenEditIdleDay(host, errors);
    oCheckFrozenEditPinnedDay(host, errors);
}

}  // namespace zarncli
