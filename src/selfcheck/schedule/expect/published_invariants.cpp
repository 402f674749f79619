/*
 * Checks each candidate of an answer for two rules and reports every breach as a failure text. The
 * first reads applied machine days back through their configuration and timeline; the second walks
 * the dates again and looks at the copies allocated to each shot.
 */
#include "selfcheck/schedule/expect/published_invariants.h"

#include <string>

#include "scheduler/timing/machine_day_reading.h"
#include "scheduler/timing/timeline_dates.h"
#include "selfcheck/schedule/expect/dated_records.h"

namespace zarncli {
namespace {

void oExpectAppliedDaysClean(const TzProblem& problem, const TzFactoryScheduleCand& candidate, TqCliErrorList& errors) {
    for (const TzMachineDay& day : candidate.machineDays) {
        // Days in any other bound reading state are passed over without a check.
        if (day.boundReading.state != TzBoundReadingState::Applied) continue;
        const TzMachineDayConfig* config = gMachineDayConfig(problem, day.date, day.machineId);
        const TzMachineTimeline* timeline = gDatedRecord(candidate.timelines, day.date, day.machineId);
        // The order matters: both pointers are tested before they are dereferenced. An applied day
        // without a configuration or a timeline counts as not clean and fails, instead of being
        // skipped.
        const bool qClean = config != nullptr && timeline != nullptr &&
                            qMachineDayBoundClean(gReadMachineDayPlan(problem, *config, &day, *timeline));
        oExpectBool(L"published Applied day drained and bound-clean: " + candidate.candId + L"|" + day.date + L"|" +
                        day.machineId,
                    qClean, true, errors);
    }
}

void oExpectShotsHaveCopies(const TzProblem& problem, const TzFactoryScheduleCand& candidate, TqCliErrorList& errors) {
    TzTimelineDateWalker walker(problem, candidate);
    while (!walker.qDone()) {
        const TzTimelineDateContext context = walker.gPrepareNext();
        for (const auto& [key, carrierDay] : context.copyAllocation.carrierDays) {
            for (const TzAllocatedShot& shot : carrierDay.shots) {
                // A shot without a source cycle is left out, whatever its status.
                if (shot.sourceCycle.has_value() && shot.status != TzTimelineStatus::Complete)
                    errors.push_back(L"published shot has no copy: " + candidate.candId + L"|" + shot.shotId);
            }
        }
        // The allocation is read from the prepared context first; only then is the date projected
        // so that the walker can go on.
        walker.gProjectPrepared(context);
    }
}

}  // namespace

void oExpectPublishedInvariants(const TzProblem& problem, const TzResult& result, bool qCheckShots,
                                TqCliErrorList& errors) {
    for (const TzFactoryScheduleCand& candidate : result.factoryScheduleCands) oExpectAppliedDaysClean(problem, candidate, errors);
    if (!qCheckShots) return;
    for (const TzFactoryScheduleCand& candidate : result.factoryScheduleCands) oExpectShotsHaveCopies(problem, candidate, errors);
}

}  // namespace zarncli
