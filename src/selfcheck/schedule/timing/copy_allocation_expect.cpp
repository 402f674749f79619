/*
 * Compares a computed mold-copy allocation with the expectation text of a case, from coarse to
 * fine: overall status, scope totals, whole carrier days, then single shots. Scopes walk the
 * allocation and pick days by machine, while the two finer levels start from an expected item and
 * look its day up by key. Differences go to one shared error list, and a failed comparison does
 * not stop the ones after it. Whole days and selected shots end in the same shot comparison, so
 * both write a shot's expectation in the same form.
 */
#include "selfcheck/schedule/timing/copy_allocation_expect.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/decimal_text.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"

namespace zarncli {
namespace {

// The totals of one scope, in the order they are compared and written.
struct TqCopyScopeTotals {
    // Days that pass the scope's machine filter, idle ones included, so emptyCarrierDays is a part
    // of this number and not an addition to it.
    std::int64_t carrierDays = 0;
    std::int64_t emptyCarrierDays = 0;
    std::int64_t shots = 0;
    // This and the next two count copies summed over the shots, not shots: two shots adding 3 and
    // 1 copies give 4.
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t retained = 0;
};

// The day's findings as the scope expects them: none when the opening was observed, else the
// one note that the opening is unknown, at date|machine|carrier.
void oExpectCopyScopeDayFindings(const TzCarrierDayKey& key, const TzCarrierDayAllocation& day,
                                 bool qScopeOpeningKnown, TqCliErrorList& errors) {
    const std::int64_t count = static_cast<std::int64_t>(day.diagnostics.size());
    if (qScopeOpeningKnown) {
        oExpectInt(L"observed day diagnostics", count, 0, errors);
        return;
    }
    oExpectInt(L"unknown day diagnostics", count, 1, errors);
    // The wrong count is already reported by now, and front() on an empty list would be undefined.
    if (day.diagnostics.empty()) return;
    const TzTimingDiagnostic& first = day.diagnostics.front();
    oExpectText(L"opening diagnostic", first.code, L"ALLOCATION_OPENING_UNKNOWN", errors);
    oExpectText(L"opening ref", first.reference, key.date + L"|" + key.machineId + L"|" + key.carrierId, errors);
    oExpectBool(L"opening severity", first.severity == TzTimingDiagnosticSeverity::Note, true, errors);
}

// Day and shot rules are checked on the spot, while the totals are gathered in the loop and
// compared once after it. With one idle day and one day of two shots, the scope reaches
// carrierDays=2, emptyCarrierDays=1, shots=2.
void oExpectCopyScope(const TzCopyAllocation& allocation, std::string_view scope, TqCliErrorList& errors) {
    const std::vector<std::wstring> machineIds = gJsonArrayStrings(scope, "machineIds");
    bool qOpeningKnown = false;
    // The returned flag tells an absent member from one written as false; where it is absent, the
    // direct comparison of each day's openingKnown is left out.
    const bool qHasOpeningKnown = qJsonBool(scope, "openingKnown", qOpeningKnown);
    bool qProvisional = false;
    const bool qHasProvisional = qJsonBool(scope, "provisional", qProvisional);
    TqCopyScopeTotals totals;
    for (const auto& [key, day] : allocation.carrierDays) {
        // An empty machine list means no filter, so the scope then covers the days of every
        // machine.
        if (!machineIds.empty() && std::find(machineIds.begin(), machineIds.end(), key.machineId) == machineIds.end())
            continue;
        // With no shot there is no exchange of copies, so the mounting at the end of the day must
        // match the opening one.
        if (day.shots.empty()) {
            oExpectBool(L"idle carrier preserves mounting", qTimingTestSameCopies(day.mountedAtOpening, day.mountedAtEnd),
                        true, errors);
            ++totals.emptyCarrierDays;
        }
        if (qHasOpeningKnown) oExpectBool(L"scope openingKnown", day.openingKnown, qOpeningKnown, errors);
        oExpectTimingText("dayStatus", gTimingTestStatusKey(day.status), scope, errors);
        oExpectCopyScopeDayFindings(key, day, qOpeningKnown, errors);
        for (const TzAllocatedShot& shot : day.shots) {
            ++totals.shots;
            totals.added += static_cast<std::int64_t>(shot.added.size());
            totals.removed += static_cast<std::int64_t>(shot.removed.size());
            totals.retained += static_cast<std::int64_t>(shot.retained.size());
            oExpectTimingText("shotStatus", gTimingTestStatusKey(shot.status), scope, errors);
            if (qHasProvisional) oExpectBool(L"scope provisional", shot.provisional, qProvisional, errors);
            // A shot inside a scope may carry no findings whether or not the opening was known;
            // the note about an unknown opening belongs to the day.
            oExpectInt(L"scope shot diagnostics", static_cast<std::int64_t>(shot.diagnostics.size()), 0, errors);
        }
        ++totals.carrierDays;
    }
    oExpectTimingInt("carrierDays", totals.carrierDays, scope, errors);
    oExpectTimingInt("emptyCarrierDays", totals.emptyCarrierDays, scope, errors);
    oExpectTimingInt("shots", totals.shots, scope, errors);
    oExpectTimingInt("added", totals.added, scope, errors);
    oExpectTimingInt("removed", totals.removed, scope, errors);
    oExpectTimingInt("retained", totals.retained, scope, errors);

    std::wstring line = L"  copy allocation scope " + gOptionalJsonString(scope, "name", std::wstring());
    line += L": carrierDays=" + gDecimalText(totals.carrierDays);
    line += L", empty=" + gDecimalText(totals.emptyCarrierDays);
    line += L", shots=" + gDecimalText(totals.shots);
    line += L", added=" + gDecimalText(totals.added);
    line += L", removed=" + gDecimalText(totals.removed);
    line += L", retained=" + gDecimalText(totals.retained) + L"\n";
    std::wcout << line;
}

// The carrier day named by the item's "date", "machineId" and "carrierId"; null when absent.
const TzCarrierDayAllocation* gCopyAllocationDayOf(const TzCopyAllocation& allocation, std::string_view item) {
    // An absent member becomes an empty key part, so an incomplete item matches only a day whose
    // key is empty there as well.
    const TzCarrierDayKey key{gOptionalJsonString(item, "date", std::wstring()),
                              gOptionalJsonString(item, "machineId", std::wstring()),
                              gOptionalJsonString(item, "carrierId", std::wstring())};
    const auto found = allocation.carrierDays.find(key);
    // The pointer refers into the allocation and is valid only while that stays alive and keeps
    // the entry.
    return found == allocation.carrierDays.end() ? nullptr : &found->second;
}

void oExpectCopyCarrierDay(const TzCarrierDayAllocation& day, std::string_view item, TqCliErrorList& errors) {
    oExpectTimingBool("openingKnown", day.openingKnown, item, errors);
    oExpectTimingText("status", gTimingTestStatusKey(day.status), item, errors);
    oExpectTimingCopies("mountedAtOpening", day.mountedAtOpening, item, errors);
    oExpectTimingCopies("mountedAtEnd", day.mountedAtEnd, item, errors);
    oExpectTimingDiagnostics(day.diagnostics, item, errors);
    const std::vector<std::string> shots = gJsonObjectTexts(gJsonScopeText(item, "shots", '[', ']', true));
    oExpectInt(L"carrier-day shot count", static_cast<std::int64_t>(day.shots.size()),
               static_cast<std::int64_t>(shots.size()), errors);
    // Shots are paired by position up to the shorter list: 3 computed against 2 expected gives the
    // count line and two shot comparisons.
    for (std::size_t i = 0; i < std::min(day.shots.size(), shots.size()); ++i)
        oExpectTimingShot(day.shots[i], shots[i], errors);
}

}  // namespace

void oExpectCopyAllocation(const TzCopyAllocation& allocation, std::string_view copyAllocation, TqCliErrorList& errors) {
    oExpectTimingText("status", gTimingTestStatusKey(allocation.status), copyAllocation, errors);
    oExpectTimingDiagnostics(allocation.diagnostics, copyAllocation, errors);

    for (const std::string& scope : gJsonObjectTexts(gJsonScopeText(copyAllocation, "scopes", '[', ']', false)))
        oExpectCopyScope(allocation, scope, errors);

    for (const std::string& item : gJsonObjectTexts(gJsonScopeText(copyAllocation, "carrierDays", '[', ']', false))) {
        const TzCarrierDayAllocation* day = gCopyAllocationDayOf(allocation, item);
        if (day == nullptr) {
            errors.push_back(L"copyAllocation: missing carrier-day");
            continue;
        }
        oExpectCopyCarrierDay(*day, item, errors);
    }

    for (const std::string& item : gJsonObjectTexts(gJsonScopeText(copyAllocation, "selectedShots", '[', ']', false))) {
        std::int32_t cycleIndex = 0;
        qJsonInt(item, "cycleIndex", cycleIndex);
        bool qFound = false;
        // A day that is not there leaves qFound false and ends in the same line as a day without
        // the wanted shot.
        if (const TzCarrierDayAllocation* day = gCopyAllocationDayOf(allocation, item)) {
            for (const TzAllocatedShot& shot : day->shots) {
                // A shot without a source cycle cannot be selected, and testing that first keeps
                // the dereference valid. The loop goes on after a match, so if several shots of
                // the day share the cycle index, each is compared with the item.
                if (!shot.sourceCycle || shot.sourceCycle->cycleIndex != cycleIndex) continue;
                oExpectTimingShot(shot, item, errors);
                qFound = true;
            }
        }
        oExpectBool(L"selected allocation shot found", qFound, true, errors);
    }
}

}  // namespace zarncli
