// The sharing check of a manual edit's load: eligibility of each entry, then every pair, then
// the group; the refusal is the last diagnostic, warnings and conflicts only when asked.
#include <gtest/gtest.h>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/solve/process_compatibility.h"
#include "support/mold_loads.h"

namespace process_compatibility_test {
namespace {

// A1 and B2 share process class P1 and may go together, while C3 has P2 and clashes with both.
// CLASS2300 asks for a machine of class 2300, but PRESS-X states no class, so that mold is refused
// there by itself.
TzProblem gProblem() {
    TzProblem problem;
    const auto addMold = [&](const wchar_t* moldId, const wchar_t* processClass, const wchar_t* minMachine) {
        TqMold mold;
        mold.name = moldId;
        mold.paramMatch = processClass;
        mold.minMachineId = minMachine;
        problem.factory.moldManager.oAdd(mold);
    };
    addMold(L"A1", L"P1", L"");
    addMold(L"B2", L"P1", L"");
    addMold(L"C3", L"P2", L"");
    addMold(L"CLASS2300", L"P1", L"2300");
    TqMachine machine;
    machine.machineId = L"PRESS-X";
    problem.factory.machineManager.oAdd(machine);
    // The attributes are resolved after the molds and the machine are in place, since the rules
    // compare these resolved values.
    oResolveSharingAttributes(problem);
    return problem;
}

// Every check places its load on the same machine, which is why each expected ref begins with
// PRESS-X.
TzManualEdit gEdit(std::vector<TzMoldQty> molds) { return {L"place", L"2024-03-04", L"PRESS-X", 1, L"A", molds}; }

// Only the code, message and ref of a diagnostic are compared; its remaining data is left out of
// the expectations.
struct Found {
    std::wstring code;
    std::wstring message;
    std::wstring ref;
    bool operator==(const Found&) const = default;
};

// The diagnostics start empty, so the returned list is the complete output of one check, and an
// empty list means that nothing was reported. The verdict is checked here, so callers compare only
// the list.
std::vector<Found> gCheck(const TzProblem& problem, const std::vector<std::pair<std::wstring, std::int32_t>>& molds,
                          bool qWarnings, bool qAllowed) {
    std::vector<TzDiagnostic> diagnostics;
    EXPECT_EQ(qValidateManualEditProcessCompatibility(problem, gEdit(gMoldLoad(molds)), diagnostics, qWarnings),
              qAllowed);
    std::vector<Found> found;
    for (const TzDiagnostic& diagnostic : diagnostics)
        found.push_back({diagnostic.code, diagnostic.message, diagnostic.ref});
    return found;
}

TEST(ProcessCompatibility, StagesInOrder) {
    TzProblem problem = gProblem();
    // Both molds have P1, so even with warnings asked for there is nothing to report.
    EXPECT_TRUE(gCheck(problem, {{L"A1", 2}, {L"B2", 1}}, true, true).empty());
    // The later entry's eligibility refuses before any pair is compared.
    EXPECT_EQ(gCheck(problem, {{L"C3", 1}, {L"A1", 1}, {L"CLASS2300", 1}}, false, false),
              (std::vector<Found>{{L"machine_ineligible",
                                   L"Sharing rule neutral-machine-class keeps CLASS2300 off PRESS-X: "
                                   L"minimumMachineClassMm 2300 needs diameterClass atLeast unknown.",
                                   L"PRESS-X|CLASS2300|neutral-machine-class"}}));
    // Pair (0, 1) passes; pair (0, 2) refuses.
    EXPECT_EQ(
        gCheck(problem, {{L"B2", 1}, {L"A1", 1}, {L"C3", 1}}, false, false),
        (std::vector<Found>{{L"process_class_mismatch",
                             L"Sharing rule neutral-process-class refuses B2 with C3: processClass P1 against P2.",
                             L"PRESS-X|B2|C3|neutral-process-class"}}));

    // The rule counts copies, not entries: two entries of 2 and 1 copies make 3, over the limit of
    // 2. The pair itself passes, so the refusal comes from the group stage, under the rule's own
    // reason code.
    TzSharingRule count;
    count.ruleId = L"two";
    count.kind = TzSharingRuleKind::MaximumCountPerArm;
    count.count = 2;
    count.reasonCode = L"too_many";
    problem.scheduleRuleProfile.sharingRules.push_back(count);
    EXPECT_EQ(gCheck(problem, {{L"A1", 2}, {L"B2", 1}}, false, false),
              (std::vector<Found>{{L"too_many", L"Sharing rule two refuses the group: 3 counted copies, at most 2.",
                                   L"PRESS-X|A1:2+B2:1|two"}}));
}

TEST(ProcessCompatibility, HistoricalPracticeWarningsAndConflicts) {
    TzProblem problem = gProblem();
    problem.scheduleRuleProfile.compatibilityStrategy = TzCompatibilityStrategy::HistoricalPractice;
    // The shared class P1 does not help here, because this strategy admits only recorded pairs.
    // The load lists B2 first, yet the message and ref name A1 first.
    EXPECT_EQ(gCheck(problem, {{L"B2", 1}, {L"A1", 1}}, true, false),
              (std::vector<Found>{{L"historical_evidence_missing",
                                   L"Practiced history has no record of A1 with B2 on this machine, so the pair is not "
                                   L"admitted.",
                                   L"PRESS-X|A1|B2"}}));

    // With this record A1 and C3 are admitted although their process classes differ, so the rule
    // that refused such a pair in the test above now yields a conflict notice.
    problem.historicalCompatibilityPairs.push_back({L"A1", L"C3", L"", 4, L"", L"", L""});
    TzSharingRule warn;
    warn.ruleId = L"warn-material";
    // It compares processClass, as the neutral rule does, so the one difference of P2 against P1
    // sets off both, and the expected list holds a warning and a conflict.
    warn.kind = TzSharingRuleKind::SameValue;
    warn.attribute = L"processClass";
    warn.effect = TzSharingEffect::Warn;
    problem.scheduleRuleProfile.sharingRules.insert(problem.scheduleRuleProfile.sharingRules.begin(), warn);
    oResolveSharingAttributes(problem);
    // The values follow the load, P2 of C3 before P1 of A1, while the ref names A1 before C3.
    const std::vector<Found> found = gCheck(problem, {{L"C3", 1}, {L"A1", 1}}, true, true);
    EXPECT_EQ(found, (std::vector<Found>{
                         {L"SHARING_RULE_WARNING",
                          L"The group is allowed with a warning by sharing rule warn-material: processClass P2 against "
                          L"P1.",
                          L"PRESS-X|A1|C3|warn-material"},
                         {L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT",
                          L"Historical practice admits this same-arm mold pair, but sharing rule neutral-process-class "
                          L"rejects it: processClass P2 against P1.",
                          L"PRESS-X|A1|C3|neutral-process-class"},
                     }));
    // The same load is still allowed, but without the request for warnings both notices are
    // withheld.
    EXPECT_TRUE(gCheck(problem, {{L"C3", 1}, {L"A1", 1}}, false, true).empty());
}

}  // namespace
}  // namespace process_compatibility_test
