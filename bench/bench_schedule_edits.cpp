// The steps of a manual schedule edit before its post-edit step, on the medium generated
// problem (6 machines x 3 arms x 14 dates) with every arm loaded in every cycle: a 4-cycle move
// from one day to the next day's other arm, through its target segments, the protection and
// partial-load checks, the working copy and the mutation; and, apart, the one-cycle schedule
// checks of the 4 target cycles with their layout questions.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

#include "scheduler/edits/edit_mutations.h"
#include "scheduler/edits/shared_edit_checks.h"
#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

namespace {

struct TzEditBench {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
    TzAssignmentMove move;

    TzEditBench()
        : problem(zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gMediumProblemDocumentSize()))) {
        candidate.firstDate = problem.firstDate;
        candidate.lastDate = problem.lastDate;
        std::size_t next = 0;
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            TzMachineDay& day = candidate.machineDays.emplace_back();
            day.machineDayId = config.date + L"|" + config.machineId;
            day.date = config.date;
            day.machineId = config.machineId;
            day.cycleSlotCount = config.cycleSlotCount;
            for (std::int32_t cycle = 1; cycle <= config.cycleSlotCount; ++cycle) {
                TzCycleSlot& slot = day.cycleSlots.emplace_back();
                slot.cycleIndex = cycle;
                for (const TzMachineArm& arm : config.arms) {
                    const TzNettingProduct& product = problem.products[next++ % problem.products.size()];
                    TzArmLoad& load = slot.armLoads.emplace_back();
                    load.arm = arm.armRef;
                    load.armId = arm.armId;
                    load.moldQtys = {{product.moldId, 1, {}, false}};
                    load.products = {{product.productId, product.moldId, 1}};
                }
            }
        }
        const TzMachineDayConfig& source = problem.machineDayConfigs.front();
        const TzMachineDayConfig* target = nullptr;
        for (const TzMachineDayConfig& config : problem.machineDayConfigs)
            if (config.machineId == source.machineId && config.date > source.date && config.qAvailable &&
                (target == nullptr || config.date < target->date))
                target = &config;
        if (target == nullptr || source.arms.size() < 2) throw std::logic_error("the generated plan has no target day");
        const std::wstring moldId =
            candidate.machineDays.front().cycleSlots.front().armLoads.front().moldQtys[0].moldId;
        move = {source.date,
                source.machineId,
                source.arms[0].armId,
                target->date,
                target->machineId,
                target->arms[1].armId,
                moldId,
                1,
                1,
                4,
                1};
    }

    std::vector<TzJobAssignment> Segments(TzScheduleEditResult& refusal) const {
        std::vector<TzJobAssignment> segments;
        const TzJobAssignment target{move.targetDate, move.targetMachineId,       move.targetArmId, L"",
                                     move.moldId,     move.targetBeginCycleIndex, move.cycleCount,  1};
        if (!qEditTargetSegments(problem, candidate, target, true, segments, refusal))
            throw std::logic_error("the bench move was refused");
        return segments;
    }
};

void BM_MoveChecksAndMutationOfTheMediumPlan(benchmark::State& state) {
    const TzEditBench bench;
    std::size_t slots = 0;
    for (auto _ : state) {
        TzScheduleEditResult refusal;
        const std::vector<TzJobAssignment> segments = bench.Segments(refusal);
        const TzMachineDay& source = bench.candidate.machineDays.front();
        benchmark::DoNotOptimize(gCheckEditPositions(bench.candidate, source, bench.move.sourceArmId,
                                                     bench.move.sourceBeginCycleIndex, bench.move.cycleCount));
        TzMachineDay scratch;
        for (const TzJobAssignment& segment : segments)
            benchmark::DoNotOptimize(gCheckEditPositions(bench.candidate,
                                                         gEditMachineDay(bench.candidate.machineDays, segment, scratch),
                                                         segment.armId, segment.beginCycleIndex, segment.cycleCount));
        for (std::int32_t i = 0; i < bench.move.cycleCount; ++i)
            benchmark::DoNotOptimize(gCheckPartialProductLoad(
                source.cycleSlots[static_cast<std::size_t>(i)].armLoads[0], bench.move.moldId, bench.move.copyCount));
        TzFactoryScheduleCand working = bench.candidate;
        oMutateAssignmentMove(working, bench.problem, bench.move, segments);
        const TzExposureMapping mapping = gExposureMoveMapping(bench.move, segments);
        benchmark::DoNotOptimize(mapping.size());
        slots = working.machineDays.size();
    }
    state.counters["machineDays"] = static_cast<double>(slots);
}

void BM_LayoutChecksOfFourTargetCycles(benchmark::State& state) {
    const TzEditBench bench;
    TzScheduleEditResult refusal;
    const std::vector<TzJobAssignment> segments = bench.Segments(refusal);
    const TzMoldQty added{bench.move.moldId, bench.move.copyCount, {}, false};
    TzFitSignal fold = TzFitSignal::Green;
    std::vector<TzDiagnostic> warnings, findings;
    for (auto _ : state) {
        fold = TzFitSignal::Green;
        warnings.clear();
        findings.clear();
        TzMachineDay scratch;
        for (const TzJobAssignment& segment : segments)
            qCheckEditLayoutCycles(bench.problem, gEditMachineDay(bench.candidate.machineDays, segment, scratch),
                                   segment, L"assignment-move", added, true, fold, warnings, findings, refusal);
        benchmark::DoNotOptimize(fold);
    }
    state.counters["fitSignal"] = static_cast<double>(fold);
    state.counters["warnings"] = static_cast<double>(warnings.size());
    state.counters["findings"] = static_cast<double>(findings.size());
}

}  // namespace

BENCHMARK(BM_MoveChecksAndMutationOfTheMediumPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutChecksOfFourTargetCycles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
