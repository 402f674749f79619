#pragma once
// The comparison primitives of the timeline expectations. Each reads one member of an
// expectation object of a schedule case file (its raw UTF-8 JSON text), compares it with what
// the projection gave and appends one line per difference to the caller's list. Unlike the
// timing primitives, they see only the object's top-level members: a timeline entry nests
// dwells, shots and allocations that reuse the same names, and a nested "endOffset" must never
// stand in for the timeline's own. Beside them, the pieces that the timeline checkers share:
// the names of the timeline's enumerations, the reading of a member that lists objects and the
// count check that goes with it.
//
// Argument order: the presence test takes the object first, every comparison the key first,
// the actual value second and the object third.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/plans/copy_facts.h"
#include "scheduler/timing/machine_timeline.h"

namespace zarncli {

// Whether the object has a top-level member `key`, a null value included.
bool qTimelineExpectHas(std::string_view expect, std::string_view key);

// A signed 64-bit member written as digits with an optional leading minus; a difference reads
// "<key>: expected <e>, actual <a>". Anything else (absent, a fraction, an exponent, a plus
// sign, out of range, a string, a flag, null) is the one line
// "timeline expectation requires signed 64-bit integer <key>".
void oExpectTimelineInt64(std::string_view key, std::int64_t actual, std::string_view expect, TqCliErrorList& errors);

// An integer, or null for "no value expected". Absent: "timeline expectation missing offset
// <key>"; null against a value: "<key> absent: expected false, got true"; an integer against
// no value: "<key>: expected a proved offset, actual absent".
void oExpectTimelineOptional(std::string_view key, const std::optional<std::int64_t>& actual, std::string_view expect,
                             TqCliErrorList& errors);

// A string member; absent or of another kind: "timeline expectation requires string <key>".
void oExpectTimelineText(std::string_view key, std::wstring_view actual, std::string_view expect,
                         TqCliErrorList& errors);

// A boolean member; absent: "timing expectation missing boolean <key>"; a value that is neither
// true nor false throws "expected json bool".
void oExpectTimelineBool(std::string_view key, bool actual, std::string_view expect, TqCliErrorList& errors);

// An array of strings, equal in count and order: "<key> exact ordered membership: expected
// true, got false". Absent throws "missing json key: <key>", not an array "json key has wrong
// value type: <key>".
void oExpectTimelineStrings(std::string_view key, const std::vector<std::wstring>& actual, std::string_view expect,
                            TqCliErrorList& errors);

// The same five, compared only when the object has the member at its top level.
void oExpectSelectedInt64(std::string_view key, std::int64_t actual, std::string_view expect, TqCliErrorList& errors);
void oExpectSelectedOptional(std::string_view key, const std::optional<std::int64_t>& actual, std::string_view expect,
                             TqCliErrorList& errors);
void oExpectSelectedText(std::string_view key, std::wstring_view actual, std::string_view expect,
                         TqCliErrorList& errors);
void oExpectSelectedStrings(std::string_view key, const std::vector<std::wstring>& actual, std::string_view expect,
                            TqCliErrorList& errors);
void oExpectSelectedBool(std::string_view key, bool actual, std::string_view expect, TqCliErrorList& errors);

// The instance ids of the copies, in order, duplicates kept.
std::vector<std::wstring> gTimelineTestCopyIds(const std::vector<TzMoldCopy>& copies);

// "work", "move", "slack"; the empty text for any other value.
std::wstring_view gTimelineTestIntervalKind(TzTimelineIntervalKind kind);

// "shot", "emptyPass"; "nominalOnly" for any other value.
std::wstring_view gTimelineTestPassKind(TzCycleSpanKind kind);

// The objects of the top-level member `key` read as a required array: absent throws "missing
// json key: <key>", another kind "json key has wrong value type: <key>"; items that are not
// objects are passed over.
std::vector<std::string> gTimelineExpectObjects(std::string_view expect, std::string_view key);

// The count check of a member that lists objects against a list of records: "count: expected
// <listed>, actual <records>".
void oExpectTimelineCount(std::size_t actualCount, std::size_t expectedCount, TqCliErrorList& errors);

// A member that lists objects paired by position with records: the count check, then `compare`
// for the positions both lists have.
template <class Record, class Compare>
void oExpectTimelinePairs(const std::vector<std::string>& objects, const std::vector<Record>& records,
                          TqCliErrorList& errors, Compare&& compare) {
    oExpectTimelineCount(records.size(), objects.size(), errors);
    for (std::size_t i = 0; i < records.size() && i < objects.size(); ++i) compare(records[i], objects[i]);
}

// The same, only when the object has the top-level member `key`.
template <class Record, class Compare>
void oExpectTimelinePresentPairs(std::string_view expect, std::string_view key, const std::vector<Record>& records,
                                 TqCliErrorList& errors, Compare&& compare) {
    if (qTimelineExpectHas(expect, key)) oExpectTimelinePairs(gTimelineExpectObjects(expect, key), records, errors, compare);
}

}  // namespace zarncli
