/*
 * Compares the loads of a candidate and the job exceptions of an answer with the case's expected
 * JSON rows. Loads are flattened from days, slots and arms into one sorted list and matched with
 * the rows by position, so rows must be written in that order; job exceptions are found by job id,
 * in any order. Differences are appended as failures and checking goes on, while a missing or
 * non-integer startsQty throws and ends it.
 */
#include "selfcheck/schedule/expect/machine_base_expect.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/json_scanners.h"
#include "foundation/scheduler_json.h"
#include "selfcheck/schedule/expect/machine_expectation_rows.h"

namespace zarncli {
namespace {

// Borrows the date, machine id and load from the candidate instead of copying them, so entries
// must not outlive the candidate or any change to its vectors.
struct TqLoadProductsEntry {
    const std::wstring* date = nullptr;
    const std::wstring* machineId = nullptr;
    std::int32_t cycleIndex = 0;
    const TzArmLoad* load = nullptr;
};

// Orders by date, machine, arm and then cycle, so all cycles of one arm stand together: A/1, A/2,
// B/1 and not A/1, B/1, A/2. Ids compare as text, which puts "M10" before "M2".
std::vector<TqLoadProductsEntry> gSortedLoadEntries(const TzFactoryScheduleCand& candidate) {
    std::vector<TqLoadProductsEntry> entries;
    for (const TzMachineDay& day : candidate.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads)
                entries.push_back({&day.date, &day.machineId, slot.cycleIndex, &load});
        }
    }
    // Stable, so that two loads of one arm in one cycle keep the candidate's order.
    std::stable_sort(entries.begin(), entries.end(), [](const TqLoadProductsEntry& a, const TqLoadProductsEntry& b) {
        return std::tie(*a.date, *a.machineId, a.load->armId, a.cycleIndex) <
               std::tie(*b.date, *b.machineId, b.load->armId, b.cycleIndex);
    });
    return entries;
}

void oExpectLoadProductRows(const TzArmLoad& load, const std::vector<std::string>& rows, TqCliErrorList& failures) {
    // A difference in length is one failure of its own; the loop then compares the pairs that both
    // sides have. With 3 products and 2 rows, the count fails and the first 2 pairs are still
    // compared.
    oExpectInt(L"loadProducts product count", static_cast<std::int64_t>(load.products.size()),
               static_cast<std::int64_t>(rows.size()), failures);
    for (std::size_t k = 0; k < rows.size() && k < load.products.size(); ++k) {
        const TzProductStarts& product = load.products[k];
        const TqSchedulerJsonObject row(rows[k], false);
        oExpectText(L"loadProducts product", product.productId, gMachineExpectationText(row, "productId"), failures);
        oExpectText(L"loadProducts product mold", product.moldId, gMachineExpectationText(row, "moldId"), failures);
        std::int64_t starts = 0;
        // The quantity is read as 64-bit from the row's raw text, and a row without a usable one
        // stops the run, since there is nothing to compare with.
        if (!qJsonInt64(rows[k], "startsQty", starts)) {
            throw std::runtime_error("product expectation requires integer startsQty");
        }
        oExpectText(L"loadProducts startsQty", std::to_wstring(product.startsQty), std::to_wstring(starts), failures);
    }
}

// Works like the product rows: the counts are compared first, then the common pairs by position,
// so the rows must follow the load's own mold order.
void oExpectLoadMoldRows(const TzArmLoad& load, const std::vector<std::string>& rows, TqCliErrorList& failures) {
    oExpectInt(L"loadProducts mold count", static_cast<std::int64_t>(load.moldQtys.size()),
               static_cast<std::int64_t>(rows.size()), failures);
    for (std::size_t m = 0; m < rows.size() && m < load.moldQtys.size(); ++m) {
        const TzMoldQty& mold = load.moldQtys[m];
        const TqSchedulerJsonObject row(rows[m], false);
        oExpectText(L"loadProducts mold", mold.moldId, gMachineExpectationText(row, "moldId"), failures);
        oExpectInt(L"loadProducts moldCount", mold.qty, gMachineExpectationInt(row, "moldCount"), failures);
    }
}

void oExpectJobExceptionRow(const std::string& rowText, const TzResult& answer, TqCliErrorList& failures) {
    oExpectMachineMembers(rowText, {"jobId", "reasonCode", "evidenceCandidateCount", "evidenceReasonCodes"},
                          L"expect.jobExceptions", failures);
    const TqSchedulerJsonObject row(rowText, false);
    const std::wstring jobId = gMachineExpectationText(row, "jobId");
    // The first exception with the job's id is the one compared; without one, the row's other
    // members have nothing to be held against.
    const auto exception = std::find_if(answer.jobExceptions.begin(), answer.jobExceptions.end(),
                                        [&](const TzJobException& e) { return e.jobId == jobId; });
    if (exception == answer.jobExceptions.end()) {
        failures.push_back(L"jobExceptions missing job " + jobId);
        return;
    }
    const std::wstring label = L"jobExceptions " + jobId;
    // Each of the three members is optional: one that the row leaves out is not compared, so a
    // case may state only the job and its reason code.
    if (gFindJsonMember(row, "reasonCode") != nullptr) {
        oExpectText(label + L" reason", exception->reasonCode, gMachineExpectationText(row, "reasonCode"), failures);
    }
    if (gFindJsonMember(row, "evidenceCandidateCount") != nullptr) {
        oExpectInt(label + L" evidence count", exception->evidenceCandidateCount,
                   gMachineExpectationInt(row, "evidenceCandidateCount"), failures);
    }
    if (gFindJsonMember(row, "evidenceReasonCodes") != nullptr) {
        std::vector<std::wstring> codes;
        // Each element is read as the string member of an object made around it, so that an
        // element of another kind throws the reader's own text.
        for (const std::string& element : gMachineExpectationRows(gMachineExpectationRaw(row, "evidenceReasonCodes"))) {
            // The element text goes in with its quotes, so the element "LATE" becomes
            // {"code":"LATE"} and reads back as LATE.
            codes.push_back(
                gMachineExpectationText(TqSchedulerJsonObject("{\"code\":" + element + "}", false), "code"));
        }
        // The whole list is compared, so a row that states an empty array expects no evidence
        // codes.
        oExpectTextListEquals(label + L" evidence categories", exception->evidenceReasonCodes, codes, failures);
    }
}

}  // namespace

void oExpectLoadProducts(const TzFactoryScheduleCand& candidate, std::string_view expectedLoads,
                         TqCliErrorList& failures, std::wstring_view label) {
    const std::vector<TqLoadProductsEntry> entries = gSortedLoadEntries(candidate);
    const std::vector<std::string> rows = gMachineExpectationRows(expectedLoads);
    // The list has to be complete: a load that no row names makes the counts differ even when
    // every row matches its entry.
    oExpectInt(L"loadProducts complete load count", static_cast<std::int64_t>(entries.size()),
               static_cast<std::int64_t>(rows.size()), failures);
    const std::wstring productsLabel = std::wstring(label) + L".products";
    const std::wstring moldsLabel = std::wstring(label) + L".molds";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Member names are checked before the position is tested, so rows beyond the last load are
        // still held to the known names.
        oExpectMachineMembers(rows[i], {"date", "machineId", "armId", "cycleIndex", "products", "molds"}, label,
                              failures);
        const TqSchedulerJsonObject row(rows[i], false);
        const std::vector<std::string> productRows = gMachineExpectationRows(gMachineExpectationRaw(row, "products"));
        for (const std::string& productRow : productRows) {
            oExpectMachineMembers(productRow, {"productId", "moldId", "startsQty"}, productsLabel, failures);
        }
        // Molds are optional per row, and presence is remembered apart from the rows: an absent
        // member skips the comparison, while an empty array expects a load with no molds.
        const bool qMolds = gFindJsonMember(row, "molds") != nullptr;
        std::vector<std::string> moldRows;
        if (qMolds) {
            moldRows = gMachineExpectationRows(gMachineExpectationRaw(row, "molds"));
            for (const std::string& moldRow : moldRows) {
                oExpectMachineMembers(moldRow, {"moldId", "moldCount"}, moldsLabel, failures);
            }
        }
        // A row past the last entry has no load to compare with, and the count above has already
        // reported the difference. The loop goes on so that later rows also get their member
        // check.
        if (i >= entries.size()) continue;
        const TqLoadProductsEntry& entry = entries[i];
        // One load that is missing or extra in the middle shifts the pairs after it, so a single
        // cause can show up as failures in many later rows.
        oExpectText(L"loadProducts date", *entry.date, gMachineExpectationText(row, "date"), failures);
        oExpectText(L"loadProducts machine", *entry.machineId, gMachineExpectationText(row, "machineId"), failures);
        oExpectText(L"loadProducts arm", entry.load->armId, gMachineExpectationText(row, "armId"), failures);
        oExpectInt(L"loadProducts cycle", entry.cycleIndex, gMachineExpectationInt(row, "cycleIndex"), failures);
        oExpectLoadProductRows(*entry.load, productRows, failures);
        if (qMolds) oExpectLoadMoldRows(*entry.load, moldRows, failures);
    }
}

// Each block is checked only when the case has it. Loads need a candidate, and its absence is a
// failure, while job exceptions are read from the answer itself and are checked even when there is
// no candidate.
void oExpectMachineBase(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures) {
    const auto loads = scheduleCase.expectBlocks.find("loadProducts");
    if (loads != scheduleCase.expectBlocks.end()) {
        if (answer.factoryScheduleCands.empty()) {
            failures.push_back(L"loadProducts requires a base plan");
        } else {
            oExpectLoadProducts(answer.factoryScheduleCands.front(), loads->second, failures, L"expect.loadProducts");
        }
    }
    const auto exceptions = scheduleCase.expectBlocks.find("jobExceptions");
    if (exceptions == scheduleCase.expectBlocks.end()) return;
    // Only the jobs that rows name are checked; further exceptions in the answer do not fail the
    // case.
    for (const std::string& row : gMachineExpectationRows(exceptions->second)) {
        oExpectJobExceptionRow(row, answer, failures);
    }
}

}  // namespace zarncli
