// The machine timeline writer on a long day of an eight-station ring with eight carriers (load
// at A, unload at H): 500 dwells of eight positions, a shot started at the load station and
// ended at the unload station in every dwell, the moves between dwells, a few findings, crew
// releases and transfers. Reports the bytes it writes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "service/schedule/schedule_timeline_json.h"
#include "support/ring_timeline_fixture.h"

namespace {

constexpr int kCarriers = 8;
constexpr int kDwells = 500;

std::wstring gShotId(int carrier, int cycle) {
    return L"scheduled|c|2026-09-01|M1|K" + std::to_wstring(carrier + 1) + L"|" + std::to_wstring(cycle);
}

// The carrier standing at station s in dwell d, and the cycle that its shot there belongs to:
// a carrier starts a new cycle each time it comes round to the load station.
TzMachineTimeline gLongRingDay() {
    TzMachineTimeline timeline;
    timeline.machineId = L"M1";
    timeline.originDate = L"2026-09-01";
    timeline.originMinuteOfDay = 360;
    timeline.status = TzTimelineStatus::Incomplete;
    for (int s = 0; s < kCarriers; ++s) timeline.ringStationIds.push_back(std::wstring(1, static_cast<wchar_t>(L'A' + s)));
    const int cycles = kDwells / kCarriers + 2;
    for (int carrier = 0; carrier < kCarriers; ++carrier) {
        for (int cycle = 0; cycle <= cycles; ++cycle) {
            TzProjectedArmShot& shot = timeline.projectedShots.emplace_back();
            shot.shotId = gShotId(carrier, cycle);
            shot.carrierId = L"K" + std::to_wstring(carrier + 1);
            shot.beginOffset = (cycle * kCarriers - carrier) * 12;  // the dwell at the load station
        }
    }
    std::int64_t offset = 0;
    for (int d = 0; d < kDwells; ++d) {
        TzTimelineDwell& dwell = timeline.dwells.emplace_back();
        dwell.dwellIndex = d + 1;
        dwell.beginOffset = offset;
        dwell.endOffset = offset + 10;
        dwell.qComplete = true;
        for (int s = 0; s < kCarriers; ++s) {
            const int carrier = ((s - d) % kCarriers + kCarriers) % kCarriers;
            const int cycle = (d + carrier) / kCarriers;
            TzDwellPosition& position = dwell.positions.emplace_back();
            position.carrierId = L"K" + std::to_wstring(carrier + 1);
            position.stationId = timeline.ringStationIds[static_cast<std::size_t>(s)];
            position.activeShotIdAtBegin = gShotId(carrier, cycle);
            position.activeShotIdAtEnd = position.activeShotIdAtBegin;
            if (s == 0) {
                position.activeShotIdAtBegin.clear();
                position.workShotIds = {position.activeShotIdAtEnd};
            } else if (s == kCarriers - 1) {
                position.activeShotIdAtEnd.clear();
                position.workShotIds = {position.activeShotIdAtBegin};
            }
        }
        if (d + 1 < kDwells) {
            TzTimelineMove& move = timeline.moves.emplace_back();
            move.moveId = L"timeline|c|2026-09-01|M1|move|" + std::to_wstring(d + 1);
            move.beginOffset = offset + 10;
            move.endOffset = offset + 12;
            move.movementResourceIds = {L"index-drive"};
            move.basis = TzTimingBasis::Measured;
        }
        offset += 12;
    }
    for (int i = 0; i < 4; ++i) {
        timeline.diagnostics.push_back({L"TIMELINE_EXPOSURE_UNPROVABLE", L"The phase's earlier history is unknown.",
                                        L"2026-09-01|M1|" + gShotId(i, 0) + L"|heating",
                                        TzTimingDiagnosticSeverity::Note});
        TzCrewReleaseEvent& release = timeline.crewReleases.emplace_back();
        release.release = {L"2026-09-01", L"M1", L"K" + std::to_wstring(i + 1), L"a" + std::to_wstring(i + 1), 3};
        release.copy = ring_fixture::CopyOf(L"a" + std::to_wstring(i + 1));
        release.stationId = L"H";
        release.unmountMinutes = 5;
        release.basis = TzTimingBasis::Standard;
        TzCopyTransfer& transfer = timeline.transfers.emplace_back();
        transfer.copy = L"b" + std::to_wstring(i + 1);
        transfer.holderKind = 1;
        transfer.releaseId = L"visit|M2|K1|" + std::to_wstring(i);
        transfer.holderMachineId = L"M2";
        transfer.holderCarrierId = L"K1";
        transfer.takerMachineId = L"M1";
        transfer.takerCarrierId = L"K" + std::to_wstring(i + 1);
        transfer.takerShotId = gShotId(i, 1);
        transfer.releaseMinute = 29'500'000 + i;
        transfer.transferMinutes = 5;
        transfer.arrivalMinute = 29'500'005 + i;
        transfer.mountBeginMinute = 29'500'010 + i;
        transfer.basis = TzTimingBasis::Measured;
    }
    timeline.endOffset = offset;
    return timeline;
}

void BM_TimelineOf500DwellsAndEightCarriers(benchmark::State& state) {
    const ring_fixture::TzRingFixture ring(kCarriers, kCarriers);
    const TzMachineTimeline timeline = gLongRingDay();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = zarncli::gServeScheduleTimelineJson(timeline, ring.problem);
        bytes = text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["dwells"] = static_cast<double>(timeline.dwells.size());
}

}  // namespace

BENCHMARK(BM_TimelineOf500DwellsAndEightCarriers)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
