// schedule.startBy through the request dispatch on the medium generated problem (routes made
// projectable and valid) solved once per process and held as an open document: the first
// question, which walks the machine days for every job, and the questions after it, which answer
// from the rows the session keeps. Reported: the answer's bytes, its limit and the owner rows.
// Then the start-by suite whole, and its heavier salvage probe alone (two days of twenty copies
// that one arm load cannot carry). And the first question of the planner's stored year with a
// sighting of every arm each morning, at four sizes (180 to 1,460 days).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "projectable_scheduler_problem.h"
#include "schedule_suite_bench.h"
#include "stored_year_params.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/start_by/start_by_sections.h"
#include "selfcheck/schedule/start_by/start_by_suite.h"
#include "service/host/serve_dispatch.h"
#include "service/schedule/schedule_open.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_start_by.h"

namespace {

constexpr const char* kStartByFrame =
    R"({"id":1,"method":"schedule.startBy","params":{"documentId":"plan-A","revision":1}})";

zarncli::TqServeScheduleSessionMap& gSolvedMediumSessions() {
    static zarncli::TqServeScheduleSessionMap sessions = [] {
        zarncli::TqServeScheduleSessionMap made;
        zarncli::TqServeScheduleSession& session = made["plan-A"];
        session.documentId = "plan-A";
        session.problem = gSolvableProblem(gMediumProblemDocumentSize());
        zarncli::oAdoptScheduleResult(session, gSolveSchedule(session.problem, nullptr));
        return made;
    }();
    return sessions;
}

std::string gStartByAnswer(zarncli::TqServeScheduleSessionMap& sessions) {
    zarncli::TqServeMasterdataState masterdata;
    std::string internalError;
    return zarncli::gHandleServeFrame(kStartByFrame, masterdata, sessions, internalError);
}

void oReport(benchmark::State& state, const zarncli::TqServeScheduleSessionMap& sessions, const std::string& answer) {
    const zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
    state.counters["bytes"] = static_cast<double>(answer.size());
    state.counters["limitBytes"] = static_cast<double>(zarncli::gServeScheduleStartByByteLimit(session));
    state.counters["owners"] = static_cast<double>(session.startByDays.size());
    state.counters["jobs"] = static_cast<double>(session.problem.jobs.size());
    state.counters["refused"] = answer.find("\"error\"") != std::string::npos ? 1 : 0;
}

// Each iteration empties the cache first, so each is a first question.
void BM_FirstStartByOfASolvedDocument(benchmark::State& state) {
    zarncli::TqServeScheduleSessionMap& sessions = gSolvedMediumSessions();
    std::string answer;
    for (auto _ : state) {
        state.PauseTiming();
        zarncli::oClearServeScheduleStartBy(sessions.at("plan-A"));
        state.ResumeTiming();
        answer = gStartByAnswer(sessions);
        benchmark::DoNotOptimize(answer.size());
    }
    oReport(state, sessions, answer);
}

void BM_CachedStartByOfASolvedDocument(benchmark::State& state) {
    zarncli::TqServeScheduleSessionMap& sessions = gSolvedMediumSessions();
    std::string answer = gStartByAnswer(sessions);
    for (auto _ : state) {
        answer = gStartByAnswer(sessions);
        benchmark::DoNotOptimize(answer.size());
    }
    oReport(state, sessions, answer);
}

// The planner's stored year with a sighting of every arm each morning, opened once per process:
// the first start-by question of the open document, which carries the copies the sightings
// mount from each date to the next.
zarncli::TqServeScheduleSessionMap& gSightedYearSessions(std::int64_t days) {
    static std::map<std::int64_t, zarncli::TqServeScheduleSessionMap> opened;
    const auto [entry, qNew] = opened.try_emplace(days);
    if (qNew) {
        zarncli::TqServeMasterdataState masterdata;
        std::string internalError;
        const std::string frame =
            R"({"id":1,"method":"schedule.open",)" + zarnbench::gStoredYearParams(days, false, true).substr(1);
        zarncli::gHandleServeFrame(frame, masterdata, entry->second, internalError);
    }
    return entry->second;
}

void BM_FirstStartByOfASightedStoredYear(benchmark::State& state) {
    zarncli::TqServeScheduleSessionMap& sessions = gSightedYearSessions(state.range(0));
    if (!sessions.contains("year")) {
        state.SkipWithError("the open failed");
        return;
    }
    constexpr const char* kYearStartBy = R"({"id":2,"method":"schedule.startBy","params":{"documentId":"year"}})";
    std::string answer;
    for (auto _ : state) {
        state.PauseTiming();
        zarncli::oClearServeScheduleStartBy(sessions.at("year"));
        state.ResumeTiming();
        zarncli::TqServeMasterdataState masterdata;
        std::string internalError;
        answer = zarncli::gHandleServeFrame(kYearStartBy, masterdata, sessions, internalError);
        benchmark::DoNotOptimize(answer.size());
    }
    if (answer.find("\"result\"") == std::string::npos) state.SkipWithError("the question failed");
    state.counters["bytes"] = static_cast<double>(answer.size());
    state.counters["owners"] = static_cast<double>(sessions.at("year").startByDays.size());
}

}  // namespace

BENCHMARK(BM_FirstStartByOfASightedStoredYear)
    ->Arg(180)
    ->Arg(365)
    ->Arg(730)
    ->Arg(1460)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_FirstStartByOfASolvedDocument)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedStartByOfASolvedDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScheduleSuiteWhole<zarncli::gScheduleStartByTests>)
    ->Name("StartBySuite/whole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteScenario<zarncli::oStartBySalvageRefusedPlate>)
    ->Name("StartBySuite/6-salvage-refused-plate")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
