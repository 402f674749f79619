/*
 * Composes the JSON problems of the hybrid sharing checks from constant fragments and reduces
 * validation output to short texts that compare exactly. The mold array goes between a fixed head
 * and tail, the caller's profile follows, and one closing brace completes the object before the
 * problem reader parses it. The rule and pair texts are not inserted by the problem builders, so a
 * caller that wants them must add them itself.
 */
#include "selfcheck/schedule/sharing/hybrid_fixtures.h"

#include <algorithm>

#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/sharing/sharing_suite_helpers.h"

namespace zarncli {
namespace {

// Apart from their ids and instances the molds differ only in the four attributes alpha to delta.
// Size, weight, material and paramMatch are equal, so a difference between the two comes from the
// rules under test. M1 lists two instances, M2 one.
constexpr std::string_view kHybridMolds =
    R"([{"moldId":"M1","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
    R"("moldInstanceIds":["M1-1","M1-2"],"material":"PE","paramMatch":"P1","attributes":{)"
    R"("shared":{"kind":"enum","value":"same"},"alpha":{"kind":"enum","value":"a1"},)"
    R"("beta":{"kind":"enum","value":"b1"},"gamma":{"kind":"enum","value":"c1"},)"
    R"("delta":{"kind":"enum","value":"d1"}}},)"
    R"({"moldId":"M2","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":25,)"
    R"("moldInstanceIds":["M2-1"],"material":"PE","paramMatch":"P1","attributes":{)"
    R"("shared":{"kind":"enum","value":"same"},"alpha":{"kind":"enum","value":"a2"},)"
    R"("beta":{"kind":"enum","value":"b2"},"gamma":{"kind":"enum","value":"c2"},)"
    R"("delta":{"kind":"enum","value":"d2"}}}])";
// Stops the build when an edit changes the length of the text; an edit that keeps the length
// passes unnoticed.
static_assert(kHybridMolds.size() == 700);

constexpr std::string_view kHybridPairs =
    R"([{"moldIdA":"M1","moldIdB":"M2","machineId":"TQ-1","sampleCount":12,"firstObservedDate":"2026-01-05",)"
    R"("lastObservedDate":"2026-06-20","sourceRef":"fixture:machine-specific"}])";
static_assert(kHybridPairs.size() == 173);

// The id stands twice, here and inside `text`. The lookup sees only this field and the reader only
// the text, so both must be changed together.
struct TqHybridRule {
    const wchar_t* ruleId;
    std::string_view text;
};

// For M1 with M2 only pass-rule holds; the others compare unequal values, such as a1 with a2. The
// rules override-one and override-two test alpha and delta, so one list can hold two overridable
// failures with different reason codes. Only hard-rule rejects without letting practice override
// it.
constexpr TqHybridRule kHybridRules[] = {
    {L"pass-rule",
     R"({"ruleId":"pass-rule","kind":"sameValue","attribute":"shared","effect":"reject","missing":"reject",)"
     R"("practicedOverride":true,"reasonCode":"pass_reason"})"},
    {L"override-rule",
     R"({"ruleId":"override-rule","kind":"sameValue","attribute":"alpha","effect":"reject","missing":"reject",)"
     R"("practicedOverride":true,"reasonCode":"override_reason"})"},
    {L"hard-rule",
     R"({"ruleId":"hard-rule","kind":"sameValue","attribute":"beta","effect":"reject","missing":"reject",)"
     R"("practicedOverride":false,"reasonCode":"hard_reason"})"},
    {L"warn-rule", R"({"ruleId":"warn-rule","kind":"sameValue","attribute":"gamma","effect":"warn","missing":"reject",)"
                   R"("practicedOverride":false,"reasonCode":"warn_reason"})"},
    {L"override-one",
     R"({"ruleId":"override-one","kind":"sameValue","attribute":"alpha","effect":"reject","missing":"reject",)"
     R"("practicedOverride":true,"reasonCode":"override_one_reason"})"},
    {L"override-two",
     R"({"ruleId":"override-two","kind":"sameValue","attribute":"delta","effect":"reject","missing":"reject",)"
     R"("practicedOverride":true,"reasonCode":"override_two_reason"})"},
};

// Everything of the profile problem up to its molds, and from its products up to the profile.
constexpr std::string_view kHybridProblemHead =
    R"({"schema":"zarn.scheduler.problem.v2","basePlan":"automatic","plan":{"schema":"zarn.schedule.plan.v3",)"
    R"("firstDate":"2026-06-25","lastDate":"2026-06-25","loads":[]},"moldTransferLagSlots":1,)"
    R"("moldToMoldClearance":{"minMm":150,"targetMm":300},)"
    R"("machineDayConfigs":[{"date":"2026-06-25","machineId":"TQ-1","qAvailable":true,"cycleSlotCount":1,)"
    R"("arms":[{"armId":"A1","armIndex":1,"armType":"Straight","qAvailable":true,)"
    R"("straightSpiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,"centerDeadHeightMm":420}]}],)"
    R"("molds":)";
// Ends right after a colon, so the profile must follow directly. M2 has neither a product nor an
// order here.
constexpr std::string_view kHybridProblemTail =
    R"(,"products":[{"productId":"M1","name":"M1","heldSince":"2026-06-24","moldId":"M1"}],)"
    R"("netting":{"orders":[{"orderId":"J1","number":"J1","productId":"M1","orderedQty":1,)"
    R"("dueDate":"2026-06-25","priority":80}]},"scheduleRuleProfile":)";

// Ends with a comma, so at least one member must follow: with no members the profile would close
// as {"id":"k2-hybrid",} and that is not valid JSON.
constexpr std::string_view kK2HybridProfileHead = R"({"id":"k2-hybrid",)";
static_assert(kK2HybridProfileHead.size() == 18);

}  // namespace

std::string gHybridMoldsText() { return std::string(kHybridMolds); }

std::string gHybridRuleText(const std::vector<std::wstring>& ruleIds) {
    std::string text = "[";
    bool qFirst = true;
    for (const std::wstring& ruleId : ruleIds) {
        const auto rule = std::find_if(std::begin(kHybridRules), std::end(kHybridRules),
                                       [&ruleId](const TqHybridRule& entry) { return ruleId == entry.ruleId; });
        // A skipped id leaves `qFirst` as it was, so no stray comma appears: an unknown id
        // followed by hard-rule gives a list of one object. No known id at all gives "[]".
        if (rule == std::end(kHybridRules)) continue;
        if (!qFirst) text += ",";
        text += rule->text;
        qFirst = false;
    }
    return text + "]";
}

std::string gHybridPairsText(bool qPresent) { return qPresent ? std::string(kHybridPairs) : std::string(); }

// The profile is neither checked nor escaped, so it must be one complete JSON value; the brace
// added last closes the outer object only.
TzProblem gHybridProfileProblem(std::string_view profile) {
    std::string text(kHybridProblemHead);
    text += kHybridMolds;
    text += kHybridProblemTail;
    text += profile;
    text += "}";
    return gSchedulerProblemFromJsonText(text);
}

TzProblem gK2HybridProfileProblem(std::string_view members) {
    std::string profile(kK2HybridProfileHead);
    profile += members;
    profile += "}";
    return gHybridProfileProblem(profile);
}

std::wstring gHybridValidationCodes(const TzProblem& problem) {
    return gValidationVerdictWithCodes(
        problem, {L"COMPATIBILITY_STRATEGY_UNKNOWN", L"SHARING_RULE_INVALID", L"SHARING_RULES_EMPTY"});
}

std::wstring gHybridValidationMessage(const TzProblem& problem, std::wstring_view code) {
    std::vector<TzDiagnostic> diagnostics;
    // The return value is not used, because a message is wanted whether or not the problem is
    // valid.
    qValidateProblem(problem, diagnostics);
    for (const TzDiagnostic& diagnostic : diagnostics) {
        if (diagnostic.code == code) return diagnostic.message;
    }
    return L"<absent>";
}

// Repeated notes stay in the list, which lets the suite notice a note that was added twice.
std::vector<std::wstring> gHistoricalConflictNoteKeys(std::span<const TzDiagnostic> diagnostics) {
    std::vector<std::wstring> keys;
    for (const TzDiagnostic& diagnostic : diagnostics) {
        if (diagnostic.code != L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT") continue;
        std::wstring key = diagnostic.ref;
        for (const std::wstring& load : diagnostic.sharing->loads) key += L"@" + load;
        keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace zarncli
