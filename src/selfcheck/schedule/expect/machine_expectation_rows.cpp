/*
 * Turns the raw JSON text of a case's expectations into checked C++ values for the row checkers. A
 * block is first cut into row texts, the caller builds an object reader over each of them, and the
 * value readers then take single members from it by key. The keyed readers that require a member
 * throw through one shared helper, so their texts share a prefix. The check for unsupported
 * members instead appends a failure and lets the caller go on.
 */
#include "selfcheck/schedule/expect/machine_expectation_rows.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "foundation/ascii.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/problem/yield_attribute_readers.h"

namespace zarncli {
namespace {

[[noreturn]] void oThrowMachineExpectation(std::string_view what, std::string_view key) {
    throw std::runtime_error("machine expectation requires " + std::string(what) + std::string(key));
}

// One null result covers both an absent key and a value of another kind, so the callers throw the
// same text for either case.
const TqServeJsonMember* gMachineExpectationMember(const TqSchedulerJsonObject& row, std::string_view key,
                                                   TqServeJsonKind kind) {
    const TqServeJsonMember* member = gFindJsonMember(row, key);
    return member != nullptr && member->value.kind == kind ? member : nullptr;
}

}  // namespace

std::vector<std::string> gMachineExpectationRows(std::string_view blockText) {
    // The block is wrapped as the only member of an object so that the object reader, which
    // reads objects only, can say what kind of value it is.
    std::string wrapped = "{\"value\":";
    wrapped += blockText;
    wrapped += '}';
    const TqSchedulerJsonObject object(std::move(wrapped), false);
    const TqServeJsonMember* member = gMachineExpectationMember(object, "value", TqServeJsonKind::Array);
    // An empty array passes this test and gives an empty list of rows, not an error.
    if (!object.qValid || member == nullptr) throw std::runtime_error("machine expectation must be an array");
    std::vector<std::string> rows;
    for (const TqServeJsonValue& item : object.reader.gArrayItems(member->value)) {
        rows.push_back(gJsonValueText(object, item));
    }
    return rows;
}

std::wstring gMachineExpectationText(const TqSchedulerJsonObject& row, std::string_view key) {
    const TqServeJsonMember* member = gMachineExpectationMember(row, key, TqServeJsonKind::String);
    if (member == nullptr) oThrowMachineExpectation("string ", key);
    return gJsonMemberString(row, member->value);
}

bool qMachineExpectationWhole(const TqSchedulerJsonObject& row, const TqServeJsonMember* member, std::int32_t& out) {
    double value = 0;
    // The tests run in order: qSchedulerJsonNumber fills value before the range and the fraction
    // are looked at. 2147483648 falls to the upper bound, and 5.5 falls to the last test because
    // its truncation is 5.
    if (member == nullptr || member->value.kind != TqServeJsonKind::Number ||
        !qSchedulerJsonNumber(row, member->value, value) || value < -2147483648.0 || value > 2147483647.0 ||
        value != std::trunc(value)) {
        return false;
    }
    // The range test has to stay ahead of this cast, since converting a double that does not fit
    // the integer type is undefined in C++.
    out = static_cast<std::int32_t>(value);
    return true;
}

std::int32_t gMachineExpectationInt(const TqSchedulerJsonObject& row, std::string_view key) {
    std::int32_t value = 0;
    if (!qMachineExpectationWhole(row, gFindJsonMember(row, key), value)) oThrowMachineExpectation("integer ", key);
    return value;
}

bool gMachineExpectationBool(const TqSchedulerJsonObject& row, std::string_view key) {
    const TqServeJsonMember* member = gMachineExpectationMember(row, key, TqServeJsonKind::Boolean);
    if (member == nullptr) oThrowMachineExpectation("boolean ", key);
    return gJsonValueText(row, member->value) == "true";
}

std::string gMachineExpectationRaw(const TqSchedulerJsonObject& row, std::string_view key) {
    const TqServeJsonMember* member = gFindJsonMember(row, key);
    if (member == nullptr) oThrowMachineExpectation("", key);
    return gJsonValueText(row, member->value);
}

void oExpectMachineMembers(std::string_view objectText, const std::vector<std::string>& allowedKeys,
                           std::wstring_view label, TqCliErrorList& failures) {
    std::string rest = gJsonWithoutRootMembers(objectText, allowedKeys);
    std::erase_if(rest, [](char c) { return qAsciiSpace(c); });
    // For {"a": 1} with "a" allowed, nothing but the braces remains, and the blanks had to go
    // first for this comparison to hold.
    if (rest == "{}") return;
    failures.push_back(std::wstring(label) + L" contains unsupported members: " + gWideFromUtf8(rest));
}

}  // namespace zarncli
