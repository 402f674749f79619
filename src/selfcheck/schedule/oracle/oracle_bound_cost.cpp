// Section 8 of the oracle suite: what the bounded machine-day beam spends at each completed-cycle
// boundary, summed by cycle over every beam state it closed, for one day of each of three cases.
// The times are reported in the record's name and compared with nothing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/solve/machine_day_beam.h"
#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"

namespace zarncli {
namespace {

// Measures the bounded beam on one machine day per case and writes the cost into the record's
// name. For each case the day is beamed from the opening carry and an empty schedule, the profiles
// of its beam states are added up by cycle, and the sums become one text segment per cycle. The
// checks look at coverage alone: some reading must have happened, and in the two bound cases some
// refusal too.
void oAddBoundCostProfile(TzBoundedCycleProfile& sum, const TzBoundedCycleProfile& profile) {
    sum.readings += profile.readings;
    sum.refusals += profile.refusals;
    sum.prepareUs += profile.prepareUs;
    sum.projectUs += profile.projectUs;
    sum.replayUs += profile.replayUs;
    sum.counterfactualReadings += profile.counterfactualReadings;
    sum.counterfactualUs += profile.counterfactualUs;
    sum.totalUs += profile.totalUs;
}

}  // namespace

// The map gives one segment per cycle in ascending order, however many beam states closed that
// cycle: two profiles of cycle 3 with 4 and 5 readings come out as one segment with readings=9. No
// profiles give an empty text.
std::wstring gBoundCostSegments(const std::wstring& machineId, const std::vector<TzBoundedCycleProfile>& profiles) {
    std::map<std::int32_t, TzBoundedCycleProfile> byCycle;
    // The first profile of a cycle creates its sum. The sum's own cycle field is not filled, so
    // the number printed below comes from the map's key.
    for (const TzBoundedCycleProfile& profile : profiles) oAddBoundCostProfile(byCycle[profile.cycle], profile);
    std::wstring text;
    for (const auto& [cycle, sum] : byCycle) {
        text += L"; " + machineId + L" cycle=" + std::to_wstring(cycle) + L" prepareUs=" +
                std::to_wstring(sum.prepareUs) + L" projectUs=" + std::to_wstring(sum.projectUs) + L" replayUs=" +
                std::to_wstring(sum.replayUs) + L" counterfactualUs=" + std::to_wstring(sum.counterfactualUs) +
                L" counterfactualReadings=" + std::to_wstring(sum.counterfactualReadings) + L" totalUs=" +
                std::to_wstring(sum.totalUs) + L" readings=" + std::to_wstring(sum.readings) + L" refusals=" +
                std::to_wstring(sum.refusals);
    }
    return text;
}

void oBoundCostLine(TqCliScheduleTestResult& record, const TqCliScheduleCase& scheduleCase,
                    const TzMachineDayConfig& config, bool qBound) {
    const TzProblem& problem = scheduleCase.problem;
    const TzFactoryScheduleCand empty;
    const TzTimelineCarry carry = TzTimelineDateWalker(problem, empty).gCarry();
    const std::vector<TzJobState> jobStates = gJobStates(problem, gQuantityState(problem, {}, {}));
    // Uses the problem's own transfer lag, so the cost is that of the case as it is configured.
    const TzMachineDayBeamResult beam = gBeamMachineDay(problem, config, jobStates, problem.moldTransferLagSlots, {},
                                                        {}, carry, gQuantityState(problem, {}, {}), empty);
    // Totals over all cycles, because the checks ask about the day and not about a single
    // boundary.
    std::int32_t readings = 0;
    std::int32_t refusals = 0;
    for (const TzBoundedCycleProfile& profile : beam.cycleProfiles) {
        readings += profile.readings;
        refusals += profile.refusals;
    }
    // Added before the checks, so the figures are reported even when a check fails.
    record.caseName += gBoundCostSegments(config.machineId, beam.cycleProfiles);
    // Zero readings would mean that the reported times measured no bound at all.
    oExpectBool(L"bound cost positive reading coverage", readings > 0, true, record.errors);
    // Asked just of the cases whose window is expected to refuse cycles; the sample day may go
    // without a refusal.
    if (qBound) oExpectBool(L"cascade measures replay", refusals > 0, true, record.errors);
}

void oOracleBoundCostSection(TqCliScheduleTestResult& record) {
    const TqCliScheduleCase sample = gOracleTestSampleCase();
    const TzMachineDayConfig* sampleDay = gMachineDayConfig(sample.problem, L"2026-09-07", L"TQ-1");
    // The pointer leads into the sample's problem and is null when the day is not configured. The
    // section then ends, so the two cases below are not measured either.
    if (sampleDay == nullptr) {
        record.errors.push_back(L"no configuration 2026-09-07|TQ-1 in the sample");
        return;
    }
    oBoundCostLine(record, sample, *sampleDay, false);
    const TqCliScheduleCase cascade = gTimelineTestCase(L"k1b2b_bound_cascade.json");
    // The configuration is a part of the case, which is kept in a local so that it lasts through
    // the call.
    oBoundCostLine(record, cascade, gTimelineTestAt(cascade.problem.machineDayConfigs, 0), true);
    const TqCliScheduleCase ring = gTimelineTestCase(L"k1c1_ring_four_on_six_automatic.json");
    oBoundCostLine(record, ring, gTimelineTestAt(ring.problem.machineDayConfigs, 0), true);
}

}  // namespace zarncli
