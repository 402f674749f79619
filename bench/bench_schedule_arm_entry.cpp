// One arm's entry of a machine day of the schedule snapshot: the ring machine of the timeline
// tests runs a 12-cycle day on all four carriers, refreshed as a solved candidate is, and the
// first carrier's entry is written with its blocks, assignments, setup transitions, lane of the
// projected timeline and clock. Reports the bytes and the lane's size.
#include <benchmark/benchmark.h>

#include <string>

#include "scheduler/edits/schedule_view_refresh.h"
#include "service/schedule/schedule_arm_json.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_session_lookups.h"
#include "support/ring_timeline_fixture.h"

namespace {

void BM_ArmEntryOfATwelveCycleDay(benchmark::State& state) {
    using ring_fixture::AnyOf;
    ring_fixture::TzRingFixture ring(4, 4, 12);
    for (std::int32_t cycle = 1; cycle <= 12; ++cycle) {
        ring.Load(L"K1", cycle, {AnyOf(cycle <= 6 ? L"MA" : L"MB", 1)});
        ring.Load(L"K2", cycle, {AnyOf(L"MB", 1)});
        ring.Load(L"K3", cycle, {AnyOf(L"MA", 1)});
    }
    oRefreshScheduleViews(ring.candidate, ring.problem);
    zarncli::TqServeScheduleSession session;
    session.selected = ring.candidate;
    session.qSelected = true;
    const TzMachineDayConfig& config = ring.Config();
    const TzMachineDay* day = zarncli::gServeScheduleMachineDay(session, config);
    const TzMachineTimeline& timeline = session.selected.timelines.at(0);
    const TzArmClock& clock = session.selected.clocks.at(0).armClocks.at(0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string entry =
            zarncli::gServeScheduleArmJson(session, config, config.arms[0], day, &timeline, clock);
        bytes = entry.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["intervals"] = static_cast<double>(timeline.lanes.at(0).intervals.size());
    state.counters["clockCycles"] = static_cast<double>(clock.clockCycles.size());
}

}  // namespace

BENCHMARK(BM_ArmEntryOfATwelveCycleDay)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
