/*
 * Replays the edits that a room query calls possible through the exact edit check, and finds the
 * run that serves a demand owner so that unscheduling it can be tried. The two room checks share
 * one template walk, each giving it a function that aims its kind of edit and a function that
 * judges it. Refusals gather in the caller's error list, so one pass reports all mismatches
 * instead of stopping at the first. The unschedule check takes its run from the owner search and
 * applies it to a copy of the candidate.
 */
#include "devtools/schedule_rechecks.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/manual_edit_wrappers.h"

namespace zarncli {
namespace {

// Tries every begin of every green stretch: `retarget` sets the edit's target to the stretch and
// begin, `check` judges it. Begins are walked in 64 bits so that a range ending at the largest
// cycle index ends.
template <class Edit, class Retarget, class Check>
void oRecheckGreenBegins(std::wstring_view kind, Edit edit, const std::vector<TzRoomStretch>& stretches,
                         Retarget retarget, Check check, TqCliErrorList& errors) {
    for (const TzRoomStretch& stretch : stretches) {
        // A stretch without room promises nothing, so its begins are skipped even if it lists
        // some.
        if (!stretch.qRoom) continue;
        for (const TzBeginInterval& range : stretch.validBegins) {
            // Both ends of the range are tried: first 3 and second 5 give begins 3, 4 and 5, and a
            // range whose second lies below its first gives none.
            for (std::int64_t begin = range.first; begin <= range.second; ++begin) {
                const auto c = static_cast<std::int32_t>(begin);
                // One edit object serves the whole walk, so retarget has to set each target field
                // again; a field left out would keep the value of the preceding stretch or begin.
                retarget(edit, stretch, c);
                const TzScheduleEditResult result = check(edit);
                if (result.accepted || qFinishStepRefusal(result)) continue;
                std::wstring line(kind);
                line += L": green begin ";
                line += stretch.date + L"|" + stretch.machineId + L"|" + stretch.armId + L"|" + std::to_wstring(c);
                line += L" refused by the exact check for ";
                line += result.reasonCode;
                errors.push_back(std::move(line));
            }
        }
    }
}

// The copies of the mold in the arm's load of the cycle on the day; 0 without that load.
std::int64_t gServedRunCycleQty(const TzMachineDay& day, std::int64_t cycle, const std::wstring& armId,
                                const std::wstring& moldId) {
    const TzArmLoad* load = gFindEditArmLoad(day, cycle, armId);
    // A missing load counts as 0 copies, so for a run with a positive count a cycle where the arm
    // is empty ends the run just as a different count does.
    return load == nullptr ? 0 : gLoadMoldCopies(*load, moldId);
}

}  // namespace

bool qFinishStepRefusal(const TzScheduleEditResult& result) {
    static constexpr std::array<std::wstring_view, 4> kCodes = {L"exposure_exceeded", L"mold_copy_held",
                                                                 L"copy_arrives_late", L"mold_copy_in_transfer"};
    for (const std::wstring_view code : kCodes)
        if (result.reasonCode == code) return true;
    return false;
}

void oCheckRoomGreenBegins(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                           const TzAssignmentMove& move, const std::vector<TzRoomStretch>& stretches,
                           TqCliErrorList& errors) {
    // The template takes the edit by value, so retargeting works on its own copy and the caller's
    // move keeps its target.
    oRecheckGreenBegins(
        L"room", move, stretches,
        [](TzAssignmentMove& edit, const TzRoomStretch& stretch, std::int32_t begin) {
            edit.targetDate = stretch.date;
            edit.targetMachineId = stretch.machineId;
            edit.targetArmId = stretch.armId;
            edit.targetBeginCycleIndex = begin;
        },
        [&](const TzAssignmentMove& edit) { return gCheckAssignmentMove(candidate, problem, edit, false); }, errors);
}

void oCheckJobRoomGreenBegins(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                              const TzJobAssignment& job, const std::vector<TzRoomStretch>& stretches,
                              TqCliErrorList& errors) {
    oRecheckGreenBegins(
        L"job room", job, stretches,
        [](TzJobAssignment& edit, const TzRoomStretch& stretch, std::int32_t begin) {
            // A job assignment names its target fields differently from a move, which is why the
            // shared walk gets the retargeting as a function.
            edit.date = stretch.date;
            edit.machineId = stretch.machineId;
            edit.armId = stretch.armId;
            edit.beginCycleIndex = begin;
        },
        [&](const TzJobAssignment& edit) { return gCheckJobAssignment(candidate, problem, edit, false); }, errors);
}

TzAssignmentUnschedule gFirstServedRun(const TzFactoryScheduleCand& candidate, const std::wstring& ownerId) {
    for (const TzMachineDay& day : candidate.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                for (const TzLoadService& service : load.services) {
                    // The owner is compared only to find the starting load. The extension below
                    // compares mold counts, so the run can take in cycles whose services name
                    // other owners.
                    if (service.ownerId != ownerId) continue;
                    const std::int64_t q = gLoadMoldCopies(load, service.moldId);
                    const std::int64_t c0 = slot.cycleIndex;
                    // The run also grows backwards, because earlier cycles may hold the same count
                    // without serving this owner. With 2 copies in cycles 2 to 5, 1 in cycle 6,
                    // none in cycle 1 and the owner first met at cycle 4, begin goes to 2 and end
                    // to 5, which gives a cycleCount of 4.
                    std::int64_t begin = c0;
                    if (c0 >= 1)
                        while (begin - 1 >= 1 && gServedRunCycleQty(day, begin - 1, load.armId, service.moldId) == q)
                            --begin;
                    std::int64_t end = c0;
                    // The bound is tested before the lookup, so no cycle after the day's last one
                    // is asked for.
                    while (end < day.cycleSlotCount &&
                           gServedRunCycleQty(day, end + 1, load.armId, service.moldId) == q)
                        ++end;
                    TzAssignmentUnschedule run;
                    run.date = day.date;
                    run.machineId = day.machineId;
                    run.armId = load.armId;
                    run.moldId = service.moldId;
                    run.beginCycleIndex = static_cast<std::int32_t>(begin);
                    run.cycleCount = static_cast<std::int32_t>(end - begin + 1);
                    run.copyCount = static_cast<std::int32_t>(q);
                    return run;
                }
            }
        }
    }
    return TzAssignmentUnschedule{};
}

bool qFirstCandJobUnscheduleOk(const TzProblem& problem, const TzResult& answer) {
    // Both lists must be tested first, since front() on an empty vector is undefined.
    if (problem.jobs.empty() || answer.factoryScheduleCands.empty()) return false;
    TzFactoryScheduleCand copy = answer.factoryScheduleCands.front();
    const TzAssignmentUnschedule run = gFirstServedRun(copy, problem.jobs.front().jobId);
    return gApplyAssignmentUnschedule(copy, problem, run, false).accepted;
}

}  // namespace zarncli
