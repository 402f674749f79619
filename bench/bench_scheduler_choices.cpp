// The machine-day beam's inner steps on the generated problems: the choices of one arm of a
// cycle-build state with the beam call's layout cache and arm-choice context warm (medium
// problem: 40 open molds; large: 400 open molds and 5195 jobs, the partner window in force), with
// the proposals, the refusals by stage and the layout questions of one call as counters; the
// pruning of 36 cycle-build states of 5195 job states each; and the acceptance of one choice
// without layout continuity into a state of 5195 job states.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "large_scheduler_problem.h"
#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/solve/arm_candidate_choices.h"
#include "scheduler/solve/beam_pruning.h"
#include "scheduler/solve/candidate_acceptance.h"

namespace {

struct TzChoiceBench {
    TzProblem problem;
    TzBeamState beam;
    const TzMachineDayConfig* config = nullptr;
    const TzMachineArm* arm = nullptr;
};

// The opening state of the first machine day, and its first arm with layout geometry.
void oPrepare(TzChoiceBench& bench) {
    bench.beam.productQuantities = gQuantityState(bench.problem, {}, {});
    bench.beam.jobStates = gJobStates(bench.problem, bench.beam.productQuantities);
    bench.config = &bench.problem.machineDayConfigs.front();
    for (const TzMachineArm& arm : bench.config->arms) {
        if (arm.qLayoutCapable && bench.arm == nullptr) bench.arm = &arm;
    }
}

const TzChoiceBench& gMedium() {
    static const TzChoiceBench bench = [] {
        TzChoiceBench made;
        made.problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gMediumProblemDocumentSize()));
        oPrepare(made);
        return made;
    }();
    return bench;
}

const TzChoiceBench& gLarge() {
    static const TzChoiceBench bench = [] {
        TzChoiceBench made;
        made.problem = gValidLargeProblem();
        oPrepare(made);
        return made;
    }();
    return bench;
}

std::wstring gStage(const std::wstring& reason) {
    if (reason.rfind(L"layout_", 0) == 0) return L"layout";
    if (reason.rfind(L"process_", 0) == 0) return L"thermal";
    if (reason == L"mold_cap_in_cycle" || reason == L"job_machine_not_allowed" || reason == L"arm_candidate_limit")
        return reason;
    return L"sharing";
}

void oChoices(benchmark::State& state, const TzChoiceBench& bench) {
    TzLayoutCache cache;
    std::int32_t counter = 1;
    std::vector<TzArmLoadCandidate> rejected;
    TzArmChoiceContext context;
    std::size_t open = 0;
    std::map<std::wstring, int> groups;
    for (const TzJobState& job : bench.beam.jobStates)
        if (job.remainingGoodQty > 0) ++groups[job.job->moldId];
    open = groups.size();
    // The cold call fills the cache and the search's context, as the first call of a machine-day
    // search does, and is the one counted.
    std::vector<TzCandidateChoice> choices = gArmCandidateChoices(*bench.config, *bench.arm, bench.problem, bench.beam,
                                                                  {}, {}, 1, counter, cache, rejected, &context);
    state.counters["openMolds"] = static_cast<double>(open);
    state.counters["jobs"] = static_cast<double>(bench.beam.jobStates.size());
    state.counters["choices"] = static_cast<double>(choices.size());
    state.counters["proposals"] = counter - 1;
    state.counters["layoutQuestions"] = static_cast<double>(cache.size());
    state.counters["refusalsKept"] = static_cast<double>(rejected.size());
    std::map<std::wstring, int> byStage;
    for (const TzArmLoadCandidate& candidate : rejected) ++byStage[gStage(candidate.reasonCode)];
    for (const auto& [stage, count] : byStage)
        state.counters["refused_" + std::string(stage.begin(), stage.end())] = count;
    for (auto _ : state) {
        counter = 1;
        rejected.clear();
        choices = gArmCandidateChoices(*bench.config, *bench.arm, bench.problem, bench.beam, {}, {}, 1, counter, cache,
                                       rejected, &context);
        benchmark::DoNotOptimize(choices.data());
    }
    // A warm call asks nothing new.
    state.counters["layoutQuestionsAfterLoop"] = static_cast<double>(cache.size());
}

void BM_ArmCandidateChoicesMedium(benchmark::State& state) { oChoices(state, gMedium()); }
void BM_ArmCandidateChoicesLarge(benchmark::State& state) { oChoices(state, gLarge()); }

// 36 states that differ in their remaining demand and score, as six arms' choices leave them.
std::vector<TzCycleBuildState> gBuildStates() {
    const TzChoiceBench& bench = gLarge();
    std::vector<TzCycleBuildState> states(36);
    for (std::size_t i = 0; i < states.size(); ++i) {
        TzCycleBuildState& build = states[i];
        build.parentIndex = static_cast<std::int64_t>(i / 6);
        build.beamState = bench.beam;
        build.beamState.machineDayCand.candId = L"bench|beam_abstract_1";
        for (std::size_t j = i; j < build.beamState.jobStates.size(); j += 37)
            if (build.beamState.jobStates[j].remainingGoodQty > 0) --build.beamState.jobStates[j].remainingGoodQty;
        build.beamState.score.scoreValue = static_cast<std::int32_t>(1000 - 7 * i);
        build.beamState.score.requiredDemandCoveredGoodQty = static_cast<std::int32_t>(i % 5);
        build.cycleSlot.cycleIndex = 1;
    }
    return states;
}

void BM_PruneCycleBuildStates(benchmark::State& state) {
    const std::vector<TzCycleBuildState> states = gBuildStates();
    const TzMachineDayConfig& config = *gLarge().config;
    std::vector<TzBeamTrace> traces;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TzCycleBuildState> level = states;
        traces.clear();
        state.ResumeTiming();
        oPruneCycleBuildStates(level, config, 1, L"A", traces);
        benchmark::DoNotOptimize(level.data());
    }
    state.counters["jobStates"] = static_cast<double>(states.front().beamState.jobStates.size());
}

void BM_AddAcceptedCandidateWithoutContinuity(benchmark::State& state) {
    const TzChoiceBench& bench = gLarge();
    TzLayoutCache cache;
    std::int32_t counter = 1;
    std::vector<TzArmLoadCandidate> rejected;
    const std::vector<TzCandidateChoice> choices =
        gArmCandidateChoices(*bench.config, *bench.arm, bench.problem, bench.beam, {}, {}, 1, counter, cache, rejected);
    if (choices.empty()) {
        state.SkipWithError("no choice");
        return;
    }
    TzCandidateChoice choice = choices.front();
    choice.candidate.layoutRecordKey.clear();
    TzBeamState beam = bench.beam;
    TzMoldsByArm moldsByArm;
    std::map<std::wstring, std::int32_t> moldUse;
    TzCycleSlot slot;
    slot.cycleIndex = 1;
    for (auto _ : state) {
        oAddAcceptedCandidate(beam, choice, bench.problem, *bench.arm, moldsByArm, moldUse, slot, {});
        beam.acceptedCandidates.pop_back();
        slot.armLoads.pop_back();
    }
    state.counters["jobStates"] = static_cast<double>(beam.jobStates.size());
}

BENCHMARK(BM_ArmCandidateChoicesMedium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmCandidateChoicesLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PruneCycleBuildStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAcceptedCandidateWithoutContinuity)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
