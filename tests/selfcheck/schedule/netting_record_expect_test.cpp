// The netting expectation on a hand-made record of one order and one stock line: every text of
// the checker's table, a key stated twice, 12.0 read as 12, and a 64-bit figure that no row
// can state.
#include "selfcheck/schedule/expect/netting_record_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarncli {
namespace netting_record_expect_test {
namespace {

TzNettingRecord gRecord() {
    TzNettingRecord record;
    record.qDerived = true;
    TzNettingOrderLine order;
    order.orderId = L"O1";
    order.productId = L"P1";
    order.moldId = L"M1";
    order.orderedGoodQty = 12;
    order.deliveredGoodQty = 2;
    order.fromStockGoodQty = 4;
    order.targetToMakeGoodQty = 6;
    order.jobId = L"O1";
    record.orders.push_back(order);
    TzNettingStockLine stock;
    stock.productId = L"P1";
    stock.moldId = L"M1";
    stock.onHandGoodQty = 5;
    stock.keptGoodQty = 1;
    stock.toOrdersGoodQty = 4;
    stock.leftGoodQty = 1;
    stock.safetyGoodQty = 1;
    stock.targetGoodQty = 3;
    stock.allowanceGoodQty = 0;
    stock.minToMakeGoodQty = 0;
    stock.targetToMakeGoodQty = 2;
    stock.maxToMakeGoodQty = 2;
    stock.stockTargetToMakeGoodQty = 2;
    stock.stockJobId = L"stock:P1";
    stock.asOf = L"2026-06-24";
    stock.qCounted = true;
    record.stock.push_back(stock);
    return record;
}

// Row keys differ from the record's field names: jobQty states targetToMakeGoodQty, and orderedQty
// states orderedGoodQty. The order of the members matters to the edits, which replace the first
// match: the first "12" in this text is the ordered quantity.
const std::string kOrderRow =
    R"({"orderId": "O1", "productId": "P1", "moldId": "M1", "orderedQty": 12, "deliveredGoodQty": 2,
        "fromStockQty": 4, "jobQty": 6, "jobId": "O1"})";
// Here usableQty states onHandGoodQty. The date is stated only in asOf, so an edit that looks for
// it can hit nothing else.
const std::string kStockRow =
    R"({"productId": "P1", "moldId": "M1", "usableQty": 5, "keptQty": 1, "toOrdersQty": 4, "leftQty": 1,
        "safetyQty": 1, "targetQty": 3, "allowanceQty": 0, "minToMakeQty": 0, "targetToMakeQty": 2,
        "maxToMakeQty": 2, "stockJobQty": 2, "jobId": "stock:P1", "asOf": "2026-06-24"})";

// An empty argument gives an empty list, and an argument may hold several elements, as when "3, "
// is put before an order row.
std::string gBlock(const std::string& order, const std::string& stock) {
    return R"({"orders": [)" + order + R"(], "stock": [)" + stock + "]}";
}

// The row with the first occurrence of `from` replaced.
std::string gEdited(std::string row, const std::string& from, const std::string& to) {
    // A `from` that is not in the row makes replace throw std::out_of_range, so an edit that no
    // longer fits cannot leave the row unchanged unnoticed. The row is taken by value, so the
    // shared texts stay as they are.
    return row.replace(row.find(from), from.size(), to);
}

struct TqNettingRow {
    const char* name;
    std::string block;  // empty: no netting member at all
    // When false, the problem keeps its default netting member, which the checker treats as no
    // record.
    bool qRecord;
    std::vector<std::wstring> failures;
};

std::vector<TqNettingRow> gNettingRows() {
    // This text stands alone when an object is stated for a problem without a record. It gets ":
    // expected false, got true" when null is stated for a problem that has one.
    const std::wstring noRecord = L"expect.netting: the answer carries no record";
    // The prefix names the list and the position of the row, counted from 0.
    const std::wstring order = L"expect.netting.orders[0]";
    const std::wstring stock = L"expect.netting.stock[0]";
    // A missing number, a string and 12.5 all give the same whole-number text, and so does
    // 2147483648, one above the 32-bit range. A key stated twice is reported and then compared by
    // its first value, so the "O9" that follows "O1" adds no mismatch. A list element that is no
    // object gives one text for the list and no comparison of its rows. Where the stock list is
    // missing, the orders have already been compared, so the jobQty mismatch comes first.
    return {
        {"no netting member", "", true, {}},
        {"every row as the record states it", gBlock(kOrderRow, kStockRow), true, {}},
        {"null on a problem without a record", "null", false, {}},
        {"null on a problem with a record", "null", true, {noRecord + L": expected false, got true"}},
        {"an array", "[]", true, {L"expect.netting must be an object or null"}},
        {"an object on a problem without a record", gBlock(kOrderRow, kStockRow), false, {noRecord}},
        {"no stock member, after the orders were compared",
         R"({"orders": [)" + gEdited(kOrderRow, "\"jobQty\": 6", "\"jobQty\": 7") + "]}",
         true,
         {order + L".jobQty: expected 7, got 6", L"expect.netting.stock must be a list"}},
        {"a list element that is no object",
         gBlock("3, " + kOrderRow, kStockRow),
         true,
         {L"expect.netting.orders rows must be objects"}},
        {"an empty orders list against one order",
         gBlock("", kStockRow),
         true,
         {L"expect.netting.orders states 0 rows, the record has 1"}},
        {"a key of the block twice, and another member",
         R"({"stock": [], "orders": [], "stock": [], "x": 1})",
         true,
         {L"expect.netting.stock is stated more than once", L"expect.netting contains unsupported members: {\"x\":1}",
          L"expect.netting.orders states 0 rows, the record has 1",
          L"expect.netting.stock states 0 rows, the record has 1"}},
        {"a row key twice is compared by its first",
         gBlock(gEdited(kOrderRow, "\"jobId\": \"O1\"", "\"jobId\": \"O1\", \"jobId\": \"O9\""), kStockRow),
         true,
         {order + L".jobId is stated more than once"}},
        {"12.0 reads as 12", gBlock(gEdited(kOrderRow, "12", "12.0"), kStockRow), true, {}},
        {"12.5, a string and a missing number",
         gBlock(gEdited(
                    gEdited(gEdited(kOrderRow, "12", "12.5"), "\"deliveredGoodQty\": 2", "\"deliveredGoodQty\": \"2\""),
                    "\"fromStockQty\": 4,", ""),
                kStockRow),
         true,
         {order + L".orderedQty must be a whole number in the native integer range",
          order + L".deliveredGoodQty must be a whole number in the native integer range",
          order + L".fromStockQty must be a whole number in the native integer range"}},
        {"above the native range",
         gBlock(gEdited(kOrderRow, "12", "2147483648"), kStockRow),
         true,
         {order + L".orderedQty must be a whole number in the native integer range"}},
        {"texts that differ or are missing",
         gBlock(gEdited(gEdited(kOrderRow, "\"M1\"", "\"M2\""), "\"productId\": \"P1\",", "\"productId\": 1,"),
                kStockRow),
         true,
         {order + L".productId must be a string", order + L".moldId: expected M2, got M1"}},
        {"numbers that differ",
         gBlock(kOrderRow, gEdited(gEdited(kStockRow, "\"usableQty\": 5", "\"usableQty\": 6"), "\"maxToMakeQty\": 2",
                                   "\"maxToMakeQty\": 3")),
         true,
         {stock + L".usableQty: expected 6, got 5", stock + L".maxToMakeQty: expected 3, got 2"}},
        {"a count date that the record has not",
         gBlock(kOrderRow, gEdited(kStockRow, "2026-06-24", "2026-06-23")),
         true,
         {stock + L".asOf: expected 2026-06-23, got 2026-06-24"}},
        {"no count date stated",
         gBlock(kOrderRow, gEdited(kStockRow, ", \"asOf\": \"2026-06-24\"", "")),
         true,
         {stock + L".asOf: the stock object states no count date: expected false, got true"}},
        {"unsupported members of a row",
         gBlock(gEdited(kOrderRow, "{", "{\"note\": \"a b\", "), kStockRow),
         true,
         {order + L" contains unsupported members: {\"note\":\"ab\"}"}},
    };
}

TEST(NettingRecordExpect, EachTextOfTheTable) {
    for (const TqNettingRow& row : gNettingRows()) {
        TqCliScheduleCase scheduleCase;
        if (row.qRecord) scheduleCase.problem.netting = gRecord();
        // An empty block adds no entry at all, which differs from the text null: with a record
        // present, no entry passes and null fails.
        if (!row.block.empty()) scheduleCase.expectBlocks["netting"] = row.block;
        TqCliErrorList failures;
        oExpectNettingRecord(scheduleCase, failures);
        // The whole lists are compared, so the order of the failures counts as well as their
        // texts.
        EXPECT_EQ(failures, row.failures) << row.name;
    }
}

TEST(NettingRecordExpect, CountDatesOnARowWithoutOneAndFiguresBeyondTheNativeRange) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.problem.netting = gRecord();
    // The record's asOf still holds its date, and the stated row has the same one. The failure
    // therefore shows that this flag decides whether there is a count date, and not the text.
    scheduleCase.problem.netting.stock[0].qCounted = false;
    // This is one more than a 32-bit integer can hold. The row states 2147483647, the highest
    // figure it may, so the two differ by 1. The message has to show the full 2147483648, which a
    // value cut to 32 bits could not give.
    scheduleCase.problem.netting.orders[0].deliveredGoodQty = 2147483648LL;
    scheduleCase.expectBlocks["netting"] =
        gBlock(gEdited(kOrderRow, "\"deliveredGoodQty\": 2", "\"deliveredGoodQty\": 2147483647"), kStockRow);
    TqCliErrorList failures;
    oExpectNettingRecord(scheduleCase, failures);
    // The order's failure comes before the stock line's, in the order of the two lists.
    EXPECT_EQ(failures,
              (TqCliErrorList{
                  L"expect.netting.orders[0].deliveredGoodQty: expected 2147483647, got 2147483648",
                  L"expect.netting.stock[0].asOf: the stock object states a count date: expected true, got false",
              }));
}

}  // namespace
}  // namespace netting_record_expect_test
}  // namespace zarncli
