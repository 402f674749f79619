// The oracle parity of a ring machine's candidate whose views the engine refreshed: agreement is
// silent, and each disagreement made by hand (a cycle fewer on the clock, a lost arm, arms in
// another order, an unsupported or missing timeline, no candidate) reads as the check says. The
// machine-day plan projection reads the configuration's own machine.
#include "selfcheck/schedule/expect/oracle_parity_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/timeline/machine_day_plan_projection.h"
#include "support/ring_timeline_fixture.h"

namespace zarncli {
namespace oracle_parity_expect_test {
namespace {

using Errors = std::vector<std::wstring>;
using ring_fixture::AnyOf;

// Three carriers on a three-station ring, K1 loaded with MA in cycles 1 and 2, views refreshed.
struct Ring {
    ring_fixture::TzRingFixture fixture{3, 3};
    TzResult answer;

    Ring() {
        fixture.Load(L"K1", 1, {AnyOf(L"MA", 1)});
        fixture.Load(L"K1", 2, {AnyOf(L"MA", 1)});
        oRefreshScheduleViews(fixture.candidate, fixture.problem);
        answer.factoryScheduleCands.push_back(fixture.candidate);
    }
    TzFactoryScheduleCand& Candidate() { return answer.factoryScheduleCands.front(); }
    TqCliScheduleTestResult Parity() const {
        TqCliScheduleTestResult result;
        oExpectScheduleOracleParity(fixture.problem, answer, result);
        return result;
    }
};

const std::wstring kCompared = L"compared: first candidate, every supported configured machine-day";
const std::wstring kDay = ring_fixture::kDate + L"|M1";

TEST(OracleParityExpect, AgreementIsSilentAndArmsAreFoundById) {
    Ring ring;
    const TqCliScheduleTestResult agreed = ring.Parity();
    EXPECT_EQ(agreed.errors, Errors{});
    EXPECT_EQ(agreed.oracleParity.status, kCompared);
    EXPECT_EQ(agreed.oracleParity.coveredMachineDays, 1);
    EXPECT_TRUE(agreed.oracleParity.skips.empty());

    std::vector<TzArmClock>& arms = ring.Candidate().clocks.front().armClocks;
    ASSERT_EQ(arms.size(), 3U);
    ASSERT_GE(arms.front().clockCycles.size(), 2U);
    std::reverse(arms.begin(), arms.end());
    EXPECT_EQ(ring.Parity().errors, Errors{});

    // The clock lacks the last cycle of K1 (now last): only the count differs.
    const std::size_t cycles = arms.back().clockCycles.size();
    arms.back().clockCycles.pop_back();
    EXPECT_EQ(ring.Parity().errors, (Errors{L"oracle parity " + kDay + L"|K1 cycle count: expected " +
                                            std::to_wstring(cycles - 1) + L", got " + std::to_wstring(cycles)}));
    arms.pop_back();
    EXPECT_EQ(ring.Parity().errors,
              (Errors{L"oracle parity " + kDay + L" arm count: expected 2, got 3", L"oracle parity " + kDay + L"|K1: clock arm missing"}));
    ring.Candidate().clocks.clear();
    EXPECT_EQ(ring.Parity().errors, (Errors{L"oracle parity " + kDay + L": configured clock missing"}));
}

TEST(OracleParityExpect, SkipsAndCoverage) {
    Ring ring;
    TzMachineTimeline& timeline = ring.Candidate().timelines.front();
    timeline.status = TzTimelineStatus::NotSupported;
    timeline.diagnostics = {{L"TIMELINE_NO_TOPOLOGY", L"", kDay, TzTimingDiagnosticSeverity::Note},
                            {L"TIMELINE_DAY_CLOSED", L"", kDay + L"|x", TzTimingDiagnosticSeverity::Note}};
    TqCliScheduleTestResult skipped = ring.Parity();
    EXPECT_EQ(skipped.errors, Errors{});
    EXPECT_EQ(skipped.oracleParity.skips,
              (Errors{kDay + L": TIMELINE_NO_TOPOLOGY: " + kDay + L"; TIMELINE_DAY_CLOSED: " + kDay + L"|x"}));
    EXPECT_EQ(skipped.oracleParity.coveredMachineDays, 0);

    timeline.diagnostics.clear();
    skipped = ring.Parity();
    EXPECT_EQ(skipped.errors, (Errors{L"oracle parity skip reason at " + kDay + L": expected true, got false"}));
    EXPECT_EQ(skipped.oracleParity.skips, (Errors{kDay + L": "}));

    ring.Candidate().timelines.clear();
    const TqCliScheduleTestResult missing = ring.Parity();
    EXPECT_EQ(missing.errors, (Errors{L"oracle parity: configured timeline missing at " + kDay,
                                      L"oracle parity configured-day coverage: expected 1, got 0"}));

    // Three configured days and no candidate: three skips and nothing failed.
    ring.fixture.AddDate(L"2026-09-02");
    ring.fixture.AddDate(L"2026-09-03");
    ring.answer.factoryScheduleCands.clear();
    const TqCliScheduleTestResult none = ring.Parity();
    EXPECT_EQ(none.errors, Errors{});
    EXPECT_EQ(none.oracleParity.status, L"skipped: no schedule candidate");
    EXPECT_EQ(none.oracleParity.skips, (Errors{kDay + L": no schedule candidate", L"2026-09-02|M1: no schedule candidate",
                                               L"2026-09-03|M1: no schedule candidate"}));
    EXPECT_EQ(none.oracleParity.coveredMachineDays, 0);

    // A candidate and no configured day: compared, nothing covered, nothing failed.
    ring.fixture.problem.machineDayConfigs.clear();
    ring.answer.factoryScheduleCands.push_back(ring.fixture.candidate);
    const TqCliScheduleTestResult empty = ring.Parity();
    EXPECT_EQ(empty.errors, Errors{});
    EXPECT_EQ(empty.oracleParity.status, kCompared);
    EXPECT_EQ(empty.oracleParity.coveredMachineDays, 0);
}

TEST(MachineDayPlanProjection, ReadsTheConfigurationsMachine) {
    ring_fixture::TzRingFixture ring(3, 3);
    ring.AddMachine(L"M2");
    ring.Load(L"K2", 1, {AnyOf(L"MA", 1)}, ring_fixture::kDate, L"M2");
    const TzMachineDayConfig& second = ring.Config(ring_fixture::kDate, L"M2");
    const TzTimelineDateContext context = gOracleTestContext(ring.problem, ring.candidate, ring_fixture::kDate);
    const TzMachineDay* day = gOracleTestDay(ring.candidate, second);
    ASSERT_NE(day, nullptr);
    const TzMachineDayOracle oracle = gProjectMachineDayPlan(ring.problem, ring.candidate, second, day, context);
    const std::vector<TzMachineTimeline> timelines = gProjectTimelineDate(ring.problem, ring.candidate, context);
    ASSERT_EQ(timelines.size(), 2U);
    EXPECT_EQ(oracle, gReadMachineDayPlan(ring.problem, second, day, timelines[1]));
    EXPECT_EQ(oracle.machineId, L"M2");
    // Without the machine day the reading sees no loads of its own.
    EXPECT_EQ(gProjectMachineDayPlan(ring.problem, ring.candidate, second, nullptr, context),
              gReadMachineDayPlan(ring.problem, second, nullptr, timelines[1]));

    TzMachineDayConfig stranger = second;
    stranger.machineId = L"M9";
    try {
        gProjectMachineDayPlan(ring.problem, ring.candidate, stranger, nullptr, context);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "machine-day plan projection has no timeline for M9 on 2026-09-01");
    }
}

}  // namespace
}  // namespace oracle_parity_expect_test
}  // namespace zarncli
