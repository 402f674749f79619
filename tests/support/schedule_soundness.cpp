/*
 * Re-checks a finished schedule candidate with fresh service calls and turns each broken rule into
 * a line of text. gScheduleCandidateFaults runs five groups of checks in turn over the same
 * constant problem and candidate, and they share one TqFaultList that gathers the lines and holds
 * the layout cache. The machine-day group walks day, slot and load, down to a layout solve for
 * each load on a layout-capable arm. The groups do not depend on each other's findings, so a
 * candidate that fails one is still put through the rest.
 */
#include "support/schedule_soundness.h"

#include <cstdint>
#include <exception>
#include <set>

#include "foundation/utf8.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/edits/manual_edit.h"
#include "scheduler/plans/copy_allocation.h"
#include "scheduler/plans/mold_availability.h"
#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/solve/layout_bridge.h"
#include "scheduler/solve/process_compatibility.h"
#include "scheduler/timing/load_thermal.h"
#include "scheduler/timing/machine_day_reading.h"
#include "scheduler/timing/timeline_dates.h"
#include "support/copy_replay_checks.h"
#include "support/scheduler_layout_fixtures.h"

namespace zarntest {
namespace {

// Holds the layout cache by reference, so the map it is built with must outlive it. Each line
// starts with the position or id given to oAdd, then a colon.
struct TqFaultList {
    std::vector<std::string> lines;
    TqSoundnessLayoutCache& layouts;
    void oAdd(const std::wstring& at, const std::string& text) { lines.push_back(gUtf8FromWide(at) + ": " + text); }
};

// Joins the codes with single spaces, so findings A and B give "A B"; an empty list gives an empty
// text.
std::string gCodes(const std::vector<TzDiagnostic>& diagnostics) {
    std::string codes;
    for (const TzDiagnostic& finding : diagnostics) codes += (codes.empty() ? "" : " ") + gUtf8FromWide(finding.code);
    return codes;
}

// The first arm with this id, or nullptr when the day's configuration has none. The pointer leads
// into config and is valid only as long as that is.
const TzMachineArm* gConfigArm(const TzMachineDayConfig& config, const std::wstring& armId) {
    for (const TzMachineArm& arm : config.arms)
        if (arm.armId == armId) return &arm;
    return nullptr;
}

const TzArmCycleBound* gArmBound(const TzMachineDay& day, const std::wstring& armId) {
    for (const TzArmCycleBound& bound : day.armCycleBounds)
        if (bound.armId == armId) return &bound;
    return nullptr;
}

// A fresh layout of the load on its arm: every copy placed, and the answer sound by the checks
// that know nothing of the solver.
void oCheckLayout(TqFaultList& faults, const std::wstring& at, const TzProblem& problem, const TzMachineArm& arm,
                  const TzArmLoad& load) {
    std::vector<TqMold> molds;
    std::vector<std::int32_t> counts;
    std::int32_t copies = 0;
    for (const TzMoldQty& entry : load.moldQtys) {
        const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(entry.moldId);
        // Returning here leaves the load without any layout line, since counts and molds must stay
        // parallel and a question without this mold would be a different one.
        if (mold == nullptr) return;  // the manual-edit check names the unknown mold
        molds.push_back(*mold);
        counts.push_back(entry.qty);
        copies += entry.qty;
    }
    // The key is built from the same four inputs as the solve below, so a hit answers exactly this
    // question. An input added to the solve must also enter the key, or a cached answer of another
    // question would be used.
    std::wstring key = gSchedulerLayoutCacheKey(problem, arm.armSpec, molds, counts);
    auto known = faults.layouts.find(key);
    if (known == faults.layouts.end())
        known = faults.layouts.emplace(std::move(key), gSolveSchedulerLayout(problem, arm.armSpec, molds, counts)).first;
    const TqLayoutResult& answer = known->second;
    // Feasible alone is not enough: with 2 copies of one mold and 1 of another, copies is 3, and
    // an answer that places 2 is a fault.
    if (!answer.feasible || answer.placedCount != copies) {
        faults.oAdd(at, "a fresh layout places " + std::to_string(answer.placedCount) + " of " + std::to_string(copies) +
                            " copies (" + gUtf8FromWide(gLayoutResultCodeKey(answer.resultCode)) + ")");
    }
    // Also runs after the fault above, so one bad layout can give several lines.
    for (const std::string& fault : gBridgeAnswerFaults(problem, arm.armSpec, molds, counts, answer))
        faults.oAdd(at, "layout answer: " + fault);
}

// Checks one load at its position. The tests do not stop at the first fault, so an arm that is
// missing from the configuration still gets its cycle bound, edit and thermal checks; only the
// layout needs the configured arm.
void oCheckLoad(TqFaultList& faults, const TzProblem& problem, const TzMachineDayConfig& config,
                const TzMachineDay& day, const TzCycleSlot& slot, const TzArmLoad& load) {
    const std::wstring at = day.date + L"|" + day.machineId + L"|" + load.armId + L"|" + std::to_wstring(slot.cycleIndex);
    const TzMachineArm* arm = gConfigArm(config, load.armId);
    if (arm == nullptr) {
        faults.oAdd(at, "the arm is not configured on the machine day");
    } else if (!arm->qAvailable) {
        faults.oAdd(at, "the arm is not available");
    }
    const TzArmCycleBound* bound = gArmBound(day, load.armId);
    if (bound == nullptr) {
        // The limit itself is allowed: with a cycleLimit of 12, slot 12 passes and slot 13 is
        // reported.
        faults.oAdd(at, "the machine day holds no cycle bound of the arm");
    } else if (slot.cycleIndex > bound->cycleLimit) {
        faults.oAdd(at, "beyond the arm's cycle limit " + std::to_string(bound->cycleLimit));
    }

    // States the load as a manual edit that puts its whole mold list at this date, machine, cycle
    // and arm, so the solve's result is held to the checks a hand-made edit meets.
    const TzManualEdit edit{L"assignment-move", day.date, day.machineId, slot.cycleIndex, load.armId, load.moldQtys};
    std::vector<TzDiagnostic> diagnostics;
    if (!qValidateManualEdit(problem, edit, diagnostics)) faults.oAdd(at, "manual-edit check refuses: " + gCodes(diagnostics));
    // The list is reused, so without the clear the codes of the first check would show up again in
    // the message of the second.
    diagnostics.clear();
    if (!qValidateManualEditProcessCompatibility(problem, edit, diagnostics, false))
        faults.oAdd(at, "process compatibility refuses: " + gCodes(diagnostics));
    if (gAssessLoadThermalWindows(problem, day.machineId, load.moldQtys, day.date).thermalState == TzThermalState::Fail)
        faults.oAdd(at, "the thermal state is fail");
    if (arm != nullptr && arm->qLayoutCapable) oCheckLayout(faults, at, problem, *arm, load);
}

void oCheckMachineDays(TqFaultList& faults, const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    for (const TzMachineDay& day : candidate.machineDays) {
        const std::wstring at = day.date + L"|" + day.machineId;
        const TzMachineDayConfig* config = gMachineDayConfig(problem, day.date, day.machineId);
        if (config == nullptr) {
            faults.oAdd(at, "no machine-day configuration");
            // Without a configuration there are no arms to check against, so the slots of this day
            // are skipped; an unavailable day or one outside the window still has its slots
            // checked.
            continue;
        }
        if (!config->qAvailable) faults.oAdd(at, "the machine day is not available");
        // Dates compare as text, which follows the calendar for the zero-padded year-month-day
        // form: "2024-03-09" sorts before "2024-03-10". Both ends of the window are inside it.
        if (day.date < problem.firstDate || day.date > problem.lastDate) faults.oAdd(at, "outside the plan window");
        for (std::size_t i = 0; i < day.cycleSlots.size(); ++i) {
            const TzCycleSlot& slot = day.cycleSlots[i];
            // Slots number from 1 without gaps in list order: the entry at index 0 must carry
            // cycleIndex 1. A list numbered 1, 3 reports "slot 2 is numbered 3".
            if (slot.cycleIndex != static_cast<std::int32_t>(i) + 1) {
                faults.oAdd(at, "slot " + std::to_string(i + 1) + " is numbered " + std::to_string(slot.cycleIndex));
            }
            std::set<std::wstring> arms;
            for (const TzArmLoad& load : slot.armLoads) {
                // insert reports false when the arm is already in this slot's set. The set starts
                // empty for each slot, so the same arm may load again in the next cycle.
                if (!arms.insert(load.armId).second) {
                    faults.oAdd(at + L"|" + load.armId + L"|" + std::to_wstring(slot.cycleIndex),
                                "a second load on the arm in the slot");
                }
                oCheckLoad(faults, problem, *config, day, slot, load);
            }
        }
    }
}

void oCheckCopies(TqFaultList& faults, const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    const TzCopyAllocation allocation = gAllocateMoldCopies(problem, candidate);
    for (const auto& [key, carrierDay] : allocation.carrierDays) {
        for (const TzAllocatedShot& shot : carrierDay.shots) {
            // Only shots with a source cycle are held to Complete; others are passed over here.
            if (shot.sourceCycle && shot.status != TzTimelineStatus::Complete)
                faults.oAdd(shot.shotId, "the copy allocation leaves the shot " + gUtf8FromWide(gTimelineStatusText(shot.status)));
        }
    }
    // The replay is given the same allocation that was just inspected, so both tests speak of one
    // result.
    for (const std::string& fault : gCopyReplayFaults(problem, candidate, allocation))
        faults.oAdd(L"copies", fault);
}

// Reads each machine day with an applied bound again, on timelines projected anew from the
// candidate rather than on the stored reading.
void oCheckAppliedReadings(TqFaultList& faults, const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    std::vector<TzMachineTimeline> timelines;
    bool qProjected = false;
    for (const TzMachineDay& day : candidate.machineDays) {
        if (day.boundReading.state != TzBoundReadingState::Applied) continue;
        const std::wstring at = day.date + L"|" + day.machineId;
        const TzMachineDayConfig* config = gMachineDayConfig(problem, day.date, day.machineId);
        if (config == nullptr) continue;  // reported with the machine days
        // The projection covers the whole candidate, so it is made once, at the first applied day,
        // and not at all when no day is applied.
        if (!qProjected) {
            timelines = gProjectCandidateTimelines(problem, candidate);
            qProjected = true;
        }
        const TzMachineTimeline* timeline = nullptr;
        for (const TzMachineTimeline& projected : timelines)
            if (projected.date == day.date && projected.machineId == day.machineId) timeline = &projected;
        if (timeline == nullptr) {
            faults.oAdd(at, "a fresh projection has no timeline of the applied machine day");
            continue;
        }
        const TzMachineDayOracle reading = gReadMachineDayPlan(problem, *config, &day, *timeline);
        if (!qMachineDayBoundClean(reading)) {
            faults.oAdd(at, "the applied reading is not bound-clean on a fresh projection (stop " +
                                gUtf8FromWide(reading.stopCode + L" " + reading.stopRef) + ")");
        }
    }
}

// Compares planned with allowed starts per product, counting the stored loads along with the
// machine days. Equal numbers pass: 10 of 10 is fine, 11 of 10 is a fault.
void oCheckStarts(TqFaultList& faults, const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    for (const auto& [productId, quantity] : gQuantityState(problem, candidate.machineDays, candidate.storedLoads)) {
        if (quantity->plannedStartsQty > quantity->allowedStartsQty) {
            faults.oAdd(productId, "plans " + std::to_string(quantity->plannedStartsQty) + " starts of " +
                                       std::to_string(quantity->allowedStartsQty) + " allowed");
        }
    }
}

// A broken candidate can make a service throw; that is one more fault, and the other checks
// still run.
template <typename Check>
void oRunCheck(TqFaultList& faults, const char* name, Check check) {
    // Faults added before the throw stay in the list, and the exception adds one more line under
    // "check". Only exceptions derived from std::exception are caught.
    try {
        check();
    } catch (const std::exception& error) {
        faults.oAdd(L"check", std::string(name) + " threw: " + error.what());
    }
}

}  // namespace

std::vector<std::string> gScheduleCandidateFaults(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                                  TqSoundnessLayoutCache* layoutCache) {
    TqSoundnessLayoutCache ownLayouts;
    // ownLayouts is declared before faults because faults may refer to it; it serves when the
    // caller gives no cache, and its answers are dropped on return.
    TqFaultList faults{{}, layoutCache != nullptr ? *layoutCache : ownLayouts};
    oRunCheck(faults, "machine days", [&] { oCheckMachineDays(faults, problem, candidate); });
    oRunCheck(faults, "copy allocation", [&] { oCheckCopies(faults, problem, candidate); });
    oRunCheck(faults, "mold availability", [&] {
        for (const TzDiagnostic& reason : gCheckScheduleMoldAvailability(candidate, problem).reasons)
            faults.oAdd(reason.ref, "mold availability " + gUtf8FromWide(reason.code));
    });
    oRunCheck(faults, "applied readings", [&] { oCheckAppliedReadings(faults, problem, candidate); });
    oRunCheck(faults, "product starts", [&] { oCheckStarts(faults, problem, candidate); });
    return faults.lines;
}

}  // namespace zarntest
