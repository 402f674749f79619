/*
 * Picks the first mold run on the first machine day of the first candidate, moves it within that
 * day on a copy of the candidate, and counts what the edited day then holds. The steps depend on
 * each other in order: source entry, run length, day configuration, target window, apply,
 * measurement; a step before the measurement that yields nothing ends the probe with qOk false.
 * The load tests are used on the unedited day to choose the run and the window, and the mold test
 * again on the edited day to measure the outcome. The count functions at the end run this whole
 * chain on each call.
 */
#include "devtools/schedule_move_probe.h"

#include <optional>

#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/manual_edit_wrappers.h"

namespace zarncli {
namespace {

// The first plate entry of the day (slots, loads, entries in order) with a copy and a mold id; a
// load without an arm id is passed over.
struct TqMoveProbeSource {
    std::wstring moldId;
    std::wstring armId;
    // The slot's own cycleIndex, not its position in the slot list.
    std::int32_t beginCycle = 0;
};

// Slots are taken in stored order, so the source is the lowest cycle only if the list is sorted
// that way.
std::optional<TqMoveProbeSource> gMoveProbeSource(const TzMachineDay& day) {
    for (const TzCycleSlot& slot : day.cycleSlots)
        for (const TzArmLoad& load : slot.armLoads) {
            if (load.armId.empty()) continue;
            for (const TzMoldQty& entry : load.moldQtys)
                if (entry.qty >= 1 && !entry.moldId.empty())
                    return TqMoveProbeSource{entry.moldId, load.armId, slot.cycleIndex};
        }
    return std::nullopt;
}

// The target arm and begin, or nothing. Cycle arithmetic runs in 64 bits: a run near the largest
// cycle index must not wrap into a window.
std::optional<std::pair<std::wstring, std::int32_t>> gMoveProbeTarget(const TzMachineDay& day,
                                                                      const TzMachineDayConfig& config,
                                                                      const TqMoveProbeSource& source,
                                                                      std::int32_t n, bool qSameArm) {
    // Widened once here, so that the sums with b below are 64-bit too.
    const std::int64_t b = source.beginCycle;
    std::optional<std::pair<std::wstring, std::int32_t>> target;
    if (!qSameArm) {
        for (const TzMachineArm& arm : config.arms) {
            if (arm.armId == source.armId) continue;
            // The run keeps its begin cycle on the new arm, so only the configured order of the
            // arms and their loads over these n cycles decide.
            if (!qCliArmHasAnyLoadInRange(day, arm.armId, source.beginCycle, n)) {
                target.emplace(arm.armId, source.beginCycle);
                break;
            }
        }
    } else {
        const std::int64_t slots = day.cycleSlotCount;
        // This is the loop's bound for its first t, b + n. With b = 2 and n = 3 the first window
        // is 5..7: a day of 7 slots admits it, a day of 6 ends here.
        if (b + 2 * std::int64_t{n} - 1 > slots) return std::nullopt;
        // Starting at b + n keeps the target window clear of the run's own cycles, which would
        // otherwise count as occupied.
        for (std::int64_t t = b + n; t + n - 1 <= slots; ++t) {
            if (!qCliArmHasAnyLoadInRange(day, source.armId, static_cast<std::int32_t>(t), n)) {
                target.emplace(source.armId, static_cast<std::int32_t>(t));
                break;
            }
        }
    }
    // Cycle indexes below 1 are no valid target. A source begin of 0 is refused on another arm,
    // while on the same arm with n = 1 the search starts at 1 and can pass.
    if (target && target->second < 1) return std::nullopt;
    return target;
}

// The member pointer lets one helper serve all the counts; qOk has to be tested because a failed
// probe's counts are 0, which is also a possible measurement.
std::int32_t gMoveProbeCount(const TqCliMoveProbe& probe, std::int32_t TqCliMoveProbe::*count) {
    return probe.qOk ? probe.*count : -1;
}

}  // namespace

bool qCliArmLoadHasMold(const TzArmLoad* load, const std::wstring& moldId) {
    if (load == nullptr) return false;
    // An entry of the mold with quantity 0 does not settle the answer; a later entry of the same
    // mold may still match.
    for (const TzMoldQty& entry : load->moldQtys)
        if (entry.moldId == moldId && entry.qty > 0) return true;
    return false;
}

bool qCliArmHasAnyLoadInRange(const TzMachineDay& day, const std::wstring& armId, std::int32_t beginCycle,
                              std::int32_t cycleCount) {
    if (cycleCount < 1 || day.cycleSlots.empty()) return false;
    // Exclusive end in 64 bits: begin 2147483647 with count 2 gives 2147483649 instead of wrapping
    // below the begin.
    const std::int64_t end = std::int64_t{beginCycle} + cycleCount;
    for (std::int64_t cycle = beginCycle; cycle < end; ++cycle) {
        const TzArmLoad* load = gFindEditArmLoad(day, cycle, armId);
        // Any plate entry occupies the cycle, whatever its quantity or mold, whereas a load with
        // an empty plate leaves it free.
        if (load != nullptr && !load->moldQtys.empty()) return true;
    }
    return false;
}

std::int32_t gCliContiguousMoldRunCycleCount(const TzMachineDay& day, const std::wstring& armId,
                                             const std::wstring& moldId, std::int32_t beginCycle) {
    std::int32_t count = 0;
    // The first cycle without the mold ends the run: with the mold on cycles 3, 4 and 6, a begin
    // of 3 gives 2. Other molds on the same plate do not interrupt it.
    for (std::int64_t cycle = beginCycle; cycle <= day.cycleSlotCount; ++cycle) {
        if (!qCliArmLoadHasMold(gFindEditArmLoad(day, cycle, armId), moldId)) break;
        ++count;
    }
    return count;
}

TqCliMoveProbe gFirstCandAssignmentMoveProbe(const TzProblem& problem, const TzResult& answer, bool qSameArm) {
    if (answer.factoryScheduleCands.empty()) return {};
    TzFactoryScheduleCand copy = answer.factoryScheduleCands.front();
    if (copy.machineDays.empty()) return {};
    // Read before the edit: the apply may replace the copy's machine days.
    const TzMachineDay& day = copy.machineDays.front();
    const std::wstring date = day.date;
    const std::wstring machineId = day.machineId;
    // The source holds its own copies of the ids, so it stays usable after the apply, when `day`
    // must no longer be read.
    const std::optional<TqMoveProbeSource> source = gMoveProbeSource(day);
    if (!source) return {};
    const std::int32_t n = gCliContiguousMoldRunCycleCount(day, source->armId, source->moldId, source->beginCycle);
    // The source scan does not look at cycleSlotCount but the run count does: a source at cycle 9
    // of a day with 8 cycle slots gives 0 here.
    if (n < 1) return {};
    // Needed for both kinds of move, although only the search for another arm reads the configured
    // arms.
    const TzMachineDayConfig* config = gMachineDayConfig(problem, date, machineId);
    if (config == nullptr) return {};
    const auto target = gMoveProbeTarget(day, *config, *source, n, qSameArm);
    if (!target) return {};

    TzAssignmentMove move;
    move.sourceDate = date;
    move.targetDate = date;
    move.sourceMachineId = machineId;
    move.targetMachineId = machineId;
    move.sourceArmId = source->armId;
    move.targetArmId = target->first;
    move.moldId = source->moldId;
    move.sourceBeginCycleIndex = source->beginCycle;
    move.targetBeginCycleIndex = target->second;
    move.cycleCount = n;
    if (!gApplyAssignmentMove(copy, problem, move, false).accepted) return {};

    TqCliMoveProbe probe;
    // Set before the lookup below, so an accepted move whose day is not found afterwards reports
    // cycle counts of 0 rather than -1.
    probe.qOk = true;
    probe.scoreArmLoadCount = copy.score.armLoadCount;
    const TzMachineDay* edited = gFindEditMachineDay(copy.machineDays, date, machineId);
    if (edited == nullptr) return probe;
    // Walks both windows in step: a run of 3 moved from cycle 2 to cycle 5 checks 2, 3, 4 on the
    // source arm and 5, 6, 7 on the target arm. The source side counts a load even if its plate is
    // empty; the target side needs the moved mold with a quantity above 0.
    for (std::int64_t i = 0; i < n; ++i) {
        if (gFindEditArmLoad(*edited, source->beginCycle + i, source->armId) != nullptr) ++probe.sourceArmLoadCount;
        if (qCliArmLoadHasMold(gFindEditArmLoad(*edited, target->second + i, target->first), source->moldId))
            ++probe.targetUsedCycleCount;
    }
    return probe;
}

std::int32_t gFirstCandAssignmentMoveTargetUsedCycleCount(const TzProblem& problem, const TzResult& answer) {
    return gMoveProbeCount(gFirstCandAssignmentMoveProbe(problem, answer, false), &TqCliMoveProbe::targetUsedCycleCount);
}

std::int32_t gFirstCandAssignmentMoveSourceArmLoadCount(const TzProblem& problem, const TzResult& answer) {
    return gMoveProbeCount(gFirstCandAssignmentMoveProbe(problem, answer, false), &TqCliMoveProbe::sourceArmLoadCount);
}

// Unlike the two cycle counts, this figure comes from the score of the edited candidate and is not
// limited to the run's cycles.
std::int32_t gFirstCandAssignmentMoveScoreArmLoadCount(const TzProblem& problem, const TzResult& answer) {
    return gMoveProbeCount(gFirstCandAssignmentMoveProbe(problem, answer, false), &TqCliMoveProbe::scoreArmLoadCount);
}

std::int32_t gFirstCandAssignmentSameArmMoveTargetUsedCycleCount(const TzProblem& problem, const TzResult& answer) {
    return gMoveProbeCount(gFirstCandAssignmentMoveProbe(problem, answer, true), &TqCliMoveProbe::targetUsedCycleCount);
}

std::int32_t gFirstCandAssignmentSameArmMoveSourceArmLoadCount(const TzProblem& problem, const TzResult& answer) {
    return gMoveProbeCount(gFirstCandAssignmentMoveProbe(problem, answer, true), &TqCliMoveProbe::sourceArmLoadCount);
}

}  // namespace zarncli
