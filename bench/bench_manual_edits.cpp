// The manual edits through their wrappers on the solved first candidate of the generated
// problem (argument 1: the medium one, 6 machines x 3 arms x 14 dates; argument 0: the small
// one): the check of a 4-cycle job assignment, its preview, and the check of a one-cycle move.
// The edits are the first accepted ones found on the candidate (a free run of the arm for the
// product of some mold, a held load moved to a free cycle of another arm); the label names an
// edit that no search found accepted, with the code it was refused with. When every product's
// count day or maximum refuses every job, the candidate's product quantities are dropped (a
// product without a quantity state has no limits) so that the job reaches its post-edit step.
// The layout memo is warm from the solve, as it is in a session.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "layout/memo/layout_memo.h"
#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "support/scheduler_problem_documents.h"

namespace {

struct TqEditBench {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
    TzJobAssignment job;
    std::wstring jobRefusal;  // empty when the job is accepted
    TzAssignmentMove move;
    std::wstring moveRefusal;
    double solveSeconds = 0;
    bool qWithoutLimits = false;
};

// The first free run of `count` cycles of the arm on the configured day, from cycle 1 when the
// candidate has no machine day there.
bool qFreeRun(const TzFactoryScheduleCand& candidate, const TzMachineDayConfig& config, const std::wstring& armId,
              std::int32_t count, std::int32_t& begin) {
    const TzMachineDay* day = gFindEditMachineDay(candidate.machineDays, config.date, config.machineId);
    const std::int32_t limit = day == nullptr ? config.cycleSlotCount : gMachineDayArmLimit(*day, armId);
    for (begin = 1; begin + count - 1 <= limit; ++begin) {
        bool free = true;
        for (std::int32_t c = begin; c < begin + count && free && day != nullptr; ++c)
            free = gFindEditArmLoad(*day, c, armId) == nullptr;
        if (free) return true;
    }
    return false;
}

void oFindJob(TqEditBench& bench) {
    bench.jobRefusal = L"none found";
    std::int32_t tries = 0;
    for (const TzMachineDayConfig& config : bench.problem.machineDayConfigs) {
        if (!config.qAvailable) continue;
        for (const TzMachineArm& arm : config.arms) {
            std::int32_t begin = 0;
            if (!arm.qAvailable || !qFreeRun(bench.candidate, config, arm.armId, 4, begin)) continue;
            for (const TzNettingProduct& product : bench.problem.products) {
                bench.job = {config.date, config.machineId, arm.armId, product.productId, product.moldId, begin, 4, 1};
                const TzScheduleEditResult result = gCheckJobAssignment(bench.candidate, bench.problem, bench.job, false);
                bench.jobRefusal = result.accepted ? L"" : result.reasonCode;
                if (result.accepted || ++tries > 400) return;
            }
        }
    }
}

void oFindMove(TqEditBench& bench) {
    bench.moveRefusal = L"none found";
    std::int32_t tries = 0;
    for (const TzMachineDay& source : bench.candidate.machineDays) {
        for (const TzCycleSlot& slot : source.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                for (const TzMachineDayConfig& config : bench.problem.machineDayConfigs) {
                    if (config.machineId != source.machineId || !config.qAvailable) continue;
                    for (const TzMachineArm& arm : config.arms) {
                        std::int32_t begin = 0;
                        if (arm.armId == load.armId || !arm.qAvailable ||
                            !qFreeRun(bench.candidate, config, arm.armId, 1, begin))
                            continue;
                        bench.move = {source.date,  source.machineId, load.armId, config.date,
                                      config.machineId, arm.armId,   load.moldQtys[0].moldId, slot.cycleIndex,
                                      begin,        1,                1};
                        const TzScheduleEditResult result =
                            gCheckAssignmentMove(bench.candidate, bench.problem, bench.move, false);
                        bench.moveRefusal = result.accepted ? L"" : result.reasonCode;
                        if (result.accepted || ++tries > 400) return;
                    }
                }
            }
        }
    }
}

const TqEditBench& gBench(std::int64_t which) {
    static const auto make = [](const TqProblemDocumentSize& size) {
        oSetLayoutMemoBudget(std::uint64_t{1} << 29, 4);
        auto* bench = new TqEditBench;
        bench->problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(size));
        const auto start = std::chrono::steady_clock::now();
        const TzResult solved = gSolveSchedule(bench->problem, nullptr);
        bench->solveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!solved.factoryScheduleCands.empty()) bench->candidate = solved.factoryScheduleCands.front();
        oFindJob(*bench);
        if (!bench->jobRefusal.empty()) {
            // Every product counted through the plan or at its maximum: the job is judged without
            // product limits, as for products without a quantity state, so that it reaches the
            // post-edit step.
            bench->candidate.products.clear();
            bench->qWithoutLimits = true;
            oFindJob(*bench);
        }
        oFindMove(*bench);
        return bench;
    };
    if (which == 0) {
        static const TqEditBench* small = make(gSmallProblemDocumentSize());
        return *small;
    }
    static const TqEditBench* medium = make(gMediumProblemDocumentSize());
    return *medium;
}

void oLabel(benchmark::State& state, const TqEditBench& bench, const std::wstring& refusal) {
    state.counters["solveSeconds"] = bench.solveSeconds;
    state.counters["machineDays"] = static_cast<double>(bench.candidate.machineDays.size());
    std::string label = bench.qWithoutLimits ? "products without limits" : "";
    if (!refusal.empty()) label += (label.empty() ? "" : ", ") + std::string("refused ") + gUtf8FromWide(refusal);
    state.SetLabel(label);
}

void BM_CheckJobAssignmentOf4Cycles(benchmark::State& state) {
    const TqEditBench& bench = gBench(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(gCheckJobAssignment(bench.candidate, bench.problem, bench.job, false));
    oLabel(state, bench, bench.jobRefusal);
}

void BM_PreviewJobAssignmentOf4Cycles(benchmark::State& state) {
    const TqEditBench& bench = gBench(state.range(0));
    for (auto _ : state) {
        TzFactoryScheduleCand output;
        benchmark::DoNotOptimize(gPreviewJobAssignment(bench.candidate, bench.problem, bench.job, output, false));
    }
    oLabel(state, bench, bench.jobRefusal);
}

void BM_CheckMoveOfOneCycle(benchmark::State& state) {
    const TqEditBench& bench = gBench(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(gCheckAssignmentMove(bench.candidate, bench.problem, bench.move, false));
    oLabel(state, bench, bench.moveRefusal);
}

}  // namespace

BENCHMARK(BM_CheckJobAssignmentOf4Cycles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewJobAssignmentOf4Cycles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckMoveOfOneCycle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
