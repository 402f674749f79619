/*
 * Gives the sections short ways to load a case, reopen its stored plan, publish a candidate and
 * look into the outcome. A section usually goes from a case to a reopened candidate and then to a
 * lookup. The other path builds a cycle or a machine day by hand, closes it or wraps it as a
 * candidate, and publishes that. Nothing is kept between calls. Lookups that return references
 * point into the caller's own objects, which must outlive them.
 */
#include "selfcheck/schedule/transfer/transfer_utilities.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "foundation/utf8.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/bounded_cycle_finalisation.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/timing/calendar.h"
#include "selfcheck/schedule/fixtures/named_case_fixture.h"

namespace zarncli {
namespace {

// "no " and what is missing, as every utility of the suite words it.
[[noreturn]] void oThrowTransferTestMissing(const char* missing) { throw std::runtime_error(std::string("no ") + missing); }

// Both conditions are needed because the callers take front(), which is undefined on an empty
// list. A result that was not rejected but holds no candidate counts as a failed reopening too.
bool qTransferReopenedWithCandidate(const TzResult& result) {
    return !result.qStoredPlanRejected && !result.factoryScheduleCands.empty();
}

}  // namespace

TqCliScheduleCase gTransferTestCase(const std::wstring& fileName) { return gScheduleTestNamedCase(fileName); }

TzFactoryScheduleCand gTransferTestReopened(const TqCliScheduleCase& scheduleCase) {
    // The production log is passed explicitly here, whereas gTransferTestPublishAndReopen passes
    // an empty one, so the two can reopen the same plan differently.
    const TzResult result =
        gLoadScheduleFromStoredPlan(scheduleCase.problem, scheduleCase.plan, false, scheduleCase.problem.productionLog);
    // The result is local to this call, so the candidate has to leave as a copy.
    if (qTransferReopenedWithCandidate(result)) return result.factoryScheduleCands.front();
    const TzStoredPlanRejection& rejection = result.storedPlanRejection;
    throw std::runtime_error("stored plan refused: " + gUtf8FromWide(rejection.reasonCode) + " at " +
                             gUtf8FromWide(rejection.date) + "|" + gUtf8FromWide(rejection.machineId) + "|" +
                             gUtf8FromWide(rejection.armId) + ": " + gUtf8FromWide(rejection.message));
}

// Returns a reference into the result, so the caller must keep the result in a variable. Called on
// a temporary, the reference would dangle after that statement.
const TzFactoryScheduleCand& gTransferTestReopenedCandidate(const TzResult& result) {
    if (qTransferReopenedWithCandidate(result)) return result.factoryScheduleCands.front();
    throw std::runtime_error("reopened plan refused: " + gUtf8FromWide(result.storedPlanRejection.reasonCode) + ": " +
                             gUtf8FromWide(result.storedPlanRejection.message));
}

const TzMachineTimeline& gTransferTestTimeline(const TzFactoryScheduleCand& candidate, const std::wstring& machineId) {
    for (const TzMachineTimeline& timeline : candidate.timelines) {
        if (timeline.machineId == machineId) return timeline;
    }
    throw std::runtime_error("no machine timeline for " + gUtf8FromWide(machineId));
}

const TzCrewRelease& gTransferTestFirstCrewRelease(const std::vector<TzCrewRelease>& releases) {
    if (releases.empty()) oThrowTransferTestMissing("crew releases");
    return releases.front();
}

// The reference is mutable so that a section can change the configuration in place. Growing the
// list afterwards may move its elements and invalidate the reference.
TzMachineDayConfig& gTransferTestFirstDayConfig(std::vector<TzMachineDayConfig>& configs) {
    if (configs.empty()) oThrowTransferTestMissing("machine-day configurations");
    return configs.front();
}

// With a single configuration this is the same object that gTransferTestFirstDayConfig returns.
TzMachineDayConfig& gTransferTestLastDayConfig(std::vector<TzMachineDayConfig>& configs) {
    if (configs.empty()) oThrowTransferTestMissing("machine-day configurations");
    return configs.back();
}

const TzCarrierOpeningState& gTransferTestLastOpeningObservation(const std::vector<TzCarrierOpeningState>& states) {
    if (states.empty()) oThrowTransferTestMissing("opening observations");
    return states.back();
}

void oTransferTestRequireOpeningObservations(const std::vector<TzCarrierOpeningState>& states) {
    if (states.empty()) oThrowTransferTestMissing("opening observations");
}

void oTransferTestRequireTransferMinutes(const std::optional<TzMoldTransferMinutes>& minutes) {
    if (!minutes) oThrowTransferTestMissing("transfer minutes");
}

void oTransferTestRequireArmCycleBounds(const std::vector<TzArmCycleBound>& bounds) {
    if (bounds.empty()) oThrowTransferTestMissing("arm cycle bounds");
}

const TzStoredPlanLoadEntry& gTransferTestModelLoad(const std::vector<TzStoredPlanLoadEntry>& loads,
                                                    const std::wstring& machineId) {
    // The date is not compared, so list order decides between days. In a plan sorted by
    // gTransferTestStoredPlan the match is the machine's earliest such load.
    for (const TzStoredPlanLoadEntry& load : loads) {
        if (load.machineId == machineId && load.armId == L"A" && load.cycleIndex == 1) return load;
    }
    throw std::runtime_error("no stored load to model this cycle on");
}

TzStoredPlan gTransferTestStoredPlan(const TzFactoryScheduleCand& candidate) {
    TzStoredPlan plan = gStoredPlan(candidate);
    // Texts compare by code point with the shorter prefix first, which is what wstring's own
    // comparison does; loads equal in all four keep no particular order.
    std::sort(plan.loads.begin(), plan.loads.end(), [](const TzStoredPlanLoadEntry& a, const TzStoredPlanLoadEntry& b) {
        // Machine ids compare as text and cycles as numbers: on one date "M10" comes before "M2",
        // but cycle 2 comes before cycle 10.
        return std::tie(a.date, a.machineId, a.armId, a.cycleIndex) <
               std::tie(b.date, b.machineId, b.armId, b.cycleIndex);
    });
    return plan;
}

TzResult gTransferTestPublishAndReopen(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    return gLoadScheduleFromStoredPlan(problem, gTransferTestStoredPlan(candidate), false, {});
}

bool qTransferTestSameCrewReleases(const std::vector<TzCrewRelease>& actual, const std::vector<TzCrewRelease>& expected) {
    // The sizes must be compared first, because this form of std::equal reads as many expected
    // elements as there are actual ones and would run past a shorter list. Two empty lists are the
    // same.
    return actual.size() == expected.size() &&
           std::equal(actual.begin(), actual.end(), expected.begin(), qSameCrewRelease);
}

TzTimelineCarry gTransferTestWalkCarry(const TzProblem& problem) {
    // A named local rather than a temporary, so it is still alive while the walker made from it
    // answers. No date is walked before the carry is taken.
    const TzFactoryScheduleCand empty;
    return TzTimelineDateWalker(problem, empty).gCarry();
}

void oTransferTestFinalize(TzCycleBuildState& state, const TzBeamState& beam, const TzProblem& problem,
                           const TzMachineDayConfig& config, const std::vector<TzMachineDay>& earlierDays,
                           const TzTimelineCarry& carry, std::vector<TzArmLoadCandidate>& refusals) {
    // As this is empty, anything the closing should know of earlier work has to come in through
    // earlierDays and carry.
    const TzFactoryScheduleCand scheduleSoFar;
    oFinalizeBoundedCycle(state, beam, problem, config, 0, earlierDays, carry, refusals, scheduleSoFar);
}

TzFactoryScheduleCand gTransferTestBranchCandidate(const TzProblem& problem, const std::wstring& candId,
                                                   const TzMachineDayConfig& config,
                                                   const TzMachineDayCand& machineDayCand) {
    TzFactoryScheduleCand candidate;
    candidate.candId = candId;
    candidate.machineDays.push_back(gMachineDayFromCand(config, machineDayCand));
    // The releases are derived from the machine days, so the day must already be in the candidate.
    // The views are refreshed last, once both are filled in.
    candidate.crewReleases = gScheduleCrewReleases(candidate.machineDays);
    oRefreshScheduleViews(candidate, problem);
    return candidate;
}

std::int64_t gTransferTestDayStartMinute(const TzProblem& problem, const std::wstring& date) {
    // No machine-day configuration enters the answer, so a day that is configured with its own
    // start is not reflected here.
    return gTimelineAbsoluteMinute({date, problem.editPolicy.machineDayStartMinute});
}

}  // namespace zarncli
