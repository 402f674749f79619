// Planner reason codes: the mapping of candidate codes, which candidates are evidence for a
// job, the precedence of the primary reason, and the exceptions that need no solve.
#include "scheduler/demand/job_exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/demand_fixtures.h"

namespace job_exceptions_test {
namespace {

// Builds refused arm load candidates and small demand problems, and checks how they turn into the
// planner's reasons for jobs left unplaced. The tests follow the path of the data: a candidate's
// code is mapped to a planner code, candidates that touch a job become its evidence, one primary
// reason is picked from that evidence, and exceptions are listed per job. The later tests share a
// fixture whose quantity state is derived from its problem, so a test that changes the problem has
// to derive the quantities again. The candidate helper defaults to mold M9, which no job here
// uses, so such a candidate can match a job by id alone.
TzArmLoadCandidate gCandidate(const std::wstring& jobId, const std::wstring& reasonCode,
                              const std::wstring& moldId = L"M9") {
    TzArmLoadCandidate candidate;
    candidate.jobId = jobId;
    candidate.reasonCode = reasonCode;
    candidate.moldQtys = {{moldId, 1, {}, false}};
    return candidate;
}

// The rule kind is set together with qExplained, so the refusal carries a sharing explanation
// besides its reason code. The two can disagree, and the tests use that to show which one decides.
TzArmLoadCandidate gSharingRefusal(TzSharingRuleKind kind, const std::wstring& reasonCode) {
    TzArmLoadCandidate candidate = gCandidate(L"J1", reasonCode);
    candidate.sharing.gEditable().qExplained = true;
    candidate.sharing.gEditable().kind = kind;
    return candidate;
}

TEST(PlannerReasonCode, MapsCandidateCodes) {
    // The pairs cover three behaviours: fixed codes, the prefix "layout_" with or without a tail,
    // and codes that pass through unchanged. The prefix match is case sensitive, so
    // "Layout_no_fit" comes back as it went in, as do "due_demand" and the empty code.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"process_forbidden", L"process_window_conflict"},
        {L"process_window_conflict", L"process_window_conflict"},
        {L"mold_cap_in_cycle", L"mold_capacity_blocked"},
        {L"job_machine_not_allowed", L"machine_eligibility_limited"},
        {L"arm_candidate_limit", L"candidate_pruned"},
        {L"historical_evidence_missing", L"same_spider_incompatible"},
        {L"heat_time_delta", L"same_spider_incompatible"},
        {L"layout_", L"layout_rejected"},
        {L"layout_no_fit", L"layout_rejected"},
        {L"Layout_no_fit", L"Layout_no_fit"},
        {L"due_demand", L"due_demand"},
        {L"", L""},
    };
    for (const auto& [code, planner] : cases)
        EXPECT_EQ(gPlannerReasonCode(code), planner) << std::string(code.begin(), code.end());

    // An explained sharing refusal is judged by its rule kind before its code: "layout_no_fit"
    // alone would map to "layout_rejected", but the MaximumDelta kind makes it a spider
    // incompatibility.
    EXPECT_EQ(gCandidatePlannerReasonCode(gSharingRefusal(TzSharingRuleKind::MaximumDelta, L"layout_no_fit")),
              L"same_spider_incompatible");
    // MachineEligibility is the kind that maps to the machine reason rather than the spider one,
    // and the meaningless code "x" shows that the code plays no part.
    EXPECT_EQ(gCandidatePlannerReasonCode(gSharingRefusal(TzSharingRuleKind::MachineEligibility, L"x")),
              L"machine_eligibility_limited");
    // Without an explained sharing rule the plain code mapping applies.
    EXPECT_EQ(gCandidatePlannerReasonCode(gCandidate(L"J1", L"mold_cap_in_cycle")), L"mold_capacity_blocked");
}

TEST(JobEvidence, CandidatesThatTouchTheJob) {
    TzJob job;
    job.jobId = L"J1";
    job.moldId = L"M1";
    // The candidate's main job is J2, and J1 appears only as the second entry of jobIds, so a
    // match has to search the whole list.
    TzArmLoadCandidate named = gCandidate(L"J2", L"job_machine_not_allowed", L"M1");
    named.jobIds = {L"J3", L"J1"};
    const TzArmLoadCandidate otherJobsMachine = gCandidate(L"J2", L"job_machine_not_allowed", L"M1");
    // It has the same raw code as the machine refusal above, but its SameValue kind turns it into
    // a spider incompatibility. That makes it evidence for any job of its molds, and M1 stands
    // second to show that each mold entry counts.
    TzArmLoadCandidate sharingOnMold = gSharingRefusal(TzSharingRuleKind::SameValue, L"job_machine_not_allowed");
    sharingOnMold.jobId = L"J2";
    sharingOnMold.moldQtys = {{L"M2", 1, {}, false}, {L"M1", 1, {}, false}};

    EXPECT_TRUE(qCandidateTouchesJob(gCandidate(L"J1", L"x"), job));
    EXPECT_TRUE(qCandidateTouchesJob(named, job));
    // A machine refusal speaks about the job it names, not about the mold. J2 being barred from a
    // machine says nothing about J1, even though both use M1.
    EXPECT_FALSE(qCandidateTouchesJob(otherJobsMachine, job));
    EXPECT_TRUE(qCandidateTouchesJob(sharingOnMold, job));
    // A layout refusal does carry over by mold: J2's failure to fit with M1 is evidence for J1
    // too. The next check swaps in M2 and the link is gone.
    EXPECT_TRUE(qCandidateTouchesJob(gCandidate(L"J2", L"layout_no_fit", L"M1"), job));
    EXPECT_FALSE(qCandidateTouchesJob(gCandidate(L"J2", L"layout_no_fit", L"M2"), job));
    TzJob moldless = job;
    moldless.moldId.clear();
    // Two empty mold ids must not count as the same mold, or a job without a mold would collect
    // unrelated refusals.
    EXPECT_FALSE(qCandidateTouchesJob(gCandidate(L"J2", L"layout_no_fit", L""), moldless));

    // Accepted although it still has a reason code, so the accepted flag alone has to keep it out
    // of the evidence.
    TzArmLoadCandidate accepted = gCandidate(L"J1", L"process_forbidden");
    accepted.accepted = true;
    const std::vector<TzArmLoadCandidate> candidates = {gCandidate(L"J1", L"layout_a"),
                                                        accepted,
                                                        gCandidate(L"J1", L""),
                                                        otherJobsMachine,
                                                        gCandidate(L"J1", L"layout_b"),
                                                        sharingOnMold,
                                                        named};
    // Starts at -1 so that the check below fails if the function leaves the count unwritten.
    std::int32_t count = -1;
    const std::vector<std::wstring> expected = {L"layout_rejected", L"same_spider_incompatible",
                                                L"machine_eligibility_limited"};
    // Codes are listed once each, in the order first met, while the count takes candidates. Of the
    // seven, the accepted one, the one without a code and J2's machine refusal drop out; the two
    // layout refusals, the sharing refusal and the named one make 4 candidates but 3 codes.
    EXPECT_EQ(gEvidenceReasonCodes(job, candidates, count), expected);
    EXPECT_EQ(count, 4);
}

// Product P1 of mold M1 (2 parts per cycle) with order O1 of 10, 4 of them required.
struct TzReasonFixture {
    TzProblem problem;
    TzJob job;
    TzProductQuantityMap quantities;

    TzReasonFixture() {
        problem = gDemandProblem();
        oAddDemandMold(problem, L"M1", 2);
        oAddDemandProduct(problem, L"P1", L"M1");
        oAddDemandOrder(problem, L"O1", L"P1", 10, 4, L"2024-03-08");
        quantities = gQuantityState(problem, {}, {});
        job.jobId = L"O1";
        job.productId = L"P1";
        job.moldId = L"M1";
        job.dueDate = L"2024-03-08";
        job.priority = 3;
        job.targetToMakeGoodQty = 10;
        job.minToMakeGoodQty = 4;
    }
    // The state points at the fixture's own job and mold, so it must not outlive the fixture, and
    // later changes to the job show through it.
    TzJobState gState(std::int32_t remaining) const {
        return {&job, problem.factory.moldManager.gMoldByMoldId(L"M1"), 1, remaining};
    }
};

TEST(PrimaryExceptionReason, Precedence) {
    struct TzCase {
        std::vector<std::wstring> evidence;
        std::int32_t planned;
        const wchar_t* expected;
    };
    // Evidence order does not matter: "layout_rejected" stands first in three rows and loses each
    // time. Machine eligibility beats "candidate_pruned" with nothing planned, but with 2 pieces
    // planned it no longer counts, and alone it falls back to "capacity_exhausted". A code outside
    // the ranking, such as "due_demand", falls back the same way.
    const std::vector<TzCase> cases = {
        {{L"layout_rejected", L"process_window_conflict"}, 0, L"process_window_conflict"},
        {{L"layout_rejected", L"same_spider_incompatible"}, 0, L"same_spider_incompatible"},
        {{L"layout_rejected", L"mold_capacity_blocked"}, 0, L"mold_capacity_blocked"},
        {{L"candidate_pruned", L"layout_rejected"}, 0, L"layout_rejected"},
        {{L"machine_eligibility_limited", L"candidate_pruned"}, 0, L"machine_eligibility_limited"},
        {{L"machine_eligibility_limited", L"candidate_pruned"}, 2, L"candidate_pruned"},
        {{L"machine_eligibility_limited"}, 2, L"capacity_exhausted"},
        {{L"due_demand"}, 0, L"capacity_exhausted"},
        {{}, 0, L"capacity_exhausted"},
    };
    const TzReasonFixture fixture;
    for (const TzCase& c : cases) {
        EXPECT_EQ(gPrimaryExceptionReason(fixture.gState(6), c.evidence, c.planned, fixture.quantities), c.expected)
            << c.expected;
    }

    TzReasonFixture deferrable;
    // With no required pieces the whole remainder may wait, so the policy reason wins even over
    // the process conflict, the strongest evidence in the table above.
    deferrable.job.minToMakeGoodQty = 0;
    EXPECT_EQ(gPrimaryExceptionReason(deferrable.gState(6), {L"process_window_conflict"}, 0, deferrable.quantities),
              L"deferred_by_policy");
    // One more cycle of M1 would pass P1's maximum: that comes first, even for a deferrable job.
    oChangeEntry(deferrable.quantities, L"P1", [](TzProductQuantity& entry) { entry.plannedStartsQty = 9; });
    // The 9 pieces started plus the 2 parts of one cycle make 11, above the 10 that O1 orders.
    EXPECT_EQ(gPrimaryExceptionReason(deferrable.gState(6), {}, 0, deferrable.quantities), L"maximum_reached");
}

TEST(JobExceptions, SolvedJobsThenComputedOnes) {
    TzReasonFixture fixture;
    oAddDemandMold(fixture.problem, L"M2");
    oAddDemandProduct(fixture.problem, L"P2", L"M2", TzStockRule{0, 5, 0});
    // O1 may run only on K9, which has no machine day; P2's stock account may run on K1.
    fixture.problem.orders[0].qAllowedMachineIds = true;
    fixture.problem.orders[0].allowedMachineIds = {L"K9"};
    TzMachineDayConfig day;
    day.date = L"2024-03-05";
    day.machineId = L"K1";
    day.cycleSlotCount = 4;
    day.arms.resize(1);
    fixture.problem.machineDayConfigs = {day};
    // The fixture derived its quantities before P2 existed and before O1 was limited to K9, so
    // they are derived again here.
    fixture.quantities = gQuantityState(fixture.problem, {}, {});

    std::vector<TzJobException> computed = gComputedJobExceptions(fixture.problem, fixture.quantities);
    // P2 is absent because K1 has a day with slots and an arm. O1 is listed without any solve,
    // with its full 10 pieces not placed, and it cannot be deferred because 4 of them are
    // required.
    ASSERT_EQ(computed.size(), 1u);
    EXPECT_EQ(computed[0].jobId, L"O1");
    EXPECT_EQ(computed[0].reasonCode, L"no_machine_day_in_window");
    EXPECT_EQ(computed[0].message, L"No allowed machine-day is available inside the plan's dates.");
    EXPECT_EQ(computed[0].dueDate, L"2024-03-08");
    EXPECT_FALSE(computed[0].qCanDefer);
    EXPECT_EQ(computed[0].notPlacedGoodQty, 10);

    // An owner whose start-by day lies after the plan, though a machine day could run it.
    oChangeEntry(fixture.quantities, L"P2", [](TzProductQuantity& entry) { entry.accounts[0].qNotPlaceable = true; });
    computed = gComputedJobExceptions(fixture.problem, fixture.quantities);
    ASSERT_EQ(computed.size(), 2u);
    EXPECT_EQ(computed[1].jobId, L"stock:P2");
    EXPECT_EQ(computed[1].reasonCode, L"start_by_after_window");
    EXPECT_EQ(computed[1].dueDate, L"2024-03-10");
    EXPECT_EQ(computed[1].priority, 0);

    // Without arms available the day runs nothing.
    TzProblem armless = fixture.problem;
    // O1's machine limit is lifted as well, so that its exception can come only from the day
    // having no arm available. P2 stays listed because of its start-by flag.
    armless.machineDayConfigs[0].arms[0].qAvailable = false;
    armless.orders[0].qAllowedMachineIds = false;
    EXPECT_EQ(gComputedJobExceptions(armless, fixture.quantities).size(), 2u);

    // The solve's exception of O1 stands in for the computed one, after it in the list.
    const std::vector<TzJobState> states = {fixture.gState(6), fixture.gState(0)};
    const std::vector<TzJobException> exceptions =
        gJobExceptions(fixture.problem, states, {gCandidate(L"O1", L"layout_no_fit")}, fixture.quantities);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[0].jobId, L"O1");
    EXPECT_EQ(exceptions[0].reasonCode, L"layout_rejected");
    // 4 is the job's target of 10 less the 6 still remaining.
    EXPECT_EQ(exceptions[0].plannedGoodQty, 4);
    EXPECT_EQ(exceptions[0].notPlacedGoodQty, 6);
    EXPECT_EQ(exceptions[0].evidenceCandidateCount, 1);
    EXPECT_EQ(exceptions[1].jobId, L"stock:P2");
    // One state with pieces left is enough, even next to a finished one.
    EXPECT_TRUE(qHasRemainingDemand(states));
    EXPECT_FALSE(qHasRemainingDemand({fixture.gState(0)}));
}

// The evidence of the refusals, made in parts whose texts two holders keep, gives the
// exceptions that the candidates give: accepted candidates and those without a reason are no
// evidence, a machine refusal of another job does not touch the job by its mold, and a code held
// by both holders is one code.
TEST(JobExceptions, TheRefusalsEvidenceGivesTheCandidatesExceptions) {
    TzReasonFixture fixture;
    TzArmLoadCandidate accepted = gCandidate(L"O1", L"process_forbidden");
    accepted.accepted = true;
    TzArmLoadCandidate named = gCandidate(L"O2", L"job_machine_not_allowed", L"M1");
    named.jobIds = {L"O3", L"O1"};
    TzArmLoadCandidate sharingOnMold = gSharingRefusal(TzSharingRuleKind::SameValue, L"job_machine_not_allowed");
    sharingOnMold.jobId = L"O2";
    sharingOnMold.moldQtys = {{L"M2", 1, {}, false}, {L"M1", 1, {}, false}};
    const std::vector<TzArmLoadCandidate> first = {gCandidate(L"O1", L"layout_a"), accepted, gCandidate(L"O1", L"")};
    const std::vector<TzArmLoadCandidate> second = {gCandidate(L"O2", L"job_machine_not_allowed", L"M1"),
                                                    gCandidate(L"O2", L"layout_b", L"M1"), sharingOnMold, named,
                                                    gCandidate(L"O1", L"layout_c", L"M2")};
    std::vector<TzArmLoadCandidate> all = first;
    all.insert(all.end(), second.begin(), second.end());

    // Separate holders give "layout_rejected" a text in each. They are declared before the
    // evidence, so they are destroyed after it and its texts stay valid.
    TzEvidenceTexts firstTexts, secondTexts;
    std::vector<TzRefusalEvidence> evidence;
    oAppendRefusalEvidence(evidence, first, firstTexts);
    oAppendRefusalEvidence(evidence, second, secondTexts);
    // Of the 8 candidates, the accepted one and the one without a code are dropped here. O2's
    // machine refusal is still kept, because whether it touches a job is decided later, per job.
    EXPECT_EQ(evidence.size(), 6u);

    const std::vector<TzJobState> states = {fixture.gState(6)};
    const std::vector<TzJobException> fromEvidence =
        gJobExceptionsFromEvidence(fixture.problem, states, evidence, fixture.quantities);
    // The whole exceptions are compared, so both routes have to agree on the fields that equality
    // covers, not just on the reason.
    EXPECT_EQ(fromEvidence, gJobExceptions(fixture.problem, states, all, fixture.quantities));
    ASSERT_EQ(fromEvidence.size(), 1u);
    // Of the 6 refusals only O2's own machine refusal does not touch O1. "layout_b" counts through
    // mold M1, and "layout_c" counts through the job id although its mold is M2.
    EXPECT_EQ(fromEvidence[0].evidenceCandidateCount, 5);
    EXPECT_EQ(
        fromEvidence[0].evidenceReasonCodes,
        (std::vector<std::wstring>{L"layout_rejected", L"same_spider_incompatible", L"machine_eligibility_limited"}));
}

TEST(JobExceptions, EveryCodeHasItsSentence) {
    TzJobException exception;
    // Comparing against the fallback sentence shows that a code has a sentence of its own without
    // fixing the wording. A new reason code belongs in this list.
    for (const wchar_t* code : {L"deferred_by_policy", L"maximum_reached", L"layout_rejected",
                                L"process_window_conflict", L"same_spider_incompatible", L"mold_capacity_blocked",
                                L"machine_eligibility_limited", L"candidate_pruned", L"start_by_after_window"}) {
        exception.reasonCode = code;
        EXPECT_NE(gJobExceptionMessage(exception),
                  L"Remaining demand exceeds the opened machine-day capacity explored by this solve.");
    }
    // A code without its own sentence gets the general capacity message instead of an empty one.
    exception.reasonCode = L"due_demand";
    EXPECT_EQ(gJobExceptionMessage(exception),
              L"Remaining demand exceeds the opened machine-day capacity explored by this solve.");
}

}  // namespace
}  // namespace job_exceptions_test
