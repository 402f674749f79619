/*
 * Checks each kind of sharing rule against small case files at the points where its answer
 * changes. Pair rules are mostly asked in both orders, since the order of the molds must not
 * matter; the count rule is asked through a group decision and the machine rule through an
 * eligibility decision. The refusals gained on the way are used again to check the note references
 * and load keys built from them.
 */
#include <utility>

#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/demand/sharing_texts.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/sharing/sharing_sections.h"

namespace zarncli {
namespace {

const std::wstring kKindTestMachine = L"TQ-1";

TzProblem gKindTestProblem(const wchar_t* caseName) { return std::move(gNamedScheduleCase(caseName).problem); }

// Both orders of a pair give the outcome `qAdmitted`; the second order is asked only when the
// first already gave it.
bool qKindTestBothOrders(const TzProblem& problem, const std::wstring& a, const std::wstring& b, bool qAdmitted) {
    // A pair whose answer depends on the order gives false whichever outcome is expected, so
    // symmetry is tested along with the outcome.
    if (gSharingPairDecision(problem, a, b, kKindTestMachine).qAllowed != qAdmitted) return false;
    return gSharingPairDecision(problem, b, a, kKindTestMachine).qAllowed == qAdmitted;
}

bool qKindTestPairRefused(const TzProblem& problem, const std::wstring& a, const std::wstring& b) {
    return !gSharingPairDecision(problem, a, b, kKindTestMachine).qAllowed;
}

// Several copies are one entry with a quantity, not several entries: three copies of AIR are {AIR,
// 3}.
std::vector<TzMoldQty> gKindTestLoad(const std::wstring& moldId, std::int32_t qty) {
    TzMoldQty entry;
    entry.moldId = moldId;
    entry.qty = qty;
    return {entry};
}

}  // namespace

void oSharingRuleKindTruthTables(TqCliErrorList& errors) {
    const TzProblem deltaRefuse = gKindTestProblem(L"k2_rule_maximum_delta_refuse");
    oExpectBool(L"maximumDelta refuses in either order", qKindTestBothOrders(deltaRefuse, L"W40", L"W65", false), true,
                errors);
    // W40 with W60 lies exactly on the tolerance and passes, so the limit itself is included; W40
    // with W65 in the case above goes beyond it.
    const TzProblem deltaGroup = gKindTestProblem(L"k2_rule_maximum_delta_group");
    oExpectBool(L"exactly the tolerance passes in either order", qKindTestBothOrders(deltaGroup, L"W40", L"W60", true),
                true, errors);

    const TzProblem pairsGroup = gKindTestProblem(L"k2_rule_allowed_pairs_group");
    oExpectBool(L"an allowed pair passes in both orders", qKindTestBothOrders(pairsGroup, L"XL", L"PTT", true), true,
                errors);
    const TzProblem pairsRefuse = gKindTestProblem(L"k2_rule_allowed_pairs_refuse");
    oExpectBool(L"an unlisted pair fails in both orders", qKindTestBothOrders(pairsRefuse, L"ORD", L"XL", false), true,
                errors);
    oExpectBool(L"an unknown enum value fails", qKindTestPairRefused(pairsRefuse, L"XL", L"UNK"), true, errors);
    // ORD1 and ORD2 are different molds of one class, so the pass rests on the class being listed
    // with itself and not on equal mold ids.
    const TzProblem reflexive = gKindTestProblem(L"k2_rule_allowed_pairs_reflexive");
    oExpectBool(L"a reflexive listed value passes for two different molds of one class",
                qKindTestBothOrders(reflexive, L"ORD1", L"ORD2", true), true, errors);
    oExpectBool(L"a different class still fails against it", qKindTestPairRefused(reflexive, L"ORD1", L"NYL"), true,
                errors);

    // The limit is two copies per arm: a quantity of 2 is admitted and 3 is refused. The refused
    // decision is kept, because its explanation is checked next.
    const TzProblem count = gKindTestProblem(L"k2_rule_count_per_arm");
    oExpectBool(L"the count boundary passes at the limit",
                gSharingGroupDecision(count, gKindTestLoad(L"AIR", 2), kKindTestMachine).qAllowed, true, errors);
    const TzSharingDecision over = gSharingGroupDecision(count, gKindTestLoad(L"AIR", 3), kKindTestMachine);
    oExpectBool(L"one copy over the limit fails", !over.qAllowed, true, errors);
    oExpectText(L"the count explanation's load key", over.explanation.loadKey, L"AIR:3", errors);
    // The load key AIR:3 takes the place that the two mold ids have in the reference of a pair
    // rule, between the machine and the rule.
    oExpectText(L"the count refusal's note ref", gSharingNoteRef(over.explanation), L"TQ-1|AIR:3|air-sets", errors);

    const TzProblem prefixless = gKindTestProblem(L"k2_rule_machine_eligibility_prefixless");
    // Asks about one mold on one machine without a partner, so the reference holds a single mold
    // id.
    const TzSharingDecision eligibility = gSharingEligibilityDecision(prefixless, L"CLASS2300", L"TQ-X");
    oExpectBool(L"the eligibility form refuses", !eligibility.qAllowed, true, errors);
    oExpectText(L"the eligibility note ref", gSharingNoteRef(eligibility.explanation), L"TQ-X|CLASS2300|min-class",
                errors);

    // Asked as W65 before W40, the reference still names the molds in ascending order.
    const TzSharingDecision pair = gSharingPairDecision(deltaRefuse, L"W65", L"W40", kKindTestMachine);
    oExpectText(L"the pair note ref", gSharingNoteRef(pair.explanation), L"TQ-1|W40|W65|wall-delta", errors);
    // The planner's category depends on the kind of rule alone, so no problem or decision is
    // needed here.
    oExpectText(L"the planner category of a pair rule", gSharingPlannerReasonCode(TzSharingRuleKind::SameValue),
                L"same_spider_incompatible", errors);
    oExpectText(L"the planner category of an eligibility rule",
                gSharingPlannerReasonCode(TzSharingRuleKind::MachineEligibility), L"machine_eligibility_limited",
                errors);
}

}  // namespace zarncli
