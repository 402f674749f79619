#pragma once
// A shipping reading recorded into an open schedule document: per customer order the total
// shipped through a day, taken at a clock time. Each total above what the selected schedule
// already counts as delivered to the order becomes a new delivery line of the production log;
// a total below it is only reported back. Here are the reader of the "reading" member, the
// comparison with the delivered quantities and the writers of the new lines and the lower
// totals; the handler ("schedule.recordReading") stores the changed document only when all of
// it succeeded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/production_log_records.h"
#include "service/schedule/schedule_request_fields.h"

struct TzProblem;

namespace zarncli {

// One object of the reading's "lines", as the request states it.
struct TqServeScheduleReadingLine {
    std::size_t index = 0;  // its place in the "lines" array, counting values that are no object
    bool qOrderId = false;  // "orderId" is a string
    std::wstring orderId;
    // "shippedQty" is a whole number of 0 or more; `qShippedBeyond` when it is one beyond 64 bits.
    bool qShipped = false;
    bool qShippedBeyond = false;
    std::int64_t shippedQty = 0;
};

struct TqServeScheduleReading {
    std::int64_t revision = 0;  // 1 or more: it names the new lines
    std::wstring throughDay;
    TzLogEnteredAt enteredAt;
    std::vector<TqServeScheduleReadingLine> lines;  // the objects of "lines" in order
};

// An order whose reported total is below what is delivered to it already.
struct TqServeScheduleLowerTotal {
    std::wstring orderId;
    std::int64_t shippedQty = 0;
    std::int64_t deliveredGoodQty = 0;
};

// The new delivery lines in the order of the reading's lines, and the lower totals.
struct TqServeScheduleReadingOutcome {
    std::vector<TzProductionLogLine> lines;
    std::vector<TqServeScheduleLowerTotal> lowerTotals;
};

// Reads the "reading" member of the params: the object itself, "throughDay", "enteredAt" and
// its "date" (each absent, wrong kind or undecodable a "required" or "type" violation; an
// absent text reads empty), then the clock (rule "readingClock" at "$.params.reading": both
// dates YYYY-MM-DD, throughDay no later than the entered date, a minute of day from 0 to 1439,
// a reading revision of 1 or more), then the "lines" array. False with the first violation.
bool qServeScheduleReading(std::string_view frame, const TqServeJsonReader& reader,
                           const std::vector<TqServeJsonMember>& params, TqServeScheduleReading& out,
                           TqServeScheduleViolation& violation);

// Compares each line, in order, with the good quantity the selected schedule's quantity state
// `products` counts as delivered to its order (0 when the state has no entry for the order's
// product or no record of the order). A line must name an order of the problem's netting not
// named before and a shipped total of 0 or more (rule "readingLine" at
// "$.params.reading.lines[i]"); an increase must fit one delivery line's 32-bit quantity (rule
// "maximum" at ".shippedQty"). The new lines are named "l<revision>-<n>", n counting up from 1
// over the whole reading and skipping ids the problem's log holds. False with the violation of
// the first refused line; nothing is changed either way.
bool qServeScheduleReadingOutcome(const TzProblem& problem, const TzProductQuantityMap& products,
                                  const TqServeScheduleReading& reading, TqServeScheduleReadingOutcome& out,
                                  TqServeScheduleViolation& violation);

// A delivery line as the answer lists it: "lineId", "kind", "enteredAt" {"date","minuteOfDay"},
// "productId", "goodQty", "date", "orderId".
std::string gServeReadingDeliveryJson(const TzProductionLogLine& line);

// The answer's result {"lines":[…],"lowerShippedTotals":[…],"snapshot":<snapshot>} up to its
// snapshot, which is written straight after it and followed by one closing brace; each lower
// total as {"orderId","shippedQty","deliveredGoodQty"}.
std::string gServeReadingResultOpening(const TqServeScheduleReadingOutcome& outcome);

}  // namespace zarncli
