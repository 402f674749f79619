/*
 * Replays one product's log events as a queue of dated stock batches, then lets the obligations
 * served from stock draw on what is left. Late deliveries are added while the events are gathered;
 * late production is found at the end, when each batch's date is compared with the due date of the
 * obligation it serves. The shorter overloads only look up the lines in force and the product's
 * declaration before handing over to the last one. Dates are compared as text, so they must be
 * written in a form whose text order is their date order.
 */
#include "scheduler/demand/incurred_lateness.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/problem.h"

namespace {

struct TzStockEvent {
    std::wstring date;
    std::int64_t goodQty = 0;  // deliveries negative
    bool qCount = false;
};

// Pieces sharing one date and one origin; the date is what later decides whether they came too
// late for an order.
struct TzStockBatch {
    std::wstring date;
    std::int64_t goodQty = 0;
    bool qDated = false;  // known from a cycles line rather than from a count alone
};

// The stock on hand, oldest batch first.
using TzStockQueue = std::deque<TzStockBatch>;

// Takes up to `goodQty` pieces from the oldest batches and returns how many it took;
// `oTaken` sees each batch's share before the batch gives it up.
template <typename TzOnShare>
std::int64_t gTakeOldest(TzStockQueue& queue, std::int64_t goodQty, TzOnShare&& oTaken) {
    // With batches of 30 and 50, a request for 40 takes 30 and then 10, leaving one batch of 40. A
    // queue that runs out gives a smaller result than requested, and a request of zero or less
    // takes nothing.
    std::int64_t taken = 0;
    while (taken < goodQty && !queue.empty()) {
        TzStockBatch& front = queue.front();
        const std::int64_t share = std::min(front.goodQty, goodQty - taken);
        oTaken(front, share);
        front.goodQty -= share;
        taken += share;
        if (front.goodQty <= 0) queue.pop_front();
    }
    return taken;
}

std::int64_t gTakeOldest(TzStockQueue& queue, std::int64_t goodQty) {
    return gTakeOldest(queue, goodQty, [](const TzStockBatch&, std::int64_t) {});
}

const TzNettingProduct* gDeclaredProduct(const TzProblem& problem, const std::wstring& productId) {
    for (const TzNettingProduct& product : problem.products) {
        if (product.productId == productId) return &product;
    }
    return nullptr;
}

// The product's stock events in log order, and the late deliveries of its orders on the way.
std::vector<TzStockEvent> gStockEvents(
    const std::vector<std::reference_wrapper<const TzProductionLogLine>>& linesInForce,
    const TzProductQuantity& quantity, const std::map<std::wstring, std::wstring>& dueDateOfOrder,
    std::map<std::wstring, TzIncurredLateness>& lateness) {
    std::vector<TzStockEvent> events;
    for (const TzProductionLogLine& line : linesInForce) {
        if (line.kind == L"count") {
            if (line.productId == quantity.productId) events.push_back({line.throughDay, line.goodQty, true});
        } else if (line.kind == L"delivery") {
            if (line.productId == quantity.productId) events.push_back({line.date, -std::int64_t{line.goodQty}, false});
            // An order's delivery is late by its date alone, whatever product it names.
            const auto due = dueDateOfOrder.find(line.orderId);
            // A delivery on the due date itself is on time. Orders outside this product's accounts
            // are not in the map and are passed over.
            if (due != dueDateOfOrder.end() && line.date > due->second)
                lateness[line.orderId].deliveredLateGoodQty += line.goodQty;
        } else if (line.kind == L"cycles") {
            for (const TzReportedProduct& product : line.products) {
                if (product.productId == quantity.productId) events.push_back({line.date, product.goodQty, false});
            }
        }
    }
    // On one date, what was made or delivered comes before the count that closes the day.
    std::stable_sort(events.begin(), events.end(), [](const TzStockEvent& a, const TzStockEvent& b) {
        // Equal elements keep their log order under the stable sort, so of two counts on one day
        // the later one in the log is applied last.
        if (a.date != b.date) return a.date < b.date;
        return !a.qCount && b.qCount;
    });
    return events;
}

}  // namespace

std::map<std::wstring, TzIncurredLateness> gIncurredLateness(const TzProblem& problem,
                                                             const TzProductQuantity& quantity) {
    return gIncurredLateness(problem, quantity, gProductionLogInForce(problem.productionLog));
}

std::map<std::wstring, TzIncurredLateness> gIncurredLateness(
    const TzProblem& problem, const TzProductQuantity& quantity,
    const std::vector<std::reference_wrapper<const TzProductionLogLine>>& linesInForce) {
    return gIncurredLateness(problem, quantity, gDeclaredProduct(problem, quantity.productId), linesInForce);
}

std::map<std::wstring, TzIncurredLateness> gIncurredLateness(
    const TzProblem& problem, const TzProductQuantity& quantity, const TzNettingProduct* declared,
    const std::vector<std::reference_wrapper<const TzProductionLogLine>>& linesInForce) {
    std::map<std::wstring, TzIncurredLateness> lateness;
    std::map<std::wstring, std::wstring> dueDateOfOrder;
    for (const TzJobAccount& account : quantity.accounts) {
        if (account.demandKind != 0) continue;
        // Indexing creates a zero entry, so an order without any lateness still appears in the
        // result.
        lateness[account.ownerId];
        dueDateOfOrder.emplace(account.ownerId, problem.orders.at(account.orderIndex).dueDate);
    }

    const std::vector<TzStockEvent> events = gStockEvents(linesInForce, quantity, dueDateOfOrder, lateness);

    // Movements up to and including this day are taken as already contained in the stock figure
    // and are skipped below.
    std::wstring lastCountDay = declared == nullptr ? std::wstring() : declared->heldSince;
    TzStockQueue queue;
    std::int64_t onHand = 0;
    // Deliveries are collected until the next count or the end of the log, so they can also take
    // pieces whose production is dated after them. A delivery of 20 on day 2 and production of 20
    // on day 3 cancel out instead of leaving 20 in stock.
    std::int64_t pendingDeliveries = 0;
    for (const TzStockEvent& event : events) {
        if (event.qCount) {
            // Only what was really taken is subtracted, which keeps onHand equal to the sum of the
            // queue. With 100 on hand, 30 pending and a count of 60, deliveries leave 70 and the
            // count removes the 10 oldest.
            onHand -= gTakeOldest(queue, pendingDeliveries);
            if (onHand > event.goodQty) onHand -= gTakeOldest(queue, onHand - event.goodQty);
            if (onHand < event.goodQty) {
                // A count above the known stock adds the difference as a batch bearing the count's
                // date: 70 on hand and a count of 90 add 20 pieces whose production day is
                // unknown.
                queue.push_back({event.date, event.goodQty - onHand, false});
                onHand = event.goodQty;
            }
            lastCountDay = event.date;
            // Deliveries beyond the stock known at the count are dropped here, because the counted
            // figure already reflects them.
            pendingDeliveries = 0;
        } else if (event.date > lastCountDay) {
            if (event.goodQty < 0) {
                pendingDeliveries -= event.goodQty;
            } else {
                queue.push_back({event.date, event.goodQty, true});
                onHand += event.goodQty;
            }
        }
    }
    gTakeOldest(queue, pendingDeliveries);

    // Obligations draw in list order, and each uses up its batches. Stock accounts must draw too,
    // although nothing is recorded for them, or later orders would be matched with pieces that are
    // already assigned.
    for (const TzObligation& obligation : quantity.obligations) {
        if (obligation.fromStockGoodQty <= 0) continue;
        const TzJobAccount& account = quantity.accounts.at(obligation.accountIndex);
        gTakeOldest(queue, obligation.fromStockGoodQty, [&](const TzStockBatch& batch, std::int64_t share) {
            if (account.demandKind != 0 || batch.date <= obligation.dueDate) return;
            TzIncurredLateness& owner = lateness[account.ownerId];
            (batch.qDated ? owner.producedLateGoodQty : owner.producedDateUnknownGoodQty) += share;
        });
    }
    return lateness;
}
