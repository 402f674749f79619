// schedule.recordReading on the solved medium generated document (6 machines x 3 arms x 14
// dates, 600 orders), solved once per process: a reading of 50 orders, each shipped one piece
// more than the selected schedule counts as delivered, so that every order makes a new delivery
// line. Timed through the handler, as serve calls it, from the reading's params to the stored
// session and the answer with its snapshot; the session is put back as it was, untimed, before
// each reading. Target: under 300 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "projectable_scheduler_problem.h"
#include "scheduler/solve/schedule_solve.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_open.h"
#include "service/serve_envelope.h"

namespace {

using namespace zarncli;

const TqServeScheduleSession& gSolvedMediumSession() {
    static const TqServeScheduleSession session = [] {
        TqServeScheduleSession solved;
        solved.documentId = "plan-A";
        solved.problem = gSolvableProblem(gMediumProblemDocumentSize());
        oAdoptScheduleResult(solved, gSolveSchedule(solved.problem, nullptr));
        if (!solved.qSelected) throw std::logic_error("the medium problem solved to no plan");
        return solved;
    }();
    return session;
}

// The request of a reading of the session's first `orders` orders, each one piece above what is
// delivered to it.
std::string gReadingFrame(const TqServeScheduleSession& session, std::size_t orders) {
    const TzProblem& problem = session.problem;
    const std::string day = gUtf8FromWide(problem.firstDate);
    std::string lines;
    for (std::size_t i = 0; i < std::min(orders, problem.orders.size()); ++i) {
        const TzNettingOrder& order = problem.orders[i];
        std::int64_t delivered = 0;
        const auto found = session.selected.products.find(order.productId);
        if (found != session.selected.products.end())
            for (const TzJobAccount& account : found->second->accounts)
                if (account.ownerId == order.orderId) delivered = account.deliveredGoodQty;
        if (!lines.empty()) lines += ',';
        lines += "{\"orderId\":\"" + gJsonEscape(gUtf8FromWide(order.orderId)) +
                 "\",\"shippedQty\":" + std::to_string(delivered + 1) + "}";
    }
    return "{\"id\":7,\"method\":\"schedule.recordReading\",\"params\":{\"documentId\":\"plan-A\",\"revision\":" +
           std::to_string(session.revision) + ",\"reading\":{\"revision\":1,\"throughDay\":\"" + day +
           "\",\"enteredAt\":{\"date\":\"" + day + "\",\"minuteOfDay\":600},\"lines\":[" + lines + "]}}}";
}

void BM_ReadingOfFiftyOrdersOnTheSolvedMediumDocument(benchmark::State& state) {
    const TqServeScheduleSession& solved = gSolvedMediumSession();
    const std::string frame = gReadingFrame(solved, static_cast<std::size_t>(state.range(0)));
    const TqServeJsonReader reader{frame};
    const std::vector<TqServeJsonMember> root = reader.gRootMembers();
    const std::optional<TqServeJsonMember> params = gServeMember(frame, root, "params");
    if (!params) throw std::logic_error("the bench frame has no params");
    TqServeScheduleSessionMap sessions;
    std::string answer;
    for (auto _ : state) {
        state.PauseTiming();
        sessions.insert_or_assign("plan-A", solved);
        state.ResumeTiming();
        answer = gHandleServeScheduleRecordReading(frame, reader, "7", params->value, sessions);
        benchmark::DoNotOptimize(answer.size());
    }
    if (answer.find("{\"id\":7,\"result\":{\"lines\":[{") != 0) {
        state.SkipWithError(answer.substr(0, 300).c_str());
        return;
    }
    std::size_t lines = 0;
    for (std::size_t at = answer.find("\"kind\":\"delivery\""); at != std::string::npos;
         at = answer.find("\"kind\":\"delivery\"", at + 1))
        ++lines;
    state.counters["newLines"] = static_cast<double>(lines);
    state.counters["answerBytes"] = static_cast<double>(answer.size());
    state.counters["orders"] = static_cast<double>(solved.problem.orders.size());
    state.counters["sessionBytes"] = static_cast<double>(sessions.at("plan-A").residentBytes);
}

}  // namespace

BENCHMARK(BM_ReadingOfFiftyOrdersOnTheSolvedMediumDocument)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
