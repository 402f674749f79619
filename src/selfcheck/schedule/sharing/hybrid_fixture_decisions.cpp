/*
 * Replays rows of the decision table on case files, then solves two larger cases to see that
 * listed molds really share an arm. The first half loads each case and compares what the pair
 * decision says of HA with HB on TQ-1: the outcome and, where a row is about them, its reasons and
 * lists. The second half runs the whole solver and searches the arm loads of the first candidate,
 * so it tests the plan and not the decision alone.
 */
#include <string>
#include <utility>

#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/solve/candidate_mold_quantities.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/sharing/hybrid_sections.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

namespace zarncli {
namespace {

TzSharingDecision gHybridFixtureDecision(const wchar_t* caseName) {
    const TzProblem problem = std::move(gNamedScheduleCase(caseName).problem);
    return gSharingPairDecision(problem, L"HA", L"HB", L"TQ-1");
}

std::int64_t gHybridListSize(const std::vector<TzSharingExplanation>& list) {
    return static_cast<std::int64_t>(list.size());
}

// Two mold ids expected on one arm load. The tables of these pairs are plain arrays, so the
// template below takes their length from the argument.
struct TqHeldPair {
    const wchar_t* first;
    const wchar_t* second;
};

// Solves the case and checks that its plan holds each pair, under `labelStem` and the pair.
template <std::size_t N>
void oExpectProfilePairs(const wchar_t* caseName, const wchar_t* labelStem, const TqHeldPair (&pairs)[N],
                         TqCliErrorList& errors) {
    const TzProblem problem = std::move(gNamedScheduleCase(caseName).problem);
    const TzResult result = gSolveSchedule(problem, nullptr);
    // The case is solved once and every pair is looked up in that one result, so a missing pair
    // does not hide the next.
    for (const TqHeldPair& pair : pairs) {
        oExpectBool(std::wstring(labelStem) + pair.first + L" with " + pair.second,
                    qPlanHoldsMoldPair(result, pair.first, pair.second), true, errors);
    }
}

}  // namespace

// Both molds must be found in the same arm load; meeting on one day or in one cycle slot on
// different arms is not enough. With the same id given twice, a single copy satisfies both tests.
bool qPlanHoldsMoldPair(const TzResult& result, const std::wstring& firstMoldId, const std::wstring& secondMoldId) {
    if (result.factoryScheduleCands.empty()) return false;
    for (const TzMachineDay& day : result.factoryScheduleCands.front().machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                if (gMoldQtyInLoadByMoldId(load.moldQtys, firstMoldId) < 1) continue;
                if (gMoldQtyInLoadByMoldId(load.moldQtys, secondMoldId) >= 1) return true;
            }
        }
    }
    return false;
}

void oExpectHybridFixtureDecisions(TqCliErrorList& errors) {
    const TzSharingDecision c2 = gHybridFixtureDecision(L"k2_hybrid_pass_record");
    oExpectBool(L"C2 admitted", c2.qAllowed, true, errors);
    oExpectInt(L"C2 overrode nothing", gHybridListSize(c2.practicedOverrides), 0, errors);
    const TzSharingDecision c1 = gHybridFixtureDecision(L"k2_hybrid_pass_no_record");
    oExpectBool(L"C1 admitted", c1.qAllowed, true, errors);
    const TzSharingDecision c10 = gHybridFixtureDecision(L"k2_hybrid_override_then_hard_record");
    oExpectBool(L"C10 refused", c10.qAllowed, false, errors);
    // The feature rule fails first but the record overrides it, then the material rule refuses.
    // The deciding reason and the declared reason therefore differ in this row.
    oExpectText(L"C10 the hard rule decides", c10.reasonCode, L"material_mismatch", errors);
    oExpectText(L"C10 the declared reason is the overridable rule's", c10.declaredReasonCode,
                L"special_feature_mismatch", errors);
    oExpectInt(L"C10 clears the overridden list", gHybridListSize(c10.practicedOverrides), 0, errors);
    const TzSharingDecision c13 = gHybridFixtureDecision(L"k2_hybrid_override_then_warn_no_record");
    oExpectBool(L"C13 refused", c13.qAllowed, false, errors);
    oExpectText(L"C13 the overridable rule decides", c13.reasonCode, L"special_feature_mismatch", errors);
    // The refusal by the feature rule comes before the warning rule has any say. C14 is the same
    // row with the record: the first rule is overridden and the second leaves its warning.
    oExpectInt(L"C13 collects no warning", gHybridListSize(c13.warnings), 0, errors);
    const TzSharingDecision c14 = gHybridFixtureDecision(L"k2_hybrid_override_then_warn_record");
    oExpectBool(L"C14 admitted", c14.qAllowed, true, errors);
    oExpectTextListEquals(L"C14 overridden", gSharingExplanationRuleIds(c14.practicedOverrides), {L"feature-same"},
                          errors);
    oExpectTextListEquals(L"C14 warnings", gSharingExplanationRuleIds(c14.warnings), {L"class-warn"}, errors);

    static const TqHeldPair profilePairs[] = {{L"XL-A", L"PTT-A"}, {L"WHITE-A", L"WHITE-B"}};
    oExpectProfilePairs(L"k2_customer_profile_pairs", L"customer profile pairs: the plan holds ", profilePairs, errors);
    // Each pair is searched for on its own, so the three may lie on different arms or days.
    static const TqHeldPair wallPairs[] = {{L"XL-40", L"XL-60"}, {L"NYL-40", L"NYL-70"}, {L"ORD-50", L"ORD-69"}};
    oExpectProfilePairs(L"k2_customer_profile_wall", L"customer profile wall: the plan holds ", wallPairs, errors);
}

}  // namespace zarncli
