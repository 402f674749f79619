// The blocks of a timeline check over carrier-day copy allocations, carriers with their
// intervals and empty passes, ownership transitions, transfers and crew releases, and service
// items.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/calendar.h"
#include "selfcheck/schedule/expect/timeline_expect_member.h"
#include "selfcheck/schedule/timeline/timeline_checks_expect.h"
#include "selfcheck/schedule/timeline/timeline_expect_primitives.h"

namespace zarncli {
namespace {

// Cuts the array named `key` out of the check and returns the text of each object in it as its own
// string, so the callers can keep reading an item without regard to the check's text.
std::vector<std::string> gTimelineBlockSearch(std::string_view check, std::string_view key) {
    return gJsonObjectTexts(gJsonScopeText(check, key, '[', ']', false));
}

// The minute as an offset from the origin; nothing when the transfer holds none.
std::optional<std::int64_t> gTimelineBlockOffset(const std::optional<std::int64_t>& minute, std::int64_t origin) {
    // A transfer minute of 1000 against an origin of 480 becomes 520. A missing minute stays
    // missing, so it cannot be mistaken for an event at the origin.
    if (!minute) return std::nullopt;
    return *minute - origin;
}

// The slot pass of a 1-based cycle index; a cycle outside the carrier's passes is a case-file
// fault that ends the check.
const TzCycleSpan& gTimelineBlockPass(const TzTimelineLane& carrier, std::int32_t cycleIndex) {
    // Zero and negative values are turned away before the cast, which would turn a negative index
    // into a huge unsigned one. Cycle 1 is the first element and cycle size() the last.
    if (cycleIndex < 1 || static_cast<std::size_t>(cycleIndex) > carrier.cycleSpans.size())
        throw std::out_of_range("timeline check: carrier " + gUtf8FromWide(carrier.carrierId) +
                                " has no slot pass for cycle " + std::to_string(cycleIndex));
    return carrier.cycleSpans[static_cast<std::size_t>(cycleIndex) - 1];
}

// Counts the references that contain the marker anywhere. The bars on both sides of the markers
// passed in keep them from matching part of a longer word.
std::int64_t gTimelineBlockRefCount(const TzCycleSpan& pass, std::wstring_view marker) {
    return std::count_if(pass.dwellMoveRefs.begin(), pass.dwellMoveRefs.end(),
                         [&](const std::wstring& ref) { return ref.find(marker) != std::wstring::npos; });
}

// Each item picks its pass by cycle index rather than by its place in the list, so the case may
// name just a few passes, in any order.
void oExpectTimelineBlockEmptyPasses(const TzTimelineLane& carrier, std::string_view item, TqCliErrorList& errors) {
    for (const std::string& passItem : gJsonObjectTexts(gJsonScopeText(item, "emptyPasses", '[', ']', true))) {
        // Zero lies outside the 1-based range, so an item that leaves the index at 0 ends in the
        // exception of the pass lookup instead of being compared with the first pass.
        std::int32_t cycleIndex = 0;
        qJsonInt(passItem, "cycleIndex", cycleIndex);
        const TzCycleSpan& pass = gTimelineBlockPass(carrier, cycleIndex);
        // The kind is required of every listed pass, without the item having to state it.
        oExpectBool(L"empty pass kind", pass.kind == TzCycleSpanKind::EmptyPass, true, errors);
        oExpectSelectedOptional("beginOffset", pass.beginOffset, passItem, errors);
        oExpectSelectedOptional("endOffset", pass.endOffset, passItem, errors);
        oExpectSelectedInt64("dwellCount", gTimelineBlockRefCount(pass, L"|dwell|"), passItem, errors);
        oExpectSelectedInt64("moveCount", gTimelineBlockRefCount(pass, L"|move|"), passItem, errors);
    }
}

}  // namespace

// The two lookups fail differently: an unknown carrier throws and ends the check, while an unknown
// shot adds one line and the next shot is read.
void oExpectTimelineCheckAllocations(const TzMachineTimeline& timeline, std::string_view check,
                                     TqCliErrorList& errors) {
    for (const std::string& item : gTimelineBlockSearch(check, "allocations")) {
        const std::wstring carrierId = gOptionalJsonString(item, "carrierId", std::wstring());
        // Date and machine come from the timeline itself, so an item names only its carrier. The
        // map's at() throws std::out_of_range when the day has no allocation for it.
        const TzCarrierDayAllocation& allocation =
            timeline.carrierAllocations.at(TzCarrierDayKey{timeline.date, timeline.machineId, carrierId});
        oExpectSelectedStrings("mountedAtOpening", gTimelineTestCopyIds(allocation.mountedAtOpening), item, errors);
        oExpectSelectedStrings("mountedAtEnd", gTimelineTestCopyIds(allocation.mountedAtEnd), item, errors);
        oExpectSelectedInt64("shotCount", static_cast<std::int64_t>(allocation.shots.size()), item, errors);
        for (const std::string& shotItem : gJsonObjectTexts(gJsonScopeText(item, "shots", '[', ']', true))) {
            const std::wstring shotId = gOptionalJsonString(shotItem, "shotId", std::wstring());
            // Shots are found by id, so their order in the case file does not matter; if an id
            // occurred twice, the first one would be compared.
            const auto shot = std::find_if(allocation.shots.begin(), allocation.shots.end(),
                                           [&](const TzAllocatedShot& s) { return s.shotId == shotId; });
            if (shot == allocation.shots.end()) {
                errors.push_back(L"Missing allocated shot " + shotId);
                continue;
            }
            // Retained, removed and added describe the change of copies at this shot, whereas the
            // two mounted lists above describe the carrier at the ends of the day.
            oExpectSelectedStrings("retained", gTimelineTestCopyIds(shot->retained), shotItem, errors);
            oExpectSelectedStrings("removed", gTimelineTestCopyIds(shot->removed), shotItem, errors);
            oExpectSelectedStrings("added", gTimelineTestCopyIds(shot->added), shotItem, errors);
        }
    }
}

// A carrier that the timeline lacks adds a line and the rest are still checked. For one that is
// found, its intervals come first and its empty passes after them.
void oExpectTimelineCheckCarriers(const TzMachineTimeline& timeline, std::string_view check, TqCliErrorList& errors) {
    for (const std::string& item : gTimelineBlockSearch(check, "carriers")) {
        const std::wstring carrierId = gOptionalJsonString(item, "carrierId", std::wstring());
        const auto carrier = std::find_if(timeline.lanes.begin(), timeline.lanes.end(),
                                          [&](const TzTimelineLane& lane) { return lane.carrierId == carrierId; });
        if (carrier == timeline.lanes.end()) {
            errors.push_back(L"Missing carrier " + carrierId);
            continue;
        }
        // The callback compares one interval with the part of the case paired with it. Kind and
        // phase are turned into their text names first, because the case file spells them as
        // words; the offsets already count from the day's origin and are compared as they are.
        oExpectTimelinePresentPairs(item, "intervals", carrier->intervals, errors,
                                    [&](const TzTimelineInterval& interval, const std::string& part) {
                                        oExpectSelectedText("kind", gTimelineTestIntervalKind(interval.kind), part,
                                                            errors);
                                        oExpectSelectedText("phase", gCyclePhaseName(interval.phase), part, errors);
                                        oExpectSelectedText("stationId", interval.stationId, part, errors);
                                        oExpectSelectedText("shotId", interval.shotId, part, errors);
                                        oExpectSelectedInt64("beginOffset", interval.beginOffset, part, errors);
                                        oExpectSelectedInt64("endOffset", interval.endOffset, part, errors);
                                    });
        // A cycle outside the carrier's passes throws from here, so the carriers listed after this
        // one are then not read.
        oExpectTimelineBlockEmptyPasses(*carrier, item, errors);
    }
}

// The minute of a transition is already an offset from the day's origin and needs no conversion,
// unlike the minutes of a transfer. `claim` tells the two directions of a change apart, so a claim
// and a release of the same copy do not pass for one another.
void oExpectTimelineCheckOwnership(const TzMachineTimeline& timeline, std::string_view check, TqCliErrorList& errors) {
    oExpectTimelinePresentPairs(check, "ownershipTransitions", timeline.ownershipTransitions, errors,
                                [&](const TzOwnershipTransition& change, const std::string& item) {
                                    oExpectSelectedText("carrierId", change.carrierId, item, errors);
                                    oExpectSelectedText("stationId", change.stationId, item, errors);
                                    oExpectSelectedText("instanceId", change.instanceId, item, errors);
                                    oExpectSelectedText("serviceVisitId", change.serviceVisitId, item, errors);
                                    oExpectSelectedInt64("serviceItemOrdinal", change.serviceItemOrdinal, item,
                                                         errors);
                                    oExpectSelectedBool("claim", change.claim, item, errors);
                                    oExpectSelectedInt64("minuteOffset", change.minuteOffset, item, errors);
                                });
}

void oExpectTimelineCheckTransfers(const TzMachineTimeline& timeline, std::string_view check, TqCliErrorList& errors) {
    // Transfers hold absolute minutes while the case states offsets, so the origin's date and
    // minute of day are first joined into one absolute minute. The origin may fall on another date
    // than the timeline's own, which is why `originDate` is used and not `date`.
    const std::int64_t origin = gTimelineAbsoluteMinute({timeline.originDate, timeline.originMinuteOfDay});
    oExpectTimelinePresentPairs(check, "transfers", timeline.transfers, errors,
                                [&](const TzCopyTransfer& transfer, const std::string& item) {
                                    oExpectTimelineTransfer(errors, origin, transfer, item);
                                });
    // Three cases are told apart. Without the member nothing is checked; with an object the
    // timeline must have a stop that matches it; with a member that yields no object text, the
    // timeline must have no stop.
    if (qTimelineExpectHas(check, "stopTransfer")) {
        const std::string stop =
            gJsonScopeText(gTimelineExpectMember(check, "stopTransfer"), "stopTransfer", '{', '}', false);
        oExpectBool(L"structured transfer stop", timeline.stopTransfer.has_value(), !stop.empty(), errors);
        // When only one side has a stop, the line above has already recorded the difference; the
        // test also keeps an empty optional from being dereferenced.
        if (timeline.stopTransfer && !stop.empty()) oExpectTimelineTransfer(errors, origin, *timeline.stopTransfer, stop);
    }
    oExpectTimelinePresentPairs(check, "crewReleases", timeline.crewReleases, errors,
                                [&](const TzCrewReleaseEvent& event, const std::string& item) {
                                    // The id is built from the release by gCrewReleaseKey, so the
                                    // case has to spell it exactly as that function does.
                                    oExpectSelectedText("id", gCrewReleaseKey(event.release), item, errors);
                                    oExpectSelectedText("carrierId", event.release.carrierId, item, errors);
                                    oExpectSelectedText("copy", event.copy.instanceId.gText(), item, errors);
                                    oExpectSelectedText("stationId", event.stationId, item, errors);
                                    oExpectSelectedInt64("unmountMinutes", event.unmountMinutes, item, errors);
                                });
}

// Selects work intervals by carrier, copy and phase together, checks how many there are, and then
// compares one of them, chosen by its occurrence. Mounting the same copy twice in a day, for
// example, gives two matches, told apart as occurrences 1 and 2.
void oExpectTimelineCheckServiceItems(const TzMachineTimeline& timeline, std::string_view check,
                                      TqCliErrorList& errors) {
    for (const std::string& item : gTimelineBlockSearch(check, "serviceItems")) {
        const std::wstring carrierId = gOptionalJsonString(item, "carrierId", std::wstring());
        const std::wstring copy = gOptionalJsonString(item, "copy", std::wstring());
        const std::wstring phase = gOptionalJsonString(item, "phase", std::wstring());
        std::int32_t occurrence = 1;
        qJsonInt(item, "occurrence", occurrence);
        // Pointers into the timeline's own intervals, which stay valid because the timeline is not
        // changed here. They keep the order of the lanes and of the intervals within each, and the
        // occurrence counts in that order.
        std::vector<const TzTimelineInterval*> matches;
        for (const TzTimelineLane& carrier : timeline.lanes) {
            if (carrier.carrierId != carrierId) continue;
            // Intervals of another kind, and work that names no copy, are passed over before the
            // copy's id is read.
            for (const TzTimelineInterval& interval : carrier.intervals)
                if (interval.kind == TzTimelineIntervalKind::Work && interval.copy &&
                    interval.copy->instanceId == copy && gCyclePhaseName(interval.phase) == phase)
                    matches.push_back(&interval);
        }
        // Compared before any match is picked, so an item can state a count of 0 to require that
        // no such work exists.
        oExpectSelectedInt64("count", static_cast<std::int64_t>(matches.size()), item, errors);
        // `beginOffset` decides whether a single interval is compared at all; an item without it
        // is finished after the count.
        if (!qTimelineExpectHas(item, "beginOffset")) continue;
        // With two matches, occurrence 3 adds the missing line and so does 0. The lower bound is
        // tested first because the cast would turn a negative value into a huge one.
        if (occurrence < 1 || static_cast<std::size_t>(occurrence) > matches.size()) {
            errors.push_back(L"Missing service item " + carrierId + L"|" + copy + L"|" + phase);
            continue;
        }
        const TzTimelineInterval& match = *matches[static_cast<std::size_t>(occurrence) - 1];
        oExpectSelectedText("kind", gTimelineTestIntervalKind(match.kind), item, errors);
        oExpectSelectedText("shotId", match.shotId, item, errors);
        oExpectSelectedInt64("beginOffset", match.beginOffset, item, errors);
        oExpectSelectedInt64("endOffset", match.endOffset, item, errors);
    }
}

// Serves both the listed transfers and the transfer at which a projection stopped, so the two are
// written alike in a case file. `originMinute` must be an absolute minute on the same scale as the
// transfer's own.
void oExpectTimelineTransfer(TqCliErrorList& errors, std::int64_t originMinute, const TzCopyTransfer& transfer,
                             std::string_view expected) {
    oExpectSelectedText("copy", transfer.copy, expected, errors);
    oExpectSelectedText("holderMachineId", transfer.holderMachineId, expected, errors);
    oExpectSelectedText("holderCarrierId", transfer.holderCarrierId, expected, errors);
    oExpectSelectedText("releaseId", transfer.releaseId, expected, errors);
    oExpectSelectedText("takerMachineId", transfer.takerMachineId, expected, errors);
    oExpectSelectedText("takerCarrierId", transfer.takerCarrierId, expected, errors);
    // The case states a plain flag: a holder kind of 2 reads as true and every other kind as
    // false.
    oExpectSelectedBool("crew", transfer.holderKind == 2, expected, errors);
    oExpectSelectedText("basis", gTimingBasisText(transfer.basis), expected, errors);
    // A release before the day's origin comes out negative: with an origin of 480, minute 450 is
    // stated as -30.
    oExpectSelectedOptional("release", gTimelineBlockOffset(transfer.releaseMinute, originMinute), expected, errors);
    oExpectSelectedOptional("arrival", gTimelineBlockOffset(transfer.arrivalMinute, originMinute), expected, errors);
    oExpectSelectedOptional("mountBegin", gTimelineBlockOffset(transfer.mountBeginMinute, originMinute), expected,
                            errors);
    // This is a duration and not an instant, so it is compared without subtracting the origin.
    oExpectSelectedOptional("minutes", transfer.transferMinutes, expected, errors);
}

}  // namespace zarncli
