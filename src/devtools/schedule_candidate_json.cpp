/*
 * Writes schedule candidates, machine days and arm schedules as JSON text straight to a wide
 * stream. Each writer emits one value and hands nested values to the next writer, from a candidate
 * through machine and arm schedules down to single loads and ranges. The timelines travel
 * unchanged along that path because the arm level needs them to derive setup transitions. Key
 * order is simply the order of the stream calls. Numbers take the stream's formatting, so its
 * locale must not group digits: 1440 written as 1,440 would break the JSON.
 */
#include "devtools/schedule_candidate_json.h"

#include <string_view>

#include "devtools/schedule_json_lists.h"
#include "devtools/schedule_result_json.h"
#include "foundation/utf8.h"
#include "scheduler/edits/arm_schedule_sequences.h"
#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/timing_vocabulary.h"
#include "service/schedule/schedule_load_json.h"
#include "service/schedule/schedule_timeline_json.h"

namespace zarncli {
namespace {

// Puts the name between quotes without escaping it, so it suits just the fixed vocabulary names
// passed here. Ids and free text go through gJsonQuote instead, which brings its own quotes.
void oCandidateJsonName(std::wostream& stream, std::wstring_view name) { stream << L'"' << name << L'"'; }

// Begins with a comma, so it must be called inside an open object that already has a member.
// Without releases the key is left out altogether; no empty list is written. The list text is
// built as UTF-8 and has to be widened for this stream.
void oCandidateJsonCrewReleases(std::wostream& stream, const std::vector<TzCrewRelease>& releases) {
    if (releases.empty()) return;
    stream << L",\"crewReleases\":" << gWideFromUtf8(gServeScheduleCrewReleasesJson(releases));
}

// Reached only from a bound whose cyclesBound is Exposure. Phase, basis and standing are written
// as names rather than numbers, so a reader does not depend on the order of the enum values.
void oCandidateJsonExposure(std::wostream& stream, const TzBoundExposure& exposure) {
    stream << L"{\"witnessedArmId\":" << gJsonQuote(exposure.witnessedArmId)
           << L",\"witnessedCycleIndex\":" << exposure.witnessedCycleIndex << L",\"phase\":";
    oCandidateJsonName(stream, gCyclePhaseName(exposure.phase));
    stream << L",\"actualMinutes\":" << exposure.actualMinutes << L",\"maximumMinutes\":" << exposure.maximumMinutes
           << L",\"moldId\":" << gJsonQuote(exposure.moldId) << L",\"basis\":";
    oCandidateJsonName(stream, gTimingBasisText(exposure.basis));
    stream << L",\"standing\":";
    oCandidateJsonName(stream, gProcessStandingText(exposure.standing));
    stream << L'}';
}

// The members up to witnessEndMinuteOfDay are written for every bound. Exposure and transfer are
// independent extras, so an object may end with neither, one or both of them.
void oCandidateJsonArmBound(std::wostream& stream, const TzArmCycleBound& bound) {
    stream << L"{\"armId\":" << gJsonQuote(bound.armId) << L",\"cycleLimit\":" << bound.cycleLimit
           << L",\"cyclesBound\":";
    oCandidateJsonName(stream, gCyclesBoundName(bound.cyclesBound));
    stream << L",\"refusedCycleIndex\":" << bound.refusedCycleIndex << L",\"witnessShotId\":"
           << gJsonQuote(bound.witnessShotId) << L",\"witnessCode\":" << gJsonQuote(bound.witnessCode)
           << L",\"witnessEndMinuteOfDay\":" << bound.witnessEndMinuteOfDay;
    // For other kinds of bound the exposure field is not printed, whatever it holds; readers have
    // to test whether the key is there.
    if (bound.cyclesBound == TzCyclesBound::Exposure) {
        stream << L",\"exposure\":";
        oCandidateJsonExposure(stream, bound.exposure);
    }
    // The test guards the dereference, and an unset transfer leaves the key out instead of writing
    // null.
    if (bound.transfer) stream << L",\"transfer\":" << gWideFromUtf8(gServeScheduleTransferJson(*bound.transfer));
    stream << L'}';
}

void oCandidateJsonArmSchedule(std::wostream& stream, const TzArmSchedule& schedule,
                               const std::vector<TzMachineTimeline>& timelines) {
    // The slot and segment counts are taken from the schedule as stored. They are not recounted
    // from the lists below, so whoever fills the schedule has to keep the two in step.
    stream << L"{\"machineId\":" << gJsonQuote(schedule.machineId) << L",\"armId\":" << gJsonQuote(schedule.armId)
           << L",\"firstDate\":" << gJsonQuote(schedule.firstDate) << L",\"lastDate\":" << gJsonQuote(schedule.lastDate)
           << L",\"cycleSlotCount\":" << schedule.cycleSlotCount
           << L",\"usedCycleSlotCount\":" << schedule.usedCycleSlotCount
           << L",\"emptyCycleSlotCount\":" << schedule.emptyCycleSlotCount
           << L",\"runSegmentCount\":" << schedule.runSegmentCount << L",\"cycleLoadSeq\":";
    // This sequence is stored in the schedule; the four lists after it are computed from the
    // schedule during the write.
    oPrintJsonSchedulerArmCycleLoadSeq(stream, schedule.cycleLoadSeq);
    // The derived lists live only while their arm schedule is written.
    stream << L",\"armDayPlans\":";
    // The returned list is a temporary that lasts until the end of this statement, long enough for
    // the writer, which takes it by reference and must not keep it.
    oPrintJsonSchedulerArmDayPlans(stream, gArmDayPlanSeq(schedule));
    stream << L",\"assignments\":";
    oPrintJsonSchedulerAssignments(stream, gAssignmentSeq(schedule));
    stream << L",\"runSegments\":";
    oPrintJsonSchedulerArmRunSegments(stream, gArmRunSegmentSeq(schedule));
    stream << L",\"setupTransitions\":";
    // Only the transitions of the walk are printed. This is the one place that uses the timelines
    // handed down from the candidate.
    oPrintJsonSchedulerArmSetupTransitions(stream, gArmSetupWalk(schedule, timelines).transitions);
    stream << L'}';
}

}  // namespace

// The lambda writes one whole object per candidate and leaves what goes between entries to the
// list helper. Everything is captured by reference, as the stream cannot be copied.
void oPrintJsonSchedulerFactoryScheduleCands(std::wostream& stream, const std::vector<TzFactoryScheduleCand>& cands) {
    oPrintJsonScheduleList(stream, cands, kScheduleJsonSeparator, [&](const TzFactoryScheduleCand& cand) {
        stream << L"{\"firstDate\":" << gJsonQuote(cand.firstDate) << L",\"lastDate\":" << gJsonQuote(cand.lastDate)
               << L",\"candId\":" << gJsonQuote(cand.candId) << L",\"rank\":" << cand.rank
               << L",\"tradeoffLabel\":" << gJsonQuote(cand.tradeoffLabel) << L",\"score\":";
        oPrintJsonSchedulerScore(stream, cand.score);
        stream << L",\"machineDays\":";
        oPrintJsonSchedulerMachineDays(stream, cand.machineDays);
        stream << L",\"factorySchedule\":";
        // A candidate's machine schedules go together with its own timelines; pairing them with
        // another candidate's would derive the setup transitions from the wrong times.
        oPrintJsonSchedulerFactorySchedule(stream, cand.machineSchedules, cand.timelines);
        oCandidateJsonCrewReleases(stream, cand.crewReleases);
        stream << L'}';
    });
}

void oPrintJsonSchedulerMachineDayCands(std::wostream& stream, const std::vector<TzMachineDayCand>& cands) {
    oPrintJsonScheduleList(stream, cands, kScheduleJsonSeparator, [&](const TzMachineDayCand& cand) {
        stream << L"{\"candId\":" << gJsonQuote(cand.candId) << L",\"date\":" << gJsonQuote(cand.date)
               << L",\"machineId\":" << gJsonQuote(cand.machineId) << L",\"score\":";
        oPrintJsonSchedulerScore(stream, cand.score);
        stream << L",\"cycleSlots\":";
        oPrintJsonSchedulerCycleSlots(stream, cand.cycleSlots);
        // No comma is written before this call or the next: both start with their own. A comma
        // added here would double it.
        oPrintJsonSchedulerArmBounds(stream, cand.armCycleBounds, cand.boundReading);
        oCandidateJsonCrewReleases(stream, cand.crewReleases);
        stream << L'}';
    });
}

// Wraps the machine list in an object with a single key, so further members can be added beside it
// without changing the list.
void oPrintJsonSchedulerFactorySchedule(std::wostream& stream, const std::vector<TzMachineSchedule>& machineSchedules,
                                        const std::vector<TzMachineTimeline>& timelines) {
    stream << L"{\"machineSchedules\":";
    oPrintJsonSchedulerMachineSchedules(stream, machineSchedules, timelines);
    stream << L'}';
}

void oPrintJsonSchedulerMachineSchedules(std::wostream& stream, const std::vector<TzMachineSchedule>& machineSchedules,
                                         const std::vector<TzMachineTimeline>& timelines) {
    // The machine's totals come before its arm schedules and are stored values, like the arm's own
    // counts.
    oPrintJsonScheduleList(stream, machineSchedules, kScheduleJsonSeparator, [&](const TzMachineSchedule& schedule) {
        stream << L"{\"machineId\":" << gJsonQuote(schedule.machineId)
               << L",\"openedDayCount\":" << schedule.openedDayCount
               << L",\"armScheduleCount\":" << schedule.armScheduleCount
               << L",\"cycleSlotCount\":" << schedule.cycleSlotCount
               << L",\"usedCycleSlotCount\":" << schedule.usedCycleSlotCount
               << L",\"emptyCycleSlotCount\":" << schedule.emptyCycleSlotCount
               << L",\"runSegmentCount\":" << schedule.runSegmentCount << L",\"armSchedules\":";
        oPrintJsonSchedulerArmSchedules(stream, schedule.armSchedules, timelines);
        stream << L'}';
    });
}

void oPrintJsonSchedulerArmSchedules(std::wostream& stream, const std::vector<TzArmSchedule>& armSchedules,
                                     const std::vector<TzMachineTimeline>& timelines) {
    // Every arm schedule gets the full timeline list; nothing is filtered by machine here.
    oPrintJsonScheduleList(stream, armSchedules, kScheduleJsonSeparator,
                           [&](const TzArmSchedule& schedule) { oCandidateJsonArmSchedule(stream, schedule, timelines); });
}

void oPrintJsonSchedulerMachineDays(std::wostream& stream, const std::vector<TzMachineDay>& machineDays) {
    oPrintJsonScheduleList(stream, machineDays, kScheduleJsonSeparator, [&](const TzMachineDay& day) {
        // Closed days are written as well, told apart by qOpen. That flag goes through gBoolWord
        // because a stream prints a bool as 1 or 0 by default.
        stream << L"{\"machineDayId\":" << gJsonQuote(day.machineDayId) << L",\"date\":" << gJsonQuote(day.date)
               << L",\"machineId\":" << gJsonQuote(day.machineId) << L",\"qOpen\":" << gBoolWord(day.qOpen)
               << L",\"cycleSlotCount\":" << day.cycleSlotCount << L",\"activeArmRanges\":";
        oPrintJsonSchedulerArmRanges(stream, day.activeArmRanges);
        stream << L",\"cycleSlots\":";
        oPrintJsonSchedulerCycleSlots(stream, day.cycleSlots);
        oPrintJsonSchedulerArmBounds(stream, day.armCycleBounds, day.boundReading);
        oCandidateJsonCrewReleases(stream, day.crewReleases);
        stream << L'}';
    });
}

void oPrintJsonSchedulerCycleSlots(std::wostream& stream, const std::vector<TzCycleSlot>& slots) {
    // A slot without arm loads still gets its entry with its cycleIndex, so empty cycles stay
    // visible in the output.
    oPrintJsonScheduleList(stream, slots, kScheduleJsonSeparator, [&](const TzCycleSlot& slot) {
        stream << L"{\"cycleIndex\":" << slot.cycleIndex << L",\"armLoads\":";
        oPrintJsonSchedulerArmLoads(stream, slot.armLoads);
        stream << L'}';
    });
}

void oPrintJsonSchedulerArmLoads(std::wostream& stream, const std::vector<TzArmLoad>& loads) {
    oPrintJsonScheduleList(stream, loads, kScheduleJsonSeparator,
                           [&](const TzArmLoad& load) { oPrintJsonSchedulerArmLoad(stream, load); });
}

// Kept apart from the list writer because a run segment holds exactly one load and writes it
// through here too. The arm is given twice, as an index pair under "arm" and as its text id under
// "armId".
void oPrintJsonSchedulerArmLoad(std::wostream& stream, const TzArmLoad& load) {
    stream << L"{\"arm\":";
    oPrintJsonSchedulerArmRef(stream, load.arm);
    stream << L",\"armId\":" << gJsonQuote(load.armId) << L",\"moldQtys\":";
    oPrintJsonSchedulerMoldQtys(stream, load.moldQtys);
    stream << L",\"services\":";
    oPrintJsonSchedulerServices(stream, load.services);
    stream << L",\"products\":";
    oPrintJsonSchedulerProducts(stream, load.products);
    stream << L'}';
}

// Adds two members to the object the caller has open, starting with a comma, so something must
// precede it. It returns no closed object of its own: the caller writes the final brace. The
// reading follows even when there are no bounds, so its state can be read in that case too.
void oPrintJsonSchedulerArmBounds(std::wostream& stream, const std::vector<TzArmCycleBound>& bounds,
                                  const TzBoundReading& reading) {
    stream << L",\"armCycleBounds\":";
    // This list uses the tight separator, unlike the other lists written here.
    oPrintJsonScheduleList(stream, bounds, kScheduleJsonTightSeparator,
                           [&](const TzArmCycleBound& bound) { oCandidateJsonArmBound(stream, bound); });
    stream << L",\"boundReading\":{\"state\":";
    oCandidateJsonName(stream, gBoundReadingStateName(reading.state));
    stream << L",\"code\":" << gJsonQuote(reading.code) << L",\"ref\":" << gJsonQuote(reading.ref) << L'}';
}

void oPrintJsonSchedulerArmRef(std::wostream& stream, const TqArmRef& arm) {
    stream << L"{\"iTqMachine\":" << arm.iTqMachine << L",\"iArm\":" << arm.iArm << L'}';
}

// A range is a start and a length, and its end is not written. Starting at cycleIndex 2 with a
// count of 3, the output holds 2 inside "begin" and 3 beside it; the brace in front of cycleCount
// closes "begin".
void oPrintJsonSchedulerCycleRange(std::wostream& stream, const TzCycleRange& range) {
    stream << L"{\"begin\":{\"date\":" << gJsonQuote(range.begin.date) << L",\"cycleIndex\":" << range.begin.cycleIndex
           << L"},\"cycleCount\":" << range.cycleCount << L'}';
}

void oPrintJsonSchedulerArmRange(std::wostream& stream, const TzArmRange& range) {
    stream << L"{\"arm\":";
    oPrintJsonSchedulerArmRef(stream, range.arm);
    stream << L",\"cycleRange\":";
    oPrintJsonSchedulerCycleRange(stream, range.cycleRange);
    stream << L'}';
}

void oPrintJsonSchedulerArmRanges(std::wostream& stream, const std::vector<TzArmRange>& ranges) {
    oPrintJsonScheduleList(stream, ranges, kScheduleJsonSeparator,
                           [&](const TzArmRange& range) { oPrintJsonSchedulerArmRange(stream, range); });
}

// One entry per service, in stored order. Entries for the same owner, product or mold are not
// merged, so a reader wanting totals has to add up goodQty.
void oPrintJsonSchedulerServices(std::wostream& stream, const std::vector<TzLoadService>& services) {
    oPrintJsonScheduleList(stream, services, kScheduleJsonSeparator, [&](const TzLoadService& service) {
        stream << L"{\"ownerId\":" << gJsonQuote(service.ownerId) << L",\"productId\":" << gJsonQuote(service.productId)
               << L",\"moldId\":" << gJsonQuote(service.moldId) << L",\"goodQty\":" << service.goodQty << L'}';
    });
}

// The load is flattened into the entry: date and cycleIndex stand next to its armId and lists, and
// the index pair that oPrintJsonSchedulerArmLoad writes is left out. Arm schedules and day plans
// both use this writer, so a change of shape shows in both.
void oPrintJsonSchedulerArmCycleLoadSeq(std::wostream& stream, const std::vector<TzArmCycleLoad>& loads) {
    oPrintJsonScheduleList(stream, loads, kScheduleJsonSeparator, [&](const TzArmCycleLoad& cycle) {
        stream << L"{\"date\":" << gJsonQuote(cycle.date) << L",\"cycleIndex\":" << cycle.cycleIndex
               << L",\"armId\":" << gJsonQuote(cycle.armLoad.armId) << L",\"moldQtys\":";
        oPrintJsonSchedulerMoldQtys(stream, cycle.armLoad.moldQtys);
        stream << L",\"services\":";
        oPrintJsonSchedulerServices(stream, cycle.armLoad.services);
        stream << L",\"products\":";
        oPrintJsonSchedulerProducts(stream, cycle.armLoad.products);
        stream << L'}';
    });
}

// The starting and ending quantities are fields of the plan and are not worked out from its loads
// here. The nested loads and segments have the same shape as those of the whole arm schedule.
void oPrintJsonSchedulerArmDayPlans(std::wostream& stream, const std::vector<TzArmDayPlan>& plans) {
    oPrintJsonScheduleList(stream, plans, kScheduleJsonSeparator, [&](const TzArmDayPlan& plan) {
        stream << L"{\"date\":" << gJsonQuote(plan.date) << L",\"machineId\":" << gJsonQuote(plan.machineId)
               << L",\"armId\":" << gJsonQuote(plan.armId) << L",\"cycleSlotCount\":" << plan.cycleSlotCount
               << L",\"usedCycleSlotCount\":" << plan.usedCycleSlotCount
               << L",\"emptyCycleSlotCount\":" << plan.emptyCycleSlotCount << L",\"startingMoldQtys\":";
        oPrintJsonSchedulerMoldQtys(stream, plan.startingMoldQtys);
        stream << L",\"endingMoldQtys\":";
        oPrintJsonSchedulerMoldQtys(stream, plan.endingMoldQtys);
        stream << L",\"cycleLoadSeq\":";
        oPrintJsonSchedulerArmCycleLoadSeq(stream, plan.cycleLoadSeq);
        stream << L",\"runSegments\":";
        oPrintJsonSchedulerArmRunSegments(stream, plan.runSegments);
        stream << L'}';
    });
}

// Part of the data appears twice by design of the shape: the nested range and load, then flat
// copies of date, ids, cycles and quantities. The flat ones come from the segment's own fields, so
// the code that builds a segment must keep both in agreement.
void oPrintJsonSchedulerArmRunSegments(std::wostream& stream, const std::vector<TzArmRunSegment>& segments) {
    oPrintJsonScheduleList(stream, segments, kScheduleJsonSeparator, [&](const TzArmRunSegment& segment) {
        stream << L"{\"armRange\":";
        oPrintJsonSchedulerArmRange(stream, segment.armRange);
        stream << L",\"armLoad\":";
        oPrintJsonSchedulerArmLoad(stream, segment.armLoad);
        stream << L",\"date\":" << gJsonQuote(segment.date) << L",\"machineId\":" << gJsonQuote(segment.machineId)
               << L",\"armId\":" << gJsonQuote(segment.armId) << L",\"firstCycleIndex\":" << segment.firstCycleIndex
               << L",\"cycleCount\":" << segment.cycleCount << L",\"moldQtys\":";
        oPrintJsonSchedulerMoldQtys(stream, segment.moldQtys);
        stream << L'}';
    });
}

// An assignment carries one mold quantity, hence the singular key and the single-value writer,
// where loads and segments carry a list.
void oPrintJsonSchedulerAssignments(std::wostream& stream, const std::vector<TzAssignment>& assignments) {
    oPrintJsonScheduleList(stream, assignments, kScheduleJsonSeparator, [&](const TzAssignment& assignment) {
        stream << L"{\"armRange\":";
        oPrintJsonSchedulerArmRange(stream, assignment.armRange);
        stream << L",\"moldQty\":";
        oPrintJsonSchedulerMoldQty(stream, assignment.moldQty);
        stream << L",\"services\":";
        oPrintJsonSchedulerServices(stream, assignment.services);
        stream << L",\"products\":";
        oPrintJsonSchedulerProducts(stream, assignment.products);
        stream << L'}';
    });
}

void oPrintJsonSchedulerArmSetupTransitions(std::wostream& stream,
                                            const std::vector<TzArmSetupTransition>& transitions) {
    // Only the target side has a date and a cycle: the entry says which quantities were mounted
    // before and where the new ones begin.
    oPrintJsonScheduleList(stream, transitions, kScheduleJsonSeparator, [&](const TzArmSetupTransition& transition) {
        stream << L"{\"fromMoldQtys\":";
        oPrintJsonSchedulerMoldQtys(stream, transition.fromMoldQtys);
        stream << L",\"toDate\":" << gJsonQuote(transition.toDate) << L",\"toCycleIndex\":" << transition.toCycleIndex
               << L",\"toMoldQtys\":";
        oPrintJsonSchedulerMoldQtys(stream, transition.toMoldQtys);
        stream << L'}';
    });
}

}  // namespace zarncli
