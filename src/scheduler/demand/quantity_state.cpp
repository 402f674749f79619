/*
 * Works out, product by product, how stock and planned starts cover what orders and stock rules
 * ask for. Demand becomes accounts, and each account is split into obligations sorted by urgency;
 * the stock and then each start's good pieces form pools that the obligations drain in that order.
 * gQuantityState builds everything from the problem, the plan and the production log, while
 * gQuantityAfterPlannedStart derives a new state with one more start and oPlannedCoverAfterStart
 * computes just the cover such a start would give. Both shortcuts rely on sorted starts, sorted
 * obligations and the remaining pieces left by the last sharing out, so accounts, obligations and
 * their order must be settled before oShareOut runs.
 */
#include "scheduler/demand/quantity_state.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "foundation/int128.h"
#include "scheduler/demand/start_by_days.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/calendar.h"

namespace {

using zarncli::TqInt128;
using TzLinesInForce = std::vector<std::reference_wrapper<const TzProductionLogLine>>;

// Planned starts are kept by date, machine, cycle, arm and mold.
auto gStartOrder(const TzPlannedStart& start) {
    // Dates are compared as text here and throughout, so they must be written in a form whose text
    // order is the order of the days.
    return std::tie(start.date, start.machineId, start.cycleIndex, start.armId, start.moldId);
}

bool qStartBefore(const TzPlannedStart& a, const TzPlannedStart& b) { return gStartOrder(a) < gStartOrder(b); }

// The lower kind goes first, then the earlier due date, then the higher priority, with the owner's
// id settling ties so that the result does not depend on input order. Kinds are 0 for safety
// stock, 1 for an order's minimum, 2 for the rest of the stock minimum, 3 for the rest of an order
// and 4 for the rest of the stock target. An order's minimum is therefore served before another
// order's wanted rest, even if that one is due sooner.
bool qObligationBefore(const TzObligation& a, const TzObligation& b, const std::vector<TzJobAccount>& accounts) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.dueDate != b.dueDate) return a.dueDate < b.dueDate;
    if (a.priority != b.priority) return a.priority > b.priority;
    return accounts[a.accountIndex].ownerId < accounts[b.accountIndex].ownerId;
}

// Kinds 0 to 2 must be met and count as unmet when short; kinds 3 and 4 are merely wanted. A new
// kind has to be numbered on the right side of this limit, since the number also decides the
// serving order.
bool qRequired(std::int32_t kind) { return kind <= 2; }

// Both days are taken at minute 0, so the difference divides evenly by the 1440 minutes of a day.
// The result is negative when `to` is the earlier day.
std::int64_t gDaysBetween(const std::wstring& from, const std::wstring& to) {
    return (gTimelineAbsoluteMinute({to, 0}) - gTimelineAbsoluteMinute({from, 0})) / 1440;
}

void oAddObligation(TzProductQuantity& quantity, std::int32_t kind, const std::wstring& dueDate, std::int32_t priority,
                    std::int64_t goodQty) {
    TzObligation obligation;
    // The obligation belongs to the account pushed last, so callers must push the account before
    // adding its obligations. The link is an index, which means the accounts may not be reordered
    // or erased afterwards.
    obligation.accountIndex = quantity.accounts.size() - 1;
    obligation.kind = kind;
    obligation.dueDate = dueDate;
    obligation.priority = priority;
    obligation.goodQty = goodQty;
    quantity.obligations.push_back(std::move(obligation));
}

TzJobAccount gAccount(const TzProductQuantity& quantity, std::wstring ownerId, std::int32_t demandKind) {
    TzJobAccount account;
    account.ownerId = std::move(ownerId);
    account.productId = quantity.productId;
    account.moldId = quantity.moldId;
    account.demandKind = demandKind;
    return account;
}

void oAddOrderAccount(const TzProblem& problem, TzProductQuantity& quantity, std::size_t orderIndex,
                      std::int64_t deliveredGoodQty) {
    const TzNettingOrder& order = problem.orders[orderIndex];
    TzJobAccount account = gAccount(quantity, order.orderId, 0);
    account.orderIndex = orderIndex;
    account.deliveredGoodQty = deliveredGoodQty;
    // With 30 pieces delivered, an order of minimum 80, ordered 100 and maximum 110 still asks for
    // 50, 70 and 80. Its obligations are then 50 required and 20 wanted. Deliveries beyond a
    // figure bring it to 0, never below.
    if (!order.closed) {
        account.minGoodQty = std::max<std::int64_t>(0, order.minQty - deliveredGoodQty);
        account.targetGoodQty = std::max<std::int64_t>(0, order.orderedQty - deliveredGoodQty);
        account.maxGoodQty = std::max<std::int64_t>(0, order.maxQty - deliveredGoodQty);
    }
    // These two figures are read before the account is moved into the list, because it must not be
    // read after the move.
    const std::int64_t minGood = account.minGoodQty;
    const std::int64_t wantedRest = account.targetGoodQty - account.minGoodQty;
    quantity.accounts.push_back(std::move(account));
    // A closed order keeps its account, so it still shows up with its deliveries, but it gets no
    // obligations and draws nothing from the pools.
    if (order.closed) return;
    if (minGood > 0) oAddObligation(quantity, 1, order.dueDate, order.priority, minGood);
    if (wantedRest >= 1) oAddObligation(quantity, 3, order.dueDate, order.priority, wantedRest);
}

// Splits one stock rule into up to three obligations. With safety 20, target 100 and allowance 30,
// the minimum is 70 and the maximum 130: 20 pieces are due on the first day, 50 more on the last
// day, and the remaining 30 are wanted by the last day. When the safety stock exceeds the target,
// the minimum equals the safety stock and just the first obligation is added.
void oAddStockAccount(const TzProblem& problem, TzProductQuantity& quantity, const TzStockRule& rule) {
    TzJobAccount account = gAccount(quantity, L"stock:" + quantity.productId, 1);
    // The rule's own 32-bit figures, as declared.
    const std::int32_t minGood = std::max(rule.safetyQty, rule.targetQty - rule.allowanceQty);
    account.minGoodQty = minGood;
    account.targetGoodQty = rule.targetQty;
    // The target is widened before the addition, so the sum is formed in 64 bits.
    account.maxGoodQty = static_cast<std::int64_t>(rule.targetQty) + rule.allowanceQty;
    quantity.accounts.push_back(std::move(account));
    if (rule.safetyQty >= 1) oAddObligation(quantity, 0, problem.firstDate, 0, rule.safetyQty);
    if (minGood - rule.safetyQty >= 1) oAddObligation(quantity, 2, problem.lastDate, 0, minGood - rule.safetyQty);
    if (rule.targetQty - minGood >= 1) oAddObligation(quantity, 4, problem.lastDate, 0, rule.targetQty - minGood);
}

// The stock facts of one product from its lines in force, in log order.
void oApplyStockFacts(TzProductQuantity& quantity, const std::wstring& heldSince,
                      const std::vector<const TzProductionLogLine*>& lines) {
    // Until a count is found, the day from which the stock is held acts as the count day, and
    // movements up to and including it are ignored.
    quantity.countThroughDay = heldSince;
    for (const TzProductionLogLine* line : lines) {
        if (line->kind != L"count") continue;
        // The first count is taken whatever its day. After that a count replaces the earlier one
        // if it reaches at least as far, so of two counts through the same day the later line in
        // the log wins.
        if (!quantity.qCounted || line->throughDay >= quantity.countThroughDay) {
            quantity.qCounted = true;
            quantity.countThroughDay = line->throughDay;
            quantity.stockOnHandGoodQty = line->goodQty;
        }
    }
    // The as-of day is set after the count day is final, and the second pass then moves it forward
    // with each delivery or cycles line it applies.
    quantity.asOfDay = quantity.countThroughDay;
    for (const TzProductionLogLine* line : lines) {
        // The count already includes movements up to its day, so applying them again would count
        // them twice. With a count of 500, a later delivery of 100 and later cycles giving 50
        // leave 450 on hand.
        if (line->date <= quantity.countThroughDay) continue;
        if (line->kind == L"delivery") {
            quantity.stockOnHandGoodQty -= line->goodQty;
        } else if (line->kind == L"cycles") {
            for (const TzReportedProduct& product : line->products) {
                // A line may name the product more than once, and each mention is added. This is
                // why gQuantityState must hand over such a line just once.
                if (product.productId == quantity.productId) quantity.stockOnHandGoodQty += product.goodQty;
            }
        } else {
            continue;
        }
        quantity.asOfDay = std::max(quantity.asOfDay, line->date);
    }
    // Stock on hand may go negative when more is delivered than was counted or reported. That
    // figure is kept as it is, while the pool the obligations draw from starts at 0 at the least.
    quantity.stockGoodQty = std::max<std::int64_t>(0, quantity.stockOnHandGoodQty);
}

bool qStartServes(const TzPlannedStart& start, const TzJobAccount& account, const TzProblem& problem) {
    return qMachineMayServe(problem, account, start.machineId);
}

void oAllocate(TzPlannedStart& start, std::size_t accountIndex, std::int64_t goodQty) {
    // An order can draw on the same start twice, once for its minimum and once for its wanted
    // rest. Both takes are merged, so a start holds one allocation per account.
    for (TzStartAllocation& allocation : start.allocations) {
        if (allocation.accountIndex == accountIndex) {
            allocation.goodQty += goodQty;
            return;
        }
    }
    start.allocations.push_back({accountIndex, goodQty});
}

// What the sharing out reads of a planned start: its date, machine and starts.
struct TzStartFigures {
    // The two pointers refer to text owned by the start or by the caller, so the figures must not
    // outlive either.
    const std::wstring* date = nullptr;
    const std::wstring* machineId = nullptr;
    std::int64_t startsQty = 0;
};

TzStartFigures gStartFigures(const TzPlannedStart& start) { return {&start.date, &start.machineId, start.startsQty}; }

// A sum of a product's figures, formed in 128 bits. The readers bound what they accept so that
// every sum of the state fits 64 bits; one that does not is a broken invariant, never wrapped.
std::int64_t gSumInt64(TqInt128 sum) {
    // The test comes before the narrowing cast; after it the overflow could no longer be seen.
    if (sum < std::numeric_limits<std::int64_t>::min() || sum > std::numeric_limits<std::int64_t>::max()) {
        throw std::out_of_range("a product's planned starts or pieces are outside the 64-bit range");
    }
    return static_cast<std::int64_t>(sum);
}

// The pools the obligations draw from: pool 0 is the stock, pool i + 1 the good pieces of the
// i-th of `count` starts (`startAt(i)` gives its figures). Truncation applies to the running
// total, so small starts at a low yield still add up to whole pieces. Sets the starts counted
// (those after the count) and their good pieces.
template <typename StartAt>
void oFillStartPools(const TzProductQuantity& quantity, std::size_t count, StartAt&& startAt,
                     std::vector<std::int64_t>& pools, std::int64_t& plannedStartsQty, std::int64_t& plannedGoodQty) {
    pools.assign(count + 1, 0);
    pools[0] = quantity.stockGoodQty;
    plannedStartsQty = 0;
    plannedGoodQty = 0;
    TqInt128 plannedStarts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TzStartFigures start = startAt(i);
        // A start on or before the count day adds nothing to the running total, so its pool comes
        // out as 0: its pieces are taken to be in the counted stock already.
        if (*start.date > quantity.countThroughDay) {
            plannedStarts += start.startsQty;
            plannedStartsQty = gSumInt64(plannedStarts);
        }
        // At a yield of 900 tenths of a percent, three starts of 5 give running totals of 4, 9 and
        // 13, hence pools of 4, 5 and 4. Truncating each start by itself would give 4 three times
        // and lose a piece.
        const std::int64_t cumulative = gExpectedGoodPieces(plannedStartsQty, quantity.goodPercentTenths);
        pools[i + 1] = cumulative - plannedGoodQty;
        plannedGoodQty = cumulative;
    }
}

// Serves `need` pieces from the pools in order, the stock first and then each start that
// `serves(i)` lets serve (i counting the starts from 0), handing each take to
// `take(pool, pieces)`; returns what is left unserved.
template <typename Serves, typename Take>
std::int64_t gServeFromPools(std::int64_t need, std::vector<std::int64_t>& pools, Serves&& serves, Take&& take) {
    for (std::size_t pool = 0; pool < pools.size() && need > 0; ++pool) {
        if (pools[pool] <= 0) continue;
        // The stock pool has no machine, so `serves` is not asked about it. A start that may not
        // serve is passed over with its pool intact for later obligations.
        if (pool != 0 && !serves(pool - 1)) continue;
        const std::int64_t taken = std::min(pools[pool], need);
        take(pool, taken);
        // The pool is reduced in place, so the next obligation sees what this one left. That is
        // how the order of the obligations becomes their precedence.
        pools[pool] -= taken;
        need -= taken;
    }
    return need;
}

// The starts being shared out: the first `keep` of a list whose allocations stand, and a tail
// whose allocations are worked out anew. Since every obligation takes from the pools in order,
// a start whose pool and every earlier pool are unchanged gives each obligation what it gave
// before.
struct TzStartsShared {
    // Both lists are held by reference and must outlive this view. The tail is not const, so
    // allocations can be written into its starts even through a const view.
    const TzPlannedStartList& kept;
    std::size_t keep = 0;
    std::vector<TzPlannedStart>& tail;

    std::size_t size() const { return keep + tail.size(); }
    const TzPlannedStart& operator[](std::size_t i) const { return i < keep ? kept[i] : tail[i - keep]; }
};

// One obligation takes `taken` pieces from a planned start's pool (not the stock's).
void oTakeFromStart(TzJobAccount& account, TzObligation& obligation, const TzPlannedStart& start, std::int64_t taken) {
    const bool qObligationRequired = qRequired(obligation.kind);
    // Every take is booked on the account and on the obligation alike, and splits into required
    // and wanted pieces on the account. The two sets of figures have to be changed together.
    account.plannedGoodQty += taken;
    obligation.plannedGoodQty += taken;
    (qObligationRequired ? account.plannedRequiredGoodQty : account.plannedWantedGoodQty) += taken;
    // A start on the due date itself is on time.
    if (start.date <= obligation.dueDate) return;
    if (qObligationRequired) {
        // Lateness is weighed by days and pieces: 10 pieces started two days after the due date
        // count as 20 piece-days. Wanted pieces are counted as late without the days.
        const std::int64_t pieceDays = gDaysBetween(obligation.dueDate, start.date) * taken;
        account.lateRequiredGoodQty += taken;
        account.lateRequiredPieceDays += pieceDays;
        obligation.lateRequiredGoodQty += taken;
        obligation.lateRequiredPieceDays += pieceDays;
    } else {
        account.lateWantedGoodQty += taken;
    }
}

// What the obligation leaves unserved counts against its account, unless the owner cannot be
// placed in this plan.
void oCountUnserved(TzJobAccount& account, const TzObligation& obligation, std::int64_t need) {
    // The amount may be negative: oAppendStart passes the pieces it has just served, which lowers
    // a shortfall counted earlier. An owner that cannot be placed is left out both times, so its
    // figures stay consistent.
    if (!account.qNotPlaceable)
        (qRequired(obligation.kind) ? account.unmetRequiredGoodQty : account.wantedShortGoodQty) += need;
}

void oServeObligation(const TzProblem& problem, TzProductQuantity& quantity, TzObligation& obligation,
                      const TzStartsShared& starts, std::vector<std::int64_t>& pools) {
    // The reference to the account is held by the lambdas below, so no account may be added while
    // an obligation is being served.
    TzJobAccount& account = quantity.accounts.at(obligation.accountIndex);
    const auto serves = [&](std::size_t i) { return qStartServes(starts[i], account, problem); };
    const auto take = [&](std::size_t pool, std::int64_t taken) {
        if (pool == 0) {
            account.fromStockGoodQty += taken;
            obligation.fromStockGoodQty += taken;
            return;
        }
        const std::size_t i = pool - 1;
        oTakeFromStart(account, obligation, starts[i], taken);
        // The starts that are kept already carry this allocation from the earlier sharing out.
        // Booking it again would double it, so the account totals are rebuilt from all starts but
        // allocations are written in the tail alone.
        if (i >= starts.keep) oAllocate(starts.tail[i - starts.keep], obligation.accountIndex, taken);
    };
    const std::int64_t need = gServeFromPools(obligation.goodQty, pools, serves, take);
    // What is left here is what oServeAppendedPool later offers a new last start, so it has to be
    // stored even for owners whose shortfall is not counted.
    obligation.remainingGoodQty = need;
    oCountUnserved(account, obligation, need);
}

// The product's figures with one more start after all of its starts.
struct TzAppendedPool {
    std::int64_t plannedStartsQty = 0;
    std::int64_t plannedGoodQty = 0;
    std::int64_t pool = 0;
};

TzAppendedPool gAppendedPool(const TzProductQuantity& quantity, const std::wstring& date, std::int64_t startsQty) {
    // Starts from the totals of the last sharing out, so the pool is the growth of the truncated
    // total and not the yield of the new start alone. At 900 tenths, after 5 starts with 4 good
    // pieces, 5 more reach a total of 9 and form a pool of 5. For a date within the count the
    // total stays put and the pool is 0.
    TzAppendedPool appended{quantity.plannedStartsQty, quantity.plannedGoodQty, 0};
    if (date > quantity.countThroughDay)
        appended.plannedStartsQty = gSumInt64(TqInt128{quantity.plannedStartsQty} + startsQty);
    appended.plannedGoodQty = gExpectedGoodPieces(appended.plannedStartsQty, quantity.goodPercentTenths);
    appended.pool = appended.plannedGoodQty - quantity.plannedGoodQty;
    return appended;
}

// Serves the obligations, in order, from the pool of a start after all of the quantity's
// starts: each takes what it still needed after every earlier pool, which the quantity's
// working out left as its remaining pieces. `take(obligationIndex, pieces)` gets each take.
template <typename Take>
void oServeAppendedPool(const TzProblem& problem, const TzProductQuantity& quantity, const std::wstring& machineId,
                        std::int64_t pool, Take&& take) {
    for (std::size_t k = 0; k < quantity.obligations.size() && pool > 0; ++k) {
        const TzObligation& obligation = quantity.obligations[k];
        if (obligation.goodQty < 1 || obligation.remainingGoodQty <= 0) continue;
        // The same test as in the full sharing out, so that appending a start and sharing
        // everything out again lead to the same result.
        if (!qMachineMayServe(problem, quantity.accounts.at(obligation.accountIndex), machineId)) continue;
        // The take is fixed in a local before `take` runs, since the caller's `take` may lower the
        // very remaining pieces it was read from.
        const std::int64_t taken = std::min(pool, obligation.remainingGoodQty);
        take(k, taken);
        pool -= taken;
    }
}

// The starts an account still needs beyond the product's planned starts.
std::int64_t gRemainingStartsQty(const TzProductQuantity& quantity, std::int64_t plannedStartsQty,
                                 std::int64_t plannedGoodQty, std::int64_t notPlacedGoodQty) {
    // The need is worked out on the product's total and not on the missing pieces alone, so that
    // it follows the same running truncation. At 900 tenths, 10 planned starts give 9 pieces; with
    // 9 more missing, 18 pieces need 20 starts, so 10 remain.
    return gPositive(gStartsToReachGood(gSumInt64(TqInt128{plannedGoodQty} + notPlacedGoodQty),
                                        quantity.goodPercentTenths) -
                     plannedStartsQty);
}

std::int64_t gSurplusGoodQty(const TzProductQuantity& quantity, std::int64_t plannedGoodQty,
                             std::int64_t askedMaxGoodQty) {
    // Whatever stock and plan hold beyond the sum of all maxima is surplus: 50 in stock and 100
    // planned against maxima of 120 leave 30.
    return gPositive(gSumInt64(TqInt128{quantity.stockGoodQty} + plannedGoodQty - askedMaxGoodQty));
}

// Assigned over the account's own text, so that the state keeps the room it has.
const wchar_t* gAccountState(const TzJobAccount& account) {
    // The order of the tests matters. An owner that cannot be placed has no unmet pieces counted,
    // so without this first test its shortfall would end up as scheduled. A required shortfall is
    // then reported before a wanted one.
    if (account.qNotPlaceable && account.notPlacedGoodQty >= 1) return L"notPlaced";
    if (account.unmetRequiredGoodQty >= 1) return L"unmet";
    if (account.wantedShortGoodQty < 1) return L"scheduled";
    // Here just wanted pieces are missing. If some of the minimum had to be made, the plan has met
    // it; if stock covered the minimum, what is left to make is put off.
    if (account.minToMakeGoodQty != 0) return L"minimumMet";
    return L"deferred";
}

std::int32_t gMoldYield(const TzProblem& problem, const std::wstring& moldId) {
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(moldId);
    // An unknown mold, or one without a stated yield, counts at 1000 tenths of a percent, so every
    // start is expected to be good.
    return mold != nullptr && mold->qYieldStated ? mold->yieldGoodTenths : 1000;
}

TzPlannedStart gPlannedStart(const std::wstring& date, const std::wstring& machineId, const std::wstring& armId,
                             std::int32_t cycleIndex, const TzProductStarts& starts) {
    // The good pieces and allocations are not filled in here, because they depend on the start's
    // place in the list; the sharing out sets them.
    TzPlannedStart start;
    start.date = date;
    start.machineId = machineId;
    start.armId = armId;
    start.cycleIndex = cycleIndex;
    start.moldId = starts.moldId;
    start.startsQty = starts.startsQty;
    return start;
}

// `startsOf` holds a list for each declared product.
void oAddPlannedStarts(std::map<std::wstring, std::vector<TzPlannedStart>>& startsOf, const TzStoppedPositions& stopped,
                       const TzCyclesLinesByPosition& reported, const std::wstring& date, const std::wstring& machineId,
                       const std::wstring& armId, std::int32_t cycleNumber, const std::vector<TzMoldQty>& molds,
                       const std::vector<TzProductStarts>& productStarts) {
    const TzStopRef* stop = gStoppedRefAtPosition(stopped, date, machineId, armId, cycleNumber, molds);
    if (stop != nullptr && stop->qInStop) return;
    // A reported position already brings its good pieces in through the log's cycles lines, so its
    // planned starts are dropped to avoid counting the same cycle twice.
    if (reported.contains(TzPositionKey{date, machineId, armId, cycleNumber})) return;
    // The lookup below throws for a product that was not declared, instead of quietly opening a
    // list that nobody would read.
    for (const TzProductStarts& starts : productStarts)
        startsOf.at(starts.productId).push_back(gPlannedStart(date, machineId, armId, cycleNumber, starts));
}

// An order due after the plan may need to start after it too; such owners cannot be placed in
// this plan, so their shortfall is not counted as unmet. Start-by days are only worked out when
// some order is due after the plan.
std::set<std::wstring> gOwnersStartingAfterPlan(const TzProblem& problem) {
    const bool qOrderDueAfterPlan = std::any_of(problem.jobs.begin(), problem.jobs.end(), [&](const TzJob& job) {
        return job.demandKind == 0 && job.dueDate > problem.lastDate;
    });
    // The empty set marks no owner, so each shortfall is counted.
    if (!qOrderDueAfterPlan) return {};
    return gOwnersStartingAfter(problem, problem.lastDate);
}

// The account figures that follow from what each account was given, and the product's surplus.
void oFinishAccounts(TzProductQuantity& quantity) {
    std::int64_t askedMaxGoodQty = 0;
    // Reads the product's planned totals and each account's takes, so both must be up to date
    // before this loop runs.
    for (TzJobAccount& account : quantity.accounts) {
        askedMaxGoodQty += account.maxGoodQty;
        // These figures are net of the stock this account was really given, unlike the product's
        // figures of the same name, which set the whole stock against the whole demand.
        account.minToMakeGoodQty = gPositive(account.minGoodQty - account.fromStockGoodQty);
        account.targetToMakeGoodQty = gPositive(account.targetGoodQty - account.fromStockGoodQty);
        account.maxToMakeGoodQty = gPositive(account.maxGoodQty - account.fromStockGoodQty);
        // With a target of 100, 30 from stock and 50 planned, 70 are to be made and 20 are not
        // placed.
        account.notPlacedGoodQty = gPositive(account.targetToMakeGoodQty - account.plannedGoodQty);
        // Each account is treated as if its shortfall were the only one. Because of the truncation
        // on the total, the results of several accounts need not add up to the product's need.
        account.remainingStartsQty = gRemainingStartsQty(quantity, quantity.plannedStartsQty,
                                                         quantity.plannedGoodQty, account.notPlacedGoodQty);
        // The state is chosen last because it reads the figures set just above.
        account.state = gAccountState(account);
    }

    quantity.surplusGoodQty = gSurplusGoodQty(quantity, quantity.plannedGoodQty, askedMaxGoodQty);
    // The surplus needs the maxima of all accounts, hence a second pass. It is booked on the stock
    // account; without a stock rule it stays on the product alone.
    for (TzJobAccount& account : quantity.accounts) {
        if (account.demandKind == 1) account.surplusGoodQty = quantity.surplusGoodQty;
    }
}

// Shares the product's stock and planned pieces out among its owners' obligations, its starts
// being the first `keep` of `kept` (whose allocations stand) and then `tail`, and makes that
// list the quantity's starts.
void oShareOut(const TzProblem& problem, TzProductQuantity& quantity, const TzPlannedStartList& kept,
               std::size_t keep, std::vector<TzPlannedStart> tail) {
    // The figures below are built up by adding, so anything left from an earlier sharing out would
    // be counted again. The demand figures and the flag for owners that cannot be placed are
    // inputs and stay.
    for (TzJobAccount& account : quantity.accounts) {
        account.fromStockGoodQty = account.plannedGoodQty = account.plannedRequiredGoodQty = 0;
        account.plannedWantedGoodQty = account.lateWantedGoodQty = account.surplusGoodQty = 0;
        account.unmetRequiredGoodQty = account.lateRequiredGoodQty = account.lateRequiredPieceDays = 0;
        account.wantedShortGoodQty = 0;
    }
    const TzStartsShared starts{kept, keep, tail};
    std::vector<std::int64_t> pools;
    // The last two arguments are fields of the same quantity that is passed first as const. This
    // works because oFillStartPools reads just the stock, the count day and the yield from it.
    oFillStartPools(
        quantity, starts.size(), [&starts](std::size_t i) { return gStartFigures(starts[i]); }, pools,
        quantity.plannedStartsQty, quantity.plannedGoodQty);
    // The good pieces must be noted before the obligations drain the pools. Old allocations are
    // cleared because oAllocate adds to what it finds.
    for (std::size_t i = 0; i < tail.size(); ++i) {
        tail[i].goodQty = pools[keep + i + 1];
        tail[i].allocations.clear();
    }

    // The obligations are served in list order, so the list must be sorted already.
    for (TzObligation& obligation : quantity.obligations) {
        obligation.remainingGoodQty = obligation.fromStockGoodQty = obligation.plannedGoodQty = 0;
        obligation.lateRequiredGoodQty = obligation.lateRequiredPieceDays = 0;
        if (obligation.goodQty >= 1) {
            oServeObligation(problem, quantity, obligation, starts, pools);
        } else {
            obligation.remainingGoodQty = obligation.goodQty;
        }
    }
    oFinishAccounts(quantity);
    // The tail is moved out here, which leaves the `starts` view above without its contents;
    // nothing may read through it from this point on.
    TzPlannedStartList list = kept.gWithTail(keep, std::move(tail));
    quantity.starts = std::move(list);
}

// Books a start after all of the quantity's starts: the earlier pools and what each obligation
// took from them stand, so only the new start's pool is served, to the pieces each obligation
// still needed.
void oAppendStart(const TzProblem& problem, TzProductQuantity& quantity, TzPlannedStart start) {
    const TzAppendedPool appended = gAppendedPool(quantity, start.date, start.startsQty);
    // The start records its whole pool, including pieces that no obligation takes.
    start.goodQty = appended.pool;
    oServeAppendedPool(problem, quantity, start.machineId, appended.pool, [&](std::size_t k, std::int64_t taken) {
        TzObligation& obligation = quantity.obligations[k];
        TzJobAccount& account = quantity.accounts.at(obligation.accountIndex);
        oTakeFromStart(account, obligation, start, taken);
        oAllocate(start, obligation.accountIndex, taken);
        obligation.remainingGoodQty -= taken;
        // The negative amount takes the served pieces back out of the unmet or short pieces that
        // the last sharing out counted.
        oCountUnserved(account, obligation, -taken);
    });
    // The totals are stored before the accounts are finished, since remaining starts and surplus
    // are computed from them. They could not be stored earlier, as the pool is their growth over
    // the old values.
    quantity.plannedStartsQty = appended.plannedStartsQty;
    quantity.plannedGoodQty = appended.plannedGoodQty;
    oFinishAccounts(quantity);
    const std::size_t count = quantity.starts.size();
    std::vector<TzPlannedStart> tail;
    tail.push_back(std::move(start));
    // The new list is built from the current one and assigned afterwards, so the source is still
    // whole while it is being read.
    TzPlannedStartList list = quantity.starts.gWithTail(count, std::move(tail));
    quantity.starts = std::move(list);
}

// The accounts' cover with one more start at `place` among the quantity's starts: the pools
// from there on move, so the pieces are shared out again from the stock on.
void oPlannedCoverWithin(const TzProblem& problem, const TzProductQuantity& quantity, const std::wstring& date,
                         const std::wstring& machineId, std::int64_t startsQty, std::size_t place,
                         TzPlannedCoverWork& work, std::int64_t& plannedStartsQty, std::int64_t& plannedGoodQty) {
    // Presents the list as if the new start were already in it, without copying it. With `place`
    // 2, positions 0 and 1 are the old starts 0 and 1, position 2 is the new one and position 3 is
    // the old start 2.
    const auto startAt = [&](std::size_t i) {
        if (i == place) return TzStartFigures{&date, &machineId, startsQty};
        return gStartFigures(quantity.starts[i < place ? i : i - 1]);
    };
    // The buffers belong to the caller's work object and are refilled on each call, so repeated
    // trials can reuse their memory.
    std::vector<std::int64_t>& pools = work.pools;
    oFillStartPools(quantity, quantity.starts.size() + 1, startAt, pools, plannedStartsQty, plannedGoodQty);

    std::vector<TzPlannedCover>& cover = work.cover;
    // The cover runs parallel to the accounts: entry i belongs to account i. Each entry is reset,
    // as the takes below are added to it.
    cover.assign(quantity.accounts.size(), TzPlannedCover{});
    for (const TzObligation& obligation : quantity.obligations) {
        if (obligation.goodQty < 1) continue;
        const TzJobAccount& account = quantity.accounts.at(obligation.accountIndex);
        TzPlannedCover& figures = cover[obligation.accountIndex];
        const bool qObligationRequired = qRequired(obligation.kind);
        const auto serves = [&](std::size_t i) { return qMachineMayServe(problem, account, *startAt(i).machineId); };
        const auto take = [&](std::size_t pool, std::int64_t taken) {
            if (pool == 0) {
                figures.fromStockGoodQty += taken;
                return;
            }
            figures.plannedGoodQty += taken;
            (qObligationRequired ? figures.plannedRequiredGoodQty : figures.plannedWantedGoodQty) += taken;
        };
        // The unserved rest is ignored, because a cover tells what is given and not what is
        // missing.
        gServeFromPools(obligation.goodQty, pools, serves, take);
    }
}

}  // namespace

void oCalculateProduct(const TzProblem& problem, TzProductQuantity& quantity) {
    // A copy of the list is held because oShareOut replaces the quantity's own. Nothing is kept,
    // so every start is worked out anew; the starts and obligations must already be in order.
    const TzPlannedStartList starts = quantity.starts;
    oShareOut(problem, quantity, starts, 0, starts.gVector());
}

// Gathers the planned starts and log lines by product first, then builds accounts, obligations and
// the sharing out for each product, and sets the allowed starts last, since a mold's rounding
// needs the required starts of all its products.
TzProductQuantityMap gQuantityState(const TzProblem& problem, const std::vector<TzMachineDay>& machineDays,
                                    const std::vector<TzStoredPlanLoadEntry>& storedLoads) {
    const std::set<std::wstring> notPlaceableOwners = gOwnersStartingAfterPlan(problem);

    std::map<std::wstring, TzProductQuantity> entries;
    std::map<std::wstring, std::vector<TzPlannedStart>> startsOf;
    std::map<std::wstring, std::size_t> declaredIndex;
    for (std::size_t i = 0; i < problem.products.size(); ++i) {
        const TzNettingProduct& product = problem.products[i];
        // When a product is declared twice, the first declaration counts and the later one is
        // passed over.
        if (!declaredIndex.emplace(product.productId, i).second) continue;
        TzProductQuantity& entry = entries[product.productId];
        entry.productId = product.productId;
        entry.moldId = product.moldId;
        entry.goodPercentTenths = gMoldYield(problem, product.moldId);
        // The access creates an empty list, so that oAddPlannedStarts finds one for every declared
        // product and products without starts can still be shared out.
        startsOf[product.productId];
    }

    const TzLinesInForce linesInForce = gProductionLogInForce(problem.productionLog);

    for (const TzStoredPlanLoadEntry& load : storedLoads) {
        oAddPlannedStarts(startsOf, problem.stoppedPositions, problem.cyclesLinesByPosition, load.date, load.machineId,
                          load.armId, load.cycleIndex, load.molds, load.products);
    }
    for (const TzMachineDay& day : machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                oAddPlannedStarts(startsOf, problem.stoppedPositions, problem.cyclesLinesByPosition, day.date,
                                  day.machineId, load.armId, slot.cycleIndex, load.moldQtys, load.products);
            }
        }
    }

    // The log's lines of each product, and each order's deliveries, in one pass.
    std::map<std::wstring, std::vector<const TzProductionLogLine*>> linesOfProduct;
    std::map<std::wstring, std::int64_t> deliveredOfOrder;
    // Each element converts to a reference to the line itself, so the addresses stored below point
    // to the log's lines and not to the wrappers.
    for (const TzProductionLogLine& line : linesInForce) {
        if (line.kind == L"count" || line.kind == L"delivery") {
            linesOfProduct[line.productId].push_back(&line);
            // An order's deliveries count in full whatever their date, although the stock ignores
            // those up to the count day: the count has absorbed them, but the order has still
            // received them. A delivery without an order lowers the stock alone.
            if (line.kind == L"delivery" && !line.orderId.empty()) deliveredOfOrder[line.orderId] += line.goodQty;
        } else if (line.kind == L"cycles") {
            for (const TzReportedProduct& product : line.products) {
                std::vector<const TzProductionLogLine*>& lines = linesOfProduct[product.productId];
                // A product named twice in one line gets the line once. Lines are handled one
                // after another, so comparing with the last entry is enough. With two mentions of
                // 10 pieces, a second entry would add 40 instead of 20.
                if (lines.empty() || lines.back() != &line) lines.push_back(&line);
            }
        }
    }
    std::map<std::wstring, std::vector<std::size_t>> ordersOfProduct;
    for (std::size_t i = 0; i < problem.orders.size(); ++i) ordersOfProduct[problem.orders[i].productId].push_back(i);

    // Empty lists that outlive the loop let the lookups below yield a reference in both cases,
    // without copying a list.
    static const std::vector<const TzProductionLogLine*> kNoLines;
    static const std::vector<std::size_t> kNoOrders;
    std::map<std::wstring, std::int64_t> requiredStartsOfMold;
    for (auto& [productId, entry] : entries) {
        const TzNettingProduct& product = problem.products[declaredIndex.at(productId)];
        const auto lines = linesOfProduct.find(productId);
        oApplyStockFacts(entry, product.heldSince, lines == linesOfProduct.end() ? kNoLines : lines->second);
        const auto orders = ordersOfProduct.find(productId);
        for (const std::size_t orderIndex : orders == ordersOfProduct.end() ? kNoOrders : orders->second) {
            const auto delivered = deliveredOfOrder.find(problem.orders[orderIndex].orderId);
            oAddOrderAccount(problem, entry, orderIndex, delivered == deliveredOfOrder.end() ? 0 : delivered->second);
        }
        // Follows the orders, so a product's stock account is the last of its accounts.
        if (product.stockRule) oAddStockAccount(problem, entry, *product.stockRule);

        std::int64_t minGood = 0, targetGood = 0, maxGood = 0;
        for (const TzJobAccount& account : entry.accounts) {
            minGood += account.minGoodQty;
            targetGood += account.targetGoodQty;
            maxGood += account.maxGoodQty;
        }
        // The whole stock is set against the summed demand. Asked for 50, 70 and 80 with 60 in
        // stock, the product has 0, 10 and 20 to make.
        entry.minToMakeGoodQty = gPositive(minGood - entry.stockGoodQty);
        entry.targetToMakeGoodQty = gPositive(targetGood - entry.stockGoodQty);
        entry.maxToMakeGoodQty = gPositive(maxGood - entry.stockGoodQty);
        entry.maxStartsQty = gStartsWithinGood(entry.maxToMakeGoodQty, entry.goodPercentTenths);

        // Must come before oShareOut, which serves in list order. Sorting moves the obligations
        // alone; the accounts they point to by index stay where they are.
        std::stable_sort(
            entry.obligations.begin(), entry.obligations.end(),
            [&entry](const TzObligation& a, const TzObligation& b) { return qObligationBefore(a, b, entry.accounts); });
        std::vector<TzPlannedStart>& starts = startsOf.at(productId);
        std::stable_sort(starts.begin(), starts.end(), qStartBefore);
        // Set before the sharing out, because both the choice of machines and the counting of
        // shortfalls read it.
        for (TzJobAccount& account : entry.accounts)
            account.qNotPlaceable = notPlaceableOwners.contains(account.ownerId);
        // Nothing is kept from before, so an empty list is passed and all sorted starts form the
        // tail.
        oShareOut(problem, entry, TzPlannedStartList{}, 0, std::move(starts));
        requiredStartsOfMold[entry.moldId] += gStartsToReachGood(entry.minToMakeGoodQty, entry.goodPercentTenths);
    }

    // The maximum is the base for every product; the loop below adds room to at most one product
    // per mold.
    for (auto& [productId, entry] : entries) entry.allowedStartsQty = entry.maxStartsQty;

    // The required starts of a mold round up to whole cycles of it; the room that rounding
    // leaves may be filled by the mold's products beyond their maxima, unless their own slack
    // already takes it.
    // The declarations of each mold's products, in the problem's order: a search of every
    // product for each mold grew with the square of the molds.
    std::map<std::wstring_view, std::vector<const TzNettingProduct*>> productsOfMold;
    // The keys are views of the text inside problem.products, so they stay valid as long as the
    // problem does.
    for (const TzNettingProduct& product : problem.products) productsOfMold[product.moldId].push_back(&product);
    static const std::vector<const TzNettingProduct*> kNoProducts;
    for (const auto& [moldId, requiredStarts] : requiredStartsOfMold) {
        const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(moldId);
        const std::int64_t partsPerCycle = mold == nullptr ? 1 : mold->partsPerCycle;
        // Without this test the remainder below would divide by zero. An unknown mold counts as
        // one part per cycle and so never leaves room.
        if (partsPerCycle < 1) continue;
        // The remainder of a negative number is zero or negative in C++, hence the addition and
        // the second remainder. For 130 required starts at 48 parts, -34 + 48 gives 14, and 144 is
        // three whole cycles; for 96 the result is 0.
        std::int64_t room = ((-requiredStarts) % partsPerCycle + partsPerCycle) % partsPerCycle;
        TzProductQuantity* first = nullptr;
        const auto listed = productsOfMold.find(moldId);
        for (const TzNettingProduct* declared : listed == productsOfMold.end() ? kNoProducts : listed->second) {
            const TzNettingProduct& product = *declared;
            TzProductQuantity& entry = entries.at(product.productId);
            if (first == nullptr) first = &entry;
            // Slack is how many starts the product may take beyond its required ones without
            // passing its maximum.
            const std::int64_t slack =
                entry.maxStartsQty - gStartsToReachGood(entry.minToMakeGoodQty, entry.goodPercentTenths);
            // The room falls by the slack but not below 0. A room of 14 with slacks of 5 and 4
            // leaves 5.
            room -= std::min(room, gPositive(slack));
        }
        // The whole rest goes to the product declared first for this mold, so the outcome depends
        // on the problem's order.
        if (room > 0 && first != nullptr) first->allowedStartsQty += room;
    }

    TzProductQuantityMap quantities;
    for (auto& [productId, entry] : entries) {
        // The entries come in key order, so the end is a fitting hint. From here on each state is
        // shared and const; a change replaces the pointer.
        quantities.emplace_hint(quantities.end(), productId,
                                std::make_shared<const TzProductQuantity>(std::move(entry)));
    }
    return quantities;
}

void oAddPlannedStart(const TzProblem& problem, TzProductQuantity& quantity, const std::wstring& date,
                      const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex,
                      const TzProductStarts& starts) {
    // The new state is complete before it is assigned, so if the calculation throws, the quantity
    // keeps its old figures.
    quantity = gQuantityAfterPlannedStart(problem, quantity, date, machineId, armId, cycleIndex, starts);
}

// Returns the state with one more start and leaves `before` untouched. A start at the end is
// booked onto the figures already there; one further forward changes the pools behind it, so
// everything from its place on is shared out again.
TzProductQuantity gQuantityAfterPlannedStart(const TzProblem& problem, const TzProductQuantity& before,
                                             const std::wstring& date, const std::wstring& machineId,
                                             const std::wstring& armId, std::int32_t cycleIndex,
                                             const TzProductStarts& starts) {
    TzPlannedStart start = gPlannedStart(date, machineId, armId, cycleIndex, starts);
    // The search needs the starts in sorted order. The new start goes behind those equal to it,
    // which keeps the order in which they were added.
    const auto at = std::upper_bound(before.starts.begin(), before.starts.end(), start, qStartBefore);
    const auto keep = static_cast<std::size_t>(at - before.starts.begin());
    // The values are matched by position, so their order must follow the struct's fields, and a
    // field added there needs its place here too.
    TzProductQuantity after{before.productId,          before.moldId,
                            before.goodPercentTenths,  before.stockGoodQty,
                            before.stockOnHandGoodQty, before.countThroughDay,
                            before.asOfDay,            before.qCounted,
                            before.plannedStartsQty,   before.plannedGoodQty,
                            before.minToMakeGoodQty,   before.targetToMakeGoodQty,
                            before.maxToMakeGoodQty,   before.maxStartsQty,
                            before.allowedStartsQty,   before.surplusGoodQty,
                            before.starts,             before.accounts,
                            before.obligations};
    if (keep == before.starts.size()) {
        oAppendStart(problem, after, std::move(start));
        return after;
    }
    // The starts from the new one on are shared out again.
    std::vector<TzPlannedStart> tail;
    // With 8 starts and the new one at place 3, 3 are kept and the tail holds 6: the new one and
    // the 5 behind it.
    tail.reserve(before.starts.size() - keep + 1);
    tail.push_back(std::move(start));
    // The starts are copied without their allocations, which no longer hold once a start has been
    // put in before them. The good pieces copied along are overwritten by oShareOut.
    for (auto s = at; s != before.starts.end(); ++s)
        tail.push_back({s->date, s->machineId, s->armId, s->cycleIndex, s->moldId, s->startsQty, s->goodQty, {}});
    oShareOut(problem, after, before.starts, keep, std::move(tail));
    return after;
}

// A trial of a start that builds no new state: the resulting cover is left in `work.cover`, one
// entry per account, and the quantity stays as it is.
void oPlannedCoverAfterStart(const TzProblem& problem, const TzProductQuantity& quantity, const std::wstring& date,
                             const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex,
                             const TzProductStarts& starts, TzPlannedCoverWork& work) {
    // Where oAddPlannedStart would put the start: after every start that does not come later.
    const auto added = std::tie(date, machineId, cycleIndex, armId, starts.moldId);
    // The key must list its parts in the same order as gStartOrder, or the trial would look at
    // another place than the real insertion.
    const auto at = std::upper_bound(quantity.starts.begin(), quantity.starts.end(), added,
                                     [](const auto& key, const TzPlannedStart& start) { return key < gStartOrder(start); });
    const auto place = static_cast<std::size_t>(at - quantity.starts.begin());
    std::vector<TzPlannedCover>& cover = work.cover;
    std::int64_t plannedStartsQty = 0;
    std::int64_t plannedGoodQty = 0;
    if (place == quantity.starts.size()) {
        // After every start: the accounts keep what they have and share the new start's pool.
        cover.clear();
        for (const TzJobAccount& account : quantity.accounts) {
            // The values go by position: from stock, planned, planned required, planned wanted.
            cover.push_back({account.fromStockGoodQty, account.plannedGoodQty, account.plannedRequiredGoodQty,
                             account.plannedWantedGoodQty});
        }
        const TzAppendedPool appended = gAppendedPool(quantity, date, starts.startsQty);
        plannedStartsQty = appended.plannedStartsQty;
        plannedGoodQty = appended.plannedGoodQty;
        oServeAppendedPool(problem, quantity, machineId, appended.pool, [&](std::size_t k, std::int64_t taken) {
            const TzObligation& obligation = quantity.obligations[k];
            TzPlannedCover& figures = cover.at(obligation.accountIndex);
            // The same split as in oTakeFromStart, without lateness, which the cover does not
            // hold.
            figures.plannedGoodQty += taken;
            (qRequired(obligation.kind) ? figures.plannedRequiredGoodQty : figures.plannedWantedGoodQty) += taken;
        });
    } else {
        oPlannedCoverWithin(problem, quantity, date, machineId, starts.startsQty, place, work, plannedStartsQty,
                            plannedGoodQty);
    }

    // The figures oCalculateProduct refuses are refused here too.
    std::int64_t askedMaxGoodQty = 0;
    for (std::size_t i = 0; i < quantity.accounts.size(); ++i) {
        const TzJobAccount& account = quantity.accounts[i];
        askedMaxGoodQty += account.maxGoodQty;
        // Repeats the steps of oFinishAccounts on the trial figures, so the two have to be changed
        // together.
        const std::int64_t targetToMake = gPositive(account.targetGoodQty - cover[i].fromStockGoodQty);
        // The result is dropped on purpose: the call is made for the exception it throws when the
        // sum leaves the 64-bit range.
        gRemainingStartsQty(quantity, plannedStartsQty, plannedGoodQty,
                            gPositive(targetToMake - cover[i].plannedGoodQty));
    }
    gSurplusGoodQty(quantity, plannedGoodQty, askedMaxGoodQty);
}

void oAddProductStarts(const TzProblem& problem, TzProductQuantityMap& quantities, const std::wstring& date,
                       const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex,
                       const std::vector<TzProductStarts>& productStarts) {
    for (const TzProductStarts& starts : productStarts) {
        std::shared_ptr<const TzProductQuantity>& slot = quantities.at(starts.productId);
        // A new state takes the place of the old one in this map. Whoever still holds the old
        // pointer, such as a copy of the map, goes on seeing the earlier figures. A product listed
        // twice is handled in turn, the second time on top of the first.
        slot = std::make_shared<const TzProductQuantity>(
            gQuantityAfterPlannedStart(problem, *slot, date, machineId, armId, cycleIndex, starts));
    }
}

bool qProductStartsAllowed(const TzProductQuantity& quantity, std::int64_t startsQty) {
    // The sum is formed in 128 bits so that it cannot overflow. Reaching the limit exactly is
    // allowed: with 90 planned and 100 allowed, 10 more pass and 11 do not.
    return TqInt128{quantity.plannedStartsQty} + startsQty <= quantity.allowedStartsQty;
}

bool qProductStartsAfterCount(const TzProductQuantity& quantity, const std::wstring& date) {
    // The same limit as in the pools: a start on the count day or earlier would add neither
    // planned starts nor good pieces.
    return date > quantity.countThroughDay;
}

bool qMoldCycleRoomExhausted(const TqMold& mold, const TzProductQuantityMap& quantities) {
    std::int64_t room = 0;
    for (const auto& [productId, quantity] : quantities) {
        // A product beyond its allowed starts counts as 0, so it does not eat into the room of the
        // mold's other products.
        if (quantity->moldId == mold.name) room += gPositive(quantity->allowedStartsQty - quantity->plannedStartsQty);
    }
    // Tells whether the products together can no longer fill one whole cycle. With 48 parts per
    // cycle, rooms of 30 and 10 make 40, so the mold is exhausted.
    return room < mold.partsPerCycle;
}

bool qMachineMayServe(const TzProblem& problem, const TzJobAccount& account, const std::wstring& machineId) {
    // Stock accounts leave here, before the order is looked up, because their order index is not
    // set. A start without a machine may serve anyone, even an owner that cannot be placed.
    if (machineId.empty() || account.demandKind == 1) return true;
    if (account.qNotPlaceable) return false;
    const TzNettingOrder& order = problem.orders.at(account.orderIndex);
    // Without a list every machine may serve; a list that is present but empty admits none.
    return !order.qAllowedMachineIds || std::find(order.allowedMachineIds.begin(), order.allowedMachineIds.end(),
                                                  machineId) != order.allowedMachineIds.end();
}
