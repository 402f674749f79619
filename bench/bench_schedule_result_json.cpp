// The schedule result document of a solved problem: the small and medium generated problems and
// the large one (routes made projectable and valid, as the solve benchmark solves them; and the
// large one without the sections its validation refuses) each solved once per process, then the
// whole document written to a stream that counts its UTF-8 bytes and keeps none (the large
// document would not fit in memory as wide text). Reported: the document's bytes, the time of
// the one solve behind it and the writing time as a percent of that solve.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <streambuf>
#include <vector>

#include "devtools/schedule_result_json.h"
#include "large_scheduler_problem.h"
#include "loaded_scheduler_candidate.h"
#include "projectable_scheduler_problem.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/solve/schedule_solve.h"

namespace {

// Counts the UTF-8 bytes of what passes through a buffer of wide characters.
class TqUtf8CountingBuffer : public std::wstreambuf {
public:
    TqUtf8CountingBuffer() : buffer_(1 << 16) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    std::uint64_t gBytes() {
        oDrain();
        return bytes_;
    }

protected:
    int_type overflow(int_type ch) override {
        oDrain();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

private:
    void oDrain() {
        for (const wchar_t* at = pbase(); at != pptr(); ++at) {
            const auto unit = static_cast<std::uint32_t>(*at);
            bytes_ += unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit < 0x10000 ? 3 : 4;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

    std::vector<wchar_t> buffer_;
    std::uint64_t bytes_ = 0;
};

struct TqSolvedProblem {
    TzProblem problem;
    TzResult result;
    double solveMs = 0;
};

// 0 small, 1 medium, 2 large (projectable, as the solve benchmark), 3 large (valid sections only),
// 4 large (projectable) with every arm loaded and no solve.
// The medium solve takes minutes and the large ones much longer.
const TqSolvedProblem& gSolved(std::int64_t which) {
    static std::map<std::int64_t, TqSolvedProblem> solved;
    auto found = solved.find(which);
    if (found != solved.end()) return found->second;
    TqSolvedProblem made;
    made.problem = which == 0   ? gSolvableProblem(gSmallProblemDocumentSize())
                   : which == 1 ? gSolvableProblem(gMediumProblemDocumentSize())
                   : which == 3 ? gValidLargeProblem()
                                : gSolvableProblem(gLargeProblemDocumentSize());
    if (which == 4) {
        TzFactoryScheduleCand loaded = gLoadedCandidate(made.problem);
        oRefreshScheduleViews(loaded, made.problem);
        made.result.resultCode = TzResultCode::Ok;
        made.result.ok = true;
        made.result.factoryScheduleCands.push_back(std::move(loaded));
        return solved.emplace(which, std::move(made)).first->second;
    }
    const auto begin = std::chrono::steady_clock::now();
    made.result = gSolveSchedule(made.problem, nullptr);
    made.solveMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return solved.emplace(which, std::move(made)).first->second;
}

void BM_PrintJsonScheduleResult(benchmark::State& state) {
    const TqSolvedProblem& solved = gSolved(state.range(0));
    std::uint64_t bytes = 0;
    double writeMs = 0;
    std::int64_t writes = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        TqUtf8CountingBuffer counter;
        std::wostream stream(&counter);
        zarncli::oPrintJsonScheduleResult(stream, solved.result, solved.problem);
        bytes = counter.gBytes();
        writeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        ++writes;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["solveMs"] = solved.solveMs;
    state.counters["writePctOfSolve"] = solved.solveMs > 0 ? 100.0 * writeMs / static_cast<double>(writes) / solved.solveMs : 0.0;
    state.counters["resultCode"] = static_cast<double>(solved.result.resultCode);
    state.counters["factoryScheduleCands"] = static_cast<double>(solved.result.factoryScheduleCands.size());
    state.counters["armLoadCandidates"] = static_cast<double>(solved.result.candidates.size());
}

}  // namespace

BENCHMARK(BM_PrintJsonScheduleResult)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintJsonScheduleResult)->Arg(3)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
