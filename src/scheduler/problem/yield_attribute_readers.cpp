/*
 * Turns the "yield" of a mold and the "attributes" of an owner from JSON into scheduler data, and
 * turns what it refuses into diagnostics. Values are offsets into the text of the object they were
 * found in, so each reader takes that object along with the value. A yield is all or nothing: the
 * mold is written only after both members pass. Attributes are judged one by one, so a refused
 * attribute does not stop its neighbours. The owner reader collects accepted attributes in a fresh
 * map first, then merges that map into the owner list.
 */
#include "scheduler/problem/yield_attribute_readers.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

namespace {

const wchar_t* const kYieldShape = L"Mold yield must be an object with goodPercent and basis.";
const wchar_t* const kYieldPercent =
    L"Mold yield.goodPercent must be a number above 0 and at most 100 on the grid of tenths.";
const wchar_t* const kYieldBasis = L"Mold yield.basis must be measured, standard, estimated or default.";

// The reference is built by the caller as kind, id and attribute key joined by "|", for example
// "mold|M1|color", so each issue points at one attribute.
void oAddAttributeIssue(std::vector<TzDiagnostic>& issues, const std::wstring& reference, std::wstring_view message) {
    oAddSchedulerDeclarationIssue(issues, L"ATTRIBUTE_INVALID", message, reference);
}

// The yield in tenths when the stated percentage is valid.
std::optional<std::int32_t> gYieldTenths(const TqSchedulerJsonObject& object, const TqServeJsonValue& value) {
    double percent = 0;
    if (value.kind != TqServeJsonKind::Number || !qSchedulerJsonNumber(object, value, percent)) return std::nullopt;
    // Written as a negated range, so a value that compares false with everything is refused as
    // well. The upper bound keeps the result within 1 to 1000 tenths, which the cast below relies
    // on.
    if (!(percent > 0 && percent <= 100)) return std::nullopt;
    const double tenths = std::round(percent * 10);
    // A decimal such as 98.7 has no exact binary form, so the product may miss a whole number by a
    // hair; the tolerance absorbs that. 98.5 gives 985, while 98.55 gives 985.5, lies half a tenth
    // off the grid and is refused. The test for at least 1 catches tiny values such as 1e-12,
    // which round to 0 within the tolerance.
    if (tenths < 1 || std::fabs(percent * 10 - tenths) >= 1e-9) return std::nullopt;
    return static_cast<std::int32_t>(tenths);
}

}  // namespace

// The offsets of `value` must refer to `object.text`. When the conversion fails `out` keeps its
// former value, so a caller may only use it after true.
bool qSchedulerJsonNumber(const TqSchedulerJsonObject& object, const TqServeJsonValue& value, double& out) {
    const char* begin = object.text.data() + value.begin;
    const char* end = object.text.data() + value.end;
    double number = 0;
    const std::from_chars_result result = std::from_chars(begin, end, number);
    // Stopping before `end` means that only a prefix was a number, which counts as a failure too.
    if (result.ec != std::errc() || result.ptr != end) return false;
    out = number;
    // std::from_chars also accepts spellings of infinity and NaN, so a successful conversion alone
    // does not prove a finite number.
    return std::isfinite(number);
}

void oAddSchedulerMoldYieldIssue(std::vector<TzDiagnostic>& issues, const TqMold& mold, std::wstring_view sentence) {
    oAddSchedulerDeclarationIssue(issues, L"MOLD_YIELD_INVALID", sentence, mold.name);
}

void oApplySchedulerMoldYieldJson(const TqSchedulerJsonObject& moldObject, const TqServeJsonValue& yieldValue,
                                  TqMold& mold, std::vector<TzDiagnostic>& issues) {
    if (yieldValue.kind != TqServeJsonKind::Object) return oAddSchedulerMoldYieldIssue(issues, mold, kYieldShape);
    const TqServeJsonMember* percentMember = nullptr;
    const TqServeJsonMember* basisMember = nullptr;
    // The two member pointers point into this vector, so it has to outlive them and must not
    // change after the loop.
    const std::vector<TqServeJsonMember> members = gJsonObjectMembers(moldObject, yieldValue);
    for (const TqServeJsonMember& member : members) {
        const std::string key = gJsonStringAt(moldObject.text, member.keyOffset);
        const TqServeJsonMember** slot = key == "goodPercent" ? &percentMember
                                         : key == "basis"     ? &basisMember
                                                              : nullptr;
        // An unknown key has no slot and a repeated key finds its slot taken; both refuse the
        // whole yield rather than letting the last one win.
        if (slot == nullptr || *slot != nullptr) return oAddSchedulerMoldYieldIssue(issues, mold, kYieldShape);
        *slot = &member;
    }
    // A missing goodPercent takes the same path as an invalid one and gets the percentage message.
    // Since the percentage is checked before the basis, a yield with both wrong reports only the
    // percentage.
    const std::optional<std::int32_t> tenths =
        percentMember == nullptr ? std::nullopt : gYieldTenths(moldObject, percentMember->value);
    if (!tenths) return oAddSchedulerMoldYieldIssue(issues, mold, kYieldPercent);
    if (basisMember == nullptr || basisMember->value.kind != TqServeJsonKind::String) {
        return oAddSchedulerMoldYieldIssue(issues, mold, kYieldBasis);
    }
    const TzTimingBasis basis = gTimingBasisFromText(gJsonMemberString(moldObject, basisMember->value));
    if (basis == TzTimingBasis::None || basis == TzTimingBasis::DerivedFromCount) {
        return oAddSchedulerMoldYieldIssue(issues, mold, kYieldBasis);
    }
    // Nothing above touches the mold, so every early return leaves an earlier yield intact. The
    // flag is set together with the number because readers of the yield use the tenths only when
    // it is stated.
    mold.yieldGoodTenths = *tenths;
    mold.qYieldStated = true;
}

// The match is case-sensitive, and `kind` is left untouched when the text is none of the three.
bool qSchedulerAttributeKindFromKey(std::string_view text, TzAttributeKind& kind) {
    if (text == "enum") {
        kind = TzAttributeKind::Enum;
    } else if (text == "number") {
        kind = TzAttributeKind::Number;
    } else if (text == "flag") {
        kind = TzAttributeKind::Flag;
    } else {
        return false;
    }
    return true;
}

// Each attribute is built in a local value and stored only once it passes every check. Accepted
// entries are added to what `attributes` already holds; nothing is removed from it.
void oApplySchedulerAttributeMapJson(const TqSchedulerJsonObject& ownerObject, const TqServeJsonValue& attributesValue,
                                     const std::wstring& ownerKind, const std::wstring& ownerId,
                                     TzAttributeMap& attributes, std::vector<TzDiagnostic>& issues) {
    const std::wstring ownerReference = ownerKind + L"|" + ownerId + L"|";
    if (attributesValue.kind != TqServeJsonKind::Object) {
        return oAddAttributeIssue(issues, ownerReference + L"attributes",
                                  L"An attributes declaration must be an object keyed by attribute key.");
    }
    const std::string& text = ownerObject.text;
    for (const TqServeJsonMember& attributeMember : gJsonObjectMembers(ownerObject, attributesValue)) {
        const std::wstring key = gWideFromUtf8(gJsonStringAt(text, attributeMember.keyOffset));
        const std::wstring reference = ownerReference + key;
        if (attributeMember.value.kind != TqServeJsonKind::Object) {
            oAddAttributeIssue(issues, reference, L"An attribute must be an object with a kind and a value.");
            continue;
        }
        TzAttributeValue value;
        // The members may come in any order, and the kind decides how the value is read, so both
        // are only collected in the loop and interpreted after it.
        std::optional<std::string> kindText;
        std::optional<TqServeJsonValue> valueJson;
        // Records that a unit was present rather than what it says, so even an empty unit is
        // refused on an enum or a flag.
        bool qUnitStated = false;
        bool qFaulty = false;
        // The loop runs on after a fault, so one attribute can yield several issues, one for each
        // faulty member. A repeated valid member overwrites the earlier one.
        for (const TqServeJsonMember& member : gJsonObjectMembers(ownerObject, attributeMember.value)) {
            const std::string memberKey = gJsonStringAt(text, member.keyOffset);
            const bool qString = member.value.kind == TqServeJsonKind::String;
            if (memberKey == "kind") {
                if (qString) {
                    kindText = gJsonStringAt(text, member.value.begin);
                } else {
                    oAddAttributeIssue(issues, reference, L"An attribute kind must be enum, number or flag.");
                    qFaulty = true;
                }
            } else if (memberKey == "value") {
                valueJson = member.value;
            } else if (memberKey == "raw") {
                if (qString) {
                    value.raw = gJsonMemberString(ownerObject, member.value);
                } else {
                    oAddAttributeIssue(issues, reference, L"An attribute raw value must be the client's text.");
                    qFaulty = true;
                }
            } else if (memberKey == "unit") {
                if (qString) {
                    value.unit = gJsonMemberString(ownerObject, member.value);
                    qUnitStated = true;
                } else {
                    oAddAttributeIssue(issues, reference, L"An attribute unit must be text.");
                    qFaulty = true;
                }
            } else {
                oAddAttributeIssue(issues, reference, L"An attribute states kind, value, unit and raw only.");
                qFaulty = true;
            }
        }
        // The faults are already reported; going on would add a misleading follow-up, such as a
        // missing kind when the kind was present but not text.
        if (qFaulty) continue;
        if (!kindText || !valueJson) {
            oAddAttributeIssue(issues, reference, L"An attribute requires a kind and a value.");
            continue;
        }
        if (!qSchedulerAttributeKindFromKey(*kindText, value.kind)) {
            oAddAttributeIssue(issues, reference, L"An attribute kind must be enum, number or flag.");
            continue;
        }
        const TqServeJsonKind jsonKind = valueJson->kind;
        if (value.kind == TzAttributeKind::Number) {
            if (jsonKind != TqServeJsonKind::Number || !qSchedulerJsonNumber(ownerObject, *valueJson, value.number)) {
                oAddAttributeIssue(issues, reference, L"A number attribute's value must be a finite number.");
                continue;
            }
        } else if (value.kind == TzAttributeKind::Enum) {
            if (jsonKind != TqServeJsonKind::String) {
                oAddAttributeIssue(issues, reference, L"An enum attribute's value must be text.");
                continue;
            }
            value.text = gJsonMemberString(ownerObject, *valueJson);
        } else {
            if (jsonKind != TqServeJsonKind::Boolean || !qJsonBoolAt(text, valueJson->begin, value.qFlag)) {
                oAddAttributeIssue(issues, reference, L"A flag attribute's value must be true or false.");
                continue;
            }
        }
        if (qUnitStated && value.kind != TzAttributeKind::Number) {
            oAddAttributeIssue(issues, reference, L"Only a number attribute may state a unit.");
            continue;
        }
        // If the same key occurs twice, the later accepted attribute replaces the earlier one,
        // while a refused repeat leaves the earlier one in place.
        attributes[key] = std::move(value);
    }
}

// An owner with an empty id, or without "attributes", is passed over without an issue. If
// "attributes" is present but everything in it is refused, the owner is still listed, with an
// empty map.
void oApplySchedulerOwnerAttributesJson(std::vector<TzAttributeOwner>& owners, std::string_view ownerText,
                                        const std::wstring& ownerKind, const std::wstring& ownerId,
                                        std::vector<TzDiagnostic>& issues,
                                        std::map<std::wstring, std::size_t>* ownerIndex) {
    if (ownerId.empty()) return;
    const TqSchedulerJsonObject owner{std::string(ownerText), false};
    const TqServeJsonMember* member = gFindJsonMember(owner, "attributes");
    if (!owner.qValid || member == nullptr) return;
    // Reading into a separate map means a refused attribute cannot disturb the value an existing
    // owner already has under that key.
    TzAttributeMap fresh;
    oApplySchedulerAttributeMapJson(owner, member->value, ownerKind, ownerId, fresh, issues);
    TzAttributeOwner* existing = nullptr;
    // With an index the list itself is not searched, so the index must cover every owner already
    // listed; an id it lacks would be appended a second time. It holds positions rather than
    // pointers because growing the vector may move its elements.
    if (ownerIndex != nullptr) {
        const auto it = ownerIndex->find(ownerId);
        if (it != ownerIndex->end()) existing = &owners.at(it->second);
    } else {
        for (TzAttributeOwner& owner : owners) {
            if (owner.ownerId == ownerId) {
                existing = &owner;
                break;
            }
        }
    }
    if (existing != nullptr) {
        // Merging goes key by key: an owner holding a and b that now receives b and c ends with a,
        // the new b, and c.
        for (auto& [key, value] : fresh) existing->attributes[key] = std::move(value);
        return;
    }
    // The size before the append is the place the new owner is about to take, so this has to come
    // before the push_back.
    if (ownerIndex != nullptr) ownerIndex->emplace(ownerId, owners.size());
    owners.push_back({ownerId, std::move(fresh)});
}

}  // namespace zarncli
