// The choices of one arm: mold groups and their copy counts, refused proposals, pairs and
// triples with their sharing decisions and reason names, the partner window, the limit of six
// choices, and the context that the calls of one search share.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/solve/arm_candidate_choices.h"
#include "scheduler/solve/candidate_acceptance.h"
#include "support/arm_choice_fixtures.h"
#include "support/demand_fixtures.h"

namespace arm_candidate_choices_test {
namespace {

using zarntest::TzArmChoiceFixture;

// Makes one call while it is constructed and keeps everything the call writes to. The counter
// starts at 1 and is raised for each serial handed out, so counter - 1 is the number of serials
// used.
struct Call {
    std::int32_t counter = 1;
    TzLayoutCache cache;
    std::vector<TzArmLoadCandidate> rejected;
    std::vector<TzCandidateChoice> choices;

    // The beam is read here, so a test has to finish changing it before it builds a Call. The 1 is
    // the cycle, and no context is passed: these are the results of a call on its own.
    Call(const TzArmChoiceFixture& f, const TzBeamState& beam, const TzMachineArm& arm,
         const TzCycleLoadsByArm& cycleLoads = {}, const TzUsedQtyByMold& used = {}) {
        choices = gArmCandidateChoices(f.config, arm, f.problem, beam, cycleLoads, used, 1, counter, cache, rejected);
    }
    // Reason codes in the order in which the call recorded the refusals.
    std::vector<std::wstring> gReasons() const {
        std::vector<std::wstring> reasons;
        for (const TzArmLoadCandidate& candidate : rejected) reasons.push_back(candidate.reasonCode);
        return reasons;
    }
};

// Names a load by its molds and copies, such as M2:1+M3:1, so that tests need not depend on the
// serial in a candidate id.
std::wstring gLoad(const TzArmLoadCandidate& candidate) { return gLoadKey(candidate.moldQtys); }

// Molds with a material each (none when empty); a pair of two different materials may not share.
void oMaterials(TzArmChoiceFixture& f, const std::vector<std::pair<std::wstring, std::wstring>>& materials) {
    // An empty material adds no attribute at all, which differs from a material of its own: a mold
    // without one still pairs with PE and with PP.
    for (const auto& [moldId, material] : materials) {
        if (!material.empty())
            f.problem.moldAttributeOwners.push_back({moldId, {{L"material", gSharingEnumAttribute(material)}}});
    }
    f.problem.scheduleRuleProfile.sharingRules = {zarntest::gMaterialSharingRule()};
    // Comes last, because it works from the owners and the rule set just above.
    oResolveSharingAttributes(f.problem);
}

TEST(ArmCandidateChoices, QuantitiesOfAMoldGroup) {
    TzArmChoiceFixture f;
    // oMold returns the fixture and can be chained, but oJob returns the new job, so each further
    // job needs its own statement.
    f.oMold(L"M1", 5).oJob(L"J1", L"M1", 3);
    f.oJob(L"J2", L"M1", 2);
    const TzBeamState beam = f.gBeam();
    const Call call(f, beam, f.gAbstractArm());
    EXPECT_TRUE(call.rejected.empty());
    ASSERT_EQ(call.choices.size(), 4u);
    // Choices come back by rank, while the table is written in order of serial, the last part of
    // the candidate id. Sorting the text restores that order as long as serials have one digit.
    std::vector<std::pair<std::wstring, std::wstring>> tried;
    for (const TzCandidateChoice& choice : call.choices)
        tried.emplace_back(choice.candidate.candidateId, gLoad(choice.candidate) + L" " + choice.candidate.reasonCode);
    std::sort(tried.begin(), tried.end());
    // The jobs need 3 and 2 copies of M1. 5 covers both together, 3 and 2 match one job each, and
    // 1 is a single copy, the only load here that is not named a mold group.
    const std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"2024-03-05|K1|C1|A|1", L"M1:5 same_mold_group"},
        {L"2024-03-05|K1|C1|A|2", L"M1:3 same_mold_group"},
        {L"2024-03-05|K1|C1|A|3", L"M1:2 same_mold_group"},
        {L"2024-03-05|K1|C1|A|4", L"M1:1 due_demand"},
    };
    EXPECT_EQ(tried, expected);
    EXPECT_EQ(call.choices[0].candidate.moldQty, 5);  // serves both jobs, ranks first
    // The list must already be in the order of the comparison, with no choice better than the one
    // before it.
    EXPECT_TRUE(std::is_sorted(call.choices.begin(), call.choices.end(), qCandidateChoiceBetter));
}

TEST(ArmCandidateChoices, ProposalsThatAreRefusedOrNeverMade) {
    // The name also selects the set-up below by text comparison. A row renamed here without its
    // condition would run on the unchanged fixture.
    struct Case {
        const char* name;
        std::vector<std::wstring> reasons;
        std::size_t choices;
    };
    // A refusal leaves a record with its reason. A job that needs nothing, or whose product allows
    // no starts, is never proposed, so both lists stay empty. A refused J2 does not take away the
    // three choices that J1 gives.
    const Case cases[] = {
        {"all copies blocked", {L"mold_cap_in_cycle"}, 0},
        {"second job not allowed", {L"job_machine_not_allowed"}, 3},
        {"demand met", {}, 0},
        {"no room", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        TzArmChoiceFixture f;
        f.oMold(L"M1", 3).oJob(L"J1", L"M1", 3);
        TzJob& second = f.oJob(L"J2", L"M1", 1);
        if (name == "second job not allowed") {
            // The list of machines counts only with the flag set. K9 is not the fixture's machine,
            // which is K1 in the candidate ids.
            second.qAllowedMachineIds = true;
            second.allowedMachineIds = {L"K9"};
        }
        TzBeamState beam = f.gBeam();
        // All three copies of M1 are blocked under index 1, the cycle that Call passes.
        if (name == "all copies blocked") beam.moldBlocks[1][L"M1"] = 3;
        if (name == "demand met")
            for (TzJobState& state : beam.jobStates) state.remainingGoodQty = 0;
        // The quantities are held by pointer in the map, so the entry is changed through
        // oChangeEntry. Both products are set to zero, or the other job could still be proposed.
        if (name == "no room")
            for (const wchar_t* product : {L"P-J1", L"P-J2"})
                oChangeEntry(beam.productQuantities, product, [](TzProductQuantity& q) { q.allowedStartsQty = 0; });
        const Call call(f, beam, f.gAbstractArm());
        EXPECT_EQ(call.gReasons(), c.reasons);
        EXPECT_EQ(call.choices.size(), c.choices);
        if (!call.rejected.empty()) {
            // Blocked copies stop the first job already, while the machine list stops only J2.
            // Either way there is one record with one copy, and it still carries its fit
            // representations.
            EXPECT_EQ(call.rejected[0].jobId, name == "all copies blocked" ? L"J1" : L"J2");
            EXPECT_EQ(call.rejected[0].moldQty, 1);
            EXPECT_FALSE(call.rejected[0].fitRepresentations.empty());
        }
    }
}

TEST(ArmCandidateChoices, RefusedPairsAndTriples) {
    TzArmChoiceFixture f;
    f.oMold(L"M1", 1).oMold(L"M2", 1).oMold(L"M3", 1).oJob(L"J1", L"M1", 1);
    f.oJob(L"J2", L"M2", 1);
    f.oJob(L"J3", L"M3", 1);
    oMaterials(f, {{L"M1", L""}, {L"M2", L"PE"}, {L"M3", L"PP"}});
    const TzBeamState beam = f.gBeam();
    const Call call(f, beam, f.gAbstractArm());
    // Singles of three molds and the pairs M1+M2 and M1+M3; M2+M3 is refused once, with its
    // explanation, and the triple that would need it is not proposed and not remembered.
    std::vector<std::wstring> limit;
    // Candidates dropped by the limit are counted apart, so the checks below hold whether or not
    // any of them were dropped.
    for (const TzArmLoadCandidate& refused : call.rejected)
        if (refused.reasonCode == L"arm_candidate_limit") limit.push_back(gLoad(refused));
    ASSERT_EQ(call.rejected.size(), 1u + limit.size());
    // The mismatch is first because it is recorded while proposals are being made; candidates over
    // the limit are added after that.
    EXPECT_EQ(call.rejected[0].reasonCode, L"material_mismatch");
    EXPECT_EQ(gLoad(call.rejected[0]), L"M2:1+M3:1");
    EXPECT_TRUE(call.rejected[0].sharing->qExplained);
    EXPECT_EQ(call.rejected[0].sharing->ruleId, L"material");
    EXPECT_EQ(call.choices.size() + limit.size(), 5u);
    // 1 + 3 singles + 3 pairs = 7. The refused pair uses up a serial like the others, the triple
    // that is never proposed does not.
    EXPECT_EQ(call.counter, 7);
}

TEST(ArmCandidateChoices, ReasonNamesFollowTheCompatibilityStrategy) {
    // Only the purely historical strategy marks its reasons with a prefix; the hybrid one uses the
    // plain names.
    const std::pair<TzCompatibilityStrategy, const wchar_t*> strategies[] = {
        {TzCompatibilityStrategy::HistoricalPractice, L"historical_"},
        {TzCompatibilityStrategy::DeclaredRules, L""},
        {TzCompatibilityStrategy::Hybrid, L""},
    };
    for (const auto& [strategy, prefix] : strategies) {
        TzArmChoiceFixture f;
        f.oMold(L"M1", 2).oMold(L"M2", 2).oJob(L"J1", L"M1", 2);
        f.oJob(L"J2", L"M2", 1);
        f.problem.scheduleRuleProfile.compatibilityStrategy = strategy;
        // The strategy that goes by past practice needs a record of M1 with M2 on K1, the
        // fixture's machine.
        f.problem.historicalCompatibilityPairs.push_back({L"M1", L"M2", L"K1", 3, L"", L"", L""});
        oResolveSharingAttributes(f.problem);
        // The names are checked at their source first, then again on the candidates that carry
        // them.
        EXPECT_EQ(gPairReasonCode(f.problem), std::wstring(prefix) + L"compatible_pair");
        EXPECT_EQ(gMoldGroupReasonCode(f.problem), std::wstring(prefix) + L"compatible_mold_group");
        const TzBeamState beam = f.gBeam();
        const Call call(f, beam, f.gAbstractArm());
        std::vector<std::wstring> pairs;
        for (const TzCandidateChoice& choice : call.choices)
            if (choice.candidate.moldQtys.size() == 2)
                pairs.push_back(gLoad(choice.candidate) + L" " + choice.candidate.reasonCode);
        std::sort(pairs.begin(), pairs.end());
        // One copy of each mold is a pair; as soon as a mold has two copies the load is a mold
        // group. J2 needs only one piece, so no load with M2:2 appears although M2 has two copies.
        EXPECT_EQ(pairs, (std::vector<std::wstring>{L"M1:1+M2:1 " + std::wstring(prefix) + L"compatible_pair",
                                                    L"M1:2+M2:1 " + std::wstring(prefix) + L"compatible_mold_group"}));
    }
}

TEST(ArmCandidateChoices, SixChoicesAtMost) {
    TzArmChoiceFixture f;
    f.oMold(L"M1", 2).oMold(L"M2", 2).oMold(L"M3", 1).oJob(L"J1", L"M1", 2);
    f.oJob(L"J2", L"M2", 2);
    f.oJob(L"J3", L"M3", 1);
    oMaterials(f, {{L"M1", L"PE"}, {L"M2", L"PE"}, {L"M3", L"PP"}});
    const TzBeamState beam = f.gBeam();
    const Call call(f, beam, f.gAbstractArm());
    // Five singles and three pairs of M1 with M2; the two pairs with M3 are refused.
    EXPECT_EQ(call.counter, 11);
    // Five singles and three pairs make eight valid loads. Six are kept, and the other two move to
    // the refused list under the limit reason, behind the two mismatches found earlier.
    ASSERT_EQ(call.choices.size(), 6u);
    EXPECT_TRUE(std::is_sorted(call.choices.begin(), call.choices.end(), qCandidateChoiceBetter));
    EXPECT_EQ(call.gReasons(), (std::vector<std::wstring>{L"material_mismatch", L"material_mismatch",
                                                          L"arm_candidate_limit", L"arm_candidate_limit"}));
    for (const TzCandidateChoice& choice : call.choices) {
        // Entries 2 and 3 are the two loads over the limit. A load must not be both dropped and
        // returned.
        EXPECT_NE(choice.candidate.candidateId, call.rejected[2].candidateId);
        EXPECT_NE(choice.candidate.candidateId, call.rejected[3].candidateId);
    }
}

// n molds of one copy and one piece each propose n singles, and pairs and triples among the
// first eight.
TEST(ArmCandidateChoices, PartnerWindow) {
    // Eight molds give 28 pairs and 56 triples. A ninth adds its single and nothing more: 9 + 28 +
    // 56 = 93 proposals, and twelve molds give 96.
    const std::pair<int, int> cases[] = {{3, 3 + 3 + 1}, {8, 8 + 28 + 56}, {9, 9 + 28 + 56}, {12, 12 + 28 + 56}};
    for (const auto& [molds, proposals] : cases) {
        TzArmChoiceFixture f;
        for (int m = 0; m < molds; ++m) {
            // Padding to two digits makes text order equal number order, so the first eight molds
            // are M00 to M07.
            const std::wstring moldId = L"M" + std::wstring(m < 10 ? L"0" : L"") + std::to_wstring(m);
            f.oMold(moldId, 1).oJob(L"J" + moldId, moldId, 1);
        }
        const TzBeamState beam = f.gBeam();
        const Call call(f, beam, f.gAbstractArm());
        EXPECT_EQ(call.counter - 1, proposals) << molds;
        for (const TzArmLoadCandidate& candidate : call.rejected) {
            // No sharing rule is set and every mold is free, so the limit is the only reason left
            // for a refusal.
            EXPECT_EQ(candidate.reasonCode, L"arm_candidate_limit");
            // A single may name a mold outside the window; only loads of two or three molds are
            // bound to it.
            if (candidate.moldQtys.size() < 2) continue;
            for (const TzMoldQty& mold : candidate.moldQtys) EXPECT_LT(mold.moldId, L"M08");
        }
    }
}

// The arm's previous load key, mold ids escaped in it included, gives the load it names the kept
// plate's rank (+500) and every other load the changed plate's (-250).
TEST(ArmCandidateChoices, PreviousLoadKeyWithEscapedIds) {
    TzArmChoiceFixture f;
    // The ids contain the plus, colon and backslash that a load key uses itself, so an unescaped
    // key would be read as other molds.
    f.oMold(L"A+1", 1).oMold(L"B:2\\", 1).oJob(L"J1", L"A+1", 1);
    f.oJob(L"J2", L"B:2\\", 1);
    const TzBeamState plain = f.gBeam();
    const auto ranks = [&](const std::wstring& previousKey) {
        TzBeamState beam = plain;
        // Only the key is changed, so any difference in rank between two runs comes from it alone.
        beam.previousLoadKeys[f.gAbstractArm().armId] = previousKey;
        const Call call(f, beam, f.gAbstractArm());
        std::map<std::wstring, std::int32_t> byLoad;
        for (const TzCandidateChoice& choice : call.choices) byLoad[gLoad(choice.candidate)] = choice.rankValue;
        return byLoad;
    };
    // Z:1 names no load that can be made here, so every choice has the changed plate's rank and
    // serves as the baseline.
    const std::map<std::wstring, std::int32_t> none = ranks(L"Z:1");
    // Two singles and the pair.
    ASSERT_EQ(none.size(), 3u);
    for (const auto& [load, rank] : none) {
        const std::map<std::wstring, std::int32_t> named = ranks(load);
        ASSERT_EQ(named.size(), 3u);
        // The named load goes from -250 to +500, a difference of 750. The others are at -250 in
        // both runs, which leaves 0.
        for (const auto& [other, otherRank] : named)
            EXPECT_EQ(otherRank - none.at(other), other == load ? 750 : 0) << std::string(load.begin(), load.end());
    }
}

// What a call hands back, the choices' own quantities compared by value.
struct Outcome {
    std::vector<TzCandidateChoice> choices;
    std::vector<TzArmLoadCandidate> rejected;
    // Starts at 1 on both sides, so serials and the candidate ids built from them can be compared
    // directly.
    std::int32_t counter = 1;
};

// Returns void because ASSERT_EQ leaves the function by a plain return. A fatal failure therefore
// ends this comparison, not the test that called it.
void oExpectSameOutcome(const Outcome& a, const Outcome& b, const std::string& step) {
    EXPECT_EQ(a.counter, b.counter) << step;
    EXPECT_EQ(a.rejected, b.rejected) << step;
    ASSERT_EQ(a.choices.size(), b.choices.size()) << step;
    for (std::size_t i = 0; i < a.choices.size(); ++i) {
        const TzCandidateChoice& x = a.choices[i];
        const TzCandidateChoice& y = b.choices[i];
        EXPECT_EQ(x.candidate, y.candidate) << step << " choice " << i;
        EXPECT_EQ(x.jobTakes, y.jobTakes) << step << " choice " << i;
        EXPECT_EQ(x.rankValue, y.rankValue) << step << " choice " << i;
        // The loop tests only the first iterator against its end, so the sizes must agree before
        // it starts.
        ASSERT_EQ(x.productQuantities.size(), y.productQuantities.size()) << step;
        for (auto p = x.productQuantities.begin(), q = y.productQuantities.begin(); p != x.productQuantities.end();
             ++p, ++q) {
            EXPECT_EQ(p->first, q->first) << step;
            // Compares the quantities themselves and not the pointers, since two separate calls
            // may hold equal values in different objects.
            EXPECT_EQ(*p->second, *q->second) << step << " product " << std::string(p->first.begin(), p->first.end());
        }
    }
}

// One context through the calls of a search (states that differ in their quantities, both arms,
// two cycles, and at last another problem) gives what a call without one gives.
TEST(ArmCandidateChoices, ContextSharedAcrossCalls) {
    TzArmChoiceFixture f;
    f.oMold(L"M1", 3).oMold(L"M2", 2).oMold(L"M3", 2, 300, 2).oJob(L"J1", L"M1", 4);
    f.oJob(L"J2", L"M2", 3);
    f.oJob(L"J3", L"M1", 2, false);
    f.oJob(L"J4", L"M3", 5);
    const TzBeamState first = f.gBeam();
    // The second state took the first state's best choice on the layout arm.
    TzBeamState second = first;
    {
        const Call call(f, first, f.gLayoutArm());
        ASSERT_FALSE(call.choices.empty());
        TzCandidateChoice choice = call.choices.front();
        choice.candidate.layoutRecordKey.clear();
        // The loads, used copies and slot exist only to satisfy the call below. What the test
        // keeps is the change to the second state.
        TzMoldsByArm loads;
        std::map<std::wstring, std::int32_t> used;
        TzCycleSlot slot;
        slot.cycleIndex = 1;
        oAddAcceptedCandidate(second, choice, f.problem, f.gLayoutArm(), loads, used, slot, {});
        // List and key describe the same load and are both taken from the same quantities, so that
        // the second state does not contradict itself.
        second.previousLoads[f.gLayoutArm().armId] = choice.candidate.moldQtys;
        second.previousLoadKeys[f.gLayoutArm().armId] = gLoadKey(choice.candidate.moldQtys);
    }
    TzArmChoiceFixture other;
    // The other problem reuses the id M1 with 2 copies instead of 3. Anything the context kept by
    // mold id alone would show up as a wrong result.
    other.oMold(L"M1", 2).oMold(L"M4", 1).oJob(L"J9", L"M4", 1);
    other.oJob(L"J8", L"M1", 2);
    const TzBeamState otherBeam = other.gBeam();

    struct Step {
        const TzArmChoiceFixture* fixture;
        const TzBeamState* beam;
        bool qLayoutArm;
        std::int32_t cycle;
    };
    // The order matters: each step changes the arm, the state, the cycle or the problem against
    // the one before. The first state returns after the second, and the first problem returns
    // after the other, so results left over from a previous step would be noticed.
    const Step steps[] = {{&f, &first, true, 1},  {&f, &first, false, 1}, {&f, &second, true, 1},
                          {&f, &second, true, 2}, {&f, &first, true, 2},  {&f, &second, false, 2},
                          {&other, &otherBeam, true, 1}, {&f, &first, true, 1}};
    // Context and cache live outside the loop and collect across all steps, whereas the call it is
    // compared with gets a new cache and no context each time.
    TzArmChoiceContext context;
    TzLayoutCache sharedCache;
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        const Step& step = steps[k];
        const TzMachineArm& arm = step.qLayoutArm ? step.fixture->gLayoutArm() : step.fixture->gAbstractArm();
        Outcome shared;
        shared.choices = gArmCandidateChoices(step.fixture->config, arm, step.fixture->problem, *step.beam, {}, {},
                                              step.cycle, shared.counter, sharedCache, shared.rejected, &context);
        Outcome alone;
        TzLayoutCache cache;
        alone.choices = gArmCandidateChoices(step.fixture->config, arm, step.fixture->problem, *step.beam, {}, {},
                                             step.cycle, alone.counter, cache, alone.rejected);
        // Two empty results would compare equal and prove nothing.
        EXPECT_FALSE(alone.choices.empty()) << k;
        oExpectSameOutcome(shared, alone, "step " + std::to_string(k));
    }
}

// Once the list of refused candidates is full, a call's walk may be listed once and its events
// checked in order, or in shares, each with its own context and cache, and merged: the same
// choices, serials and count as one call.
TEST(ArmCandidateChoices, TheListedWalkAndItsSharesGiveTheWholeCall) {
    TzArmChoiceFixture many;
    // Copies run through 1, 2, 3 and pieces through 1 to 4, so loads differ in size. Ten molds
    // also go beyond the eight that may be partners.
    for (int m = 0; m < 10; ++m) {
        const std::wstring moldId = L"M0" + std::to_wstring(m);
        many.oMold(moldId, 1 + m % 3).oJob(L"J" + moldId, moldId, 1 + m % 4);
    }
    TzArmChoiceFixture mixed;
    mixed.oMold(L"M1", 3).oMold(L"M2", 2).oMold(L"M3", 2, 300, 2).oJob(L"J1", L"M1", 4);
    mixed.oJob(L"J2", L"M2", 3);
    // A job refused amid the proposals: its refusal takes a serial between theirs.
    TzJob& refused = mixed.oMold(L"M4", 2).oJob(L"J2b", L"M4", 2);
    refused.qAllowedMachineIds = true;
    refused.allowedMachineIds = {L"K9"};
    mixed.oJob(L"J3", L"M1", 2, false);
    mixed.oJob(L"J4", L"M3", 5);
    std::int32_t fillerSerial = 1;
    // Built with a serial of its own, so the counters being compared are not moved.
    const TzArmLoadCandidate filler =
        gArmLoadCandidate(many.config, many.gAbstractArm(), {}, {}, 1, fillerSerial, L"filler");
    // Filled to the limit, since listing a walk is only allowed when no further refusal can be
    // recorded.
    const std::vector<TzArmLoadCandidate> full(kRejectedCandidateLimit, filler);
    for (const TzArmChoiceFixture* f : {&many, &mixed}) {
        const TzBeamState beam = f->gBeam();
        for (const bool qLayoutArm : {false, true}) {
            const TzMachineArm& arm = qLayoutArm ? f->gLayoutArm() : f->gAbstractArm();
            // The ordinary call is the yardstick for both the listed walk and the shares.
            Outcome whole;
            whole.rejected = full;
            TzLayoutCache wholeCache;
            whole.choices = gArmCandidateChoices(f->config, arm, f->problem, beam, {}, {}, 1, whole.counter, wholeCache,
                                                 whole.rejected);
            ASSERT_FALSE(whole.choices.empty());
            std::vector<TzArmChoiceEvent> events;
            {
                // The walk has its own list, context and cache, all gone at the end of this block.
                // The events are used afterwards, so they have to stand without them.
                std::vector<TzArmLoadCandidate> rejected = full;
                TzArmChoiceContext walker;
                TzLayoutCache walkCache;
                oWalkArmCandidateChoices(f->config, arm, f->problem, beam, {}, {}, 1, walkCache, rejected, walker,
                                         events);
            }
            const bool qRefuses = std::any_of(events.begin(), events.end(), [](const TzArmChoiceEvent& event) {
                return event.kind == TzArmChoiceEvent::TzKind::Refusal;
            });
            // Makes sure that one fixture does put a refusal among the events and the other does
            // not, so both kinds of walk are covered.
            EXPECT_EQ(qRefuses, f == &mixed);
            {
                Outcome listed;
                listed.rejected = full;
                // Starts empty, so the check cannot draw on anything the walk left in its own
                // context.
                TzArmChoiceContext context;
                TzLayoutCache cache;
                listed.choices = gArmCandidateChoicesOfWalk(f->config, arm, f->problem, beam, 1, listed.counter, cache,
                                                            listed.rejected, context, events);
                oExpectSameOutcome(listed, whole, "listed walk, layout arm " + std::to_string(qLayoutArm));
                // A refusal checked from the list would lose its record while the list has room.
                Outcome roomy;
                // The refused list is empty here. The throw is expected for both fixtures, also
                // for the one without a refusal event, so it depends on the room in the list and
                // not on the events.
                EXPECT_THROW((void)gArmCandidateChoicesOfWalk(f->config, arm, f->problem, beam, 1, roomy.counter,
                                                              cache, roomy.rejected, context, events),
                             std::logic_error);
            }
            // One share must equal the whole; the larger counts split the events in different
            // ways.
            for (const std::size_t count : {1u, 2u, 3u, 7u}) {
                // Sized once and never grown, because merged keeps pointers to the elements.
                std::vector<TzArmChoiceShare> shares(count);
                std::vector<TzArmChoiceContext> contexts(count);
                std::vector<std::unique_ptr<TzLayoutCache>> caches;
                std::vector<TzArmChoiceShare*> merged;
                Outcome shared;
                shared.rejected = full;
                for (std::size_t k = 0; k < count; ++k) {
                    // The share's number and the total must be set before the call, which learns
                    // from them which part of the events is its own.
                    shares[k].share = k;
                    shares[k].shares = count;
                    caches.push_back(std::make_unique<TzLayoutCache>());
                    // Every share sees a full list too and works with a context and cache that no
                    // other share touches.
                    oArmCandidateChoiceShare(f->config, arm, f->problem, beam, 1, *caches[k], shared.rejected,
                                             contexts[k], events, shares[k]);
                    merged.push_back(&shares[k]);
                }
                // Shares do not advance a common counter, so their serials are added up. The sum
                // must be what one call used, and that is its counter less the starting 1.
                EXPECT_EQ(gSerialsOfShares(merged), whole.counter - 1);
                TzArmChoiceContext context;
                TzLayoutCache cache;
                // The merge takes the shares in their order and a new context, and has to arrive
                // at the same ranking, serials and counter as the single call.
                shared.choices = gArmCandidateChoicesOfShares(f->config, arm, f->problem, beam, 1, shared.counter,
                                                              cache, shared.rejected, merged, context);
                oExpectSameOutcome(shared, whole, std::to_string(count) + " shares, layout arm " +
                                                      std::to_string(qLayoutArm));
            }
        }
    }
}

}  // namespace
}  // namespace arm_candidate_choices_test
