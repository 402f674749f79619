#include "scheduler/edits/schedule_view_refresh.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/freed_memory.h"
#include "scheduler/demand/demand_rollups.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/edits/arm_schedule_sequences.h"
#include "scheduler/edits/edited_score_fields.h"
#include "scheduler/edits/sharing_notes.h"
#include "scheduler/plans/load_copy_names.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/solve/arm_day_plans.h"
#include "scheduler/solve/fit_judgement.h"
#include "scheduler/timing/load_thermal.h"
#include "scheduler/timing/machine_day_clocks.h"
#include "scheduler/timing/timeline_dates.h"

namespace {

// Freed pages the allocator may keep after the timelines are projected: a small plan's refresh
// never hands any back.
constexpr std::size_t kRefreshFreedPagesKept = std::size_t{16} << 20;

bool qProcessWindowCode(const std::wstring& code) {
    return code == L"PROCESS_WINDOW_UNVERIFIED" || code == L"PROCESS_STANDING_UNVERIFIED" ||
           code == L"PROCESS_CONDITIONAL" || code == L"PROCESS_TARGET_REDUCED" ||
           code == L"PROCESS_PRACTICED_AS_APPROVED";
}

bool qCopiedTimelineCode(const std::wstring& code) {
    return code == L"CREW_RELEASE_ASSUMED" || code == L"CREW_RELEASE_UNVERIFIED" || code == L"TRANSFER_MINUTES_DEFAULT";
}

// The notes were cleared just before, so the set of (code, reference) made here is the whole
// list's; a busy candidate makes thousands of them.
void oAddProcessWindowNotes(TzFactoryScheduleCand& cand, const TzProblem& problem,
                            const TzMachineDayConfigIndex& configs) {
    std::vector<TzDiagnostic>& notes = cand.diagnostics;
    std::set<std::pair<std::wstring, std::wstring>> noted;
    // A day repeats a handful of loads over its cycles: each is assessed once.
    std::vector<std::pair<const std::vector<TzMoldQty>*, std::vector<TzTimingDiagnostic>>> assessed;
    // The loads of a plan repeat a few molds, and so a few codes and sentences: each text is made
    // once and shared by every note that says it. The keys view the shared texts themselves.
    std::map<std::wstring_view, TzSharedText> texts;
    const auto gShared = [&texts](const std::wstring& text) {
        auto found = texts.find(text);
        if (found == texts.end()) {
            const TzSharedText made(text);
            found = texts.emplace(made.gText(), made).first;
        }
        return found->second;
    };
    for (const TzMachineDay& day : cand.machineDays) {
        assessed.clear();
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                auto seen = std::find_if(assessed.begin(), assessed.end(),
                                         [&](const auto& a) { return qSameThermalLoad(*a.first, load.moldQtys); });
                if (seen == assessed.end()) {
                    std::vector<TzTimingDiagnostic> findings = gLoadThermalDiagnostics(
                        gAssessLoadThermalWindows(problem, day.machineId, load.moldQtys, day.date, &configs));
                    std::erase_if(findings, [](const TzTimingDiagnostic& f) { return !qProcessWindowCode(f.code); });
                    seen = assessed.insert(assessed.end(), {&load.moldQtys, std::move(findings)});
                }
                if (seen->second.empty()) continue;
                // The load's notes share one text of its reference.
                const TzSharedText loadRef(gLoadRef(day.date, day.machineId, slot.cycleIndex, load.armId));
                for (const TzTimingDiagnostic& finding : seen->second) {
                    if (!noted.emplace(finding.code, loadRef.gText()).second) continue;
                    TzDiagnostic& note = notes.emplace_back();
                    note.code = gShared(finding.code);
                    note.message = gShared(finding.message);
                    note.ref = loadRef;
                }
            }
        }
    }
}

void oRefreshFitWitnesses(TzFactoryScheduleCand& cand, const TzProblem& problem) {
    for (TzArmCycleLayout& layout : cand.armCycleLayouts) {
        TzFitRepresentations fit = gFitRepresentationsForLoad(problem, layout.moldQtys);
        layout.fitRepresentations = std::move(fit.representations);
        layout.fitFidelity = fit.fidelity;
        const TzFitWitness witness = gFitWitnessFromLayout(*layout.layoutResult);
        layout.fitFailureClass = witness.failureClass;
        layout.fitClaim = witness.claim;
    }
}

// Keeps, in order, the layouts that some load still names.
void oPruneArmCycleLayouts(TzFactoryScheduleCand& cand) {
    std::set<std::wstring> named;
    for (const TzMachineDay& day : cand.machineDays)
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads)
                if (!load.layoutRecordKey.empty()) named.insert(load.layoutRecordKey);
    std::erase_if(cand.armCycleLayouts,
                  [&](const TzArmCycleLayout& layout) { return !named.contains(layout.layoutRecordKey); });
}

void oNameCopies(TzFactoryScheduleCand& cand) {
    if (cand.timelines.empty()) return;
    // Each carrier day's shots by the cycle they serve, in allocation order, made once: looking
    // through the day's shots for every load would grow with the square of the day's cycles.
    std::map<const TzCarrierDayAllocation*, std::map<std::int32_t, std::vector<const TzAllocatedShot*>>> shotsByCycle;
    const auto cycleShots = [&shotsByCycle](const TzCarrierDayAllocation& allocation) -> const auto& {
        auto [found, made] = shotsByCycle.try_emplace(&allocation);
        if (made)
            for (const TzAllocatedShot& shot : allocation.shots)
                if (shot.sourceCycle) found->second[shot.sourceCycle->cycleIndex].push_back(&shot);
        return found->second;
    };
    std::map<std::pair<std::wstring_view, std::wstring_view>, std::vector<const TzMachineTimeline*>> timelines;
    for (const TzMachineTimeline& timeline : cand.timelines)
        timelines[{timeline.originDate, timeline.machineId}].push_back(&timeline);
    for (TzMachineDay& day : cand.machineDays) {
        const auto dayTimelines = timelines.find({day.date, day.machineId});
        if (dayTimelines == timelines.end()) continue;
        for (TzCycleSlot& slot : day.cycleSlots) {
            for (TzArmLoad& load : slot.armLoads) {
                for (const TzMachineTimeline* timeline : dayTimelines->second) {
                    // Every loaded arm of a projected day has an allocation; a missing one is a
                    // broken projection and ends the refresh.
                    const auto& byCycle = cycleShots(
                        timeline->carrierAllocations.at(TzCarrierDayKey{day.date, day.machineId, load.armId}));
                    const auto shots = byCycle.find(slot.cycleIndex);
                    if (shots == byCycle.end()) continue;
                    for (const TzAllocatedShot* shot : shots->second) oNameLoadCopies(load, *shot);
                }
            }
        }
    }
}

// One arm schedule per available arm of a configured machine day, over the arm's cycles up to
// its first bound (the day's slot count without one). The configurations and the schedules made
// so far are found through indexes: a search of them per machine day grew with the square of the
// machine days.
std::vector<TzArmSchedule> gArmSchedules(const TzFactoryScheduleCand& cand, const TzProblem& problem) {
    std::vector<TzArmSchedule> schedules;
    const TzMachineDayConfigIndex configs = gMachineDayConfigIndex(problem);
    std::map<std::pair<std::wstring_view, std::wstring_view>, std::size_t> made;  // by machine and arm id
    for (const TzMachineDay& day : cand.machineDays) {
        const TzMachineDayConfig* config = gIndexedMachineDayConfig(configs, day.date, day.machineId);
        if (config == nullptr) continue;
        for (const TzMachineArm& arm : config->arms) {
            if (!arm.qAvailable) continue;
            const auto [place, qNew] = made.emplace(
                std::pair<std::wstring_view, std::wstring_view>{day.machineId, arm.armId}, schedules.size());
            if (qNew) {
                TzArmSchedule& fresh = schedules.emplace_back();
                fresh.arm = arm.armRef;
                fresh.machineId = day.machineId;
                fresh.armId = arm.armId;
            }
            TzArmSchedule* schedule = &schedules[place->second];
            std::int32_t cycleCount = day.cycleSlotCount;
            const auto bound = std::find_if(day.armCycleBounds.begin(), day.armCycleBounds.end(),
                                            [&](const TzArmCycleBound& b) { return b.armId == arm.armId; });
            if (bound != day.armCycleBounds.end()) cycleCount = bound->cycleLimit;
            oAddArmCycleLoads(*schedule, day.cycleSlots, day.date, cycleCount);
        }
    }
    return schedules;
}

void oSortIntoMachineSchedules(TzFactoryScheduleCand& cand, std::vector<TzArmSchedule> schedules) {
    std::stable_sort(schedules.begin(), schedules.end(), [](const TzArmSchedule& a, const TzArmSchedule& b) {
        if (a.machineId != b.machineId) return a.machineId < b.machineId;
        return a.armId < b.armId;
    });
    cand.machineSchedules.clear();
    // One schedule per machine, and a candidate of thousands of machines keeps the list.
    std::size_t machines = 0;
    for (std::size_t s = 0; s < schedules.size(); ++s)
        if (s == 0 || schedules[s].machineId != schedules[s - 1].machineId) ++machines;
    cand.machineSchedules.reserve(machines);
    for (TzArmSchedule& schedule : schedules) {
        oWalkArmSchedule(schedule, nullptr, nullptr);
        // The schedules come in machine order, so a machine's schedule, when there is one yet,
        // is the last.
        if (cand.machineSchedules.empty() || cand.machineSchedules.back().machineId != schedule.machineId) {
            cand.machineSchedules.emplace_back().machineId = schedule.machineId;
        }
        TzMachineSchedule* machine = &cand.machineSchedules.back();
        machine->cycleSlotCount += schedule.cycleSlotCount;
        machine->usedCycleSlotCount += schedule.usedCycleSlotCount;
        machine->emptyCycleSlotCount += schedule.emptyCycleSlotCount;
        machine->runSegmentCount += schedule.runSegmentCount;
        machine->armSchedules.push_back(std::move(schedule));
        machine->armScheduleCount = static_cast<std::int32_t>(machine->armSchedules.size());
    }
    std::map<std::wstring_view, std::int32_t> dayCounts;
    for (const TzMachineDay& day : cand.machineDays) ++dayCounts[day.machineId];
    for (TzMachineSchedule& machine : cand.machineSchedules) {
        const auto count = dayCounts.find(machine.machineId);
        machine.openedDayCount = count == dayCounts.end() ? 0 : count->second;
    }
}

// The clocks get the crew-release and transfer notes of their day's timelines; then every
// clock's findings follow the candidate's notes, clock by clock. The timelines are indexed by
// origin date and machine first: a scan of every timeline per clock grew with the square of the
// machine days. The notes end the list, so it is made exactly as long as it comes out: the
// session keeps it, and a list grown by doubling held up to as much again in slack.
void oAddClockNotes(TzFactoryScheduleCand& cand) {
    std::map<std::pair<std::wstring_view, std::wstring_view>, std::vector<const TzMachineTimeline*>> timelines;
    for (const TzMachineTimeline& timeline : cand.timelines)
        timelines[{timeline.originDate, timeline.machineId}].push_back(&timeline);
    for (TzMachineDayClock& clock : cand.clocks) {
        const auto found = timelines.find({clock.date, clock.machineId});
        if (found == timelines.end()) continue;
        for (const TzMachineTimeline* timeline : found->second) {
            for (const TzTimingDiagnostic& finding : timeline->diagnostics)
                if (qCopiedTimelineCode(finding.code))
                    oAddDiagnostic(clock.diagnostics, finding.code, finding.message, finding.reference);
        }
    }
    std::size_t total = cand.diagnostics.size();
    for (const TzMachineDayClock& clock : cand.clocks) total += clock.diagnostics.size();
    std::vector<TzDiagnostic> notes;
    notes.reserve(total);
    std::move(cand.diagnostics.begin(), cand.diagnostics.end(), std::back_inserter(notes));
    for (const TzMachineDayClock& clock : cand.clocks)
        notes.insert(notes.end(), clock.diagnostics.begin(), clock.diagnostics.end());
    cand.diagnostics = std::move(notes);
}

}  // namespace

void oRebuildMachineSchedules(TzFactoryScheduleCand& cand, const TzProblem& problem) {
    oSortIntoMachineSchedules(cand, gArmSchedules(cand, problem));
}

void oRefreshScheduleViews(TzFactoryScheduleCand& cand, const TzProblem& problem) {
    cand.firstDate = problem.firstDate;
    cand.lastDate = problem.lastDate;
    cand.products = gQuantityState(problem, cand.machineDays, cand.storedLoads);
    oRefreshLoadServices(cand);
    cand.diagnostics.clear();
    oAddProcessWindowNotes(cand, problem, gMachineDayConfigIndex(problem));
    oRefreshSharingNotes(cand, problem);
    oRefreshFitWitnesses(cand, problem);
    oPruneArmCycleLayouts(cand);
    cand.timelines = gProjectCandidateTimelines(problem, cand);
    // The projection frees each date's copy allocation and working lists, several times the
    // size of the timelines it keeps; the views built next make records of other sizes.
    oHandBackFreedMemoryOver(kRefreshFreedPagesKept);
    oNameCopies(cand);
    oRebuildMachineSchedules(cand, problem);
    cand.clocks = gBuildMachineDayClocks(problem, cand);
    oAddClockNotes(cand);
    oRefreshEditedScheduleScoreFields(cand, problem);
}

std::wstring gCopyRemovalSentence(const TzCrewRelease& release) {
    const std::wstring sentence = release.afterCycle <= 0
                                      ? L"{copy} is removed from {machine} arm {arm} before the shift on {date}."
                                      : L"{copy} is removed from {machine} arm {arm} after cycle {cycle} on {date}.";
    return gEditSentence(sentence, {{L"{copy}", release.moldInstanceId},
                                    {L"{machine}", release.machineId},
                                    {L"{arm}", release.carrierId},
                                    {L"{cycle}", std::to_wstring(release.afterCycle)},
                                    {L"{date}", release.date}});
}
