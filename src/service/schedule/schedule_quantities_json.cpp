/*
 * Writes a schedule's product quantities and its netting record as compact JSON by appending to
 * one growing string. The two public functions build the outer array or object, and the helpers
 * above them append one complete object per product, order or stock line. Number members come as
 * key texts that already hold their leading comma and quotes, so a helper must write a plain
 * member before its first group of numbers. Nothing here calculates or checks a quantity: the
 * figures go out as the records hold them.
 */
#include "service/schedule/schedule_quantities_json.h"

#include "service/schedule/schedule_json_text.h"

namespace zarncli {

namespace {

// A negative count on hand marks a stock line that is missing or wrong, counted or not.
const char* gStockStateText(const TzProductQuantity& quantity) {
    if (quantity.stockOnHandGoodQty < 0) return "missingOrWrongLine";
    // Zero on hand is a valid stock, so 0 reads as "counted" or "notCounted" by the flag alone.
    return quantity.qCounted ? "counted" : "notCounted";
}

// The id is passed in separately because it is the key of the quantity map; the mold id comes from
// the entry.
void oAppendProductQuantityJson(std::string& out, const std::wstring& productId, const TzProductQuantity& quantity) {
    out += "{\"productId\":";
    oAppendJsonString(out, productId);
    out += ",\"moldId\":";
    oAppendJsonString(out, quantity.moldId);
    oAppendJsonIntegerMembers(out, {{",\"stockGoodQty\":", quantity.stockGoodQty},
                                    {",\"stockOnHandGoodQty\":", quantity.stockOnHandGoodQty}});
    out += ",\"countThroughDay\":";
    oAppendJsonString(out, quantity.countThroughDay);
    // The state is one of three fixed ASCII words, so it is put between quotes without escaping.
    out += ",\"stockState\":\"";
    out += gStockStateText(quantity);
    out += '"';
    oAppendJsonIntegerMembers(out, {{",\"plannedStartsQty\":", quantity.plannedStartsQty},
                                    {",\"plannedGoodQty\":", quantity.plannedGoodQty},
                                    {",\"minToMakeGoodQty\":", quantity.minToMakeGoodQty},
                                    {",\"targetToMakeGoodQty\":", quantity.targetToMakeGoodQty},
                                    {",\"maxToMakeGoodQty\":", quantity.maxToMakeGoodQty},
                                    {",\"surplusGoodQty\":", quantity.surplusGoodQty}});
    out += '}';
}

void oAppendNettingOrderJson(std::string& out, const TzNettingOrderLine& order) {
    out += "{\"orderId\":";
    oAppendJsonString(out, order.orderId);
    out += ",\"productId\":";
    oAppendJsonString(out, order.productId);
    out += ",\"moldId\":";
    oAppendJsonString(out, order.moldId);
    oAppendJsonIntegerMembers(out, {{",\"orderedGoodQty\":", order.orderedGoodQty},
                                    {",\"deliveredGoodQty\":", order.deliveredGoodQty},
                                    {",\"fromStockGoodQty\":", order.fromStockGoodQty},
                                    {",\"targetToMakeGoodQty\":", order.targetToMakeGoodQty}});
    out += ",\"jobId\":";
    oAppendJsonString(out, order.jobId);
    out += '}';
}

// Stock pieces and pieces to make stand side by side in one object, with keys that differ only
// slightly: stockTargetToMakeGoodQty and targetToMakeGoodQty are separate figures and must not be
// swapped.
void oAppendNettingStockJson(std::string& out, const TzNettingStockLine& stock) {
    out += "{\"productId\":";
    oAppendJsonString(out, stock.productId);
    out += ",\"moldId\":";
    oAppendJsonString(out, stock.moldId);
    oAppendJsonIntegerMembers(out, {{",\"onHandGoodQty\":", stock.onHandGoodQty},
                                    {",\"keptGoodQty\":", stock.keptGoodQty},
                                    {",\"toOrdersGoodQty\":", stock.toOrdersGoodQty},
                                    {",\"leftGoodQty\":", stock.leftGoodQty},
                                    {",\"safetyGoodQty\":", stock.safetyGoodQty},
                                    {",\"targetGoodQty\":", stock.targetGoodQty},
                                    {",\"allowanceGoodQty\":", stock.allowanceGoodQty},
                                    {",\"stockTargetToMakeGoodQty\":", stock.stockTargetToMakeGoodQty},
                                    {",\"minToMakeGoodQty\":", stock.minToMakeGoodQty},
                                    {",\"targetToMakeGoodQty\":", stock.targetToMakeGoodQty},
                                    {",\"maxToMakeGoodQty\":", stock.maxToMakeGoodQty}});
    // The key is "jobId" as in an order line, but the value is the stock line's own stockJobId.
    out += ",\"jobId\":";
    oAppendJsonString(out, stock.stockJobId);
    // The line always carries the product's as-of day; it is a count date only when counted.
    if (stock.qCounted) {
        // Being optional, this member comes last and brings its own comma, so leaving it out still
        // gives valid JSON.
        out += ",\"asOf\":";
        oAppendJsonString(out, stock.asOf);
    }
    out += '}';
}

}  // namespace

std::string gServeScheduleProductQuantitiesJson(const TzProductQuantityMap& quantities) {
    std::string out = "[";
    bool qFirst = true;
    for (const auto& [productId, entry] : quantities) {
        if (entry == nullptr) continue;
        // The comma depends on what was written, not on the position in the map: a null entry
        // followed by A and B gives [A,B] with no leading comma. An empty map, or one of null
        // entries only, gives [].
        if (!qFirst) out += ',';
        qFirst = false;
        oAppendProductQuantityJson(out, productId, *entry);
    }
    out += ']';
    return out;
}

std::string gServeScheduleNettingJson(const TzNettingRecord& netting) {
    std::string out = "{\"orders\":";
    // Orders and stock lines go through the same array writer, which calls the given helper for
    // the elements; a helper must therefore append exactly one complete JSON value.
    oAppendJsonArray(out, netting.orders, oAppendNettingOrderJson);
    out += ",\"stock\":";
    oAppendJsonArray(out, netting.stock, oAppendNettingStockJson);
    out += '}';
    return out;
}

}  // namespace zarncli
