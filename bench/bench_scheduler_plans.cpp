// The mold-copy steps on the large generated problem (20 machines x 4 arms x 60 dates, 1200
// mold copies): the copy allocation of one date whose every slot is loaded (20 x 4 arms x up to
// 12 cycles), which the cycle finalisation runs once per pass; the stopped positions and copy
// locations that the reader resolves from the problem's log; a report of two billion cycles,
// filed and found at both ends; and the mold availability check and the stored plan of a
// candidate whose every slot of every date is loaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "loaded_scheduler_candidate.h"
#include "scheduler/plans/copy_allocation.h"
#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/mold_availability.h"
#include "scheduler/plans/mold_copy_locations.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

namespace {

const TzProblem& gLargeProblem() {
    static const TzProblem problem =
        zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gLargeProblemDocumentSize()));
    return problem;
}

// Every arm of every machine day of the date loaded in each of its first 12 cycles. Each
// carrier works its own five molds in turn, two of them per load, the pair moving on by one
// mold every `run` cycles, so one copy stays and the others leave and come at each change;
// every other load prefers a named copy.
TzFactoryScheduleCand gLoadedDate(const TzProblem& problem, const std::wstring& date, std::int32_t run) {
    const TqMoldManager& manager = problem.factory.moldManager;
    std::vector<std::wstring> moldIds;
    for (const auto& [moldId, copies] : manager.moldIdIndexes) moldIds.push_back(moldId);
    TzFactoryScheduleCand candidate;
    candidate.candId = L"bench";
    std::size_t carrier = 0;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (config.date != date) continue;
        TzMachineDay day;
        day.date = date;
        day.machineId = config.machineId;
        for (std::int32_t cycle = 1; cycle <= std::min(config.cycleSlotCount, 12); ++cycle)
            day.cycleSlots.push_back({cycle, {}});
        for (const TzMachineArm& arm : config.arms) {
            const std::size_t first = (carrier++ * 5) % moldIds.size();
            for (TzCycleSlot& slot : day.cycleSlots) {
                const auto step = static_cast<std::size_t>((slot.cycleIndex - 1) / run);
                const std::wstring& a = moldIds[(first + step % 5) % moldIds.size()];
                const std::wstring& b = moldIds[(first + (step + 1) % 5) % moldIds.size()];
                TzArmLoad load;
                load.armId = arm.armId;
                load.moldQtys.push_back({a, 2, {}, false});
                if (slot.cycleIndex % 2 == 0)
                    load.moldQtys.push_back({b, 1, {manager[manager.giTqMoldsByMoldId(b).back()].instanceId}, true});
                else
                    load.moldQtys.push_back({b, 1, {}, false});
                slot.armLoads.push_back(load);
            }
        }
        candidate.machineDays.push_back(day);
    }
    return candidate;
}

void BM_AllocateMoldCopiesForLoadedDate(benchmark::State& state) {
    const TzProblem& problem = gLargeProblem();
    const std::wstring date = problem.machineDayConfigs.front().date;
    const TzFactoryScheduleCand candidate = gLoadedDate(problem, date, static_cast<std::int32_t>(state.range(0)));
    const TzCarriedOpenings openings = gReconcileTimelineOpenings(problem, date, gMoldCopyOpenings(problem, date, true));
    std::int64_t shots = 0, complete = 0, blocked = 0, listed = 0;
    for (auto _ : state) {
        const TzCopyAllocation allocation = gAllocateMoldCopiesForDate(problem, candidate, date, openings);
        benchmark::DoNotOptimize(allocation);
        state.PauseTiming();
        shots = complete = blocked = listed = 0;
        for (const auto& [key, day] : allocation.carrierDays) {
            for (const TzAllocatedShot& shot : day.shots) {
                blocked += static_cast<std::int64_t>(shot.blockedCopies.size());
                listed += static_cast<std::int64_t>(shot.mountedAfter.size() + shot.loadCopies.size() + shot.retained.size() +
                                                    shot.added.size() + shot.removed.size() + shot.copyHolders.size());
                shots += shot.sourceCycle.has_value();
                complete += shot.sourceCycle.has_value() && shot.status == TzTimelineStatus::Complete;
            }
        }
        state.ResumeTiming();
    }
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["complete"] = static_cast<double>(complete);
    state.counters["blocked"] = static_cast<double>(blocked);
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["copies"] = static_cast<double>(problem.factory.moldManager.gSize());
}

void BM_ResolveStoppedPositions(benchmark::State& state) {
    const TzProblem& problem = gLargeProblem();
    for (auto _ : state) benchmark::DoNotOptimize(gResolveStoppedPositions(problem));
    state.counters["logLines"] = static_cast<double>(problem.productionLog.size());
}

void BM_ResolveMoldCopyLocations(benchmark::State& state) {
    const TzProblem& problem = gLargeProblem();
    for (auto _ : state) benchmark::DoNotOptimize(gResolveMoldCopyLocations(problem));
    state.counters["logLines"] = static_cast<double>(problem.productionLog.size());
}

// One cycles line from 1 to the largest 32-bit cycle: filed, protected and found at both ends.
void BM_ReportOfTwoBillionCycles(benchmark::State& state) {
    constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
    TzProductionLogLine line;
    line.lineId = L"y";
    line.kind = L"cycles";
    line.date = L"2026-01-11";
    line.machineId = L"M";
    line.armId = L"A";
    line.beginCycleIndex = 1;
    line.endCycleIndex = kLast;
    const std::vector<TzProductionLogLine> log{line};
    for (auto _ : state) {
        const TzCyclesLinesByPosition positions = gCyclesLinesByPosition(gProductionLogInForce(log));
        const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(log);
        const bool found = positions.contains({line.date, L"M", L"A", 1}) && positions.contains({line.date, L"M", L"A", kLast}) &&
                           gLogLineAtPosition(protection, line.date, L"M", L"A", 1) != nullptr &&
                           gLogLineAtPosition(protection, line.date, L"M", L"A", kLast) != nullptr;
        if (!found) state.SkipWithError("a reported cycle was not found");
        benchmark::DoNotOptimize(found);
    }
}

std::int64_t gLoadCount(const TzFactoryScheduleCand& candidate) {
    std::int64_t loads = 0;
    for (const TzMachineDay& day : candidate.machineDays)
        for (const TzCycleSlot& slot : day.cycleSlots) loads += static_cast<std::int64_t>(slot.armLoads.size());
    return loads;
}

// The post-edit step runs the check on every manual edit of a whole candidate.
void BM_CheckMoldAvailabilityOfLoadedLargeCandidate(benchmark::State& state) {
    const TzProblem& problem = gLargeProblem();
    const TzFactoryScheduleCand candidate = gLoadedCandidate(problem);
    std::size_t reasons = 0;
    for (auto _ : state) {
        const TzScheduleEditResult result = gCheckScheduleMoldAvailability(candidate, problem);
        reasons = result.reasons.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["loads"] = static_cast<double>(gLoadCount(candidate));
    state.counters["reasons"] = static_cast<double>(reasons);
}

// Every load of the loaded candidate starts one product per mold.
void BM_StoredPlanOfLoadedLargeCandidate(benchmark::State& state) {
    const TzProblem& problem = gLargeProblem();
    TzFactoryScheduleCand candidate = gLoadedCandidate(problem);
    for (TzMachineDay& day : candidate.machineDays)
        for (TzCycleSlot& slot : day.cycleSlots)
            for (TzArmLoad& load : slot.armLoads)
                for (const TzMoldQty& qty : load.moldQtys) load.products.push_back({L"P-" + qty.moldId, qty.moldId, 4});
    candidate.firstDate = problem.firstDate;
    candidate.lastDate = problem.lastDate;
    // Each plan is freed outside the timing once the next one is made, so the making reuses
    // the memory of the plan before instead of asking the kernel for fresh pages every time.
    std::optional<TzStoredPlan> previous;
    std::size_t entries = 0;
    for (auto _ : state) {
        TzStoredPlan plan = gStoredPlan(candidate);
        benchmark::DoNotOptimize(plan);
        state.PauseTiming();
        entries = plan.loads.size();
        previous = std::move(plan);
        state.ResumeTiming();
    }
    state.counters["loads"] = static_cast<double>(entries);
}

// A change of molds on every arm every cycle, every fourth cycle, and once at the opening only.
BENCHMARK(BM_AllocateMoldCopiesForLoadedDate)->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveStoppedPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveMoldCopyLocations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportOfTwoBillionCycles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckMoldAvailabilityOfLoadedLargeCandidate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredPlanOfLoadedLargeCandidate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
