// The scheduler layout bridge against the real layout solver over small fixtures: the key of a
// question, the settings a problem gives, the clearance retry, the partial and empty-arm fit
// tests, layout continuity, the memo, and the factory each question is built over. Every
// feasible answer is held to the end-to-end layout answer checks.
#include "scheduler/solve/layout_bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "layout/memo/layout_answer_bytes.h"
#include "layout/memo/layout_memo.h"
#include "layout/entry/layout_solver.h"
#include "support/layout_fixtures.h"
#include "support/scheduler_layout_fixtures.h"
#include "support/user_locale.h"

namespace layout_bridge_test {
namespace {

using zarntest::gBridgeArm;
using zarntest::gFirstCopy;

// Boxes of 300, 400 and 500 mm with eight copies each; on a 1600 mm spider five 400 mm boxes
// fit only at the minimum clearance, and five 500 mm boxes not at all; on 1800 mm four 500 mm
// boxes fit and a fifth does not.
TzProblem gProblem() {
    TzProblem problem = zarntest::gLayoutBridgeProblem();
    for (const std::int64_t size : {300, 400, 500}) zarntest::oAddBoxMold(problem, L"B" + std::to_wstring(size), size, size, 8);
    return problem;
}

// Holds every feasible answer to the end-to-end checks before handing it on.
TqLayoutResult gChecked(const TzProblem& problem, const TqArmSpec& arm, const std::vector<TqMold>& molds,
                        const std::vector<std::int32_t>& counts, TqLayoutResult answer) {
    for (const std::string& fault : zarntest::gBridgeAnswerFaults(problem, arm, molds, counts, answer)) {
        ADD_FAILURE() << fault;
    }
    return answer;
}

TqLayoutResult gSolved(const TzProblem& problem, const TqArmSpec& arm, const std::vector<TqMold>& molds,
                       const std::vector<std::int32_t>& counts) {
    return gChecked(problem, arm, molds, counts, gSolveSchedulerLayout(problem, arm, molds, counts));
}

TqLayoutResult gEmptyArm(const TzProblem& problem, const TqArmSpec& arm, const std::vector<TqMold>& molds,
                         const std::vector<std::int32_t>& counts) {
    return gChecked(problem, arm, molds, counts, gCheckSchedulerEmptyArmLoad(problem, arm, molds, counts));
}

struct TqPose {
    std::int64_t xUm;
    std::int64_t yUm;
    std::int32_t angle;
    bool qUpper;
    bool operator==(const TqPose&) const = default;
};

// Poses by rect mold index, upper spider first.
std::map<std::int32_t, TqPose> gPoses(const TqLayoutResult& layout) {
    std::map<std::int32_t, TqPose> poses;
    for (const TqFootprintRect& r : layout.upperPlacedRects) poses[r.moldIndex] = {r.xUm, r.yUm, r.angleMilliDeg, true};
    for (const TqFootprintRect& r : layout.lowerPlacedRects) poses[r.moldIndex] = {r.xUm, r.yUm, r.angleMilliDeg, false};
    return poses;
}

// The poses in rect order, upper spider first.
std::vector<TqPose> gPosesInRectOrder(const TqLayoutResult& layout) {
    std::vector<TqPose> poses;
    for (const TqFootprintRect& r : layout.upperPlacedRects) poses.push_back({r.xUm, r.yUm, r.angleMilliDeg, true});
    for (const TqFootprintRect& r : layout.lowerPlacedRects) poses.push_back({r.xUm, r.yUm, r.angleMilliDeg, false});
    return poses;
}

TEST(SchedulerLayoutBridge, TheKeyWritesEveryFieldOfTheQuestion) {
    const TzProblem problem = gProblem();
    const std::vector<TqMold> molds = {gFirstCopy(problem, L"B500"), gFirstCopy(problem, L"B300")};
    const TqTestNumberLocale userLocale;
    EXPECT_EQ(gSchedulerLayoutCacheKey(problem, gBridgeArm(1800), molds, {2, 0}),
              L"zarn.scheduler.layout-cache.v2|"
              L"0|7:RS-1800|4647503709213818880|0|0|0|1800000|300000|0|0|0|0|0|0|0|"
              L"17:default_layout_v1|1|1|0|1|1|0|1000000|1000|100|20|0|23:zarn.geometry.oracle.v1|"
              L"20000|40000|"
              L"0|25|0|6|1|1|0|0|1|0|0|0|1|0|"
              L"2|"
              L"2|4:B500|6:B500#1|500000|500000|300000|4621819117588971520|0|0:|0:|0|"
              L"0|4:B300|6:B300#1|300000|300000|300000|4621819117588971520|0|0:|0:|0|");

    // The order of the lists is part of the question; a count of 0 is written but adds no copy.
    const std::vector<TqMold> swapped = {molds[1], molds[0]};
    EXPECT_NE(gSchedulerLayoutCacheKey(problem, gBridgeArm(1800), swapped, {0, 2}),
              gSchedulerLayoutCacheKey(problem, gBridgeArm(1800), molds, {2, 0}));
    EXPECT_NE(gSchedulerLayoutCacheKey(problem, gBridgeArm(1800), {molds[0]}, {2}),
              gSchedulerLayoutCacheKey(problem, gBridgeArm(1800), molds, {2, 0}));
    TqFactory factory;
    TqLayoutRequest request;
    oBuildSchedulerLayoutRequest(factory, request, gBridgeArm(1800), molds, {2, 0});
    EXPECT_EQ(request.addITqMolds, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(factory.moldManager.gSize(), 2);
    ASSERT_NE(factory.machineManager.gMachine(L"SchedulerLayoutMachine"), nullptr);
    EXPECT_EQ(request.arm, (TqArmRef{0, 0}));

    // The workbook row takes no part; the clamped clearance and the real numbers' bits do.
    TqArmSpec row = gBridgeArm(1800);
    row.rowExcel = 17;
    EXPECT_EQ(gSchedulerLayoutCacheKey(problem, row, {}, {}), gSchedulerLayoutCacheKey(problem, gBridgeArm(1800), {}, {}));
    TzProblem clamped = problem;
    clamped.moldToMoldClearance = {-5000, -1};
    EXPECT_NE(gSchedulerLayoutCacheKey(clamped, row, {}, {}).find(L"|0|0|0|25|"), std::wstring::npos);
    TqArmSpec heavier = gBridgeArm(1800);
    heavier.maxLoadWeightKg = std::nextafter(500.0, 600.0);
    EXPECT_NE(gSchedulerLayoutCacheKey(problem, heavier, {}, {}), gSchedulerLayoutCacheKey(problem, row, {}, {}));
    EXPECT_THROW(gSchedulerLayoutCacheKey(problem, row, molds, {1}), std::logic_error);
}

TEST(SchedulerLayoutBridge, SettingsAreTheDefaultsOverlaidWithTheProblemsProfiles) {
    TzProblem problem = gProblem();
    TqSolverSettings defaults;
    defaults.searchProfile = TzProblem{}.layoutSearchProfile;
    EXPECT_EQ(gSchedulerLayoutSettings(TzProblem{}), defaults);

    problem.layoutRuleProfile.id = L"plant_rules";
    problem.layoutRuleProfile.qRequireEnvelope = false;
    problem.layoutRuleProfile.spacingWeight = 7;
    problem.layoutRuleProfile.geometryOracleVersion = L"oracle.v9";
    // The rule profile's own clearance is not the problem's: only the problem's counts.
    problem.layoutRuleProfile.moldToMoldClearanceMinUm = 99000;
    problem.layoutSearchProfile.mode = TqSearchMode::balanced;
    problem.layoutSearchProfile.timeBudgetMs = 60;
    problem.layoutSearchProfile.qTimeBudgetStated = true;
    const struct {
        TqClearanceConstraint given;
        std::int64_t minimumUm;
        std::int64_t targetUm;
    } clearances[] = {{{20000, 40000}, 20000, 40000}, {{-5000, 3000}, 0, 3000}, {{30000, 10000}, 30000, 30000},
                      {{-5000, -7000}, 0, 0}};
    for (const auto& c : clearances) {
        problem.moldToMoldClearance = c.given;
        const TqSolverSettings settings = gSchedulerLayoutSettings(problem);
        TqLayoutRuleProfile rules = problem.layoutRuleProfile;
        rules.moldToMoldClearanceMinUm = c.minimumUm;
        rules.moldToMoldClearanceTargetUm = c.targetUm;
        EXPECT_EQ(settings.ruleProfile, rules);
        EXPECT_EQ(settings.searchProfile, problem.layoutSearchProfile);
        EXPECT_EQ(settings.qIsChinese, TqSolverSettings{}.qIsChinese);
    }
}

TEST(SchedulerLayoutBridge, AnAnswerInfeasibleAtTheTargetIsSolvedOnceMoreAtTheMinimum) {
    const zarntest::TqCountedLayoutSolves solves;
    TzProblem problem = gProblem();
    const TqArmSpec arm = gBridgeArm(1600);
    const std::vector<TqMold> b400 = {gFirstCopy(problem, L"B400")};
    const std::vector<TqMold> b500 = {gFirstCopy(problem, L"B500")};

    // Five 400 mm boxes fit only at the minimum: the second answer is feasible and yellow.
    std::uint64_t before = solves.gTotal();
    const TqLayoutResult atMinimum = gSolved(problem, arm, b400, {5});
    EXPECT_EQ(solves.gTotal() - before, 2u);
    EXPECT_TRUE(atMinimum.feasible);
    EXPECT_EQ(atMinimum.placedCount, 5);
    const TqClearanceMetrics& metrics = atMinimum.clearanceMetrics;
    EXPECT_EQ(metrics.minAllowed, 20000);
    EXPECT_EQ(metrics.target, 40000);
    EXPECT_EQ(metrics.solveClearance, 20000);
    EXPECT_TRUE(metrics.qMeetsHardMinimum);
    EXPECT_FALSE(metrics.qMeetsTarget);
    // The empty-arm test has no retry.
    EXPECT_FALSE(gEmptyArm(problem, arm, b400, {5}).feasible);

    // Five 500 mm boxes fit at neither: the second answer stands, infeasible too.
    before = solves.gTotal();
    const TqLayoutResult neither = gSolved(problem, arm, b500, {5});
    EXPECT_EQ(solves.gTotal() - before, 2u);
    EXPECT_FALSE(neither.feasible);
    EXPECT_EQ(neither.clearanceMetrics.solveClearance, 20000);
    EXPECT_EQ(neither.clearanceMetrics.target, 40000);

    // With the target not above the minimum there is no second solve.
    for (const TqClearanceConstraint clearance : {TqClearanceConstraint{20000, 20000}, TqClearanceConstraint{20000, 5000}}) {
        problem.moldToMoldClearance = clearance;
        before = solves.gTotal();
        EXPECT_FALSE(gSolved(problem, arm, b500, {5}).feasible);
        EXPECT_EQ(solves.gTotal() - before, 1u);
    }
}

TEST(SchedulerLayoutBridge, PartialLoadOfOneMold) {
    const TzProblem problem = gProblem();
    const TqArmSpec arm = gBridgeArm(1800);
    const TqMold& mold = gFirstCopy(problem, L"B500");
    // Four of five placed: the four places are kept and only verified.
    const TqLayoutResult five = gEmptyArm(problem, arm, {mold}, {5});
    ASSERT_FALSE(five.feasible);
    ASSERT_EQ(five.placedCount, 4);
    const TqLayoutResult four =
        gChecked(problem, arm, {mold}, {4}, gCheckSchedulerSingleMoldPartialArmLoad(problem, arm, mold, 4, five));
    EXPECT_TRUE(four.feasible);
    EXPECT_EQ(gPosesInRectOrder(four), gPosesInRectOrder(five));

    // A previous layout of n - 1 placements, or no copy at all, falls back to the empty-arm test.
    EXPECT_EQ(gLayoutAnswerBytes(gCheckSchedulerSingleMoldPartialArmLoad(problem, arm, mold, 5, five)),
              gLayoutAnswerBytes(gCheckSchedulerEmptyArmLoad(problem, arm, {mold}, {5})));
    EXPECT_EQ(gLayoutAnswerBytes(gCheckSchedulerSingleMoldPartialArmLoad(problem, arm, mold, 0, five)),
              gLayoutAnswerBytes(gCheckSchedulerEmptyArmLoad(problem, arm, {mold}, {0})));
}

TEST(SchedulerLayoutBridge, ContinuityKeepsThePosesOfCarriedCopies) {
    const TzProblem problem = gProblem();
    const TqArmSpec arm = gBridgeArm(1800);
    const TqMold& b300 = gFirstCopy(problem, L"B300");
    const std::vector<TzMoldQty> two = {{L"B300", 2, {}, false}};
    const std::vector<TzMoldQty> three = {{L"B300", 1, {}, false}, {L"B300", 2, {}, false}};
    const TqLayoutResult previousTwo = gSolved(problem, arm, {b300}, {2});
    const TqLayoutResult previousThree = gSolved(problem, arm, {b300}, {3});
    ASSERT_TRUE(previousTwo.feasible && previousThree.feasible);

    // One copy more: the two carried copies keep their poses, the third is placed around them.
    TqLayoutResult grown = gSolved(problem, arm, {b300}, {3});
    ASSERT_TRUE(qApplySchedulerContinuityLayout(grown, problem, arm, three, previousTwo, two));
    gChecked(problem, arm, {b300, b300, b300}, {1, 1, 1}, grown);
    const std::vector<TqPose> carried = gPosesInRectOrder(previousTwo);
    const std::map<std::int32_t, TqPose> grownPoses = gPoses(grown);
    ASSERT_EQ(grownPoses.size(), 3u);
    EXPECT_EQ(grownPoses.at(0), carried[0]);
    EXPECT_EQ(grownPoses.at(1), carried[1]);

    // One copy fewer: the first two previous places in rect order are kept, the last is free.
    TqLayoutResult shrunk = gSolved(problem, arm, {b300}, {2});
    ASSERT_TRUE(qApplySchedulerContinuityLayout(shrunk, problem, arm, two, previousThree, three));
    gChecked(problem, arm, {b300, b300}, {1, 1}, shrunk);
    const std::vector<TqPose> before = gPosesInRectOrder(previousThree);
    const std::map<std::int32_t, TqPose> shrunkPoses = gPoses(shrunk);
    EXPECT_EQ(shrunkPoses, (std::map<std::int32_t, TqPose>{{0, before[0]}, {1, before[1]}}));

    // Refused: another riser height, a previous layout that is not whole, and no shared mold.
    const TqLayoutResult independent = gSolved(problem, arm, {b300}, {3});
    const struct {
        const char* name;
        std::function<void(TqLayoutResult&)> change;
        std::vector<TzMoldQty> load;
    } refusals[] = {
        {"another riser height", [](TqLayoutResult& previous) { previous.offsetArmRiserHeightUm = 150000; }, three},
        {"previous not feasible", [](TqLayoutResult& previous) { previous.feasible = false; }, three},
        {"previous not whole", [](TqLayoutResult& previous) { previous.requestedCount += 1; }, three},
        {"no shared mold", [](TqLayoutResult&) {}, {{L"B400", 1, {}, false}}},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        TqLayoutResult previous = previousTwo;
        refusal.change(previous);
        TqLayoutResult layout = independent;
        EXPECT_FALSE(qApplySchedulerContinuityLayout(layout, problem, arm, refusal.load, previous, two));
        EXPECT_EQ(gLayoutAnswerBytes(layout), gLayoutAnswerBytes(independent));
    }
}

TEST(SchedulerLayoutBridge, ContinuityConstraintsTakeTheNextFreeCopyOfEachMold) {
    TzProblem problem = gProblem();
    // The second free B300 copy is one whose geometry authorises no manual angle.
    const std::vector<TqMold> molds = {gFirstCopy(problem, L"B300"), gFirstCopy(problem, L"B400"),
                                       zarntest::gMissingAssetMold()};
    const std::map<std::wstring, std::vector<std::int32_t>> indexes = {{L"B300", {0, 2}}, {L"B400", {1}}};
    std::map<std::wstring, std::int32_t> used;
    const std::vector<std::wstring> previousIds = {L"B400", L"B300", L"B500", L"B300", L"B300"};
    std::vector<TqFootprintRect> rects(5);
    for (std::int32_t i = 0; i < 5; ++i) {
        rects[static_cast<std::size_t>(i)].moldIndex = i;
        rects[static_cast<std::size_t>(i)].xUm = 1000 * i;
        rects[static_cast<std::size_t>(i)].yUm = -1000 * i;
        rects[static_cast<std::size_t>(i)].angleMilliDeg = i == 0 ? 90000 : 45000;
    }
    std::vector<TqPlacementConstraint> constraints;
    oAppendSchedulerContinuityConstraints(constraints, indexes, used, molds, previousIds, rects, false);
    // A permitted angle is "exact", an angle the native box's shape authorises "exactManualPose",
    // and one that nothing authorises stays "exact". B500 is not in the new load; the third
    // B300 rect finds no free copy.
    const std::vector<TqPlacementConstraint> expected = {
        {1, -1, 90000, false, 0, 0, kTqPlacementExact},
        {0, -1, 45000, false, 1000, -1000, kTqPlacementExactAuthorized},
        {2, -1, 45000, false, 3000, -3000, kTqPlacementExact},
    };
    EXPECT_EQ(constraints, expected);
    EXPECT_EQ(used, (std::map<std::wstring, std::int32_t>{{L"B300", 2}, {L"B400", 1}}));
}

TEST(SchedulerLayoutBridge, AnswersAreTheSameWithTheMemoOffColdAndWarm) {
    const TzProblem problem = gProblem();
    const TqArmSpec arm = gBridgeArm(1600);
    const std::vector<TqMold> molds = {gFirstCopy(problem, L"B400"), gFirstCopy(problem, L"B300")};
    const std::vector<std::function<TqLayoutResult()>> questions = {
        [&] { return gCheckSchedulerEmptyArmLoad(problem, arm, molds, {2, 3}); },
        [&] { return gSolveSchedulerLayout(problem, arm, molds, {4, 1}); },
        [&] {
            const TqLayoutResult previous = gCheckSchedulerEmptyArmLoad(problem, arm, {molds[0]}, {5});
            return gCheckSchedulerSingleMoldPartialArmLoad(problem, arm, molds[0], previous.placedCount, previous);
        },
    };
    for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(i);
        oSetLayoutMemoBudget(0, 4);
        const std::string off = gLayoutAnswerBytes(questions[i]());
        const zarntest::TqCountedLayoutSolves solves;
        const std::string cold = gLayoutAnswerBytes(questions[i]());
        const std::uint64_t hits = gLayoutMemo().gCounters().resultHits;
        const std::string warm = gLayoutAnswerBytes(questions[i]());
        EXPECT_GT(gLayoutMemo().gCounters().resultHits, hits);
        EXPECT_EQ(cold, off);
        EXPECT_EQ(warm, off);
    }
}

TEST(SchedulerLayoutBridge, AQuestionsOwnFactoryAnswersAsACopyOfTheProblemsFactoryWould) {
    const TzProblem problem = gProblem();
    const std::vector<TqMold> molds = {gFirstCopy(problem, L"B400"), gFirstCopy(problem, L"B300")};
    const TqSolverSettings settings = gSchedulerLayoutSettings(problem);
    // Only the factory indexes of the end placements and diagnostics differ: they name copies
    // of a throwaway factory either way.
    const auto gOwnIndexes = [&](TqLayoutResult answer) {
        const std::int32_t offset = problem.factory.moldManager.gSize();
        for (TqMoldPlacement& placement : answer.endPlacements) placement.iTqMold -= offset;
        for (TqLayoutDiagnostic& diagnostic : answer.diagnostics) {
            if (diagnostic.moldIndex >= 0) diagnostic.moldIndex -= offset;
        }
        return gLayoutAnswerBytes(answer);
    };
    const struct {
        std::int64_t spider;
        std::vector<std::int32_t> counts;
        bool qFits;
    } cases[] = {{1800, {3, 2}, true}, {1800, {1, 1}, true}, {1800, {0, 2}, true}, {1400, {3, 2}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spider);
        const TqArmSpec arm = gBridgeArm(c.spider);
        TqFactory copy = problem.factory;
        TqLayoutRequest request;
        oBuildSchedulerLayoutRequest(copy, request, arm, molds, c.counts);
        const TqLayoutSolver solver(copy);
        TqLayoutResult emptyOverCopy;
        EXPECT_EQ(solver.qCanFitEmptyArmLoad(request, &emptyOverCopy, &settings), c.qFits);
        EXPECT_EQ(gOwnIndexes(emptyOverCopy), gLayoutAnswerBytes(gEmptyArm(problem, arm, molds, c.counts)));
        if (!c.qFits) continue;
        // A feasible first answer: the bridge makes no second solve either.
        EXPECT_EQ(gOwnIndexes(solver.gSolve(request, &settings)),
                  gLayoutAnswerBytes(gSolved(problem, arm, molds, c.counts)));
    }
}

}  // namespace
}  // namespace layout_bridge_test
