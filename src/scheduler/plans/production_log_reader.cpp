/*
 * Turns the JSON text of a production log into checked lines, appended to lines read earlier, and
 * refuses the whole text by throwing at the first rule that does not hold. gServeProductionLog
 * hands both to gReadLog, which first replays the earlier lines into a TqLogHistory and then reads
 * each new line with the reader of its kind. That history carries the ids used, the dispatches in
 * force and the lines still open to correction from line to line, so lines must be read in log
 * order. Rules that span lines in force, such as overlapping cycle reports, are checked once after
 * the last line.
 */
#include "scheduler/plans/production_log_reader.h"

#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/stored_load_checks.h"
#include "scheduler/plans/stored_plan_reader.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/member_range.h"
#include "scheduler/timing/calendar.h"

namespace zarncli {

namespace {

using TzLine = TzProductionLogLine;

// A refusal is a std::runtime_error, which is no std::out_of_range, so the handlers here that
// catch out_of_range around a number scan never swallow one.
[[noreturn]] void oRefuse(const std::string& message) { throw std::runtime_error(message); }

// The condition is worked out before the call, so callers put set insertions and history changes
// into it as its last term, where && reaches them only once the terms before hold. The message is
// a plain character pointer, so a check that holds builds no string.
void oRefuseUnless(bool qHolds, const char* message) {
    if (!qHolds) oRefuse(message);
}

// The first member with the key. Keys without escapes are compared in place, so that looking
// up a dozen members of each of many thousand lines decodes no key text.
const TqServeJsonMember* gFirstMember(const TqSchedulerJsonObject& object, std::string_view key) {
    const std::string_view text = object.text;
    for (const TqServeJsonMember& member : object.members) {
        const std::uint64_t end = gJsonStringEnd(text, member.keyOffset);
        // `end` is the offset of the closing quote: for a four-letter key whose opening quote is
        // at 10 it is 15, and 15 - 10 - 1 gives the four characters between the quotes.
        const std::string_view raw = text.substr(member.keyOffset + 1, end - member.keyOffset - 1);
        if (raw.find('\\') == std::string_view::npos ? raw == key : gJsonStringAt(text, member.keyOffset) == key) {
            return &member;
        }
    }
    return nullptr;
}

// Readers over a line already parsed once; the text forms parse their object each time.
std::wstring gText(const TqSchedulerJsonObject& object, std::string_view key) {
    const TqServeJsonMember* member = gFirstMember(object, key);
    if (member == nullptr) oRefuse("log requires " + std::string(key));
    return gJsonMemberString(object, member->value);
}

// A whole number from `minimum` within 32 bits. A number below the minimum is no valid value
// of the member, however many digits it has; a positive one beyond 32 bits is out of range.
// `maximum` is the member's own bound where it is tighter, which its caller judges in its own
// words; the range refusal names it.
std::int32_t gInteger(const TqSchedulerJsonObject& object, std::string_view key, std::int32_t minimum,
                      std::int32_t maximum = std::numeric_limits<std::int32_t>::max()) {
    const TqServeJsonMember* member = gFirstMember(object, key);
    // Starting at the minimum keeps the value valid in itself; whether a number was read is told
    // by qRead alone, so an absent member is refused although `value` is in range.
    std::int32_t value = minimum;
    bool qRead = false;
    try {
        qRead = member != nullptr && qJsonIntAt(object.text, member->value.begin, key, value);
    } catch (const std::out_of_range&) {
        // The throw can only come from the scan, which runs after the null test, so `member` is
        // set here. With a minimum of 1, 99999999999 is refused as out of range, while
        // -99999999999 leaves qRead false and is refused below as no valid value, just as 0 is.
        if (object.text[member->value.begin] != '-') oRefuseSchedulerRange(key, key, minimum, maximum);
    }
    if (!qRead || value < minimum) oRefuse("log requires a valid " + std::string(key));
    return value;
}

// A minute counted from the midnight of a line's date, 0 to kLogLastMinute. Any larger whole
// number, however many digits it has, is refused as out of range, so that every moment formed
// from an accepted minute is a true one.
std::int64_t gMinute(const TqSchedulerJsonObject& object, std::string_view key) {
    const TqServeJsonMember* member = gFirstMember(object, key);
    // -1 stands for every form that is no valid minute: absent, not a number, negative, or not a
    // whole number. They all meet the one refusal at the end.
    std::int64_t value = -1;
    if (member != nullptr && member->value.kind == TqServeJsonKind::Number) {
        const char* begin = object.text.data() + member->value.begin;
        const char* end = object.text.data() + member->value.end;
        const std::from_chars_result result = std::from_chars(begin, end, value);
        // On overflow from_chars leaves `value` as it was, so the size of the number has to be
        // taken from the error code and its sign from the first character.
        const bool qBeyond64Bits = result.ec == std::errc::result_out_of_range && *begin != '-';
        // The scan must use up the whole number: for 12.5 it stops at the point and for 1e3 at the
        // e, so both are refused as invalid instead of being read as 12 and 1.
        if (result.ptr != end || (result.ec != std::errc() && !qBeyond64Bits)) {
            value = -1;
        } else if (qBeyond64Bits || value > kLogLastMinute) {
            oRefuseSchedulerRange(key, key, 0, kLogLastMinute);
        }
    }
    if (value < 0) oRefuse("log requires a valid " + std::string(key));
    return value;
}

// Puts a date and a minute on one scale, so that moments of different dates can be compared. The
// line readers pass the date through qDateWritten before they call this.
std::int64_t gMoment(const std::wstring& date, std::int64_t minute) { return gTimelineAbsoluteMinute({date, minute}); }

// A JSON string of the text, escaped where JSON asks for it.
std::string gJsonQuoted(const std::wstring& text) {
    std::string out = "\"";
    for (const char c : gUtf8FromWide(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xf];
            out += kHex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Empty text is blank too, since the search then finds nothing. Only space, tab, carriage return
// and line feed count as blank.
bool qBlank(const std::wstring& text) { return text.find_first_not_of(L" \t\r\n") == std::wstring::npos; }

// What the reader remembers of the lines before the one it reads. Every line is read in place
// into `lines`, reserved once for the whole log, so the keys and values of the lookups are
// views into the lines themselves rather than copies: a long log then costs no text copies and
// no rehashing per line, and its working set stays close to the lines handed back.
struct TqLogHistory {
    using TqMachineDay = std::pair<std::wstring_view, std::wstring_view>;

    // Holds at most one dispatch for a date and machine; a withdrawal removes the entry and so
    // frees the machine-day for another dispatch.
    std::map<TqMachineDay, std::wstring_view> dispatchesInForce;  // machine-day -> lineId
    // The way back from a dispatch's line id to its machine-day, so that a withdrawal, which names
    // only the line, needs no search. Both maps change together in qDispatchPut and
    // qDispatchWithdraw.
    std::unordered_map<std::wstring_view, TqMachineDay> dispatchDayOfLine;
    // Counts, deliveries, cycles, stops and mold copies that no later line has replaced.
    // Dispatches and withdrawals never enter, so a correction cannot name one.
    std::unordered_map<std::wstring_view, std::wstring_view> openToCorrection;  // lineId -> kind
    // An id stays here after its line is replaced or withdrawn, so it can never be used again; the
    // index leads a correction back to the line it replaces.
    std::unordered_map<std::wstring_view, std::size_t> firstLineIndex;          // every line id read so far
    std::vector<TzLine> lines;

    explicit TqLogHistory(std::size_t count) {
        lines.reserve(count);
        firstLineIndex.reserve(count);
        openToCorrection.reserve(count);
    }

    // The next line, in its final place; the views taken of it stay valid as `lines` never grows
    // past what was reserved.
    TzLine& oNext() {
        // Growing the vector would move the lines, and a view of a short text kept inside its
        // string object would then point at freed memory. A wrong reservation is therefore an
        // error of the program, not of the log.
        if (lines.size() == lines.capacity()) throw std::logic_error("log lines exceed their reservation");
        return lines.emplace_back();
    }

    // To be called while the line is still the last one in `lines`, since its index is taken from
    // the current size.
    void oJoinUsedIds(const TzLine& line) { firstLineIndex.try_emplace(line.lineId, lines.size() - 1); }

    // The date, machine and line id must be in place before this call and stay unchanged after it,
    // because the maps keep views of them. If the machine-day already has a dispatch, nothing
    // changes and the answer is false.
    bool qDispatchPut(const TzLine& dispatch) {
        const TqMachineDay machineDay{dispatch.date, dispatch.machineId};
        if (!dispatchesInForce.try_emplace(machineDay, dispatch.lineId).second) return false;
        dispatchDayOfLine.try_emplace(dispatch.lineId, machineDay);
        return true;
    }

    // Withdraws the dispatch in force that the line id names; false when none does.
    bool qDispatchWithdraw(std::wstring_view lineId) {
        const auto found = dispatchDayOfLine.find(lineId);
        if (found == dispatchDayOfLine.end()) return false;
        // The machine-day entry goes first, because its key is read from the entry that the next
        // step erases.
        dispatchesInForce.erase(found->second);
        dispatchDayOfLine.erase(found);
        return true;
    }
};

// Replays an earlier line's effect on the history without judging it. Results are ignored: a
// second dispatch for a held machine-day leaves the first in force, and a withdrawal or
// replacement that names nothing known changes nothing but its own entry.
void oSeed(TqLogHistory& history, const TzLine& line) {
    if (line.kind == L"dispatch") {
        history.qDispatchPut(line);
    } else if (line.kind == L"withdrawal") {
        history.qDispatchWithdraw(line.replaces);
    } else {
        if (!line.replaces.empty()) history.openToCorrection.erase(line.replaces);
        history.openToCorrection.try_emplace(line.lineId, line.kind);
    }
}

// A second withdrawal of the same dispatch is refused, since the first has already taken it out of
// force. The withdrawal itself is not opened to correction.
void oReadWithdrawal(const TqSchedulerJsonObject& object, TzLine& line, TqLogHistory& history) {
    line.replaces = gText(object, "replaces");
    oRefuseUnless(history.qDispatchWithdraw(line.replaces), "withdrawal must name a dispatch in force");
}

// The date and machine are read before the positions, loads and removals, because each load and
// removal must carry the same ones. The dispatch enters the history before those parts are read;
// that does no harm if one is refused, because the throw abandons the whole reading together with
// its history.
void oReadDispatch(const TqSchedulerJsonObject& object, TzLine& line, TqLogHistory& history) {
    const std::string& text = object.text;
    std::set<std::wstring> ownerIds;
    const std::string ownersText = gJsonScopeText(text, "owners", '[', ']', true);
    for (const std::string& ownerText : gJsonObjectTexts(ownersText)) {
        TzDispatchOwner owner;
        owner.ownerId = gServeLogText(ownerText, "ownerId");
        oRefuseUnless(ownerIds.insert(owner.ownerId).second, "dispatch owners must be unique");
        // Each key is paired with the field it fills, so the three quantities share one scan and
        // the same refusals.
        for (const auto& [key, field] : {std::pair{"unmetRequiredGoodQty", &TzDispatchOwner::unmetRequiredGoodQty},
                                         std::pair{"lateRequiredGoodQty", &TzDispatchOwner::lateRequiredGoodQty},
                                         std::pair{"lateRequiredPieceDays", &TzDispatchOwner::lateRequiredPieceDays}}) {
            std::int64_t value = -1;
            try {
                // A scan that finds no whole number is put back to -1, so an absent quantity and a
                // negative one are both refused below; 0 is accepted.
                if (!qJsonInt64(ownerText, key, value)) value = -1;
            } catch (const std::out_of_range&) {
                // Beyond 64 bits: a negative quantity is refused as one, a positive one as out of range.
                if (ownerText[gJsonValueOffset(ownerText, key)] != '-') {
                    // An owner is appended only after all its quantities are read, so the number
                    // of owners so far is the index of the one being read. Positions and mold
                    // removals name their places the same way.
                    gWithinSchedulerPlace(
                        [&] { return gSchedulerScannedObjectPlace(ownersText, "owners", line.owners.size()); },
                        [&] { oRefuseSchedulerRange(key, key, 0, std::numeric_limits<std::int64_t>::max()); });
                }
            }
            if (value < 0) oRefuse(std::string("dispatch owner requires a nonnegative ") + key);
            owner.*field = value;
        }
        line.owners.push_back(std::move(owner));
    }
    line.date = gText(object, "date");
    line.machineId = gText(object, "machineId");
    // qDispatchPut stands last so that the machine-day is taken only with a written date and a
    // machine. All three failures share the one message.
    oRefuseUnless(qDateWritten(line.date) && !line.machineId.empty() && history.qDispatchPut(line),
                  "a machine-day may have only one dispatch in force");

    std::set<std::pair<std::wstring, std::int32_t>> positions;
    const std::string positionsText = gJsonScopeText(text, "positions", '[', ']', true);
    for (const std::string& positionText : gJsonObjectTexts(positionsText)) {
        const TqSchedulerJsonObject position(positionText, true);
        TzDispatchPosition read;
        gWithinSchedulerPlace(
            [&] { return gSchedulerScannedObjectPlace(positionsText, "positions", line.positions.size()); },
            [&] {
                read.armId = gText(position, "armId");
                read.cycleIndex = gInteger(position, "cycleIndex", 1);
                read.beginMinuteOfDay = gMinute(position, "beginMinuteOfDay");
                read.endMinuteOfDay = gMinute(position, "endMinuteOfDay");
            });
        read.basis = gText(position, "basis");
        // An end equal to its begin passes. The pair of arm and cycle is the key, so one arm may
        // hold several cycles but each of them once.
        oRefuseUnless(!read.armId.empty() && read.endMinuteOfDay >= read.beginMinuteOfDay &&
                          positions.emplace(read.armId, read.cycleIndex).second,
                      "dispatch positions must be unique and have ordered times");
        line.positions.push_back(std::move(read));
    }

    line.loads = gServeLogLoads(text, line.date);
    std::set<std::pair<std::wstring, std::int32_t>> taken;
    for (const TzStoredPlanLoadEntry& load : line.loads) {
        const auto position = std::pair{load.armId, load.cycleIndex};
        // Each load needs a position of its own, but a position may go without a load: with cycles
        // 1 and 2 of an arm as positions, a single load in cycle 1 passes, while a load in cycle 3
        // or a second one in cycle 1 is refused.
        oRefuseUnless(load.date == line.date && load.machineId == line.machineId && positions.contains(position) &&
                          taken.insert(position).second,
                      "a dispatch load must belong to one of its positions");
    }

    std::set<std::wstring> removalKeys;
    const std::string removalsText = gJsonScopeText(text, "moldRemovals", '[', ']', true);
    for (const std::string& removalText : gJsonObjectTexts(removalsText)) {
        const TqSchedulerJsonObject removal(removalText, true);
        TzDispatchMoldRemoval read;
        read.date = gText(removal, "date");
        read.machineId = gText(removal, "machineId");
        read.carrierId = gText(removal, "carrierId");
        read.moldInstanceId = gText(removal, "moldInstanceId");
        gWithinSchedulerPlace(
            [&] { return gSchedulerScannedObjectPlace(removalsText, "moldRemovals", line.moldRemovals.size()); },
            [&] {
                // Zero is allowed here, unlike for a position's cycleIndex, which starts at 1.
                read.afterCycle = gInteger(removal, "afterCycle", 0);
                read.beginMinuteOfDay = gMinute(removal, "beginMinuteOfDay");
            });
        oRefuseUnless(read.date == line.date && read.machineId == line.machineId &&
                          removalKeys.insert(gCrewReleaseKey(read)).second,
                      "dispatch mold removals must be unique and belong to its machine-day");
        line.moldRemovals.push_back(std::move(read));
    }
}

// Reads both kinds, which differ only in the member that holds the day: a count fills throughDay
// and a delivery fills date, and the other field stays as it was.
void oReadCountOrDelivery(const TqSchedulerJsonObject& object, TzLine& line) {
    line.productId = gText(object, "productId");
    line.goodQty = gInteger(object, "goodQty", 0);
    const bool qCount = line.kind == L"count";
    std::wstring day = gText(object, qCount ? "throughDay" : "date");
    // Days are compared as text, which relies on the written form sorting in calendar order. The
    // day of entry itself is allowed.
    oRefuseUnless(!line.productId.empty() && qDateWritten(day) && day <= line.enteredAt.date,
                  "a count or delivery requires a product and a day no later than enteredAt");
    (qCount ? line.throughDay : line.date) = std::move(day);
    // Presence alone decides here, so an orderId given as null or empty text is passed to gText
    // and not skipped, as qServeLogStated would have it.
    if (gFirstMember(object, "orderId") != nullptr) line.orderId = gText(object, "orderId");
}

// Reads a report on a run of cycles of one arm. The range includes both ends, so equal begin and
// end indexes report a single cycle. Whether another line reports the same cycles is not judged
// here but over the whole log.
void oReadCycles(const TqSchedulerJsonObject& object, TzLine& line) {
    line.date = gText(object, "date");
    line.machineId = gText(object, "machineId");
    line.armId = gText(object, "armId");
    line.beginCycleIndex = gInteger(object, "beginCycleIndex", 1);
    line.endCycleIndex = gInteger(object, "endCycleIndex", 1);
    line.status = gText(object, "status");
    oRefuseUnless(qDateWritten(line.date) && line.date <= line.enteredAt.date && !line.machineId.empty() &&
                      !line.armId.empty() && line.beginCycleIndex <= line.endCycleIndex,
                  "a cycles line requires a machine, arm and ordered cycle range on a day no later than enteredAt");
    const bool qDidNotRun = line.status == L"didNotRun";
    oRefuseUnless(line.status == L"ran" || line.status == L"partlyRan" || qDidNotRun,
                  "cycles status must be ran, partlyRan or didNotRun");
    if (qServeLogStated(object, "reason")) line.reason = gText(object, "reason");
    if (qServeLogStated(object, "beginMinuteOfDay")) line.beginMinuteOfDay = gMinute(object, "beginMinuteOfDay");
    if (qServeLogStated(object, "endMinuteOfDay")) line.endMinuteOfDay = gMinute(object, "endMinuteOfDay");
    // The order is judged only when both times are stated; either may stand alone, and equal times
    // pass.
    oRefuseUnless(!line.beginMinuteOfDay || !line.endMinuteOfDay || *line.endMinuteOfDay >= *line.beginMinuteOfDay,
                  "a cycles line's end must not precede its start");

    line.loads = gServeLogLoads(object.text, line.date);
    std::set<std::int32_t> cycles;
    for (const TzStoredPlanLoadEntry& load : line.loads) {
        // Machine and arm are fixed by the line, so the cycle alone identifies a position. For a
        // range of 3 to 5, loads in 3 and 5 pass, and a load in 6 or a second one in 3 is refused;
        // cycles without a load are allowed.
        oRefuseUnless(load.date == line.date && load.machineId == line.machineId && load.armId == line.armId &&
                          load.cycleIndex >= line.beginCycleIndex && load.cycleIndex <= line.endCycleIndex &&
                          cycles.insert(load.cycleIndex).second,
                      "a reported load must belong to one position of its cycle range");
    }

    // The member must be there as an array, but the array may be empty.
    const TqServeJsonMember* products = gFirstMember(object, "products");
    oRefuseUnless(products != nullptr && products->value.kind == TqServeJsonKind::Array, "log requires products");
    std::set<std::wstring> productIds;
    const std::vector<TqServeJsonValue> items = object.reader.gArrayItems(products->value);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TqServeJsonValue& item = items[i];
        // An entry that is no object is passed over but still counts in `i`, so a refusal names
        // the true place in the array: after one such entry, the first product is products[1].
        if (item.kind != TqServeJsonKind::Object) continue;
        const TqSchedulerJsonObject product(object.text.substr(item.begin, item.end - item.begin), true);
        TzReportedProduct read;
        read.productId = gText(product, "productId");
        gWithinSchedulerPlace([i] { return "products[" + std::to_string(i) + "]"; },
                              [&] {
                                  read.goodQty = gInteger(product, "goodQty", 0);
                                  // Left empty when not stated, which keeps "not reported" apart
                                  // from a reported 0.
                                  if (qServeLogStated(product, "nonConformingQty"))
                                      read.nonConformingQty = gInteger(product, "nonConformingQty", 0);
                              });
        oRefuseUnless(!read.productId.empty() && productIds.insert(read.productId).second,
                      "a cycles line's products must be present and unique");
        // A product may still be listed for cycles that did not run, as long as its quantities are
        // 0 or, for non-conforming pieces, not stated.
        oRefuseUnless(!qDidNotRun || read.goodQty == 0, "did not run cannot report good pieces");
        oRefuseUnless(!qDidNotRun || read.nonConformingQty.value_or(0) == 0,
                      "did not run cannot report non-conforming pieces");
        line.products.push_back(std::move(read));
    }
}

// Reads the end of a stop, which has a date of its own and may fall on a later day. `start` is a
// moment from gMoment, not a minute of the day: a stop from minute 1380 may end at minute 60 of
// the next day, because the moments are compared and not the minutes. An end equal to the start
// passes.
TzCalendarInstant gStopEnd(const TqSchedulerJsonObject& object, std::string_view key, std::int64_t start) {
    const TqSchedulerJsonObject end(gJsonScopeText(object.text, key, '{', '}', true), true);
    std::wstring date = gText(end, "date");
    const std::int64_t minute = gWithinSchedulerPlace(key, [&] { return gMinute(end, "minuteOfDay"); });
    TzCalendarInstant instant{std::move(date), minute};
    oRefuseUnless(qDateWritten(instant.date), "a stop's end requires a production date");
    oRefuseUnless(gMoment(instant.date, instant.minuteOfDay) >= start, "a stop's end must not precede its start");
    return instant;
}

void oReadStop(const TqSchedulerJsonObject& object, TzLine& line) {
    line.date = gText(object, "date");
    line.minuteOfDay = gMinute(object, "minuteOfDay");
    // A stop concerns either one mold copy or a machine. Once moldInstanceId is present,
    // machineId, armId and afterCycle are not looked at, so those fields stay unset.
    if (gFirstMember(object, "moldInstanceId") != nullptr) {
        line.moldInstanceId = gText(object, "moldInstanceId");
        oRefuseUnless(!line.moldInstanceId.empty(), "a copy stop requires moldInstanceId");
    } else {
        line.machineId = gText(object, "machineId");
        if (gFirstMember(object, "armId") != nullptr) {
            line.armId = gText(object, "armId");
            oRefuseUnless(!line.armId.empty(), "a stop's armId must be present when stated");
        }
        oRefuseUnless(!line.machineId.empty(), "a stop requires a machine, with an arm where stated");
        // Judged after armId is read, because the cycle is counted on an arm and a stop of the
        // whole machine has none. Zero is accepted.
        if (qServeLogStated(object, "afterCycle")) {
            oRefuseUnless(!line.armId.empty(), "afterCycle belongs to an arm stop only");
            line.afterCycle = gInteger(object, "afterCycle", 0);
        }
    }
    oRefuseUnless(qDateWritten(line.date), "a stop requires a production date");
    // The date must have been checked before a moment is formed from it; enteredAt was checked in
    // oReadLine before this reader ran.
    const std::int64_t start = gMoment(line.date, line.minuteOfDay);
    const std::int64_t entry = gMoment(line.enteredAt.date, line.enteredAt.minuteOfDay);
    oRefuseUnless(start <= entry, "a stop's start must be no later than enteredAt");
    // An estimated end may lie after the entry, being a forecast; a confirmed end may not, and is
    // compared with the entry below.
    if (qServeLogStated(object, "estimatedEnd")) line.estimatedEnd = gStopEnd(object, "estimatedEnd", start);
    if (qServeLogStated(object, "confirmedEnd")) {
        line.confirmedEnd = gStopEnd(object, "confirmedEnd", start);
        oRefuseUnless(gMoment(line.confirmedEnd->date, line.confirmedEnd->minuteOfDay) <= entry,
                      "a stop's confirmed end must be no later than enteredAt");
    }
    if (qServeLogStated(object, "reason")) line.reason = gText(object, "reason");
}

void oReadMoldCopies(const TqSchedulerJsonObject& object, TzLine& line) {
    line.date = gText(object, "date");
    line.minuteOfDay = gMinute(object, "minuteOfDay");
    line.machineId = gText(object, "machineId");
    line.armId = gText(object, "armId");
    line.event = gText(object, "event");
    oRefuseUnless(!line.machineId.empty() && !line.armId.empty(), "a moldCopies line requires a machine and an arm");
    const bool qSeen = line.event == L"seen";
    oRefuseUnless(qSeen || line.event == L"mounted" || line.event == L"takenOff",
                  "a moldCopies event must be seen, mounted or takenOff");
    oRefuseUnless(qDateWritten(line.date), "a moldCopies line requires a production date");
    oRefuseUnless(gMoment(line.date, line.minuteOfDay) <= gMoment(line.enteredAt.date, line.enteredAt.minuteOfDay),
                  "a moldCopies moment must be no later than enteredAt");
    const TqServeJsonMember* ids = gFirstMember(object, "moldInstanceIds");
    oRefuseUnless(ids != nullptr && ids->value.kind == TqServeJsonKind::Array,
                  "moldCopies.moldInstanceIds must be an array");
    // Unlike the products of a cycles line, an entry of the wrong kind is refused and not passed
    // over. Ids are kept in their order and repeats are not removed here.
    for (const TqServeJsonValue& item : object.reader.gArrayItems(ids->value)) {
        oRefuseUnless(item.kind == TqServeJsonKind::String, "moldCopies.moldInstanceIds entries must be strings");
        std::wstring id = gJsonMemberString(object, item);
        oRefuseUnless(!qBlank(id), "moldCopies.moldInstanceIds entries must be nonempty");
        line.moldInstanceIds.push_back(std::move(id));
    }
    // An empty list is meaningful only for "seen", where it reports an arm without copies;
    // mounting or taking off nothing says nothing.
    oRefuseUnless(qSeen || !line.moldInstanceIds.empty(), "mounted and takenOff require mold copies");
}

// Takes the replaced line out of correction and opens the new one, so corrections form a chain: if
// B replaced A, a later line must name B, and naming A again is refused. For cycles it compares
// the line's own fields, so it must run after the kind's reader.
void oApplyCorrection(const TqSchedulerJsonObject& object, TzLine& line, TqLogHistory& history) {
    if (gFirstMember(object, "replaces") != nullptr) line.replaces = gText(object, "replaces");
    if (!line.replaces.empty()) {
        const auto open = history.openToCorrection.find(line.replaces);
        // The line's own id is not open yet at this point, so a line cannot replace itself.
        oRefuseUnless(open != history.openToCorrection.end() && open->second == line.kind,
                      "a correction must replace a line of the same kind in force");
        history.openToCorrection.erase(open);
    }
    history.openToCorrection.emplace(line.lineId, line.kind);
    if (line.kind == L"cycles" && !line.replaces.empty()) {
        // Both lookups find their entry: an id open to correction belongs to a line read before,
        // whose id was joined to firstLineIndex by then.
        const TzLine& replaced = history.lines.at(history.firstLineIndex.at(line.replaces));
        // The new range may be wider but must cover the old one: 3 to 5 can be replaced by 2 to 6
        // but not by 4 to 6, which would leave cycle 3 without a report. If the wider range runs
        // into another line's cycles, oCheckWholeLog refuses it.
        oRefuseUnless(replaced.date == line.date && replaced.machineId == line.machineId &&
                          replaced.armId == line.armId && replaced.beginCycleIndex >= line.beginCycleIndex &&
                          replaced.endCycleIndex <= line.endCycleIndex,
                      "a cycles correction must replace the whole reported range");
    }
}

// Fills the line in its final place in the history. The id, kind and enteredAt come first because
// the readers of the kinds compare their days and moments with the entry and register views of the
// id.
void oReadLine(const std::string& lineText, TqLogHistory& history, TzLine& line) {
    const TqSchedulerJsonObject object(lineText, true);
    line.lineId = gText(object, "lineId");
    line.kind = gText(object, "kind");
    oRefuseUnless(!line.lineId.empty() && !history.firstLineIndex.contains(line.lineId),
                  "log line ids must be present and unique");
    const TqSchedulerJsonObject entered(gJsonScopeText(lineText, "enteredAt", '{', '}', true), true);
    line.enteredAt.date = gText(entered, "date");
    // The 1439 only words gInteger's range refusal for numbers beyond 32 bits. A value such as
    // 1440 is returned and refused by the check that follows.
    line.enteredAt.minuteOfDay =
        gWithinSchedulerPlace("enteredAt", [&] { return gInteger(entered, "minuteOfDay", 0, 1439); });
    oRefuseUnless(qDateWritten(line.enteredAt.date) && line.enteredAt.minuteOfDay < 1440,
                  "log enteredAt must be a calendar date and minute of day");

    // Withdrawals and dispatches return before oApplyCorrection: a dispatch is changed by
    // withdrawing it and entering another, not by a replacing line.
    if (line.kind == L"withdrawal") {
        oReadWithdrawal(object, line, history);
        return;
    }
    if (line.kind == L"dispatch") {
        oReadDispatch(object, line, history);
        return;
    }
    if (line.kind == L"count" || line.kind == L"delivery") {
        oReadCountOrDelivery(object, line);
    } else if (line.kind == L"cycles") {
        oReadCycles(object, line);
    } else if (line.kind == L"stop") {
        oReadStop(object, line);
    } else if (line.kind == L"moldCopies") {
        oReadMoldCopies(object, line);
    } else {
        oRefuse("log kind must be dispatch, withdrawal, count, delivery, cycles, stop or moldCopies");
    }
    oApplyCorrection(object, line, history);
}

// Checks what can only be judged once the log is complete. An arm's "mounted" line may be followed
// in the log by a "seen" line of an earlier moment, which makes the log valid, so a check made
// line by line would refuse too soon. The map's keys are views into the lines, which must stay
// unchanged meanwhile.
void oCheckWholeLog(const std::vector<std::reference_wrapper<const TzLine>>& inForce,
                    const TzCyclesLinesByPosition& positions) {
    // The earliest mold-copies line of each arm, by moment and then by log order.
    std::map<std::pair<std::wstring_view, std::wstring_view>, std::pair<std::int64_t, const TzLine*>> firstOfArm;
    for (const TzLine& line : inForce) {
        if (line.kind != L"moldCopies") continue;
        const std::int64_t moment = gMoment(line.date, line.minuteOfDay);
        const auto [it, qNew] = firstOfArm.try_emplace({line.machineId, line.armId}, moment, &line);
        // The comparison is strict, so of two lines at the same moment the one earlier in the log
        // stays first.
        if (!qNew && moment < it->second.first) it->second = {moment, &line};
    }
    for (const auto& [arm, first] : firstOfArm) {
        oRefuseUnless(first.second->event == L"seen", "an arm's first moldCopies line must be seen");
    }
    // Each position goes to the first line that reports it, so the positions are as many as the
    // reported cycles exactly when no line in force reports a cycle that another one reports.
    std::uint64_t reportedCycles = 0;
    for (const TzLine& line : inForce) {
        if (line.kind != L"cycles") continue;
        // Both ends count, so cycles 3 to 5 add 3. The end is widened before the subtraction, so
        // the count is formed in 64 bits.
        reportedCycles += static_cast<std::uint64_t>(std::int64_t{line.endCycleIndex} - line.beginCycleIndex + 1);
    }
    // Lines for cycles 1 to 3 and 3 to 5 of one arm and day add up to 6 reported cycles but only 5
    // positions, so the log is refused.
    oRefuseUnless(reportedCycles == gReportedCycleCount(positions),
                  "a reported cycle must replace its cycles line in force");
}

// The earlier lines and the lines of the text, each line checked on its own and against the
// history before it. The wrapped text and the history are gone by the time the caller runs the
// whole-log checks, so those build their maps in memory the reading has just given back.
std::vector<TzLine> gReadLog(std::string_view logText, std::vector<TzLine> earlierLines) {
    // Parse errors count their offsets from the start of this wrapped text.
    const std::string wrapped = "{\"log\":" + std::string(logText) + "}";
    const TqServeJsonReader reader{wrapped};
    const std::vector<TqServeJsonMember> root = reader.gRootMembers();
    // The wrapping puts the log's value first among the root's members, which is why the first one
    // is taken without looking at its key.
    oRefuseUnless(root.at(0).value.kind == TqServeJsonKind::Array, "log must be an array");

    const std::vector<TqServeJsonValue> items = reader.gArrayItems(root[0].value);
    // Room for the earlier and the new lines together; oNext throws if more are asked for.
    TqLogHistory history(earlierLines.size() + items.size());
    for (TzLine& earlier : earlierLines) {
        // The assignment yields the stored line, so the history takes its views from there and not
        // from `earlier`, whose texts have been moved away.
        const TzLine& line = history.oNext() = std::move(earlier);
        history.oJoinUsedIds(line);
        oSeed(history, line);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        TzLine& line = history.oNext();
        // The index counts the lines of this text alone: [0] is its first line, however many
        // earlier lines stand before it.
        gWithinSchedulerPlace(
            [i] { return "[" + std::to_string(i) + "]"; },
            [&] { oReadLine(wrapped.substr(items[i].begin, items[i].end - items[i].begin), history, line); });
        // Joined only after reading, since oReadLine would otherwise find the line's own id
        // already used.
        history.oJoinUsedIds(line);
    }
    // A member of a local object is not moved on return by itself; without the explicit move the
    // whole log would be copied.
    return std::move(history.lines);
}

}  // namespace

std::wstring gServeLogText(std::string_view objectText, std::string_view key) {
    return gText(TqSchedulerJsonObject(std::string(objectText), true), key);
}

std::int32_t gServeLogInteger(std::string_view objectText, std::string_view key, std::int32_t minimum) {
    return gInteger(TqSchedulerJsonObject(std::string(objectText), true), key, minimum);
}

std::int64_t gServeLogMinute(std::string_view objectText, std::string_view key) {
    return gMinute(TqSchedulerJsonObject(std::string(objectText), true), key);
}

bool qServeLogStated(const TqSchedulerJsonObject& object, std::string_view key) {
    const TqServeJsonMember* member = gFirstMember(object, key);
    if (member == nullptr || member->value.kind == TqServeJsonKind::Null) return false;
    // The value's range includes its quotes, so a length of 2 is the empty string. Null and empty
    // text therefore count as not stated, while 0, blanks or a value of the wrong kind count as
    // stated and go on to the member's reader.
    return !(member->value.kind == TqServeJsonKind::String && member->value.end - member->value.begin == 2);
}

// Reads a line's loads with the stored plan's own reader by wrapping them in a plan whose first
// and last date are both the line's date, so loads in the log and in a plan obey the same rules. A
// failure is refused with the path and message that reader gives.
std::vector<TzStoredPlanLoadEntry> gServeLogLoads(std::string_view lineText, const std::wstring& lineDate) {
    const std::string loads = gJsonScopeText(lineText, "loads", '[', ']', true);
    // Quoted with escapes, so a date holding a quote or backslash stays one JSON string and cannot
    // break the plan text built around it.
    const std::string date = gJsonQuoted(lineDate);
    const std::string text = R"({"plan":{"schema":"zarn.schedule.plan.v3","firstDate":)" + date + R"(,"lastDate":)" +
                             date + R"(,"loads":)" + loads + "}}";
    const TqServeJsonReader reader{text};
    const std::vector<TqServeJsonMember> root = reader.gRootMembers();
    TzStoredPlan plan;
    std::string path, rule, message;
    if (!qServeStoredPlan(text, reader, root.at(0).value, "log.loads", plan, path, rule, message)) {
        oRefuse(path + ": " + message);
    }
    return std::move(plan.loads);
}

// Goes through all lines given, whether or not they are still in force, and throws at the first
// load that names a copy twice or names one that is not a copy of the stated mold. It needs the
// mold manager, which the reading of the log does not, and is therefore a separate call.
void oCheckLogLoadCopies(const std::vector<TzProductionLogLine>& lines, const TqMoldManager& molds) {
    for (const TzLine& line : lines) {
        for (const TzStoredPlanLoadEntry& load : line.loads) {
            const std::optional<TzLoadCopyFault> fault = gLoadCopyFault(molds, load.molds);
            if (!fault) continue;
            oRefuse(gUtf8FromWide(fault->qRepeated ? L"log line " + line.lineId + L" names copy " + fault->instanceId +
                                                         L" twice in one load"
                                                   : L"log line " + line.lineId + L" names " + fault->instanceId +
                                                         L", which is not a copy of mold " + fault->moldId));
        }
    }
}

// Returns the earlier lines followed by the new ones, replaced and withdrawn lines included. The
// earlier lines are taken over by value and moved, so a caller that moves them in pays for no
// copy.
std::vector<TzProductionLogLine> gServeProductionLog(std::string_view logText,
                                                     TzCyclesLinesByPosition& cyclesLinesByPosition,
                                                     std::vector<TzProductionLogLine> earlierLines) {
    std::vector<TzLine> lines =
        gWithinSchedulerPlace("log", [&] { return gReadLog(logText, std::move(earlierLines)); });
    // Refers to elements of `lines`, which must not change or grow while the checks below use it.
    const auto inForce = gProductionLogInForce(lines);
    TzCyclesLinesByPosition positions = gCyclesLinesByPosition(inForce);
    oCheckWholeLog(inForce, positions);
    // Handed over only after every check has passed, so a refused log leaves the caller's map as
    // it was.
    cyclesLinesByPosition = std::move(positions);
    return lines;
}

}  // namespace zarncli
