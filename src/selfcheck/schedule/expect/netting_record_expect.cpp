/*
 * Compares the derived netting record of a case with the rows the case states. The block is first
 * matched against whether a record was derived at all, then each of its two lists is tested for
 * shape and length, and only then are rows paired with record lines by index. Each row passes the
 * member check and the duplicate check before its fields are compared one at a time. All helpers
 * append to the same failure list, so one pass can show many differences.
 */
#include "selfcheck/schedule/expect/netting_record_expect.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/json_scanners.h"
#include "foundation/scheduler_json.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/expect/machine_expectation_rows.h"

namespace zarncli {
namespace {

// Serves both directions: as the label when the case states null, and as the failure itself when
// the case states a block but no record was derived.
constexpr const wchar_t* kNettingNoRecord = L"expect.netting: the answer carries no record";

// These are the members a row may state, and the row checkers below read by the same names. A key
// added to only one side is either reported as unsupported or demanded from rows without being
// allowed.
const std::vector<std::string> kNettingOrderKeys = {
    "orderId", "productId", "moldId", "orderedQty", "deliveredGoodQty", "fromStockQty", "jobQty", "jobId",
};
const std::vector<std::string> kNettingStockKeys = {
    "productId", "moldId",    "usableQty",    "keptQty",         "toOrdersQty",
    "leftQty",   "safetyQty", "targetQty",    "allowanceQty",    "stockJobQty",
    "jobId",     "asOf",      "minToMakeQty", "targetToMakeQty", "maxToMakeQty",
};

// Each later member of a key already seen: "<label>.<key> is stated more than once".
void oExpectNettingKeysOnce(const TqSchedulerJsonObject& object, const std::wstring& label, TqCliErrorList& failures) {
    // The value readers take the first member with a key, so a second one would otherwise go
    // unnoticed. A key stated three times gives two failures.
    std::set<std::string> seen;
    for (const TqServeJsonMember& member : object.members) {
        const std::string key = gJsonStringAt(object.text, member.keyOffset);
        if (!seen.insert(key).second)
            failures.push_back(label + L"." + gWideFromUtf8(key) + L" is stated more than once");
    }
}

// The object rows of the list `key`, when they are a list of objects of the record's length.
bool qNettingRows(const TqSchedulerJsonObject& block, const std::string& key, std::size_t recordCount,
                  std::vector<std::string>& rows, TqCliErrorList& failures) {
    const std::wstring prefix = L"expect.netting." + gWideFromUtf8(key);
    const TqServeJsonMember* member = gFindJsonMember(block, key);
    // An absent list fails just as a mistyped one does: a stated block must carry both lists, if
    // need be as empty arrays.
    if (member == nullptr || member->value.kind != TqServeJsonKind::Array) {
        failures.push_back(prefix + L" must be a list");
        return false;
    }
    const std::vector<TqServeJsonValue> items = block.reader.gArrayItems(member->value);
    for (const TqServeJsonValue& item : items) {
        if (item.kind != TqServeJsonKind::Object) {
            failures.push_back(prefix + L" rows must be objects");
            // The rows gathered so far stay in the output list, so a caller must use it only when
            // the result is true.
            return false;
        }
        rows.push_back(gJsonValueText(block, item));
    }
    // Unequal lengths give a single failure and no comparison by rows, as one missing line would
    // shift all later pairs. It also keeps the callers' index into the record within range.
    if (items.size() != recordCount) {
        failures.push_back(prefix + L" states " + std::to_wstring(items.size()) + L" rows, the record has " +
                           std::to_wstring(recordCount));
        return false;
    }
    return true;
}

void oExpectNettingText(const TqSchedulerJsonObject& row, const std::wstring& rowLabel, const char* key,
                        const std::wstring& actual, TqCliErrorList& failures) {
    const std::wstring label = rowLabel + L"." + gWideFromUtf8(key);
    const TqServeJsonMember* member = gFindJsonMember(row, key);
    if (member == nullptr || member->value.kind != TqServeJsonKind::String) {
        failures.push_back(label + L" must be a string");
        return;
    }
    oExpectText(label, actual, gJsonMemberString(row, member->value), failures);
}

// Compared as decimal texts, so that a 64-bit figure beyond what a row can state never matches.
void oExpectNettingNumber(const TqSchedulerJsonObject& row, const std::wstring& rowLabel, const char* key,
                          std::int64_t actual, TqCliErrorList& failures) {
    const std::wstring label = rowLabel + L"." + gWideFromUtf8(key);
    std::int32_t value = 0;
    // An absent member, a string, 5.5 and 2147483648 all end here with the same failure, and the
    // figure is not compared.
    if (!qMachineExpectationWhole(row, gFindJsonMember(row, key), value)) {
        failures.push_back(label + L" must be a whole number in the native integer range");
        return;
    }
    // The row's number has been converted by now, so 5.0 in the case is compared as "5" and
    // matches a recorded 5.
    oExpectText(label, std::to_wstring(actual), std::to_wstring(value), failures);
}

std::wstring gNettingRowLabel(const char* list, std::size_t index) {
    return L"expect.netting." + gWideFromUtf8(list) + L"[" + std::to_wstring(index) + L"]";
}

void oExpectNettingOrder(const std::string& rowText, const std::wstring& label, const TzNettingOrderLine& order,
                         TqCliErrorList& failures) {
    oExpectMachineMembers(rowText, kNettingOrderKeys, label, failures);
    const TqSchedulerJsonObject row(rowText, false);
    oExpectNettingKeysOnce(row, label, failures);
    oExpectNettingText(row, label, "orderId", order.orderId, failures);
    oExpectNettingText(row, label, "productId", order.productId, failures);
    oExpectNettingText(row, label, "moldId", order.moldId, failures);
    oExpectNettingNumber(row, label, "orderedQty", order.orderedGoodQty, failures);
    oExpectNettingNumber(row, label, "deliveredGoodQty", order.deliveredGoodQty, failures);
    oExpectNettingNumber(row, label, "fromStockQty", order.fromStockGoodQty, failures);
    // The names differ between case and record: jobQty in the row stands against the line's target
    // quantity to make. A row has to state all eight members, as each comparison here fails on an
    // absent one.
    oExpectNettingNumber(row, label, "jobQty", order.targetToMakeGoodQty, failures);
    oExpectNettingText(row, label, "jobId", order.jobId, failures);
}

void oExpectNettingStock(const std::string& rowText, const std::wstring& label, const TzNettingStockLine& stock,
                         TqCliErrorList& failures) {
    oExpectMachineMembers(rowText, kNettingStockKeys, label, failures);
    const TqSchedulerJsonObject row(rowText, false);
    oExpectNettingKeysOnce(row, label, failures);
    oExpectNettingText(row, label, "moldId", stock.moldId, failures);
    // The row's usableQty is held against the on-hand quantity of the line, and further down
    // stockJobQty against the stock target to make, which is a separate figure from
    // targetToMakeQty.
    oExpectNettingNumber(row, label, "usableQty", stock.onHandGoodQty, failures);
    oExpectNettingNumber(row, label, "keptQty", stock.keptGoodQty, failures);
    oExpectNettingNumber(row, label, "toOrdersQty", stock.toOrdersGoodQty, failures);
    oExpectNettingNumber(row, label, "leftQty", stock.leftGoodQty, failures);
    oExpectNettingText(row, label, "productId", stock.productId, failures);
    oExpectNettingNumber(row, label, "safetyQty", stock.safetyGoodQty, failures);
    oExpectNettingNumber(row, label, "targetQty", stock.targetGoodQty, failures);
    oExpectNettingNumber(row, label, "allowanceQty", stock.allowanceGoodQty, failures);
    oExpectNettingNumber(row, label, "minToMakeQty", stock.minToMakeGoodQty, failures);
    oExpectNettingNumber(row, label, "targetToMakeQty", stock.targetToMakeGoodQty, failures);
    oExpectNettingNumber(row, label, "maxToMakeQty", stock.maxToMakeGoodQty, failures);
    oExpectNettingNumber(row, label, "stockJobQty", stock.stockTargetToMakeGoodQty, failures);
    oExpectNettingText(row, label, "jobId", stock.stockJobId, failures);
    // Presence of asOf is itself an expectation: stating it claims that the stock was counted,
    // leaving it out claims that it was not. It is thus the one member a stock row may omit
    // without a failure for a missing value.
    if (gFindJsonMember(row, "asOf") != nullptr) {
        oExpectBool(label + L".asOf: the stock object states a count date", stock.qCounted, true, failures);
        // Without a count the line above has already failed, so the date is not compared a second
        // time.
        if (stock.qCounted) oExpectNettingText(row, label, "asOf", stock.asOf, failures);
    } else {
        oExpectBool(label + L".asOf: the stock object states no count date", stock.qCounted, false, failures);
    }
}

}  // namespace

void oExpectNettingRecord(const TqCliScheduleCase& scheduleCase, TqCliErrorList& failures) {
    const auto found = scheduleCase.expectBlocks.find("netting");
    if (found == scheduleCase.expectBlocks.end()) return;
    const std::string& raw = found->second;
    const TzNettingRecord& record = scheduleCase.problem.netting;
    // A stated null expects that no record was derived, which differs from leaving the block out,
    // where nothing is checked.
    if (raw == "null") {
        oExpectBool(kNettingNoRecord, record.qDerived, false, failures);
        return;
    }
    const TqSchedulerJsonObject block(raw, false);
    // Validity is tested ahead of the record, so a malformed block is named as such even when no
    // record was derived.
    if (!block.qValid) {
        failures.push_back(L"expect.netting must be an object or null");
        return;
    }
    if (!record.qDerived) {
        failures.push_back(kNettingNoRecord);
        return;
    }
    oExpectNettingKeysOnce(block, L"expect.netting", failures);
    oExpectMachineMembers(raw, {"orders", "stock"}, L"expect.netting", failures);

    std::vector<std::string> orders;
    if (qNettingRows(block, "orders", record.orders.size(), orders, failures)) {
        for (std::size_t i = 0; i < orders.size(); ++i) {
            oExpectNettingOrder(orders[i], gNettingRowLabel("orders", i), record.orders[i], failures);
        }
    }
    std::vector<std::string> stock;
    // The stock list is checked whatever became of the orders, so a wrong order count does not
    // hide differences in stock.
    if (qNettingRows(block, "stock", record.stock.size(), stock, failures)) {
        for (std::size_t i = 0; i < stock.size(); ++i) {
            oExpectNettingStock(stock[i], gNettingRowLabel("stock", i), record.stock[i], failures);
        }
    }
}

}  // namespace zarncli
