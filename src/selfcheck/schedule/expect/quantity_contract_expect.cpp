/*
 * Compares the figures a case states about demand with the answer, in two passes over differently
 * trimmed copies of the expect text. The first pass checks score and summary totals and the
 * diagnostic codes that must be absent. The second runs only if the case names products or owners:
 * it works out the quantity state from the first candidate's machine days and looks each row up in
 * it. One state object carries those quantities, the accounts inside them and the start-by reports
 * through all rows.
 */
#include "selfcheck/schedule/expect/quantity_contract_expect.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json_scanners.h"
#include "foundation/scheduler_json.h"
#include "foundation/utf8.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/demand/start_by_days.h"
#include "selfcheck/schedule/expect/expect_json.h"
#include "selfcheck/schedule/expect/expect_text_pieces.h"
#include "selfcheck/schedule/expect/machine_expectation_rows.h"
#include "selfcheck/schedule/expect/process_number_expect.h"

namespace zarncli {
namespace {

struct TqQuantityScalar {
    const char* key;
    std::int64_t actual;
};

// Pairs each key a case may state with its value in this answer. Some keys differ from the field
// they read: "totalDemandCoveredQty" is compared with totalDemandCoveredGoodQty. A new total needs
// only a new row here, provided its key does not also occur in a block that is left in the trimmed
// text.
std::vector<TqQuantityScalar> gQuantityScalars(const TzResult& answer) {
    const TzScore& s = answer.score;
    const TzResultSummary& m = answer.summary;
    return {
        {"scoreValue", s.scoreValue},
        {"totalDemandCoveredQty", s.totalDemandCoveredGoodQty},
        {"requiredDemandCoveredQty", s.requiredDemandCoveredGoodQty},
        {"deferrableDemandCoveredQty", s.deferrableDemandCoveredGoodQty},
        {"cycleSlotCount", s.cycleSlotCount},
        {"armLoadCount", s.armLoadCount},
        {"moldChangeoverCount", s.moldChangeoverCount},
        {"setupPersistenceCount", s.setupPersistenceCount},
        {"abstractCandidateCount", s.abstractCandidateCount},
        {"layoutBackedCandidateCount", s.layoutBackedCandidateCount},
        {"rejectedCandidateCount", s.rejectedCandidateCount},
        {"layoutFeasibilityConfidencePct", s.layoutFeasibilityConfidencePct},
        {"surplusGoodQty", m.surplusGoodQty},
        {"unmetRequiredGoodQty", m.unmetRequiredGoodQty},
        {"lateRequiredGoodQty", m.lateRequiredGoodQty},
        {"lateRequiredPieceDays", m.lateRequiredPieceDays},
        {"wantedShortGoodQty", m.wantedShortGoodQty},
        {"belowTargetGoodQty", m.belowTargetGoodQty},
        {"openedMachineDayCount", m.openedMachineDayCount},
    };
}

// The owner quantity members in byte order of their keys, the order they are compared in.
struct TqOwnerQuantity {
    const char* key;
    // A plain function pointer, so each lambda in the table must stay without captures.
    std::int64_t (*actual)(const TzJobAccount&);
};

// One row per quantity an owner may state. All but "notPlacedGoodQty" read a field directly; that
// one is the target less the planned quantity, never below zero: target 100 and planned 70 give
// 30, target 100 and planned 120 give 0.
constexpr TqOwnerQuantity kOwnerQuantities[] = {
    {"fromStockGoodQty", [](const TzJobAccount& a) { return a.fromStockGoodQty; }},
    {"lateRequiredGoodQty", [](const TzJobAccount& a) { return a.lateRequiredGoodQty; }},
    {"lateRequiredPieceDays", [](const TzJobAccount& a) { return a.lateRequiredPieceDays; }},
    {"maxToMakeGoodQty", [](const TzJobAccount& a) { return a.maxToMakeGoodQty; }},
    {"minToMakeGoodQty", [](const TzJobAccount& a) { return a.minToMakeGoodQty; }},
    {"notPlacedGoodQty",
     [](const TzJobAccount& a) { return std::max<std::int64_t>(a.targetToMakeGoodQty - a.plannedGoodQty, 0); }},
    {"plannedGoodQty", [](const TzJobAccount& a) { return a.plannedGoodQty; }},
    {"surplusGoodQty", [](const TzJobAccount& a) { return a.surplusGoodQty; }},
    {"targetToMakeGoodQty", [](const TzJobAccount& a) { return a.targetToMakeGoodQty; }},
    {"unmetRequiredGoodQty", [](const TzJobAccount& a) { return a.unmetRequiredGoodQty; }},
    {"wantedShortGoodQty", [](const TzJobAccount& a) { return a.wantedShortGoodQty; }},
};

// Serves both to find out whether a row states any start-by figure and to list the names such a
// row may use. A name added here also needs its own branch in oExpectOwnerStartBy.
const char* const kStartByMembers[] = {
    "startByReported",         "startByDate",       "startByFirstRunDate", "startByShortQty", "startByPeakDailyQty",
    "startByPlannedStartsQty", "startByFitAssumed",
};

// What one check reads of the answer, with the start-by reports worked out on first need only:
// they walk the problem's machine days for every job.
struct TqQuantityContractState {
    const TqCliScheduleCase& scheduleCase;
    TzProductQuantityMap quantities;
    // Points into the accounts held by quantities, so that map must not change once this list is
    // filled.
    std::vector<const TzJobAccount*> accounts;
    // Empty until the first row that states a start-by member; later rows reuse the same reports.
    std::optional<std::vector<TzJobStartBy>> startBy;

    const std::vector<TzJobStartBy>& gStartBy() {
        if (!startBy) startBy = gJobStartByDays(scheduleCase.problem);
        return *startBy;
    }
};

std::wstring gOwnerLabel(const std::wstring& ownerId, const char* key) { return ownerId + L"." + gWideFromUtf8(key); }

// False for an absent member as well as for null, a number or any other kind, so callers can read
// the text only after a true.
bool qQuantityStatesString(const TqSchedulerJsonObject& row, const char* key) {
    const TqServeJsonMember* member = gFindJsonMember(row, key);
    return member != nullptr && member->value.kind == TqServeJsonKind::String;
}

void oExpectOwnerStartBy(const std::string& rowText, const TqSchedulerJsonObject& row, const std::wstring& ownerId,
                         TqQuantityContractState& state, std::vector<std::string>& allowed, TqCliErrorList& failures) {
    const bool qAny = std::any_of(std::begin(kStartByMembers), std::end(kStartByMembers),
                                  [&](const char* key) { return gJsonValueOffset(rowText, key) != kJsonNpos; });
    // Leaving here avoids working out the reports. The start-by names are then not added to the
    // allowed list, which does no harm because the row holds none of them.
    if (!qAny) return;
    const std::vector<TzJobStartBy>& reports = state.gStartBy();
    const auto found =
        std::find_if(reports.begin(), reports.end(), [&](const TzJobStartBy& r) { return r.ownerId == ownerId; });
    const TzJobStartBy* report = found == reports.end() ? nullptr : &*found;
    bool flag = false;
    // A stated false expects that the owner has no report, so this is compared before the missing
    // report is treated as a failure.
    if (qJsonBool(rowText, "startByReported", flag)) {
        oExpectBool(gOwnerLabel(ownerId, "startByReported"), report != nullptr, flag, failures);
    }
    for (const char* key : kStartByMembers) {
        allowed.emplace_back(key);
        const std::string name = key;
        // The name is allowed first and only then skipped, so that members already compared or not
        // stated still count as known.
        if (name == "startByReported" || gJsonValueOffset(rowText, key) == kJsonNpos) continue;
        const std::wstring label = gOwnerLabel(ownerId, key);
        // Each stated figure fails on its own when there is no report, even if the row also states
        // "startByReported" as false.
        if (report == nullptr) {
            failures.push_back(label + L": order has no start-by report");
            continue;
        }
        if (name == "startByDate" || name == "startByFirstRunDate") {
            // Only a date given as a string is compared; null, for example, is passed over.
            if (!qQuantityStatesString(row, key)) continue;
            oExpectText(label, name == "startByDate" ? report->startByDate : report->firstRunDate,
                        gMachineExpectationText(row, key), failures);
        } else if (name == "startByFitAssumed") {
            qJsonBool(rowText, key, flag);
            oExpectBool(label, report->qFitAssumed, flag, failures);
        } else {
            std::int64_t expected = 0;
            qJsonInt64(rowText, key, expected);
            // The last value is reached by elimination: any name not handled above is compared
            // with the planned starts, so a new quantity member needs its own test here.
            const std::int64_t actual = name == "startByShortQty"       ? report->shortStartsQty
                                        : name == "startByPeakDailyQty" ? report->peakDailyStartsQty
                                                                        : report->plannedStartsQty;
            oExpectInt(label, actual, expected, failures);
        }
    }
}

// Finds the job account by owner id and compares only the members the row states. An unknown owner
// gives one failure and ends this row, not the rows after it.
void oExpectOwnerRow(const std::string& rowText, TqQuantityContractState& state, TqCliErrorList& failures) {
    const std::wstring ownerId = gOptionalJsonString(rowText, "ownerId", std::wstring());
    const auto found = std::find_if(state.accounts.begin(), state.accounts.end(),
                                    [&](const TzJobAccount* a) { return a->ownerId == ownerId; });
    if (found == state.accounts.end()) {
        failures.push_back(L"expect.owners: missing job " + ownerId);
        return;
    }
    const TzJobAccount& account = **found;
    // Collects the names this row may use. Each step below adds its own, stated or not, and the
    // list goes with the row to the member check at the end.
    std::vector<std::string> allowed = {"ownerId", "state"};
    for (const TqOwnerQuantity& quantity : kOwnerQuantities) {
        allowed.emplace_back(quantity.key);
        std::int64_t expected = 0;
        if (qJsonInt64(rowText, quantity.key, expected)) {
            oExpectInt(gOwnerLabel(ownerId, quantity.key), quantity.actual(account), expected, failures);
        }
    }
    // The number checks search the raw text; the parsed row is needed to tell a string from a
    // member of another kind.
    const TqSchedulerJsonObject row(rowText, false);
    if (qQuantityStatesString(row, "state")) {
        oExpectText(gOwnerLabel(ownerId, "state"), account.state, gMachineExpectationText(row, "state"), failures);
    }
    allowed.emplace_back("demandKind");
    if (gFindJsonMember(row, "demandKind") != nullptr) {
        // Unlike "state", which is skipped when it is no string, a demand kind of another type is
        // a failure.
        if (!qQuantityStatesString(row, "demandKind")) {
            failures.push_back(gOwnerLabel(ownerId, "demandKind") + L" must be a string");
        } else {
            // Only kind 1 reads as "stock"; every other value reads as "order".
            oExpectText(gOwnerLabel(ownerId, "demandKind"), account.demandKind == 1 ? L"stock" : L"order",
                        gMachineExpectationText(row, "demandKind"), failures);
        }
    }
    oExpectOwnerStartBy(rowText, row, ownerId, state, allowed, failures);
    oExpectMachineMembers(rowText, allowed, L"expect.owners", failures);
}

void oExpectProductRow(const std::string& rowText, const TzProductQuantityMap& quantities, TqCliErrorList& failures) {
    const std::wstring productId = gOptionalJsonString(rowText, "productId", std::wstring());
    const std::wstring label = productId + L".surplusGoodQty";
    const auto product = quantities.find(productId);
    if (product == quantities.end()) {
        // A slip in a case file names a product the answer lacks: said here, so that it does
        // not end the case before its other expectations are compared.
        failures.push_back(label + L": the answer has no such product");
        return;
    }
    std::int64_t expected = 0;
    if (qJsonInt64(rowText, "surplusGoodQty", expected)) {
        oExpectInt(label, product->second->surplusGoodQty, expected, failures);
    }
}

}  // namespace

void oExpectQuantityContract(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures) {
    // A copy, because the shared list is needed again below without these two names.
    std::vector<std::string> foreign = kScheduleExpectBlockMembers;
    foreign.insert(foreign.end(), {"owners", "products"});
    // The number search takes the first occurrence of a key in the text. Without this cut, a
    // "surplusGoodQty" inside an owner or product row could be taken for the answer's total of the
    // same name.
    const std::string scalars = gJsonWithoutRootMembers(scheduleCase.expectJson, foreign);
    for (const TqQuantityScalar& scalar : gQuantityScalars(answer)) {
        oExpectProcessNumber(scalars, scalar.key, true, scalar.actual, failures);
    }
    for (const std::wstring& code : gJsonArrayStrings(scalars, "absentDiagnosticCodes")) {
        const bool qPresent = std::any_of(answer.diagnostics.begin(), answer.diagnostics.end(),
                                          [&](const TzDiagnostic& d) { return d.code == code; });
        oExpectBool(L"diagnostic absent: " + code, qPresent, false, failures);
    }

    // Cut again from the full text, this time keeping "owners" and "products", which the scalar
    // text no longer has.
    const std::string blocks = gJsonWithoutRootMembers(scheduleCase.expectJson, kScheduleExpectBlockMembers);
    const std::vector<std::string> products = gExpectArrayObjects(blocks, "products");
    const std::vector<std::string> owners = gExpectArrayObjects(blocks, "owners");
    if (products.empty() && owners.empty()) return;

    TqQuantityContractState state{scheduleCase, {}, {}, std::nullopt};
    // For an invalid problem the quantities stay empty, so each product row and each owner row
    // below is reported as missing.
    if (answer.resultCode != TzResultCode::InvalidProblem) {
        // A static empty list lets the reference below bind to a lasting object in both cases,
        // without copying the machine days.
        static const std::vector<TzMachineDay> kNoMachineDays;
        const std::vector<TzMachineDay>& days =
            answer.factoryScheduleCands.empty() ? kNoMachineDays : answer.factoryScheduleCands.front().machineDays;
        state.quantities = gQuantityState(scheduleCase.problem, days, {});
    }
    // Must follow the assignment above, since the pointers lead into the accounts of the final
    // map.
    for (const auto& [productId, quantity] : state.quantities) {
        for (const TzJobAccount& account : quantity->accounts) state.accounts.push_back(&account);
    }
    for (const std::string& row : products) oExpectProductRow(row, state.quantities, failures);
    for (const std::string& row : owners) oExpectOwnerRow(row, state, failures);
}

}  // namespace zarncli
