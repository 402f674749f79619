/*
 * Reads the products and the netting section of a problem and turns them into jobs. Reading is
 * strict: the first broken rule adds one issue, and false is passed up to the entry point, which
 * stops there. oApplySchedulerNetting first makes sure that exactly one netting object is stated,
 * then has products and orders read into the problem, and last runs the derivation on them. Jobs
 * and the netting result are stored when the derivation reports no diagnostics.
 */
#include "scheduler/problem/netting_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/demand/netting_derivation.h"
#include "scheduler/problem/yield_attribute_readers.h"

namespace zarncli {

namespace {

// These lists are the whole accepted vocabulary. A member missing from them is refused before its
// value is looked at, so a new member needs an entry here as well as a read below.
const std::vector<std::string_view> kNettingMembers{"orders"};
const std::vector<std::string_view> kProductMembers{"productId", "name", "moldId", "stockRule", "heldSince"};
const std::vector<std::string_view> kStockRuleMembers{"safetyQty", "targetQty", "allowanceQty"};
const std::vector<std::string_view> kOrderMembers{"orderId",    "number",  "customer",         "productId",
                                                  "orderedQty", "dueDate", "priority",         "minQty",
                                                  "maxQty",     "closed",  "allowedMachineIds"};
// As a minimum this switches the lower limit off, since no 32-bit value lies below it.
constexpr std::int32_t kNoMinimum = std::numeric_limits<std::int32_t>::min();

// Paths grow from the outside in, unlike those of range errors: the caller passes "products[0]"
// and the result is "products[0].stockRule".
std::string gMemberPath(const std::string& path, std::string_view key) { return path + "." + std::string(key); }

std::string gNettingItemPath(std::string_view list, std::size_t index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}

// The member's value when present and of a string kind; adds the shared string sentences.
const TqServeJsonMember* gStringMember(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object,
                                       std::string_view key, const std::string& path, bool qRequired, bool& qAccepted) {
    // A null result has two meanings, and qAccepted separates them: true for an optional member
    // that is absent, false when an issue has been added.
    qAccepted = true;
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    if (member == nullptr) {
        if (qRequired) {
            oAddSchedulerNettingIssue(issues, gMemberPath(path, key), L"is required.");
            qAccepted = false;
        }
        return nullptr;
    }
    if (member->value.kind != TqServeJsonKind::String) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, key), L"must be a string.");
        qAccepted = false;
        return nullptr;
    }
    return member;
}

bool qObjectItem(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& owner, const TqServeJsonValue& item,
                 const std::string& path, TqSchedulerJsonObject& out) {
    if (item.kind != TqServeJsonKind::Object) {
        oAddSchedulerNettingIssue(issues, path, L"must be an object.");
        return false;
    }
    // The item's offsets point into the text of `owner`, so `owner` must be the object whose
    // reader produced the item.
    out = TqSchedulerJsonObject(gJsonValueText(owner, item), true);
    return true;
}

bool qReadStockRule(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& product,
                    const std::string& productPath, TzNettingProduct& out) {
    const TqServeJsonMember* member = gFindJsonMember(product, "stockRule");
    // The stock rule is optional; without it the product keeps its default and is accepted.
    if (member == nullptr) return true;
    const std::string path = gMemberPath(productPath, "stockRule");
    TqSchedulerJsonObject rule;
    if (!qObjectItem(issues, product, member->value, path, rule)) return false;
    // Read into a local record, so a rule that fails halfway leaves the product's own rule
    // unchanged.
    TzStockRule stock;
    // The chain stops at the first failure, which keeps it to one issue. Unknown and repeated
    // members are checked first, so they are reported ahead of a bad value.
    if (!qSchedulerNettingMembers(issues, rule, kStockRuleMembers, path) ||
        !qSchedulerNettingWhole(issues, rule, "safetyQty", path, true, 0, stock.safetyQty) ||
        !qSchedulerNettingWhole(issues, rule, "targetQty", path, true, 0, stock.targetQty) ||
        !qSchedulerNettingWhole(issues, rule, "allowanceQty", path, true, 0, stock.allowanceQty)) {
        return false;
    }
    // Equal quantities are accepted: 40 with a target of 40 passes, 50 with 40 is refused under
    // safetyQty.
    if (stock.safetyQty > stock.targetQty) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, "safetyQty"), L"must not exceed targetQty.");
        return false;
    }
    out.stockRule = stock;
    return true;
}

bool qReadProduct(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& problemObject,
                  const TqServeJsonValue& item, const std::string& path, TzNettingProduct& product) {
    TqSchedulerJsonObject object;
    if (!qObjectItem(issues, problemObject, item, path, object)) return false;
    if (!qSchedulerNettingMembers(issues, object, kProductMembers, path) ||
        !qSchedulerNettingId(issues, object, "productId", path, product.productId) ||
        !qSchedulerNettingText(issues, object, "name", path, true, product.name) ||
        !qSchedulerNettingId(issues, object, "moldId", path, product.moldId) ||
        !qSchedulerNettingText(issues, object, "heldSince", path, true, product.heldSince)) {
        return false;
    }
    // Runs after the chain, when the text is known to be present and not empty; the issue then
    // concerns the date itself.
    if (!qDateWritten(product.heldSince)) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, "heldSince"), L"must be a calendar date.");
        return false;
    }
    return qReadStockRule(issues, object, path, product);
}

bool qReadAllowedMachineIds(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object,
                            const std::string& path, TzNettingOrder& order) {
    const TqServeJsonMember* member = gFindJsonMember(object, "allowedMachineIds");
    if (member == nullptr) return true;
    // Every defect of the list, from a wrong kind to a repeated id, clears this flag and ends in
    // the same single issue below.
    bool qValid = member->value.kind == TqServeJsonKind::Array;
    std::vector<std::wstring> ids;
    if (qValid) {
        for (const TqServeJsonValue& item : object.reader.gArrayItems(member->value)) {
            if (item.kind != TqServeJsonKind::String) {
                qValid = false;
                break;
            }
            std::wstring id = gJsonMemberString(object, item);
            // The id is compared with those accepted before it, so ["M1", "M2", "M1"] fails at its
            // third item.
            if (id.empty() || qDuplicateText(ids, id)) {
                qValid = false;
                break;
            }
            ids.push_back(std::move(id));
        }
    }
    // An empty list is refused too; an order that names no machines has to leave the member out.
    if (!qValid || ids.empty()) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, "allowedMachineIds"),
                                  L"must be a non-empty list of distinct machine ids.");
        return false;
    }
    order.allowedMachineIds = std::move(ids);
    // Records that the list was stated, which the derived jobs carry in a flag of the same name.
    order.qAllowedMachineIds = true;
    return true;
}

bool qReadOrder(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& netting, const TqServeJsonValue& item,
                const std::string& path, TzNettingOrder& order) {
    TqSchedulerJsonObject object;
    if (!qObjectItem(issues, netting, item, path, object)) return false;
    // The customer is checked as a text but not kept in the order.
    std::wstring customer;
    // orderedQty must be at least 1, while priority may be any 32-bit whole number, negative ones
    // included, and keeps its default when absent.
    if (!qSchedulerNettingMembers(issues, object, kOrderMembers, path) ||
        !qSchedulerNettingId(issues, object, "orderId", path, order.orderId) ||
        !qSchedulerNettingText(issues, object, "number", path, true, order.number) ||
        !qSchedulerNettingText(issues, object, "customer", path, false, customer) ||
        !qSchedulerNettingId(issues, object, "productId", path, order.productId) ||
        !qSchedulerNettingWhole(issues, object, "orderedQty", path, true, 1, order.orderedQty) ||
        !qSchedulerNettingText(issues, object, "dueDate", path, true, order.dueDate) ||
        !qSchedulerNettingWhole(issues, object, "priority", path, false, kNoMinimum, order.priority)) {
        return false;
    }
    if (const TqServeJsonMember* closed = gFindJsonMember(object, "closed")) {
        if (closed->value.kind != TqServeJsonKind::Boolean) {
            oAddSchedulerNettingIssue(issues, gMemberPath(path, "closed"), L"must be a boolean.");
            return false;
        }
        // The kind is already known to be boolean, so the value is either true or false and its
        // first four bytes decide.
        order.closed = object.text.compare(closed->value.begin, 4, "true") == 0;
    }
    // Both limits start at the ordered quantity, and an absent member leaves that value alone. An
    // order of 100 that states only a maxQty of 120 gets 100 to 120. The assignments must
    // therefore come after orderedQty is read and before the two optional reads.
    order.minQty = order.orderedQty;
    order.maxQty = order.orderedQty;
    return qSchedulerNettingWhole(issues, object, "minQty", path, false, kNoMinimum, order.minQty) &&
           qSchedulerNettingWhole(issues, object, "maxQty", path, false, kNoMinimum, order.maxQty) &&
           qReadAllowedMachineIds(issues, object, path, order);
}

}  // namespace

// The sentence follows the path after a blank, so it has to start with a verb: "products[0].name"
// and "is required." make one statement.
void oAddSchedulerNettingIssue(std::vector<TzDiagnostic>& issues, const std::string& path, std::wstring_view sentence) {
    oAddSchedulerDeclarationIssue(issues, L"NETTING_MEMBER_INVALID",
                                  gWideFromUtf8(path) + L" " + std::wstring(sentence), L"");
}

bool qSchedulerNettingMembers(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object,
                              const std::vector<std::string_view>& allowedKeys, const std::string& path) {
    std::set<std::string> seen;
    for (const TqServeJsonMember& member : object.members) {
        std::string key = gJsonStringAt(object.text, member.keyOffset);
        if (std::find(allowedKeys.begin(), allowedKeys.end(), key) == allowedKeys.end()) {
            oAddSchedulerNettingIssue(issues, gMemberPath(path, key), L"is not a member of the netting section.");
            return false;
        }
        // insert reports false for a key already seen. Lookups take the first member of a name, so
        // without this test a second value would be ignored without notice.
        if (!seen.insert(key).second) {
            oAddSchedulerNettingIssue(issues, gMemberPath(path, key), L"is stated more than once.");
            return false;
        }
    }
    return true;
}

bool qSchedulerNettingList(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object, std::string_view key,
                           const std::string& path, std::vector<TqServeJsonValue>& items) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    // An absent list is accepted and leaves `items` as passed in, so a caller starting with an
    // empty vector simply reads no items. A caller that needs the list has to test for it first.
    if (member == nullptr) return true;
    if (member->value.kind != TqServeJsonKind::Array) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, key), L"must be a list.");
        return false;
    }
    items = object.reader.gArrayItems(member->value);
    return true;
}

bool qSchedulerNettingId(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object, std::string_view key,
                         const std::string& path, std::wstring& out) {
    bool qAccepted = true;
    const TqServeJsonMember* member = gStringMember(issues, object, key, path, true, qAccepted);
    // The id is asked for as required, so a null member has already been reported and this returns
    // false.
    if (member == nullptr) return qAccepted;
    std::wstring id = gJsonMemberString(object, member->value);
    // Wide text holds one character per element, so this counts decoded characters.
    if (id.empty() || id.size() > 128) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, key), L"must contain 1 to 128 characters.");
        return false;
    }
    out = std::move(id);
    return true;
}

bool qSchedulerNettingText(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object, std::string_view key,
                           const std::string& path, bool qRequired, std::wstring& out) {
    bool qAccepted = true;
    const TqServeJsonMember* member = gStringMember(issues, object, key, path, qRequired, qAccepted);
    // Returns true for an absent optional text, with `out` unchanged, and false when an issue has
    // been added.
    if (member == nullptr) return qAccepted;
    std::wstring text = gJsonMemberString(object, member->value);
    // Applies to optional texts as well: a customer may be left out, but a stated one may not be
    // empty.
    if (text.empty()) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, key), L"must not be empty.");
        return false;
    }
    out = std::move(text);
    return true;
}

bool qSchedulerNettingWhole(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object,
                            std::string_view key, const std::string& path, bool qRequired, std::int32_t minimum,
                            std::int32_t& out) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    if (member == nullptr) {
        // An absent optional number leaves `out` alone, so callers can put a default there
        // beforehand.
        if (!qRequired) return true;
        oAddSchedulerNettingIssue(issues, gMemberPath(path, key), L"is required.");
        return false;
    }
    double value = 0;
    // The order matters: the kind is tested before the number is read, and the range before the
    // conversion below, because converting a double outside the 32-bit range is undefined. Both
    // limits are exact as doubles. A value of 3.0 passes as 3, while 3.5 differs from its
    // truncated value and is refused.
    if (member->value.kind != TqServeJsonKind::Number || !qSchedulerJsonNumber(object, member->value, value) ||
        value < -2147483648.0 || value > 2147483647.0 || value != std::trunc(value)) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, key),
                                  L"must be a finite whole JSON number in the native integer range.");
        return false;
    }
    const auto whole = static_cast<std::int32_t>(value);
    // With a minimum of 1, an orderedQty of 0 ends in "must be at least 1."
    if (whole < minimum) {
        oAddSchedulerNettingIssue(issues, gMemberPath(path, key),
                                  L"must be at least " + std::to_wstring(minimum) + L".");
        return false;
    }
    out = whole;
    return true;
}

bool qSchedulerNettingFromJson(std::string_view nettingText, const TqSchedulerJsonObject& problemObject,
                               TzProblem& problem) {
    std::vector<TzDiagnostic>& issues = problem.declarationIssues;
    const TqSchedulerJsonObject netting{std::string(nettingText), true};
    if (!qSchedulerNettingMembers(issues, netting, kNettingMembers, "netting")) return false;
    // Products belong to the problem object, not to the netting section. The list reader would
    // accept their absence, so it is refused here; an empty list passes.
    if (gFindJsonMember(problemObject, "products") == nullptr) {
        oAddSchedulerNettingIssue(issues, "products", L"is required.");
        return false;
    }
    std::vector<TqServeJsonValue> productItems;
    if (!qSchedulerNettingList(issues, problemObject, "products", "problem", productItems)) return false;
    for (std::size_t i = 0; i < productItems.size(); ++i) {
        TzNettingProduct product;
        if (!qReadProduct(issues, problemObject, productItems[i], gNettingItemPath("products", i), product)) return false;
        // Each product is added once it has been read completely, so the list holds no half-read
        // item even if a later one fails.
        problem.products.push_back(std::move(product));
    }
    std::vector<TqServeJsonValue> orderItems;
    // Orders may be absent, which leaves none to read. Their issues carry paths such as
    // netting.orders[3].orderId.
    if (!qSchedulerNettingList(issues, netting, "orders", "netting", orderItems)) return false;
    for (std::size_t i = 0; i < orderItems.size(); ++i) {
        TzNettingOrder order;
        if (!qReadOrder(issues, netting, orderItems[i], gNettingItemPath("netting.orders", i), order)) return false;
        problem.orders.push_back(std::move(order));
    }
    return true;
}

void oApplySchedulerNetting(TzProblem& problem, const TqSchedulerJsonObject& problemObject) {
    // All members of that name are collected because a lookup would return the first and hide a
    // repetition. The pointers refer to problemObject.members, which is not changed here.
    std::vector<const TqServeJsonMember*> nettingMembers;
    for (const TqServeJsonMember& member : problemObject.members) {
        if (gJsonStringAt(problemObject.text, member.keyOffset) == "netting") nettingMembers.push_back(&member);
    }
    // Stays null when the section can be read. The tests build on each other: element 0 is looked
    // at once the list is known to hold exactly one member.
    const wchar_t* unreadable = nullptr;
    if (nettingMembers.empty()) {
        unreadable = L"netting is required.";
    } else if (nettingMembers.size() > 1) {
        unreadable = L"The problem states netting more than once.";
    } else if (nettingMembers[0]->value.kind != TqServeJsonKind::Object) {
        unreadable = L"netting must be an object.";
    }
    if (unreadable != nullptr) {
        oAddSchedulerDeclarationIssue(problem.declarationIssues, L"NETTING_UNREADABLE", unreadable, L"");
        return;
    }
    if (!qSchedulerNettingFromJson(gJsonValueText(problemObject, nettingMembers[0]->value), problemObject, problem)) {
        // Drops the orders read before the failure, so no partial list remains. Products already
        // added stay in the problem.
        problem.orders.clear();
        return;
    }
    // Takes the whole problem, so products and orders must be stored before this call.
    TzNettingDerivation derivation = gNettingDerivation(problem);
    if (!derivation.diagnostics.empty()) {
        // Passes on the first diagnostic alone and returns, which leaves the problem without
        // derived jobs or a netting result.
        problem.declarationIssues.push_back(std::move(derivation.diagnostics.front()));
        return;
    }
    problem.netting = std::move(derivation.netting);
    for (TzJob& job : derivation.jobs) {
        // Must be read before the job is moved from. One job with stated machines is enough to set
        // the problem's flag, and nothing here clears it.
        if (job.qAllowedMachineIds) problem.qJobMachinesStated = true;
        problem.jobs.push_back(std::move(job));
    }
}

}  // namespace zarncli
