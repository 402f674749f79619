// The schedule snapshot of a solved document: the small and medium generated problems (routes
// made projectable and valid) solved once, their result and first candidate held as a session,
// then the snapshot written and measured against its byte limit as schedule.snapshot does. Beside
// them the medium and large problems with every arm loaded in every cycle and their views
// refreshed: plans fuller than a solve's that are made in moments (the large solve takes hours).
// Reported: the snapshot's bytes, its limit, the machine-day configurations and the bytes per
// configuration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "loaded_scheduler_candidate.h"
#include "projectable_scheduler_problem.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/solve/schedule_solve.h"
#include "service/schedule/schedule_dispatch_json.h"
#include "service/schedule/schedule_machine_days_json.h"
#include "service/schedule/schedule_open.h"
#include "service/schedule/schedule_owners_json.h"
#include "service/schedule/schedule_positions_json.h"
#include "service/schedule/schedule_quantities_json.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_snapshot_json.h"

namespace {

// The session that opening the problem by solving it leaves: the result and its first candidate.
zarncli::TqServeScheduleSession gSolvedSession(const TqProblemDocumentSize& size) {
    zarncli::TqServeScheduleSession session;
    session.documentId = "plan-A";
    session.problem = gSolvableProblem(size);
    zarncli::oAdoptScheduleResult(session, gSolveSchedule(session.problem, nullptr));
    return session;
}

zarncli::TqServeScheduleSession gLoadedSession(const TqProblemDocumentSize& size) {
    zarncli::TqServeScheduleSession session;
    session.documentId = "plan-A";
    session.problem = gSolvableProblem(size);
    session.selected = gLoadedCandidate(session.problem);
    oRefreshScheduleViews(session.selected, session.problem);
    session.qSelected = true;
    session.resultCode = 1;
    return session;
}

// 0 the small problem solved, 1 the medium one solved, 2 the medium one loaded, 3 the large one
// loaded; each made once per process.
const zarncli::TqServeScheduleSession& gSession(std::int64_t which) {
    static std::map<std::int64_t, zarncli::TqServeScheduleSession> sessions;
    auto found = sessions.find(which);
    if (found == sessions.end()) {
        found = sessions
                    .emplace(which, which == 3   ? gLoadedSession(gLargeProblemDocumentSize())
                                    : which == 2 ? gLoadedSession(gMediumProblemDocumentSize())
                                    : which == 0 ? gSolvedSession(gSmallProblemDocumentSize())
                                                 : gSolvedSession(gMediumProblemDocumentSize()))
                    .first;
    }
    return found->second;
}

void BM_SnapshotOfASolvedDocument(benchmark::State& state) {
    const zarncli::TqServeScheduleSession& session = gSession(state.range(0));
    std::size_t bytes = 0;
    std::uint64_t limit = 0;
    for (auto _ : state) {
        const std::string snapshot = zarncli::gServeScheduleSnapshotJson(session);
        limit = zarncli::gServeScheduleSnapshotByteLimit(session);
        bytes = snapshot.size();
        benchmark::DoNotOptimize(bytes);
    }
    const double configs = static_cast<double>(session.problem.machineDayConfigs.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["limitBytes"] = static_cast<double>(limit);
    state.counters["configs"] = configs;
    state.counters["bytesPerConfig"] = configs > 0 ? static_cast<double>(bytes) / configs : 0.0;
    state.counters["machineDays"] = static_cast<double>(session.selected.machineDays.size());
    state.counters["resultCode"] = session.resultCode;
}

// Milliseconds of one call of `write`, the best of three.
template <typename TzWrite>
double gBestMilliseconds(TzWrite&& write) {
    double best = 0;
    for (int i = 0; i < 3; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(write().size());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (i == 0 || ms < best) best = ms;
    }
    return best;
}

// The snapshot's costly members apart, as counters in milliseconds.
void BM_SnapshotMembersOfASolvedDocument(benchmark::State& state) {
    const zarncli::TqServeScheduleSession& session = gSession(state.range(0));
    const TzProblem& problem = session.problem;
    const TzFactoryScheduleCand& selected = session.selected;
    for (auto _ : state) {
        state.counters["machineDaysMs"] = gBestMilliseconds([&] { return zarncli::gServeScheduleMachineDaysJson(session); });
        state.counters["ownersMs"] = gBestMilliseconds(
            [&] { return zarncli::gServeScheduleOwnersJson(problem, selected.products, session.jobExceptions); });
        state.counters["productsMs"] =
            gBestMilliseconds([&] { return zarncli::gServeScheduleProductQuantitiesJson(selected.products); });
        state.counters["stoppedMs"] =
            gBestMilliseconds([&] { return zarncli::gServeStoppedPositionsJson(problem, selected); });
        state.counters["dispatchTestMs"] =
            gBestMilliseconds([&] { return zarncli::gServeDispatchedPlanTestJson(problem, selected); });
        state.counters["nettingMs"] = gBestMilliseconds([&] { return zarncli::gServeScheduleNettingJson(problem.netting); });
    }
}

}  // namespace

BENCHMARK(BM_SnapshotOfASolvedDocument)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotMembersOfASolvedDocument)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
