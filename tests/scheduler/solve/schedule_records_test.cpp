// The schedule records: names of result codes and candidate sources, fresh values, copies that
// share product quantities, and the identity of a crew release.
#include <gtest/gtest.h>

#include <memory>

#include "scheduler/plans/log_facts.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

namespace schedule_records_test {
namespace {

// TzResult{} checks the code a result holds before anything sets one. The table's 5 and -1 match
// no code, so the lookup has to fall back to a name instead of assuming its input is one of the
// four.
TEST(ScheduleRecords, ResultCodeNames) {
    EXPECT_EQ(gResultCodeName(TzResult{}.resultCode), L"unknown");
    const std::pair<std::int32_t, const wchar_t*> names[] = {
        {1, L"ok"}, {2, L"partial"}, {3, L"skeleton_only"}, {4, L"invalid_problem"}, {5, L"unknown"}, {-1, L"unknown"},
    };
    for (const auto& [value, name] : names) EXPECT_EQ(gResultCodeName(static_cast<TzResultCode>(value)), name);
    EXPECT_EQ(gArmLoadCandidateSourceName(TzArmLoadCandidateSource::AbstractOnly), L"abstract_only");
    EXPECT_EQ(gArmLoadCandidateSourceName(TzArmLoadCandidateSource::LayoutBacked), L"layout_backed");
    // Zero is neither of the two sources, so a zeroed value reads as unknown rather than as one of
    // them.
    EXPECT_EQ(gArmLoadCandidateSourceName(static_cast<TzArmLoadCandidateSource>(0)), L"unknown");
}

TEST(ScheduleRecords, FreshValues) {
    const TzResult result;
    EXPECT_FALSE(result.ok);
    // Both flags start true, while ok starts false: code that cannot work out one of these score
    // figures has to clear its flag itself.
    EXPECT_TRUE(result.score.qOverHeatingKnown && result.score.qIdleOvenKnown);
    EXPECT_FALSE(result.qStoredPlanRejected);
    EXPECT_EQ(result.independentLayoutSolves + result.constrainedLayoutSolves, 0);
    const TzMachineDay day;
    EXPECT_TRUE(day.qOpen);
    EXPECT_EQ(day.boundReading.state, TzBoundReadingState::None);
    // A machine-day candidate made empty, and so a fresh beam state, reads "applied".
    EXPECT_EQ(TzMachineDayCand{}.boundReading, (TzBoundReading{TzBoundReadingState::Applied, L"", L""}));
    EXPECT_EQ(TzBeamState{}.machineDayCand.boundReading.state, TzBoundReadingState::Applied);
    const TzArmLoadCandidate candidate;
    // -1 stands for a clearance not yet set, since 0 could be read as a real gap of nothing.
    EXPECT_EQ(candidate.clearanceMm, -1);
    EXPECT_EQ(candidate.targetClearanceMm, -1);
    EXPECT_EQ(candidate.minClearanceMm, -1);
    EXPECT_FALSE(candidate.accepted);
    EXPECT_EQ(TzFactoryScheduleCand{}.rank, 0);
}

TEST(ScheduleRecords, ACandidateCopySharesItsProductQuantities) {
    TzFactoryScheduleCand candidate;
    candidate.machineDays.emplace_back().date = L"2024-03-04";
    candidate.products[L"P1"] = std::make_shared<const TzProductQuantity>();
    const TzFactoryScheduleCand copy = candidate;
    // Changed after the copy was taken: the copy keeps 2024-03-04 because machine days are held by
    // value, while products holds shared pointers to const quantities, so both sides still point
    // at the same object.
    candidate.machineDays[0].date = L"2024-03-05";
    EXPECT_EQ(copy.machineDays[0].date, L"2024-03-04");
    EXPECT_EQ(copy.products.at(L"P1").get(), candidate.products.at(L"P1").get());
}

// A copy of a layout record shares its answer instead of holding a second one; records compare
// by the value of their answers, shared or their own, and by every other member.
TEST(ScheduleRecords, ALayoutRecordCopySharesItsAnswerAndComparesItByValue) {
    TzArmCycleLayout record;
    // A fresh record already points at a default answer, so reading through layoutResult needs no
    // null check.
    EXPECT_EQ(*record.layoutResult, TqLayoutResult{});
    TqLayoutResult answer;
    answer.feasible = true;
    answer.placedCount = 2;
    record.layoutResult = std::make_shared<const TqLayoutResult>(answer);
    const TzArmCycleLayout copy = record;
    EXPECT_EQ(copy.layoutResult.get(), record.layoutResult.get());

    TzArmCycleLayout own = record;
    own.layoutResult = std::make_shared<const TqLayoutResult>(answer);
    EXPECT_EQ(own, record);
    answer.placedCount = 3;
    // The earlier make_shared copied the answer, so changing the local placedCount from 2 to 3
    // reaches own only through a new object.
    own.layoutResult = std::make_shared<const TqLayoutResult>(answer);
    EXPECT_NE(own, record);
    // Back to equal first, so that fitClaim is the one member that differs.
    own = record;
    own.fitClaim = TzFitClaim::Feasible;
    EXPECT_NE(own, record);
}

TEST(ScheduleRecords, CrewReleasesThatDifferOnlyInTheirCycle) {
    const TzCrewRelease before{L"2024-03-05", L"R1", L"A1", L"M1#1", 0};
    TzCrewRelease after = before;
    after.afterCycle = 3;
    EXPECT_EQ(gCrewReleaseKey(before), L"crew|2024-03-05|R1|A1|M1#1");
    // The key leaves the cycle out: releases with afterCycle 0 and 3 share one key, so code that
    // must tell them apart has to use qSameCrewRelease.
    EXPECT_EQ(gCrewReleaseKey(after), gCrewReleaseKey(before));
    EXPECT_FALSE(qSameCrewRelease(before, after));
    EXPECT_TRUE(qSameCrewRelease(after, after));
    TzCrewRelease otherCopy = after;
    otherCopy.moldInstanceId = L"M1#2";
    EXPECT_FALSE(qSameCrewRelease(after, otherCopy));
}

}  // namespace
}  // namespace schedule_records_test
