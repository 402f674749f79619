/*
 * Checks how an order's stated quantities become a job's minimum, target and required flag. A
 * table of rows is turned into small problems, each is read and validated, and the derived
 * quantities are compared with the row. Two further groups set a minimum by hand and feed the
 * order reader numbers in unusual forms. These three groups share one error list and so form a
 * single record, which is followed by the whole-shot and whole-plan records.
 */
#include "selfcheck/schedule/quantity/quantity_checkpoint_suite.h"

#include <string>

#include "foundation/utf8.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"
#include "selfcheck/schedule/quantity/whole_plan_owners.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {
namespace {

// The mold stays the same for each input, so only the quantity under test differs between
// problems. The adjacent literals join into one JSON array.
constexpr std::string_view kStrictInputMolds =
    R"([{"moldId":"M1","moldInstanceIds":["M1-1"],"partsPerCycle":1,"footprintXMm":300,"footprintZMm":300,)"
    R"("heightMm":300,"weightKg":40}])";

// Derives the quantities from the job as it stands now, so a change made to the problem beforehand
// is seen. at(0) throws if the reader produced no job.
TzJobQuantities gFirstJobQuantities(const TzProblem& problem) {
    const TzJob& job = problem.jobs.at(0);
    return gJobQuantities(job, problem.factory.moldManager.gMoldByMoldId(job.moldId));
}

// Gives each row a problem of its own with one mold copy and twelve cycles, and prefixes failures
// with ordered/minimum/maximum, such as 5/-1/6.
void oQuantityTableChecks(TqCliErrorList& errors) {
    for (const TqQuantityCaseRow& row : gQuantityCaseTable()) {
        const TzProblem problem = gQuantityTestProblem(row.ordered, row.minimum, row.maximum, row.partsPerCycle, 1, 12);
        const TzJobQuantities quantities = gFirstJobQuantities(problem);
        const std::wstring prefix =
            std::to_wstring(row.ordered) + L"/" + std::to_wstring(row.minimum) + L"/" + std::to_wstring(row.maximum);
        oExpectInt(prefix + L" minimum", quantities.minToMakeGoodQty, row.expectedMinimum, errors);
        oExpectInt(prefix + L" target", quantities.targetToMakeGoodQty, row.ordered, errors);
        // The target is checked against both the ordered quantity and the row's plan target, so a
        // row passes only if the two are equal. It is not raised to whole cycles: 5 pieces at 4 a
        // cycle take two cycles making 8, yet the target stays 5.
        oExpectInt(prefix + L" plan target", quantities.targetToMakeGoodQty, row.planTarget, errors);
        // A job is required only when its minimum is above zero; the row 3/0/3 must come out as
        // not required.
        oExpectBool(prefix + L" required", quantities.qHasMinimum, row.expectedMinimum > 0, errors);
        std::vector<TzDiagnostic> diagnostics;
        oExpectBool(prefix + L" validates", qValidateProblem(problem, diagnostics), true, errors);
    }
}

// A job read without a minimum and given one by hand keeps the minimum it was given.
void oLegacyJobChecks(TqCliErrorList& errors) {
    // The value 0 is the telling one: an order of 5 without a stated minimum gets 5, so a 0 that
    // was replaced by the default would show up here.
    for (const std::int32_t minimum : {5, 0}) {
        TzProblem problem = gQuantityTestProblem(5, -1, -1, 4, 1, 12);
        problem.jobs.at(0).minToMakeGoodQty = minimum;
        const TzJobQuantities quantities = gFirstJobQuantities(problem);
        oExpectInt(L"legacy effective minimum", quantities.minToMakeGoodQty, minimum, errors);
        oExpectInt(L"legacy plan target", quantities.targetToMakeGoodQty, 5, errors);
    }
}

void oStrictQuantityInputChecks(TqCliErrorList& errors) {
    for (const char* key : {"minQty", "maxQty"}) {
        // The last two values lie one above the largest and one below the smallest 32-bit number.
        // The others are an exponent, a fraction, a quoted number and null.
        for (const char* value : {"1e2", "3.5", "\"3\"", "null", "2147483648", "-2147483649"}) {
            // The literal ends with an open quote that the key closes, so minQty and 3.5 give
            // "minQty":3.5. The value goes in raw, which lets "3" arrive as a JSON string.
            const std::string orders =
                std::string(R"([{"orderId":"J1","number":"J1","productId":"P1","orderedQty":100,)"
                            R"("dueDate":"2026-06-25",")") +
                key + "\":" + value + "}]";
            const TzProblem problem = gSharingTestProblem(kStrictInputMolds, "", orders, "", "", "P1");
            // Of these values only 1e2 is a whole number in range, namely 100, so it alone must
            // leave no declaration issue.
            const bool qExponent = std::string_view(value) == "1e2";
            oExpectBool(gWideFromUtf8(std::string(key) + " " + value), problem.declarationIssues.empty(), qExponent,
                        errors);
            if (qExponent) {
                const TzJob& job = problem.jobs.at(0);
                oExpectInt(L"exponent is a whole number",
                           std::string_view(key) == "minQty" ? job.minToMakeGoodQty : job.maxToMakeGoodQty, 100,
                           errors);
            } else if (!problem.declarationIssues.empty()) {
                // The branch guards front() against an empty list; a value wrongly accepted has
                // already failed the check above.
                oExpectText(L"order reader input refusal", problem.declarationIssues.front().code,
                            L"NETTING_MEMBER_INVALID", errors);
            }
        }
    }
}

}  // namespace

// The table is built once and lives until the program ends, so the returned reference stays valid.
const std::vector<TqQuantityCaseRow>& gQuantityCaseTable() {
    // Column order is ordered, minimum, maximum, parts per cycle, plan target, expected minimum.
    // In 5/-1/6 the unstated minimum becomes the ordered 5, while in 5/0/-1 the stated 0 stays 0.
    // The row at 2147483647 with 2 parts a cycle would overflow 32 bits if the target were rounded
    // up to whole cycles, to 2147483648.
    static const std::vector<TqQuantityCaseRow> table = {
        {8, 4, 8, 4, 8, 4},   {5, 3, 8, 4, 5, 3},
        {5, 3, 7, 4, 5, 3},   {3, 0, 3, 4, 3, 0},
        {7, 5, 7, 4, 7, 5},   {5, -1, 6, 4, 5, 5},
        {1, -1, 4, 4, 1, 1},  {2147483647, 2147483646, 2147483647, 2, 2147483647, 2147483646},
        {5, -1, -1, 4, 5, 5}, {5, 0, -1, 4, 5, 0},
    };
    return table;
}

// The groups run as one section, so an exception in an earlier group also skips the later ones.
void oQuantityReachabilityChecks(TqCliErrorList& errors) {
    oQuantityTableChecks(errors);
    oLegacyJobChecks(errors);
    oStrictQuantityInputChecks(errors);
}

std::vector<TqCliScheduleTestResult> gScheduleQuantityCheckpointTests() {
    static const std::vector<TqScheduleTestSection> sections = {
        {L"(a) quantities, reachability and strict input", oQuantityReachabilityChecks},
        {L"(b) generation's whole-shot bound", oWholeShotBoundChecks},
    };
    std::vector<TqCliScheduleTestResult> results = gRunScheduleTestSections(L"K3-1 checkpoint ", sections);
    // The third record is added to the finished list by its own function, not through the table,
    // and has to follow the run to come last.
    oAddWholePlanOwnerResult(results, L"(c) whole-plan owner calculation and day forms");
    return results;
}

}  // namespace zarncli
