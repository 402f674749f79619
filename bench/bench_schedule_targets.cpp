// schedule.targets on the solved medium generated document (6 machines x 3 arms x 14 dates),
// solved once per process and held as an open session: the handler from the request frame to
// the answer line, for a 2-cycle selection of a product that the plan holds a quantity for and
// for a mounted 2-cycle run. Reported: the answer's bytes, its byte limit, and the stretches
// with and without room. Then the planner's stored year of bench/stored_plan_targets_frame.py
// opened by `zarncli serve` and asked one targets question (of a product, of a mounted run, of a
// product with a dispatch line on every machine day), beside the open alone: the question should
// cost about what the open costs, and both grow with the days alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "projectable_scheduler_problem.h"
#include "serve_child.h"
#include "scheduler/edits/unschedule_selection.h"
#include "scheduler/solve/schedule_solve.h"
#include "service/schedule/schedule_edit_limit.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_open.h"
#include "support/params_request.h"

namespace {

const zarncli::TqServeScheduleSessionMap& gSessions() {
    static const zarncli::TqServeScheduleSessionMap sessions = [] {
        zarncli::TqServeScheduleSessionMap made;
        zarncli::TqServeScheduleSession& session = made["plan-A"];
        session.documentId = "plan-A";
        session.revision = 1;
        session.problem = gSolvableProblem(gMediumProblemDocumentSize());
        zarncli::oAdoptScheduleResult(session, gSolveSchedule(session.problem, nullptr));
        if (!session.qSelected) throw std::logic_error("the medium document has no selected plan");
        return made;
    }();
    return sessions;
}

const zarncli::TqServeScheduleSession& gSession() { return gSessions().at("plan-A"); }

std::string gJsonText(const std::wstring& text) { return "\"" + gUtf8FromWide(text) + "\""; }

std::string gParamsFrame(const std::string& selection) {
    return R"({"params":{"documentId":"plan-A","revision":1,"sequence":1,"selection":)" + selection + "}}";
}

// Two cycles of the first product whose quantity state the plan holds, with its own mold.
std::string gProductSelection() {
    const zarncli::TqServeScheduleSession& session = gSession();
    for (const TzNettingProduct& product : session.problem.products) {
        if (session.selected.products.count(product.productId) == 0) continue;
        return R"({"kind":"product","productId":)" + gJsonText(product.productId) +
               R"(,"moldId":)" + gJsonText(product.moldId) + R"(,"cycleCount":2})";
    }
    throw std::logic_error("the plan holds no product quantity");
}

// The first run of two cycles of one mold on one arm of the plan.
std::string gRunSelection() {
    const TzFactoryScheduleCand& candidate = gSession().selected;
    for (const TzMachineDay& day : candidate.machineDays) {
        for (std::size_t i = 0; i + 1 < day.cycleSlots.size(); ++i) {
            const TzCycleSlot& slot = day.cycleSlots[i];
            if (day.cycleSlots[i + 1].cycleIndex != slot.cycleIndex + 1) continue;
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.moldQtys.empty()) continue;
                const TzAssignmentUnschedule run{
                    day.date, day.machineId, load.armId, load.moldQtys[0].moldId, slot.cycleIndex, 2, 1};
                if (!gCheckUnscheduleSelection(candidate, run).accepted) continue;
                return R"({"kind":"run","date":)" + gJsonText(day.date) + R"(,"machineId":)" +
                       gJsonText(day.machineId) + R"(,"armId":)" + gJsonText(load.armId) + R"(,"moldId":)" +
                       gJsonText(run.moldId) + R"(,"beginCycleIndex":)" + std::to_string(slot.cycleIndex) +
                       R"(,"cycleCount":2})";
            }
        }
    }
    throw std::logic_error("the plan holds no run of two cycles");
}

std::int64_t gCount(const std::string& text, const std::string& what) {
    std::int64_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

void oTargets(benchmark::State& state, const std::string& selection) {
    const zarntest::TqParamsRequest request(gParamsFrame(selection));
    std::string answer;
    for (auto _ : state) {
        answer = zarncli::gHandleServeScheduleTargets(request.frame, request.reader, "1", request.params, gSessions());
        benchmark::DoNotOptimize(answer.data());
    }
    if (answer.find("\"result\"") == std::string::npos) state.SkipWithError(answer.substr(0, 300).c_str());
    state.counters["answerBytes"] = static_cast<double>(answer.size());
    state.counters["limitBytes"] = static_cast<double>(zarncli::gServeScheduleApplyByteLimit(gSession(), 0));
    state.counters["green"] = static_cast<double>(gCount(answer, "\"qRoom\":true"));
    state.counters["red"] = static_cast<double>(gCount(answer, "\"qRoom\":false"));
}

void BM_TargetsOfATwoCycleProduct(benchmark::State& state) {
    gSessions();
    oTargets(state, gProductSelection());
}

void BM_TargetsOfATwoCycleRun(benchmark::State& state) {
    gSessions();
    oTargets(state, gRunSelection());
}

// The request lines that bench/stored_plan_targets_frame.py writes for the days and the kind of
// question: the open first, the question second.
std::vector<std::string> gStoredYearFrames(long days, const char* kind) {
    const std::string text = zarnbench::gWrittenFrame("stored_plan_targets_frame.py", std::to_string(days) + " " + kind);
    std::vector<std::string> frames;
    for (std::size_t from = 0, end; from < text.size(); from = end + 1) {
        end = text.find('\n', from);
        frames.push_back(text.substr(from, end - from + 1));
    }
    return frames;
}

// The argument is the days of the year's window.
void BM_StoredYearOpen(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gStoredYearFrames(static_cast<long>(state.range(0)), "product").front()});
}

void BM_StoredYearTargetsOfAProduct(benchmark::State& state) {
    zarnbench::oServeFrames(state, gStoredYearFrames(static_cast<long>(state.range(0)), "product"));
}

void BM_StoredYearTargetsOfAMountedRun(benchmark::State& state) {
    zarnbench::oServeFrames(state, gStoredYearFrames(static_cast<long>(state.range(0)), "run"));
}

void BM_StoredYearTargetsWithADispatchLineEveryMachineDay(benchmark::State& state) {
    zarnbench::oServeFrames(state, gStoredYearFrames(static_cast<long>(state.range(0)), "dispatch"));
}

}  // namespace

BENCHMARK(BM_StoredYearOpen)->Arg(180)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StoredYearTargetsOfAProduct)->Arg(90)->Arg(180)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StoredYearTargetsOfAMountedRun)->Arg(180)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StoredYearTargetsWithADispatchLineEveryMachineDay)
    ->Arg(180)
    ->Arg(365)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_TargetsOfATwoCycleProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetsOfATwoCycleRun)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
