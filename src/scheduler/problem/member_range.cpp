/*
 * Raises range errors and finds the array item they belong to. The integer readers turn a failed
 * conversion into a range error, and each rethrow builds a new error with a longer path. Two
 * functions translate an ordinal among objects into an index among all array items, one from a
 * parsed member and one from raw text; both fall back to the ordinal when no item matches.
 */
#include "scheduler/problem/member_range.h"

#include <limits>

#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"

namespace zarncli {

// The base class is built first, while both strings are still whole; the moves into the fields
// come after it.
TzSchedulerRangeError::TzSchedulerRangeError(std::string memberPath, std::string rangeMessage)
    : std::runtime_error(memberPath + " [range]: " + rangeMessage),
      path(std::move(memberPath)),
      message(std::move(rangeMessage)) {}

void oRefuseSchedulerRange(std::string_view path, std::string_view name, std::int64_t minimum, std::int64_t maximum) {
    throw TzSchedulerRangeError(std::string(path), std::string(name) + " must be a whole number from " +
                                                       std::to_string(minimum) + " to " + std::to_string(maximum));
}

void oRethrowSchedulerRange(const TzSchedulerRangeError& error, std::string_view place) {
    std::string path(place);
    // A member name needs a dot and an index does not: "x" under "orders[2]" gives "orders[2].x",
    // and "[2].x" under "orders" gives the same.
    if (!error.path.empty() && error.path.front() != '[') path += '.';
    path += error.path;
    throw TzSchedulerRangeError(std::move(path), error.message);
}

namespace {

std::string gItemPlace(std::string_view key, std::size_t index) {
    return std::string(key) + "[" + std::to_string(index) + "]";
}

}  // namespace

std::string gSchedulerObjectItemPlace(const TqSchedulerJsonObject& object, std::string_view key, std::size_t ordinal) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    if (member != nullptr && member->value.kind == TqServeJsonKind::Array) {
        const std::vector<TqServeJsonValue> items = object.reader.gArrayItems(member->value);
        std::size_t objects = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The counter moves on objects alone, because && stops at the kind test. For [3, {},
            // {}] and ordinal 1 the result is key[2].
            if (items[i].kind == TqServeJsonKind::Object && objects++ == ordinal) return gItemPlace(key, i);
        }
    }
    return gItemPlace(key, ordinal);
}

std::string gSchedulerScannedObjectPlace(std::string_view arrayText, std::string_view key, std::size_t ordinal) {
    // The byte scan of the list reader: the ordinal-th opening brace outside the objects before it.
    std::uint64_t offset = 0;
    for (std::size_t found = 0; offset < arrayText.size(); ++offset) {
        if (arrayText[offset] != '{') continue;
        if (found++ == ordinal) break;
        // Jumping to the end of the object keeps its nested braces from being counted as further
        // objects.
        offset = gJsonScopeEnd(arrayText, offset, '{', '}');
    }
    const TqServeJsonReader reader{arrayText};
    std::uint64_t begin = 0;
    const TqServeJsonValue array = reader.gParseValue(begin, 0);
    if (array.kind == TqServeJsonKind::Array) {
        const std::vector<TqServeJsonValue> items = reader.gArrayItems(array);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Tests for containment, so an object inside a nested array is reported under the
            // outer item that holds it.
            if (offset >= items[i].begin && offset < items[i].end) return gItemPlace(key, i);
        }
    }
    return gItemPlace(key, ordinal);
}

bool qSchedulerJsonIntAt(std::string_view text, std::uint64_t offset, std::string_view name, std::string_view path,
                         std::int32_t& out) {
    try {
        return qJsonIntAt(text, offset, name, out);
    } catch (const std::out_of_range&) {
        oRefuseSchedulerRange(path, name, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max());
    }
}

bool qSchedulerJsonInt(const TqSchedulerJsonObject& object, std::string_view key, std::int32_t& out) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    // An absent member returns false before `out` is touched, which lets callers preset a default.
    return member != nullptr && qSchedulerJsonIntAt(object.text, member->value.begin, key, key, out);
}

}  // namespace zarncli
