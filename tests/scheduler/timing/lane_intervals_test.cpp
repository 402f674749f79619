// Phase-window checks written into a timeline, route step minutes and lane interval ids.
#include "scheduler/timing/lane_intervals.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lane_intervals_test {
namespace {

using W = TzDurationWindow;

// Each row puts one window on a fresh timeline. A window reads minimum, target, maximum, basis,
// and -1 marks an unknown minute. The fourth row lacks both target and basis yet expects just the
// target finding, so a missing target hides the missing basis.
TEST(LaneIntervals, PhaseWindowChecks) {
    struct Case {
        const char* name;
        W window;
        std::vector<std::pair<std::wstring, std::wstring>> findings;  // code, reference
    };
    // An unknown bound is reported against the day, machine, mold and phase, while target and
    // basis findings carry the reference that the caller passed in.
    const std::wstring kBound = L"2026-09-09|M1|MLD-7|heating";
    const std::vector<Case> cases = {
        {"all known", {10, 15, 20, TzTimingBasis::Measured}, {}},
        {"unknown minimum", {-1, 15, 20, TzTimingBasis::Standard}, {{L"TIMING_WINDOW_UNKNOWN", kBound}}},
        {"no basis", {10, 15, 20, TzTimingBasis::None}, {{L"TIMING_BASIS_UNKNOWN", L"caller"}}},
        {"no target, no basis", {10, -1, 20, TzTimingBasis::None}, {{L"TIMING_TARGET_MISSING", L"caller"}}},
        {"bound and target unknown",
         {10, -1, -1, TzTimingBasis::Measured},
         {{L"TIMING_WINDOW_UNKNOWN", kBound}, {L"TIMING_TARGET_MISSING", L"caller"}}},
    };
    for (const Case& c : cases) {
        TzMachineTimeline timeline;
        timeline.date = L"2026-09-09";
        timeline.machineId = L"M1";
        oCheckPhaseWindow(timeline, c.window, L"MLD-7", TzCyclePhase::Heating, L"caller");
        std::vector<std::pair<std::wstring, std::wstring>> findings;
        for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics) {
            findings.emplace_back(diagnostic.code, diagnostic.reference);
            EXPECT_EQ(diagnostic.severity, TzTimingDiagnosticSeverity::Note);
        }
        EXPECT_EQ(findings, c.findings) << c.name;
        // One note is enough to make the timeline incomplete, but the stop code stays empty, so
        // such a finding does not count as a stop.
        EXPECT_EQ(timeline.status, c.findings.empty() ? TzTimelineStatus::Complete : TzTimelineStatus::Incomplete);
        EXPECT_EQ(timeline.stopCode, L"");
    }
}

TEST(LaneIntervals, RouteStepMinutes) {
    // Shares are in thousandths. 45 * 300 / 1000 is 13.5, which comes out as 13, and the second
    // step gets 32, so the steps still add up to 45.
    EXPECT_EQ(gRouteStepMinutes(45, {{L"H1", 300}, {L"H2", 700}}), (std::vector<std::int32_t>{13, 32}));
    EXPECT_TRUE(gRouteStepMinutes(45, {}).empty());
}

TEST(LaneIntervals, IntervalIdsCountTheLane) {
    std::vector<TzTimelineLane> lanes(2);
    lanes[0].carrierId = L"A0";
    lanes[1].carrierId = L"A1";
    const TzTimelineIntervalKind kinds[] = {TzTimelineIntervalKind::Work, TzTimelineIntervalKind::Slack,
                                            TzTimelineIntervalKind::Move};
    // The number that ends an id counts all intervals of the lane from 1, whatever their kind: the
    // single move gets 3, not 1.
    for (const TzTimelineIntervalKind kind : kinds) {
        TzTimelineInterval interval;
        interval.kind = kind;
        oAppendLaneInterval(lanes, L"P", 1, std::move(interval));
    }
    ASSERT_EQ(lanes[1].intervals.size(), 3u);
    EXPECT_EQ(lanes[1].intervals[0].intervalId, L"P|A1|work|1");
    EXPECT_EQ(lanes[1].intervals[1].intervalId, L"P|A1|slack|2");
    EXPECT_EQ(lanes[1].intervals[2].intervalId, L"P|A1|move|3");
    EXPECT_EQ(lanes[1].intervals[2].laneId, L"A1");
    EXPECT_TRUE(lanes[0].intervals.empty());
    // With two lanes, index 2 is one past the end. It must throw and not add a lane.
    EXPECT_THROW(oAppendLaneInterval(lanes, L"P", 2, TzTimelineInterval{}), std::out_of_range);
    EXPECT_EQ(gTimelineIntervalKindText(static_cast<TzTimelineIntervalKind>(9)), L"slack");
}

}  // namespace
}  // namespace lane_intervals_test
