/*
 * Follows solver settings on their way to a running search: they are copied into options, the
 * search mode then raises floors and switches stages on, and the result yields a deadline made of
 * a clock limit, a step cap or both. Expiry is then checked by itself, against invented ticks, the
 * real steady clock and counted work steps. The step count belongs to the thread and carries over
 * from test to test, so a deadline is measured from the count at its creation and not from zero.
 */
#include "layout/options/layout_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "factory/layout_case.h"
#include "layout_state/layout_thread_state.h"

namespace layout_options_test {
namespace {

constexpr std::int64_t kNsPerMs = 1000000;

// What a deterministic search gets: no clock, but the work cap counted from now.
bool qUnarmedWithWorkCap(const tqlayout::TqSearchDeadline& d) {
    return !d.qArmed && d.expiresAtNs == 0 && d.workCapSteps == tqlayout::kLayoutSearchWorkCapSteps &&
           d.workStartSteps == tqlayout::gLayoutWorkStepCount;
}

// The mode comes in as a plain number and is cast, which lets a test pass values such as 3 or -1
// that stand for no known mode. Fields not set here keep their defaults.
TqLayoutOptions gOptions(std::int32_t mode, std::int32_t budgetMs, bool qStated, std::int32_t variants) {
    TqLayoutOptions options;
    options.searchProfile.mode = static_cast<TqSearchMode>(mode);
    options.searchProfile.timeBudgetMs = budgetMs;
    options.searchProfile.qTimeBudgetStated = qStated;
    options.searchProfile.maxSequenceVariants = variants;
    return options;
}

TEST(SolverOptions, DefaultSolveIsAFastDeterministicGreedySearchInChinese) {
    const TqLayoutOptions options = gLayoutOptionsFromSettings(TqSolverSettings{});
    EXPECT_TRUE(options.qCn);
    EXPECT_TRUE(options.searchProfile.qUseGreedy);
    EXPECT_FALSE(options.searchProfile.qUseSequenceVns);
    EXPECT_FALSE(options.searchProfile.qUseEvolutionaryDecoder);
    EXPECT_TRUE(options.searchProfile.qUseExactRadialAngles);
    EXPECT_TRUE(options.searchProfile.qDeterministic);

    const TqLayoutOptions effective = tqlayout::gOptionsWithSearchDefaults(options);
    EXPECT_EQ(effective, options);  // the defaults already stand on the fast floors
    EXPECT_EQ(tqlayout::gSearchModeName(effective), L"fast");
    EXPECT_EQ(effective.searchProfile.maxSequenceVariants, 6);
    EXPECT_EQ(effective.searchProfile.timeBudgetMs, 25);
    // The default profile is deterministic, so its budget of 25 ms arms no clock and the step cap
    // alone bounds the search.
    EXPECT_TRUE(qUnarmedWithWorkCap(tqlayout::gSearchDeadline(effective)));
}

// A case that says nothing about the search is solved "fast": without the VNS pack orders,
// the evolutionary decoder or the ejection search that either would switch on.
TEST(SolverOptions, ACaseWithoutSearchSolvesFastWithoutVnsOrEjection) {
    const std::string caseText =
        R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"model":"A","straightSpiderDiameterMm":2000},)"
        R"("molds":[{"name":"M","footprintXMm":400,"footprintZMm":500,"heightMm":300,"weightKg":10}]},)"
        R"("request":{"arm":{},"change":{}}})";
    TqFactory factory;
    TqSolverSettings settings;
    zarncli::gLayoutRequestFromJsonText(caseText, &settings, nullptr, factory);
    const TqLayoutOptions effective = tqlayout::gOptionsWithSearchDefaults(gLayoutOptionsFromSettings(settings));
    EXPECT_EQ(tqlayout::gSearchModeName(effective), L"fast");
    EXPECT_FALSE(effective.searchProfile.qUseSequenceVns);
    EXPECT_FALSE(effective.searchProfile.qUseEvolutionaryDecoder);
    EXPECT_TRUE(effective.searchProfile.qUseGreedy);
    // Compared as a whole with a default profile, so neither reading the case nor applying the
    // fast floors may have altered the search settings.
    EXPECT_EQ(effective.searchProfile, TqLayoutSearchProfile{});
}

TEST(SolverOptions, SettingsBecomeOptionsFieldForField) {
    TqSolverSettings settings;
    settings.qIsChinese = false;
    settings.ruleProfile.id = L"plant";
    settings.ruleProfile.qAllowInstalledMove = true;
    settings.ruleProfile.spacingWeight = 7;
    settings.ruleProfile.geometryOracleVersion = L"oracle";
    settings.ruleProfile.moldToMoldClearanceMinUm = 2000;
    settings.ruleProfile.moldToMoldClearanceTargetUm = 5000;
    settings.searchProfile.mode = TqSearchMode::deep;
    settings.searchProfile.randomSeed = 9;
    settings.searchProfile.qUseImportedRadialAngles = true;

    const TqLayoutOptions options = gLayoutOptionsFromSettings(settings);
    EXPECT_EQ(options.ruleProfile, settings.ruleProfile);
    // The profile arrives exactly as given although its mode is deep: floors and forced switches
    // come in only with gOptionsWithSearchDefaults, not with this copy.
    EXPECT_EQ(options.searchProfile, settings.searchProfile);
    EXPECT_FALSE(options.qCn);
    EXPECT_EQ(gMoldToMoldClearance(options.ruleProfile), (TqClearanceConstraint{2000, 5000}));
}

TEST(SolverOptions, ClearanceInForceIsTheLargerOfMinimumAndTargetAndNeverNegative) {
    struct Case {
        std::int64_t minimumUm, targetUm, inForceUm;
    };
    // The result is the largest of minimum, target and 0. A target of 0 leaves the minimum of 3000
    // in force, and -5 with -7 gives 0 instead of -5.
    for (const Case& c : {Case{2000, 5000, 5000}, Case{3000, 0, 3000}, Case{-5, -7, 0}, Case{0, 0, 0}}) {
        TqLayoutRuleProfile rules;
        rules.moldToMoldClearanceMinUm = c.minimumUm;
        rules.moldToMoldClearanceTargetUm = c.targetUm;
        EXPECT_EQ(tqlayout::gClearanceInForceUm(rules), c.inForceUm) << c.minimumUm << " " << c.targetUm;
    }
}

TEST(SolverOptions, SearchModesRaiseFloorsAndForceTheirSwitches) {
    struct Case {
        std::int32_t mode, budgetMs;
        bool qStated;
        std::int32_t variants;
        std::int32_t expectedBudgetMs, expectedVariants;
        bool qVns, qEvolutionary;
        const wchar_t* name;
    };
    // Fast has a floor of 6 variants and none for the budget, balanced has 60 ms and 11 variants,
    // deep has 250 ms and 16. Stating a budget lifts the budget floor only: balanced with a stated
    // 0 keeps 0 ms, yet its variants still go from 6 to 11.
    const Case cases[] = {
        {1, 0, false, 6, 60, 11, true, false, L"balanced"},    // unstated 0 is raised
        {1, 0, true, 6, 0, 11, true, false, L"balanced"},      // a stated budget wins
        {1, 25, false, 20, 60, 20, true, false, L"balanced"},  // variants only raised
        {2, 100, false, 6, 250, 16, true, true, L"deep"},      //
        {2, 300, false, 6, 300, 16, true, true, L"deep"},      // never lowered
        {2, 10, true, 30, 10, 30, true, true, L"deep"},        // stated below the floor
        {0, 0, false, 2, 0, 6, false, false, L"fast"},         // fast never raises the budget
        {0, 25, false, 9, 25, 9, false, false, L"fast"},       //
        {3, 0, false, 2, 0, 6, false, false, L"fast"},         // unknown modes are fast
        {-1, 0, false, 2, 0, 6, false, false, L"fast"},        //
        {0, 25, false, std::numeric_limits<std::int32_t>::min(), 25, 6, false, false, L"fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " budget " << c.budgetMs << " stated " << c.qStated
                                        << " variants " << c.variants);
        const TqLayoutOptions given = gOptions(c.mode, c.budgetMs, c.qStated, c.variants);
        const TqLayoutOptions effective = tqlayout::gOptionsWithSearchDefaults(given);
        EXPECT_EQ(effective.searchProfile.timeBudgetMs, c.expectedBudgetMs);
        EXPECT_EQ(effective.searchProfile.maxSequenceVariants, c.expectedVariants);
        EXPECT_EQ(effective.searchProfile.qUseSequenceVns, c.qVns);
        EXPECT_EQ(effective.searchProfile.qUseEvolutionaryDecoder, c.qEvolutionary);
        // The name is read from the options before the defaults are applied, so it follows from
        // the mode number and not from the raised values.
        EXPECT_EQ(tqlayout::gSearchModeName(given), c.name);
        // Everything the floors do not govern travels unchanged.
        TqLayoutOptions rest = effective;
        // Once these four fields are set back, the options must equal the given ones. The mode is
        // not among the four, so an unknown mode 3 has to come through as 3 and may not be
        // rewritten to 0, even though it is treated as fast.
        rest.searchProfile.timeBudgetMs = given.searchProfile.timeBudgetMs;
        rest.searchProfile.maxSequenceVariants = given.searchProfile.maxSequenceVariants;
        rest.searchProfile.qUseSequenceVns = given.searchProfile.qUseSequenceVns;
        rest.searchProfile.qUseEvolutionaryDecoder = given.searchProfile.qUseEvolutionaryDecoder;
        EXPECT_EQ(rest, given);
    }
}

TEST(SolverOptions, ForcedSwitchesCannotBeTurnedOffAndOthersStayOn) {
    // A mode can switch stages on but not off: deep restores both switches after they were cleared
    // by hand, while fast keeps the ones the caller set.
    TqLayoutOptions deep = gOptions(2, 25, false, 6);
    deep.searchProfile.qUseSequenceVns = false;
    deep.searchProfile.qUseEvolutionaryDecoder = false;
    EXPECT_TRUE(tqlayout::gOptionsWithSearchDefaults(deep).searchProfile.qUseSequenceVns);
    EXPECT_TRUE(tqlayout::gOptionsWithSearchDefaults(deep).searchProfile.qUseEvolutionaryDecoder);

    TqLayoutOptions fast = gOptions(0, 25, false, 6);
    fast.searchProfile.qUseSequenceVns = true;
    fast.searchProfile.qUseEvolutionaryDecoder = true;
    // The 6 variants already meet the fast floor and fast has no budget floor, so nothing at all
    // may change here.
    EXPECT_EQ(tqlayout::gOptionsWithSearchDefaults(fast), fast);
}

TEST(SolverOptions, DeadlineArmsOnlyForATimedSearchOfAtLeastOneMillisecond) {
    struct Case {
        std::int32_t mode, budgetMs;
        bool qStated, qDeterministic;
        std::int64_t expectedMs;  // 0: not armed
    };
    const Case cases[] = {
        {1, 0, false, false, 60},  // the balanced floor gives 60 ms
        {1, 0, true, false, 0},    // a stated 0 stays 0: no deadline
        {0, 1, false, false, 1},   // the smallest budget that arms
        {0, -5, false, false, 0},  // a negative budget: no deadline
        {2, 100, false, true, 0},  // deterministic: no deadline
        {0, std::numeric_limits<std::int32_t>::max(), true, false, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " budget " << c.budgetMs);
        TqLayoutOptions options = gOptions(c.mode, c.budgetMs, c.qStated, 6);
        options.searchProfile.qDeterministic = c.qDeterministic;
        // The deadline reads the clock somewhere between these two readings, which brackets its
        // expiry without sleeping or guessing a tolerance. For 60 ms it must lie between before +
        // 60000000 and after + 60000000 ns.
        const std::int64_t before = tqlayout::gSteadyNowNs();
        const tqlayout::TqSearchDeadline deadline =
            tqlayout::gSearchDeadline(tqlayout::gOptionsWithSearchDefaults(options));
        const std::int64_t after = tqlayout::gSteadyNowNs();
        // The step cap is set whether or not the clock is armed.
        EXPECT_EQ(deadline.workCapSteps, tqlayout::kLayoutSearchWorkCapSteps);
        if (c.expectedMs == 0) {
            EXPECT_TRUE(qUnarmedWithWorkCap(deadline));
            continue;
        }
        ASSERT_TRUE(deadline.qArmed);
        // The product needs 64 bits: the largest budget, 2147483647 ms, comes to about 2.1e15 ns.
        EXPECT_GE(deadline.expiresAtNs, before + c.expectedMs * kNsPerMs);
        EXPECT_LE(deadline.expiresAtNs, after + c.expectedMs * kNsPerMs);
    }
}

TEST(SolverOptions, DeadlineExpiresAtItsExactTick) {
    const tqlayout::TqSearchDeadline armed{true, 5000};
    // Expiry is inclusive: the search may still run at tick 4999 and is over at 5000 itself.
    EXPECT_FALSE(tqlayout::qSearchExpiredAt(&armed, 4999));
    EXPECT_TRUE(tqlayout::qSearchExpiredAt(&armed, 5000));
    EXPECT_TRUE(tqlayout::qSearchExpiredAt(&armed, 5001));

    const tqlayout::TqSearchDeadline unarmed{false, 5000};
    // Tick 9000 lies past 5000, so only the cleared flag keeps this deadline open. A null pointer
    // means that there is no deadline, and it never expires.
    EXPECT_FALSE(tqlayout::qSearchExpiredAt(&unarmed, 9000));
    EXPECT_FALSE(tqlayout::qSearchExpiredAt(nullptr, 9000));
    EXPECT_FALSE(tqlayout::qSearchExpired(nullptr));

    // Against the real clock: a deadline already reached, and one an hour away.
    const tqlayout::TqSearchDeadline reached{true, tqlayout::gSteadyNowNs()};
    // The steady clock does not run backwards and an equal tick counts as expired, so this holds
    // even if the clock has not moved since the deadline was made.
    EXPECT_TRUE(tqlayout::qSearchExpired(&reached));
    const tqlayout::TqSearchDeadline later{true, tqlayout::gSteadyNowNs() + 3600 * 1000 * kNsPerMs};
    EXPECT_FALSE(tqlayout::qSearchExpired(&later));
    // An expiry of 0 is what gSearchDeadline leaves in an unarmed deadline, so it has to read as
    // no time limit and not as a moment long past.
    const tqlayout::TqSearchDeadline reachedUnarmed{false, 0};
    EXPECT_FALSE(tqlayout::qSearchExpired(&reachedUnarmed));
}

TEST(SolverOptions, WorkCapExpiresADeadlineAtItsStepCount) {
    // Counted from the thread's count when the deadline was made, armed or not.
    tqlayout::oCountLayoutWork(123);
    // The members are, in order, the armed flag, the expiry tick, the step cap and the step count
    // at the start.
    const tqlayout::TqSearchDeadline capped{false, 0, 10, tqlayout::gLayoutWorkStepCount};
    const tqlayout::TqSearchDeadline armedCapped{true, tqlayout::gSteadyNowNs() + 3600 * 1000 * kNsPerMs, 10,
                                                 tqlayout::gLayoutWorkStepCount};
    tqlayout::oCountLayoutWork(9);
    EXPECT_EQ(tqlayout::gSearchWorkSteps(capped), 9u);
    EXPECT_FALSE(tqlayout::qSearchExpired(&capped));
    EXPECT_FALSE(tqlayout::qSearchExpired(&armedCapped));
    // The form that takes a tick honours the cap too, so a cleared flag turns off the clock but
    // not the step limit.
    EXPECT_FALSE(tqlayout::qSearchExpiredAt(&capped, 0));
    // The tenth step reaches the cap, and reaching it is enough: 9 of 10 steps is still open, 10
    // of 10 has expired.
    tqlayout::oCountLayoutWork(1);
    EXPECT_TRUE(tqlayout::qSearchExpired(&capped));
    // The clock of this one still has about an hour to run, so the cap alone ends it.
    EXPECT_TRUE(tqlayout::qSearchExpired(&armedCapped));
    EXPECT_TRUE(tqlayout::qSearchExpiredAt(&capped, 0));
    // Without a cap, counted work never expires a deadline.
    const tqlayout::TqSearchDeadline uncapped{false, 0, 0, 0};
    EXPECT_FALSE(tqlayout::qSearchExpired(&uncapped));
}

TEST(SolverOptions, SolverTextFollowsTheLanguageFlag) {
    // Options built by default have qCn set, so the first text is returned until the flag is
    // cleared.
    TqLayoutOptions options;
    EXPECT_EQ(tqlayout::gSolverTx(options, L"\u6a21\u5177", L"mold"), L"\u6a21\u5177");
    options.qCn = false;
    EXPECT_EQ(tqlayout::gSolverTx(options, L"\u6a21\u5177", L"mold"), L"mold");
    EXPECT_EQ(tqlayout::gSolverTx(options, L"", L"mold"), L"mold");
    EXPECT_EQ(tqlayout::gSolverTx(options, L"\u6a21\u5177", L""), L"");
}

}  // namespace
}  // namespace layout_options_test
