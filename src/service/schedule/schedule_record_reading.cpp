/*
 * Takes shipped totals per order and turns each rise over what the selected schedule counts as
 * delivered into a delivery line of the production log. The request is first read into plain
 * records, then matched against the problem's orders, and only then applied. The changes are made
 * to a copy of the session: the log grows, jobs and netting are derived again, the views are
 * refreshed, and the answer is written from that copy. The copy replaces the session as the last
 * step, so a refusal on the way leaves the session's plan, revision and pending preview as they
 * were.
 */
#include "service/schedule/schedule_record_reading.h"

#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "foundation/int128.h"
#include "foundation/utf8.h"
#include "scheduler/demand/netting_derivation.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/problem.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_session_bytes.h"
#include "service/schedule/schedule_session_refresh.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "service/schedule/schedule_snapshot_request.h"
#include "service/schedule/schedule_start_by.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

constexpr std::string_view kReadingPath = "$.params.reading";
constexpr std::string_view kReadingClockMessage =
    "a reading requires its revision, clock and totals through a day no later than now";
constexpr std::string_view kReadingLineMessage =
    "a reading requires each matched order once and a nonnegative shipped quantity";
// A delivery line carries its good quantity in 32 bits.
constexpr std::int64_t kReadingIncreaseMaximum = std::numeric_limits<std::int32_t>::max();

// How a JSON number reads as a whole number: a plain integer (no fraction, no exponent) within
// 64 bits, one beyond them, or none.
enum class TqReadingWholeNumber : std::int32_t { None = 0, Within = 1, Beyond = 2 };

// Reads the number from its raw text, so no precision is lost through a floating-point value. 12
// is Within, 9223372036854775808 is Beyond, and 12.0 or 1e3 is None although its value is whole.
// `out` holds the number only for Within.
TqReadingWholeNumber gReadingWholeNumber(const TqServeJsonReader& reader, const TqServeJsonValue& value,
                                         std::int64_t& out) {
    if (value.kind != TqServeJsonKind::Number) return TqReadingWholeNumber::None;
    const std::string_view raw = reader.text.substr(value.begin, value.end - value.begin);
    // Must come before the range test: from_chars stops at the point, so 99999999999999999999.5
    // would otherwise be reported as Beyond instead of None.
    if (raw.find_first_of(".eE") != std::string_view::npos) return TqReadingWholeNumber::None;
    const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), out);
    if (error == std::errc::result_out_of_range) return TqReadingWholeNumber::Beyond;
    if (error != std::errc() || end != raw.data() + raw.size()) return TqReadingWholeNumber::None;
    return TqReadingWholeNumber::Within;
}

// The whole number of member `key` when it is one from `minimum` to `maximum`.
bool qReadingWholeMember(std::string_view frame, const TqServeJsonReader& reader,
                         const std::vector<TqServeJsonMember>& members, std::string_view key, std::int64_t minimum,
                         std::int64_t maximum, std::int64_t& out) {
    // A number outside the limits may already have been stored in `out` when this returns false,
    // so callers may use `out` only after true. A number beyond 64 bits fails whatever the maximum
    // is.
    const std::optional<TqServeJsonMember> member = gServeMember(frame, members, key);
    return member && gReadingWholeNumber(reader, member->value, out) == TqReadingWholeNumber::Within &&
           out >= minimum && out <= maximum;
}

// The members of the object member `key` of an object at `path`: "required" when absent, "type"
// when it is no object.
bool qReadingObjectMember(std::string_view frame, const TqServeJsonReader& reader,
                          const std::vector<TqServeJsonMember>& members, std::string_view key, std::string_view path,
                          std::vector<TqServeJsonMember>& out, TqServeScheduleViolation& violation) {
    const std::optional<TqServeJsonMember> member = gServeMember(frame, members, key);
    if (!member) {
        violation = gServeScheduleMissingMember(path, key);
        return false;
    }
    if (member->value.kind != TqServeJsonKind::Object) {
        violation = gServeScheduleWrongKind(path, key);
        return false;
    }
    std::uint64_t at = member->value.begin;
    reader.gParseValue(at, 0, &out);
    return true;
}

// The text of member `key`, empty when absent; false with "type" when it is no string or does
// not decode.
bool qReadingOptionalText(std::string_view frame, const std::vector<TqServeJsonMember>& members, std::string_view key,
                          std::string_view path, std::wstring& out, TqServeScheduleViolation& violation) {
    // Emptied first, so an absent member cannot leave an older text behind. Absence is no
    // violation here; for the two days of a reading the clock check decides about the empty text.
    out.clear();
    if (!gServeMember(frame, members, key)) return true;
    std::string text;
    if (!qServeScheduleRequiredText(frame, members, key, path, text, violation)) return false;
    out = gWideFromUtf8(text);
    return true;
}

// Never refuses a line: it only notes whether an order id and a usable shipped total were found.
// qServeScheduleReadingOutcome judges these flags later, when the orders are known.
TqServeScheduleReadingLine gReadingLine(std::string_view frame, const TqServeJsonReader& reader,
                                        const TqServeJsonValue& value, std::size_t index) {
    TqServeScheduleReadingLine line;
    // The position in the request's array, not among the kept lines, so that an error path points
    // at what the sender wrote.
    line.index = index;
    std::vector<TqServeJsonMember> members;
    std::uint64_t at = value.begin;
    reader.gParseValue(at, 0, &members);
    std::string orderId;
    // The detailed violation is dropped because a line without a readable order id is later
    // refused as a whole with the one "readingLine" message.
    TqServeScheduleViolation ignored;
    line.qOrderId = qServeScheduleRequiredText(frame, members, "orderId", kReadingPath, orderId, ignored);
    if (line.qOrderId) line.orderId = gWideFromUtf8(orderId);
    if (const std::optional<TqServeJsonMember> shipped = gServeMember(frame, members, "shippedQty")) {
        switch (gReadingWholeNumber(reader, shipped->value, line.shippedQty)) {
            // Zero is a valid total; -5 is a whole number but leaves the line without a usable
            // one.
            case TqReadingWholeNumber::Within: line.qShipped = line.shippedQty >= 0; break;
            // shippedQty received no value in this case, so the sign is taken from the first
            // character of the number: 9223372036854775808 is accepted as a total here,
            // -9223372036854775809 is not.
            case TqReadingWholeNumber::Beyond:
                // A positive number too large for 64 bits is a total all the same, one whose
                // increase no delivery line can carry.
                line.qShipped = line.qShippedBeyond = reader.text[shipped->value.begin] != '-';
                break;
            case TqReadingWholeNumber::None: break;
        }
    }
    return line;
}

// For lines [7, {...}] the object keeps index 1, and its path is $.params.reading.lines[1].
std::string gReadingLinePath(const TqServeScheduleReadingLine& line) {
    return std::string(kReadingPath) + ".lines[" + std::to_string(line.index) + "]";
}

// What the selected schedule counts as delivered to the order.
std::int64_t gDeliveredGoodQty(const TzProductQuantityMap& products, const TzNettingOrder& order) {
    // Looks in the accounts of the order's product for the one owned by the order. Without such a
    // product or account the answer is 0, and the whole shipped total then counts as an increase.
    const auto found = products.find(order.productId);
    if (found == products.end()) return 0;
    for (const TzJobAccount& account : found->second->accounts) {
        if (account.ownerId == order.orderId) return account.deliveredGoodQty;
    }
    return 0;
}

// The session as a new record, without its pending preview: a recorded reading empties that
// anyway, and it may be as large as the rest. The session keeps its preview whatever happens.
TqServeScheduleSession gReadingSessionCopy(TqServeScheduleSession& session) {
    TqServeSchedulePendingPreview pending = std::move(session.pendingPreview);
    // A moved-from record has no dependable content, so it is set to an empty one before the
    // session is copied.
    session.pendingPreview = TqServeSchedulePendingPreview{};
    TqServeScheduleSession copy;
    try {
        copy = session;
    } catch (...) {
        // Copying can throw, for instance when memory runs out; the preview is put back first, so
        // the session is whole again when the exception leaves.
        session.pendingPreview = std::move(pending);
        throw;
    }
    session.pendingPreview = std::move(pending);
    return copy;
}

}  // namespace

// Reads the reading's form only and knows nothing of the orders. A missing or mistyped member is
// reported under its own path, while a failed day, minute or revision gives the one "readingClock"
// violation for the whole reading. The clock is checked before the lines, so a reading wrong in
// both reports the clock.
bool qServeScheduleReading(std::string_view frame, const TqServeJsonReader& reader,
                           const std::vector<TqServeJsonMember>& params, TqServeScheduleReading& out,
                           TqServeScheduleViolation& violation) {
    std::vector<TqServeJsonMember> reading;
    if (!qReadingObjectMember(frame, reader, params, "reading", "$.params", reading, violation)) return false;
    if (!qReadingOptionalText(frame, reading, "throughDay", kReadingPath, out.throughDay, violation)) return false;
    const std::string enteredAtPath = std::string(kReadingPath) + ".enteredAt";
    std::vector<TqServeJsonMember> enteredAt;
    if (!qReadingObjectMember(frame, reader, reading, "enteredAt", kReadingPath, enteredAt, violation)) return false;
    if (!qReadingOptionalText(frame, enteredAt, "date", enteredAtPath, out.enteredAt.date, violation)) return false;

    // Read as 64 bits because the shared helper works in that width; the record's field is
    // narrower.
    std::int64_t minuteOfDay = 0;
    // The days are compared as text, so both must first pass as written dates. A through day equal
    // to the entry date is allowed, a later one is not. Minutes run from 0 to 1439, the last
    // minute of a day, and a revision starts at 1.
    const bool qClock = qDateWritten(out.throughDay) && qDateWritten(out.enteredAt.date) &&
                        out.throughDay <= out.enteredAt.date &&
                        qReadingWholeMember(frame, reader, enteredAt, "minuteOfDay", 0, 1439, minuteOfDay) &&
                        qReadingWholeMember(frame, reader, reading, "revision", 1,
                                            std::numeric_limits<std::int64_t>::max(), out.revision);
    if (!qClock) {
        violation = {std::string(kReadingPath), "readingClock", std::string(kReadingClockMessage)};
        return false;
    }
    // The range check above has limited the value to 1439, so the cast loses nothing.
    out.enteredAt.minuteOfDay = static_cast<std::int32_t>(minuteOfDay);

    const std::optional<TqServeJsonMember> lines = gServeMember(frame, reading, "lines");
    if (!lines) {
        violation = gServeScheduleMissingMember(kReadingPath, "lines");
        return false;
    }
    if (lines->value.kind != TqServeJsonKind::Array) {
        violation = gServeScheduleWrongKind(kReadingPath, "lines");
        return false;
    }
    // An empty array is accepted: the reading then has no lines and leads to no deliveries.
    const std::vector<TqServeJsonValue> items = reader.gArrayItems(lines->value);
    out.lines.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Values that are no object name no order and are passed over.
        if (items[i].kind == TqServeJsonKind::Object) out.lines.push_back(gReadingLine(frame, reader, items[i], i));
    }
    return true;
}

// Compares each line's total with what is already delivered: a higher one becomes a delivery of
// the difference, a lower one is only listed, an equal one leaves no trace. One bad line refuses
// the whole reading, and `out` may by then hold results of earlier lines, so it must not be used
// after false.
bool qServeScheduleReadingOutcome(const TzProblem& problem, const TzProductQuantityMap& products,
                                  const TqServeScheduleReading& reading, TqServeScheduleReadingOutcome& out,
                                  TqServeScheduleViolation& violation) {
    out = {};
    std::map<std::wstring, const TzNettingOrder*> orders;
    // emplace keeps the first entry, so if two orders had the same id the earlier one would be
    // matched.
    for (const TzNettingOrder& order : problem.orders) orders.emplace(order.orderId, &order);
    std::set<std::wstring> lineIds;
    // The ids already in the log are gathered so that new lines can avoid them.
    for (const TzProductionLogLine& line : problem.productionLog) lineIds.insert(line.lineId);
    std::set<std::wstring> matched;
    // The number comes from the reading itself. Revision 12 gives l12-1, l12-2 and so on, with one
    // counter running through all its orders.
    const std::wstring idPrefix = L"l" + std::to_wstring(reading.revision) + L"-";
    std::uint64_t counter = 0;

    for (const TqServeScheduleReadingLine& line : reading.lines) {
        const auto order = line.qOrderId ? orders.find(line.orderId) : orders.end();
        // The insert stands last because it also records the order as matched: an unknown order or
        // a line without a total is refused before it, and a second line for the same order fails
        // on the insert itself.
        if (order == orders.end() || !line.qShipped || !matched.insert(line.orderId).second) {
            violation = {gReadingLinePath(line), "readingLine", std::string(kReadingLineMessage)};
            return false;
        }
        const std::int64_t delivered = gDeliveredGoodQty(products, *order->second);
        // Worked out in 128 bits, as the difference of two 64-bit numbers may not fit in 64. A
        // total of 500 with 420 delivered gives 80.
        const TqInt128 increase = static_cast<TqInt128>(line.shippedQty) - delivered;
        // The flag is tested first because shippedQty holds no real total when it is set.
        // Otherwise the limit applies to the increase, not to the total: 3000000000 shipped is
        // accepted when 2999999000 are already delivered.
        if (line.qShippedBeyond || increase > kReadingIncreaseMaximum) {
            violation = {
                gReadingLinePath(line) + ".shippedQty", "maximum",
                "shippedQty may exceed the delivered quantity by at most " + std::to_string(kReadingIncreaseMaximum)};
            return false;
        }
        if (increase < 0) {
            // A total of 300 against 420 delivered takes nothing back: the log gets no negative
            // line, and both figures are returned to the caller.
            out.lowerTotals.push_back({line.orderId, line.shippedQty, delivered});
            continue;
        }
        // Sending a total again that is already counted as delivered therefore adds no line.
        if (increase == 0) continue;
        TzProductionLogLine& delivery = out.lines.emplace_back();
        // Counts on past ids in use: if the log already holds l12-1, the first new line becomes
        // l12-2. The insert also reserves the id against the lines that follow.
        do {
            delivery.lineId = idPrefix + std::to_wstring(++counter);
        } while (!lineIds.insert(delivery.lineId).second);
        delivery.kind = L"delivery";
        delivery.enteredAt = reading.enteredAt;
        // The delivery is dated to the day the totals run through, while enteredAt keeps the
        // moment of entry, which may be on a later day.
        delivery.date = reading.throughDay;
        delivery.productId = order->second->productId;
        // At this point the increase lies between 1 and 2147483647, so it fits the 32-bit field.
        delivery.goodQty = static_cast<std::int32_t>(increase);
        delivery.orderId = line.orderId;
    }
    return true;
}

// The kind is written as a fixed word and not taken from the line, so this suits delivery lines
// only.
std::string gServeReadingDeliveryJson(const TzProductionLogLine& line) {
    std::string out = "{\"lineId\":";
    oAppendJsonString(out, line.lineId);
    out += ",\"kind\":\"delivery\",\"enteredAt\":{\"date\":";
    oAppendJsonString(out, line.enteredAt.date);
    out += ",\"minuteOfDay\":";
    oAppendJsonInteger(out, line.enteredAt.minuteOfDay);
    out += "},\"productId\":";
    oAppendJsonString(out, line.productId);
    out += ",\"goodQty\":";
    oAppendJsonInteger(out, line.goodQty);
    out += ",\"date\":";
    oAppendJsonString(out, line.date);
    out += ",\"orderId\":";
    oAppendJsonString(out, line.orderId);
    out += '}';
    return out;
}

// Returns an unfinished object that ends right after the "snapshot" key: the caller must add the
// snapshot value and the closing brace. Both lists are written before the snapshot, also when they
// are empty.
std::string gServeReadingResultOpening(const TqServeScheduleReadingOutcome& outcome) {
    std::string out = "{\"lines\":";
    oAppendJsonArray(out, outcome.lines, [](std::string& text, const TzProductionLogLine& line) {
        text += gServeReadingDeliveryJson(line);
    });
    out += ",\"lowerShippedTotals\":";
    oAppendJsonArray(out, outcome.lowerTotals, [](std::string& text, const TqServeScheduleLowerTotal& lower) {
        text += "{\"orderId\":";
        oAppendJsonString(text, lower.orderId);
        oAppendJsonIntegerMembers(
            text, {{",\"shippedQty\":", lower.shippedQty}, {",\"deliveredGoodQty\":", lower.deliveredGoodQty}});
        text += '}';
    });
    out += ",\"snapshot\":";
    return out;
}

std::string gHandleServeScheduleRecordReading(std::string_view frame, const TqServeJsonReader& reader,
                                              const std::string& idText, const TqServeJsonValue& params,
                                              TqServeScheduleSessionMap& sessions) {
    TqServeScheduleSnapshotParams request;
    TqServeScheduleViolation violation;
    if (!qServeScheduleSnapshotParams(frame, reader, params, request, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    TqServeScheduleSession* found = gServeScheduleSession(sessions, request.documentId);
    // A reading must name the revision it was taken against; without one it counts as stale
    // (no session has revision 0).
    std::string error = gServeScheduleLookupError(idText, request.documentId, found, request.revision.value_or(0),
                                                  TqServeScheduleLookupParams::Empty);
    if (!error.empty()) return error;
    TqServeScheduleSession& session = *found;
    // The delivered totals are taken from the selected schedule, so without one there is nothing
    // to compare the reading with.
    if (!session.qSelected) {
        return gServeSchedulePlanMissingError(idText);
    }

    std::vector<TqServeJsonMember> members;
    // The snapshot parameters were read into their own record above; the reading is a further
    // member of the same object, so the members are listed again to reach it.
    if (!qServeScheduleParamsObject(reader, params, members, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    TqServeScheduleReading reading;
    if (!qServeScheduleReading(frame, reader, members, reading, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    TqServeScheduleReadingOutcome outcome;
    if (!qServeScheduleReadingOutcome(session.problem, session.selected.products, reading, outcome, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }

    TqServeScheduleSession copy = gReadingSessionCopy(session);
    // The new lines must be in the log before the netting is derived, since the derivation works
    // from this problem.
    copy.problem.productionLog.insert(copy.problem.productionLog.end(), outcome.lines.begin(), outcome.lines.end());
    TzNettingDerivation derivation = gNettingDerivation(copy.problem);
    // A derivation with any diagnostic is refused with the text of the first one; only the copy
    // has changed by then.
    if (!derivation.diagnostics.empty()) {
        return gServeError(idText, "invalid_params", gUtf8FromWide(derivation.diagnostics.front().message), "{}");
    }
    copy.problem.jobs = std::move(derivation.jobs);
    copy.problem.netting = std::move(derivation.netting);
    // Raised even when the reading brought no new line: a session at revision 7 goes to 8 either
    // way.
    copy.revision = session.revision + 1;
    // The start-by days were worked out from the jobs, which have changed.
    oClearServeScheduleStartBy(copy);
    copy.pendingPreview = TqServeSchedulePendingPreview{};
    // Jobs, netting and log must all be in place by now, because the selected schedule's views are
    // refreshed against the copy's problem.
    oRefreshScheduleViews(copy.selected, copy.problem);
    oRefreshServeScheduleSessionAfterEdit(copy);

    // Checked for the copy before it is stored, so a refusal needs no undoing.
    std::string refusal = gServeScheduleMemoryRefusal(idText, sessions, copy);
    if (!refusal.empty()) return refusal;
    const std::uint64_t limit = gServeScheduleSnapshotByteLimit(copy);
    const std::string opening = gServeScheduleResultOpening(idText) + gServeReadingResultOpening(outcome);
    // The snapshot is written from the copy and so shows the new revision. The two braces at the
    // end close the result object left open by gServeReadingResultOpening and the answer around
    // it.
    TqServeScheduleSnapshotText snapshot = gServeScheduleSnapshotWithin(copy, limit, {opening, {}, "}}"});
    if (!snapshot.qWithin) return gServeScheduleSnapshotTooLarge(idText, copy, snapshot.bytes, limit);
    // The only lasting change to the session, made once no further check can refuse the reading.
    session = std::move(copy);
    // A member of a local object is not moved by a plain return, so the move is spelled out to
    // avoid copying the whole answer.
    return std::move(snapshot.text);
}

}  // namespace zarncli
