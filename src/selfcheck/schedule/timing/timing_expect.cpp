/*
 * Holds computed shots, copies, findings and phase windows against expectation objects that stay
 * raw JSON text: each call scans that text again for its member, and nothing is parsed ahead.
 * oExpectTimingShot takes one shot apart and passes the pieces to the smaller comparisons, which
 * end in the shared text, integer and boolean checks. Arrays are first cut into the texts of their
 * item objects, so that a name such as "moldId" is looked up inside one item and not in the whole
 * shot. oExpectTimingFinding stands apart: it takes its expectation as arguments and reads no
 * JSON.
 */
#include "selfcheck/schedule/timing/timing_expect.h"

#include <algorithm>
#include <string>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"

namespace zarncli {
namespace {

// The item objects of the required array member `key`.
std::vector<std::string> gRequiredTimingItems(std::string_view expectText, std::string_view key) {
    // The scope is cut at the array's own brackets before it is split into objects. An empty array
    // therefore yields no items and expects an empty list, which differs from leaving the array
    // out.
    return gJsonObjectTexts(gJsonScopeText(expectText, key, '[', ']', true));
}

std::wstring_view gTimingSeverityKey(TzTimingDiagnosticSeverity severity) {
    return severity == TzTimingDiagnosticSeverity::Note ? L"note" : L"error";
}

}  // namespace

std::wstring gTimingTestStatusKey(TzTimelineStatus status) {
    // The vocabulary refuses a status outside the four; an expectation compares it as no text.
    const std::int32_t value = static_cast<std::int32_t>(status);
    // The range is tested before the vocabulary is asked for a name. A status added later needs
    // this bound raised, or it compares as the empty text and matches an object that has no
    // "status" at all.
    if (value < 0 || value > 3) return std::wstring();
    return std::wstring(gTimelineStatusText(status));
}

// The expected value is read as 32 bits while the actual one keeps its 64, so a large result is
// compared unshortened. When the member is absent the function returns before comparing; otherwise
// the initial 0 would pass as an expectation or add a misleading second line.
void oExpectTimingInt(std::string_view key, std::int64_t actual, std::string_view expectText, TqCliErrorList& errors) {
    std::int32_t expected = 0;
    if (!qJsonInt(expectText, key, expected)) {
        errors.push_back(L"timing expectation missing integer " + gWideFromUtf8(key));
        return;
    }
    oExpectInt(gWideFromUtf8(key), actual, expected, errors);
}

void oExpectTimingBool(std::string_view key, bool actual, std::string_view expectText, TqCliErrorList& errors) {
    bool expected = false;
    if (!qJsonBool(expectText, key, expected)) {
        errors.push_back(L"timing expectation missing boolean " + gWideFromUtf8(key));
        return;
    }
    oExpectBool(gWideFromUtf8(key), actual, expected, errors);
}

void oExpectTimingDiagnostics(const std::vector<TzTimingDiagnostic>& actual, std::string_view expectText,
                              TqCliErrorList& errors) {
    const std::vector<std::string> items = gRequiredTimingItems(expectText, "diagnostics");
    oExpectInt(L"timing diagnostics count", static_cast<std::int64_t>(actual.size()),
               static_cast<std::int64_t>(items.size()), errors);
    // The smaller count bounds both index accesses. With three findings against two items, the
    // count line appears and findings 0 and 1 are still compared.
    for (std::size_t i = 0; i < std::min(actual.size(), items.size()); ++i) {
        const TzTimingDiagnostic& finding = actual[i];
        oExpectTimingText("code", finding.code, items[i], errors);
        oExpectTimingText("ref", finding.reference, items[i], errors);
        oExpectTimingText("severity", gTimingSeverityKey(finding.severity), items[i], errors);
        // Only the presence of a message is checked, so its wording can change without touching
        // the case files.
        if (finding.message.empty()) errors.push_back(L"timing diagnostic has no message");
    }
}

void oExpectTimingWindow(const TzDurationWindow& window, std::string_view expectText, TqCliErrorList& errors) {
    oExpectTimingInt("minimumMinutes", window.minimumMinutes, expectText, errors);
    oExpectTimingInt("targetMinutes", window.targetMinutes, expectText, errors);
    oExpectTimingInt("maximumMinutes", window.maximumMinutes, expectText, errors);
    // Unlike the three minute values, a "basis" left out is not reported as missing; it expects
    // the empty text.
    oExpectTimingText("basis", gTimingBasisText(window.basis), expectText, errors);
}

// Copies are matched by position, so the order of the list is part of the expectation. M1-01,
// M1-02 against M1-02, M1-01 gives two "instanceId" differences although both lists hold the same
// copies.
void oExpectTimingCopies(std::string_view key, const std::vector<TzMoldCopy>& actual, std::string_view expectText,
                         TqCliErrorList& errors) {
    const std::vector<std::string> items = gRequiredTimingItems(expectText, key);
    oExpectInt(gWideFromUtf8(key) + L" count", static_cast<std::int64_t>(actual.size()),
               static_cast<std::int64_t>(items.size()), errors);
    for (std::size_t i = 0; i < std::min(actual.size(), items.size()); ++i) {
        oExpectTimingText("instanceId", actual[i].instanceId.gText(), items[i], errors);
        oExpectTimingText("moldId", actual[i].moldId.gText(), items[i], errors);
    }
}

void oExpectTimingShot(const TzAllocatedShot& shot, std::string_view expectText, TqCliErrorList& errors) {
    oExpectTimingText("shotId", shot.shotId, expectText, errors);
    oExpectTimingText("status", gTimingTestStatusKey(shot.status), expectText, errors);
    oExpectTimingBool("provisional", shot.provisional, expectText, errors);
    oExpectTimingBool("hasSourceCycle", shot.sourceCycle.has_value(), expectText, errors);
    // The optional is read only when it is filled. If the object expects a source cycle that the
    // shot lacks, the "hasSourceCycle" line above reports it, and "date" and "cycleIndex" stay
    // unread.
    if (shot.sourceCycle) {
        oExpectTimingText("date", shot.sourceCycle->date.gText(), expectText, errors);
        oExpectTimingInt("cycleIndex", shot.sourceCycle->cycleIndex, expectText, errors);
    }
    oExpectTimingCopies("retained", shot.retained, expectText, errors);
    oExpectTimingCopies("removed", shot.removed, expectText, errors);
    oExpectTimingCopies("added", shot.added, expectText, errors);
    oExpectTimingCopies("mountedAfter", shot.mountedAfter, expectText, errors);
    oExpectTimingDiagnostics(shot.diagnostics, expectText, errors);

    const std::vector<std::string> items = gRequiredTimingItems(expectText, "blockedCopies");
    const std::vector<TzBlockedCopy> blocked = shot.blockedCopies.gCopies();
    oExpectInt(L"blocked copy count", static_cast<std::int64_t>(blocked.size()),
               static_cast<std::int64_t>(items.size()), errors);
    for (std::size_t i = 0; i < std::min(blocked.size(), items.size()); ++i) {
        oExpectTimingText("instanceId", blocked[i].copy.instanceId.gText(), items[i], errors);
        oExpectTimingText("moldId", blocked[i].copy.moldId.gText(), items[i], errors);
        oExpectTimingInt("releaseSlot", blocked[i].releaseSlot, items[i], errors);
        // The blocked-until slot is exclusive: a copy released in slot 2 under a lag of 1 has 3
        // here, and slot 3 may use it again.
        oExpectTimingInt("blockedUntilSlot", blocked[i].blockedUntilSlot, items[i], errors);
    }
}

void oExpectTimingFinding(const std::vector<TzTimingDiagnostic>& findings, std::wstring_view code,
                          std::wstring_view ref, TzTimingDiagnosticSeverity severity, TqCliErrorList& errors) {
    // Position and other findings do not matter here, in contrast to oExpectTimingDiagnostics. A
    // finding that matches in all else but has an empty message counts as missing.
    const bool qFound = std::any_of(findings.begin(), findings.end(), [&](const TzTimingDiagnostic& finding) {
        return finding.code == code && finding.reference == ref && finding.severity == severity &&
               !finding.message.empty();
    });
    if (!qFound) errors.push_back(L"missing timing finding " + std::wstring(code) + L" at " + std::wstring(ref));
}

}  // namespace zarncli
