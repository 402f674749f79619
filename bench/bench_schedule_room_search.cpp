// The room searches over every date of the solved medium generated problem (6 machines x 3
// arms x 14 dates), on one thread: where a 2-cycle run of the best candidate could move, and
// where a 2-cycle job of a product could go. Reported per search: the stretches and how many
// have room, the begins settled, the one-cycle schedule checks asked and the schedules the run
// was placed on. The small problem as well, for a quick look.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "layout/memo/layout_memo.h"
#include "scheduler/edits/room_search.h"
#include "scheduler/edits/unschedule_selection.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "support/scheduler_problem_documents.h"

namespace {

struct TzRoomBench {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
    TzAssignmentMove move;
    TzJobAssignment job;
};

// The first run of two cycles of one mold on one arm of the best candidate, and a job of two
// cycles of the first product whose quantity state the candidate holds.
TzRoomBench gRoomBench(const TqProblemDocumentSize& size) {
    oSetLayoutMemoBudget(std::uint64_t{1} << 29, 4);
    TzRoomBench made;
    made.problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(size));
    const TzResult solved = gSolveSchedule(made.problem, nullptr);
    if (solved.factoryScheduleCands.empty()) throw std::logic_error("the generated problem has no candidate");
    made.candidate = solved.factoryScheduleCands.front();
    bool found = false;
    for (const TzMachineDay& day : made.candidate.machineDays) {
        for (std::size_t i = 0; i + 1 < day.cycleSlots.size() && !found; ++i) {
            const TzCycleSlot& slot = day.cycleSlots[i];
            const TzCycleSlot& next = day.cycleSlots[i + 1];
            if (next.cycleIndex != slot.cycleIndex + 1) continue;
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.moldQtys.empty()) continue;
                const TzAssignmentUnschedule run{
                    day.date, day.machineId, load.armId, load.moldQtys[0].moldId, slot.cycleIndex, 2, 1};
                if (!gCheckUnscheduleSelection(made.candidate, run).accepted) continue;
                made.move = {day.date, day.machineId, load.armId, L"", L"", L"", run.moldId, slot.cycleIndex, 0, 2, 1};
                found = true;
                break;
            }
        }
        if (found) break;
    }
    if (!found) throw std::logic_error("the best candidate holds no run of two cycles");
    for (const TzNettingProduct& product : made.problem.products) {
        if (made.candidate.products.count(product.productId) == 0) continue;
        made.job = {L"", L"", L"", product.productId, product.moldId, 0, 2, 1};
        return made;
    }
    throw std::logic_error("the best candidate holds no product quantity");
}

const TzRoomBench& gBench(std::int64_t which) {
    if (which == 0) {
        static const TzRoomBench small = gRoomBench(gSmallProblemDocumentSize());
        return small;
    }
    static const TzRoomBench medium = gRoomBench(gMediumProblemDocumentSize());
    return medium;
}

void oReport(benchmark::State& state, const std::vector<TzRoomStretch>& stretches, const TzRoomSearchCounts& counts,
             std::int64_t iterations) {
    std::int64_t green = 0;
    for (const TzRoomStretch& stretch : stretches) green += stretch.qRoom ? 1 : 0;
    const double runs = static_cast<double>(iterations < 1 ? 1 : iterations);
    state.counters["stretches"] = static_cast<double>(stretches.size());
    state.counters["green"] = static_cast<double>(green);
    state.counters["begins"] = static_cast<double>(counts.begins) / runs;
    state.counters["scheduleChecks"] = static_cast<double>(counts.scheduleChecks) / runs;
    state.counters["placed"] = static_cast<double>(counts.placedSchedules) / runs;
}

// Argument: 0 the small problem, 1 the medium one.
void BM_AssignmentMoveRoom(benchmark::State& state) {
    const TzRoomBench& bench = gBench(state.range(0));
    const TzAssignmentMove& move = bench.move;
    const TzAssignmentUnschedule source{move.sourceDate, move.sourceMachineId,       move.sourceArmId,
                                        move.moldId,     move.sourceBeginCycleIndex, move.cycleCount,
                                        move.copyCount};
    TzRoomSearchCounts counts;
    std::vector<TzRoomStretch> stretches;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        // The search as gAssignmentMoveRoom runs it, with its counts.
        const TzScheduleEditResult selection = gCheckUnscheduleSelection(bench.candidate, source);
        stretches = gAssignmentMoveRoomStretches(bench.candidate, bench.problem, nullptr,
                                                 selection.accepted ? nullptr : &selection, move.moldId,
                                                 move.cycleCount, move.copyCount, move, &counts);
        ++iterations;
    }
    oReport(state, stretches, counts, iterations);
}

void BM_JobAssignmentRoom(benchmark::State& state) {
    const TzRoomBench& bench = gBench(state.range(0));
    const TzJobAssignment& job = bench.job;
    TzRoomSearchCounts counts;
    std::vector<TzRoomStretch> stretches;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        const TzProductQuantity* quantity = bench.candidate.products.at(job.productId).get();
        stretches = gJobAssignmentRoomStretches(bench.candidate, bench.problem, nullptr, quantity, job.moldId,
                                                job.cycleCount, job.copyCount, job, &counts);
        ++iterations;
    }
    oReport(state, stretches, counts, iterations);
}

}  // namespace

BENCHMARK(BM_AssignmentMoveRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobAssignmentRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
