// The first cycle bounds of a machine day's arms, and the key under which the layout solver's
// answers for an arm are kept.
#include "scheduler/solve/arm_cycle_bounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scheduler/solve/layout_bridge.h"

namespace {

TEST(ArmCycleBounds, DeclaredTurnsCountOnlyWhenAskedAndBelowTheSlots) {
    struct Case {
        std::int32_t slots;
        std::int32_t declaredTurns;
        bool qUseDeclared;
        std::int32_t limit;
    };
    const Case cases[] = {
        {8, 6, true, 6}, {8, 6, false, 8}, {8, 7, true, 7}, {8, 8, true, 8},
        {8, 0, true, 8}, {8, -2, true, 8}, {1, 1, true, 1}, {0, 1, true, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.slots) + " slots, " + std::to_string(entry.declaredTurns) + " turns");
        TzMachineDayConfig config;
        config.cycleSlotCount = entry.slots;
        config.declaredTurnsPerArm = entry.declaredTurns;
        config.arms.resize(3);
        config.arms[0].armId = L"A1";
        config.arms[1].armId = L"A2";
        config.arms[1].qAvailable = false;
        config.arms[2].armId = L"A3";
        const std::vector<TzArmCycleBound> expected{{L"A1", entry.limit}, {L"A3", entry.limit}};
        EXPECT_EQ(gInitialArmCycleBounds(config, entry.qUseDeclared), expected);
    }
}

TEST(SchedulerLayoutCacheKey, EqualInputsShareAKeyAndAnyChangeMakesANewOne) {
    TzProblem problem;
    TqArmSpec spec;
    spec.model = L"RS-1800";
    spec.spiderDiameterUm = 1800000;
    spec.maxLoadWeightKg = 400.5;
    const std::wstring key = gSchedulerLayoutCacheKey(problem, spec, {L"M1"}, {2});
    EXPECT_EQ(gSchedulerLayoutCacheKey(TzProblem(problem), TqArmSpec(spec), {L"M1"}, {2}), key);

    const std::vector<std::function<std::wstring()>> changes = {
        [&] {
            TqArmSpec other = spec;
            other.maxLoadWeightKg = 400.25;
            return gSchedulerLayoutCacheKey(problem, other, {L"M1"}, {2});
        },
        [&] {
            TqArmSpec other = spec;
            other.spiders.push_back({TqSpiderSide::Lower, 900000, -200000});
            return gSchedulerLayoutCacheKey(problem, other, {L"M1"}, {2});
        },
        [&] {
            TqArmSpec other = spec;
            other.offsetArmRiserHeightsUm = {0, 100000};
            return gSchedulerLayoutCacheKey(problem, other, {L"M1"}, {2});
        },
        [&] { return gSchedulerLayoutCacheKey(problem, spec, {L"M1"}, {3}); },
        [&] { return gSchedulerLayoutCacheKey(problem, spec, {L"M2"}, {2}); },
        [&] { return gSchedulerLayoutCacheKey(problem, spec, {}, {}); },
        [&] {
            TzProblem other = problem;
            other.layoutSearchProfile.timeBudgetMs += 1;
            return gSchedulerLayoutCacheKey(other, spec, {L"M1"}, {2});
        },
        [&] {
            TzProblem other = problem;
            other.layoutRuleProfile.qRequireEnvelope = !other.layoutRuleProfile.qRequireEnvelope;
            return gSchedulerLayoutCacheKey(other, spec, {L"M1"}, {2});
        },
        [&] {
            TzProblem other = problem;
            other.moldToMoldClearance.targetUm = 5000;
            return gSchedulerLayoutCacheKey(other, spec, {L"M1"}, {2});
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(changes[i](), key);
    }
    // Texts that join alike stay apart.
    EXPECT_NE(gSchedulerLayoutCacheKey(problem, spec, {L"ab", L"c"}, {1, 1}),
              gSchedulerLayoutCacheKey(problem, spec, {L"a", L"bc"}, {1, 1}));
}

TEST(SchedulerLayoutChecks, PlaceNothingUntilAnswersAreInstalled) {
    const TzProblem problem;
    const TqArmSpec spec;
    const TqLayoutResult empty = gCheckSchedulerEmptyArmLoad(problem, spec, {L"M1"}, {3});
    EXPECT_FALSE(empty.feasible);
    EXPECT_EQ(empty.placedCount, 0);
    EXPECT_FALSE(gCheckSchedulerSingleMoldPartialArmLoad(problem, spec, L"M1", 2, empty).feasible);

    oInstallEmptyArmLoadCheck([](const TzProblem&, const TqArmSpec&, const std::vector<std::wstring>&,
                                 const std::vector<std::int32_t>& counts) {
        TqLayoutResult result;
        result.feasible = true;
        result.placedCount = counts.front();
        return result;
    });
    EXPECT_EQ(gCheckSchedulerEmptyArmLoad(problem, spec, {L"M1"}, {3}).placedCount, 3);
    oInstallEmptyArmLoadCheck({});
    EXPECT_EQ(gCheckSchedulerEmptyArmLoad(problem, spec, {L"M1"}, {3}).placedCount, 0);
}

}  // namespace
