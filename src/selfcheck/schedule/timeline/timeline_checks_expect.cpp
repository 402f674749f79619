/*
 * Holds a projected machine timeline against one JSON expectation entry and appends the
 * differences to the caller's error list. oExpectTimelineChecks runs the blocks one after another
 * on the same raw entry text; the blocks cut out member or item texts, which the oExpectSelected
 * primitives then read again by key. Records are matched with items either by position or by a
 * carrier id that the item names. The set of diagnostic codes is gathered once and shared by the
 * exact, required and absent code checks. The timeline is only read, so what passes between blocks
 * is that set and the growing error list.
 */
#include "selfcheck/schedule/timeline/timeline_checks_expect.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/expect/timeline_expect_member.h"
#include "selfcheck/schedule/timeline/timeline_expect_primitives.h"
#include "selfcheck/schedule/timing/timing_expect.h"

namespace zarncli {
namespace {

// The strings of the top-level array member `key`; empty when it is absent.
std::vector<std::wstring> gTimelineCheckStrings(std::string_view check, std::string_view key) {
    // Cutting out the top-level member first keeps a nested array under the same key from being
    // read in its place.
    return gJsonArrayStrings(gTimelineExpectMember(check, key), key);
}

// The objects of a member that names records by a key, found at its first occurrence; an
// absent member, or one that is not an array, lists none.
std::vector<std::string> gTimelineCheckSearch(std::string_view check, std::string_view key) {
    // The search runs over the whole entry text, not just its top level, so a nested member of the
    // same name standing earlier would be the one found. The final false makes the member
    // optional, where gTimelineExpectObjects passes true and throws.
    return gJsonObjectTexts(gJsonScopeText(check, key, '[', ']', false));
}

// The known flags are compared apart from the values they go with: an item that lists only
// mountedMoldInstanceIds says nothing about mountedKnown, so a case that cares about both must
// state both.
void oExpectTimelineCheckEnding(const TzEndingCarrierState& state, std::string_view item, TqCliErrorList& errors) {
    oExpectSelectedText("carrierId", state.carrierId, item, errors);
    oExpectSelectedText("stationId", state.stationId, item, errors);
    oExpectSelectedStrings("mountedMoldInstanceIds", state.mountedMoldInstanceIds, item, errors);
    oExpectSelectedBool("mountedKnown", state.mountedKnown, item, errors);
    oExpectSelectedBool("activeShotKnown", state.activeShotKnown, item, errors);
    oExpectSelectedText("activeShotId", state.activeShotId, item, errors);
    oExpectSelectedBool("continuationAvailable", state.continuationAvailable, item, errors);
}

void oExpectTimelineCheckDwell(const TzTimelineDwell& dwell, std::string_view item, TqCliErrorList& errors) {
    oExpectSelectedInt64("dwellIndex", dwell.dwellIndex, item, errors);
    oExpectSelectedInt64("beginOffset", dwell.beginOffset, item, errors);
    oExpectSelectedInt64("endOffset", dwell.endOffset, item, errors);
    oExpectSelectedBool("qComplete", dwell.qComplete, item, errors);
    // Unlike the four members above, "positions" is required: gTimelineExpectObjects throws when a
    // dwell item leaves it out. An empty array is a real expectation too; against two positions it
    // gives "count: expected 0, actual 2".
    oExpectTimelinePairs(gTimelineExpectObjects(item, "positions"), dwell.positions, errors,
                         [&](const TzDwellPosition& position, const std::string& place) {
                             oExpectSelectedText("carrierId", position.carrierId, place, errors);
                             oExpectSelectedText("stationId", position.stationId, place, errors);
                             oExpectSelectedText("activeShotIdAtBegin", position.activeShotIdAtBegin, place, errors);
                             oExpectSelectedText("activeShotIdAtEnd", position.activeShotIdAtEnd, place, errors);
                             oExpectSelectedBool("requiredWorkKnown", position.requiredWorkKnown, place, errors);
                             oExpectSelectedInt64("requiredWorkMinutes", position.requiredWorkMinutes, place, errors);
                         });
}

// Every string of `key` must (or must not, with `qPresent` false) be among the codes.
void oExpectTimelineCheckCodes(const std::set<std::wstring>& codes, std::string_view check, std::string_view key,
                               std::wstring_view label, bool qPresent, TqCliErrorList& errors) {
    // An absent list gives no strings, so the loop compares nothing. The label and the code
    // together name the line: with qPresent false and a code X that was found, it reads "absent
    // diagnostic X: expected false, got true".
    for (const std::wstring& code : gTimelineCheckStrings(check, key))
        oExpectBool(std::wstring(label) + code, codes.contains(code), qPresent, errors);
}

void oExpectTimelineCheckStopMessage(const TzMachineTimeline& timeline, std::string_view check,
                                     TqCliErrorList& errors) {
    const std::string member = gTimelineExpectMember(check, "messageContains");
    const std::wstring text = gOptionalJsonString(member, "messageContains", std::wstring());
    // An absent member and an empty string both end the block here. Without this return, an empty
    // text would be found in any message, and the check would turn into a test for some finding at
    // stopRef.
    if (text.empty()) return;
    // Both conditions must hold for the same finding: the text in a message about another
    // reference does not count. The match is a case-sensitive substring, so an entry can quote
    // just the stable part of a message.
    const bool qNamed = std::any_of(timeline.diagnostics.begin(), timeline.diagnostics.end(),
                                    [&](const TzTimingDiagnostic& finding) {
                                        return finding.reference == timeline.stopRef &&
                                               finding.message.find(text) != std::wstring::npos;
                                    });
    oExpectBool(L"stop message " + text, qNamed, true, errors);
}

void oExpectTimelineCheckSelectedSpans(const TzMachineTimeline& timeline, std::string_view check,
                                       TqCliErrorList& errors) {
    for (const std::string& item : gTimelineCheckSearch(check, "selectedSpans")) {
        std::int32_t cycleIndex = 0;
        qJsonInt(item, "cycleIndex", cycleIndex);
        const std::wstring carrierId = gOptionalJsonString(item, "carrierId", std::wstring());
        // A shot is named by carrier and cycle index together, and hasSourceCycle is tested so
        // that the index of a shot without a source cycle is never matched. When several shots
        // fit, the first in projectedShots is used.
        const auto shot = std::find_if(timeline.projectedShots.begin(), timeline.projectedShots.end(),
                                       [&](const TzProjectedArmShot& s) {
                                           return s.carrierId == carrierId && s.hasSourceCycle &&
                                                  s.cycleIndex == cycleIndex;
                                       });
        // The iterator must not be dereferenced past this point when nothing was found. Using
        // continue rather than return lets the remaining items still be compared.
        if (shot == timeline.projectedShots.end()) {
            errors.push_back(L"Missing selected shot " + carrierId);
            continue;
        }
        // An item that states neither offset still proves that the shot exists. A null offset
        // expects the shot to have no value there.
        oExpectSelectedOptional("beginOffset", shot->beginOffset, item, errors);
        oExpectSelectedOptional("endOffset", shot->endOffset, item, errors);
    }
}

// Matches by carrier id, so neither order nor completeness matters. With states for A, B and C, a
// single item naming B compares the second state and leaves the other two alone, whereas
// "endingCarrierStates" would need all three in order.
void oExpectTimelineCheckSelectedEndings(const TzMachineTimeline& timeline, std::string_view check,
                                         TqCliErrorList& errors) {
    for (const std::string& item : gTimelineCheckSearch(check, "selectedEnding")) {
        const std::wstring carrierId = gOptionalJsonString(item, "carrierId", std::wstring());
        const auto state =
            std::find_if(timeline.endingCarrierStates.begin(), timeline.endingCarrierStates.end(),
                         [&](const TzEndingCarrierState& s) { return s.carrierId == carrierId; });
        if (state == timeline.endingCarrierStates.end()) {
            errors.push_back(L"Missing selected ending " + carrierId);
            continue;
        }
        oExpectSelectedStrings("mountedMoldInstanceIds", state->mountedMoldInstanceIds, item, errors);
        oExpectSelectedText("activeShotId", state->activeShotId, item, errors);
    }
}

void oExpectTimelineCheckPrefixDwells(const TzMachineTimeline& timeline, std::string_view check,
                                      TqCliErrorList& errors) {
    const std::vector<std::string> items = gTimelineCheckSearch(check, "prefixDwells");
    // Only a shortage is reported: one item against five dwells passes this test, since the entry
    // describes just the beginning of the timeline. Three items against two dwells add this one
    // line, and the loop below still compares the first two.
    if (timeline.dwells.size() < items.size()) errors.push_back(L"Missing first dwells");
    for (std::size_t i = 0; i < items.size() && i < timeline.dwells.size(); ++i) {
        oExpectSelectedInt64("beginOffset", timeline.dwells[i].beginOffset, items[i], errors);
        oExpectSelectedInt64("endOffset", timeline.dwells[i].endOffset, items[i], errors);
    }
}

}  // namespace

void oExpectTimelineChecks(const TzMachineTimeline& timeline, const TzProblem&, std::string_view check,
                           TqCliErrorList& errors) {
    // The status is turned into its key text first, so the entry is compared as a string like any
    // other text member.
    oExpectSelectedText("status", gTimingTestStatusKey(timeline.status), check, errors);
    oExpectSelectedBool("qDrained", timeline.qDrained, check, errors);
    oExpectSelectedOptional("endOffset", timeline.endOffset, check, errors);
    // The sizes are cast because the integer primitive compares signed 64-bit values. These counts
    // let an entry fix how many records there are without listing them.
    oExpectSelectedInt64("dwellCount", static_cast<std::int64_t>(timeline.dwells.size()), check, errors);
    oExpectSelectedInt64("moveCount", static_cast<std::int64_t>(timeline.moves.size()), check, errors);
    oExpectSelectedText("stopCode", timeline.stopCode, check, errors);
    oExpectSelectedText("stopRef", timeline.stopRef, check, errors);

    // A set drops order and repeats, so the code checks ask which codes occurred, not how often or
    // in what sequence.
    std::set<std::wstring> codes;
    for (const TzTimingDiagnostic& finding : timeline.diagnostics) codes.insert(finding.code);
    // The presence test separates an omitted list from an empty one. Omitted means no opinion; a
    // present [] demands that the timeline has no diagnostics at all.
    if (qTimelineExpectHas(check, "diagnosticCodesExact")) {
        const std::vector<std::wstring> listed = gTimelineCheckStrings(check, "diagnosticCodesExact");
        // The listed codes become a set as well, so two findings with code A match ["A"]. A
        // mismatch yields one true/false line that does not say which code differs.
        oExpectBool(L"exact timeline diagnostic causes", std::set<std::wstring>(listed.begin(), listed.end()) == codes,
                    true, errors);
    }

    oExpectTimelinePresentPairs(check, "endingCarrierStates", timeline.endingCarrierStates, errors,
                                [&](const TzEndingCarrierState& state, const std::string& item) {
                                    oExpectTimelineCheckEnding(state, item, errors);
                                });
    oExpectTimelineCheckAllocations(timeline, check, errors);
    // Pairs every projected shot by position, so the items must follow the order of projectedShots
    // and equal it in number. "selectedSpans" below reads the same records for entries that care
    // about only a few of them.
    oExpectTimelinePresentPairs(check, "spans", timeline.projectedShots, errors,
                                [&](const TzProjectedArmShot& shot, const std::string& item) {
                                    oExpectSelectedText("shotId", shot.shotId, item, errors);
                                    oExpectSelectedText("carrierId", shot.carrierId, item, errors);
                                    oExpectSelectedOptional("beginOffset", shot.beginOffset, item, errors);
                                    oExpectSelectedOptional("endOffset", shot.endOffset, item, errors);
                                });
    oExpectTimelinePresentPairs(check, "dwells", timeline.dwells, errors,
                                [&](const TzTimelineDwell& dwell, const std::string& item) {
                                    oExpectTimelineCheckDwell(dwell, item, errors);
                                });
    oExpectTimelineCheckCarriers(timeline, check, errors);
    oExpectTimelineCheckOwnership(timeline, check, errors);
    // Both lists test the set built above and may stand beside "diagnosticCodesExact"; other codes
    // that occurred are left unmentioned by either.
    oExpectTimelineCheckCodes(codes, check, "diagnosticCodesPresent", L"required diagnostic ", true, errors);
    oExpectTimelineCheckCodes(codes, check, "diagnosticCodesAbsent", L"absent diagnostic ", false, errors);
    oExpectTimelineCheckStopMessage(timeline, check, errors);
    oExpectTimelineCheckTransfers(timeline, check, errors);
    oExpectTimelineCheckSelectedSpans(timeline, check, errors);
    oExpectTimelineCheckSelectedEndings(timeline, check, errors);
    oExpectTimelineCheckPrefixDwells(timeline, check, errors);
    oExpectTimelineCheckServiceItems(timeline, check, errors);
}

}  // namespace zarncli
