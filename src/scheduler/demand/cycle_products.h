#pragma once
// How the starts of one cycle of a mold are shared among the products the mold makes: first
// to the open demand of the products' owners in obligation order, then up to each product's
// maximum, and whatever is left to the mold's first product, since a mold makes one start per
// part in every cycle whether or not anyone needs it.
#include <string>
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/load_key.h"

struct TzProblem;

// Per mold entry, one product-starts entry for each of the mold's declared products that gets
// starts, in declared order. A product without an entry in the map or a mold the problem does
// not know throws std::out_of_range; a mold no declared product uses yields nothing.
std::vector<TzProductStarts> gCycleProducts(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                            const std::wstring& machineId, const std::vector<TzMoldQty>& moldQtys);
