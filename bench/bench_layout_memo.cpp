// Layout memo costs: building a question's key, answering a hit (key, lookup and copy) and
// storing an answer, for answers of 7 and 40 placed molds; and how well the raw charge of 1000
// stored answers tracks the heap they really take.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <utility>
#include <vector>

#include "layout/memo/layout_memo.h"
#include "layout/memo/layout_memo_key.h"
#include "layout_state/layout_thread_state.h"

namespace {

struct TqBenchQuestion {
    std::vector<TqMold> molds;
    std::vector<std::int32_t> quantities;
    TqArmSpec arm;
    TqLayoutOptions options;

    explicit TqBenchQuestion(int moldCount) {
        for (int i = 0; i < moldCount; ++i) {
            TqMold mold;
            mold.name = L"MOLD-" + std::to_wstring(1000 + i);
            mold.footprintXUm = 300000 + 1000 * i;
            mold.footprintZUm = 250000;
            mold.heightUm = 200000;
            mold.weightKg = 10.5 + i;
            molds.push_back(mold);
            quantities.push_back(1);
        }
        arm.model = L"ARM-3000";
        arm.diameterUm = 3000000;
        arm.spiderDiameterUm = 2000000;
        arm.spiders = {{TqSpiderSide::Upper, 2000000, 400000}, {TqSpiderSide::Lower, 2000000, -400000}};
        options.searchProfile.qDeterministic = true;
    }

    std::string gKey() const { return gLayoutMemoKey(kMemoFormSingle, molds, quantities, arm, {}, options); }
};

// An answer as a solve of `placed` molds writes it: the combined and per-spider rects, end
// placements, a few notes and the default profile.
TqLayoutResult gAnswer(int placed) {
    TqLayoutResult result;
    result.placedCount = placed;
    result.algorithm = L"DualSphereGreedyV4/fast/AreaDesc";
    result.searchMode = L"fast";
    result.reason = L"all molds placed";
    for (int i = 0; i < placed; ++i) {
        const TqFootprintRect rect{i, 1000L * i, -1000L * i, 300000, 250000, 90000 * (i % 4), i % 3 == 0};
        result.placedRects.push_back(rect);
        (i % 2 == 0 ? result.upperPlacedRects : result.lowerPlacedRects).push_back(rect);
        result.endPlacements.push_back({i, rect.angleMilliDeg, {i % 2 == 0, rect.xUm, rect.yUm}});
    }
    result.notes = {L"placed on the upper spider first", L"balance within the limit"};
    return result;
}

void BM_KeyBuild(benchmark::State& state) {
    const TqBenchQuestion question(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(question.gKey());
}
BENCHMARK(BM_KeyBuild)->Arg(7)->Arg(40);

void BM_FindHit(benchmark::State& state) {
    const int placed = static_cast<int>(state.range(0));
    const TqBenchQuestion question(placed);
    TqLayoutMemo memo;
    memo.oSetBudget(1 << 28, 4);
    memo.oStore(question.gKey(), gAnswer(placed), gLayoutAllocationFailureCount);
    for (auto _ : state) {
        TqLayoutResult out;
        const bool qHit = memo.qFind(question.gKey(), out);
        benchmark::DoNotOptimize(qHit);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FindHit)->Arg(7)->Arg(40);

void BM_Store(benchmark::State& state) {
    const int placed = static_cast<int>(state.range(0));
    const TqBenchQuestion question(placed);
    const TqLayoutResult answer = gAnswer(placed);
    TqLayoutMemo memo;
    memo.oSetBudget(1 << 28, 4);
    for (auto _ : state) memo.oStore(question.gKey(), answer, gLayoutAllocationFailureCount);  // replaces
}
BENCHMARK(BM_Store)->Arg(7)->Arg(40);

// Raw charge of 1000 stored answers against the heap growth they cause; the ratio should stay
// within 0.5 to 1.5.
void BM_ChargeTracksHeap(benchmark::State& state) {
    const int placed = static_cast<int>(state.range(0));
    const TqLayoutResult answer = gAnswer(placed);
    for (auto _ : state) {
        TqLayoutMemo memo;
        memo.oSetBudget(std::uint64_t{1} << 40, 1);
        TqBenchQuestion question(placed);
        // The keys are part of what the memo holds, so they are built inside the measure.
        const std::size_t heapBefore = mallinfo2().uordblks;
        for (int i = 0; i < 1000; ++i) {
            question.quantities[0] = i;
            memo.oStore(question.gKey(), answer, gLayoutAllocationFailureCount);
        }
        const std::size_t heapAfter = mallinfo2().uordblks;
        const TqLayoutMemoCounters counters = memo.gCounters();
        state.counters["rawBytes"] = static_cast<double>(counters.rawAccountedBytes);
        state.counters["heapBytes"] = static_cast<double>(heapAfter - heapBefore);
        state.counters["rawOverHeap"] =
            static_cast<double>(counters.rawAccountedBytes) / static_cast<double>(heapAfter - heapBefore);
    }
}
BENCHMARK(BM_ChargeTracksHeap)->Arg(7)->Arg(40)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
