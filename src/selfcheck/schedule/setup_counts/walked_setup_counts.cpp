/*
 * Replays the loads of a finished candidate arm by arm and sorts them into rows by comparing plate
 * keys. For a new date the held plate is read from the timelines; within a date it is carried from
 * load to load by the same classifier the unit suite calls directly. The totals are then set
 * against the score, and a difference becomes one error line.
 */
#include "selfcheck/schedule/setup_counts/walked_setup_counts.h"

#include <algorithm>
#include <vector>

#include "scheduler/solve/load_key.h"
#include "scheduler/solve/opening_load_keys.h"

namespace zarncli {
namespace {

// The plate on the arm when `date` opens: the first timeline of that date and machine, its
// allocation of the arm, and whether that allocation knows what the arm opened with.
TqCliHeldPlate gWalkedOpeningPlate(const TzFactoryScheduleCand& candidate, const std::wstring& date,
                                   const std::wstring& machineId, const std::wstring& armId) {
    const auto timeline =
        std::find_if(candidate.timelines.begin(), candidate.timelines.end(), [&](const TzMachineTimeline& item) {
            return item.date == date && item.machineId == machineId;
        });
    if (timeline == candidate.timelines.end()) return {};
    const auto opening = timeline->carrierAllocations.find(TzCarrierDayKey{date, machineId, armId});
    // A missing timeline, a missing allocation and an allocation marked unknown all end as an
    // unknown plate, so the first real load counts in row 2. A known opening with nothing mounted
    // gives the empty key instead, and that load is row 3.
    if (opening == timeline->carrierAllocations.end() || !opening->second.mountedKnown) return {};
    return {true, gMountedPlateKey(opening->second.mountedAtOpening)};
}

void oCountSetupRow(TqCliWalkedSetupCounts& counts, std::int32_t row) {
    switch (row) {
        case 2: ++counts.unknownOpenings; break;
        case 3: ++counts.mounts; break;
        case 4: ++counts.keptPlates; break;
        case 5: ++counts.changes; break;
        // Row 1 leaves before the total below is raised, which keeps countedLoads equal to the sum
        // of the four counters.
        default: return;
    }
    ++counts.countedLoads;
}

void oWalkArmSchedule(const TzFactoryScheduleCand& candidate, const TzArmSchedule& arm,
                      TqCliWalkedSetupCounts& counts) {
    std::vector<TzArmCycleLoad> loads = arm.cycleLoadSeq;
    // Sorts a copy, as the candidate is const. Dates compare as text, so their spelling must sort
    // in calendar order; loads with equal date and cycle keep their given order.
    std::stable_sort(loads.begin(), loads.end(), [](const TzArmCycleLoad& a, const TzArmCycleLoad& b) {
        if (a.date != b.date) return a.date < b.date;
        return a.cycleIndex < b.cycleIndex;
    });
    const std::wstring* currentDate = nullptr;
    TqCliHeldPlate held;
    for (const TzArmCycleLoad& load : loads) {
        if (currentDate == nullptr || *currentDate != load.date) {
            // Points into `loads`, which must not be changed during the loop. The plate held from
            // the previous date is dropped here, even if the timeline has no answer for the new
            // one.
            currentDate = &load.date;
            held = gWalkedOpeningPlate(candidate, load.date, arm.machineId, arm.armId);
        }
        // From a bare opening, the loads A:1, empty, A:1, B:1 give rows 3, 1, 4 and 5: one mount,
        // one kept plate, one change.
        oCountSetupRow(counts, oHoldSetupLoad(held, gLoadKey(load.armLoad.moldQtys)));
    }
}

}  // namespace

std::int32_t gSetupCountRow(const TqCliHeldPlate& held, std::wstring_view loadKey) {
    if (loadKey.empty()) return 1;
    // Must precede the bare-arm test: an unknown plate has an empty key as well and would
    // otherwise count as a mount.
    if (!held.qKnown) return 2;
    if (held.key.empty()) return 3;
    return held.key == loadKey ? 4 : 5;
}

std::int32_t oHoldSetupLoad(TqCliHeldPlate& held, const std::wstring& loadKey) {
    // The row has to be taken before `held` is overwritten, or a counted load would be compared
    // with itself.
    const std::int32_t row = gSetupCountRow(held, loadKey);
    if (row != 1) held = {true, loadKey};
    return row;
}

TqCliWalkedSetupCounts gWalkedSetupCounts(const TzFactoryScheduleCand& candidate) {
    TqCliWalkedSetupCounts counts;
    for (const TzMachineSchedule& machine : candidate.machineSchedules) {
        for (const TzArmSchedule& arm : machine.armSchedules) oWalkArmSchedule(candidate, arm, counts);
    }
    return counts;
}

void oExpectWalkedSetupCounts(std::wstring_view label, const TzFactoryScheduleCand& candidate,
                              TqCliErrorList& errors) {
    const TqCliWalkedSetupCounts walked = gWalkedSetupCounts(candidate);
    const TzScore& score = candidate.score;
    // Mounts and unknown openings have no counterpart in this comparison, so a shift between those
    // two rows goes unnoticed here.
    if (walked.changes == score.moldChangeoverCount && walked.keptPlates == score.setupPersistenceCount) return;
    errors.push_back(std::wstring(label) + L": the walk counted " + std::to_wstring(walked.changes) +
                     L" changes and " + std::to_wstring(walked.keptPlates) + L" kept plates, the counter " +
                     std::to_wstring(score.moldChangeoverCount) + L" and " +
                     std::to_wstring(score.setupPersistenceCount));
}

}  // namespace zarncli
