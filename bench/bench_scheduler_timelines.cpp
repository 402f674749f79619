// Timelines and clocks: one machine day of the four-station ring (four carriers, ten cycles of
// two-mold loads), one fully loaded date of the large generated problem through the date
// projection, a whole fully loaded candidate of the medium and the large problem through the
// walker, the machine-day clocks of the medium candidate, and the view refresh of the medium
// candidate, whole and for its sharing notes, schedules, setups and score fields alone.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "scheduler/edits/edited_score_fields.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/edits/sharing_notes.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/timing/machine_day_clocks.h"
#include "scheduler/timing/timeline_dates.h"
#include "support/ring_timeline_fixture.h"
#include "support/scheduler_problem_documents.h"

namespace {

// The generated turrets route cooling as alternatives and route no service phase, which the
// ring checks refuse before any walk; here they route every phase in order so that the
// benchmarks time the walk itself.
TzProblem gProjectableProblem(const TqProblemDocumentSize& size) {
    TzProblem problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(size));
    for (TzMachineTopology& topology : problem.machineTopologies) {
        for (TzProcessRouteRule& rule : topology.processRouteRules) rule.mode = TzRouteMode::OrderedSplit;
        for (const auto& [phase, station] : std::vector<std::pair<TzCyclePhase, const wchar_t*>>{
                 {TzCyclePhase::Demolding, L"UNLOAD-1"}, {TzCyclePhase::Unmounting, L"UNLOAD-1"},
                 {TzCyclePhase::Mounting, L"LOAD-1"}, {TzCyclePhase::ChargeAndClose, L"LOAD-1"}})
            topology.processRouteRules.push_back({phase, TzRouteMode::OrderedSplit, {{station, 1000}}});
    }
    return problem;
}

const TzProblem& gProblem(bool qLarge) {
    static const TzProblem medium = gProjectableProblem(gMediumProblemDocumentSize());
    static const TzProblem large = gProjectableProblem(gLargeProblemDocumentSize());
    return qLarge ? large : medium;
}

// Every slot (up to 12 a day) of every arm loaded with the arm's own pair of molds, on every
// configured date or on one.
TzFactoryScheduleCand gLoadedCandidate(const TzProblem& problem, const std::wstring& onlyDate = L"") {
    std::vector<std::wstring> moldIds;
    for (const auto& [moldId, copies] : problem.factory.moldManager.moldIdIndexes) moldIds.push_back(moldId);
    TzFactoryScheduleCand candidate;
    candidate.candId = L"bench";
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (!onlyDate.empty() && config.date != onlyDate) continue;
        TzMachineDay day;
        day.date = config.date;
        day.machineId = config.machineId;
        day.cycleSlotCount = config.cycleSlotCount;
        for (std::int32_t cycle = 1; cycle <= std::min(config.cycleSlotCount, 12); ++cycle) {
            TzCycleSlot slot{cycle, {}};
            for (std::size_t a = 0; a < config.arms.size(); ++a) {
                const std::size_t first = (static_cast<std::size_t>(config.machineIndex + 1) * 7 + a * 2) % moldIds.size();
                TzArmLoad load;
                load.armId = config.arms[a].armId;
                load.moldQtys = {{moldIds[first], 1, {}, true}, {moldIds[(first + 1) % moldIds.size()], 1, {}, true}};
                slot.armLoads.push_back(load);
            }
            day.cycleSlots.push_back(slot);
        }
        candidate.machineDays.push_back(day);
    }
    return candidate;
}

void oCountTimelines(benchmark::State& state, const std::vector<TzMachineTimeline>& timelines) {
    std::int64_t shots = 0, drained = 0, projected = 0;
    for (const TzMachineTimeline& timeline : timelines) {
        shots += static_cast<std::int64_t>(timeline.projectedShots.size());
        drained += timeline.qDrained;
        projected += timeline.endOffset.has_value();
    }
    state.counters["timelines"] = static_cast<double>(timelines.size());
    state.counters["projected"] = static_cast<double>(projected);
    state.counters["drained"] = static_cast<double>(drained);
    state.counters["shots"] = static_cast<double>(shots);
}

void BM_ProjectRingMachineDay(benchmark::State& state) {
    ring_fixture::TzRingFixture f(4, 4, 10);
    for (int carrier = 1; carrier <= 4; ++carrier)
        for (std::int32_t cycle = 1; cycle <= 10; ++cycle)
            f.Load(L"K" + std::to_wstring(carrier), cycle,
                   {ring_fixture::AnyOf(L"MA", 1), ring_fixture::AnyOf(L"MB", 1)});
    const TzCarriedOpenings openings = f.Openings();
    const TzCopyAllocation allocation = f.Allocation(openings);
    const TzMachineStarts starts{{L"M1", {ring_fixture::kDate, 480}}};
    const TzReleaseMinutes releases;
    std::vector<TzMachineTimeline> last(1);
    for (auto _ : state) {
        last[0] = gProjectMachineTimelineInContext(f.problem, f.candidate, f.Config(), f.MachineDay(), allocation,
                                                   openings, {ring_fixture::kDate, 480}, releases, starts);
        benchmark::DoNotOptimize(last[0]);
    }
    oCountTimelines(state, last);
    state.counters["dwells"] = static_cast<double>(last[0].dwells.size());
}

// One pass per date unless some shot takes a copy that a carrier of another machine gives up.
bool qCrossMachine(const TzCopyAllocation& allocation) {
    for (const auto& [key, day] : allocation.carrierDays)
        for (const TzAllocatedShot& shot : day.shots)
            for (const TzCopyHolding& holding : shot.copyHolders)
                if (holding.kind == 1 && holding.machineId != shot.machineId) return true;
    return false;
}

void BM_ProjectTimelineDateLarge(benchmark::State& state) {
    const TzProblem& problem = gProblem(true);
    const std::wstring date = problem.machineDayConfigs.front().date;
    const TzFactoryScheduleCand candidate = gLoadedCandidate(problem, date);
    const TzTimelineDateWalker walker(problem, candidate);
    const TzTimelineDateContext context = walker.gPrepareNext();
    std::vector<TzMachineTimeline> timelines;
    for (auto _ : state) {
        timelines = gProjectTimelineDate(problem, candidate, context);
        benchmark::DoNotOptimize(timelines);
    }
    oCountTimelines(state, timelines);
    state.counters["crossMachine"] = qCrossMachine(context.copyAllocation);
}

void BM_ProjectCandidateTimelines(benchmark::State& state) {
    const TzProblem& problem = gProblem(state.range(0) == 1);
    const TzFactoryScheduleCand candidate = gLoadedCandidate(problem);
    std::vector<TzMachineTimeline> timelines;
    for (auto _ : state) {
        timelines = gProjectCandidateTimelines(problem, candidate);
        benchmark::DoNotOptimize(timelines);
    }
    oCountTimelines(state, timelines);
    std::set<std::wstring> dates;
    for (const TzMachineTimeline& timeline : timelines) dates.insert(timeline.date);
    state.counters["dates"] = static_cast<double>(dates.size());
}

void BM_BuildMachineDayClocksMedium(benchmark::State& state) {
    const TzProblem& problem = gProblem(false);
    TzFactoryScheduleCand candidate = gLoadedCandidate(problem);
    candidate.timelines = gProjectCandidateTimelines(problem, candidate);
    std::size_t clocks = 0;
    for (auto _ : state) {
        const std::vector<TzMachineDayClock> built = gBuildMachineDayClocks(problem, candidate);
        clocks = built.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["clocks"] = static_cast<double>(clocks);
}

void BM_RefreshScheduleViewsMedium(benchmark::State& state) {
    const TzProblem& problem = gProblem(false);
    const TzFactoryScheduleCand loaded = gLoadedCandidate(problem);
    TzFactoryScheduleCand candidate = loaded;
    for (auto _ : state) {
        state.PauseTiming();
        candidate = loaded;
        state.ResumeTiming();
        oRefreshScheduleViews(candidate, problem);
        benchmark::DoNotOptimize(candidate);
    }
    state.counters["machineDays"] = static_cast<double>(candidate.machineDays.size());
    state.counters["notes"] = static_cast<double>(candidate.diagnostics.size());
}

// The steps that build on the projection, clocks and quantity state, which are made once
// before timing: sharing notes, arm and machine schedules, setup walks and score fields.
void BM_RefreshScheduleViewStepsMedium(benchmark::State& state) {
    const TzProblem& problem = gProblem(false);
    TzFactoryScheduleCand refreshed = gLoadedCandidate(problem);
    oRefreshScheduleViews(refreshed, problem);
    TzFactoryScheduleCand candidate = refreshed;
    for (auto _ : state) {
        candidate.diagnostics.clear();
        oRefreshSharingNotes(candidate, problem);
        oRebuildMachineSchedules(candidate, problem);
        oRefreshEditedScheduleScoreFields(candidate, problem);
        benchmark::DoNotOptimize(candidate);
    }
    state.counters["armSlots"] = static_cast<double>(candidate.score.availableArmSlotCount);
}

BENCHMARK(BM_ProjectRingMachineDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectTimelineDateLarge)->Unit(benchmark::kMillisecond);
// 0 the medium problem, 1 the large one.
BENCHMARK(BM_ProjectCandidateTimelines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMachineDayClocksMedium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshScheduleViewsMedium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshScheduleViewStepsMedium)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
