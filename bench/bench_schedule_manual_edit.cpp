// A manual schedule edit on a solved plan: the small or the medium generated problem (routes made
// projectable and valid) solved once per process and held as the session "plan-A", then a 4-cycle
// job assignment that schedule.check accepts on it (the first one found, free cycles of the last
// dates first) previewed in process and through a request
// loop in a child process, and applied. The child is forked with the solved session in place and
// answers each line as serve does (dispatch, handler, response line), so the round trip counts the
// pipe both ways and the answer's bytes. Reported: the answer's bytes, the checks the search took
// and the chosen operation as the label.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "foundation/utf8.h"
#include "projectable_scheduler_problem.h"
#include "serve_child.h"
#include "scheduler/solve/schedule_solve.h"
#include "service/files/masterdata_state.h"
#include "service/host/serve_dispatch.h"
#include "service/host/serve_host.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_open.h"
#include "service/schedule/schedule_session_bytes.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "support/params_request.h"

namespace {

using Json = nlohmann::ordered_json;

struct TqSolvedEdit {
    zarncli::TqServeScheduleSessionMap sessions;  // "plan-A" at revision 1
    std::string operation;                        // the accepted job assignment
    std::int64_t checks = 0;                      // checks the search asked
};

std::string gEditParams(const std::string& operation, const char* applyToken = nullptr) {
    std::string params = R"({"documentId":"plan-A","revision":1,"sequence":1,"operation":)" + operation;
    if (applyToken != nullptr) params += std::string(R"(,"applyToken":")") + applyToken + "\"";
    return params + "}";
}

bool qChecked(zarncli::TqServeScheduleSessionMap& sessions, const std::string& operation) {
    const zarntest::TqParamsRequest request("{\"params\":" + gEditParams(operation) + "}");
    const std::string answer =
        zarncli::gHandleServeScheduleCheck(request.frame, request.reader, "1", request.params, sessions);
    return answer.find("\"accepted\":true") != std::string::npos;
}

// The first 4-cycle job assignment of a product with its mold that the check accepts, tried on
// the open, available arms from the plan's last date back (the production log counts products
// on the first dates, where new production adds nothing), on free cycles before loaded ones.
std::pair<std::string, std::int64_t> gAcceptedJobAssignment(zarncli::TqServeScheduleSessionMap& sessions) {
    const zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
    const Json snapshot = Json::parse(zarncli::gServeScheduleSnapshotJson(session));
    std::vector<std::pair<std::string, std::string>> products;
    for (const TzNettingProduct& product : session.problem.products)
        if (!product.moldId.empty()) products.emplace_back(gUtf8FromWide(product.productId), gUtf8FromWide(product.moldId));
    std::vector<std::pair<Json, bool>> windows;  // operation without product and mold, free
    for (const Json& day : snapshot.at("machineDays")) {
        if (!day.at("qOpen").get<bool>()) continue;
        for (const Json& arm : day.at("arms")) {
            if (!arm.at("qAvailable").get<bool>()) continue;
            std::set<std::int64_t> loaded;
            if (arm.contains("blocks"))
                for (const Json& block : arm.at("blocks")) loaded.insert(block.at("cycleIndex").get<std::int64_t>());
            const std::int64_t limit = arm.at("cycleLimit").get<std::int64_t>();
            for (std::int64_t begin = 1; begin + 3 <= limit; ++begin) {
                bool qFree = true;
                for (std::int64_t c = begin; c < begin + 4; ++c) qFree = qFree && loaded.count(c) == 0;
                windows.push_back({{{"type", "productAssignment"}, {"date", day.at("date")},
                                    {"machineId", day.at("machineId")}, {"armId", arm.at("armId")},
                                    {"beginCycleIndex", begin}},
                                   qFree});
            }
        }
    }
    std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second;
        return a.first.at("date").template get<std::string>() > b.first.at("date").template get<std::string>();
    });
    std::int64_t checks = 0;
    for (const auto& [window, qFree] : windows) {
        for (const auto& [productId, moldId] : products) {
            const Json operation = {{"type", "productAssignment"}, {"date", window.at("date")},
                                    {"machineId", window.at("machineId")}, {"armId", window.at("armId")},
                                    {"productId", productId}, {"moldId", moldId},
                                    {"beginCycleIndex", window.at("beginCycleIndex")}, {"cycleCount", 4}};
            ++checks;
            if (qChecked(sessions, operation.dump())) return {operation.dump(), checks};
            if (checks >= 500) throw std::runtime_error("no accepted 4-cycle job assignment in 500 checks");
        }
    }
    throw std::runtime_error("no accepted 4-cycle job assignment found");
}

TqSolvedEdit gMakeSolvedEdit(const TqProblemDocumentSize& size) {
    TqSolvedEdit made;
    zarncli::TqServeScheduleSession& session = made.sessions["plan-A"];
    session.documentId = "plan-A";
    session.problem = gSolvableProblem(size);
    zarncli::oAdoptScheduleResult(session, gSolveSchedule(session.problem, nullptr));
    session.residentBytes = zarncli::gServeScheduleSessionBytes(session);
    std::tie(made.operation, made.checks) = gAcceptedJobAssignment(made.sessions);
    return made;
}

// 0 the small problem, 1 the medium one; each solved once per process.
const TqSolvedEdit& gSolvedEdit(std::int64_t which) {
    static std::map<std::int64_t, TqSolvedEdit> made;
    auto found = made.find(which);
    if (found == made.end()) {
        TqProblemDocumentSize size = which == 0 ? gSmallProblemDocumentSize() : gMediumProblemDocumentSize();
        if (which == 0) size.logLines = 0;
        found = made.emplace(which, gMakeSolvedEdit(size)).first;
    }
    return found->second;
}

std::string gPreview(zarncli::TqServeScheduleSessionMap& sessions, const std::string& operation) {
    const zarntest::TqParamsRequest request("{\"params\":" + gEditParams(operation) + "}");
    return zarncli::gHandleServeSchedulePreview(request.frame, request.reader, "1", request.params, sessions);
}

std::string gApplyToken(const std::string& previewAnswer) {
    return Json::parse(previewAnswer).at("result").at("applyToken").get<std::string>();
}

void BM_PreviewOfAFourCycleJobAssignment(benchmark::State& state) {
    const TqSolvedEdit& solved = gSolvedEdit(state.range(0));
    zarncli::TqServeScheduleSessionMap sessions = solved.sessions;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string answer = gPreview(sessions, solved.operation);
        if (answer.find("\"accepted\":true") == std::string::npos) state.SkipWithError(answer.substr(0, 300).c_str());
        bytes = answer.size();
    }
    state.counters["answerBytes"] = static_cast<double>(bytes);
    state.counters["searchChecks"] = static_cast<double>(solved.checks);
    state.SetLabel(solved.operation);
}

// The child's request loop: the ready line, then one response line per request line, until the
// end of its input.
int gServeLoopOver(zarncli::TqServeScheduleSessionMap sessions) {
    zarncli::TqServeMasterdataState masterdata;
    if (!zarncli::qWriteServeFrame(zarncli::gZarnServeReadyEvent())) return 1;
    std::string pending;
    char buffer[65536];
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string internalError;
            const std::string answer =
                zarncli::gHandleServeFrame(std::string_view(pending).substr(0, end), masterdata, sessions, internalError);
            pending.erase(0, end + 1);
            if (!zarncli::qWriteServeFrame(answer)) return 1;
            zarncli::oReleaseServeScheduleRetired(sessions);
            continue;
        }
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return 0;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void BM_PreviewOfAFourCycleJobAssignmentThroughServe(benchmark::State& state) {
    const TqSolvedEdit& solved = gSolvedEdit(state.range(0));
    zarnbench::TqServeChild child(zarnbench::kPipe, [&] { return gServeLoopOver(solved.sessions); });
    const std::string frame =
        R"({"id":1,"method":"schedule.preview","params":)" + gEditParams(solved.operation) + "}\n";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string answer = child.gRoundTrip(frame);
        if (answer.find("\"accepted\":true") == std::string::npos) state.SkipWithError(answer.substr(0, 300).c_str());
        bytes = answer.size();
    }
    state.counters["answerBytes"] = static_cast<double>(bytes);
    state.SetLabel(solved.operation);
}

// Each apply adopts a fresh preview of the solved session; the copy and the preview are not timed,
// nor the release of the replaced problem and plan, which serve does after writing the answer
// (its cost is the parts benchmark's release counters).
void BM_ApplyOfAFourCycleJobAssignment(benchmark::State& state) {
    const TqSolvedEdit& solved = gSolvedEdit(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zarncli::TqServeScheduleSessionMap sessions = solved.sessions;
        const std::string token = gApplyToken(gPreview(sessions, solved.operation));
        const zarntest::TqParamsRequest request("{\"params\":" + gEditParams(solved.operation, token.c_str()) + "}");
        state.ResumeTiming();
        const std::string answer =
            zarncli::gHandleServeScheduleApply(request.frame, request.reader, "1", request.params, sessions);
        state.PauseTiming();
        if (answer.find("\"result\"") == std::string::npos) state.SkipWithError(answer.substr(0, 300).c_str());
        bytes = answer.size();
        zarncli::oReleaseServeScheduleRetired(sessions);
        sessions.clear();
        state.ResumeTiming();
    }
    state.counters["answerBytes"] = static_cast<double>(bytes);
    state.SetLabel(solved.operation);
}

// Milliseconds of one call of `part`.
template <typename TzPart>
double gPartMilliseconds(TzPart&& part) {
    const auto begin = std::chrono::steady_clock::now();
    part();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// The apply's costly parts apart, as counters in milliseconds: the memory estimate of the adopted
// session, the release of the replaced problem and of the replaced plan, and the answer line around the kept
// result.
void BM_ApplyPartsOfAFourCycleJobAssignment(benchmark::State& state) {
    const TqSolvedEdit& solved = gSolvedEdit(state.range(0));
    for (auto _ : state) {
        zarncli::TqServeScheduleSessionMap sessions = solved.sessions;
        gPreview(sessions, solved.operation);
        zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
        const std::string kept = session.pendingPreview.applyAnswer;
        state.counters["sessionBytesMs"] = gPartMilliseconds([&] {
            benchmark::DoNotOptimize(zarncli::gServeScheduleSessionBytes(session));
        });
        state.counters["releaseProblemMs"] = gPartMilliseconds([&] { session.problem = TzProblem{}; });
        state.counters["releasePlanMs"] = gPartMilliseconds([&] { session.selected = TzFactoryScheduleCand{}; });
        state.counters["answerLineMs"] = gPartMilliseconds([&] {
            benchmark::DoNotOptimize(zarncli::gServeScheduleResult("1", kept).size());
        });
    }
}

}  // namespace

BENCHMARK(BM_ApplyPartsOfAFourCycleJobAssignment)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOfAFourCycleJobAssignment)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOfAFourCycleJobAssignmentThroughServe)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOfAFourCycleJobAssignment)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
