// Product quantities and the netting record: products in id order with their stock state,
// orders and stock lines with every member, "asOf" only for a counted stock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "service/schedule/schedule_quantities_json.h"
#include "support/schedule_view_checks.h"
#include "support/user_locale.h"

namespace schedule_quantities_json_test {
namespace {

using namespace zarncli;

// Each quantity that the caller does not choose gets its own value, so a writer that mixed up two
// members would give a different text. Only the stock on hand, the counted flag and the day vary
// between cases, which are the inputs the stock state and "countThroughDay" are checked with.
std::shared_ptr<const TzProductQuantity> gQuantity(std::int64_t onHand, bool qCounted,
                                                   const std::wstring& countThroughDay = L"") {
    auto quantity = std::make_shared<TzProductQuantity>();
    // This text appears in no expected answer: a writer that took the id from the value instead of
    // from the map key would fail every case with a product.
    quantity->productId = L"ignored: the key names the product";
    quantity->moldId = L"M1";
    quantity->stockGoodQty = 5;
    quantity->stockOnHandGoodQty = onHand;
    quantity->countThroughDay = countThroughDay;
    quantity->qCounted = qCounted;
    quantity->plannedStartsQty = 6;
    quantity->plannedGoodQty = 7;
    quantity->minToMakeGoodQty = 8;
    quantity->targetToMakeGoodQty = 9;
    // This is 2 to the power 32, one past the largest unsigned 32-bit number, so a quantity
    // narrowed to 32 bits on its way to the text would come out as 0.
    quantity->maxToMakeGoodQty = 4294967296LL;
    quantity->surplusGoodQty = -1;
    return quantity;
}

// The arguments are pasted in as they are: onHand stands unquoted as a JSON number, and the ids
// are not escaped, so a case with a quote in its id could not use this helper.
std::string gProductText(const std::string& productId, const std::string& onHand, const std::string& countThroughDay,
                         const std::string& state) {
    return R"({"productId":")" + productId + R"(","moldId":"M1","stockGoodQty":5,"stockOnHandGoodQty":)" + onHand +
           R"(,"countThroughDay":")" + countThroughDay + R"(","stockState":")" + state +
           R"(","plannedStartsQty":6,"plannedGoodQty":7,"minToMakeGoodQty":8,"targetToMakeGoodQty":9,)"
           R"("maxToMakeGoodQty":4294967296,"surplusGoodQty":-1})";
}

TEST(ScheduleQuantitiesJson, ProductsAreWrittenInIdOrderWithTheirStockState) {
    // The object needs its name: it then lives to the end of the test, while an unnamed temporary
    // would be gone before the first case ran.
    const TqTestNumberLocale locale;
    // Ids sort as text, so "P10" comes before "P9" because '1' is less than '9'. An on-hand
    // quantity of 0 is not a missing line: it reads "counted" or "notCounted" by the flag, and
    // only the case with -1 reads "missingOrWrongLine", although its flag is true.
    const struct {
        const char* name;
        TzProductQuantityMap quantities;
        std::string expected;
    } cases[] = {
        {"empty map", {}, "[]"},
        {"P10 before P9, whatever the insertion order",
         {{L"P9", gQuantity(0, false)}, {L"P10", gQuantity(0, true, L"2026-08-31")}},
         "[" + gProductText("P10", "0", "2026-08-31", "counted") + "," + gProductText("P9", "0", "", "notCounted") +
             "]"},
        {"negative on hand wins over the counted flag",
         {{L"P1", gQuantity(-1, true)}},
         "[" + gProductText("P1", "-1", "", "missingOrWrongLine") + "]"},
        {"a null entry is skipped",
         {{L"P0", nullptr}, {L"P1", gQuantity(12, false)}, {L"P2", nullptr}},
         "[" + gProductText("P1", "12", "", "notCounted") + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oExpectViewJson(gServeScheduleProductQuantitiesJson(c.quantities), c.expected);
    }
}

TEST(ScheduleQuantitiesJson, NettingWritesOrdersAndStockWithAsOfOnlyWhenCounted) {
    const TqTestNumberLocale locale;
    TzNettingRecord example;
    // The initialisers go by position: after the three ids come ordered 4, delivered 0, from stock
    // 0 and to make 4, then the job id. A field inserted into the order type would shift them
    // without a word here.
    example.orders = {{L"O-1", L"P-1", L"M-1", 4, 0, 0, 4, L"O-1"}};

    TzNettingRecord lines;
    lines.qDerived = false;  // written all the same
    // The quote in the id must come out escaped, the delivered quantity needs more than 32 bits,
    // and the empty job id is still written as "jobId":"".
    lines.orders = {{L"O\"2", L"P-1", L"M-1", 3, 4294967296LL, 3, 0, L""}};
    TzNettingStockLine counted{L"P-1",       L"M-1",        10,  2, 3, 7, 2, 12, 4, 5, 5, 6, 8589934592LL,
                               L"stock:P-1", L"2026-08-31", true};
    // A date is set here though the flag is false, and the expected text has no "asOf": the flag
    // decides, not whether the date is empty. The -1 must keep its sign as "minToMakeGoodQty".
    TzNettingStockLine notCounted{L"P-2", L"M-2", 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, L"", L"2026-08-01", false};
    lines.stock = {counted, notCounted};

    const struct {
        const char* name;
        TzNettingRecord netting;
        std::string expected;
    } cases[] = {
        {"no orders, no products", TzNettingRecord{}, R"({"orders":[],"stock":[]})"},
        {"one order", example,
         R"({"orders":[{"orderId":"O-1","productId":"P-1","moldId":"M-1","orderedGoodQty":4,"deliveredGoodQty":0,)"
         R"("fromStockGoodQty":0,"targetToMakeGoodQty":4,"jobId":"O-1"}],"stock":[]})"},
        {"order with nothing to make, counted and uncounted stock", lines,
         R"({"orders":[{"orderId":"O\"2","productId":"P-1","moldId":"M-1","orderedGoodQty":3,)"
         R"("deliveredGoodQty":4294967296,"fromStockGoodQty":3,"targetToMakeGoodQty":0,"jobId":""}],"stock":[)"
         R"({"productId":"P-1","moldId":"M-1","onHandGoodQty":10,"keptGoodQty":2,"toOrdersGoodQty":3,)"
         R"("leftGoodQty":7,"safetyGoodQty":2,"targetGoodQty":12,"allowanceGoodQty":4,"stockTargetToMakeGoodQty":5,)"
         R"("minToMakeGoodQty":5,"targetToMakeGoodQty":6,"maxToMakeGoodQty":8589934592,"jobId":"stock:P-1",)"
         R"("asOf":"2026-08-31"},)"
         R"({"productId":"P-2","moldId":"M-2","onHandGoodQty":0,"keptGoodQty":0,"toOrdersGoodQty":0,)"
         R"("leftGoodQty":0,"safetyGoodQty":0,"targetGoodQty":0,"allowanceGoodQty":0,"stockTargetToMakeGoodQty":0,)"
         R"("minToMakeGoodQty":-1,"targetToMakeGoodQty":0,"maxToMakeGoodQty":0,"jobId":""}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oExpectViewJson(gServeScheduleNettingJson(c.netting), c.expected);
    }
}

}  // namespace
}  // namespace schedule_quantities_json_test
