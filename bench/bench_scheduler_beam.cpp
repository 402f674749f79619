// The machine-day beam search on one machine day of the medium and of the large generated
// problem (routes made projectable, every arm of the date seen empty at the opening): the first
// ring machine of the first date, with the whole demand open and nothing planned before it on
// the date, the layout memo on and warm. Reported per call: the proposals and layout questions of the search, its candidates
// and closed cycles, and the summed profile of its cycle closings.
#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/memo/layout_memo.h"
#include "projectable_scheduler_problem.h"
#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/solve/machine_day_beam.h"
#include "scheduler/timing/timeline_dates.h"

namespace {

struct TzBeamBench {
    TzProblem problem;
    const TzMachineDayConfig* config = nullptr;
    TzTimelineCarry carry;
    TzProductQuantityMap quantities;
    std::vector<TzJobState> jobs;
};

TzBeamBench* gBeamBench(bool qLarge) {
    auto* bench = new TzBeamBench{gProjectableProblem(qLarge ? gLargeProblemDocumentSize() : gMediumProblemDocumentSize()),
                                  nullptr, {}, {}, {}};
    TzProblem& problem = bench->problem;
    const std::wstring date = TzTimelineDateWalker(problem, TzFactoryScheduleCand{}).gCarry().nextDate;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        if (config.date == date)
            for (const TzMachineArm& arm : config.arms)
                problem.moldCopyLocations.moldCopiesLines.push_back({config.machineId, arm.armId, L"seen", date, {}});
    bench->carry = TzTimelineDateWalker(problem, TzFactoryScheduleCand{}).gCarry();
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        const TzMachineTopology* topology = gMachineTopology(problem, config.machineId);
        if (config.date != date || topology == nullptr || topology->dispatchMode != TzDispatchMode::SynchronizedIndex)
            continue;
        bench->config = &config;
        break;
    }
    if (bench->config == nullptr) throw std::logic_error("no ring machine day on the first date");
    bench->quantities = gQuantityState(problem, {}, {});
    bench->jobs = gJobStates(problem, bench->quantities);
    return bench;
}

const TzBeamBench& gBench(bool qLarge) {
    // The process-wide layout memo on, with the program's default budget, as in a solve; the
    // first call warms it.
    static const bool qMemoOn = [] {
        oSetLayoutMemoBudget(std::uint64_t{256} << 20, 4);
        return true;
    }();
    (void)qMemoOn;
    // Job states point into the problem, so the benches stay where they were made.
    static const TzBeamBench* medium = gBeamBench(false);
    static const TzBeamBench* large = gBeamBench(true);
    return qLarge ? *large : *medium;
}

void BM_BeamMachineDay(benchmark::State& state) {
    const TzBeamBench& bench = gBench(state.range(0) == 1);
    const TzFactoryScheduleCand seed;
    TzBoundedCycleProfile sum;
    TzMachineDaySearchCounts counts;
    // The warming call stays out of the timing.
    gBeamMachineDay(bench.problem, *bench.config, bench.jobs, bench.problem.moldTransferLagSlots, {}, {}, bench.carry,
                    bench.quantities, seed, &counts);
    std::int64_t calls = 0, proposals = 0, questions = 0, cands = 0, closings = 0;
    for (auto _ : state) {
        const TzMachineDayBeamResult result =
            gBeamMachineDay(bench.problem, *bench.config, bench.jobs, bench.problem.moldTransferLagSlots, {}, {},
                            bench.carry, bench.quantities, seed, &counts);
        for (const TzBoundedCycleProfile& profile : result.cycleProfiles) {
            sum.readings += profile.readings;
            sum.refusals += profile.refusals;
            sum.counterfactualReadings += profile.counterfactualReadings;
            sum.prepareUs += profile.prepareUs;
            sum.projectUs += profile.projectUs;
            sum.replayUs += profile.replayUs;
            sum.counterfactualUs += profile.counterfactualUs;
            sum.totalUs += profile.totalUs;
        }
        proposals += counts.proposals;
        questions += counts.layoutQuestions;
        cands += static_cast<std::int64_t>(result.machineDayCands.size());
        closings += static_cast<std::int64_t>(result.cycleProfiles.size());
        ++calls;
        benchmark::DoNotOptimize(result);
    }
    const auto perCall = [&](std::int64_t value) { return static_cast<double>(value) / static_cast<double>(calls); };
    std::int64_t open = 0;
    std::map<std::wstring, int> molds;
    for (const TzJobState& job : bench.jobs)
        if (job.remainingGoodQty > 0) ++molds[job.job->moldId];
    open = static_cast<std::int64_t>(molds.size());
    state.counters["arms"] = static_cast<double>(bench.config->arms.size());
    state.counters["slots"] = bench.config->cycleSlotCount;
    state.counters["openMolds"] = static_cast<double>(open);
    state.counters["proposals"] = perCall(proposals);
    state.counters["layoutQuestions"] = perCall(questions);
    state.counters["cands"] = perCall(cands);
    state.counters["closings"] = perCall(closings);
    state.counters["readings"] = perCall(sum.readings);
    state.counters["refusals"] = perCall(sum.refusals);
    state.counters["counterfactualReadings"] = perCall(sum.counterfactualReadings);
    state.counters["prepareUs"] = perCall(sum.prepareUs);
    state.counters["projectUs"] = perCall(sum.projectUs);
    state.counters["replayUs"] = perCall(sum.replayUs);
    state.counters["counterfactualUs"] = perCall(sum.counterfactualUs);
    state.counters["closeTotalUs"] = perCall(sum.totalUs);
}

}  // namespace

// 0 the medium problem, 1 the large one.
BENCHMARK(BM_BeamMachineDay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
