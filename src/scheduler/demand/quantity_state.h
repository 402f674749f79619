#pragma once
// The quantity state of a problem's products under a set of planned loads: each product's
// stock by the production log's facts, the starts the loads plan and the good pieces they give,
// and how stock and planned pieces are shared out among the product's owners, required
// demand first. Booking one more load copies only the entries of the load's products, so every
// earlier holder of a map keeps its values.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/mold.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/schedule_records.h"

struct TzProblem;

// One entry per declared product. When an order is due after the plan, the start-by days of
// the problem's jobs are worked out, and an owner that must start after the plan's last date is
// marked not placeable. A load naming a product the problem does not declare throws
// std::out_of_range, and so do planned starts of one product whose sum leaves 64 bits (the
// stored-plan reader refuses such plans; sums are formed in 128 bits, so no figure wraps).
TzProductQuantityMap gQuantityState(const TzProblem& problem, const std::vector<TzMachineDay>& machineDays,
                                    const std::vector<TzStoredPlanLoadEntry>& storedLoads);

// Shares the product's stock and planned pieces out among its owners' obligations and fills
// the accounts; only on an entry that no map shares yet.
void oCalculateProduct(const TzProblem& problem, TzProductQuantity& quantity);

// Books one product's starts of one load on the quantity, which no map may share yet, and works
// it out again: what oAddProductStarts does to its copy of each touched entry.
void oAddPlannedStart(const TzProblem& problem, TzProductQuantity& quantity, const std::wstring& date,
                      const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex,
                      const TzProductStarts& starts);

// What oAddPlannedStart leaves on a copy of `before`, which must be worked out, as every entry
// of a map is. A start after all of the product's starts is served from the figures `before`
// holds, the earlier starts shared with it; one among them shares the starts out again from
// where it falls.
TzProductQuantity gQuantityAfterPlannedStart(const TzProblem& problem, const TzProductQuantity& before,
                                             const std::wstring& date, const std::wstring& machineId,
                                             const std::wstring& armId, std::int32_t cycleIndex,
                                             const TzProductStarts& starts);

// An account's share of the product's stock and planned pieces.
struct TzPlannedCover {
    std::int64_t fromStockGoodQty = 0;
    std::int64_t plannedGoodQty = 0;
    std::int64_t plannedRequiredGoodQty = 0;
    std::int64_t plannedWantedGoodQty = 0;
};
// Room reused from call to call; `cover` holds one entry per account of the quantity, in order.
struct TzPlannedCoverWork {
    std::vector<std::int64_t> pools;
    std::vector<TzPlannedCover> cover;
};
// What oAddPlannedStart would leave in each account's figures above (and it throws where that
// throws), without copying the quantity, which must be worked out: for callers that only
// compare the cover.
void oPlannedCoverAfterStart(const TzProblem& problem, const TzProductQuantity& quantity, const std::wstring& date,
                             const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex,
                             const TzProductStarts& starts, TzPlannedCoverWork& work);

// Books the starts of one load (cycle counted from 1); each touched entry is replaced by a
// changed copy. The mold cycle room is not recomputed.
void oAddProductStarts(const TzProblem& problem, TzProductQuantityMap& quantities, const std::wstring& date,
                       const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex,
                       const std::vector<TzProductStarts>& productStarts);

bool qProductStartsAllowed(const TzProductQuantity& quantity, std::int64_t startsQty);
bool qProductStartsAfterCount(const TzProductQuantity& quantity, const std::wstring& date);
// True when the mold's products cannot take one more full cycle of the mold.
bool qMoldCycleRoomExhausted(const TqMold& mold, const TzProductQuantityMap& quantities);
// Whether a start on the machine may serve the account: always for stock and for a start
// without a machine, never for an owner that cannot be placed, otherwise by the order's machines.
bool qMachineMayServe(const TzProblem& problem, const TzJobAccount& account, const std::wstring& machineId);
