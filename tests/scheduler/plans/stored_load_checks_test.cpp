// The checks of a stored load against the current problem, in their order and with their
// texts, and the load pass that refuses the plan or takes molds and loads off.
#include "scheduler/plans/stored_load_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/timing/load_thermal.h"
#include "support/stored_plan_fixtures.h"

namespace stored_load_checks_test {
namespace {

using zarntest::gDispatchOf;
using zarntest::gStoredLoad;

// Passes every check: M4 is named by no start of the load, but product P4 has it.
TzStoredPlanLoadEntry gValid() { return gStoredLoad(L"A", 2, {{L"M3", 1}, {L"M4", 1}}, {{L"P1", L"M3", 3}}); }

// Takes the expected text from the thermal assessment itself, so the thermal case checks that the
// rejection passes on the first error message, whatever its wording. The assessment must fail for
// this load, or the case would prove nothing.
std::wstring gFirstThermalError(const TzProblem& problem, const TzStoredPlanLoadEntry& load) {
    const TzLoadThermalAssessment assessment =
        gAssessLoadThermalWindows(problem, load.machineId, load.molds, load.date);
    EXPECT_EQ(assessment.thermalState, TzThermalState::Fail);
    // Diagnostics of lower severity may come before the error and are passed over.
    for (const TzTimingDiagnostic& diagnostic : gLoadThermalDiagnostics(assessment)) {
        if (diagnostic.severity == TzTimingDiagnosticSeverity::Error) return diagnostic.message;
    }
    // Reached only when no diagnostic is an error. The empty text then makes the comparison fail
    // for any rejection that has a message.
    return L"";
}

TEST(StoredLoadChecks, EachCheckInOrderWithItsTexts) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    // One load and the rejection it must get. The mold id stays empty where the fault is reported
    // for the load as a whole and not for one mold.
    struct Case {
        const char* name;
        TzStoredPlanLoadEntry load;
        bool qDuplicate;
        const wchar_t* code;  // null: the load passes
        std::wstring message;
        const wchar_t* moldId;
    };
    // Applies a change to a fresh valid load, so the rejection comes from that change alone and no
    // case affects another.
    const auto changed = [](auto change) {
        TzStoredPlanLoadEntry load = gValid();
        change(load);
        return load;
    };
    // Built outside the table because it is needed twice: as the load under test and as the input
    // for the expected message.
    const TzStoredPlanLoadEntry thermal = gStoredLoad(L"A", 2, {{L"M3", 1}, {L"D", 1}}, {{L"P1", L"M3", 3}});
    const Case cases[] = {
        {"valid", gValid(), false, nullptr, L"", L""},
        {"1 duplicate", gValid(), true, L"stored_load_duplicate",
         L"The arm already has a mold group in this cycle slot.", L""},
        {"2 no machine day", changed([](auto& l) { l.date = L"2024-03-07"; }), false,
         L"EDIT_TARGET_MACHINE_DAY_UNKNOWN", L"The stored machine-day is not configured.", L""},
        {"3 closed day", changed([](auto& l) { l.date = L"2024-03-06"; }), false,
         L"EDIT_TARGET_MACHINE_DAY_UNAVAILABLE", L"The stored machine-day is closed.", L""},
        {"4 unknown arm", changed([](auto& l) { l.armId = L"Q"; }), false, L"EDIT_TARGET_ARM_UNKNOWN",
         L"The stored arm is not configured on this machine-day.", L""},
        {"5 closed arm", changed([](auto& l) { l.armId = L"C"; }), false, L"EDIT_TARGET_ARM_UNAVAILABLE",
         L"The stored arm is unavailable.", L""},
        {"6 cycle beyond the slots", changed([](auto& l) { l.cycleIndex = 5; }), false,
         L"EDIT_TARGET_CYCLE_OUT_OF_RANGE", L"The stored cycle is outside the machine-day's slots.", L""},
        {"6 cycle 0", changed([](auto& l) { l.cycleIndex = 0; }), false, L"EDIT_TARGET_CYCLE_OUT_OF_RANGE",
         L"The stored cycle is outside the machine-day's slots.", L""},
        {"7 no molds", changed([](auto& l) { l.molds.clear(); }), false, L"EDIT_NO_MOLD_QTY",
         L"A stored load must contain a mold group.", L""},
        {"8 unknown mold", changed([](auto& l) { l.molds[1].moldId = L"Z"; }), false, L"EDIT_MOLD_UNKNOWN",
         L"A stored mold is not defined in the problem.", L"Z"},
        {"9 count 0 before an unknown mold", changed([](auto& l) {
             // Two faults in two entries: M3 has count 0 and the second mold is unknown. The count
             // is reported, so the entries are checked one after the other and not all ids before
             // all counts.
             l.molds[0].qty = 0;
             l.molds[1].moldId = L"Z";
         }),
         false, L"EDIT_MOLD_QTY_INVALID", L"Stored mold counts must be positive.", L""},
        {"10 counts beyond the integer range", changed([](auto& l) {
             // Each count fits a signed 32-bit integer, but their sum of 2,200,000,000 is above
             // its limit of 2,147,483,647. The sum must be caught as out of range, not wrap to a
             // negative number.
             l.molds = {{L"M3", 2000000000, {}, false}, {L"M3", 200000000, {}, false}};
         }),
         false, L"EDIT_MOLD_QTY_INVALID", L"Stored mold counts exceed the engine integer range.", L""},
        {"11 product stated twice", changed([](auto& l) { l.products.push_back(l.products[0]); }), false,
         L"stored_product_duplicate", L"A product and its source mold are stated once per load.", L""},
        {"12 starts 0 of an unknown product", changed([](auto& l) {
             // The product is unknown and its starts are 0. The starts are reported, which fixes
             // the order of these two checks.
             l.products[0] = {L"PZ", L"M3", 0};
         }),
         false, L"stored_product_starts_invalid", L"Product starts must be positive.", L""},
        {"13 unknown product", changed([](auto& l) { l.products[0].productId = L"PZ"; }), false,
         L"stored_product_unknown", L"A stored product is not defined in the problem.", L""},
        {"14 product of a mold not in the load", changed([](auto& l) { l.products[0].moldId = L"X"; }), false,
         L"stored_product_mold_mismatch", L"A stored product must name a mold in its load.", L""},
        {"15 mold no product has", changed([](auto& l) { l.molds[1].moldId = L"N"; }), false,
         L"stored_product_starts_invalid", L"A load's product starts must account for its mold copies.", L""},
        {"16 sharing rule", changed([](auto& l) { l.molds[1].moldId = L"X"; }), false, L"process_class_mismatch",
         L"Sharing rule neutral-process-class refuses M3 with X: processClass P1 against P2.", L""},
        {"17 thermal window", thermal, false, L"process_window_conflict", gFirstThermalError(problem, thermal), L""},
        {"named copies of the load's molds", changed([](auto& l) {
             // Each entry has count 1 and names one existing copy. The copy need not be the first
             // one: M3#2 passes without M3#1.
             l.molds[0].moldInstanceIds = {L"M3#2"};
             l.molds[1].moldInstanceIds = {L"M4#1"};
         }),
         false, nullptr, L"", L""},
        {"a copy the mold does not have", changed([](auto& l) { l.molds[1].moldInstanceIds = {L"M9"}; }), false,
         L"stored_copy_unknown", L"The stored copy M9 is not a copy of mold M4.", L"M4"},
        {"a copy id with a blank", changed([](auto& l) { l.molds[0].moldInstanceIds = {L"M3#1 "}; }), false,
         L"stored_copy_unknown", L"The stored copy M3#1  is not a copy of mold M3.", L"M3"},
        {"a copy of another mold", changed([](auto& l) { l.molds[0].moldInstanceIds = {L"M4#1"}; }), false,
         L"stored_copy_unknown", L"The stored copy M4#1 is not a copy of mold M3.", L"M3"},
        {"a copy named twice, before the count of copies", changed([](auto& l) {
             // Three copies of M3 are also more than the mold has, as the last case shows. The
             // repeated id must be reported first, since it is the more exact reason.
             l.molds[0] = {L"M3", 3, {L"M3#1", L"M3#2", L"M3#1"}, false};
         }),
         false, L"stored_copy_repeated", L"The stored copy M3#1 is named twice in this load.", L"M3"},
        {"a copy named by two entries of its mold", changed([](auto& l) {
             // The ids are unique within each entry, and M4#2 appears only once in each. The
             // search for repeats must therefore span all entries of the mold.
             l.molds.push_back({L"M4", 1, {L"M4#2"}, false});
             l.molds[1].moldInstanceIds = {L"M4#2"};
         }),
         false, L"stored_copy_repeated", L"The stored copy M4#2 is named twice in this load.", L"M4"},
        {"18 copies", changed([](auto& l) { l.molds[0].qty = 3; }), false, L"mold_capacity_exceeded",
         L"The stored group exceeds the available physical mold copies.", L"M3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TzStoredLoadRejection> rejection = gStoredLoadRejection(problem, c.load, c.qDuplicate);
        if (c.code == nullptr) {
            EXPECT_FALSE(rejection.has_value());
            continue;
        }
        // Must stop the test here, since the lines below read through the optional.
        ASSERT_TRUE(rejection.has_value());
        EXPECT_EQ(rejection->reasonCode, c.code);
        EXPECT_EQ(rejection->message, c.message);
        EXPECT_EQ(rejection->moldId, c.moldId);
        // The rejection repeats the position as stored, even when that position does not exist,
        // such as the date 2024-03-07 or arm Q.
        EXPECT_EQ(rejection->date, c.load.date);
        EXPECT_EQ(rejection->armId, c.load.armId);
        EXPECT_EQ(rejection->cycleIndex, c.load.cycleIndex);
        // The sharing part is read for every rejection, so it must be present in each, but it is
        // filled in only when a sharing rule refuses. The code is wrapped in a string because
        // comparing two plain pointers would compare addresses.
        EXPECT_EQ(rejection->sharing->qExplained, std::wstring(c.code) == L"process_class_mismatch");
    }
    // Each of the two large counts alone is in range.
    TzStoredPlanLoadEntry large = gValid();
    large.molds[0].qty = 2000000000;
    // 2,000,000,000 passes the range check and goes on to the last check, where it exceeds the
    // physical copies.
    EXPECT_EQ(gStoredLoadRejection(problem, large, false)->reasonCode, L"mold_capacity_exceeded");
}

TEST(StoredLoadChecks, ThePassRefusesWithoutTakeOffAndAtProtectedPositions) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    // M3 and its product are fine, and only Z is unknown. With take-off and no protection the load
    // could lose Z alone; here it must refuse the whole plan.
    const TzStoredPlanLoadEntry bad = gStoredLoad(L"B", 3, {{L"Z", 1}, {L"M3", 1}}, {{L"P1", L"M3", 1}});
    const std::vector<TzProductionLogLine> log = {gDispatchOf(L"L1", {bad})};
    const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(log);
    // The two rounds refuse for different reasons: first because take-off is off, then because
    // dispatch L1 covers the position although take-off is on.
    for (const bool qTakeOff : {false, true}) {
        SCOPED_TRACE(qTakeOff);
        TzResult result;
        std::vector<TzStoredPlanLoadEntry> accepted;
        EXPECT_FALSE(qPassStoredLoads(result, accepted, problem, {gValid(), bad},
                                      qTakeOff ? protection : std::vector<TzProductionLogLine>{}, {}, qTakeOff));
        // Loads that passed before the refusal stay in the list, so a caller must look at the
        // return value before using it.
        EXPECT_EQ(accepted, (std::vector{gValid()}));
        EXPECT_TRUE(result.qStoredPlanRejected);
        EXPECT_EQ(result.storedPlanRejection.reasonCode, L"EDIT_MOLD_UNKNOWN");
        EXPECT_EQ(result.storedPlanRejection.message, qTakeOff
                                                          ? L"Dispatch L1 protects this position. A stored mold is "
                                                            L"not defined in the problem."
                                                          : L"A stored mold is not defined in the problem.");
        // A protected load is not stripped of its failing mold before the refusal.
        EXPECT_TRUE(result.takenOff.empty());
    }
}

TEST(StoredLoadChecks, TakeOffRemovesFailingMoldsThenWholeLoads) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    // Z is taken off first, and the rest is checked again: 3 copies of M3 are too many, so M3 goes
    // too. One load gives two entries and ends up empty.
    const TzStoredPlanLoadEntry twoFaults = gStoredLoad(L"A", 1, {{L"Z", 1}, {L"M3", 3}}, {{L"P1", L"M3", 1}});
    // Shares arm A and cycle 2 with the valid load. The one that comes later in the list is the
    // duplicate, so the order of the input matters.
    const TzStoredPlanLoadEntry duplicate = gStoredLoad(L"A", 2, {{L"M4", 1}});
    // The fault lies in the product and names no mold, so the whole load is taken off.
    TzStoredPlanLoadEntry unknownProduct = gStoredLoad(L"B", 1, {{L"M4", 1}}, {{L"PZ", L"M4", 1}});
    // Only X is held elsewhere. M4 stays with its product P4, while PX must go along with X, or
    // the rest would state a product of a mold no longer in the load.
    TzStoredPlanLoadEntry partly = gStoredLoad(L"B", 2, {{L"M4", 1}, {L"X", 1}}, {{L"P4", L"M4", 1}, {L"PX", L"X", 1}});
    partly.molds[1].moldInstanceIds = {L"X#1"};
    const TzStoredPlanLoadEntry productTwice =
        gStoredLoad(L"B", 3, {{L"M4", 1}}, {{L"P4", L"M4", 1}, {L"P4", L"M4", 2}});
    // N has no product that accounts for it. This rejection is about the load as a whole, so M3 is
    // taken off as well although its own product is stated.
    const TzStoredPlanLoadEntry unaccounted = gStoredLoad(L"B", 4, {{L"M3", 1}, {L"N", 1}}, {{L"P1", L"M3", 1}});
    // The dispatch is on R2 while the tested loads are on R1. It therefore protects none of their
    // positions and affects them only through the copy X#1 it holds in the same cycle of the same
    // day.
    const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(
        {gDispatchOf(L"L1", {[] {
                         TzStoredPlanLoadEntry held = gStoredLoad(L"A", 2, {{L"X", 1}}, {}, L"2024-03-05", L"R2");
                         held.molds[0].moldInstanceIds = {L"X#1"};
                         return held;
                     }()},
                     L"2024-03-05", L"R2")});
    TzResult result;
    std::vector<TzStoredPlanLoadEntry> accepted;
    // The protected positions and the held copies are separate arguments drawn from the same
    // dispatch: the first forbid taking a load off, the second make a mold fail.
    EXPECT_TRUE(qPassStoredLoads(result, accepted, problem,
                                 {twoFaults, gValid(), duplicate, unknownProduct, partly, productTwice, unaccounted},
                                 protection, gDispatchedCopies(protection), true));
    EXPECT_FALSE(result.qStoredPlanRejected);
    // Of seven loads two remain: the valid one unchanged, and the one on arm B in cycle 2 without
    // X and PX.
    EXPECT_EQ(accepted, (std::vector{gValid(), gStoredLoad(L"B", 2, {{L"M4", 1}}, {{L"P4", L"M4", 1}})}));

    struct Entry {
        const wchar_t* code;
        std::vector<TzMoldQty> molds;
    };
    // Entries follow the order of the input loads, and within a load the order of removal. Six
    // loads give seven entries because the first gives two.
    const std::vector<Entry> expected = {
        {L"EDIT_MOLD_UNKNOWN", gStoredLoad(L"A", 1, {{L"Z", 1}}).molds},
        {L"mold_capacity_exceeded", gStoredLoad(L"A", 1, {{L"M3", 3}}).molds},
        {L"stored_load_duplicate", duplicate.molds},
        {L"stored_product_unknown", unknownProduct.molds},
        {L"mold_copy_held", {partly.molds[1]}},
        {L"stored_product_duplicate", productTwice.molds},
        {L"stored_product_starts_invalid", unaccounted.molds},
    };
    ASSERT_EQ(result.takenOff.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result.takenOff[i].reasonCode, expected[i].code);
        EXPECT_EQ(result.takenOff[i].molds, expected[i].molds);
    }
    // Entry 4 is the held copy. Its message names the free copy that was sought and the machine,
    // arm and cycle where X#1 is mounted.
    EXPECT_EQ(result.takenOff[4].message,
              L"No free copy of X on 2024-03-05, cycle 2: X#1 is still mounted on R2 arm A "
              L"in cycle 2.");
}

// A load whose only mold a dispatch holds is listed once, by that mold, not again as a load without
// a mold group.
TEST(StoredLoadChecks, ALoadWhollyHeldByADispatchIsListedOnce) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    // X is the only mold, so nothing is left once it is taken off. Checking the empty rest as a
    // load would add a second entry with EDIT_NO_MOLD_QTY.
    TzStoredPlanLoadEntry wholly = gStoredLoad(L"B", 2, {{L"X", 1}}, {{L"PX", L"X", 1}});
    wholly.molds[0].moldInstanceIds = {L"X#1"};
    // Holds the same copy on R2 in the same cycle, so the position of the tested load on R1 is not
    // itself protected.
    TzStoredPlanLoadEntry held = gStoredLoad(L"A", 2, {{L"X", 1}}, {}, L"2024-03-05", L"R2");
    held.molds[0].moldInstanceIds = {L"X#1"};
    const std::vector<TzProductionLogLine> protection =
        gResolveDispatchProtection({gDispatchOf(L"L1", {held}, L"2024-03-05", L"R2")});
    TzResult result;
    std::vector<TzStoredPlanLoadEntry> accepted;
    EXPECT_TRUE(qPassStoredLoads(result, accepted, problem, {wholly, gValid()}, protection,
                                 gDispatchedCopies(protection), true));
    EXPECT_EQ(accepted, std::vector{gValid()});
    // Must stop the test if the list is empty, since entry 0 is read next.
    ASSERT_EQ(result.takenOff.size(), 1u);
    EXPECT_EQ(result.takenOff[0].reasonCode, L"mold_copy_held");
    EXPECT_EQ(result.takenOff[0].molds, wholly.molds);
}

// A copy the mold does not have refuses the plan, or with take-off takes its mold off the load.
TEST(StoredLoadChecks, AWrongCopyRefusesThePlanOrTakesItsMoldOff) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    TzStoredPlanLoadEntry load = gValid();
    load.molds[0].moldInstanceIds = {L"M3#1"};
    // M3#1 is a real copy of M3, so only the M4 entry is at fault and the other must survive
    // take-off.
    load.molds[1].moldInstanceIds = {L"M9"};
    for (const bool qTakeOff : {false, true}) {
        SCOPED_TRACE(qTakeOff);
        TzResult result;
        std::vector<TzStoredPlanLoadEntry> accepted;
        // With take-off the pass succeeds and without it the plan is refused, so the expected
        // return value is the flag itself.
        EXPECT_EQ(qPassStoredLoads(result, accepted, problem, {load}, {}, {}, qTakeOff), qTakeOff);
        EXPECT_EQ(result.qStoredPlanRejected, !qTakeOff);
        if (!qTakeOff) {
            EXPECT_EQ(result.storedPlanRejection.reasonCode, L"stored_copy_unknown");
            EXPECT_EQ(result.storedPlanRejection.message, L"The stored copy M9 is not a copy of mold M4.");
            continue;
        }
        ASSERT_EQ(result.takenOff.size(), 1u);
        EXPECT_EQ(result.takenOff[0].reasonCode, L"stored_copy_unknown");
        // The entry keeps the mold as it was stored, with the wrong copy id M9, so the reader of
        // the list can see what was asked for.
        EXPECT_EQ(result.takenOff[0].molds, std::vector<TzMoldQty>{load.molds[1]});
        ASSERT_EQ(accepted.size(), 1u);
        // M3 keeps its named copy. The load still passes without M4 because its one product start
        // names M3.
        EXPECT_EQ(accepted[0].molds, std::vector<TzMoldQty>{load.molds[0]});
    }
}

}  // namespace
}  // namespace stored_load_checks_test
