// Timelines and clocks: one machine day of the four-station ring (four carriers, ten cycles of
// two-mold loads), one fully loaded date of the large generated problem through the date
// projection, a whole fully loaded candidate of the medium and the large problem through the
// walker, the machine-day clocks of the medium candidate, the proof of one filled cycle of a
// machine day of the medium problem beside its date's other loaded machine days, and the view
// refresh of the medium candidate, whole and for its sharing notes, schedules, setups and score
// fields alone.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "loaded_scheduler_candidate.h"
#include "projectable_scheduler_problem.h"
#include "scheduler/edits/edited_score_fields.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/edits/sharing_notes.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/solve/bounded_cycle_close.h"
#include "scheduler/solve/bounded_cycle_finalisation.h"
#include "scheduler/solve/candidate_acceptance.h"
#include "scheduler/timing/machine_day_clocks.h"
#include "scheduler/timing/timeline_dates.h"
#include "support/ring_timeline_fixture.h"
#include "support/scheduler_problem_documents.h"

namespace {

const TzProblem& gProblem(bool qLarge) {
    static const TzProblem medium = gProjectableProblem(gMediumProblemDocumentSize());
    static const TzProblem large = gProjectableProblem(gLargeProblemDocumentSize());
    return qLarge ? large : medium;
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

// The first ring machine of the first date, its cycles before `cycle` closed and `cycle` filled
// on every arm with the loads of the loaded candidate; the date's other machines planned before
// it, fully loaded, with readings not yet applied (they were never proved). Every arm of the date is seen empty when the
// day opens, so that the walk knows what each carrier holds and runs the whole day.
struct TzFinalizeBench {
    TzProblem problem;
    const TzMachineDayConfig* config = nullptr;
    std::vector<TzMachineDay> days;
    TzTimelineCarry carry;
    TzBeamState parent;
    TzCycleBuildState build;
};

TzCycleBuildState gFilledCycle(const TzProblem& problem, const TzMachineDayConfig& config, const TzBeamState& parent,
                               const TzCycleSlot& loads) {
    TzCycleBuildState build;
    build.beamState = parent;
    build.cycleSlot.cycleIndex = loads.cycleIndex;
    for (const TzArmLoad& load : loads.armLoads) {
        for (const TzMachineArm& arm : config.arms) {
            if (arm.armId != load.armId || !arm.qAvailable) continue;
            TzCandidateChoice choice;
            choice.candidate.candidateId = L"bench|" + arm.armId + L"|" + std::to_wstring(loads.cycleIndex);
            choice.candidate.date = config.date;
            choice.candidate.machineId = config.machineId;
            choice.candidate.cycleIndex = loads.cycleIndex;
            choice.candidate.armId = arm.armId;
            choice.candidate.moldQtys = load.moldQtys;
            oAddAcceptedCandidate(build.beamState, choice, problem, arm, build.cycleLoadsByArm, build.usedQtyByMold,
                                  build.cycleSlot, {});
            build.choicesByArm.emplace(arm.armId, std::move(choice));
        }
    }
    return build;
}

TzFinalizeBench gFinalizeBench(std::int32_t cycle) {
    TzFinalizeBench made{gProblem(false), nullptr, {}, {}, {}, {}};
    TzProblem& problem = made.problem;
    const std::wstring date = TzTimelineDateWalker(problem, TzFactoryScheduleCand{}).gCarry().nextDate;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        if (config.date == date)
            for (const TzMachineArm& arm : config.arms)
                problem.moldCopyLocations.moldCopiesLines.push_back({config.machineId, arm.armId, L"seen", date, {}});
    made.carry = TzTimelineDateWalker(problem, TzFactoryScheduleCand{}).gCarry();
    const TzFactoryScheduleCand loaded = gLoadedCandidate(problem, made.carry.nextDate);
    const TzMachineDay* own = nullptr;
    for (const TzMachineDay& day : loaded.machineDays) {
        const TzMachineTopology* topology = gMachineTopology(problem, day.machineId);
        if (own == nullptr && topology != nullptr && topology->dispatchMode == TzDispatchMode::SynchronizedIndex &&
            static_cast<std::int32_t>(day.cycleSlots.size()) >= cycle)
            own = &day;
        else
            made.days.push_back(day);
    }
    if (own == nullptr) throw std::logic_error("no ring machine day to fill");
    made.config = gMachineDayConfig(problem, own->date, own->machineId);
    made.parent.machineDayCand.candId = L"bench";
    made.parent.machineDayCand.date = own->date;
    made.parent.machineDayCand.machineId = own->machineId;
    made.parent.machineDayCand.armCycleBounds = gInitialArmCycleBounds(*made.config, true);
    for (std::int32_t c = 1; c < cycle; ++c) {
        TzCycleBuildState closed = gFilledCycle(problem, *made.config, made.parent, own->cycleSlots[static_cast<std::size_t>(c - 1)]);
        oCloseCycleSlot(closed, problem.moldTransferLagSlots, made.config->cycleSlotCount);
        made.parent = closed.beamState;
    }
    made.build = gFilledCycle(problem, *made.config, made.parent, own->cycleSlots[static_cast<std::size_t>(cycle - 1)]);
    return made;
}

// One call of the finish on a fresh copy of the filled cycle; the summed profile counters are
// reported per call.
void BM_FinalizeBoundedCycleMedium(benchmark::State& state) {
    const TzFinalizeBench bench = gFinalizeBench(static_cast<std::int32_t>(state.range(0)));
    const TzFactoryScheduleCand schedule;
    TzBoundedCycleProfile sum;
    std::int64_t calls = 0;
    TzBoundReading reading;
    for (auto _ : state) {
        TzCycleBuildState build = bench.build;
        std::vector<TzArmLoadCandidate> refused;
        const TzBoundedCycleProfile profile = oFinalizeBoundedCycle(
            build, bench.parent, bench.problem, *bench.config, bench.problem.moldTransferLagSlots, bench.days,
            bench.carry, refused, schedule);
        sum.readings += profile.readings;
        sum.refusals += profile.refusals;
        sum.counterfactualReadings += profile.counterfactualReadings;
        sum.prepareUs += profile.prepareUs;
        sum.projectUs += profile.projectUs;
        sum.replayUs += profile.replayUs;
        sum.counterfactualUs += profile.counterfactualUs;
        reading = build.beamState.machineDayCand.boundReading;
        ++calls;
        benchmark::DoNotOptimize(build);
    }
    const auto perCall = [&](std::int64_t value) { return static_cast<double>(value) / static_cast<double>(calls); };
    state.counters["readings"] = perCall(sum.readings);
    state.counters["refusals"] = perCall(sum.refusals);
    state.counters["counterfactualReadings"] = perCall(sum.counterfactualReadings);
    state.counters["prepareUs"] = perCall(sum.prepareUs);
    state.counters["projectUs"] = perCall(sum.projectUs);
    state.counters["replayUs"] = perCall(sum.replayUs);
    state.counters["counterfactualUs"] = perCall(sum.counterfactualUs);
    state.SetLabel(std::string(gBoundReadingStateName(reading.state).begin(), gBoundReadingStateName(reading.state).end()) +
                   " " + std::string(reading.code.begin(), reading.code.end()) + " " + std::string(reading.ref.begin(), reading.ref.end()));
    state.counters["arms"] = static_cast<double>(bench.build.choicesByArm.size());
    state.counters["days"] = static_cast<double>(bench.days.size());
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
// The cycle filled: the second of the day, or the eighth after seven closed ones.
BENCHMARK(BM_FinalizeBoundedCycleMedium)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshScheduleViewsMedium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshScheduleViewStepsMedium)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
