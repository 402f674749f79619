/*
 * Checks the attributes of molds and machines, the sharing rules that refer to them, and the
 * profile that holds the rules. The attribute pass must come first, because it fills one map of
 * key types for molds and one for machines, and the rule checks read their types from these. A key
 * that no owner carries has no known type, so the checks that depend on a type are skipped for it.
 * Findings do not stop the run.
 */
#include "scheduler/problem/validate_sharing_rules.h"

#include <cmath>
#include <set>

namespace {

constexpr std::wstring_view kAttributeInvalid = L"ATTRIBUTE_INVALID";
constexpr std::wstring_view kRuleInvalid = L"SHARING_RULE_INVALID";

// Compares plain ASCII ranges, so the result does not depend on the locale and accented letters
// are refused.
bool qAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

const TzAttributeValue* gKeyType(const TzAttributeKeyTypes& keyTypes, const std::wstring& key) {
    // Null means that no owner carries the key. Otherwise the pointer leads into the map and is
    // good only while that entry exists.
    const auto it = keyTypes.find(key);
    return it == keyTypes.end() ? nullptr : &it->second;
}

// Collects one rule's findings, so that every check reads as one line.
struct TzRuleFindings {
    // Both members are references, so the object must not outlive the rule or the list; it is
    // built anew for each rule in the loop.
    const TzSharingRule& rule;
    std::vector<TzDiagnostic>& diagnostics;
    // Starts true for each rule, so the caller has to combine it with the overall result once the
    // rule's last check is done.
    bool qValid = true;

    void oAdd(std::wstring_view message) {
        oAddDiagnostic(diagnostics, kRuleInvalid, message, rule.ruleId);
        qValid = false;
    }
};

// Holds the checks that depend on the rule's kind; those shared between kinds have already run in
// qValidateSharingRules. A null moldType is allowed and skips the tests on the mold attribute's
// type.
void oCheckKindSpecific(TzRuleFindings& findings, const TzAttributeValue* moldType,
                        const TzAttributeKeyTypes& machineKeyTypes) {
    const TzSharingRule& rule = findings.rule;
    switch (rule.kind) {
        case TzSharingRuleKind::MachineEligibility: {
            if (!qTzAttributeIdentifier(rule.machineAttribute))
                findings.oAdd(L"A machineEligibility rule requires a machine attribute key that is an identifier.");
            const TzAttributeValue* machineType = gKeyType(machineKeyTypes, rule.machineAttribute);
            // Needs both types: a number in "kg" against a number in "t" is refused, while a key
            // known on one side only cannot be compared.
            if (moldType != nullptr && machineType != nullptr &&
                (moldType->kind != machineType->kind || moldType->unit != machineType->unit)) {
                // Added directly and not through oAdd, because it carries the attribute code and a
                // reference with both keys; the flag therefore has to be cleared by hand below.
                oAddDiagnostic(findings.diagnostics, kAttributeInvalid,
                               L"A machineEligibility rule compares one kind and one unit on both sides; this round "
                               L"converts no units.",
                               rule.ruleId + L'|' + rule.attribute + L'|' + rule.machineAttribute);
                findings.qValid = false;
            }
            // One known side is enough to judge the comparison. The mold side is used when both
            // are known, and a kind mismatch between them has been reported above.
            if (moldType != nullptr || machineType != nullptr) {
                const TzAttributeKind kind = moldType != nullptr ? moldType->kind : machineType->kind;
                // atLeast needs a number and any other comparison an enumerated value, so a flag
                // attribute fits neither.
                const TzAttributeKind needed =
                    rule.comparison == TzSharingComparison::AtLeast ? TzAttributeKind::Number : TzAttributeKind::Enum;
                if (kind != needed)
                    findings.oAdd(
                        L"A machineEligibility rule compares numbers with atLeast and enumerated values with equals.");
            }
            break;
        }
        // Needs nothing beyond the shared checks, which have already required an identifier as its
        // attribute.
        case TzSharingRuleKind::SameValue: break;
        case TzSharingRuleKind::MaximumDelta:
            if (rule.missing == TzSharingMissing::AsEmpty)
                findings.oAdd(L"The asEmpty missing rule does not apply to a maximumDelta rule.");
            // The finite test is needed besides the sign test, because NaN < 0 is false and
            // positive infinity is not negative. A tolerance of 0 is accepted.
            if (!std::isfinite(rule.tolerance) || rule.tolerance < 0)
                findings.oAdd(L"A maximumDelta rule requires a finite tolerance that is not negative.");
            if (moldType != nullptr && moldType->kind != TzAttributeKind::Number)
                findings.oAdd(L"A maximumDelta rule applies only to a number attribute.");
            break;
        case TzSharingRuleKind::AllowedPairs:
            if (rule.pairs.empty()) findings.oAdd(L"An allowedPairs rule requires at least one listed pair.");
            if (moldType != nullptr && moldType->kind != TzAttributeKind::Enum)
                findings.oAdd(L"An allowedPairs rule applies only to an enumerated attribute.");
            break;
        case TzSharingRuleKind::MaximumCountPerArm:
            // An empty attribute means that every copy is counted, so no type applies. The
            // emptiness test is needed because the attribute pass records even an empty key in the
            // map, and the lookup could then return a type.
            if (!rule.attribute.empty() && moldType != nullptr && moldType->kind != TzAttributeKind::Flag)
                findings.oAdd(L"A maximumCountPerArm rule counts a flag attribute or every copy.");
            break;
    }
}

}  // namespace

bool qTzAttributeIdentifier(const std::wstring& text) {
    // The empty test must come first, since it guards the look at the first character. "_size2"
    // passes, while "2size", "mold-size" and an empty text are refused.
    if (text.empty() || !(qAsciiLetter(text[0]) || text[0] == L'_')) return false;
    for (const wchar_t c : text) {
        if (!(qAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L'_')) return false;
    }
    return true;
}

// Fills keyTypes while it checks, and the caller's later rule checks rely on the result. Pass a
// separate map for each group, or a mold key and a machine key of the same name would be held to
// one type.
bool qValidateAttributeOwners(const std::vector<TzAttributeOwner>& owners, const std::wstring& group,
                              TzAttributeKeyTypes& keyTypes, std::vector<TzDiagnostic>& diagnostics) {
    bool qValid = true;
    for (const TzAttributeOwner& owner : owners) {
        for (const auto& [key, value] : owner.attributes) {
            // Names the group, owner and key, for example "mold|A7|color", so the same key can be
            // told apart between owners.
            const std::wstring reference = group + L'|' + owner.ownerId + L'|' + key;
            if (!qTzAttributeIdentifier(key)) {
                oAddDiagnostic(diagnostics, kAttributeInvalid, L"An attribute key must be an identifier.", reference);
                qValid = false;
            }
            // emplace leaves an existing entry alone, so the first owner seen sets the type. If it
            // states a number in "mm" and a later owner a number in "cm", the later one is
            // reported and "mm" stays the measure for the rest. A key refused above is still
            // entered.
            const auto [it, qInserted] = keyTypes.emplace(key, value);
            if (!qInserted && (it->second.kind != value.kind || it->second.unit != value.unit)) {
                oAddDiagnostic(diagnostics, kAttributeInvalid,
                               L"One attribute key must keep one kind and one unit across every owner of its group.",
                               reference);
                qValid = false;
            }
        }
    }
    return qValid;
}

bool qValidateSharingRules(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    TzAttributeKeyTypes moldKeyTypes;
    TzAttributeKeyTypes machineKeyTypes;
    // Each result is stored before the two are combined; joining the calls with && would skip the
    // machines after a mold finding and leave machineKeyTypes empty.
    const bool qMolds =
        qValidateAttributeOwners(problem.resolvedMoldAttributeOwners, L"mold", moldKeyTypes, diagnostics);
    const bool qMachines =
        qValidateAttributeOwners(problem.resolvedMachineAttributeOwners, L"machine", machineKeyTypes, diagnostics);
    bool qValid = qMolds && qMachines;

    std::set<std::wstring> ruleIdsSeen;
    for (const TzSharingRule& rule : problem.scheduleRuleProfile.sharingRules) {
        TzRuleFindings findings{rule, diagnostics};
        // An empty ID is not entered in the set, so several rules without one are each reported as
        // missing an ID, not as duplicates.
        if (rule.ruleId.empty()) {
            findings.oAdd(L"A sharing rule requires a ruleId.");
        } else if (!ruleIdsSeen.insert(rule.ruleId).second) {
            findings.oAdd(L"A sharing rule id may be used only once.");
        }
        if (rule.effect == TzSharingEffect::Reject && rule.reasonCode.empty())
            findings.oAdd(L"A rejecting sharing rule requires a reasonCode.");
        // An empty scope attribute means that the rule has no scope; scopeValues is then not
        // looked at here.
        if (!rule.scopeAttribute.empty()) {
            if (rule.scopeValues.empty()) findings.oAdd(L"A sharing rule scope requires at least one value.");
            if (!qTzAttributeIdentifier(rule.scopeAttribute))
                findings.oAdd(L"A sharing rule scope attribute must be an identifier.");
        }
        // The one case in which an empty attribute is legal, so it is exempted from the identifier
        // check.
        const bool qCountsEveryCopy = rule.kind == TzSharingRuleKind::MaximumCountPerArm && rule.attribute.empty();
        if (!qCountsEveryCopy && !qTzAttributeIdentifier(rule.attribute))
            findings.oAdd(L"A sharing rule requires an attribute key that is an identifier.");
        if (rule.missing == TzSharingMissing::AsEmpty && rule.kind == TzSharingRuleKind::MaximumCountPerArm)
            findings.oAdd(L"The asEmpty missing rule does not apply to a group rule.");
        // Practiced overrides are refused for the two kinds that do not compare a pair of molds:
        // one matches a mold with a machine, the other counts over an arm.
        if (rule.practicedOverride &&
            (rule.kind == TzSharingRuleKind::MachineEligibility || rule.kind == TzSharingRuleKind::MaximumCountPerArm))
            findings.oAdd(L"Only a pair rule may allow a practiced override this round.");
        const TzAttributeValue* moldType = gKeyType(moldKeyTypes, rule.attribute);
        // Can overlap with the check by kind: a maximumDelta rule with asEmpty on a number
        // attribute is reported here and again there.
        if (moldType != nullptr && rule.missing == TzSharingMissing::AsEmpty && moldType->kind != TzAttributeKind::Enum)
            findings.oAdd(L"The asEmpty missing rule applies only to an enumerated attribute.");
        oCheckKindSpecific(findings, moldType, machineKeyTypes);
        qValid = qValid && findings.qValid;
    }
    return qValid;
}

bool qValidateScheduleRuleProfile(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    const TzScheduleRuleProfile& profile = problem.scheduleRuleProfile;
    bool qValid = qValidateSharingRules(problem, diagnostics);
    // This entry leaves qValid alone, so a profile without rules can still pass. A caller must go
    // by the returned flag, because a longer list does not mean failure here.
    if (profile.sharingRules.empty())
        oAddDiagnostic(diagnostics, L"SHARING_RULES_EMPTY",
                       L"The profile states an empty sharing rule list, so no attribute rule applies while the "
                       L"selected evidence strategy still does.",
                       profile.id);
    if (profile.id.empty()) {
        oAddDiagnostic(diagnostics, L"SCHEDULE_RULE_PROFILE_ID_EMPTY", L"scheduleRuleProfile.id is required.", L"");
        qValid = false;
    }
    // None is refused even when the profile has valid rules, because the strategy has to be chosen
    // explicitly.
    if (profile.compatibilityStrategy == TzCompatibilityStrategy::None) {
        oAddDiagnostic(diagnostics, L"COMPATIBILITY_STRATEGY_UNKNOWN",
                       L"compatibilityStrategy must be declaredRules, historicalPractice or hybrid.", L"");
        qValid = false;
    }
    return qValid;
}
