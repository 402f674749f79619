/*
 * Writes one arm's object for one machine day, combining the day's own records with the arm's
 * schedule, which spans all dates. The costly parts are kept in the runs record: the lookup by
 * machine and arm is made on the first call, the assignments and transitions on the first use of
 * each arm schedule, and later days merely pick their places by date. The record holds pointers
 * and text views into the session's selected plan, so it must not outlive that plan or be used
 * with another session.
 */
#include "service/schedule/schedule_arm_json.h"

#include "scheduler/edits/arm_schedule_sequences.h"
#include "service/schedule/schedule_arm_clock_json.h"
#include "service/schedule/schedule_arm_timeline_json.h"
#include "service/schedule/schedule_arm_runs_json.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

namespace {

// The day's bound for the arm when it has one; else the slots of the day, or of the
// configuration when the candidate planned no such day.
std::int32_t gArmCycleLimit(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzMachineDay* machineDay) {
    if (machineDay == nullptr) return config.cycleSlotCount;
    for (const TzArmCycleBound& bound : machineDay->armCycleBounds) {
        // With 10 slots in the day and a bound of 8 for this arm the limit is 8; an arm without a
        // bound gets 10.
        if (bound.armId == arm.armId) return bound.cycleLimit;
    }
    return machineDay->cycleSlotCount;
}

// One block per cycle whose first load of the arm carries molds or services; a load holding
// only product starts shows nothing, and a second load of the arm in a slot is never read.
void oAppendArmBlocks(std::string& out, const TzMachineDayConfig& config, const TzMachineArm& arm,
                      const TzMachineDay* machineDay) {
    out += '[';
    if (machineDay != nullptr) {
        bool qFirst = true;
        for (const TzCycleSlot& slot : machineDay->cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.armId != arm.armId) continue;
                if (!load.moldQtys.empty() || !load.services.empty()) {
                    // The comma depends on whether a block was written, not on the slot's
                    // position, since slots without a block are skipped.
                    if (!qFirst) out += ',';
                    qFirst = false;
                    out += gServeScheduleBlockJson(config, slot, load);
                }
                // Stands outside the test above, so the arm's first load ends the search even when
                // it shows nothing.
                break;
            }
        }
    }
    out += ']';
}

// Returns a reference, so a date without elements needs an empty list that outlives the call; the
// static one serves for that.
const std::vector<std::size_t>& gPlacesOf(const std::map<std::wstring_view, std::vector<std::size_t>>& byDate,
                                          const std::wstring& date) {
    static const std::vector<std::size_t> none;
    const auto found = byDate.find(date);
    return found == byDate.end() ? none : found->second;
}

}  // namespace

std::string gServeScheduleArmJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                  const TzMachineArm& arm, const TzMachineDay* machineDay,
                                  const TzMachineTimeline* timeline, const TzArmClock& armClock) {
    // This record lives for one call, so each call builds the whole index again. A writer of
    // several arms or days should pass its own record to the other overload.
    TqServeScheduleArmRunsCache runs;
    return gServeScheduleArmJson(session, config, arm, machineDay, timeline, armClock, runs);
}

std::string gServeScheduleArmJson(const TqServeScheduleSession& session, const TzMachineDayConfig& config,
                                  const TzMachineArm& arm, const TzMachineDay* machineDay,
                                  const TzMachineTimeline* timeline, const TzArmClock& armClock,
                                  TqServeScheduleArmRunsCache& runs) {
    // Later calls don't compare the session with the one indexed here. The flag is set last, so an
    // index cut short by an exception is not taken as complete.
    if (!runs.qIndexed) {
        for (const TzMachineSchedule& machine : session.selected.machineSchedules)
            for (const TzArmSchedule& schedule : machine.armSchedules)
                runs.schedules.emplace(
                    std::pair<std::wstring_view, std::wstring_view>{machine.machineId, schedule.armId}, &schedule);
        runs.timelines = gOriginTimelineIndex(session.selected.timelines);
        runs.qIndexed = true;
    }
    const auto indexed = runs.schedules.find({config.machineId, arm.armId});
    const TzArmSchedule* armSchedule = indexed == runs.schedules.end() ? nullptr : indexed->second;
    std::string out = "{\"armId\":";
    oAppendJsonString(out, arm.armId);
    out += ",\"armType\":";
    oAppendJsonString(out, arm.armType);
    out += ",\"qAvailable\":";
    oAppendJsonTruth(out, arm.qAvailable);
    oAppendJsonIntegerMembers(out, {{",\"cycleLimit\":", gArmCycleLimit(config, arm, machineDay)}});
    out += ",\"blocks\":";
    oAppendArmBlocks(out, config, arm, machineDay);
    // Only the two lists depend on the arm schedule; blocks, timeline and clock are still written
    // without one.
    if (armSchedule == nullptr) {
        out += ",\"assignments\":[],\"setupTransitions\":[]";
    } else {
        auto found = runs.runs.find(armSchedule);
        if (found == runs.runs.end()) {
            // Entries of a std::map stay where they are when others are added, so the reference
            // and the date keys below remain valid as more arms are worked out.
            found = runs.runs.emplace(armSchedule, TqServeScheduleArmRuns{}).first;
            TqServeScheduleArmRuns& worked = found->second;
            worked.assignments = gAssignmentSeq(*armSchedule);
            // The walk reads the timelines indexed at the top of this method, so it can't come
            // before that step.
            worked.transitions = gArmSetupWalk(*armSchedule, runs.timelines).transitions;
            // The keys are views of the dates inside the assignments, so the list must be complete
            // first and stay unchanged afterwards. Begin dates D1, D2, D1 give D1 the places 0 and
            // 2, and D2 the place 1.
            for (std::size_t k = 0; k < worked.assignments.size(); ++k)
                worked.assignmentsOf[worked.assignments[k].armRange.cycleRange.begin.date].push_back(k);
            // A transition is filed under the date it leads to, not the one it comes from.
            for (std::size_t k = 0; k < worked.transitions.size(); ++k)
                worked.transitionsOf[worked.transitions[k].toDate].push_back(k);
        }
        const TqServeScheduleArmRuns& worked = found->second;
        out += ",\"assignments\":";
        out += gServeScheduleAssignmentsJson(worked.assignments, gPlacesOf(worked.assignmentsOf, config.date));
        out += ",\"setupTransitions\":";
        out += gServeScheduleSetupTransitionsJson(worked.transitions, gPlacesOf(worked.transitionsOf, config.date));
    }
    // No comma is added for the timeline and clock texts, as they bring their own.
    out += gServeScheduleArmTimelineFields(timeline, config, arm.armId);
    out += gServeScheduleArmClockFields(armClock);
    out += '}';
    return out;
}

}  // namespace zarncli
