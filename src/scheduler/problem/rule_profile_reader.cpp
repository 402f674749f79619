/*
 * Reads the "scheduleRuleProfile" object of a problem into a rule profile and the items of its
 * "sharingRules" into rules. A fault in a rule adds an issue and the rule is kept with whatever
 * could be read. The order within a rule is fixed: the id comes first so that later issues can
 * carry it, then unknown fields, then the kind, which decides what other members are required or
 * out of place. A rule without a usable kind is read no further.
 */
#include "scheduler/problem/rule_profile_reader.h"

#include <array>
#include <utility>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/problem/problem.h"
#include "scheduler/problem/yield_attribute_readers.h"

namespace zarncli {

namespace {

// Used in both directions: from text to kind when a rule is read, and from kind to name for the
// messages on misplaced members. A kind left out here could not be read and would have no name in
// such a message.
constexpr std::array<std::pair<std::string_view, TzSharingRuleKind>, 5> kRuleKinds{{
    {"machineEligibility", TzSharingRuleKind::MachineEligibility},
    {"sameValue", TzSharingRuleKind::SameValue},
    {"maximumDelta", TzSharingRuleKind::MaximumDelta},
    {"allowedPairs", TzSharingRuleKind::AllowedPairs},
    {"maximumCountPerArm", TzSharingRuleKind::MaximumCountPerArm},
}};

// A key not listed here raises an issue, so a new rule field needs an entry. The size must match
// the entries: spare places would hold empty texts, and an empty key would then count as known.
constexpr std::array<std::string_view, 13> kRuleFields{
    "ruleId",           "kind",       "attribute", "scope", "effect", "missing", "practicedOverride", "reasonCode",
    "machineAttribute", "comparison", "tolerance", "pairs", "count"};

// The members that belong to one kind of rule, in the order their issues are raised.
constexpr std::array<std::pair<std::string_view, TzSharingRuleKind>, 5> kKindMembers{{
    {"tolerance", TzSharingRuleKind::MaximumDelta},
    {"pairs", TzSharingRuleKind::AllowedPairs},
    {"count", TzSharingRuleKind::MaximumCountPerArm},
    {"machineAttribute", TzSharingRuleKind::MachineEligibility},
    {"comparison", TzSharingRuleKind::MachineEligibility},
}};

std::string_view gRuleKindName(TzSharingRuleKind kind) {
    for (const auto& [name, value] : kRuleKinds) {
        if (value == kind) return name;
    }
    return {};
}

// Reads one rule; keeps the reference in step with the rule id once one has been read.
struct TqRuleReader {
    // This object and the issues are held by reference, so a reader must not outlive the call that
    // makes it.
    const TqSchedulerJsonObject& object;
    std::vector<TqServeJsonMember> members;
    std::vector<TzDiagnostic>& issues;
    std::wstring reference;
    TzSharingRule rule;

    // The first member with the key, or null. The pointer leads into members, so it holds only
    // while that vector is left unchanged; until members is filled, every key gives null.
    const TqServeJsonMember* gMember(std::string_view key) const {
        for (const TqServeJsonMember& member : members) {
            if (gJsonStringAt(object.text, member.keyOffset) == key) return &member;
        }
        return nullptr;
    }
    // Takes the reference as it stands at the call: issues raised before the rule id is read carry
    // the rule's place in the list.
    void oIssue(std::wstring_view message) { oAddSharingRuleIssue(issues, reference, message); }
    // On any other type `out` stays untouched, so a field keeps its default when its member is
    // refused.
    bool qText(const TqServeJsonValue& value, std::wstring& out) const {
        if (value.kind != TqServeJsonKind::String) return false;
        out = gJsonMemberString(object, value);
        return true;
    }
    // A text member into `field`; another type adds "<key> must be text.".
    void oReadText(std::string_view key, std::wstring& field) {
        const TqServeJsonMember* member = gMember(key);
        if (member != nullptr && !qText(member->value, field)) oIssue(gWideFromUtf8(key) + L" must be text.");
    }
    void oReadScope(const TqServeJsonValue& scopeValue);
    void oReadKindMembers();
};

void TqRuleReader::oReadScope(const TqServeJsonValue& scopeValue) {
    if (scopeValue.kind != TqServeJsonKind::Object) return oIssue(L"A sharing rule scope must be an object.");
    for (const TqServeJsonMember& member : gJsonObjectMembers(object, scopeValue)) {
        const std::string key = gJsonStringAt(object.text, member.keyOffset);
        if (key == "attribute") {
            if (!qText(member.value, rule.scopeAttribute)) oIssue(L"A sharing rule scope attribute must be text.");
        } else if (key == "values") {
            if (member.value.kind != TqServeJsonKind::Array) {
                oIssue(L"A sharing rule scope values must be a list of text.");
                continue;
            }
            // Items are judged one by one: ["a", 5, "b"] gives the values a and b and one issue.
            for (const TqServeJsonValue& item : object.reader.gArrayItems(member.value)) {
                std::wstring text;
                if (qText(item, text)) {
                    rule.scopeValues.push_back(std::move(text));
                } else {
                    oIssue(L"A sharing rule scope value must be text.");
                }
            }
        } else {
            oIssue(L"A sharing rule scope states an attribute and its values only.");
        }
    }
    // Checked after the loop because members may come in any order. An attribute that is not text
    // raises this issue too, as the field is still empty; a scope without values raises none here.
    if (rule.scopeAttribute.empty()) oIssue(L"A sharing rule scope requires an attribute.");
}

void TqRuleReader::oReadKindMembers() {
    switch (rule.kind) {
        case TzSharingRuleKind::MachineEligibility: {
            const TqServeJsonMember* member = gMember("comparison");
            std::wstring text;
            if (member != nullptr && qText(member->value, text) && (text == L"atLeast" || text == L"equals")) {
                rule.comparison = text == L"atLeast" ? TzSharingComparison::AtLeast : TzSharingComparison::Equals;
            } else {
                oIssue(L"A machineEligibility comparison must be atLeast or equals.");
            }
            // This replaces whatever "missing" the rule stated, so the kind's members must be read
            // after it: a machineEligibility rule with "missing" set to "reject" still ends with
            // Pass.
            rule.missing = TzSharingMissing::Pass;
            break;
        }
        case TzSharingRuleKind::SameValue: break;
        case TzSharingRuleKind::MaximumDelta: {
            const TqServeJsonMember* member = gMember("tolerance");
            if (member == nullptr || member->value.kind != TqServeJsonKind::Number ||
                !qSchedulerJsonNumber(object, member->value, rule.tolerance)) {
                rule.tolerance = 0;
                oIssue(L"A maximumDelta rule requires a finite tolerance.");
            }
            break;
        }
        case TzSharingRuleKind::AllowedPairs: {
            const TqServeJsonMember* member = gMember("pairs");
            if (member == nullptr || member->value.kind != TqServeJsonKind::Array) {
                oIssue(L"An allowedPairs rule requires a list of pairs.");
                break;
            }
            for (const TqServeJsonValue& item : object.reader.gArrayItems(member->value)) {
                std::vector<TqServeJsonValue> values;
                // An entry that is not a list leaves values empty, so the size test below refuses
                // it together with lists of the wrong length: ["a", "b"] is kept, while "a", ["a"]
                // and ["a", 3] each add one issue and no pair.
                if (item.kind == TqServeJsonKind::Array) values = object.reader.gArrayItems(item);
                std::wstring first;
                std::wstring second;
                if (values.size() == 2 && qText(values[0], first) && qText(values[1], second)) {
                    rule.pairs.emplace_back(std::move(first), std::move(second));
                } else {
                    oIssue(L"An allowedPairs entry lists exactly two enumerated values.");
                }
            }
            break;
        }
        case TzSharingRuleKind::MaximumCountPerArm: {
            const TqServeJsonMember* member = gMember("count");
            double count = 0;
            // The range is checked before the casts, as converting a double beyond the integer
            // type is undefined. The round trip through a 64-bit whole number then refuses
            // fractions: 2.5 comes back as 2, while 3.0 passes and is stored as 3.
            if (member != nullptr && member->value.kind == TqServeJsonKind::Number &&
                qSchedulerJsonNumber(object, member->value, count) && count >= 0 && count <= 2147483647.0 &&
                count == static_cast<double>(static_cast<std::int64_t>(count))) {
                rule.count = static_cast<std::int32_t>(count);
            } else {
                oIssue(
                    L"A maximumCountPerArm rule requires a whole count that is not negative and inside the engine's "
                    L"whole number (2147483647).");
            }
            break;
        }
    }
}

}  // namespace

// Matches the whole text, case included; `kind` is left as it was when nothing matches.
bool qSchedulerSharingRuleKindFromKey(std::string_view text, TzSharingRuleKind& kind) {
    for (const auto& [name, value] : kRuleKinds) {
        if (text == name) {
            kind = value;
            return true;
        }
    }
    return false;
}

void oAddSharingRuleIssue(std::vector<TzDiagnostic>& issues, std::wstring_view reference, std::wstring_view message) {
    oAddSchedulerDeclarationIssue(issues, L"SHARING_RULE_INVALID", message, reference);
}

// Returns a rule for every item, faulty ones included, with defaults where nothing usable was
// read; the faults are told only through `issues`.
TzSharingRule gSchedulerSharingRuleFromJson(const TqSchedulerJsonObject& profileObject,
                                            const TqServeJsonValue& ruleValue, std::int32_t index,
                                            std::vector<TzDiagnostic>& issues) {
    TqRuleReader reader{profileObject, {}, issues, L"sharingRules[" + std::to_wstring(index) + L"]", {}};
    if (ruleValue.kind != TqServeJsonKind::Object) {
        reader.oIssue(L"A sharing rule must be an object.");
        return reader.rule;
    }
    reader.members = gJsonObjectMembers(profileObject, ruleValue);
    TzSharingRule& rule = reader.rule;

    const TqServeJsonMember* idMember = reader.gMember("ruleId");
    // An empty id is text and raises no issue here, but the reference then stays the place in the
    // list, so later messages still point at one rule.
    if (idMember == nullptr || !reader.qText(idMember->value, rule.ruleId)) {
        reader.oIssue(L"A sharing rule requires a ruleId of text.");
    } else if (!rule.ruleId.empty()) {
        reader.reference = rule.ruleId;
    }

    // Runs before the kind is judged, so unknown members are reported even for a rule whose
    // reading ends there.
    for (const TqServeJsonMember& member : reader.members) {
        const std::string key = gJsonStringAt(profileObject.text, member.keyOffset);
        bool qKnown = false;
        for (const std::string_view field : kRuleFields) qKnown = qKnown || key == field;
        if (!qKnown) {
            reader.oIssue(L"A sharing rule states only the contract's fields; " + gWideFromUtf8(key) +
                          L" is not one of them.");
        }
    }

    const TqServeJsonMember* kindMember = reader.gMember("kind");
    if (kindMember == nullptr || kindMember->value.kind != TqServeJsonKind::String ||
        !qSchedulerSharingRuleKindFromKey(gJsonStringAt(profileObject.text, kindMember->value.begin), rule.kind)) {
        reader.oIssue(
            L"A sharing rule kind must be machineEligibility, sameValue, maximumDelta, allowedPairs or "
            L"maximumCountPerArm.");
        // Which members are required depends on the kind, so effect, missing, scope and the others
        // are left at their defaults.
        return rule;
    }

    // Mere presence counts here, whatever the value: a sameValue rule that states "count" gets
    // "count belongs to a maximumCountPerArm rule.".
    for (const auto& [key, kind] : kKindMembers) {
        if (kind == rule.kind || reader.gMember(key) == nullptr) continue;
        const std::wstring article = kind == TzSharingRuleKind::AllowedPairs ? L" belongs to an " : L" belongs to a ";
        reader.oIssue(gWideFromUtf8(key) + article + gWideFromUtf8(gRuleKindName(kind)) + L" rule.");
    }

    reader.oReadText("attribute", rule.attribute);
    reader.oReadText("reasonCode", rule.reasonCode);
    reader.oReadText("machineAttribute", rule.machineAttribute);

    if (const TqServeJsonMember* member = reader.gMember("practicedOverride")) {
        if (member->value.kind != TqServeJsonKind::Boolean ||
            !qJsonBoolAt(profileObject.text, member->value.begin, rule.practicedOverride)) {
            reader.oIssue(L"practicedOverride must be true or false.");
        }
    }
    if (const TqServeJsonMember* member = reader.gMember("effect")) {
        std::wstring text;
        if (reader.qText(member->value, text) && (text == L"reject" || text == L"warn")) {
            rule.effect = text == L"warn" ? TzSharingEffect::Warn : TzSharingEffect::Reject;
        } else {
            reader.oIssue(L"A sharing rule effect must be reject or warn.");
        }
    }
    if (const TqServeJsonMember* member = reader.gMember("missing")) {
        std::wstring text;
        if (reader.qText(member->value, text) && (text == L"reject" || text == L"pass" || text == L"asEmpty")) {
            rule.missing = text == L"pass"      ? TzSharingMissing::Pass
                           : text == L"asEmpty" ? TzSharingMissing::AsEmpty
                                                : TzSharingMissing::Reject;
        } else {
            reader.oIssue(L"A sharing rule missing value must be reject, pass or asEmpty.");
        }
    }
    if (const TqServeJsonMember* member = reader.gMember("scope")) reader.oReadScope(member->value);
    reader.oReadKindMembers();
    return rule;
}

void oApplySchedulerRuleProfileJson(TzScheduleRuleProfile& profile, const TqSchedulerJsonObject& problemObject,
                                    std::vector<TzDiagnostic>& issues) {
    std::string text = gJsonObject(problemObject, "scheduleRuleProfile");
    if (text.empty()) return;
    // The section becomes an object with a text of its own. Member offsets count from that text,
    // so the rule readers must be given this object, not the problem's.
    const TqSchedulerJsonObject object(std::move(text), false);
    qJsonString(object, "id", profile.id);
    qJsonBool(object, "practicedCountsAsApproved", profile.practicedCountsAsApproved);
    qJsonBool(object, "moldChangesOnlyAtShiftStart", profile.moldChangesOnlyAtShiftStart);
    std::wstring strategy;
    if (qJsonString(object, "compatibilityStrategy", strategy)) {
        // A strategy text that is none of the three sets None without an issue here; the value
        // passed in stays only when no strategy is read.
        profile.compatibilityStrategy = strategy == L"declaredRules" ? TzCompatibilityStrategy::DeclaredRules
                                        : strategy == L"historicalPractice"
                                            ? TzCompatibilityStrategy::HistoricalPractice
                                        : strategy == L"hybrid" ? TzCompatibilityStrategy::Hybrid
                                                                : TzCompatibilityStrategy::None;
    }
    const TqServeJsonMember* rulesMember = gFindJsonMember(object, "sharingRules");
    if (rulesMember == nullptr) return;
    // A stated list replaces the rules passed in rather than adding to them. Clearing before the
    // type test means that a value that is not a list also leaves none.
    profile.sharingRules.clear();
    if (rulesMember->value.kind != TqServeJsonKind::Array) {
        return oAddSharingRuleIssue(issues, profile.id, L"sharingRules must be a list of rules.");
    }
    std::int32_t index = 0;
    for (const TqServeJsonValue& item : object.reader.gArrayItems(rulesMember->value)) {
        profile.sharingRules.push_back(gSchedulerSharingRuleFromJson(object, item, index++, issues));
    }
}

}  // namespace zarncli
