/*
 * Projects all timelines of one date afresh from a candidate and a date context, then reads the
 * machine day of the one machine asked for.
 */
#include "selfcheck/schedule/timeline/machine_day_plan_projection.h"

#include <stdexcept>
#include <vector>

#include "foundation/utf8.h"

namespace zarncli {

TzMachineDayOracle gProjectMachineDayPlan(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                          const TzMachineDayConfig& config, const TzMachineDay* machineDay,
                                          const TzTimelineDateContext& context) {
    const std::vector<TzMachineTimeline> timelines = gProjectTimelineDate(problem, candidate, context);
    for (const TzMachineTimeline& timeline : timelines) {
        // Only the machine id is compared, so this search does not notice a context that belongs
        // to another date than the configuration.
        if (timeline.machineId == config.machineId) return gReadMachineDayPlan(problem, config, machineDay, timeline);
    }
    throw std::runtime_error("machine-day plan projection has no timeline for " + gUtf8FromWide(config.machineId) +
                             " on " + gUtf8FromWide(config.date));
}

}  // namespace zarncli
