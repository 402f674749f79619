/*
 * Builds the attribute maps that the sharing rules read, with small helpers for their values.
 * oResolveSharingAttributes collects mold and machine ids from the factory, the day configs and
 * the declared owners, derives a neutral map for each id, lays the declared entries over it and
 * stores the result in the problem. It also indexes the historical pairs by machine and ordered
 * mold ids. The stored maps are copies, so it must run again after its inputs change.
 */
#include "scheduler/demand/sharing_attributes.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "foundation/utf8.h"

namespace {

// The decimal value of a run of ASCII digits; a run too long for 64 bits saturates.
std::uint64_t gSaturatedDigits(const std::wstring& text, std::size_t end) {
    // The test below asks whether value * 10 + digit would pass kMax without forming it: after
    // 1844674407370955161 a 5 still fits exactly and a 6 saturates. A saturated value stays at
    // kMax. The caller must make sure that the first `end` characters are digits.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - L'0');
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

bool qDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Fields not passed in, such as the effect, the scope and the tolerance, keep the defaults of
// TzSharingRule, so the neutral wall thickness rule compares against the default tolerance.
TzSharingRule gNeutralRule(const wchar_t* ruleId, TzSharingRuleKind kind, const wchar_t* attribute,
                           const wchar_t* machineAttribute, TzSharingComparison comparison, TzSharingMissing missing,
                           bool practicedOverride, const wchar_t* reasonCode) {
    TzSharingRule rule;
    rule.ruleId = ruleId;
    rule.kind = kind;
    rule.attribute = attribute;
    rule.machineAttribute = machineAttribute;
    rule.comparison = comparison;
    rule.missing = missing;
    rule.practicedOverride = practicedOverride;
    rule.reasonCode = reasonCode;
    return rule;
}

// The map of the first owner of each id, so that resolving many owners stays linear.
std::map<std::wstring, const TzAttributeMap*> gDeclaredAttributesById(const std::vector<TzAttributeOwner>& owners) {
    // emplace ignores a second owner with the same id, so the first declaration wins. The map
    // holds pointers into `owners`, which must outlive it unchanged.
    std::map<std::wstring, const TzAttributeMap*> byId;
    for (const TzAttributeOwner& owner : owners) byId.emplace(owner.ownerId, &owner.attributes);
    return byId;
}

const TzAttributeMap* gDeclaredAttributes(const std::map<std::wstring, const TzAttributeMap*>& byId,
                                          const std::wstring& ownerId) {
    const auto it = byId.find(ownerId);
    return it == byId.end() ? nullptr : it->second;
}

}  // namespace

std::wstring gSharingNumberText(double value) {
    if (!std::isfinite(value)) return L"unknown";
    // Ten significant digits with sign, point and exponent fit well within 64 characters, so the
    // conversion does not run out of room. For example, 12345678901 becomes 1.23456789e+10.
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    return gWideFromUtf8(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::wstring gSharingAttributeValueText(const TzAttributeValue& value) {
    switch (value.kind) {
        case TzAttributeKind::Flag: return value.qFlag ? L"yes" : L"no";
        case TzAttributeKind::Number: return gSharingNumberText(value.number);
        case TzAttributeKind::Enum: return value.text;
    }
    return {};
}

TzAttributeValue gSharingEnumAttribute(const std::wstring& text) {
    TzAttributeValue value;
    value.kind = TzAttributeKind::Enum;
    value.text = text;
    value.raw = text;
    return value;
}

TzAttributeValue gSharingNumberAttribute(double number, const std::wstring& unit, const std::wstring& raw) {
    TzAttributeValue value;
    value.kind = TzAttributeKind::Number;
    value.number = number;
    value.unit = unit;
    value.raw = raw.empty() ? gSharingNumberText(number) : raw;
    return value;
}

bool qSharingMachineIdHasNumericPrefix(const std::wstring& machineId) {
    return !machineId.empty() && qDigit(machineId[0]);
}

double gAbsDouble(double value) { return value < 0 ? -value : value; }

// The first four rules compare two molds and let practiced pairs override a failure; the two
// machine rules do not. Order matters, because a decision stops at the first rule that rejects and
// reports its reason code.
std::vector<TzSharingRule> gNeutralSharingRules() {
    using Kind = TzSharingRuleKind;
    using Missing = TzSharingMissing;
    constexpr TzSharingComparison kEquals = TzSharingComparison::Equals;
    return {
        gNeutralRule(L"neutral-process-class", Kind::SameValue, L"processClass", L"", kEquals, Missing::AsEmpty, true,
                     L"process_class_mismatch"),
        gNeutralRule(L"neutral-material", Kind::SameValue, L"material", L"", kEquals, Missing::AsEmpty, true,
                     L"material_mismatch"),
        gNeutralRule(L"neutral-special-feature", Kind::SameValue, L"specialFeature", L"", kEquals, Missing::AsEmpty,
                     true, L"special_feature_mismatch"),
        gNeutralRule(L"neutral-wall-thickness", Kind::MaximumDelta, L"baseWallThicknessMm", L"", kEquals, Missing::Pass,
                     true, L"wall_thickness_delta"),
        gNeutralRule(L"neutral-machine-id", Kind::MachineEligibility, L"requiredMachineId", L"machineId", kEquals,
                     Missing::Pass, false, L"machine_ineligible"),
        gNeutralRule(L"neutral-machine-class", Kind::MachineEligibility, L"minimumMachineClassMm", L"diameterClass",
                     TzSharingComparison::AtLeast, Missing::Pass, false, L"machine_ineligible"),
    };
}

TzAttributeMap gNeutralMoldAttributes(const TzProblem& problem, const std::wstring& moldId) {
    TzAttributeMap attributes;
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(moldId);
    if (mold == nullptr) return attributes;
    if (!mold->material.empty()) attributes[L"material"] = gSharingEnumAttribute(mold->material);
    if (!mold->paramMatch.empty()) attributes[L"processClass"] = gSharingEnumAttribute(mold->paramMatch);
    // Set even when the text is empty, unlike material and process class, so a known mold always
    // carries this attribute.
    attributes[L"specialFeature"] = gSharingEnumAttribute(mold->otherFeatures);
    // A thickness of zero or less is left out, and the neutral thickness rule, which passes on a
    // missing value, then does not apply.
    if (mold->baseWallThicknessMm > 0) {
        attributes[L"baseWallThicknessMm"] = gSharingNumberAttribute(mold->baseWallThicknessMm, L"mm", L"");
    }
    if (mold->heatMinutes != -1) attributes[L"heatMinutes"] = gSharingNumberAttribute(mold->heatMinutes, L"min", L"");

    // The text has two readings. All digits with a value of at least 1 give a size class, so 300
    // sets minimumMachineClassMm to 300; anything else, such as 300A or 0, is taken as the exact
    // id of the required machine. The numeric minimumMachine is read only when the text is empty,
    // so at most one of the two attributes is set.
    const std::wstring& minMachineId = mold->minMachineId;
    if (!minMachineId.empty()) {
        bool qAllDigits = true;
        for (const wchar_t c : minMachineId) qAllDigits = qAllDigits && qDigit(c);
        const std::uint64_t classMm = qAllDigits ? gSaturatedDigits(minMachineId, minMachineId.size()) : 0;
        if (classMm >= 1) {
            attributes[L"minimumMachineClassMm"] =
                gSharingNumberAttribute(static_cast<double>(classMm), L"mm", minMachineId);
        } else {
            attributes[L"requiredMachineId"] = gSharingEnumAttribute(minMachineId);
        }
    } else if (mold->minimumMachine >= 1) {
        attributes[L"minimumMachineClassMm"] =
            gSharingNumberAttribute(mold->minimumMachine, L"mm", std::to_wstring(mold->minimumMachine));
    }
    return attributes;
}

TzAttributeMap gNeutralMachineAttributes(const std::wstring& machineId) {
    TzAttributeMap attributes;
    attributes[L"machineId"] = gSharingEnumAttribute(machineId);
    if (qSharingMachineIdHasNumericPrefix(machineId)) {
        // Only the leading digits form the class: 350B gives 350, and the raw text keeps the whole
        // id. An id that starts with no digit gets no class, so under the neutral rule a mold with
        // a minimum class is not eligible there unless a class is declared.
        std::size_t end = 0;
        while (end < machineId.size() && qDigit(machineId[end])) ++end;
        attributes[L"diameterClass"] =
            gSharingNumberAttribute(static_cast<double>(gSaturatedDigits(machineId, end)), L"mm", machineId);
    }
    return attributes;
}

TzAttributeMap gResolvedAttributes(const TzAttributeMap& neutral, const TzAttributeMap* declared) {
    TzAttributeMap resolved = neutral;
    if (declared != nullptr) {
        // The whole value is replaced, kind and unit included. A declaration can change a neutral
        // attribute but cannot remove it.
        for (const auto& [key, value] : *declared) resolved[key] = value;
    }
    return resolved;
}

void oResolveSharingAttributes(TzProblem& problem) {
    problem.resolvedMoldAttributeOwners.clear();
    problem.resolvedMachineAttributeOwners.clear();
    problem.historicalPairIndex.clear();

    const std::vector<TzHistoricalCompatibilityPair>& pairs = problem.historicalCompatibilityPairs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const TzHistoricalCompatibilityPair& pair = pairs[i];
        // The ids are put in ascending order so that a pair given as B, A and one given as A, B
        // share a key. emplace keeps the first pair of each key. The index stores positions, so
        // the pair list must not be reordered without a rebuild.
        const bool qAFirst = pair.moldIdA <= pair.moldIdB;
        problem.historicalPairIndex.emplace(TzHistoricalPairKey{pair.machineId, qAFirst ? pair.moldIdA : pair.moldIdB,
                                                                qAFirst ? pair.moldIdB : pair.moldIdA},
                                            static_cast<std::int32_t>(i));
    }

    // The set yields each id once and in ascending order, which the binary search in
    // gOwnerAttributes depends on. A declared mold that the factory lacks gets its declared
    // attributes alone.
    std::set<std::wstring> moldIds;
    for (const TqMold& mold : problem.factory.moldManager.gMolds()) {
        if (!mold.name.empty()) moldIds.insert(mold.name);
    }
    for (const TzAttributeOwner& owner : problem.moldAttributeOwners) {
        if (!owner.ownerId.empty()) moldIds.insert(owner.ownerId);
    }
    const auto declaredMolds = gDeclaredAttributesById(problem.moldAttributeOwners);
    // The problem keeps one owner per mold and per machine as long as its session lives.
    problem.resolvedMoldAttributeOwners.reserve(moldIds.size());
    for (const std::wstring& moldId : moldIds) {
        problem.resolvedMoldAttributeOwners.push_back(
            {moldId,
             gResolvedAttributes(gNeutralMoldAttributes(problem, moldId), gDeclaredAttributes(declaredMolds, moldId))});
    }

    std::set<std::wstring> machineIds;
    for (const TqMachine& machine : problem.factory.machineManager.gMachines()) {
        if (!machine.machineId.empty()) machineIds.insert(machine.machineId);
    }
    // A machine known only from a day config or a declaration still gets an owner, since the
    // neutral machine attributes need nothing but the id.
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (!config.machineId.empty()) machineIds.insert(config.machineId);
    }
    for (const TzAttributeOwner& owner : problem.machineAttributeOwners) {
        if (!owner.ownerId.empty()) machineIds.insert(owner.ownerId);
    }
    const auto declaredMachines = gDeclaredAttributesById(problem.machineAttributeOwners);
    problem.resolvedMachineAttributeOwners.reserve(machineIds.size());
    for (const std::wstring& machineId : machineIds) {
        problem.resolvedMachineAttributeOwners.push_back(
            {machineId, gResolvedAttributes(gNeutralMachineAttributes(machineId),
                                            gDeclaredAttributes(declaredMachines, machineId))});
    }
}

const TzAttributeValue* gSharingAttribute(const TzAttributeMap* attributes, const std::wstring& key) {
    if (attributes == nullptr || key.empty()) return nullptr;
    const auto it = attributes->find(key);
    return it == attributes->end() ? nullptr : &it->second;
}

// Numbers are compared exactly, without a tolerance, and unit and raw text are ignored.
bool qSharingAttributeValuesEqual(const TzAttributeValue& a, const TzAttributeValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case TzAttributeKind::Flag: return a.qFlag == b.qFlag;
        case TzAttributeKind::Number: return a.number == b.number;
        case TzAttributeKind::Enum: return a.text == b.text;
    }
    return false;
}
