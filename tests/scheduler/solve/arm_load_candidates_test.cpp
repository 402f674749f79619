// Building, checking and ranking one arm-load proposal: serial ids, the abstract arm, the layout
// answer's two ways of refusing, the partial retry, the rank value, silent duplicates and
// vanishing proposals, sharing and thermal refusals, and the limit on remembered refusals.
#include <gtest/gtest.h>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/solve/arm_load_candidates.h"
#include "scheduler/solve/candidate_mold_quantities.h"
#include "scheduler/solve/layout_bridge.h"
#include "support/arm_choice_fixtures.h"
#include "support/demand_fixtures.h"

namespace arm_load_candidates_test {
namespace {

using zarntest::TzArmChoiceFixture;

// One proposal tried on an arm, with everything the beam call would share.
struct Trial {
    // The serial number for the next proposal. Building one takes the present value and moves it
    // on by one, so a test can read here how many were built, including those that left nothing in
    // rejected or choices.
    std::int32_t counter = 1;
    TzLayoutCache cache;
    std::vector<TzArmLoadCandidate> rejected;
    TzPhysicalGroups kept;
    std::vector<TzCandidateChoice> choices;

    // Adds its outcome to rejected or choices, or to neither when the proposal vanishes, so tests
    // look at both lists. State carries over between calls on one trial; an independent case needs
    // a new Trial. An accepted proposal keeps the reason due_demand.
    void oTry(const TzArmChoiceFixture& f, const TzMachineArm& arm, const TzBeamState& beam,
              const std::vector<TzCandidateMoldUse>& uses, std::int32_t cycle = 1,
              const std::wstring& previousKey = L"") {
        oTryAddCandidateChoice(f.config, arm, f.problem, beam, uses, cycle, counter, L"due_demand", previousKey,
                               cache, rejected, kept, choices);
    }
};

// A made-up answer of the layout solver for `copies` copies of the mold, put into the cache.
void oPlantAnswer(Trial& trial, const TzArmChoiceFixture& f, const std::wstring& moldId, std::int32_t copies,
                  bool feasible, std::int32_t placed, TqLayoutResultCode code) {
    TqLayoutResult answer;
    answer.feasible = feasible;
    answer.resultCode = code;
    answer.requestedCount = copies;
    answer.placedCount = placed;
    const TqMold& mold = zarntest::gFirstCopy(f.problem, moldId);
    // The key must equal the one the tried proposal leads to: same problem, arm specification,
    // mold copy and count. If one of them differs, the planted answer is not found and the real
    // solver decides instead.
    trial.cache.gKeep(gSchedulerLayoutCacheKey(f.problem, f.gLayoutArm().armSpec, {mold}, {copies}), answer, false);
}

TEST(ArmLoadCandidates, SerialIdsAndTheAbstractArm) {
    TzArmChoiceFixture f;
    f.oMold(L"M1", 3).oJob(L"J1", L"M1", 4);
    const TzBeamState beam = f.gBeam();
    std::int32_t counter = 1;
    const TzArmLoadCandidate first =
        gArmLoadCandidate(f.config, f.gAbstractArm(), beam.jobStates, {gMoldUse(0, 2)}, 3, counter, L"why");
    // The id joins date, machine, cycle, arm and serial with bars: cycle 3 gives C3, the abstract
    // arm gives A, and the counter's value before the call gives 1. The call leaves 2 for the next
    // proposal.
    EXPECT_EQ(first.candidateId, L"2024-03-05|K1|C3|A|1");
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(first.moldQtys, (std::vector<TzMoldQty>{{L"M1", 2, {}, false}}));
    EXPECT_EQ(first.moldQty, 2);
    EXPECT_EQ(first.jobIds, std::vector<std::wstring>{L"J1"});
    EXPECT_EQ(first.productId, L"P-J1");
    EXPECT_EQ(first.reasonCode, L"why");
    EXPECT_EQ(first.source, TzArmLoadCandidateSource::AbstractOnly);
    EXPECT_EQ(gArmLoadCandidate(f.config, f.gAbstractArm(), beam.jobStates, {}, 3, counter, L"").candidateId,
              L"2024-03-05|K1|C3|A|2");

    Trial trial;
    trial.oTry(f, f.gAbstractArm(), beam, {gMoldUse(0, 2)});
    ASSERT_EQ(trial.choices.size(), 1u);
    const TzArmLoadCandidate& kept = trial.choices[0].candidate;
    EXPECT_EQ(kept.source, TzArmLoadCandidateSource::AbstractOnly);
    EXPECT_EQ(kept.layoutResultCode, L"");
    EXPECT_EQ(kept.layoutRecordKey, L"");
    EXPECT_TRUE(trial.cache.empty());
    EXPECT_EQ(trial.choices[0].jobTakes, (std::vector<TzCandidateServiceChange>{{0, 2, 2, 0}}));
    EXPECT_FALSE(kept.fitRepresentations.empty());  // the thermal check assessed the evidence

    // The same physical load again is dropped without a record.
    trial.oTry(f, f.gAbstractArm(), beam, {gMoldUse(0, 2)});
    EXPECT_EQ(trial.choices.size(), 1u);
    EXPECT_TRUE(trial.rejected.empty());
    // The dropped duplicate was built before it was recognised, so it used up serial 2 and the
    // counter stands at 3.
    EXPECT_EQ(trial.counter, 3);
}

TEST(ArmLoadCandidates, LayoutAnswersThatRefuse) {
    TzArmChoiceFixture f;
    f.oMold(L"M1", 3).oJob(L"J1", L"M1", 4);
    const TzBeamState beam = f.gBeam();
    struct Case {
        bool feasible;
        std::int32_t placed;
        TqLayoutResultCode code;
        const wchar_t* reason;
    };
    // Either sign of trouble is enough to refuse. The first answer says feasible but places one of
    // two copies; the second places both but says infeasible.
    const Case cases[] = {
        {true, 1, TqLayoutResultCode::Partial, L"layout_partial"},
        {false, 2, TqLayoutResultCode::Infeasible, L"layout_infeasible"},
    };
    for (const Case& c : cases) {
        Trial trial;
        oPlantAnswer(trial, f, L"M1", 2, c.feasible, c.placed, c.code);
        trial.oTry(f, f.gLayoutArm(), beam, {gMoldUse(0, 2)});
        EXPECT_TRUE(trial.choices.empty());
        ASSERT_EQ(trial.rejected.size(), 1u);
        const TzArmLoadCandidate& refused = trial.rejected[0];
        EXPECT_EQ(refused.reasonCode, c.reason);
        EXPECT_EQ(refused.source, TzArmLoadCandidateSource::LayoutBacked);
        EXPECT_EQ(refused.layoutPlacedCount, c.placed);
        EXPECT_EQ(refused.layoutRecordKey, L"");
        EXPECT_FALSE(refused.accepted);
    }

    // The real solver places two small molds on the spider: the choice carries its layout.
    Trial solved;
    solved.oTry(f, f.gLayoutArm(), beam, {gMoldUse(0, 2)});
    ASSERT_EQ(solved.choices.size(), 1u);
    const TzArmLoadCandidate& kept = solved.choices[0].candidate;
    EXPECT_EQ(kept.layoutResultCode, L"feasible");
    EXPECT_EQ(kept.layoutRecordKey, L"2024-03-05|K1|C1|L|1|layout");
    EXPECT_EQ(kept.layoutPlacedCount, 2);
    EXPECT_EQ(kept.fitClaim, TzFitClaim::Feasible);
    EXPECT_EQ(kept.layoutResult->placedCount, 2);
    EXPECT_EQ(solved.cache.size(), 1u);
}

TEST(ArmLoadCandidates, PartialRetry) {
    TzArmChoiceFixture f;
    f.oMold(L"M1", 5).oJob(L"J1", L"M1", 5);
    const TzBeamState beam = f.gBeam();

    Trial retried;
    // Five copies are refused with four placed, and the second planted answer, keyed by count 4,
    // is what the retry finds. Both must be in the cache beforehand, because one oTry call makes
    // both attempts.
    oPlantAnswer(retried, f, L"M1", 5, false, 4, TqLayoutResultCode::Partial);
    oPlantAnswer(retried, f, L"M1", 4, true, 4, TqLayoutResultCode::Feasible);
    retried.oTry(f, f.gLayoutArm(), beam, {gMoldUse(0, 5)});
    ASSERT_EQ(retried.rejected.size(), 1u);
    EXPECT_EQ(retried.rejected[0].reasonCode, L"layout_partial");
    EXPECT_EQ(retried.rejected[0].moldQty, 5);
    ASSERT_EQ(retried.choices.size(), 1u);
    const TzArmLoadCandidate& partial = retried.choices[0].candidate;
    // Serial 1 went to the refused proposal for five copies, so the retry is number 2; the refusal
    // stays on record beside it.
    EXPECT_EQ(partial.candidateId, L"2024-03-05|K1|C1|L|2");
    EXPECT_EQ(partial.moldQty, 4);
    EXPECT_EQ(partial.reasonCode, L"due_demand");
    // Four units at 1000 each, the job's sort bonus, four molds at 120 each, then 3000 off and
    // 2880 added: 4360 plus the bonus.
    EXPECT_EQ(retried.choices[0].rankValue, 4000 + gJobSortRankBonus(beam.jobStates[0]) + 480 - 3000 + 2880);

    // Two placed is a count the enumeration tries for five anyway: no retry.
    Trial plain;
    oPlantAnswer(plain, f, L"M1", 5, false, 2, TqLayoutResultCode::Partial);
    plain.oTry(f, f.gLayoutArm(), beam, {gMoldUse(0, 5)});
    EXPECT_EQ(plain.rejected.size(), 1u);
    EXPECT_TRUE(plain.choices.empty());
    EXPECT_EQ(plain.counter, 2);

    // Without a planted answer for the retry, it is asked of the bridge with the first answer.
    Trial asked;
    oPlantAnswer(asked, f, L"M1", 5, false, 4, TqLayoutResultCode::Partial);
    asked.oTry(f, f.gLayoutArm(), beam, {gMoldUse(0, 5)});
    EXPECT_EQ(asked.cache.size(), 2u);
    // The real solver may accept or refuse four copies, so only the total is fixed: the refused
    // first attempt plus one outcome for the retry.
    EXPECT_EQ(asked.choices.size() + asked.rejected.size(), 2u);
}

TEST(ArmLoadCandidates, RankValue) {
    TzJob job;
    job.moldId = L"M7";
    // The state points at job instead of copying it, so job has to outlive states, and the
    // priority set further down is seen through the same pointer.
    const std::vector<TzJobState> states{TzJobState{&job, nullptr, 2, 10}};
    TzArmLoadCandidate candidate;
    candidate.moldQtys = {TzMoldQty{L"M7", 2, {}, false}};
    const std::vector<TzCandidateServiceChange> gains{{0, 10, 10, 0}};
    // Ten units give 10000 and two molds 240; less 3000 and plus 2880 that makes 10120. A previous
    // key equal to this load's own key, M7:2, raises the value by 500; a different one, M7:1,
    // lowers it by 250.
    EXPECT_EQ(gCandidateRankValue(states, {gMoldUse(0, 2)}, gains, candidate, L""), 10120);
    EXPECT_EQ(gCandidateRankValue(states, {gMoldUse(0, 2)}, gains, candidate, L"M7:2"), 10620);
    EXPECT_EQ(gCandidateRankValue(states, {gMoldUse(0, 2)}, gains, candidate, L"M7:1"), 9870);
    // Three uses pay for three molds; priority weighs by the gains of its mold.
    job.priority = 9;
    const std::vector<TzCandidateServiceChange> deferred{{0, 4, 0, 4}};
    // The four units earn 1200 here, 300 each against 1000 each above. The priority adds 9 and
    // three molds add 360, while three uses cost 4500 where one use cost 3000. The total is -51.
    EXPECT_EQ(gCandidateRankValue(states, {gMoldUse(0, 1), gMoldUse(0, 1), gMoldUse(0, 1)}, deferred, candidate, L""),
              1200 + 9 + 360 - 4500 + 2880);
    // Sums past 32 bits wrap instead of overflowing.
    const std::vector<TzCandidateServiceChange> huge{{0, 2000000000, 2000000000, 0}};
    // The expected value is worked out in unsigned arithmetic, where wrapping is defined.
    // 2000000000 * 1000 leaves 2840207360 modulo 2^32, the other terms add 9, and read as a signed
    // number the result is -1454759927.
    EXPECT_EQ(gCandidateRankValue(states, {gMoldUse(0, 1)}, huge, candidate, L""),
              static_cast<std::int32_t>(static_cast<std::uint32_t>(2000000000) * 1000u + 9u + 120u - 3000u + 2880u));

    TzCandidateChoice a;
    TzCandidateChoice b;
    a.rankValue = b.rankValue = 5;
    a.candidate.jobId = L"J1";
    b.candidate.jobId = L"J10";
    EXPECT_TRUE(qCandidateChoiceBetter(a, b));
    EXPECT_FALSE(qCandidateChoiceBetter(b, a));
    b.candidate.jobId = L"J1";
    a.candidate.moldId = L"M2";
    b.candidate.moldId = L"M10";
    // With value and job id equal the mold id decides, compared as text: 1 sorts before 2 at the
    // second character, so M10 beats M2.
    EXPECT_TRUE(qCandidateChoiceBetter(b, a));
    EXPECT_FALSE(qCandidateChoiceBetter(a, a));
    b.rankValue = 6;
    EXPECT_TRUE(qCandidateChoiceBetter(b, a));
    // The group keeps the order of the mold list: B stays ahead of A, with no sorting by id.
    EXPECT_EQ(gPhysicalGroup({TzMoldQty{L"B", 1, {}, false}, TzMoldQty{L"A", 2, {}, false}}),
              (TzPhysicalGroup{{L"B", 1}, {L"A", 2}}));
}

TEST(ArmLoadCandidates, ProposalsThatVanishOrAreRefused) {
    TzArmChoiceFixture f;
    f.oMold(L"M1", 3).oMold(L"M2", 3).oJob(L"J1", L"M1", 4);
    f.oJob(L"J2", L"M2", 4);
    TzSharingRule rule;
    rule.ruleId = L"two";
    rule.kind = TzSharingRuleKind::MaximumCountPerArm;
    rule.count = 2;
    rule.reasonCode = L"too_many_molds";
    f.problem.scheduleRuleProfile.sharingRules = {rule};
    oResolveSharingAttributes(f.problem);
    TzBeamState beam = f.gBeam();

    Trial trial;
    trial.oTry(f, f.gAbstractArm(), beam, {gMoldUse(0, 3)});
    ASSERT_EQ(trial.rejected.size(), 1u);
    EXPECT_EQ(trial.rejected[0].reasonCode, L"too_many_molds");
    EXPECT_TRUE(trial.rejected[0].sharing->qExplained);
    EXPECT_EQ(trial.rejected[0].sharing->ruleId, L"two");
    EXPECT_FALSE(trial.rejected[0].fitRepresentations.empty());

    // A product counted through the day takes no starts: the proposal leaves no trace.
    oChangeEntry(beam.productQuantities, L"P-J2", [](TzProductQuantity& q) { q.countThroughDay = L"2024-03-05"; });
    trial.oTry(f, f.gAbstractArm(), beam, {gMoldUse(1, 1)});
    EXPECT_EQ(trial.rejected.size(), 1u);
    EXPECT_TRUE(trial.choices.empty());
    // The vanished proposal still used serial 2, which is the one sign that it was built.
    EXPECT_EQ(trial.counter, 3);

    // One refusal is already there and 300 more are offered, so the list reaches its limit, and
    // calls made at the limit must leave the size as it is.
    for (int i = 0; i < 300; ++i) oRememberRejectedCandidate(trial.rejected, trial.rejected[0]);
    EXPECT_EQ(trial.rejected.size(), kRejectedCandidateLimit);
}

TEST(ArmLoadCandidates, ThermalRefusals) {
    struct Case {
        TzProcessStanding standing;
        TzDurationWindow secondHeating;
        const wchar_t* reason;
    };
    // In the first case both molds have the same times, so only the standing can refuse. In the
    // second both are approved, but M1 heats within 10 to 20 and M2 within 40 to 50, which leaves
    // no common heating time.
    const Case cases[] = {
        {TzProcessStanding::Forbidden, {10, 15, 20, TzTimingBasis::Measured}, L"process_forbidden"},
        {TzProcessStanding::Approved, {40, 45, 50, TzTimingBasis::Measured}, L"process_window_conflict"},
    };
    for (const Case& c : cases) {
        TzArmChoiceFixture f;
        f.oMold(L"M1", 1).oMold(L"M2", 1).oJob(L"J1", L"M1", 1);
        f.oJob(L"J2", L"M2", 1);
        for (const wchar_t* moldId : {L"M1", L"M2"}) {
            TzMoldCycleRecipe recipe;
            recipe.moldId = moldId;
            recipe.standing = moldId == std::wstring(L"M2") ? c.standing : TzProcessStanding::Approved;
            recipe.cycleTimes.heating = {10, 15, 20, TzTimingBasis::Measured};
            if (moldId == std::wstring(L"M2")) recipe.cycleTimes.heating = c.secondHeating;
            recipe.cycleTimes.cooling = {10, 15, 20, TzTimingBasis::Measured};
            f.problem.moldCycleRecipes.push_back(recipe);
        }
        const TzBeamState beam = f.gBeam();
        Trial trial;
        // Both molds go on one arm and so share its cycle. On a layout arm, a proposal that passed
        // the thermal check would go on to the layout question and leave an entry in the cache.
        trial.oTry(f, f.gLayoutArm(), beam, {gMoldUse(0, 1), gMoldUse(1, 1)});
        ASSERT_EQ(trial.rejected.size(), 1u);
        EXPECT_EQ(trial.rejected[0].reasonCode, c.reason);
        EXPECT_EQ(trial.rejected[0].thermalAssessment->thermalState, TzThermalState::Fail);
        EXPECT_TRUE(trial.cache.empty());  // refused before the layout question
    }
}

// The flat set of numbered loads keeps each list once, tells lists apart by their length and
// numbers alone, keeps them through its growth, and forgets them all when emptied.
TEST(ArmLoadCandidates, NumberedLoadSet) {
    std::vector<std::vector<std::int32_t>> loads;
    for (std::int32_t n = 0; n < 700; ++n) loads.push_back({n, 1 + n % 3});
    // n splits into n % 40 and n / 40, a pair that occurs once: 83 gives {3, 1, 2, 2}. That adds
    // 300 distinct lists to the 700 told apart by their first number.
    for (std::int32_t n = 0; n < 300; ++n) loads.push_back({n % 40, 1, n / 40, 2});
    // The empty list is a load like the others, and {5} is a prefix of {5, 0}, so the length has
    // to count. That makes 1003 lists in all.
    loads.push_back({});
    loads.push_back({5});
    loads.push_back({5, 0});
    TzNumberedLoadSet set;
    // The second round fills the same set again after oClear; a leftover entry would make qInsert
    // return false there.
    for (int round = 0; round < 2; ++round) {
        for (const auto& load : loads) EXPECT_TRUE(set.qInsert(load));
        for (const auto& load : loads) EXPECT_FALSE(set.qInsert(load));
        EXPECT_EQ(set.gSize(), loads.size());
        set.oClear();
        EXPECT_EQ(set.gSize(), 0u);
    }
}

}  // namespace
}  // namespace arm_load_candidates_test
