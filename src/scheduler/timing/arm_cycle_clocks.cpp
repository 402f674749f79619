/*
 * Works out when each cycle of an arm runs on a machine day, and whether a plate change falls
 * inside a shift. The clock first gathers the arm's lane, its projected shots and its last loaded
 * cycle, then walks the cycles in ascending order. Each cycle begins with grid times, which
 * projected, stopped or trailing times replace where they exist. The order matters, since every
 * trailing cycle starts where the one before it ended. The plate check uses grid times alone and
 * never looks at a timeline.
 */
#include "scheduler/timing/arm_cycle_clocks.h"

#include <map>

#include "scheduler/problem/lookups.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/timing/machine_day_grid.h"

std::wstring gPlateReplacedInsideShift(const TzProblem& problem, const TzMachineDayConfig& config,
                                       const std::vector<TzCycleSlot>& cycleSlots, const std::wstring& armId,
                                       std::int32_t cycle, const std::wstring& plateKey) {
    std::int32_t previous = 0;
    const TzArmLoad* previousLoad = nullptr;
    for (const TzCycleSlot& slot : cycleSlots) {
        // Keeps the nearest loaded cycle below the asked one whatever the order of the slots: with
        // loads in cycles 1, 4 and 2 and cycle 5 asked, 4 stays and 2 is passed over.
        if (slot.cycleIndex >= cycle || slot.cycleIndex <= previous) continue;
        for (const TzArmLoad& load : slot.armLoads) {
            if (load.armId != armId) continue;
            previous = slot.cycleIndex;
            previousLoad = &load;
            break;
        }
    }
    if (previousLoad == nullptr) return {};
    std::wstring key = gLoadKey(previousLoad->moldQtys);
    if (key == plateKey) return {};
    const auto [windowStart, windowEnd] = gMachineDayWindow(problem, config);
    // Without any boundary no change can fall on one, so every differing plate counts as replaced
    // inside the shift.
    if (config.shiftBoundaryMinutes.empty()) return key;
    // Cycles up to the largest 32-bit index put their starts far past a day's minutes.
    const std::int64_t pitch = gMachineDayGridPitch(config, windowStart, windowEnd);
    const std::int64_t a = std::int64_t{windowStart} + pitch * (std::int64_t{previous} - 1);
    const std::int64_t b = std::int64_t{windowStart} + pitch * (std::int64_t{cycle} - 1);
    for (const std::int64_t boundary : config.shiftBoundaryMinutes) {
        // A boundary at the new cycle's start permits the change, one at the previous cycle's
        // start does not. With a window from 480 and a pitch of 120, cycles 2 and 4 start at 600
        // and 840: a boundary at 840 permits it, one at 600 does not.
        if (a < boundary && boundary <= b) return {};
    }
    return key;
}

TzArmClock gArmCycleClocks(const TzMachineDayConfig& config, std::int64_t windowStart, std::int64_t windowEnd,
                           std::int32_t pitch, const TzMachineArm& arm, const TzMachineDay* machineDay,
                           const TzMachineTimeline* timeline) {
    TzArmClock clock;
    clock.armId = arm.armId;
    std::int64_t offset = 0;
    const TzTimelineLane* lane = nullptr;
    std::map<std::int32_t, const TzProjectedArmShot*> shotByCycle;
    const bool qUseTimeline =
        timeline != nullptr && config.qAvailable && timeline->status != TzTimelineStatus::NotSupported;
    if (qUseTimeline) {
        // Timeline offsets count from the timeline's origin; adding this turns them into minutes
        // of the plan date. An origin at minute 1380 of the day before gives -60.
        offset = gTimelineAbsoluteMinute({timeline->originDate, timeline->originMinuteOfDay}) -
                 gTimelineAbsoluteMinute({config.date, 0});
        for (const TzTimelineLane& candidate : timeline->lanes) {
            if (candidate.carrierId == arm.armId) lane = &candidate;
        }
        for (const TzProjectedArmShot& shot : timeline->projectedShots) {
            // emplace keeps the first shot listed for a cycle; a later one with the same index is
            // ignored.
            if (shot.carrierId == arm.armId && shot.hasSourceCycle) shotByCycle.emplace(shot.cycleIndex, &shot);
        }
    }
    std::int32_t lastLoaded = 0;
    if (machineDay != nullptr) {
        for (const TzCycleSlot& slot : machineDay->cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                // A load without molds does not count as loaded, so the cycles after the last real
                // load can still trail it.
                if (load.armId == arm.armId && !load.moldQtys.empty() && slot.cycleIndex > lastLoaded)
                    lastLoaded = slot.cycleIndex;
            }
        }
    }
    // Stays empty when the last loaded cycle has no projected shot or its shot has no end; the
    // cycles after it then keep their grid times.
    std::optional<std::int64_t> trailEnd;
    if (const auto last = shotByCycle.find(lastLoaded); last != shotByCycle.end() && last->second->endOffset)
        trailEnd = *last->second->endOffset + offset;
    // The grid does not start before the timeline's origin: a window from 480 with an offset of
    // 540 puts cycle 1 at 540.
    const std::int64_t origin = std::max(windowStart, offset);
    std::vector<std::int64_t> projectedStarts;
    for (std::int32_t k = 1; k <= config.cycleSlotCount; ++k) {
        TzClockCycle cycle{k, TzClockCycleSource::Grid, origin + std::int64_t{pitch} * (k - 1),
                           origin + pitch + std::int64_t{pitch} * (k - 1), false, {}};
        // Cycles count from 1 and spans from 0, so cycle k reads span k - 1; a cycle past the last
        // span gets none.
        const TzCycleSpan* span = lane != nullptr && static_cast<std::size_t>(k) <= lane->cycleSpans.size()
                                      ? &lane->cycleSpans[static_cast<std::size_t>(k - 1)]
                                      : nullptr;
        std::optional<std::int64_t> begin;
        std::optional<std::int64_t> end;
        if (span != nullptr && span->kind == TzCycleSpanKind::EmptyPass) {
            begin = span->beginOffset;
            end = span->endOffset;
        } else if (span != nullptr && span->kind == TzCycleSpanKind::Shot) {
            const TzProjectedArmShot& shot = *shotByCycle.at(k);
            cycle.shotId = span->shotId;
            begin = shot.beginOffset;
            end = shot.endOffset;
        }
        // A timeline that ended without draining can leave a shot begun but not ended; such a
        // cycle is closed at the timeline's end.
        const bool qStopped = timeline != nullptr && timeline->endOffset && !timeline->qDrained;
        if (begin && end) {
            cycle.source = TzClockCycleSource::Projected;
            cycle.startMinuteOfDay = *begin + offset;
            cycle.endMinuteOfDay = *end + offset;
        } else if (begin && qStopped) {
            cycle.source = TzClockCycleSource::Stopped;
            cycle.startMinuteOfDay = *begin + offset;
            // Only nominal cycles after the last load trail it. If that shot ended at 735 and the
            // pitch is 120, the next two run 735 to 855 and 855 to 975.
            cycle.endMinuteOfDay = *timeline->endOffset + offset;
        } else if (span != nullptr && span->kind == TzCycleSpanKind::Nominal && k > lastLoaded && trailEnd) {
            cycle.source = TzClockCycleSource::TrailingGrid;
            cycle.startMinuteOfDay = *trailEnd;
            cycle.endMinuteOfDay = *trailEnd + pitch;
            trailEnd = cycle.endMinuteOfDay;
        }
        cycle.withinWindow = cycle.startMinuteOfDay >= windowStart && cycle.endMinuteOfDay <= windowEnd;
        if (cycle.withinWindow) ++clock.cyclesWithinWindow;
        // Only shot spans set the id, so empty passes enter none of the shot counts. A stopped
        // shot counts as projected but never as completed, and its start is left out of the pitch.
        if (!cycle.shotId.empty()) {
            if (cycle.source == TzClockCycleSource::Projected || cycle.source == TzClockCycleSource::Stopped)
                ++clock.projectedShotCount;
            if (cycle.source == TzClockCycleSource::Projected) {
                projectedStarts.push_back(cycle.startMinuteOfDay);
                if (cycle.withinWindow) ++clock.completedShotsWithinWindow;
            }
        }
        clock.clockCycles.push_back(std::move(cycle));
    }
    // The gap between the first two starts is ignored, and every later gap must be equal. Starts
    // at 480, 630, 750 and 870 have gaps of 150, 120 and 120 and give a steady pitch of 120; fewer
    // than three starts set none.
    if (projectedStarts.size() >= 3) {
        const std::int64_t step = projectedStarts[2] - projectedStarts[1];
        bool qSteady = true;
        for (std::size_t i = 3; i < projectedStarts.size(); ++i)
            qSteady = qSteady && projectedStarts[i] - projectedStarts[i - 1] == step;
        if (qSteady) clock.steadyPitchMinutes = step;
    }
    return clock;
}
