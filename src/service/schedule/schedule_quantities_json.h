#pragma once
// The quantities of a schedule's products as compact JSON: the quantity state of each product
// (stock as counted, planned starts and good pieces, what must, should and may be made, and the
// surplus), and the problem's netting record (each order's delivered, from-stock and to-make
// pieces, each product's stock shared out between safety, orders and the rest).
#include <string>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/demand_records.h"

namespace zarncli {

// One object per product in id order; a null entry of the map is skipped.
std::string gServeScheduleProductQuantitiesJson(const TzProductQuantityMap& quantities);

// {"orders":[...],"stock":[...]}, whatever the record's derived flag says. A stock line has
// "asOf" only when its stock was counted.
std::string gServeScheduleNettingJson(const TzNettingRecord& netting);

}  // namespace zarncli
