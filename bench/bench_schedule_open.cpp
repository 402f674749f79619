// schedule.open and schedule.snapshot in process: an empty open of the large generated problem
// (20 machines x 4 arms x 60 dates, 5,000 orders), the empty and solved opens of smaller ones,
// and the snapshot of an open medium document, in process and through `zarncli serve`. Each reports the snapshot's bytes, the session's
// memory estimate and the number of machine-day configurations.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

#include "serve_child.h"
#include "foundation/json_scanners.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_session_bytes.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "support/params_request.h"
#include "support/scheduler_problem_documents.h"

namespace {

// The open params of a generated document. The large one loses the sections its validation
// refuses (topologies whose carriers do not cover every arm, with the station availability,
// shift boundaries and carrier observations that then name nothing, and the sharing rules), so
// that the empty schedule is built on a valid problem.
std::string gOpenParams(const TqProblemDocumentSize& size, const char* basePlan, bool qStrip) {
    std::string document = gSchedulerProblemDocument(size);
    if (qStrip) {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(document);
        json.erase("machineTopologies");
        json["scheduleRuleProfile"]["sharingRules"] = nlohmann::ordered_json::array();
        for (auto& config : json["machineDayConfigs"]) {
            config.erase("stationAvailability");
            config.erase("shiftBoundaryMinutes");
            config.erase("carrierOpeningStates");
        }
        document = json.dump();
    }
    return std::string(R"({"params":{"documentId":"bench","basePlan":")") + basePlan + R"(","plan":)" +
           zarncli::gJsonScopeText(document, "plan", '{', '}', true) + R"(,"problem":)" + document + "}}";
}

void oOpen(benchmark::State& state, const TqProblemDocumentSize& size, const char* basePlan, bool qStrip) {
    const zarntest::TqParamsRequest request(gOpenParams(size, basePlan, qStrip));
    std::size_t answerBytes = 0;
    std::uint64_t sessionBytes = 0;
    std::size_t configs = 0;
    std::string code;
    for (auto _ : state) {
        zarncli::TqServeScheduleSessionMap sessions;
        const std::string answer =
            zarncli::gHandleServeScheduleOpen(request.frame, request.reader, "1", request.params, sessions);
        answerBytes = answer.size();
        if (!sessions.empty()) {
            const zarncli::TqServeScheduleSession& session = sessions.begin()->second;
            sessionBytes = session.residentBytes;
            configs = session.problem.machineDayConfigs.size();
            code = std::to_string(session.resultCode);
        } else {
            code = answer.substr(0, 200);
        }
        state.PauseTiming();
        sessions.clear();
        state.ResumeTiming();
    }
    state.SetLabel("result code " + code);
    state.counters["answerBytes"] = static_cast<double>(answerBytes);
    state.counters["sessionBytes"] = static_cast<double>(sessionBytes);
    state.counters["machineDayConfigs"] = static_cast<double>(configs);
}

void BM_OpenEmptyLargeDocument(benchmark::State& state) { oOpen(state, gLargeProblemDocumentSize(), "empty", true); }
void BM_OpenEmptyMediumDocument(benchmark::State& state) { oOpen(state, gMediumProblemDocumentSize(), "empty", false); }
void BM_OpenSolvedSmallDocument(benchmark::State& state) {
    oOpen(state, gSmallProblemDocumentSize(), "automatic", false);
}

void BM_SnapshotOfTheOpenMediumDocument(benchmark::State& state) {
    zarncli::TqServeScheduleSessionMap sessions;
    {
        const zarntest::TqParamsRequest open(gOpenParams(gMediumProblemDocumentSize(), "empty", false));
        zarncli::gHandleServeScheduleOpen(open.frame, open.reader, "1", open.params, sessions);
    }
    const zarntest::TqParamsRequest request(R"({"params":{"documentId":"bench"}})");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string answer =
            zarncli::gHandleServeScheduleSnapshot(request.frame, request.reader, "2", request.params, sessions);
        bytes = answer.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["answerBytes"] = static_cast<double>(bytes);
}

// The same snapshot asked of `zarncli serve` through a pipe: the request, the answer of 1.2 MB
// written and read back line by line.
void BM_SnapshotOfTheOpenMediumDocumentThroughServe(benchmark::State& state) {
    zarnbench::TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    std::string open = gOpenParams(gMediumProblemDocumentSize(), "empty", false);
    open = R"({"id":1,"method":"schedule.open",)" + open.substr(1) + "\n";
    const std::string opened = child.gRoundTrip(open);
    if (opened.find("\"result\"") == std::string::npos) state.SkipWithError("the open failed");
    const std::string frame = R"({"id":2,"method":"schedule.snapshot","params":{"documentId":"bench"}})"
                              "\n";
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = child.gRoundTrip(frame).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["answerBytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_OpenEmptyLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenEmptyMediumDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSolvedSmallDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SnapshotOfTheOpenMediumDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotOfTheOpenMediumDocumentThroughServe)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
