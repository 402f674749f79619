// Sharing decisions and the problem validators on generated problems: eligibility, pair and
// group-of-four decisions under the neutral rules on the large problem (600 molds, 20
// machines, allowed and refused cases mixed), and the topology, recipe, override, mold,
// machine-day, rule-profile and manual-edit validators on it and on one with 12,000 machine days.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_machine_days.h"
#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/problem/validate_molds.h"
#include "scheduler/problem/validate_sharing_rules.h"
#include "scheduler/problem/validate_topologies.h"
#include "support/scheduler_problem_documents.h"

namespace {

// Changes only the mold numbers of the large document: 600 types with 2 copies each make 1200
// copies. Machines, dates and all other sizes stay as they were.
TqProblemDocumentSize gSharingSize() {
    TqProblemDocumentSize size = gLargeProblemDocumentSize();
    size.moldTypes = 600;
    size.copiesPerMold = 2;
    return size;
}

// 40 machines over 300 dates give the 12,000 machine days in the benchmark's name. The mold
// numbers are those of the sharing size, so the two validator runs can be compared by their
// machine days.
TqProblemDocumentSize gManyMachineDaysSize() {
    TqProblemDocumentSize size = gSharingSize();
    size.machines = 40;
    size.dates = 300;
    return size;
}

// The neutral rules are set after reading and replace whatever sharing rules the document brought,
// so the decisions don't depend on the generator's own rules.
TzProblem gProblem(const TqProblemDocumentSize& size) {
    TzProblem problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(size));
    problem.scheduleRuleProfile.sharingRules = gNeutralSharingRules();
    return problem;
}

// Read once on first use and then shared as const. A benchmark that needs other rules must make
// its own problem, as the group benchmark does.
const TzProblem& gLargeProblem() {
    static const TzProblem problem = gProblem(gSharingSize());
    return problem;
}

// Takes the ids from the resolved attribute owners and not from the mold manager, so the
// benchmarks ask about molds whose attributes have been resolved.
std::vector<std::wstring> gMoldIds(const TzProblem& problem) {
    std::vector<std::wstring> ids;
    for (const TzAttributeOwner& owner : problem.resolvedMoldAttributeOwners) ids.push_back(owner.ownerId);
    return ids;
}

std::vector<std::wstring> gMachineIds(const TzProblem& problem) {
    std::vector<std::wstring> ids;
    for (const TqMachine& machine : problem.factory.machineManager.gMachines()) ids.push_back(machine.machineId);
    return ids;
}

// A fixed walk over the molds and machines, so that every run decides the same cases.
struct TzCaseWalk {
    // Each benchmark makes its own walk from this fixed start, so the cases don't depend on which
    // benchmarks ran before it.
    std::uint64_t state = 12345;
    // Returns a number from 0 to bound - 1; bound must not be zero.
    std::size_t gNext(std::size_t bound) {
        // The unsigned product wraps modulo 2^64, which is well defined and part of the sequence.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a sequence repeat after short periods, so the top 31 bits are used.
        // Taking the remainder of the raw state by an even bound would simply alternate between
        // even and odd.
        return static_cast<std::size_t>((state >> 33) % bound);
    }
};

void BM_EligibilityDecisions(benchmark::State& state) {
    const TzProblem& problem = gLargeProblem();
    const std::vector<std::wstring> molds = gMoldIds(problem);
    const std::vector<std::wstring> machines = gMachineIds(problem);
    std::size_t i = 0;
    std::int64_t allowed = 0;
    for (auto _ : state) {
        // Molds change fastest and the machine moves on after a full round of molds. With 600
        // molds, i = 599 asks the last mold on machine 0 and i = 600 the first mold on machine 1;
        // 20 machines make 12,000 cases before the walk repeats.
        const TzSharingDecision decision = gSharingEligibilityDecision(problem, molds[i % molds.size()],
                                                                       machines[(i / molds.size()) % machines.size()]);
        allowed += decision.qAllowed ? 1 : 0;
        benchmark::DoNotOptimize(decision);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    // Shows that allowed and refused cases are both present. The library chooses the iteration
    // count, so the share can shift a little when a run covers a different stretch of the cases.
    state.counters["allowedShare"] = static_cast<double>(allowed) / static_cast<double>(state.iterations());
}

void BM_PairDecisions(benchmark::State& state) {
    const TzProblem& problem = gLargeProblem();
    const std::vector<std::wstring> molds = gMoldIds(problem);
    const std::vector<std::wstring> machines = gMachineIds(problem);
    TzCaseWalk walk;
    std::int64_t allowed = 0;
    for (auto _ : state) {
        const TzSharingDecision decision =
            gSharingPairDecision(problem, molds[walk.gNext(molds.size())], molds[walk.gNext(molds.size())],
                                 machines[walk.gNext(machines.size())]);
        allowed += decision.qAllowed ? 1 : 0;
        benchmark::DoNotOptimize(decision);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allowedShare"] = static_cast<double>(allowed) / static_cast<double>(state.iterations());
}

void BM_GroupDecisionsOfFour(benchmark::State& state) {
    // A separate problem, because the rule added below would otherwise change the shared one and
    // with it the results of the other benchmarks.
    TzProblem problem = gProblem(gSharingSize());
    TzSharingRule perArm;
    perArm.ruleId = L"four-per-arm";
    perArm.kind = TzSharingRuleKind::MaximumCountPerArm;
    // The loads below hold four entries of one or two copies, so their totals run from 4 to 8 and
    // can fall on either side of this limit.
    perArm.count = 6;
    perArm.reasonCode = L"too_many";
    problem.scheduleRuleProfile.sharingRules.push_back(perArm);
    const std::vector<std::wstring> molds = gMoldIds(problem);
    const std::vector<std::wstring> machines = gMachineIds(problem);
    TzCaseWalk walk;
    // The loads are drawn before the loop, so that building their vectors and strings isn't timed.
    std::vector<std::vector<TzMoldQty>> loads(256);
    for (std::vector<TzMoldQty>& load : loads) {
        for (int k = 0; k < 4; ++k)
            load.push_back({molds[walk.gNext(molds.size())], static_cast<std::int32_t>(1 + walk.gNext(2)), {}, false});
    }
    std::size_t i = 0;
    std::int64_t allowed = 0;
    for (auto _ : state) {
        const TzSharingDecision decision =
            gSharingGroupDecision(problem, loads[i % loads.size()], machines[i % machines.size()]);
        allowed += decision.qAllowed ? 1 : 0;
        benchmark::DoNotOptimize(decision);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allowedShare"] = static_cast<double>(allowed) / static_cast<double>(state.iterations());
}

// Times one pass of all the validators over a finished problem, which must have at least one
// machine day with an arm and at least one mold.
void oValidate(benchmark::State& state, const TzProblem& problem) {
    const TzMachineDayConfig& day = problem.machineDayConfigs.front();
    // The edit takes its date, machine, arm and mold from the first entries of the problem itself,
    // so its ids are ones that the lookups can find.
    const TzManualEdit edit{L"place",
                            day.date,
                            day.machineId,
                            1,
                            day.arms.front().armId,
                            {{problem.factory.moldManager.gMolds().front().name, 1, {}, false}}};
    std::size_t findings = 0;
    for (auto _ : state) {
        // A new list for each pass. The validators append to it one after another, so a list kept
        // across iterations would grow and findings would count several passes.
        std::vector<TzDiagnostic> diagnostics;
        qValidateMachineTopologies(problem, diagnostics);
        qValidateMoldCycleRecipes(problem, diagnostics);
        qValidateMachineMoldCycleOverrides(problem, diagnostics);
        qValidateMolds(problem, diagnostics);
        qValidateMachineDays(problem, diagnostics);
        qValidateScheduleRuleProfile(problem, diagnostics);
        qValidateManualEdit(problem, edit, diagnostics);
        findings = diagnostics.size();
        benchmark::DoNotOptimize(diagnostics);
    }
    // Reported beside the time so that the two sizes can be set against each other; findings is
    // the number from one pass.
    state.counters["machineDays"] = static_cast<double>(problem.machineDayConfigs.size());
    state.counters["findings"] = static_cast<double>(findings);
}

void BM_ValidatorsLarge(benchmark::State& state) { oValidate(state, gLargeProblem()); }

// Generated only when its benchmark is first run, so a run filtered to the other benchmarks
// doesn't pay for this much larger document.
const TzProblem& gManyMachineDaysProblem() {
    static const TzProblem problem = gProblem(gManyMachineDaysSize());
    return problem;
}

// The problem is fetched as an argument, so it's complete before the timing loop in oValidate
// begins.
void BM_Validators12000MachineDays(benchmark::State& state) { oValidate(state, gManyMachineDaysProblem()); }

// The decision benchmarks keep the default nanosecond unit, as one iteration is a single decision,
// while an iteration of the validators covers a whole problem.
BENCHMARK(BM_EligibilityDecisions);
BENCHMARK(BM_PairDecisions);
BENCHMARK(BM_GroupDecisionsOfFour);
BENCHMARK(BM_ValidatorsLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Validators12000MachineDays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
