#include "selfcheck/schedule/quantity/frozen_edit_frames.h"

#include <map>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "selfcheck/schedule/quantity/quantity_test_json.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// The object texts of the key's array (required) in `text`.
std::vector<std::string> gFrozenEditObjects(std::string_view text, std::string_view key) {
    return gJsonObjectTexts(gJsonScopeText(text, key, '[', ']', true));
}

// The key's whole number, or `fallback` when it is absent.
std::int64_t gFrozenEditInt(std::string_view text, std::string_view key, std::int64_t fallback) {
    std::int64_t value = fallback;
    if (!qJsonInt64(text, key, value)) return fallback;
    return value;
}

// The params of a preview or an apply, without their closing brace.
std::string gFrozenEditEditParams(std::string_view documentId, std::int32_t revision, std::string_view operation) {
    std::string params = "{\"documentId\":\"";
    params += documentId;
    params += "\",\"revision\":" + std::to_string(revision) + ",\"sequence\":1,\"operation\":";
    params += operation;
    return params;
}

}  // namespace

std::string gFrozenEditOpen(TqZarnServeHost& host, std::string_view documentId, std::string_view problem,
                            std::string_view plan, std::string_view log) {
    std::string params = "{\"documentId\":\"";
    params += documentId;
    params += "\",\"basePlan\":\"stored\",\"problem\":";
    params += problem;
    params += ",\"plan\":";
    params += plan;
    params += ",\"log\":";
    params += log;
    params += "}";
    return gQuantityFrameResult(host, "schedule.open", params);
}

std::string gFrozenEditPreviewApply(TqZarnServeHost& host, std::string_view documentId, std::int32_t revision,
                                    std::string_view operation, bool qReplay, bool& qAccepted) {
    const std::string params = gFrozenEditEditParams(documentId, revision, operation);
    const std::string previewed =
        gQuantityFrameResult(host, "schedule.preview", params + (qReplay ? ",\"replay\":true}" : "}"));
    qAccepted = false;
    qJsonBool(previewed, "accepted", qAccepted);
    if (!qAccepted) return previewed;
    const std::string token = gJsonEscape(gUtf8FromWide(gOptionalJsonString(previewed, "applyToken", L"")));
    return gQuantityFrameResult(host, "schedule.apply", params + ",\"applyToken\":\"" + token + "\"}");
}

std::string gFrozenEditJobsText(const std::string& snapshot) {
    return gQuantityTestJson("{\"jobs\":" + gJsonScopeText(snapshot, "owners", '[', ']', true) + "}");
}

std::string gDispatchedDaysLoadClockText(const std::string& snapshot, const std::wstring& date) {
    std::string text;
    for (const std::string& day : gFrozenEditObjects(snapshot, "machineDays")) {
        if (gOptionalJsonString(day, "date", L"") > date) continue;
        for (const std::string& arm : gFrozenEditObjects(day, "arms")) {
            text += gJsonScopeText(arm, "blocks", '[', ']', true);
            for (const std::string& cycle : gJsonObjectTexts(gJsonScopeText(arm, "clockCycles", '[', ']', false))) {
                text += " " + std::to_string(gFrozenEditInt(cycle, "startMinuteOfDay", -1)) + "-" +
                        std::to_string(gFrozenEditInt(cycle, "endMinuteOfDay", -1));
            }
        }
    }
    return text;
}

std::wstring gOwnerRemainingText(const std::string& snapshot) {
    std::map<std::wstring, std::int64_t> credits;
    for (const std::string& day : gFrozenEditObjects(snapshot, "machineDays")) {
        for (const std::string& arm : gFrozenEditObjects(day, "arms")) {
            for (const std::string& block : gFrozenEditObjects(arm, "blocks")) {
                for (const std::string& service : gFrozenEditObjects(block, "services")) {
                    credits[gOptionalJsonString(service, "ownerId", L"")] += gFrozenEditInt(service, "goodQty", 0);
                }
            }
        }
    }
    std::wstring text;
    for (const std::string& owner : gFrozenEditObjects(snapshot, "owners")) {
        const std::wstring ownerId = gOptionalJsonString(owner, "ownerId", L"");
        const auto credit = credits.find(ownerId);
        const std::int64_t remaining =
            gFrozenEditInt(owner, "targetToMakeGoodQty", 0) - (credit == credits.end() ? 0 : credit->second);
        if (!text.empty()) text += L" ";
        text += ownerId + L" " + std::to_wstring(gFrozenEditInt(owner, "notPlacedGoodQty", 0)) + L"/" +
                std::to_wstring(remaining);
    }
    return text;
}

bool qSameSnapshotContent(const std::string& first, const std::string& second) {
    return gQuantityTestJson(gJsonWithoutRootMembers(first, {"revision", "documentId"})) ==
           gQuantityTestJson(gJsonWithoutRootMembers(second, {"revision", "documentId"}));
}

std::string gSnapshotMachineDay(const std::string& snapshot, const std::wstring& date, const std::wstring& machineId) {
    for (const std::string& day : gFrozenEditObjects(snapshot, "machineDays")) {
        if (gOptionalJsonString(day, "date", L"") == date && gOptionalJsonString(day, "machineId", L"") == machineId) {
            return day;
        }
    }
    return {};
}

std::string gIdleDayTimelineReleases(const std::string& snapshot) {
    const std::string timeline =
        gJsonScopeText(gSnapshotMachineDay(snapshot, L"2026-09-17", L"M"), "timeline", '{', '}', true);
    return gJsonScopeText(timeline, "crewReleases", '[', ']', false);
}

}  // namespace zarncli
