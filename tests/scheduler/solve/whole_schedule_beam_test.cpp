// The whole-schedule beam: its order with the machine-day penalty, the selection of distinct
// states, the final pick by objective, and its steps on machine K1 of the arm-choice fixture
// (a met state carried on, a day that loads nothing, children that replace a seeded day, and
// the cap on the result's trace lines).
#include "scheduler/solve/whole_schedule_beam.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/demand/job_exceptions.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/solve/whole_schedule_signatures.h"
#include "support/arm_choice_fixtures.h"
#include "support/one_load_days.h"

namespace whole_schedule_beam_test {
namespace {

TzMachineDay gDay(const std::wstring& date, const std::wstring& machineId, std::int32_t load = 0) {
    return zarntest::gOneLoadDay(date, machineId, load);
}

TzWholeScheduleState gState(std::int32_t scoreValue, std::size_t days) {
    TzWholeScheduleState state;
    state.score.scoreValue = scoreValue;
    for (std::size_t i = 0; i < days; ++i) state.machineDays.push_back(gDay(L"2024-03-0" + std::to_wstring(i + 4), L"K1"));
    return state;
}

TEST(WholeScheduleBeam, EachMachineDayCostsEightThousandInTheOrder) {
    struct Case {
        TzWholeScheduleState a, b;
        bool qBefore;
    };
    TzWholeScheduleState moreRequired = gState(100, 1), moreTotal = gState(100, 1), lessLate = gState(100, 1),
                         fewerChanges = gState(100, 1), moreSetups = gState(100, 1);
    moreRequired.score.requiredDemandCoveredGoodQty = 1;
    moreTotal.score.totalDemandCoveredGoodQty = 1;
    lessLate.score.lateRequiredDemandGoodQty = -1;
    fewerChanges.score.moldChangeoverCount = -1;
    moreSetups.score.setupPersistenceCount = 1;
    const std::vector<Case> cases = {
        {gState(1000 + 7999, 2), gState(1000, 1), false},
        {gState(1000 + 8001, 2), gState(1000, 1), true},
        {gState(1000 + 8000, 2), gState(1000, 1), false},  // equal keys: fewer machine days
        {gState(1000, 1), gState(1000 + 8000, 2), true},
        {gState(1000, 0), gState(1000, 1), true},          // no machine day counts as one
        {gState(1000, 0), gState(1001, 1), false},
        // The key wraps in 32 bits: the lowest score value less 8000 is a high key.
        {gState(std::numeric_limits<std::int32_t>::min(), 1), gState(0, 1), true},
        {moreRequired, moreTotal, true},
        {moreTotal, lessLate, true},
        {lessLate, fewerChanges, true},
        {fewerChanges, moreSetups, true},
        {moreSetups, gState(100, 1), true},
        {gState(100, 1), gState(100, 1), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(qWholeScheduleStateBefore(cases[i].a, cases[i].b), cases[i].qBefore) << "case " << i;
}

// Seven states, each on its own date; `qSameTradeoff` gives them all one trade-off signature
// (same figures and machine-day list) with distinct loads.
std::vector<TzWholeScheduleState> gSeven(bool qSameTradeoff) {
    std::vector<TzWholeScheduleState> states;
    for (std::int32_t i = 0; i < 7; ++i) {
        TzWholeScheduleState& state = states.emplace_back();
        state.score.scoreValue = 100 - i;
        state.machineDays = {qSameTradeoff ? gDay(L"2024-03-04", L"K1", i + 1)
                                           : gDay(L"2024-03-1" + std::to_wstring(i), L"K1", 1)};
    }
    return states;
}

std::vector<std::int32_t> gScores(const std::vector<TzWholeScheduleState>& states) {
    std::vector<std::int32_t> scores;
    for (const TzWholeScheduleState& state : states) scores.push_back(state.score.scoreValue);
    return scores;
}

TEST(WholeScheduleBeam, SelectionPrefersDistinctTradeoffsAndNeverKeepsOneScheduleTwice) {
    const std::vector<std::int32_t> bestSix{100, 99, 98, 97, 96, 95};
    EXPECT_EQ(gScores(gSelectWholeScheduleStates(gSeven(false), 6)), bestSix);
    EXPECT_EQ(gScores(gSelectWholeScheduleStates(gSeven(true), 6)), bestSix);

    // A distinct trade-off goes before a better state of a seen one; a state with the load
    // signature of a chosen one never comes in, whatever its trade-off.
    std::vector<TzWholeScheduleState> states = gSeven(true);
    states.resize(3);
    states[2].machineDays.push_back(gDay(L"2024-03-05", L"K1"));
    TzWholeScheduleState copy = states[0];
    copy.score.requiredDemandCoveredGoodQty = 9;
    states.insert(states.begin() + 1, copy);
    ASSERT_NE(gWholeScheduleTradeoffSignature(copy), gWholeScheduleTradeoffSignature(states[0]));
    EXPECT_EQ(gScores(gSelectWholeScheduleStates(states, 6)), (std::vector<std::int32_t>{100, 98, 99}));
    EXPECT_EQ(gScores(gSelectWholeScheduleStates(states, 2)), (std::vector<std::int32_t>{100, 98}));
}

TEST(WholeScheduleBeam, TheFinalPickPutsTheFirstLowestObjectiveFirst) {
    TzProblem problem;
    problem.objectiveRates.openedMachineDayCount = 4;
    problem.objectiveRates.moldChangeoverCount = 3;
    std::vector<TzWholeScheduleState> states;
    for (const auto& [changes, days] : std::vector<std::pair<std::int32_t, std::size_t>>{{2, 1}, {1, 2}, {3, 1}}) {
        TzWholeScheduleState& state = states.emplace_back();
        state.score.moldChangeoverCount = changes;
        for (std::size_t d = 0; d < days; ++d) state.machineDays.push_back(gDay(L"2024-03-0" + std::to_wstring(d + 4), L"K" + std::to_wstring(changes), 1));
    }
    EXPECT_EQ(gWholeScheduleObjective(problem, states[0]), 4 + 6);
    EXPECT_EQ(gWholeScheduleObjective(problem, states[1]), 8 + 3);
    // Equal objectives keep their order.
    std::vector<std::int32_t> changes;
    for (const TzWholeScheduleState& state : gWholeScheduleFinalStates(problem, states))
        changes.push_back(state.score.moldChangeoverCount);
    EXPECT_EQ(changes, (std::vector<std::int32_t>{2, 1, 3}));
    // A later state with a strictly lower objective moves to the front.
    problem.objectiveRates.openedMachineDayCount = 1;
    changes.clear();
    for (const TzWholeScheduleState& state : gWholeScheduleFinalStates(problem, states))
        changes.push_back(state.score.moldChangeoverCount);
    EXPECT_EQ(changes, (std::vector<std::int32_t>{1, 2, 3}));
    // At most three survive.
    states.push_back(states[0]);
    TzMachineDay other = states.back().machineDays[0];
    other.machineId = L"K9";
    states.back().machineDays.oReplace(0, other);
    EXPECT_EQ(gWholeScheduleFinalStates(problem, states).size(), 3u);
}

// K1 of the arm-choice fixture, configured in the problem, with mold X; `spiderMm` is the spider
// of its layout arm L, which stands alone unless the abstract arm A is kept.
struct TzBeamStepFixture {
    zarntest::TzArmChoiceFixture f;
    TzSolveSeed seed;

    TzBeamStepFixture(std::int64_t spiderMm, bool qAbstractArm, std::int32_t qty = 3) {
        f.config.arms[1].armSpec = zarntest::gBridgeArm(spiderMm);
        if (!qAbstractArm) f.config.arms.erase(f.config.arms.begin());
        f.config.cycleSlotCount = 2;
        f.problem.firstDate = f.config.date;
        f.problem.machineDayConfigs = {f.config};
        f.oMold(L"X", 2);
        f.oJob(L"J1", L"X", qty);
    }

    const TzMachineDayConfig& Config() const { return f.problem.machineDayConfigs[0]; }

    TzWholeScheduleState Initial() const {
        TzWholeScheduleState state;
        state.products = gQuantityState(f.problem, {}, {});
        state.jobStates = gJobStates(f.problem, state.products);
        state.carry = TzTimelineDateWalker(f.problem, TzFactoryScheduleCand{}).gCarry();
        return state;
    }
};

TEST(WholeScheduleBeam, AStateWhoseDemandIsMetIsCarriedOnWithoutASearch) {
    TzBeamStepFixture fixture(1500, true);
    TzWholeScheduleState met = fixture.Initial();
    for (TzJobState& job : met.jobStates) job.remainingGoodQty = 0;
    met.machineDays = {gDay(L"2024-03-04", L"K1", 1)};
    met.score.scoreValue = 12;
    TzResult result;
    TzWholeScheduleCounts counts;
    const std::vector<TzWholeScheduleState> kept =
        gWholeScheduleBeamStep(fixture.f.problem, fixture.Config(), {met}, fixture.seed, result, &counts);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].machineDays, met.machineDays);
    EXPECT_EQ(kept[0].score, met.score);
    EXPECT_EQ(counts.machineDayBeams, 0);
    EXPECT_TRUE(result.beamTraces.empty());
    EXPECT_TRUE(result.debugMachineDayCands.empty());
}

// The mold is larger than the only arm's spider: every candidate is refused, no machine-day
// candidate loads, and each state is kept once with the refused candidates counted.
TEST(WholeScheduleBeam, ADayThatLoadsNothingKeepsEachStateOnce) {
    TzBeamStepFixture fixture(300, false);
    const TzWholeScheduleState bare = fixture.Initial();
    TzWholeScheduleState planned = bare;
    planned.machineDays = {gDay(L"2024-03-04", L"K9", 1)};
    planned.score.rejectedCandidateCount = 2;
    for (const TzWholeScheduleState& state : {bare, planned}) {
        TzResult result;
        const std::vector<TzWholeScheduleState> kept =
            gWholeScheduleBeamStep(fixture.f.problem, fixture.Config(), {state}, fixture.seed, result);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].machineDays, state.machineDays);
        ASSERT_NE(kept[0].rejectedCandidates, nullptr);
        EXPECT_EQ(kept[0].rejectedCandidates->parent, nullptr);
        std::vector<TzArmLoadCandidate> rejected;
        oAppendChainCandidates(rejected, kept[0].rejectedCandidates);
        ASSERT_FALSE(rejected.empty());
        EXPECT_EQ(kept[0].score.rejectedCandidateCount,
                  state.score.rejectedCandidateCount + static_cast<std::int32_t>(rejected.size()));
        EXPECT_EQ(kept[0].acceptedCandidates, nullptr);
        EXPECT_FALSE(result.debugMachineDayCands.empty());
    }
}

// Children take the candidate's demand, machine day, figures and accepted candidates; with the
// day dispatched, the child's machine day takes the seeded day's place.
TEST(WholeScheduleBeam, ChildrenReplaceTheSeededDayOfADispatchedMachineDay) {
    for (const bool qDispatched : {false, true}) {
        TzBeamStepFixture fixture(1500, true);
        TzWholeScheduleState state = fixture.Initial();
        const TzMachineDay seeded = gConfiguredMachineDay(fixture.Config(), L"|stored");
        if (qDispatched) {
            fixture.seed.dispatchedMachineDays.insert({fixture.Config().date, L"K1"});
            state.machineDays = {seeded};
        }
        TzResult result;
        const std::vector<TzWholeScheduleState> kept =
            gWholeScheduleBeamStep(fixture.f.problem, fixture.Config(), {state}, fixture.seed, result);
        ASSERT_FALSE(kept.empty());
        for (const TzWholeScheduleState& child : kept) {
            if (child.machineDays == state.machineDays) continue;  // the day left empty
            ASSERT_EQ(child.machineDays.size(), 1u) << qDispatched;
            const TzMachineDay& day = child.machineDays[0];
            EXPECT_NE(day.machineDayId, seeded.machineDayId);
            EXPECT_EQ(day.date, fixture.Config().date);
            ASSERT_NE(child.acceptedCandidates, nullptr);
            EXPECT_EQ(child.acceptedCandidates->parent, nullptr);
            EXPECT_FALSE(child.acceptedCandidates->candidates.empty());
            EXPECT_LT(child.jobStates[0].remainingGoodQty, 3);
            EXPECT_GT(child.score.requiredDemandCoveredGoodQty, 0);
            EXPECT_EQ(child.score.totalDemandCoveredGoodQty, child.score.requiredDemandCoveredGoodQty);
        }
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                                [](const TzWholeScheduleState& s) { return s.acceptedCandidates != nullptr; }));
    }
}

TEST(WholeScheduleBeam, TracesBeyondTheCapAreOnlyCounted) {
    TzBeamStepFixture fixture(1500, true);
    const TzWholeScheduleState state = fixture.Initial();
    TzResult alone;
    gWholeScheduleBeamStep(fixture.f.problem, fixture.Config(), {state}, fixture.seed, alone);
    const std::size_t produced = alone.beamTraces.size();
    ASSERT_GE(produced, 2u);
    EXPECT_EQ(alone.summary.beamTraceOmittedCount, 0);

    TzResult full;
    full.beamTraces.resize(239);
    full.debugMachineDayCands.resize(240);
    gWholeScheduleBeamStep(fixture.f.problem, fixture.Config(), {state}, fixture.seed, full);
    ASSERT_EQ(full.beamTraces.size(), 240u);
    EXPECT_EQ(full.beamTraces[239], alone.beamTraces[0]);
    EXPECT_EQ(full.summary.beamTraceOmittedCount, static_cast<std::int32_t>(produced - 1));
    EXPECT_EQ(full.debugMachineDayCands.size(), 240u);
    EXPECT_EQ(full.summary.debugMachineDayCandOmittedCount, static_cast<std::int32_t>(alone.debugMachineDayCands.size()));
}

// The blocks by date read as a map of dates whatever order the dates are set in, and copies
// change apart.
TEST(WholeScheduleBeam, MoldBlocksByDateReadAsAMapOfDates) {
    std::mt19937 random(5);
    std::vector<std::pair<TzMoldBlocksByDate, std::map<std::wstring, std::int32_t>>> maps(1);
    for (int step = 0; step < 300; ++step) {
        auto [blocks, expected] = maps[random() % maps.size()];
        // Mostly later dates, as a solve sets them, now and then an earlier one.
        const std::wstring date = L"2024-03-" + std::to_wstring(10 + (step / 10 + random() % 3) % 60 -
                                                                 (random() % 8 == 0 ? random() % 20 : 0));
        const std::int32_t value = static_cast<std::int32_t>(random() % 9);
        blocks.oSet(date, value == 0 ? nullptr : std::make_shared<const TzMoldBlocks>(TzMoldBlocks{{1, {{L"X", value}}}}));
        expected[date] = value;
        maps.emplace_back(std::move(blocks), std::move(expected));
    }
    for (const auto& [blocks, expected] : maps) {
        for (int d = 0; d < 80; ++d) {
            const std::wstring date = L"2024-03-" + std::to_wstring(d);
            const auto found = expected.find(date);
            const TzMoldBlocks* held = blocks.gFind(date);
            if (found == expected.end() || found->second == 0) {
                EXPECT_EQ(held, nullptr) << std::string(date.begin(), date.end());
            } else {
                ASSERT_NE(held, nullptr) << std::string(date.begin(), date.end());
                EXPECT_EQ(held->at(1).at(L"X"), found->second);
            }
        }
    }
}

// K1 on three dates, with a seeded machine day of the third whose load on arm A names X#1.
struct TzSharedStepFixture {
    TzBeamStepFixture step{1500, true, 9};
    std::vector<TzMachineDayConfig> configs;
    TzFactoryScheduleCand seedCand;

    TzSharedStepFixture() {
        TzProblem& problem = step.f.problem;
        for (const std::wstring date : {L"2024-03-05", L"2024-03-06", L"2024-03-07"}) {
            TzMachineDayConfig config = step.f.config;
            config.date = date;
            configs.push_back(config);
        }
        problem.machineDayConfigs = configs;
        TzMachineDay seeded = gConfiguredMachineDay(problem.machineDayConfigs[2], L"|stored");
        TzArmLoad load;
        load.armId = L"A";
        load.moldQtys = {{L"X", 1, {L"X#1"}, false}};
        seeded.cycleSlots = {{1, {load}}};
        seedCand.machineDays = {seeded};
        step.seed.seedCand = seedCand;
        step.seed.dispatchedMachineDays.insert({seeded.date, seeded.machineId});
    }

    TzWholeScheduleState Initial(bool qShared) const {
        TzWholeScheduleState state = step.Initial();
        state.machineDays = TzMachineDayList(seedCand.machineDays);
        if (qShared) state.seedCopyNames = gFarCopyNames(step.f.problem, seedCand.machineDays);
        return state;
    }
};

// Each refusal's texts: its planner code, then its ids.
std::vector<std::vector<std::wstring>> gEvidenceTexts(const std::vector<TzRefusalEvidence>& evidence) {
    std::vector<std::vector<std::wstring>> texts;
    for (const TzRefusalEvidence& refusal : evidence) {
        std::vector<std::wstring>& own = texts.emplace_back(1, *refusal.plannerCode);
        for (const std::wstring* id : refusal.ids) own.push_back(*id);
        own.push_back(std::to_wstring(refusal.jobIdCount));
    }
    return texts;
}

// A solve's steps with the records they share (the candidates' parts pooled, indexes of the dates
// and of the seed, the carry walked over the nearer days with the seed's copy names) keep the
// same states, step after step, as steps that look everything up themselves. Steps that keep no
// refused candidates keep the same states with the refusals' evidence instead.
TEST(WholeScheduleBeam, StepsWithTheSolvesSharedRecordsKeepTheSameStates) {
    const TzSharedStepFixture fixture;
    const TzProblem& problem = fixture.step.f.problem;
    TzWholeSolveShared shared(problem, fixture.seedCand);
    TzWholeSolveShared evidenceShared(problem, fixture.seedCand, false);
    std::vector<TzWholeScheduleState> alone{fixture.Initial(false)}, together{fixture.Initial(true)},
        evidenceOnly{fixture.Initial(true)};
    TzResult aloneResult, togetherResult, evidenceResult;
    std::size_t refusals = 0;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        alone = gWholeScheduleBeamStep(problem, config, std::move(alone), fixture.step.seed, aloneResult);
        together = gWholeScheduleBeamStep(problem, config, std::move(together), fixture.step.seed, togetherResult,
                                          nullptr, nullptr, nullptr, false, &shared);
        evidenceOnly = gWholeScheduleBeamStep(problem, config, std::move(evidenceOnly), fixture.step.seed,
                                              evidenceResult, nullptr, nullptr, nullptr, false, &evidenceShared);
        ASSERT_EQ(together.size(), alone.size());
        ASSERT_EQ(evidenceOnly.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(evidenceOnly[i].machineDays, alone[i].machineDays);
            EXPECT_EQ(evidenceOnly[i].score, alone[i].score);
            EXPECT_EQ(evidenceOnly[i].rejectedCandidates, nullptr);
            std::vector<TzArmLoadCandidate> accepted, rejected;
            oAppendChainCandidates(accepted, evidenceOnly[i].acceptedCandidates);
            oAppendChainCandidates(rejected, alone[i].rejectedCandidates);
            std::vector<TzArmLoadCandidate> aloneAccepted;
            oAppendChainCandidates(aloneAccepted, alone[i].acceptedCandidates);
            EXPECT_EQ(accepted, aloneAccepted);
            TzEvidenceTexts texts;
            std::vector<TzRefusalEvidence> expected, kept;
            oAppendRefusalEvidence(expected, rejected, texts);
            oAppendChainEvidence(kept, evidenceOnly[i].refusalEvidence);
            EXPECT_EQ(gEvidenceTexts(kept), gEvidenceTexts(expected));
            refusals = std::max(refusals, kept.size());
            EXPECT_EQ(together[i].machineDays, alone[i].machineDays);
            EXPECT_EQ(together[i].carry, alone[i].carry);
            EXPECT_EQ(together[i].score, alone[i].score);
            ASSERT_EQ(together[i].jobStates.size(), alone[i].jobStates.size());
            for (std::size_t j = 0; j < alone[i].jobStates.size(); ++j) {
                EXPECT_EQ(together[i].jobStates[j].job, alone[i].jobStates[j].job);
                EXPECT_EQ(together[i].jobStates[j].remainingGoodQty, alone[i].jobStates[j].remainingGoodQty);
            }
            std::vector<TzArmLoadCandidate> a, b;
            oAppendChainCandidates(a, alone[i].acceptedCandidates);
            oAppendChainCandidates(a, alone[i].rejectedCandidates);
            oAppendChainCandidates(b, together[i].acceptedCandidates);
            oAppendChainCandidates(b, together[i].rejectedCandidates);
            EXPECT_EQ(b, a);
        }
    }
    EXPECT_EQ(togetherResult.beamTraces, aloneResult.beamTraces);
    EXPECT_EQ(evidenceResult.beamTraces, aloneResult.beamTraces);
    EXPECT_GT(refusals, 0u);
    // The carry walked past the first two dates, the third's seeded day naming the copies.
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(alone.front().carry.nextDate, L"2024-03-07");
}

// Kept candidates hold one instance of each equal layout answer and assessment, to the bit:
// answers that differ only in the sign of a zero stay apart.
TEST(WholeScheduleBeam, ThePoolKeepsOneInstanceOfEqualParts) {
    TqLayoutResult answer;
    answer.feasible = true;
    answer.placedCount = 2;
    answer.usedAreaMm2 = 0.0;
    TqLayoutResult negative = answer;
    negative.usedAreaMm2 = -0.0;
    TzLoadThermalAssessment assessment;
    assessment.thermalState = TzThermalState::Pass;
    assessment.standingDiagnostics = {{L"CODE", L"A finding.", L"K1", TzTimingDiagnosticSeverity::Note}};
    TzLoadThermalAssessment other = assessment;
    other.standingDiagnostics[0].message = L"Another finding.";

    const auto candidate = [](const TqLayoutResult& layout, const TzLoadThermalAssessment& thermal) {
        TzArmLoadCandidate made;
        made.layoutResult = layout;
        made.thermalAssessment = thermal;
        return made;
    };
    std::vector<TzArmLoadCandidate> first{candidate(answer, assessment), candidate(negative, other)};
    std::vector<TzArmLoadCandidate> second{candidate(answer, assessment), candidate(answer, other),
                                           candidate(negative, assessment)};
    const std::vector<TzArmLoadCandidate> firstBefore = first, secondBefore = second;
    TzCandidatePartsPool pool;
    pool.oShare(first);
    pool.oShare(second);
    EXPECT_EQ(first, firstBefore);
    EXPECT_EQ(second, secondBefore);
    EXPECT_TRUE(second[0].layoutResult.qSameInstance(first[0].layoutResult));
    EXPECT_TRUE(second[1].layoutResult.qSameInstance(first[0].layoutResult));
    EXPECT_TRUE(second[2].layoutResult.qSameInstance(first[1].layoutResult));
    EXPECT_FALSE(first[0].layoutResult.qSameInstance(first[1].layoutResult));
    EXPECT_TRUE(second[0].thermalAssessment.qSameInstance(first[0].thermalAssessment));
    EXPECT_TRUE(second[1].thermalAssessment.qSameInstance(first[1].thermalAssessment));
    EXPECT_TRUE(second[2].thermalAssessment.qSameInstance(first[0].thermalAssessment));
    EXPECT_FALSE(first[0].thermalAssessment.qSameInstance(first[1].thermalAssessment));
}

}  // namespace
}  // namespace whole_schedule_beam_test
