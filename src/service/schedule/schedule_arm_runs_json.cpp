/*
 * Writes the assignments and setup transitions of an arm, and the block of one load in a cycle.
 * Both lists can be made from an arm schedule, from a finished list filtered by date, or from a
 * finished list with the places already chosen, and all three ways end in the same element writer.
 * The schedule forms work out the sequence or walk and pass it to the date forms.
 */
#include "service/schedule/schedule_arm_runs_json.h"

#include <cstdint>

#include "scheduler/edits/arm_schedule_sequences.h"
#include "scheduler/edits/arm_setup_walk.h"
#include "scheduler/timing/timing_vocabulary.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_load_json.h"

namespace zarncli {

namespace {

// An assignment holds its mold's count summed over its cycles; the snapshot shows the count
// of one cycle.
std::int64_t gCopiesPerCycle(const TzAssignment& assignment) {
    const std::int32_t cycleCount = assignment.armRange.cycleRange.cycleCount;
    // Guards the division below; an assignment without cycles shows a count of 0.
    if (cycleCount == 0) return 0;
    // A total of 12 over 4 cycles gives 3 per cycle. The division is whole, so a remainder would
    // be dropped.
    return static_cast<std::int64_t>(assignment.moldQty.qty) / cycleCount;
}

void oAppendAssignmentJson(std::string& out, const TzAssignment& assignment) {
    const TzCycleRange& range = assignment.armRange.cycleRange;
    // The brace comes with the first key and the commas with the later ones, so the order of these
    // appends is fixed.
    out += "{\"moldId\":";
    oAppendJsonString(out, assignment.moldQty.moldId);
    oAppendJsonIntegerMembers(out, {{",\"beginCycleIndex\":", range.begin.cycleIndex},
                                    {",\"cycleCount\":", range.cycleCount},
                                    {",\"copyCount\":", gCopiesPerCycle(assignment)}});
    out += ",\"services\":";
    out += gServeScheduleServicesJson(assignment.services);
    out += ",\"products\":";
    out += gServeScheduleProductsJson(assignment.products);
    out += '}';
}

void oAppendSetupTransitionJson(std::string& out, const TzArmSetupTransition& transition) {
    out += "{\"fromMolds\":";
    out += gServeSchedulePlateJson(transition.fromMoldQtys);
    out += ",\"toDate\":";
    oAppendJsonString(out, transition.toDate);
    out += ",\"toCycleIndex\":";
    oAppendJsonInteger(out, transition.toCycleIndex);
    out += ",\"toMolds\":";
    out += gServeSchedulePlateJson(transition.toMoldQtys);
    out += '}';
}

}  // namespace

// Works out the full sequence on each call, even for a single date; for many dates, work it out
// once and use one of the list forms.
std::string gServeScheduleAssignmentsJson(const TzArmSchedule* armSchedule, const std::wstring& date) {
    if (armSchedule == nullptr) return "[]";
    return gServeScheduleAssignmentsJson(gAssignmentSeq(*armSchedule), date);
}

// Only the begin date counts: an assignment that starts a day earlier and runs into this date is
// not listed here.
std::string gServeScheduleAssignmentsJson(const std::vector<TzAssignment>& assignments, const std::wstring& date) {
    return gJsonFilteredArrayText(
        assignments, [&](const TzAssignment& assignment) { return assignment.armRange.cycleRange.begin.date == date; },
        oAppendAssignmentJson);
}

// The places are indices into this very list, so they have to be collected from it and not from
// another sequence.
std::string gServeScheduleAssignmentsJson(const std::vector<TzAssignment>& assignments,
                                          const std::vector<std::size_t>& places) {
    return gJsonPlacesArrayText(assignments, places, oAppendAssignmentJson);
}

// Gives the same object as an element of the arrays above, without any date filter.
std::string gServeScheduleAssignmentJson(const TzAssignment& assignment) {
    return gJsonText(assignment, oAppendAssignmentJson);
}

std::string gServeScheduleSetupTransitionsJson(const TzArmSchedule* armSchedule, const std::wstring& date,
                                               const std::vector<TzMachineTimeline>& timelines) {
    // The null test must come first, since the walk takes the schedule by reference.
    if (armSchedule == nullptr) return "[]";
    return gServeScheduleSetupTransitionsJson(gArmSetupWalk(*armSchedule, timelines).transitions, date);
}

// Matches the date on which the new molds take effect, so a change across two days appears on the
// later one alone.
std::string gServeScheduleSetupTransitionsJson(const std::vector<TzArmSetupTransition>& transitions,
                                               const std::wstring& date) {
    return gJsonFilteredArrayText(
        transitions, [&](const TzArmSetupTransition& transition) { return transition.toDate == date; },
        oAppendSetupTransitionJson);
}

std::string gServeScheduleSetupTransitionsJson(const std::vector<TzArmSetupTransition>& transitions,
                                               const std::vector<std::size_t>& places) {
    return gJsonPlacesArrayText(transitions, places, oAppendSetupTransitionJson);
}

std::string gServeScheduleBlockJson(const TzMachineDayConfig& config, const TzCycleSlot& slot, const TzArmLoad& load) {
    // Built from the position alone: date D, machine M1, arm A and cycle 3 give D|M1|A|3. The same
    // place therefore keeps its id when its molds change, and a new separator or order would
    // change every id.
    const std::wstring blockId =
        config.date + L'|' + config.machineId + L'|' + load.armId + L'|' + gDecimalText(slot.cycleIndex);
    std::string out = "{\"blockId\":";
    oAppendJsonString(out, blockId);
    out += ",\"cycleIndex\":";
    oAppendJsonInteger(out, slot.cycleIndex);
    out += ",\"molds\":";
    out += gServeScheduleMoldsJson(load.moldQtys);
    // Product starts are written here whenever the block is, although the arm writer makes no
    // block for a load that holds nothing else.
    out += ",\"products\":";
    out += gServeScheduleProductsJson(load.products);
    out += ",\"services\":";
    out += gServeScheduleServicesJson(load.services);
    out += '}';
    return out;
}

}  // namespace zarncli
