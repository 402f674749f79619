/*
 * Builds the suite's result list by walking a constant table of titles and functions, so the order
 * of the table is the order of the records. Two of the sections are written here, the machine
 * eligibility rows and the order in which rules decide; the others are reached through the section
 * header. An entry without a function appends its own record, and the rest go through the shared
 * guard. Each call starts with an empty list, and the tables that outlive it are constant.
 */
#include "selfcheck/schedule/sharing/sharing_suite.h"

#include <string>
#include <utility>

#include "scheduler/demand/sharing_decisions.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/sharing/sharing_sections.h"
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

namespace zarncli {
namespace {

// Section 2: the neutral eligibility rules on the case's machine requirements.
void oSharingEligibilityBranches(TqCliErrorList& errors) {
    const TzProblem problem = std::move(gNamedScheduleCase(L"k2_neutral_truth_tables").problem);
    // The label doubles as the name of the expectation, so a failing row can be told from its
    // neighbours.
    struct TqEligibilityRow {
        const wchar_t* label;
        const wchar_t* moldId;
        const wchar_t* machineId;
        bool qExpected;
    };
    // The same machine gets different answers by mold: 2300 suits TA but not TB. The rows with "0"
    // and "00" pin down that these ids are compared as text, since as numbers they would be equal.
    static const TqEligibilityRow rows[] = {
        {L"2300 admits 2600B", L"TA", L"2600B", true},
        {L"2300 admits 2300", L"TA", L"2300", true},
        {L"2300 refuses a machine without a numeric prefix", L"TA", L"TQ-X", false},
        {L"2600B admits only itself", L"TB", L"2300", false},
        {L"\"0\" admits only the exact id", L"TZERO", L"0", true},
        {L"\"0\" refuses 2300", L"TZERO", L"2300", false},
        {L"\"00\" refuses \"0\"", L"TZEROS", L"0", false},
    };
    for (const TqEligibilityRow& row : rows) {
        oExpectBool(row.label, qMoldEligibleForMachine(problem, row.moldId, row.machineId), row.qExpected, errors);
    }
}

// Section 4: a warn rule, then two reject rules, over two molds that differ in everything.
void oSharingStageOrder(TqCliErrorList& errors) {
    // The molds differ in material, PE against PP, and in paramMatch, P1 against P2. The first
    // rule fails but only warns, so the decision goes on to the second, which refuses the pair
    // with material_mismatch.
    const TzProblem problem = gSharingTestProblem(
        R"([{"moldId":"M1","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
        R"("moldInstanceIds":["M1-1"],"material":"PE","paramMatch":"P1"},)"
        R"({"moldId":"M2","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
        R"("moldInstanceIds":["M2-1"],"material":"PP","paramMatch":"P2"}])",
        R"([{"ruleId":"first","kind":"sameValue","attribute":"processClass","effect":"warn","missing":"reject",)"
        R"("reasonCode":"process_class_mismatch"},)"
        R"({"ruleId":"second","kind":"sameValue","attribute":"material","effect":"reject","missing":"reject",)"
        R"("reasonCode":"material_mismatch"},)"
        R"({"ruleId":"third","kind":"sameValue","attribute":"specialFeature","effect":"reject","missing":"asEmpty",)"
        R"("reasonCode":"special_feature_mismatch"}])",
        "", "", "", "M1");
    const TzSharingDecision pair = gSharingPairDecision(problem, L"M1", L"M2", L"TQ-1");
    oExpectBool(L"a warning does not decide", !pair.qAllowed, true, errors);
    oExpectText(L"the first failing reject rule decides", pair.reasonCode, L"material_mismatch", errors);
    oExpectText(L"the deciding rule", pair.explanation.ruleId, L"second", errors);
    oExpectInt(L"the failing warn rule is reported", static_cast<std::int64_t>(pair.warnings.size()), 1, errors);
    // front() needs at least one warning, so an empty list is reported as a failure of its own.
    if (pair.warnings.empty()) {
        errors.push_back(L"the warn rule's id: the decision holds no warning");
    } else {
        oExpectText(L"the warn rule's id", pair.warnings.front().ruleId, L"first", errors);
    }

    // The load holds one copy each of the two molds that were just refused as a pair. The three
    // rules all compare pairs, so the group decision must admit it; a refusal would mean that pair
    // rules are applied in the wrong stage.
    std::vector<TzMoldQty> load(2);
    load[0].moldId = L"M1";
    load[0].qty = 1;
    load[1].moldId = L"M2";
    load[1].qty = 1;
    oExpectBool(L"the group stage skips pair rules", gSharingGroupDecision(problem, load, L"TQ-1").qAllowed, true,
                errors);
    // A single mold is asked about here, so there is no partner with which a sameValue rule could
    // be compared.
    oExpectBool(L"the eligibility stage skips pair rules",
                gSharingEligibilityDecision(problem, L"M1", L"TQ-1").qAllowed, true, errors);
}

// The title becomes the part of the record name after the suite tag, so rewording it renames the
// record.
struct TqSharingTestSection {
    const wchar_t* title;
    void (*run)(TqCliErrorList& errors);  // null: the section brackets itself
};

}  // namespace

std::vector<TqCliScheduleTestResult> gScheduleSharingTests() {
    static const TqSharingTestSection sections[] = {
        {L"the neutral mapping normalizes every legacy field and sentinel", oSharingNeutralTruthTables},
        {L"the eligibility form reproduces today's branches", oSharingEligibilityBranches},
        {L"each kind decides as its truth table", oSharingRuleKindTruthTables},
        {L"the stage order decides by the first failing rule", oSharingStageOrder},
        {L"the scope and the missing rules bind as stated", nullptr},
        {L"the history table decides as stated", oSharingHistoryTable},
        {L"the validator refuses the stated attribute and rule shapes", oSharingValidatorCases},
        {L"the refresh owns the sharing notes through every lifecycle step", oSharingNotesLifecycle},
        {L"a reduced-quantity candidate recomputes its count warning", oSharingReducedCountWarning},
    };
    std::vector<TqCliScheduleTestResult> results;
    for (const TqSharingTestSection& section : sections) {
        // A null function must be caught before the guarded call, which would call through it. The
        // scope section appends its record itself, and `continue` keeps a second one from being
        // added for the same title.
        if (section.run == nullptr) {
            oRunSharingScopeSection(results, section.title);
            continue;
        }
        // One side has to be a std::wstring, because two plain wide string pointers cannot be
        // joined with a plus sign.
        oRunGuardedSharingSection(results, std::wstring(kSharingSuiteTag) + section.title, section.run);
    }
    return results;
}

}  // namespace zarncli
