/*
 * Compares one projected machine timeline with the JSON text of its expected entry and appends a
 * line to a shared error list for what differs. oExpectMachineTimeline drives the work: it checks
 * the scalars, then hands nested records to a helper per record type, passing along the JSON text
 * cut out for that record. Lists are matched in two ways: whole lists go side by side through
 * oExpectTimelinePairs, while "selected" lists are looked up by id through oExpectSelectedRecords.
 * A mismatch does not stop the comparison, so one run can collect many lines. A summary line on
 * standard output closes a run that did not throw.
 */
#include "selfcheck/schedule/timeline/machine_timeline_expect.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/decimal_text.h"
#include "foundation/json_scanners.h"
#include "scheduler/problem/validate_topologies.h"
#include "selfcheck/schedule/expect/timeline_expect_member.h"
#include "selfcheck/schedule/timeline/timeline_expect_primitives.h"
#include "selfcheck/schedule/timing/timing_expect.h"

namespace zarncli {
namespace {

// The object's top-level member `key` as a string; empty when it is absent or of another kind.
std::wstring gMachineTimelineSelectedId(std::string_view object, std::string_view key) {
    const std::string member = gTimelineExpectMember(object, key);
    const std::uint64_t offset = gJsonValueOffset(member, key);
    // The tests run from left to right, so the character is read only once the offset is known to
    // lie inside the text. A value that does not start with a quote, such as the number 7, gives
    // an empty id, which the caller reports.
    if (offset == kJsonNpos || offset >= member.size() || member[offset] != '"') return std::wstring();
    return gOptionalJsonString(member, key, std::wstring());
}

// A member that names records by an id: an empty or repeated id is reported and still looked
// for, and each object found is compared with the first record of its id.
template <class Record, class IdOf, class Compare>
void oExpectSelectedRecords(std::string_view object, std::string_view key, std::string_view idKey,
                            const std::vector<Record>& records, IdOf idOf, TqCliErrorList& errors, Compare compare) {
    // The set lives for one call, that is for one array of one object. The same id may therefore
    // appear in the selections of two different carriers without being reported as repeated.
    std::set<std::wstring> seen;
    for (const std::string& item : gTimelineExpectObjects(object, key)) {
        const std::wstring id = gMachineTimelineSelectedId(item, idKey);
        // An empty id is never inserted, because the first half of the condition already holds, so
        // every empty id gives its own line. For the ids A, A and an empty one, the second A and
        // the empty id are reported here, and the second A is still compared again below.
        if (id.empty() || !seen.insert(id).second) errors.push_back(L"timeline selected ID missing or duplicated: " + id);
        // The search is linear and takes the first match. Records that the array does not name are
        // not reported; the separate count members are what notice a surplus.
        const auto found =
            std::find_if(records.begin(), records.end(), [&](const Record& record) { return idOf(record) == id; });
        if (found == records.end()) {
            errors.push_back(L"timeline selected ID not found: " + id);
            // Without this the end iterator would be dereferenced below. An empty id normally ends
            // here too, so it costs two lines: one as missing and one as not found.
            continue;
        }
        compare(*found, item);
    }
}

// The texts are compared whatever the two known flags say. An entry with activeShotKnown false
// must therefore still hold the activeShotId that the state carries.
void oExpectEndingState(const TzEndingCarrierState& state, std::string_view object, TqCliErrorList& errors) {
    oExpectTimelineText("carrierId", state.carrierId, object, errors);
    oExpectTimelineText("stationId", state.stationId, object, errors);
    oExpectTimelineBool("mountedKnown", state.mountedKnown, object, errors);
    oExpectTimelineStrings("mountedMoldInstanceIds", state.mountedMoldInstanceIds, object, errors);
    oExpectTimelineBool("activeShotKnown", state.activeShotKnown, object, errors);
    oExpectTimelineText("activeShotId", state.activeShotId, object, errors);
    oExpectTimelineBool("continuationAvailable", state.continuationAvailable, object, errors);
}

// The dwellId itself is not compared here, because the record was found by it. The index and
// offsets confirm that the id stands for the expected dwell.
void oExpectSelectedDwell(const TzTimelineDwell& dwell, std::string_view object, TqCliErrorList& errors) {
    oExpectTimelineInt64("dwellIndex", dwell.dwellIndex, object, errors);
    oExpectTimelineInt64("beginOffset", dwell.beginOffset, object, errors);
    oExpectTimelineInt64("endOffset", dwell.endOffset, object, errors);
    oExpectTimelineBool("qComplete", dwell.qComplete, object, errors);
    // Positions are matched as a whole list rather than by a selected id, so a selected dwell must
    // spell out its positions in full.
    oExpectTimelinePairs(gTimelineExpectObjects(object, "positions"), dwell.positions, errors,
                         [&](const TzDwellPosition& position, const std::string& item) {
                             oExpectTimelineText("carrierId", position.carrierId, item, errors);
                             oExpectTimelineText("stationId", position.stationId, item, errors);
                             oExpectTimelineText("activeShotIdAtBegin", position.activeShotIdAtBegin, item, errors);
                             oExpectTimelineText("activeShotIdAtEnd", position.activeShotIdAtEnd, item, errors);
                             oExpectTimelineStrings("workShotIds", position.workShotIds, item, errors);
                             oExpectTimelineBool("requiredWorkKnown", position.requiredWorkKnown, item, errors);
                             // Compared even when requiredWorkKnown is false, so the case file
                             // states the number that the position holds in that case as well.
                             oExpectTimelineInt64("requiredWorkMinutes", position.requiredWorkMinutes, item, errors);
                             oExpectTimelineInt64("actualResidenceMinutes", position.actualResidenceMinutes, item,
                                                  errors);
                         });
}

// As with dwells, the moveId served as the lookup key and is not compared again; coupledMoveId is
// a separate member and is.
void oExpectSelectedMove(const TzTimelineMove& move, std::string_view object, TqCliErrorList& errors) {
    oExpectTimelineText("coupledMoveId", move.coupledMoveId, object, errors);
    oExpectTimelineInt64("beginOffset", move.beginOffset, object, errors);
    oExpectTimelineInt64("endOffset", move.endOffset, object, errors);
    // The basis is compared by the text that gTimingBasisText gives for it. Changing a text there
    // changes what the case files have to contain.
    oExpectTimelineText("basis", gTimingBasisText(move.basis), object, errors);
    oExpectTimelineStrings("movementResourceIds", move.movementResourceIds, object, errors);
}

// Called for intervals picked by intervalId within one carrier. The three enum fields, kind, phase
// and basis, are turned into text first, so the case files do not depend on enum numbers.
void oExpectSelectedInterval(const TzTimelineInterval& interval, std::string_view object, TqCliErrorList& errors) {
    oExpectTimelineText("kind", gTimelineTestIntervalKind(interval.kind), object, errors);
    oExpectTimelineInt64("beginOffset", interval.beginOffset, object, errors);
    oExpectTimelineInt64("endOffset", interval.endOffset, object, errors);
    // The field is called laneId, but the case file names the same value carrierId, as it does for
    // the other records here.
    oExpectTimelineText("carrierId", interval.laneId, object, errors);
    oExpectTimelineText("stationId", interval.stationId, object, errors);
    oExpectTimelineText("transitionId", interval.transitionId, object, errors);
    oExpectTimelineText("moveId", interval.moveId, object, errors);
    oExpectTimelineText("shotId", interval.shotId, object, errors);
    oExpectTimelineText("phase", gCyclePhaseName(interval.phase), object, errors);
    oExpectTimelineText("basis", gTimingBasisText(interval.basis), object, errors);
    oExpectTimelineStrings("movementResourceIds", interval.movementResourceIds, object, errors);
    // The flag is compared before the copy is looked at, so a difference in presence is reported
    // in both directions. If the file says true and the interval has no copy, this gives the one
    // line and the file's two ids are not read.
    oExpectTimelineBool("hasCopy", interval.copy.has_value(), object, errors);
    // The ids may be read only when the optional holds a copy. An expected interval without a copy
    // can leave out instanceId and moldId.
    if (interval.copy) {
        oExpectTimelineText("instanceId", interval.copy->instanceId.gText(), object, errors);
        oExpectTimelineText("moldId", interval.copy->moldId.gText(), object, errors);
    }
}

// Checks who holds which copy at the start and then the changes over time. Both lists belong to
// the timeline as a whole, not to one carrier, so their records repeat the carrierId.
void oExpectOwnership(const TzMachineTimeline& timeline, std::string_view entry, TqCliErrorList& errors) {
    // The ownership object is cut out once and both arrays are then read from that text, which
    // keeps members named "opening" or "transitions" elsewhere in the entry out of reach.
    const std::string ownership = gJsonScopeText(entry, "ownership", '{', '}', true);
    oExpectTimelinePairs(gTimelineExpectObjects(ownership, "opening"), timeline.openingOwnership, errors,
                         [&](const TzOpeningOwnership& owner, const std::string& item) {
                             oExpectTimelineText("carrierId", owner.carrierId, item, errors);
                             oExpectTimelineText("instanceId", owner.instanceId, item, errors);
                             oExpectTimelineText("moldId", owner.moldId, item, errors);
                         });
    // The full list of transitions is matched, not a selection, so a case file has to be updated
    // whenever the projection gains or loses one.
    oExpectTimelinePairs(gTimelineExpectObjects(ownership, "transitions"), timeline.ownershipTransitions, errors,
                         [&](const TzOwnershipTransition& change, const std::string& item) {
                             oExpectTimelineText("carrierId", change.carrierId, item, errors);
                             oExpectTimelineText("instanceId", change.instanceId, item, errors);
                             oExpectTimelineText("moldId", change.moldId, item, errors);
                             oExpectTimelineText("serviceVisitId", change.serviceVisitId, item, errors);
                             oExpectTimelineInt64("serviceItemOrdinal", change.serviceItemOrdinal, item, errors);
                             oExpectTimelineBool("claim", change.claim, item, errors);
                             oExpectTimelineInt64("minuteOffset", change.minuteOffset, item, errors);
                         });
}

void oWriteTimelineOracleLine(const TzMachineTimeline& timeline) {
    std::wstring line = L"  timeline oracle " + timeline.date + L"|" + timeline.machineId + L": ";
    // This is the same status key that is compared with the entry's "status", so the printed line
    // can be read directly against the case file.
    line += gTimingTestStatusKey(timeline.status);
    line += L", end=" + gDecimalText(timeline.endOffset.value_or(-1));
    line += L", shots=" + gDecimalText(static_cast<std::int64_t>(timeline.projectedShots.size()));
    line += L", dwells=" + gDecimalText(static_cast<std::int64_t>(timeline.dwells.size()));
    line += L", commonMoves=" + gDecimalText(static_cast<std::int64_t>(timeline.moves.size())) + L"\n";
    std::wcout << line;
}

}  // namespace

// The order of the calls below fixes the order of the reported lines. It also decides which lines
// have already been collected when a scanner throws part of the way through.
void oExpectMachineTimeline(const TzMachineTimeline& timeline, const TzProblem&, std::string_view entry,
                            TqCliErrorList& errors) {
    oExpectTimelineText("date", timeline.date, entry, errors);
    oExpectTimelineText("machineId", timeline.machineId, entry, errors);
    oExpectTimelineText("originDate", timeline.originDate, entry, errors);
    oExpectTimelineInt64("originMinuteOfDay", timeline.originMinuteOfDay, entry, errors);
    oExpectTimelineText("status", gTimingTestStatusKey(timeline.status), entry, errors);
    oExpectTimelineBool("qDrained", timeline.qDrained, entry, errors);
    // The optional itself is passed on, not the -1 used in the printed line, so a missing end
    // stays distinct from a number.
    oExpectTimelineOptional("endOffset", timeline.endOffset, entry, errors);
    // The two counts cover the complete lists, while selectedDwells and selectedMoves further down
    // name records by id. Without the counts, an extra dwell or move that no selection names would
    // go unnoticed.
    oExpectTimelineInt64("dwellCount", static_cast<std::int64_t>(timeline.dwells.size()), entry, errors);
    oExpectTimelineInt64("moveCount", static_cast<std::int64_t>(timeline.moves.size()), entry, errors);

    oExpectTimingDiagnostics(timeline.diagnostics, entry, errors);

    const std::vector<std::string> allocations =
        gJsonObjectTexts(gJsonScopeText(entry, "carrierAllocations", '[', ']', true));
    // The sizes are compared before the loop because the loop stops at the shorter side and would
    // otherwise hide a surplus on either one.
    oExpectInt(L"seeded allocation exact carrier membership",
               static_cast<std::int64_t>(timeline.carrierAllocations.size()),
               static_cast<std::int64_t>(allocations.size()), errors);
    std::size_t position = 0;
    // Allocations are paired with the file's objects by position, in the container's iteration
    // order, so the file must list them in that order. With three allocations and two objects, the
    // size check gives a line, two pairs are compared, and the break keeps the third from indexing
    // past the end of the vector.
    for (const auto& [key, allocation] : timeline.carrierAllocations) {
        if (position >= allocations.size()) break;
        oExpectTimelineAllocationDay(key, allocation, allocations[position++], errors);
    }

    // Ending states and, below them, projected shots are matched as complete lists. The lambdas
    // only forward to the record's own helper together with the shared error list.
    oExpectTimelinePairs(gTimelineExpectObjects(entry, "endingCarrierStates"), timeline.endingCarrierStates, errors,
                         [&](const TzEndingCarrierState& state, const std::string& item) {
                             oExpectEndingState(state, item, errors);
                         });
    oExpectTimelinePairs(gTimelineExpectObjects(entry, "projectedShots"), timeline.projectedShots, errors,
                         [&](const TzProjectedArmShot& shot, const std::string& item) {
                             oExpectTimelineShot(shot, item, errors);
                         });
    // The carriers are stored in the field named lanes, and the key is passed in because the
    // helper takes the array's name from its caller.
    oExpectTimelineCarriers("carriers", timeline.lanes, entry, errors);
    // Dwells, and moves after them, are found by id and not by position, so a case can pin down a
    // few records of a long timeline and stays valid when others are inserted before them.
    oExpectSelectedRecords(
        entry, "selectedDwells", "dwellId", timeline.dwells, [](const TzTimelineDwell& d) { return d.dwellId; }, errors,
        [&](const TzTimelineDwell& dwell, const std::string& item) { oExpectSelectedDwell(dwell, item, errors); });
    oExpectSelectedRecords(
        entry, "selectedMoves", "moveId", timeline.moves, [](const TzTimelineMove& m) { return m.moveId; }, errors,
        [&](const TzTimelineMove& move, const std::string& item) { oExpectSelectedMove(move, item, errors); });
    oExpectOwnership(timeline, entry, errors);
    // Written whether or not errors has grown, so the line shows what was projected and does not
    // mean that the comparison passed.
    oWriteTimelineOracleLine(timeline);
}

// Of the key only the carrier is compared. Its date and machine id are not read here; the caller
// has already compared those of the timeline.
void oExpectTimelineAllocationDay(const TzCarrierDayKey& key, const TzCarrierDayAllocation& allocation,
                                  std::string_view object, TqCliErrorList& errors) {
    oExpectTimelineText("carrierId", key.carrierId, object, errors);
    oExpectTimelineText("status", gTimingTestStatusKey(allocation.status), object, errors);
    oExpectTimelineBool("mountedKnown", allocation.mountedKnown, object, errors);
    oExpectTimelineBool("openingKnown", allocation.openingKnown, object, errors);
    // The copies are reduced to a list of id texts before the comparison, so the file holds plain
    // strings here and not objects with an instance and a mold.
    oExpectTimelineStrings("mountedAtOpening", gTimelineTestCopyIds(allocation.mountedAtOpening), object, errors);
    oExpectTimelineStrings("mountedAtEnd", gTimelineTestCopyIds(allocation.mountedAtEnd), object, errors);
    oExpectTimingDiagnostics(allocation.diagnostics, object, errors);
    // These are allocated shots, which oExpectTimingShot checks. The timeline's projected shots
    // are another type with offsets and exposures, handled by oExpectTimelineShot.
    oExpectTimelinePairs(gTimelineExpectObjects(object, "shots"), allocation.shots, errors,
                         [&](const TzAllocatedShot& shot, const std::string& item) {
                             oExpectTimingShot(shot, item, errors);
                         });
}

void oExpectTimelineShot(const TzProjectedArmShot& shot, std::string_view object, TqCliErrorList& errors) {
    oExpectTimelineText("shotId", shot.shotId, object, errors);
    oExpectTimelineText("carrierId", shot.carrierId, object, errors);
    // The flag is compared first and then steers what is read. Since a missing scalar counts as a
    // difference, reading date and cycleIndex unconditionally would force them into the expected
    // object of a shot that has no source cycle.
    oExpectTimelineBool("hasSourceCycle", shot.hasSourceCycle, object, errors);
    if (shot.hasSourceCycle) {
        oExpectTimelineText("date", shot.date, object, errors);
        oExpectTimelineInt64("cycleIndex", shot.cycleIndex, object, errors);
    }
    // Both offsets are optional in the shot and are handed over as such, so a shot without a begin
    // or an end can be expected too.
    oExpectTimelineOptional("beginOffset", shot.beginOffset, object, errors);
    oExpectTimelineOptional("endOffset", shot.endOffset, object, errors);
    // Target, minimum and maximum are compared separately, and the target also when targetKnown is
    // false. A changed window therefore shows which of its numbers moved.
    oExpectTimelinePairs(gTimelineExpectObjects(object, "thermalRequirements"), shot.thermalRequirements, errors,
                         [&](const TzThermalPhaseRequirement& need, const std::string& item) {
                             oExpectTimelineText("phase", gCyclePhaseName(need.phase), item, errors);
                             oExpectTimelineBool("targetKnown", need.targetKnown, item, errors);
                             oExpectTimelineInt64("targetMinutes", need.targetMinutes, item, errors);
                             oExpectTimelineInt64("minimumMinutes", need.minimumMinutes, item, errors);
                             oExpectTimelineInt64("maximumMinutes", need.maximumMinutes, item, errors);
                             oExpectTimelineText("basis", gTimingBasisText(need.basis), item, errors);
                         });
    // Exposures hold the minutes that were reached, as opposed to the required ones above.
    // Completeness of the history and of the phase are two separate flags, and both have to match.
    oExpectTimelinePairs(gTimelineExpectObjects(object, "exposures"), shot.exposures, errors,
                         [&](const TzPhaseExposure& exposure, const std::string& item) {
                             oExpectTimelineText("phase", gCyclePhaseName(exposure.phase), item, errors);
                             oExpectTimelineInt64("actualMinutes", exposure.actualMinutes, item, errors);
                             oExpectTimelineBool("qCompletePhaseHistory", exposure.qCompletePhaseHistory, item,
                                                 errors);
                             oExpectTimelineBool("qPhaseComplete", exposure.qPhaseComplete, item, errors);
                             oExpectTimelineText("status", gTimingTestStatusKey(exposure.status), item, errors);
                         });
}

void oExpectTimelineCarriers(std::string_view key, const std::vector<TzTimelineLane>& carriers,
                             std::string_view entry, TqCliErrorList& errors) {
    // This array and kCountKeys run in parallel, so index 0 pairs Work with workCount. A new kind
    // needs an entry in both arrays and a higher loop bound below.
    static constexpr TzTimelineIntervalKind kKinds[] = {TzTimelineIntervalKind::Work, TzTimelineIntervalKind::Move,
                                                        TzTimelineIntervalKind::Slack};
    static constexpr std::string_view kCountKeys[] = {"workCount", "moveCount", "slackCount"};
    oExpectTimelinePairs(gTimelineExpectObjects(entry, key), carriers, errors, [&](const TzTimelineLane& carrier,
                                                                                   const std::string& item) {
        oExpectTimelineText("carrierId", carrier.carrierId, item, errors);
        for (std::size_t k = 0; k < 3; ++k) {
            // Intervals of the kinds Work, Move, Work, Slack give the counts 2, 1 and 1. The
            // counts come from the carrier's whole list, so they also cover intervals that
            // selectedIntervals leaves out.
            const auto count = std::count_if(carrier.intervals.begin(), carrier.intervals.end(),
                                             [&](const TzTimelineInterval& i) { return i.kind == kKinds[k]; });
            oExpectTimelineInt64(kCountKeys[k], count, item, errors);
        }
        // The file's "slotPasses" are the carrier's cycleSpans. They are read from the carrier's
        // own text, and passItem is named apart from item because both are in use inside the
        // nested lambda.
        oExpectTimelinePairs(gTimelineExpectObjects(item, "slotPasses"), carrier.cycleSpans, errors,
                             [&](const TzCycleSpan& pass, const std::string& passItem) {
                                 oExpectTimelineText("date", pass.date, passItem, errors);
                                 oExpectTimelineInt64("cycleIndex", pass.cycleIndex, passItem, errors);
                                 oExpectTimelineText("kind", gTimelineTestPassKind(pass.kind), passItem, errors);
                                 oExpectTimelineText("shotId", pass.shotId, passItem, errors);
                                 oExpectTimelineOptional("beginOffset", pass.beginOffset, passItem, errors);
                                 oExpectTimelineOptional("endOffset", pass.endOffset, passItem, errors);
                                 oExpectTimelineStrings("dwellMoveRefs", pass.dwellMoveRefs, passItem, errors);
                             });
        // The search is limited to this carrier's intervals, so an intervalId that belongs to
        // another carrier is reported as not found.
        oExpectSelectedRecords(
            item, "selectedIntervals", "intervalId", carrier.intervals,
            [](const TzTimelineInterval& interval) { return interval.intervalId; }, errors,
            [&](const TzTimelineInterval& interval, const std::string& intervalItem) {
                oExpectSelectedInterval(interval, intervalItem, errors);
            });
    });
}

}  // namespace zarncli
