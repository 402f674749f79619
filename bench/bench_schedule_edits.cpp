// The steps of a manual schedule edit before its post-edit step, on the medium generated
// problem (6 machines x 3 arms x 14 dates) with every arm loaded in every cycle: a 4-cycle move
// from one day to the next day's other arm, through its target segments, the protection and
// partial-load checks, the working copy and the mutation; and, apart, the one-cycle schedule
// checks of the 4 target cycles with their layout questions. Then the post-edit step of a 4-cycle
// job assignment on the refreshed plan, whole and by its costly parts: the view refresh, the
// giving of copies, the walk over the plan's dates, the exposure comparison and the timing of
// the edited days.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/edits/edit_exposure.h"
#include "scheduler/edits/edit_mutations.h"
#include "scheduler/edits/edited_day_timing.h"
#include "scheduler/edits/post_edit_checks.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/copy_refusals.h"
#include "scheduler/plans/mold_availability.h"
#include "scheduler/timing/timeline_dates.h"
#include "scheduler/edits/shared_edit_checks.h"
#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

namespace {

// Builds a fully loaded plan from a generated problem and times the steps of two manual edits on
// it. TzEditBench holds the plan and a move, and serves the checks made before an edit is
// finished. TzFinishBench extends it with a refreshed baseline, a job and the job's segments, and
// serves the post-edit benchmarks. Those compare the baseline `unchanged` with a working copy from
// Working(), which has to be refreshed before its timelines are read. Both fixtures do their work
// in their constructors, outside the timed loops, and throw if the generated plan cannot carry the
// edit.
struct TzEditBench {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
    TzAssignmentMove move;

    TzEditBench()
        : problem(zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gMediumProblemDocumentSize()))) {
        candidate.firstDate = problem.firstDate;
        candidate.lastDate = problem.lastDate;
        // Runs on across arms, cycles and days without a reset, so the products are dealt in turn
        // over the whole plan. With five products and three arms, cycle 1 gets products 0, 1, 2
        // and cycle 2 gets 3, 4, 0.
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
                    // The mold and the product entry of a load must agree: one copy of the mold,
                    // and one of the product made in it.
                    load.moldQtys = {{product.moldId, 1, {}, false}};
                    load.products = {{product.productId, product.moldId, 1}};
                }
            }
        }
        const TzMachineDayConfig& source = problem.machineDayConfigs.front();
        const TzMachineDayConfig* target = nullptr;
        // Finds the earliest available later day of the same machine. The whole list is scanned
        // and the smallest date kept, so the result does not depend on the order of the
        // configurations.
        for (const TzMachineDayConfig& config : problem.machineDayConfigs)
            if (config.machineId == source.machineId && config.date > source.date && config.qAvailable &&
                (target == nullptr || config.date < target->date))
                target = &config;
        if (target == nullptr || source.arms.size() < 2) throw std::logic_error("the generated plan has no target day");
        // Machine days were added in configuration order, so the first one belongs to `source`,
        // and this is the mold on its first arm in cycle 1.
        const std::wstring moldId =
            candidate.machineDays.front().cycleSlots.front().armLoads.front().moldQtys[0].moldId;
        // Moves one copy over four cycles, from cycles 1 to 4 of the source day's first arm to
        // cycles 1 to 4 of the target day's second arm.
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

    // Turns the move's target into the segments that the checks and the mutation work on. A
    // refusal throws, because a benchmark of a refused move would time something else; callers
    // loop over the result and do not assume a single segment.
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
    // Google Benchmark may call the function several times while it settles the iteration count;
    // the plan is then built again, but outside the timed loop.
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
        // Cycle indexes count from 1 and slots from 0. The move starts at cycle 1, so i = 0 to 3
        // reads the slots of cycles 1 to 4; armLoads[0] is the source arm, as loads were added in
        // arm order.
        for (std::int32_t i = 0; i < bench.move.cycleCount; ++i)
            benchmark::DoNotOptimize(gCheckPartialProductLoad(
                source.cycleSlots[static_cast<std::size_t>(i)].armLoads[0], bench.move.moldId, bench.move.copyCount));
        // The mutation changes the plan it is given, so it gets a copy and the next round finds
        // the same candidate. Copying the whole plan is part of the measured time.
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
        // The signal and both lists are handed to the check of every segment and gather over them.
        // Resetting them here makes the counters after the loop describe one round, not the sum of
        // all rounds.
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

// The plan refreshed and given its copies once; a job of 4 cycles of the first day's product on
// the second arm, mutated into a working copy.
struct TzFinishBench : TzEditBench {
    // The plan before the job, refreshed and with its copies given: the baseline of the post-edit
    // comparisons and the start of each working copy.
    TzFactoryScheduleCand unchanged;
    TzJobAssignment job;
    std::vector<TzJobAssignment> segments;
    TzExposureMapping mapping;

    // The base constructor has already loaded the plan. The views are refreshed and the copies
    // given before the snapshot is taken, so that later differences from `unchanged` come from the
    // job.
    TzFinishBench() {
        oRefreshScheduleViews(candidate, problem);
        std::vector<TzCrewRelease> removed;
        gGiveCopies(candidate, problem, nullptr, removed);
        unchanged = candidate;
        const TzArmLoad& first = candidate.machineDays.front().cycleSlots.front().armLoads.front();
        // One copy over cycles 1 to 4 on the source day, with the product and mold that the first
        // arm carries in cycle 1.
        job = {move.sourceDate, move.sourceMachineId, move.targetArmId, first.products.at(0).productId,
               first.products.at(0).moldId, 1, 4, 1};
        TzScheduleEditResult refusal;
        if (!qEditTargetSegments(problem, candidate, job, false, segments, refusal))
            throw std::logic_error("the bench job was refused");
        // Enters every cycle the job fills under its date, machine, arm, cycle and mold; a segment
        // from cycle 1 with 4 cycles gives the keys 1, 2, 3 and 4. The value stays empty because a
        // job, unlike a move, has no source position to point back to.
        for (const TzJobAssignment& segment : segments)
            for (std::int32_t c = segment.beginCycleIndex; c < segment.beginCycleIndex + segment.cycleCount; ++c)
                mapping[{segment.date, segment.machineId, segment.armId, c, job.moldId}] = std::nullopt;
    }
    // Returns a new copy with the job applied but its views not refreshed. A caller that reads
    // timelines must call oRefreshScheduleViews first.
    TzFactoryScheduleCand Working() const {
        TzFactoryScheduleCand working = unchanged;
        oMutateJobAssignment(working, problem, job, segments);
        return working;
    }
    TzEditDays Touched() const {
        TzEditDays touched;
        for (const TzJobAssignment& segment : segments) touched.insert({segment.date, segment.machineId});
        return touched;
    }
};

void BM_FinishJobAssignmentOfTheMediumPlan(benchmark::State& state) {
    const TzFinishBench bench;
    // Lives outside the loop so that the counters and the label can be read from the last round.
    TzScheduleEditResult result;
    for (auto _ : state) {
        // The mutated plan and the empty outputs are prepared with the clock stopped. They are
        // destroyed at the end of the round, after the clock has resumed, so their release is
        // counted.
        state.PauseTiming();
        TzFactoryScheduleCand working = bench.Working();
        TzEditDays touched;
        TzScheduleEditResult provisional;
        // The checks that come before the post-edit step are not run here, so their outcome is
        // filled in by hand as accepted and Green.
        provisional.accepted = true;
        provisional.fitSignal = TzFitSignal::Green;
        TzFactoryScheduleCand output;
        state.ResumeTiming();
        oFinishScheduleEdit(result, provisional, bench.unchanged, working, bench.problem, bench.segments, touched,
                            bench.mapping, &output, true, false, 1);
        benchmark::DoNotOptimize(result.accepted);
    }
    state.counters["accepted"] = result.accepted ? 1 : 0;
    // Copied one character at a time into the narrow string the label needs, which keeps ASCII
    // codes intact.
    state.SetLabel(std::string(result.reasonCode.begin(), result.reasonCode.end()));
    state.counters["timingDays"] = static_cast<double>(result.timing.size());
    state.counters["reasons"] = static_cast<double>(result.reasons.size());
}

void BM_PostEditRefresh(benchmark::State& state) {
    const TzFinishBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round needs a plan that was mutated but not yet refreshed; refreshing the same plan
        // again would time another case.
        TzFactoryScheduleCand working = bench.Working();
        state.ResumeTiming();
        oRefreshScheduleViews(working, bench.problem);
        benchmark::DoNotOptimize(working.timelines.size());
    }
}

void BM_PostEditGiveCopiesAndAvailability(benchmark::State& state) {
    const TzFinishBench bench;
    TzFactoryScheduleCand refreshed = bench.Working();
    oRefreshScheduleViews(refreshed, bench.problem);
    for (auto _ : state) {
        state.PauseTiming();
        // Giving copies works on the plan itself, so each round takes the refreshed plan anew,
        // with the clock stopped.
        TzFactoryScheduleCand working = refreshed;
        std::vector<TzCrewRelease> removed;
        state.ResumeTiming();
        // Availability is asked of the plan as refreshed, before gGiveCopies works on it. That
        // call gets the baseline plan, where the fixture's own call had none to pass.
        benchmark::DoNotOptimize(gScheduleMoldAvailabilityDiagnostics(working, bench.problem).accepted);
        benchmark::DoNotOptimize(gGiveCopies(working, bench.problem, &bench.unchanged, removed).size());
    }
}

void BM_PostEditDateWalk(benchmark::State& state) {
    const TzFinishBench bench;
    TzFactoryScheduleCand working = bench.Working();
    oRefreshScheduleViews(working, bench.problem);
    for (auto _ : state) {
        // A walker goes through the dates once, so each round builds its own and the construction
        // is timed too. Each date is prepared first, and its context then handed to the
        // projection.
        TzTimelineDateWalker walker(bench.problem, working);
        while (!walker.qDone()) {
            const TzTimelineDateContext context = walker.gPrepareNext();
            benchmark::DoNotOptimize(walker.gProjectPrepared(context).size());
        }
    }
}

void BM_PostEditExposure(benchmark::State& state) {
    const TzFinishBench bench;
    TzFactoryScheduleCand working = bench.Working();
    oRefreshScheduleViews(working, bench.problem);
    // Both lookups hold references to the plans, so `bench` and `working` must outlive them and
    // stay unchanged during the loop. They answer the same question, one for the baseline and one
    // for the edited plan.
    const TzEditMoldQtyAt unchangedQty = [&](const TzEditPosition& p) {
        return gMoldQtyInMachineDayArmCycle(bench.unchanged.machineDays, {p.date, p.machineId, p.armId, p.cycleIndex},
                                            p.moldId);
    };
    const TzEditMoldQtyAt workingQty = [&](const TzEditPosition& p) {
        return gMoldQtyInMachineDayArmCycle(working.machineDays, {p.date, p.machineId, p.armId, p.cycleIndex},
                                            p.moldId);
    };
    for (auto _ : state) {
        // Handed to the comparison as a changeable set, so it is rebuilt to give every round the
        // same starting days.
        TzEditDays touched = bench.Touched();
        // The excesses of both plans are computed inside the call's arguments, so the time covers
        // two passes over the timelines as well as the comparison.
        const TzCreatedExposures created = gCreatedEditExposures(
            gExposureExcessesByPosition(bench.problem, bench.unchanged.timelines),
            gExposureExcessesByPosition(bench.problem, working.timelines), bench.mapping, 1, unchangedQty, workingQty,
            touched);
        benchmark::DoNotOptimize(created.certified.has_value());
    }
}

void BM_PostEditTiming(benchmark::State& state) {
    const TzFinishBench bench;
    TzFactoryScheduleCand working = bench.Working();
    oRefreshScheduleViews(working, bench.problem);
    const TzEditDays touched = bench.Touched();
    for (auto _ : state) {
        // A fresh accepted result each round keeps the timing entries of one round from carrying
        // over into the next.
        TzScheduleEditResult result;
        result.accepted = true;
        result.fitSignal = TzFitSignal::Green;
        oCheckEditedDayTiming(result, bench.unchanged, working, touched);
        benchmark::DoNotOptimize(result.timing.size());
    }
}

}  // namespace

// Benchmarks run in the order they are registered: the whole post-edit step, then its parts, then
// the checks that precede it. The parts can thus be read against the whole.
BENCHMARK(BM_FinishJobAssignmentOfTheMediumPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostEditRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostEditGiveCopiesAndAvailability)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostEditDateWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostEditExposure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostEditTiming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveChecksAndMutationOfTheMediumPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutChecksOfFourTargetCycles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
