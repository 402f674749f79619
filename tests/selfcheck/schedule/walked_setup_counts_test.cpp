// The walked recount of a candidate's setup counters on hand-made candidates: each date starts
// from its projected opening (known plate, known bare arm or not known), idle cycles keep the
// plate, loads are taken in cycle order whatever their listing order, and only changes and kept
// plates are held against the candidate's counters.
#include "selfcheck/schedule/setup_counts/walked_setup_counts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zarncli {
namespace walked_setup_counts_test {
namespace {

// One load of arm A of machine K1: a date, a cycle and a plate of one-copy molds (none: idle).
struct TqLoadRow {
    const wchar_t* date;
    std::int32_t cycle;
    std::vector<std::wstring> molds;
};

// An opening of arm A on a date: absent (no timeline), not known, or known with these molds.
struct TqOpeningRow {
    const wchar_t* date;
    bool qKnown;
    std::vector<std::wstring> molds;
};

TzFactoryScheduleCand gCandidate(const std::vector<TqLoadRow>& loads, const std::vector<TqOpeningRow>& openings) {
    TzFactoryScheduleCand candidate;
    TzArmSchedule arm;
    arm.machineId = L"K1";
    arm.armId = L"A";
    for (const TqLoadRow& row : loads) {
        TzArmCycleLoad load;
        load.date = row.date;
        load.cycleIndex = row.cycle;
        for (const std::wstring& mold : row.molds) load.armLoad.moldQtys.push_back({mold, 1, {}, false});
        arm.cycleLoadSeq.push_back(load);
    }
    candidate.machineSchedules.emplace_back().armSchedules.push_back(arm);
    for (const TqOpeningRow& row : openings) {
        TzMachineTimeline& timeline = candidate.timelines.emplace_back();
        timeline.date = row.date;
        timeline.machineId = L"K1";
        TzCarrierDayAllocation& allocation = timeline.carrierAllocations[{row.date, L"K1", L"A"}];
        allocation.mountedKnown = row.qKnown;
        for (const std::wstring& mold : row.molds) allocation.mountedAtOpening.push_back({mold + L"-1", mold});
    }
    return candidate;
}

struct TqWalkRow {
    const char* name;
    std::vector<TqLoadRow> loads;
    std::vector<TqOpeningRow> openings;
    TqCliWalkedSetupCounts expected;  // changes, kept plates, mounts, unknown openings, counted
};

const wchar_t* const kDay = L"2026-09-07";
const wchar_t* const kNextDay = L"2026-09-08";

TEST(WalkedSetupCounts, EachLoadFallsIntoTheRowItsDaysOpeningAndHeldPlateGive) {
    const std::vector<TqLoadRow> keptAcrossIdle = {{kDay, 1, {L"A"}}, {kDay, 2, {}}, {kDay, 3, {L"A"}}};
    const std::vector<TqWalkRow> rows = {
        {"nothing to walk", {}, {}, {0, 0, 0, 0, 0}},
        {"idle cycles only", {{kDay, 1, {}}, {kDay, 2, {}}}, {{kDay, true, {}}}, {0, 0, 0, 0, 0}},
        {"a known A:1 opening keeps the plate through the idle cycle", keptAcrossIdle, {{kDay, true, {L"A"}}},
         {0, 2, 0, 0, 2}},
        {"a known bare opening is one mount", keptAcrossIdle, {{kDay, true, {}}}, {0, 1, 1, 0, 2}},
        {"an opening not known is never taken for bare", keptAcrossIdle, {{kDay, false, {L"A"}}}, {0, 1, 0, 1, 2}},
        {"a date without a timeline is not known either", keptAcrossIdle, {}, {0, 1, 0, 1, 2}},
        {"another plate, and another copy count, are changes",
         {{kDay, 1, {L"A"}}, {kDay, 2, {L"B"}}, {kDay, 3, {L"B", L"B"}}}, {{kDay, true, {L"A"}}},
         {2, 1, 0, 0, 3}},
        // Walked as listed, B would change the opening and A would change B back.
        {"loads listed out of cycle order are walked in cycle order",
         {{kDay, 3, {L"B"}}, {kDay, 1, {L"A"}}, {kDay, 2, {L"A"}}}, {{kDay, true, {L"A"}}}, {1, 2, 0, 0, 3}},
        {"a new date starts from its own opening, not the last load",
         {{kDay, 1, {L"A"}}, {kNextDay, 1, {L"A"}}}, {{kDay, true, {L"A"}}, {kNextDay, true, {}}}, {0, 1, 1, 0, 2}},
        // Walked as listed, the second load of the first date would start that date afresh.
        {"dates listed out of order are walked in date order",
         {{kDay, 1, {L"A"}}, {kNextDay, 1, {L"B"}}, {kDay, 2, {L"A"}}}, {{kDay, true, {}}, {kNextDay, true, {}}},
         {0, 1, 2, 0, 3}},
    };
    for (const TqWalkRow& row : rows) {
        EXPECT_EQ(gWalkedSetupCounts(gCandidate(row.loads, row.openings)), row.expected) << row.name;
    }
}

TEST(WalkedSetupCounts, TheFirstTimelineOfTheDateAndMachineGivesTheOpening) {
    TzFactoryScheduleCand candidate = gCandidate({{kDay, 1, {L"A"}}}, {{kDay, true, {L"A"}}, {kDay, true, {}}});
    EXPECT_EQ(gWalkedSetupCounts(candidate).keptPlates, 1);
    // Another machine's timeline of the date, listed first, is passed over.
    candidate.timelines.front().machineId = L"K2";
    EXPECT_EQ(gWalkedSetupCounts(candidate).mounts, 1);
}

TEST(WalkedSetupCounts, OnlyChangesAndKeptPlatesAreHeldAgainstTheCountersAndTheWalkIsNamedFirst) {
    TzFactoryScheduleCand candidate =
        gCandidate({{kDay, 1, {L"A"}}, {kDay, 2, {L"A"}}, {kDay, 3, {L"B"}}}, {{kDay, true, {}}});
    candidate.score.moldChangeoverCount = 1;
    candidate.score.setupPersistenceCount = 1;
    TqCliErrorList errors;
    oExpectWalkedSetupCounts(L"agrees", candidate, errors);  // one mount besides, never compared
    EXPECT_TRUE(errors.empty());

    candidate.score.moldChangeoverCount = 0;
    candidate.score.setupPersistenceCount = 12;
    oExpectWalkedSetupCounts(L"case.json stored", candidate, errors);
    EXPECT_EQ(errors, (TqCliErrorList{L"case.json stored: the walk counted 1 changes and 1 kept plates, the counter 0 "
                                      L"and 12"}));

    errors.clear();
    oExpectWalkedSetupCounts(L"empty", TzFactoryScheduleCand{}, errors);
    EXPECT_TRUE(errors.empty());
}

TEST(WalkedSetupCounts, HoldingALoadLeavesItsPlateKnownAndAnIdleCycleLeavesTheArmAsItWas) {
    TqCliHeldPlate held;
    EXPECT_EQ(oHoldSetupLoad(held, L""), 1);
    EXPECT_EQ(held, TqCliHeldPlate{});
    EXPECT_EQ(oHoldSetupLoad(held, L"A:1"), 2);
    EXPECT_EQ(held, (TqCliHeldPlate{true, L"A:1"}));
    EXPECT_EQ(oHoldSetupLoad(held, L"A:2"), 5);
    EXPECT_EQ(held, (TqCliHeldPlate{true, L"A:2"}));
}

}  // namespace
}  // namespace walked_setup_counts_test
}  // namespace zarncli
