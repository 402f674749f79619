// schedule.layout on the solved medium generated document (routes made projectable and valid,
// solved once per process): the inspection of cycle 4 of the first arm that is loaded in each of
// cycles 1 to 4, answered as the handler answers it, document and byte limit included.
// Arg 0 answers from the session as the solve left it, where a load's recorded layout is
// answered as it stands; arg 1 drops the candidate's recorded layouts first, so cycle 4 is solved
// and carried forward over cycles 1 to 3, the continuity road that a reopened plan takes.
// Reported: the answer's bytes, its limit, the molds of the cycle and whether it was answered.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "projectable_scheduler_problem.h"
#include "scheduler/solve/arm_cycle_inspection.h"
#include "scheduler/solve/schedule_solve.h"
#include "service/schedule/schedule_layout.h"
#include "service/schedule/schedule_open.h"
#include "service/schedule/schedule_session.h"

namespace {

const zarncli::TqServeScheduleSession& gSolvedMediumSession() {
    static const zarncli::TqServeScheduleSession session = [] {
        zarncli::TqServeScheduleSession solved;
        solved.documentId = "plan-A";
        solved.problem = gSolvableProblem(gMediumProblemDocumentSize());
        zarncli::oAdoptScheduleResult(solved, gSolveSchedule(solved.problem, nullptr));
        return solved;
    }();
    return session;
}

bool qArmLoaded(const TzMachineDay& day, const std::wstring& armId, std::int32_t cycle) {
    for (const TzCycleSlot& slot : day.cycleSlots) {
        if (slot.cycleIndex != cycle) continue;
        for (const TzArmLoad& load : slot.armLoads)
            if (load.armId == armId && !load.moldQtys.empty()) return true;
    }
    return false;
}

// Cycle 4 of the first arm, in machine-day order, loaded in every cycle from 1 to 4.
zarncli::TqServeScheduleLayoutParams gFourthCycle(const zarncli::TqServeScheduleSession& session) {
    for (const TzMachineDay& day : session.selected.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            if (slot.cycleIndex != 4) continue;
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.moldQtys.empty()) continue;
                if (!qArmLoaded(day, load.armId, 1) || !qArmLoaded(day, load.armId, 2) ||
                    !qArmLoaded(day, load.armId, 3))
                    continue;
                zarncli::TqServeScheduleLayoutParams params;
                params.documentId = session.documentId;
                params.revision = session.revision;
                params.date = day.date;
                params.machineId = day.machineId;
                params.armId = load.armId;
                params.cycleIndex = 4;
                return params;
            }
        }
    }
    throw std::runtime_error("the solved medium document has no arm loaded in cycles 1 to 4");
}

const zarncli::TqServeScheduleSession& gSession(std::int64_t which) {
    static std::map<std::int64_t, zarncli::TqServeScheduleSession> sessions;
    auto found = sessions.find(which);
    if (found != sessions.end()) return found->second;
    zarncli::TqServeScheduleSession session = gSolvedMediumSession();
    if (which == 1) session.selected.armCycleLayouts.clear();
    return sessions.emplace(which, std::move(session)).first->second;
}

void BM_ScheduleLayoutOfTheFourthCycle(benchmark::State& state) {
    const zarncli::TqServeScheduleSession& session = gSession(state.range(0));
    const zarncli::TqServeScheduleLayoutParams params = gFourthCycle(session);
    std::string answer;
    std::string internalError;
    for (auto _ : state) {
        answer = zarncli::gServeScheduleLayoutAnswer("1", session, params, &gInspectArmCycleLayout, internalError);
        benchmark::DoNotOptimize(answer.size());
    }
    const TzArmCycleLayoutInspection inspection = gInspectArmCycleLayout(
        session.selected, session.problem, params.date, params.machineId, params.armId, params.cycleIndex);
    state.counters["bytes"] = static_cast<double>(answer.size());
    state.counters["limitBytes"] = static_cast<double>(zarncli::gServeScheduleLayoutByteLimit(inspection));
    state.counters["molds"] = static_cast<double>(inspection.molds.size());
    state.counters["recorded"] = inspection.layoutRecordKey.empty() ? 0 : 1;
    state.counters["answered"] = answer.find("\"result\":") != std::string::npos ? 1 : 0;
    state.counters["resultCode"] = session.resultCode;
}

}  // namespace

BENCHMARK(BM_ScheduleLayoutOfTheFourthCycle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
