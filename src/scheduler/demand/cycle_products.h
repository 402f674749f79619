#pragma once
// How the starts of one cycle of a mold are shared among the products the mold makes: first
// to the open demand of the products' owners in obligation order, then up to each product's
// maximum, and whatever is left to the mold's first product, since a mold makes one start per
// part in every cycle whether or not anyone needs it.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/load_key.h"

struct TzProblem;
struct TqMold;

// Per mold entry, one product-starts entry for each of the mold's declared products that gets
// starts, in declared order. A product without an entry in the map or a mold the problem does
// not know throws std::out_of_range; a mold no declared product uses yields nothing.
std::vector<TzProductStarts> gCycleProducts(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                            const std::wstring& machineId, const std::vector<TzMoldQty>& moldQtys);

// The positions in the problem's product list of each mold's declared products, in declared
// order, by views of the products' mold ids; callers that share many loads among products make
// it once.
using TzProductIndexesByMold = std::unordered_map<std::wstring_view, std::vector<std::size_t>>;
TzProductIndexesByMold gProductIndexesByMold(const TzProblem& problem);
// The same sharing, finding each mold's products through `productsByMold`, which must be the
// index of `problem`.
std::vector<TzProductStarts> gCycleProducts(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                            const std::wstring& machineId, const std::vector<TzMoldQty>& moldQtys,
                                            const TzProductIndexesByMold& productsByMold);

// One mold's products with their quantities, and their open demand on the machine in the order
// the starts of a cycle go to it: what sharing the mold's cycle against one set of quantities
// needs whatever the copy count, made once by callers that share several copy counts.
struct TzMoldCycleDemand {
    struct TzCandidate {
        const TzProductQuantity* entry = nullptr;
        std::int64_t startsGiven = 0;
        std::int64_t openGoodQty = 0;
    };
    struct TzOpen {
        std::size_t candidate = 0;
        const TzObligation* obligation = nullptr;
    };
    std::wstring moldId;
    const TqMold* mold = nullptr;  // null when no declared product uses the mold
    std::vector<TzCandidate> candidates;
    std::vector<TzOpen> open;
};
// The quantities and the problem must outlive the result; throws as gCycleProducts throws.
TzMoldCycleDemand gMoldCycleDemand(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                    const std::wstring& machineId, const std::wstring& moldId,
                                    const TzProductIndexesByMold& productsByMold);
// Appends what gCycleProducts gives the mold entry of `copies` copies.
void oAppendMoldCycleProducts(std::vector<TzProductStarts>& productStarts, const TzMoldCycleDemand& demand,
                              std::int32_t copies);
