/*
 * Reads single members out of raw JSON expectation text and compares them with actual values,
 * appending readable lines to the caller's list. Each comparison first narrows the object to its
 * top-level member with gTimelineExpectMember and then looks the key up again inside that smaller
 * text. The oExpectSelected functions put a presence test in front of the strict oExpectTimeline
 * ones, which treat an absent member as an error. The remaining helpers turn records and
 * enumerations into comparable text and check list lengths through the same integer comparison.
 */
#include "selfcheck/schedule/timeline/timeline_expect_primitives.h"

#include <charconv>
#include <exception>
#include <string>

#include "factory/case_factory.h"
#include "foundation/decimal_text.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/expect/timeline_expect_member.h"
#include "selfcheck/schedule/timing/timing_expect.h"

namespace zarncli {
namespace {

// The member's value as a signed 64-bit whole number; nothing when the member is absent or its
// value is not one written as digits with an optional leading minus.
std::optional<std::int64_t> gTimelineMemberInt64(std::string_view member, std::string_view key) {
    const std::uint64_t offset = gJsonValueOffset(member, key);
    if (offset == kJsonNpos) return std::nullopt;
    std::string token;
    // The token reader throws when the value is not a number. Catching it here turns a string,
    // flag or null into "no value", so the caller reports one line and the check goes on.
    try {
        token = gJsonNumberToken(member, offset);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Turns away fractions, exponents and plus signs: 12.5 fails on the point and 1e3 on the
    // letter.
    if (token.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, 10);
    // The error code catches overflow, such as 9223372036854775808, one past the largest value.
    // The end test catches a token read only in part: in "1-2" the parse stops after the 1.
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

}  // namespace

bool qTimelineExpectHas(std::string_view expect, std::string_view key) {
    return !gTimelineExpectMember(expect, key).empty();
}

void oExpectTimelineInt64(std::string_view key, std::int64_t actual, std::string_view expect, TqCliErrorList& errors) {
    // An absent member comes back as empty text and so gives no value, which is why absent and
    // malformed members share the line below.
    const std::optional<std::int64_t> expected = gTimelineMemberInt64(gTimelineExpectMember(expect, key), key);
    if (!expected) {
        errors.push_back(L"timeline expectation requires signed 64-bit integer " + gWideFromUtf8(key));
        return;
    }
    if (*expected == actual) return;
    errors.push_back(gWideFromUtf8(key) + L": expected " + gDecimalText(*expected) + L", actual " +
                     gDecimalText(actual));
}

void oExpectTimelineOptional(std::string_view key, const std::optional<std::int64_t>& actual, std::string_view expect,
                             TqCliErrorList& errors) {
    const std::string member = gTimelineExpectMember(expect, key);
    const std::uint64_t offset = gJsonValueOffset(member, key);
    if (offset == kJsonNpos) {
        errors.push_back(L"timeline expectation missing offset " + gWideFromUtf8(key));
        return;
    }
    // Null is handled before any number is read, because the integer reader would report it as
    // malformed.
    if (std::string_view(member).substr(offset).starts_with("null")) {
        oExpectBool(gWideFromUtf8(key) + L" absent", actual.has_value(), false, errors);
    } else if (actual) {
        oExpectTimelineInt64(key, *actual, member, errors);
    } else {
        errors.push_back(gWideFromUtf8(key) + L": expected a proved offset, actual absent");
    }
}

void oExpectTimelineText(std::string_view key, std::wstring_view actual, std::string_view expect,
                         TqCliErrorList& errors) {
    const std::string member = gTimelineExpectMember(expect, key);
    const std::uint64_t offset = gJsonValueOffset(member, key);
    // The order of the tests matters: member[offset] may be read only once the offset is known to
    // exist and lie inside the text.
    if (offset == kJsonNpos || offset >= member.size() || member[offset] != '"') {
        errors.push_back(L"timeline expectation requires string " + gWideFromUtf8(key));
        return;
    }
    // Passing the narrowed member instead of the whole object keeps the timing primitive, which
    // does not limit itself to the top level, from finding a nested key.
    oExpectTimingText(key, actual, member, errors);
}

void oExpectTimelineBool(std::string_view key, bool actual, std::string_view expect, TqCliErrorList& errors) {
    oExpectTimingBool(key, actual, gTimelineExpectMember(expect, key), errors);
}

void oExpectTimelineStrings(std::string_view key, const std::vector<std::wstring>& actual, std::string_view expect,
                            TqCliErrorList& errors) {
    const std::string member = gTimelineExpectMember(expect, key);
    // Called only for its exceptions; the returned text is dropped. Without it, an absent list
    // could read as empty and match an empty actual list.
    gJsonScopeText(member, key, '[', ']', true);
    // Vector equality covers count, order and repeats, so ["a","b"] does not match ["b","a"].
    oExpectBool(gWideFromUtf8(key) + L" exact ordered membership", gJsonArrayStrings(member, key) == actual, true,
                errors);
}

void oExpectSelectedInt64(std::string_view key, std::int64_t actual, std::string_view expect, TqCliErrorList& errors) {
    // Without the presence test, an omitted member would be reported as not being an integer.
    if (qTimelineExpectHas(expect, key)) oExpectTimelineInt64(key, actual, expect, errors);
}

void oExpectSelectedOptional(std::string_view key, const std::optional<std::int64_t>& actual, std::string_view expect,
                             TqCliErrorList& errors) {
    if (qTimelineExpectHas(expect, key)) oExpectTimelineOptional(key, actual, expect, errors);
}

void oExpectSelectedText(std::string_view key, std::wstring_view actual, std::string_view expect,
                         TqCliErrorList& errors) {
    if (qTimelineExpectHas(expect, key)) oExpectTimelineText(key, actual, expect, errors);
}

void oExpectSelectedStrings(std::string_view key, const std::vector<std::wstring>& actual, std::string_view expect,
                            TqCliErrorList& errors) {
    // Here the guard also prevents an exception: the strict version throws on an absent member,
    // which would end the whole check.
    if (qTimelineExpectHas(expect, key)) oExpectTimelineStrings(key, actual, expect, errors);
}

void oExpectSelectedBool(std::string_view key, bool actual, std::string_view expect, TqCliErrorList& errors) {
    if (qTimelineExpectHas(expect, key)) oExpectTimelineBool(key, actual, expect, errors);
}

std::vector<std::wstring> gTimelineTestCopyIds(const std::vector<TzMoldCopy>& copies) {
    std::vector<std::wstring> ids;
    ids.reserve(copies.size());
    for (const TzMoldCopy& copy : copies) ids.push_back(copy.instanceId.gText());
    return ids;
}

std::wstring_view gTimelineTestIntervalKind(TzTimelineIntervalKind kind) {
    switch (kind) {
        case TzTimelineIntervalKind::Work: return L"work";
        case TzTimelineIntervalKind::Move: return L"move";
        case TzTimelineIntervalKind::Slack: return L"slack";
    }
    // Reached only by a value outside the three cases above.
    return L"";
}

std::wstring_view gTimelineTestPassKind(TzCycleSpanKind kind) {
    switch (kind) {
        case TzCycleSpanKind::Shot: return L"shot";
        case TzCycleSpanKind::EmptyPass: return L"emptyPass";
        default: return L"nominalOnly";
    }
}

std::vector<std::string> gTimelineExpectObjects(std::string_view expect, std::string_view key) {
    // A null member passes qTimelineExpectHas yet is no array, so it throws here even behind a
    // presence test.
    return gJsonObjectTexts(gJsonScopeText(gTimelineExpectMember(expect, key), key, '[', ']', true));
}

void oExpectTimelineCount(std::size_t actualCount, std::size_t expectedCount, TqCliErrorList& errors) {
    // The largest 64-bit count has 20 digits, so 24 characters suffice. to_chars writes no
    // terminator, hence the string is built up to written.ptr.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, expectedCount);
    // Wrapping the expected count in a small JSON object lets the integer primitive do the
    // comparison and the wording: two listed objects and three records become {"count":2} against
    // 3, giving "count: expected 2, actual 3".
    const std::string counted = "{\"count\":" + std::string(digits, written.ptr) + "}";
    oExpectTimelineInt64("count", static_cast<std::int64_t>(actualCount), counted, errors);
}

}  // namespace zarncli
