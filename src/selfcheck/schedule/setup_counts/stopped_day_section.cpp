// The setup-count unit suite's last section: the day after a stopped day opens on the stopped
// arm with what the projected timeline reached, not with the plate the stopped day's plan would
// have left there. The stopped ring case is reopened carried one day on, once as it stands and
// once with one more load on that arm the next day; the load must count as a mount in the
// candidate's counters as in the walk.
#include <string>

#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/opening_load_keys.h"
#include "selfcheck/schedule/setup_counts/setup_count_sections.h"
#include "selfcheck/schedule/setup_counts/walked_setup_counts.h"

namespace zarncli {

void oSetupCountStoppedDaySection(TqCliErrorList& errors) {
    TqCliScheduleCase ring;
    if (!qReadStoppedRingCase(ring, errors)) return;
    TzProblem problem = ring.problem;
    TzStoredPlan plan = ring.plan;
    oCarryStoppedRingOneDay(problem, plan);
    const TzResult oneDay = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    oAppendStoppedRingNextLoad(plan);
    const TzResult extended = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    oExpectBool(L"the one-day copy loads", oneDay.qStoredPlanRejected, false, errors);
    oExpectBool(L"the extended copy loads", extended.qStoredPlanRejected, false, errors);
    if (oneDay.qStoredPlanRejected || extended.qStoredPlanRejected || oneDay.factoryScheduleCands.empty() ||
        extended.factoryScheduleCands.empty()) {
        return;
    }
    const TzFactoryScheduleCand& withLoad = extended.factoryScheduleCands.front();
    const TzFactoryScheduleCand& without = oneDay.factoryScheduleCands.front();
    bool qFound = false;
    for (const TzMachineTimeline& timeline : withLoad.timelines) {
        if (timeline.date != kStoppedRingNextDay) continue;
        const auto opening = timeline.carrierAllocations.find(TzCarrierDayKey{kStoppedRingNextDay, L"X", L"C"});
        if (opening == timeline.carrierAllocations.end()) continue;
        oExpectBool(L"the stopped day's ending is known", opening->second.mountedKnown, true, errors);
        oExpectText(L"and it is the empty plate the projection reached, not M6:1",
                    gMountedPlateKey(opening->second.mountedAtOpening), L"", errors);
        qFound = true;
    }
    oExpectBool(L"the next day has an allocation for C", qFound, true, errors);
    oExpectInt(L"the load after the stopped day is a mount, so no kept plate is gained",
               withLoad.score.setupPersistenceCount, without.score.setupPersistenceCount, errors);
    oExpectInt(L"and no change is gained either", withLoad.score.moldChangeoverCount,
               without.score.moldChangeoverCount, errors);
    oExpectWalkedSetupCounts(L"the extended stopped copy", withLoad, errors);
    oExpectWalkedSetupCounts(L"the one-day stopped copy", without, errors);
}

}  // namespace zarncli
