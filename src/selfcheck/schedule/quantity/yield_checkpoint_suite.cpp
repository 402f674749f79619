/*
 * Tests the conversion between good pieces and starts in three ways: against fixed rows, by
 * identities at full yield, and by a sweep that needs no expected numbers because it checks the
 * conversions against each other. A separate check builds a problem in memory, gives its mold a
 * very low yield and looks at both the job quantities and the validation findings. The last
 * function lists the sections in the order they run.
 */
#include "selfcheck/schedule/quantity/yield_checkpoint_suite.h"

#include <cstdint>
#include <string>

#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"
#include "selfcheck/schedule/quantity/strict_root_yield.h"
#include "selfcheck/schedule/quantity/yield_conversion_table.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {
namespace {

// With 1000 yields this makes two million pairs of target and yield, besides target 0 at each
// yield.
constexpr std::int32_t kSweepTargets = 2000;

// The yield is printed in raw tenths, so 90 pieces at 90.5 percent read "90 at 905".
std::wstring gTargetAtYield(std::int64_t target, std::int32_t yield) {
    return std::to_wstring(target) + L" at " + std::to_wstring(yield);
}

// The facts of one target at one yield, given the starts to reach the target before it.
bool qTargetConversionFactsHold(std::int32_t target, std::int32_t yield, std::int64_t previousReach,
                                std::int64_t& reach) {
    // The start count goes back to the caller, which passes it in as previousReach for the next
    // target.
    reach = gStartsToReachGood(target, yield);
    const std::int64_t within = gStartsWithinGood(target, yield);
    // Together these say that reach to within is exactly the span of starts giving the target: one
    // start fewer gives less, one more gives the next piece. At 1000 tenths and target 5, both
    // ends are 5, 4 starts give 4, 6 give 6, and the previous reach was 4.
    return gExpectedGoodPieces(reach, yield) == target && reach > previousReach && reach <= within &&
           gExpectedGoodPieces(within, yield) == target && gExpectedGoodPieces(within + 1, yield) == target + 1 &&
           gExpectedGoodPieces(reach - 1, yield) < target;
}

}  // namespace

void oYieldConversionSweep(TqCliErrorList& errors) {
    for (std::int32_t yield = 1; yield <= 1000; ++yield) {
        // Target 0 is checked apart because no lower target precedes it. Its start count must not
        // be negative and seeds the comparison for target 1.
        const std::int64_t reach0 = gStartsToReachGood(std::int32_t{0}, yield);
        const std::int64_t within0 = gStartsWithinGood(std::int32_t{0}, yield);
        if (gExpectedGoodPieces(reach0, yield) != 0 || reach0 < 0 || reach0 > within0) {
            errors.push_back(L"conversion facts failed for " + gTargetAtYield(0, yield));
            return;
        }
        std::int64_t previousReach = reach0;
        for (std::int32_t target = 1; target <= kSweepTargets; ++target) {
            std::int64_t reach = 0;
            if (!qTargetConversionFactsHold(target, yield, previousReach, reach)) {
                errors.push_back(L"conversion facts failed for " + gTargetAtYield(target, yield));
                // Stopping here keeps one broken conversion from flooding the record with a text
                // for each later pair.
                return;
            }
            previousReach = reach;
        }
    }
}

void oYieldConversionRowChecks(const std::vector<TqYieldConversionRow>& rows, TqCliErrorList& errors) {
    for (const TqYieldConversionRow& row : rows) {
        const std::wstring base = gTargetAtYield(row.target, row.goodPercentTenths);
        oExpectInt(base + L" starts to reach", gStartsToReachGood(row.target, row.goodPercentTenths), row.startsToReach,
                   errors);
        oExpectInt(base + L" starts within", gStartsWithinGood(row.target, row.goodPercentTenths), row.startsWithin,
                   errors);
        // Rows with a negative target state start counts only; their good-piece columns are not
        // compared.
        if (row.target < 0) continue;
        // The good pieces of the stated starts, not of the computed ones: a wrong start count
        // fails once, under its own label.
        oExpectInt(base + L" expected at reach",
                   static_cast<std::int32_t>(gExpectedGoodPieces(row.startsToReach, row.goodPercentTenths)),
                   row.goodAtReach, errors);
        oExpectInt(base + L" expected within",
                   static_cast<std::int32_t>(gExpectedGoodPieces(row.startsWithin, row.goodPercentTenths)),
                   row.goodWithin, errors);
    }
}

void oYieldConversionChecks(TqCliErrorList& errors) {
    oYieldConversionRowChecks(gYieldConversionTable(), errors);
    // At full yield a start is a good piece, so even the ends of the 32-bit range must come back
    // unchanged. The minimum is written as a subtraction because 2147483648 does not fit a 32-bit
    // int literal.
    for (const std::int32_t value : {std::int32_t{-2147483647 - 1}, -1, 0, 1, 2147483647}) {
        oExpectInt(L"1000-tenths reach identity", gStartsToReachGood(value, 1000), value, errors);
        oExpectInt(L"1000-tenths within identity", gStartsWithinGood(value, 1000), value, errors);
    }
    oYieldConversionSweep(errors);
}

void oYieldStorageRangeChecks(TqCliErrorList& errors) {
    // At one tenth, 1000 starts give one good piece. Reaching 2147483 pieces takes 2147483000
    // starts, which still fits below 2147483647, but the most starts within that quantity are
    // 2147483999, which does not. That is why the maximum alone is expected to be reported.
    TzProblem problem = gQuantityTestProblem(2147483, -1, 2147483, 1, 1, 12);
    TqMold* mold = problem.factory.moldManager.gMoldByMoldId(L"M1");
    if (mold == nullptr) {
        errors.push_back(L"mold M1 is missing");
        return;
    }
    // The pointer leads into the problem's own factory, so these writes are seen by the validation
    // below.
    mold->qYieldStated = true;
    mold->yieldGoodTenths = 1;
    problem.qYieldStated = true;
    // at() throws when the problem has no job, which ends the section as a failure text.
    const TzJobQuantities quantities = gJobQuantities(problem.jobs.at(0), mold);
    oExpectInt(L"target stays in good pieces", quantities.targetToMakeGoodQty, 2147483, errors);
    oExpectInt(L"maximum stays in good pieces", quantities.maxToMakeGoodQty, 2147483, errors);
    std::vector<TzDiagnostic> diagnostics;
    qValidateProblem(problem, diagnostics);
    std::wstring codes;
    // All codes are joined with "|", so an additional finding, a repeated one or none at all
    // breaks the comparison below.
    for (std::size_t i = 0; i < diagnostics.size(); ++i) codes += (i == 0 ? L"" : L"|") + diagnostics[i].code;
    oExpectText(L"maximum alone exceeds storage", codes, L"JOB_QTY_YIELD_RANGE", errors);
}

std::vector<TqCliScheduleTestResult> gScheduleYieldCheckpointTests() {
    // The list is built on the first call and kept, while the sections themselves run again on
    // each call.
    static const std::vector<TqScheduleTestSection> sections = {
        {L"conversion table and every-tenth sweep", oYieldConversionChecks},
        {L"stated integers and storage range", oYieldStorageRangeChecks},
        {L"strict root yield reading and isolation", oExpectStrictRootYield},
    };
    return gRunScheduleTestSections(L"K3-2a checkpoint ", sections);
}

}  // namespace zarncli
