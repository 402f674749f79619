#pragma once
// Lateness already incurred by one product's orders, read back from the production log:
// pieces delivered to an order after its due date, and pieces now in stock that will serve an
// order but were made after its due date. Stock is followed first in, first out: deliveries
// take the oldest pieces, and a count replaces what the log said was on hand.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/production_log_records.h"

struct TzNettingProduct;
struct TzProblem;

// Good pieces, per order owner.
struct TzIncurredLateness {
    std::int64_t deliveredLateGoodQty = 0;
    // From stock, made by a cycles line dated after the order's due date.
    std::int64_t producedLateGoodQty = 0;
    // From stock, known only from a count through a day after the order's due date.
    std::int64_t producedDateUnknownGoodQty = 0;

    bool operator==(const TzIncurredLateness&) const = default;
};

// One entry per order account of the product, none for its stock account.
std::map<std::wstring, TzIncurredLateness> gIncurredLateness(const TzProblem& problem,
                                                             const TzProductQuantity& quantity);

// The same from the production log lines in force, in log order. Lines that name neither the
// product nor an order of its accounts change nothing and may be left out, so that a caller
// asking about every product need not walk the whole log for each.
std::map<std::wstring, TzIncurredLateness> gIncurredLateness(
    const TzProblem& problem, const TzProductQuantity& quantity,
    const std::vector<std::reference_wrapper<const TzProductionLogLine>>& linesInForce);

// The same, given the problem's first declaration of the product (null when it declares none),
// which a caller asking about every product finds once for all of them.
std::map<std::wstring, TzIncurredLateness> gIncurredLateness(
    const TzProblem& problem, const TzProductQuantity& quantity, const TzNettingProduct* declared,
    const std::vector<std::reference_wrapper<const TzProductionLogLine>>& linesInForce);
