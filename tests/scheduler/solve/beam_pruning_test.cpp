// Pruning the beam to six states: small beams only sorted, distinct trade-offs first, silent
// duplicates, applied readings first, traces and their cap.
#include <gtest/gtest.h>

#include "scheduler/solve/beam_pruning.h"

namespace beam_pruning_test {
namespace {

// value orders the states; tradeoff sets the trade-off text; the id and limit enter only the
// state's signature, so states with one id and limit are duplicates.
TzBeamState gState(const wchar_t* id, int value, int tradeoff, int limit,
                   TzBoundReadingState reading = TzBoundReadingState::Applied) {
    TzBeamState state;
    state.machineDayCand.candId = id;
    state.machineDayCand.boundReading.state = reading;
    state.score.scoreValue = value;
    state.score.totalDemandCoveredGoodQty = tradeoff;
    // The id reaches the signature through this bound: id a with limit 1 is written as limit:a:1.
    // The candidate id above names the state in the results and traces.
    TzArmCycleBound bound;
    bound.armId = id;
    bound.cycleLimit = limit;
    state.machineDayCand.armCycleBounds.push_back(bound);
    return state;
}

TzMachineDayConfig gConfig() {
    TzMachineDayConfig config;
    config.date = L"2024-05-01";
    config.machineId = L"M1";
    return config;
}

std::wstring gIds(const std::vector<TzBeamState>& states) {
    std::wstring ids;
    for (const TzBeamState& state : states) ids += state.machineDayCand.candId;
    return ids;
}

struct PruneCase {
    const char* name;
    std::vector<TzBeamState> states;
    std::wstring keptIds;
    // Ranks count from 1 in the sorted order, before anything is dropped. prunedCount covers
    // silent duplicates as well, so it can exceed the number of traces.
    std::vector<std::pair<std::wstring, int>> traced;  // candidate id and rank
    int prunedCount;
};

TEST(BeamPruning, Cases) {
    constexpr auto stopped = TzBoundReadingState::Stopped;
    // In the twins case a, b and c share a trade-off. First a, d, e, f and g are taken as five
    // distinct ones, then b fills the sixth place, which gives adefgb; c, at rank 3, is dropped
    // and traced. In the silent twin case the second b goes without a trace, yet prunedCount is 2,
    // for it and h. In the last case the stopped n to q have higher values, but A and B still
    // stand ahead of them in the result.
    const PruneCase cases[] = {
        {"six sorted, none dropped",
         {gState(L"c", 1, 1, 1), gState(L"a", 3, 3, 1), gState(L"b", 2, 2, 1), gState(L"e", -1, 5, 1),
          gState(L"d", 0, 4, 1), gState(L"f", -2, 6, 1)},
         L"abcdef",
         {},
         0},
        {"seven distinct trade-offs",
         {gState(L"g", 1, 7, 1), gState(L"a", 7, 1, 1), gState(L"b", 6, 2, 1), gState(L"c", 5, 3, 1),
          gState(L"d", 4, 4, 1), gState(L"e", 3, 5, 1), gState(L"f", 2, 6, 1)},
         L"abcdef",
         {{L"g", 7}},
         1},
        {"three twins in trade-off",
         {gState(L"a", 9, 1, 1), gState(L"b", 8, 1, 2), gState(L"c", 7, 1, 3), gState(L"d", 4, 4, 1),
          gState(L"e", 3, 5, 1), gState(L"f", 2, 6, 1), gState(L"g", 1, 7, 1)},
         L"adefgb",
         {{L"c", 3}},
         1},
        {"a silent twin",
         {gState(L"a", 8, 1, 1), gState(L"b", 7, 2, 1), gState(L"b", 7, 2, 1), gState(L"d", 5, 4, 1),
          gState(L"e", 4, 5, 1), gState(L"f", 3, 6, 1), gState(L"g", 2, 7, 1), gState(L"h", 1, 8, 1)},
         L"abdefg",
         {{L"h", 8}},
         2},
        {"applied states first",
         {gState(L"A", 9, 1, 1), gState(L"B", 8, 1, 2), gState(L"C", 7, 1, 3), gState(L"n", 90, 4, 1, stopped),
          gState(L"o", 80, 5, 1, stopped), gState(L"p", 70, 6, 1, stopped), gState(L"q", 60, 7, 1, stopped)},
         L"ABnopq",
         {{L"C", 3}},
         1},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Pruning sorts and shortens the vector in place, so it works on a copy of the const case.
        std::vector<TzBeamState> states = c.states;
        std::vector<TzBeamTrace> traces;
        oPruneBeamStates(states, gConfig(), 4, traces);
        EXPECT_EQ(gIds(states), c.keptIds);
        ASSERT_EQ(traces.size(), c.traced.size());
        for (std::size_t i = 0; i < traces.size(); ++i) {
            const TzBeamTrace& trace = traces[i];
            EXPECT_EQ(trace.candId, c.traced[i].first);
            EXPECT_EQ(trace.rank, c.traced[i].second);
            EXPECT_EQ(trace.keptCount, 6);
            EXPECT_EQ(trace.prunedCount, c.prunedCount);
            EXPECT_EQ(trace.stage, L"cycle_prune");
            EXPECT_EQ(trace.reasonCode, L"beam_width_after_cycle");
            EXPECT_EQ(trace.armId, L"");
            EXPECT_EQ(trace.date, L"2024-05-01");
            EXPECT_EQ(trace.machineId, L"M1");
            EXPECT_EQ(trace.cycleIndex, 4);
        }
    }
}

TEST(BeamPruning, CycleBuildStatesTraceTheirArm) {
    std::vector<TzCycleBuildState> builds;
    for (int i = 0; i < 7; ++i) {
        TzCycleBuildState build;
        build.parentIndex = i;
        build.beamState = gState(std::to_wstring(i).c_str(), 10 - i, i, 1);
        // The required quantity rises while the value falls, so the surviving order shows that the
        // value ranks first.
        build.beamState.score.requiredDemandCoveredGoodQty = 100 + i;
        builds.push_back(build);
    }
    // The cycle slot enters both signatures: two otherwise equal builds with different loads differ.
    builds[6].beamState = builds[5].beamState;
    builds[6].cycleSlot.cycleIndex = 3;
    std::vector<TzBeamTrace> traces;
    oPruneCycleBuildStates(builds, gConfig(), 3, L"A2", traces);
    ASSERT_EQ(builds.size(), 6u);
    EXPECT_EQ(builds[5].parentIndex, 5);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].armId, L"A2");
    EXPECT_EQ(traces[0].stage, L"arm_prune");
    EXPECT_EQ(traces[0].reasonCode, L"beam_width_after_arm");
    EXPECT_EQ(traces[0].candId, L"5");
    EXPECT_EQ(traces[0].rank, 7);
    EXPECT_EQ(traces[0].score.requiredDemandCoveredGoodQty, 105);
}

// Probes prune exactly as the states they stand for: same kept order and the same traces, with
// extensions of two bases, a pass-through and a duplicate; the fifth extension differs from
// the first only by its base and its own score, which keeps its trade-off distinct.
TEST(BeamPruning, ProbesPruneAsTheirStates) {
    TzJob jobA;
    TzJob jobB;
    jobA.jobId = L"J1";
    jobB.jobId = L"J2";
    // Both bases exist before a probe takes a pointer to them; growing this vector later could
    // move them and leave probe.base dangling.
    std::vector<TzCycleBuildState> bases(2);
    for (int b = 0; b < 2; ++b) {
        bases[b].beamState = gState(b == 0 ? L"x" : L"y", 5, 1, 1);
        bases[b].beamState.jobStates = {TzJobState{&jobA, nullptr, 0, 10}, TzJobState{&jobB, nullptr, 0, 10}};
        bases[b].cycleSlot.cycleIndex = 2;
    }
    struct Extension {
        int base;
        bool qExtended;
        int value;
        int tradeoff;
        // Pairs of job index and new remaining quantity, not the amount taken: {0, 4} sets job 0
        // from 10 to 4.
        TzDemandPatch patch;
        const wchar_t* armId;
    };
    // Value 9 comes first, then the two of value 8, where the total of 2 puts the fifth entry
    // ahead of the third. The pass-through keeps its base's value of 5.
    const Extension extensions[] = {
        {0, true, 9, 1, {{0, 4}}, L"A1"}, {0, true, 9, 1, {{0, 4}}, L"A1"},  // duplicates
        {0, true, 8, 1, {{1, 3}}, L"A1"}, {0, true, 7, 2, {{0, 4}, {1, 3}}, L"A2"},
        {1, true, 8, 2, {{0, 4}}, L"A1"}, {1, true, 6, 3, {}, L"A1"},
        {1, true, 6, 3, {{1, 9}}, L"A1"}, {1, true, 2, 4, {{0, 1}}, L"A3"},
        {1, false, 0, 0, {}, L""},
    };
    std::vector<TzCycleBuildProbe> probes;
    std::vector<TzCycleBuildState> states;
    for (std::size_t i = 0; i < std::size(extensions); ++i) {
        const Extension& e = extensions[i];
        // This reference, like the one to the state, holds only until the next emplace_back on its
        // vector, which comes in the next turn of the loop.
        TzCycleBuildProbe& probe = probes.emplace_back();
        probe.base = &bases[static_cast<std::size_t>(e.base)];
        probe.qExtended = e.qExtended;
        TzCycleBuildState& state = states.emplace_back(*probe.base);
        // The loop index is stored as parentIndex so that surviving states can be matched with the
        // indexes returned for the probes.
        state.parentIndex = static_cast<std::int64_t>(i);
        // A pass-through probe sets just its base and the cleared flag; apart from parentIndex,
        // its state is an unchanged copy of that base.
        if (!e.qExtended) continue;
        probe.score = probe.base->beamState.score;
        probe.score.scoreValue = e.value;
        probe.score.totalDemandCoveredGoodQty = e.tradeoff;
        probe.demandPatch = e.patch;
        probe.cycleSlot = probe.base->cycleSlot;
        TzArmLoad load;
        load.armId = e.armId;
        probe.cycleSlot.armLoads.push_back(load);
        state.beamState.score = probe.score;
        for (const auto& [index, remaining] : e.patch) state.beamState.jobStates[index].remainingGoodQty = remaining;
        state.cycleSlot = probe.cycleSlot;
    }
    std::vector<TzBeamTrace> probeTraces;
    const std::vector<std::size_t> kept = gPruneCycleBuildProbes(probes, gConfig(), 2, L"A1", probeTraces);
    std::vector<TzBeamTrace> stateTraces;
    oPruneCycleBuildStates(states, gConfig(), 2, L"A1", stateTraces);
    ASSERT_EQ(kept.size(), states.size());
    for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(static_cast<std::int64_t>(kept[k]), states[k].parentIndex);
    EXPECT_EQ(probeTraces, stateTraces);
    // Two empty lists would be equal as well, so this makes sure that traces were really compared.
    EXPECT_FALSE(probeTraces.empty());
}

TEST(BeamPruning, TraceCapHolds) {
    std::vector<TzBeamTrace> traces(kBeamTraceLimit);
    std::vector<TzBeamState> states;
    // Eight states lose two to the beam width. With the trace list already full, the pruning still
    // happens but nothing is recorded.
    for (int i = 0; i < 8; ++i) states.push_back(gState(std::to_wstring(i).c_str(), -i, i, 1));
    oPruneBeamStates(states, gConfig(), 1, traces);
    EXPECT_EQ(states.size(), 6u);
    EXPECT_EQ(traces.size(), kBeamTraceLimit);
    TzBeamTrace extra;
    extra.rank = 1;
    oRememberBeamTrace(traces, extra);
    EXPECT_EQ(traces.size(), kBeamTraceLimit);
    // Freeing one place lets the next trace in, at the end of the list.
    traces.pop_back();
    oRememberBeamTrace(traces, extra);
    EXPECT_EQ(traces.back(), extra);
}

}  // namespace
}  // namespace beam_pruning_test
