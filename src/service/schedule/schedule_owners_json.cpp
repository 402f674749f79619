/*
 * Builds the owner array in one pass over the quantity map, once the exceptions are indexed by job
 * id, the orders by order id and the log lines in force by product. Each product's lateness is
 * worked out first, then every account's object is appended in pieces: base members, order members
 * where an order is found, obligations, reasons. The pieces write into one string and share one
 * open brace, so their call order shapes the JSON. The indexes hold pointers, references and views
 * into the caller's records, which must stay unchanged until the text is done.
 */
#include "service/schedule/schedule_owners_json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "scheduler/plans/log_facts.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_json_text.h"

namespace zarncli {

namespace {

void oAppendJobReasonJson(std::string& out, const TzJobException& exception) {
    out += "{\"code\":";
    oAppendJsonString(out, exception.reasonCode);
    out += ",\"message\":";
    oAppendJsonString(out, exception.message);
    out += ",\"evidenceReasonCodes\":";
    oAppendScheduleStringArrayJson(out, exception.evidenceReasonCodes);
    out += '}';
}

// The object stays open here: each piece that follows starts with a comma, and the owners loop
// writes the closing brace after the reasons.
void oAppendOwnerJson(std::string& out, const TzJobAccount& account) {
    out += "{\"ownerId\":";
    oAppendJsonString(out, account.ownerId);
    out += ",\"productId\":";
    oAppendJsonString(out, account.productId);
    out += ",\"moldId\":";
    oAppendJsonString(out, account.moldId);
    // Only 0 is an order; any other value is written as stock.
    out += account.demandKind == 0 ? ",\"demandKind\":\"order\"" : ",\"demandKind\":\"stock\"";
    oAppendJsonIntegerMembers(out, {{",\"fromStockGoodQty\":", account.fromStockGoodQty},
                                    {",\"plannedGoodQty\":", account.plannedGoodQty},
                                    {",\"minToMakeGoodQty\":", account.minToMakeGoodQty},
                                    {",\"targetToMakeGoodQty\":", account.targetToMakeGoodQty},
                                    {",\"maxToMakeGoodQty\":", account.maxToMakeGoodQty},
                                    {",\"remainingStartsQty\":", account.remainingStartsQty},
                                    {",\"notPlacedGoodQty\":", account.notPlacedGoodQty},
                                    {",\"unmetRequiredGoodQty\":", account.unmetRequiredGoodQty},
                                    {",\"lateRequiredGoodQty\":", account.lateRequiredGoodQty},
                                    {",\"lateRequiredPieceDays\":", account.lateRequiredPieceDays},
                                    {",\"wantedShortGoodQty\":", account.wantedShortGoodQty},
                                    {",\"surplusGoodQty\":", account.surplusGoodQty}});
    out += ",\"state\":";
    oAppendJsonString(out, account.state);
}

// Joins three sources: the ordered quantity and terms from the order, the delivered quantity from
// the account, and the late quantities from the lateness. The caller must pass an order and a
// lateness that belong to the account's owner.
void oAppendOrderMembers(std::string& out, const TzJobAccount& account, const TzNettingOrder& order,
                         const TzIncurredLateness& lateness) {
    oAppendJsonIntegerMembers(out, {{",\"orderedGoodQty\":", order.orderedQty},
                                    {",\"deliveredGoodQty\":", account.deliveredGoodQty},
                                    {",\"deliveredLateGoodQty\":", lateness.deliveredLateGoodQty},
                                    {",\"producedLateGoodQty\":", lateness.producedLateGoodQty},
                                    {",\"producedDateUnknownGoodQty\":", lateness.producedDateUnknownGoodQty}});
    out += ",\"closed\":";
    oAppendJsonTruth(out, order.closed);
    out += ",\"dueDate\":";
    oAppendJsonString(out, order.dueDate);
    out += ",\"priority\":";
    oAppendJsonInteger(out, order.priority);
    // Without the flag the key is left out altogether, so an empty array appears only for an order
    // that carries the flag with an empty list.
    if (order.qAllowedMachineIds) {
        out += ",\"allowedMachineIds\":";
        oAppendScheduleStringArrayJson(out, order.allowedMachineIds);
    }
}

// An owner that cannot be placed in this plan is not short in any obligation of it.
void oAppendObligationJson(std::string& out, const TzObligation& obligation, bool qNotPlaceable) {
    // Kinds up to 2 are required and higher ones wanted, and the side that does not apply gets 0.
    // With goodQty 500 and remainingGoodQty 120, kind 1 gives required 500, unmet 120, wanted 0
    // and wanted short 0; kind 3 gives required 0, unmet 0, wanted 500 and wanted short 120.
    const bool qRequired = obligation.kind <= 2;
    // Only the shortage is zeroed for an owner that cannot be placed; its asked, planned and late
    // quantities are still written as stored.
    const std::int64_t shortGoodQty = qNotPlaceable ? 0 : obligation.remainingGoodQty;
    out += "{\"dueDate\":";
    oAppendJsonString(out, obligation.dueDate);
    oAppendJsonIntegerMembers(out, {{",\"requiredGoodQty\":", qRequired ? obligation.goodQty : 0},
                                    {",\"wantedGoodQty\":", qRequired ? 0 : obligation.goodQty},
                                    {",\"fromStockGoodQty\":", obligation.fromStockGoodQty},
                                    {",\"plannedGoodQty\":", obligation.plannedGoodQty},
                                    {",\"unmetRequiredGoodQty\":", qRequired ? shortGoodQty : 0},
                                    {",\"lateRequiredGoodQty\":", obligation.lateRequiredGoodQty},
                                    {",\"lateRequiredPieceDays\":", obligation.lateRequiredPieceDays},
                                    {",\"wantedShortGoodQty\":", qRequired ? 0 : shortGoodQty}});
    out += '}';
}

// Picks this owner's obligations out of the whole product's list, in stored order, and writes an
// empty array when it has none.
void oAppendObligationsJson(std::string& out, const TzProductQuantity& quantity, const TzJobAccount& account) {
    out += ",\"obligations\":[";
    bool qFirst = true;
    for (const TzObligation& obligation : quantity.obligations) {
        // The match is by owner id, not by index, so accounts of one product that share an owner
        // id would each show the obligations of both. An accountIndex past the accounts makes at()
        // throw.
        if (quantity.accounts.at(obligation.accountIndex).ownerId != account.ownerId) continue;
        if (!qFirst) out += ',';
        qFirst = false;
        oAppendObligationJson(out, obligation, account.qNotPlaceable);
    }
    out += ']';
}

// The exceptions of each job id in stored order, so that each owner finds its reasons at once
// instead of walking every exception of the schedule.
using TzReasonsById = std::unordered_map<std::wstring, std::vector<const TzJobException*>>;

// The lists point into the exceptions vector, so it must not be changed or freed while the index
// is in use.
TzReasonsById gReasonsById(const std::vector<TzJobException>& exceptions) {
    TzReasonsById reasons;
    for (const TzJobException& exception : exceptions) reasons[exception.jobId].push_back(&exception);
    return reasons;
}

// An owner without exceptions still gets an array, so the "reasons" key always has a value after
// it.
void oAppendOwnerReasonsJson(std::string& out, const TzReasonsById& reasons, const std::wstring& ownerId) {
    const auto found = reasons.find(ownerId);
    if (found == reasons.end()) {
        out += "[]";
        return;
    }
    oAppendJsonArray(out, found->second, [](std::string& text, const TzJobException* exception) {
        oAppendJobReasonJson(text, *exception);
    });
}

// The first order of each order id.
std::unordered_map<std::wstring, const TzNettingOrder*> gOrdersById(const TzProblem& problem) {
    std::unordered_map<std::wstring, const TzNettingOrder*> orders;
    orders.reserve(problem.orders.size());
    // emplace leaves an entry that is already there alone, which is what makes the first of two
    // orders with the same id win.
    for (const TzNettingOrder& order : problem.orders) orders.emplace(order.orderId, &order);
    return orders;
}

// The lateness of the product's order owners. An order account that points past the problem's
// orders (a record no quantity state makes) is shown to the lateness as a stock owner, so that
// it is not asked for an order it has not got.
std::map<std::wstring, TzIncurredLateness> gProductLateness(const TzProblem& problem, const TzProductQuantity& quantity,
                                                            const TzLogLinesInForce& lines,
                                                            const TzIncurredLatenessSource& latenessOf) {
    const auto qOutside = [&problem](const TzJobAccount& account) {
        return account.demandKind == 0 && account.orderIndex >= problem.orders.size();
    };
    bool qAnyOutside = false;
    for (const TzJobAccount& account : quantity.accounts) qAnyOutside = qAnyOutside || qOutside(account);
    // With no account to disguise, the quantity is passed on as it is and no copy is made.
    if (!qAnyOutside) return latenessOf(problem, quantity, lines);
    // Only this copy is altered. The owners loop goes on reading the original account, so the
    // disguised owner is still written as an order.
    TzProductQuantity shown = quantity;
    for (TzJobAccount& account : shown.accounts) {
        if (qOutside(account)) account.demandKind = 1;
    }
    return latenessOf(problem, shown, lines);
}

// The lines in force that can change each product's incurred lateness, in log order, by
// product id: the counts, deliveries and cycles that name the product, and the deliveries to
// its orders whatever product they name. Each product then reads its own lines, not the whole
// log.
using TzLinesByProduct = std::unordered_map<std::wstring_view, TzLogLinesInForce>;

// A line that names the product more than once is read once.
void oAddLine(TzLogLinesInForce& lines, const TzProductionLogLine& line) {
    // Comparing with the last entry is enough because lines arrive one at a time in log order, so
    // a repeat of a line directly follows itself. The test is by address: two separate lines with
    // equal contents are both kept.
    if (lines.empty() || &lines.back().get() != &line) lines.emplace_back(line);
}

// Uses find rather than operator[], so a line that names a product outside the quantity state is
// dropped instead of creating a list for it.
void oAddLine(TzLinesByProduct& byProduct, std::wstring_view productId, const TzProductionLogLine& line) {
    const auto found = byProduct.find(productId);
    if (found != byProduct.end()) oAddLine(found->second, line);
}

TzLinesByProduct gLinesByProduct(const TzProblem& problem, const TzProductQuantityMap& quantities) {
    TzLinesByProduct byProduct;
    // Map entries do not move when the map grows, so each order keeps its products' lists.
    std::unordered_map<std::wstring_view, std::vector<TzLogLinesInForce*>> orderProducts;
    for (const auto& [productId, entry] : quantities) {
        if (entry == nullptr) continue;
        // Creates the product's list even if no line will ever reach it; the owners loop relies on
        // that when it reads the list with at(). The key is a view into the entry's own productId.
        TzLogLinesInForce* own = &byProduct[entry->productId];
        for (const TzJobAccount& account : entry->accounts) {
            // An order with accounts in several products collects one list for each, and its
            // deliveries go to all of them.
            if (account.demandKind == 0) orderProducts[account.ownerId].push_back(own);
        }
    }
    for (const TzProductionLogLine& line : gProductionLogInForce(problem.productionLog)) {
        if (line.kind == L"count") {
            oAddLine(byProduct, line.productId, line);
        } else if (line.kind == L"delivery") {
            // A delivery that names product B for an order held by product A goes to both lists.
            // If it names A itself, the second add finds the line already last and skips it.
            oAddLine(byProduct, line.productId, line);
            const auto products = orderProducts.find(line.orderId);
            if (products == orderProducts.end()) continue;
            for (TzLogLinesInForce* lines : products->second) oAddLine(*lines, line);
        } else if (line.kind == L"cycles") {
            // One cycles line can report several products and is added to the list of each one
            // that is in the quantity state.
            for (const TzReportedProduct& product : line.products) oAddLine(byProduct, product.productId, line);
        }
    }
    return byProduct;
}

// The fixed keys and numbers of an owner take less than these allowances; the texts are
// counted, the reasons once for every exception.
std::size_t gOwnersRoom(const TzProductQuantityMap& quantities, const std::vector<TzJobException>& exceptions) {
    // Starts with the two array brackets. An account with two obligations then adds 640 + 2 * 288
    // = 1216 plus its texts. The sum only sizes the reservation: a longer text, for instance from
    // many allowed machine ids, makes the string grow and stays correct.
    std::size_t room = 2;
    for (const auto& [productId, entry] : quantities) {
        if (entry == nullptr) continue;
        for (const TzJobAccount& account : entry->accounts) {
            room += 640 + gJsonTextRoom(account.ownerId) + gJsonTextRoom(account.productId) +
                    gJsonTextRoom(account.moldId) + gJsonTextRoom(account.state);
        }
        for (const TzObligation& obligation : entry->obligations) room += 288 + gJsonTextRoom(obligation.dueDate);
    }
    for (const TzJobException& exception : exceptions) {
        room += 48 + gJsonTextRoom(exception.reasonCode) + gJsonTextRoom(exception.message) +
                gJsonTextsRoom(exception.evidenceReasonCodes);
    }
    return room;
}

}  // namespace

// Scans the list directly, since an index would not pay off for a single id. Each element has the
// same form as in an owner's "reasons", and no match gives an empty array.
std::string gServeScheduleJobReasonsJson(const std::vector<TzJobException>& exceptions, const std::wstring& id) {
    std::string out = "[";
    bool qFirst = true;
    for (const TzJobException& exception : exceptions) {
        if (exception.jobId != id) continue;
        if (!qFirst) out += ',';
        qFirst = false;
        oAppendJobReasonJson(out, exception);
    }
    out += ']';
    return out;
}

std::string gServeScheduleOwnerJson(const TzJobAccount& account) { return gJsonText(account, oAppendOwnerJson); }

std::string gServeScheduleOwnersJson(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                     const std::vector<TzJobException>& exceptions) {
    // Each product's first declaration, found once for all of them.
    std::unordered_map<std::wstring_view, const TzNettingProduct*> declared;
    for (const TzNettingProduct& product : problem.products) declared.emplace(product.productId, &product);
    // The lambda borrows the map by reference, which holds because the call it is passed to
    // finishes before the map goes out of scope.
    return gServeScheduleOwnersJson(
        problem, quantities, exceptions,
        [&declared](const TzProblem& problem, const TzProductQuantity& quantity, const TzLogLinesInForce& lines) {
            const auto found = declared.find(quantity.productId);
            // A product that the problem does not declare is passed as a null declaration rather
            // than left out.
            return gIncurredLateness(problem, quantity, found == declared.end() ? nullptr : found->second, lines);
        });
}

std::string gServeScheduleOwnersJson(const TzProblem& problem, const TzProductQuantityMap& quantities,
                                     const std::vector<TzJobException>& exceptions,
                                     const TzIncurredLatenessSource& latenessOf) {
    const TzReasonsById reasons = gReasonsById(exceptions);
    const auto orders = gOrdersById(problem);
    const TzLinesByProduct lines = gLinesByProduct(problem, quantities);
    std::string out;
    out.reserve(gOwnersRoom(quantities, exceptions));
    out += '[';
    // Lives outside the product loop because the array is flat: the first owner of a later product
    // needs a comma too.
    bool qFirst = true;
    for (const auto& [productId, entry] : quantities) {
        if (entry == nullptr) continue;
        const TzProductQuantity& quantity = *entry;
        // Asked once per product, before its accounts, and then shared by all of them.
        const std::map<std::wstring, TzIncurredLateness> lateness =
            gProductLateness(problem, quantity, lines.at(quantity.productId), latenessOf);
        for (const TzJobAccount& account : quantity.accounts) {
            if (!qFirst) out += ',';
            qFirst = false;
            oAppendOwnerJson(out, account);
            if (account.demandKind == 0) {
                const auto order = orders.find(account.ownerId);
                if (order != orders.end())
                    oAppendOrderMembers(out, account, *order->second, lateness.at(account.ownerId));
            }
            oAppendObligationsJson(out, quantity, account);
            out += ",\"reasons\":";
            oAppendOwnerReasonsJson(out, reasons, account.ownerId);
            // Closes the brace that oAppendOwnerJson opened.
            out += '}';
        }
    }
    out += ']';
    return out;
}

}  // namespace zarncli
