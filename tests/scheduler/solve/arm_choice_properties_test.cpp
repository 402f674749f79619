// Properties of the choices of an arm over random beam states: 3 to 12 molds of 1 to 3 copies,
// random demand on own or shared products, molds of two materials that may not share an arm,
// random heating windows, copies blocked, used or held on another arm, and the two arms of the
// fixture (one without layout geometry, one solved by the real layout solver).
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/solve/arm_candidate_choices.h"
#include "support/arm_choice_fixtures.h"

namespace arm_choice_properties_test {
namespace {

using zarntest::TzArmChoiceFixture;

// One round's random input, filled by oRandomDay and then read by gArmCandidateChoices for both
// fixture arms in turn. oCheckChoices recomputes the limits from the same day, through gFreeCopies
// and the sharing decisions, instead of trusting the choices. The day must therefore stay
// unchanged between the call and the check, which is why the check takes it as const. Cache,
// candidate counter and rejected list live outside it, in the test's round.
struct RandomDay {
    TzArmChoiceFixture fixture;
    TzBeamState beam;
    TzCycleLoadsByArm cycleLoads;
    TzUsedQtyByMold used;
    std::int32_t cycleIndex = 1;
};

void oRandomDay(RandomDay& day, std::mt19937& random) {
    // Inclusive at both ends. All draws come from one generator, so adding, removing or moving a
    // draw changes every later day of the seeded sequence.
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    TzArmChoiceFixture& f = day.fixture;
    const int molds = pick(3, 12);
    std::vector<std::wstring> moldIds;
    f.problem.scheduleRuleProfile.sharingRules = {zarntest::gMaterialSharingRule()};
    f.problem.moldTransferLagSlots = pick(0, 2);
    for (int m = 0; m < molds; ++m) {
        const std::wstring moldId = L"M" + std::to_wstring(m);
        moldIds.push_back(moldId);
        // One to three copies, with a size from 200 to 800 in steps of 100.
        f.oMold(moldId, pick(1, 3), 200 + 100 * pick(0, 6), pick(1, 2));
        const int material = pick(0, 2);
        // Draw 0 leaves the mold without a material attribute, so a day can mix PE, PP and molds
        // that state no material at all.
        if (material > 0)
            f.problem.moldAttributeOwners.push_back(
                {moldId, {{L"material", gSharingEnumAttribute(material == 1 ? L"PE" : L"PP")}}});
        // About one mold in three gets a recipe; the rest go without measured heating times.
        // Windows may overlap or lie apart: low 10 gives 10, 15, 20 and low 40 gives 40, 45, 50.
        if (pick(0, 2) == 0) {
            TzMoldCycleRecipe recipe;
            recipe.moldId = moldId;
            const int low = 10 * pick(1, 4);
            recipe.cycleTimes.heating = {low, low + 5, low + 10, TzTimingBasis::Measured};
            f.problem.moldCycleRecipes.push_back(recipe);
        }
        const int jobs = pick(1, 2);
        for (int j = 0; j < jobs; ++j) {
            // An empty product id or one built from the mold id, so two jobs of the same mold can
            // carry the same product or differ.
            const std::wstring product = pick(0, 1) == 0 ? L"" : L"P-" + moldId;
            f.oJob(moldId + L"-J" + std::to_wstring(j), moldId, pick(1, 7), pick(0, 1) == 0, product);
        }
    }
    // Must follow the loop that adds molds and attribute owners, and come before the beam is made
    // and the sharing decisions are asked.
    oResolveSharingAttributes(f.problem);
    day.beam = f.gBeam();
    // About one job state in six is finished. If all jobs of a mold are finished, gFreeCopies
    // returns 0 and no choice may hold that mold.
    for (TzJobState& state : day.beam.jobStates)
        if (pick(0, 5) == 0) state.remainingGoodQty = 0;
    // Drawn before the next loop because the blocked copies are filed under this cycle.
    day.cycleIndex = pick(1, 3);
    for (const std::wstring& moldId : moldIds) {
        // Three independent draws of one in five, so one mold can be blocked in this cycle, used
        // already and held by arm X at the same time.
        if (pick(0, 4) == 0) day.beam.moldBlocks[day.cycleIndex][moldId] = 1;
        if (pick(0, 4) == 0) day.used[moldId] = 1;
        if (pick(0, 4) == 0) day.beam.previousLoads[L"X"].push_back({moldId, pick(1, 2), {}, false});
    }
    // In about half of the days that have earlier loads, X also holds its first earlier load in
    // the current cycle. The emptiness test stands before front(), which needs an element.
    if (pick(0, 1) == 0 && !day.beam.previousLoads.empty())
        day.cycleLoads[L"X"] = {day.beam.previousLoads[L"X"].front()};
}

// The copies free for the arm, by mold id, over the open jobs of the state.
std::int32_t gFreeCopies(const RandomDay& day, const TzMachineArm& arm, const std::wstring& moldId) {
    // The first open job state of the mold answers and later ones are not read. With no open job
    // the result is 0, so a choice with even one copy of that mold fails the cap check.
    for (const TzJobState& state : day.beam.jobStates) {
        if (state.job->moldId == moldId && state.remainingGoodQty > 0)
            return gAvailableMoldCap(state, day.beam, day.cycleLoads, arm.armId, day.cycleIndex, day.used,
                                     day.fixture.problem.moldTransferLagSlots);
    }
    return 0;
}

void oCheckChoices(const RandomDay& day, const TzMachineArm& arm, const std::vector<TzCandidateChoice>& choices) {
    const TzProblem& problem = day.fixture.problem;
    EXPECT_LE(choices.size(), kArmChoiceLimit);
    std::set<TzPhysicalGroup> groups;
    for (const TzCandidateChoice& choice : choices) {
        const TzArmLoadCandidate& candidate = choice.candidate;
        SCOPED_TRACE(gLoadKey(candidate.moldQtys));
        // insert().second is false when the group is already in the set, so two choices that come
        // down to the same physical group fail here even if their candidate ids differ.
        EXPECT_TRUE(groups.insert(gPhysicalGroup(candidate.moldQtys)).second);
        EXPECT_TRUE(gSharingGroupDecision(problem, candidate.moldQtys, candidate.machineId).qAllowed);
        // The group verdict above and the pair verdicts come from separate functions, so both are
        // asked. Three molds give the pairs 0-1, 0-2 and 1-2; a single mold gives none.
        for (std::size_t a = 0; a < candidate.moldQtys.size(); ++a)
            for (std::size_t b = a + 1; b < candidate.moldQtys.size(); ++b)
                EXPECT_TRUE(gSharingPairDecision(problem, candidate.moldQtys[a].moldId, candidate.moldQtys[b].moldId,
                                                 candidate.machineId)
                                .qAllowed);
        // Only an outright Fail is ruled out; a choice in another thermal state may still be
        // offered.
        EXPECT_NE(candidate.thermalAssessment->thermalState, TzThermalState::Fail);
        for (const TzMoldQty& mold : candidate.moldQtys)
            EXPECT_LE(mold.qty, gFreeCopies(day, arm, mold.moldId)) << std::string(mold.moldId.begin(), mold.moldId.end());
        // An arm without layout geometry has no layout answer to read, so the loop moves on before
        // layoutResult is dereferenced.
        if (!arm.qLayoutCapable) {
            EXPECT_EQ(candidate.source, TzArmLoadCandidateSource::AbstractOnly);
            continue;
        }
        EXPECT_TRUE(candidate.layoutResult->feasible);
        // Feasible alone is not enough: the answer must also place at least the number of copies
        // the candidate claims.
        EXPECT_GE(candidate.layoutResult->placedCount, candidate.moldQty);
        EXPECT_EQ(candidate.layoutRecordKey, candidate.candidateId + L"|layout");
        // The answer itself is sound: every copy inside the spider, apart by the clearance.
        std::vector<TqMold> molds;
        // Runs parallel to molds: counts[i] is the number of copies of molds[i], with the first
        // copy standing for the others.
        std::vector<std::int32_t> counts;
        for (const TzMoldQty& mold : candidate.moldQtys) {
            molds.push_back(zarntest::gFirstCopy(problem, mold.moldId));
            counts.push_back(mold.qty);
        }
        // Compared with an empty list rather than tested with empty(), so that a failure prints
        // the faults themselves.
        EXPECT_EQ(zarntest::gBridgeAnswerFaults(problem, arm.armSpec, molds, counts, *candidate.layoutResult),
                  std::vector<std::string>{});
    }
}

TEST(ArmChoiceProperties, RandomBeamStates) {
    // The fixed seed repeats the same sequence of days on each run with the same library, so a
    // failing round can be run again.
    std::mt19937 random(20240305);
    std::size_t layoutChoices = 0;
    std::size_t multiMoldChoices = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        // A new day per round, while the generator runs on, so the rounds differ.
        RandomDay day;
        oRandomDay(day, random);
        // Counter, cache and rejected list start afresh each round but are shared by the arms
        // within it. Mold ids such as M0 come back in later rounds with other sizes, and a new
        // cache keeps earlier answers out.
        std::int32_t counter = 1;
        TzLayoutCache cache;
        std::vector<TzArmLoadCandidate> rejected;
        for (const TzMachineArm& arm : day.fixture.config.arms) {
            const std::vector<TzCandidateChoice> choices =
                gArmCandidateChoices(day.fixture.config, arm, day.fixture.problem, day.beam, day.cycleLoads, day.used,
                                     day.cycleIndex, counter, cache, rejected);
            oCheckChoices(day, arm, choices);
            for (const TzCandidateChoice& choice : choices) {
                if (arm.qLayoutCapable) ++layoutChoices;
                if (choice.candidate.moldQtys.size() > 1) ++multiMoldChoices;
            }
        }
        // Checked after both arms have been handed the same list, so the limit holds for the round
        // and not per arm.
        EXPECT_LE(rejected.size(), kRejectedCandidateLimit);
    }
    // The rounds reach what they are meant to check.
    EXPECT_GT(layoutChoices, 20u);
    // Counts choices of both arms. Without this floor the pair checks could pass by never running,
    // since a choice of one mold has no pair.
    EXPECT_GT(multiMoldChoices, 20u);
}

}  // namespace
}  // namespace arm_choice_properties_test
