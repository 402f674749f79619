/*
 * Answers what one arm carries in one cycle and how its molds lie on it. The independent
 * inspection narrows from machine day to cycle limit, arm, layout geometry and load, and the first
 * test that fails returns a code with a sentence. A load that passes is summed per mold and gets
 * its recorded layout, or one solved on the spot. The inspection with continuity runs the
 * independent one again for the earlier cycles and passes poses forward, because a solved layout
 * knows nothing of the cycle before it. No state is kept between calls.
 */
#include "scheduler/solve/arm_cycle_inspection.h"

#include <algorithm>
#include <stdexcept>

#include "scheduler/solve/layout_bridge.h"

namespace {

TzArmCycleLayoutInspection gUnavailable(const wchar_t* code, std::wstring message) {
    TzArmCycleLayoutInspection inspection;
    inspection.reasonCode = code;
    inspection.message = std::move(message);
    return inspection;
}

const TzMachineDay* gMachineDay(const TzFactoryScheduleCand& candidate, const std::wstring& date,
                                const std::wstring& machineId) {
    for (const TzMachineDay& day : candidate.machineDays) {
        if (day.date == date && day.machineId == machineId) return &day;
    }
    return nullptr;
}

const TzArmLoad* gCycleLoad(const TzMachineDay* day, const std::wstring& armId, std::int32_t cycle) {
    if (day == nullptr) return nullptr;
    const auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                                   [cycle](const TzCycleSlot& s) { return s.cycleIndex == cycle; });
    if (slot == day->cycleSlots.end()) return nullptr;
    const auto load = std::find_if(slot->armLoads.begin(), slot->armLoads.end(),
                                   [&](const TzArmLoad& l) { return l.armId == armId; });
    return load == slot->armLoads.end() ? nullptr : &*load;
}

const TzArmCycleLayout* gRecordedLayout(const TzFactoryScheduleCand& candidate, const std::wstring& key) {
    if (key.empty()) return nullptr;
    const auto record = std::find_if(candidate.armCycleLayouts.begin(), candidate.armCycleLayouts.end(),
                                     [&](const TzArmCycleLayout& layout) { return layout.layoutRecordKey == key; });
    return record == candidate.armCycleLayouts.end() ? nullptr : &*record;
}

// Keeps the previous inspection's poses in `inspection` where the solver honours them.
void oContinueFrom(TzArmCycleLayoutInspection& inspection, const TzProblem& problem,
                   const TzArmCycleLayoutInspection& previous) {
    qApplySchedulerContinuityLayout(inspection.layout, problem, inspection.armSpec, inspection.moldQtys,
                                    previous.layout, previous.moldQtys);
}

}  // namespace

TzArmCycleLayoutInspection gInspectArmCycleLayoutIndependent(const TzFactoryScheduleCand& candidate,
                                                             const TzProblem& problem, const std::wstring& date,
                                                             const std::wstring& machineId, const std::wstring& armId,
                                                             std::int32_t cycle) {
    const TzMachineDay* day = gMachineDay(candidate, date, machineId);
    const TzMachineDayConfig* config = gMachineDayConfig(problem, date, machineId);
    std::int32_t limit = 0;
    bool qArmShorterThanDay = false;
    if (day != nullptr) {
        limit = day->cycleSlotCount;
        const auto bound = std::find_if(day->armCycleBounds.begin(), day->armCycleBounds.end(),
                                        [&](const TzArmCycleBound& b) { return b.armId == armId; });
        // The arm's own bound replaces the day's slot count. With 6 slots and a bound of 4, cycle
        // 5 is refused with the sentence that names cycle 4; with a bound of 6, cycle 7 is refused
        // as not configured, because the arm is no shorter than its day.
        if (bound != day->armCycleBounds.end()) {
            limit = bound->cycleLimit;
            qArmShorterThanDay = day->cycleSlotCount > bound->cycleLimit;
        }
    } else if (config != nullptr) {
        limit = config->cycleSlotCount;
    }
    // A missing configuration is refused even when the candidate's day supplied a limit, since the
    // arm and its geometry are looked up in the configuration below.
    if (cycle < 1 || config == nullptr || cycle > limit) {
        if (day == nullptr || !qArmShorterThanDay) {
            return gUnavailable(L"SCHEDULE_LAYOUT_SCOPE_MISSING", L"The selected machine-day cycle is not configured.");
        }
        return gUnavailable(L"SCHEDULE_LAYOUT_SCOPE_MISSING",
                            L"The selected arm is limited through cycle " + std::to_wstring(limit) + L".");
    }
    const auto arm = std::find_if(config->arms.begin(), config->arms.end(),
                                  [&](const TzMachineArm& a) { return a.armId == armId; });
    if (arm == config->arms.end()) {
        return gUnavailable(L"SCHEDULE_LAYOUT_SCOPE_MISSING", L"The selected machine-day arm is not configured.");
    }
    if (!arm->qLayoutCapable) {
        return gUnavailable(L"SCHEDULE_LAYOUT_ARM_GEOMETRY_MISSING",
                            L"The selected arm does not define Quorlix layout geometry.");
    }
    // A day that is configured but absent from the candidate passes the limit test on the
    // configuration's slots and ends here, because gCycleLoad answers null for a null day.
    const TzArmLoad* load = gCycleLoad(day, armId, cycle);
    if (load == nullptr || load->moldQtys.empty()) {
        return gUnavailable(L"SCHEDULE_LAYOUT_CYCLE_EMPTY", L"The selected arm cycle has no mold load to inspect.");
    }

    TzArmCycleLayoutInspection inspection;
    inspection.armSpec = arm->armSpec;
    for (const TzMoldQty& entry : load->moldQtys) {
        // Entries of one mold id are summed so that moldQtys and molds match index for index: A 2,
        // B 1, A 3 becomes A 5, B 1 with two molds. The copies' instance ids are not carried over.
        const auto same = std::find_if(inspection.moldQtys.begin(), inspection.moldQtys.end(),
                                       [&](const TzMoldQty& summed) { return summed.moldId == entry.moldId; });
        if (same != inspection.moldQtys.end()) {
            same->qty += entry.qty;
            continue;
        }
        inspection.moldQtys.push_back({entry.moldId, entry.qty, {}, false});
        const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(entry.moldId);
        if (mold == nullptr) throw std::logic_error("a scheduled load names a mold the problem does not hold");
        inspection.molds.push_back(*mold);
    }
    if (const TzArmCycleLayout* recorded = gRecordedLayout(candidate, load->layoutRecordKey)) {
        inspection.layoutRecordKey = recorded->layoutRecordKey;
        // The record must hold a layout result, as it is dereferenced and copied here.
        inspection.layout = *recorded->layoutResult;
    } else {
        std::vector<std::int32_t> counts;
        for (const TzMoldQty& entry : inspection.moldQtys) counts.push_back(entry.qty);
        inspection.layout = gSolveSchedulerLayout(problem, inspection.armSpec, inspection.molds, counts);
    }
    inspection.qAvailable = true;
    return inspection;
}

TzArmCycleLayoutInspection gInspectArmCycleLayout(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const std::wstring& date, const std::wstring& machineId,
                                                  const std::wstring& armId, std::int32_t cycle) {
    TzArmCycleLayoutInspection answer =
        gInspectArmCycleLayoutIndependent(candidate, problem, date, machineId, armId, cycle);
    // A recorded layout is answered as it stands, and cycle 1 has nothing before it to continue
    // from.
    if (!answer.qAvailable || cycle < 2 || !answer.layoutRecordKey.empty()) return answer;
    TzArmCycleLayoutInspection previous;
    // The walk starts at cycle 1 because each solved layout depends on the poses its predecessor
    // ended with. It is repeated on each call, so the work grows with the cycle number.
    for (std::int32_t earlier = 1; earlier < cycle; ++earlier) {
        TzArmCycleLayoutInspection inspection =
            gInspectArmCycleLayoutIndependent(candidate, problem, date, machineId, armId, earlier);
        if (!inspection.qAvailable) {
            // Forgetting the previous layout breaks the chain: with cycles 1 and 2 loaded and 3
            // empty, cycle 4 keeps its own solved poses and takes none from cycle 2.
            previous.qAvailable = false;
            continue;
        }
        // A recorded layout is not posed again, yet it still becomes the previous one, so the next
        // solved cycle continues from it.
        if (previous.qAvailable && inspection.layoutRecordKey.empty()) oContinueFrom(inspection, problem, previous);
        previous = std::move(inspection);
    }
    if (previous.qAvailable) oContinueFrom(answer, problem, previous);
    return answer;
}
