/*
 * Solves quantity problems and checks that the first plan stays within whole shots of each job's
 * bound. The scenarios prepare problems and hand them to one shared check, which solves the
 * problem, sums the plan's services by owner, compares the sums with figures derived from the
 * problem alone, and refreshes a copy of the plan to compare scores. Scenarios that also inspect
 * the arm load candidates solve the problem once more, since the shared check returns nothing.
 */
#include "selfcheck/schedule/quantity/whole_shot_generation.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "foundation/utf8.h"
#include "scheduler/demand/netting_derivation.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/fixtures/named_case_fixture.h"
#include "selfcheck/schedule/quantity/quantity_checkpoint_suite.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"

namespace zarncli {
namespace {

// The reference points into the problem's mold manager, so it must not be kept across a change to
// the molds. An undeclared id throws instead of giving null.
const TqMold& gDeclaredMold(const TzProblem& problem, const std::wstring& moldId) {
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(moldId);
    if (mold == nullptr) throw std::runtime_error("mold is not declared: " + gUtf8FromWide(moldId));
    return *mold;
}

// An owner that no service names counts as 0, so a job left out of the plan is still compared and
// not skipped.
std::int64_t gOwnerSum(const std::map<std::wstring, std::int64_t>& sums, const std::wstring& ownerId) {
    const auto found = sums.find(ownerId);
    return found == sums.end() ? 0 : found->second;
}

// Row 4 of the table: a maximum below one shot with no minimum leaves nothing to make.
bool qNothingToMake(const TqQuantityCaseRow& row) {
    // A negative maximum means that none is set, hence the test for 0 or more. With 4 pieces a
    // shot, a maximum of 3 and no minimum is such a row; a maximum of 4 allows one shot and is
    // not.
    return row.minimum == 0 && row.maximum >= 0 && row.maximum < row.partsPerCycle;
}

void oExpectNothingToMake(const TqQuantityCaseRow& row, const TzProblem& problem, TqCliErrorList& errors) {
    const TzResult result = gSolveSchedule(problem, nullptr);
    oExpectInt(L"nothing to make: plans", static_cast<std::int64_t>(result.factoryScheduleCands.size()), 0, errors);
    oExpectInt(L"nothing to make: job exceptions", static_cast<std::int64_t>(result.jobExceptions.size()), 1, errors);
    // The summary still reports the full ordered quantity, although no plan makes any of it.
    oExpectInt(L"nothing to make: total", result.summary.targetToMakeGoodQty, row.ordered, errors);
}

// Mold M<index> as a copy of M1 with its own product P<index> and order J<index> (a copy of J1);
// the jobs and netting record are derived again, their findings dropped.
void oAddMixedMold(TzProblem& problem, const TqMold& firstMold, int index) {
    const std::wstring suffix = std::to_wstring(index);
    TqMold mold = firstMold;
    mold.name = L"M" + suffix;
    // The copied specification still carries M1's instance id, which must not pass to a second
    // mold.
    mold.instanceId.clear();
    problem.factory.moldManager.oAddCopiesFromSpec(mold);
    TzNettingProduct product;
    product.productId = L"P" + suffix;
    product.name = L"P" + suffix;
    product.heldSince = L"2026-06-24";
    product.moldId = L"M" + suffix;
    problem.products.push_back(product);
    TzNettingOrder order = problem.orders.at(0);
    order.orderId = L"J" + suffix;
    order.number = L"J" + suffix;
    order.productId = L"P" + suffix;
    problem.orders.push_back(order);
    // Replaces all jobs, so changes made directly to problem.jobs before this call are lost.
    TzNettingDerivation derivation = gNettingDerivation(problem);
    problem.jobs = std::move(derivation.jobs);
    problem.netting = std::move(derivation.netting);
}

void oWholeShotRows(TqCliErrorList& errors) {
    for (const TqQuantityCaseRow& row : gQuantityCaseTable()) {
        if (row.ordered == 2147483647) continue;
        for (const int copies : {1, 2, 3}) {
            const TzProblem problem =
                gQuantityTestProblem(row.ordered, row.minimum, row.maximum, row.partsPerCycle, copies, 12);
            if (qNothingToMake(row)) {
                oExpectNothingToMake(row, problem, errors);
            } else {
                oExpectWholeShotGeneration(errors, problem, true);
            }
        }
    }
}

// Three copies of 4 pieces make 12, the minimum, and four make 16, the maximum, so quantity alone
// allows four. The lowered weight limit is what must stop the fourth copy.
void oFourRequestedThreeFit(TqCliErrorList& errors) {
    TzProblem problem = gQuantityTestProblem(13, 12, 16, 4, 4, 12);
    problem.machineDayConfigs.at(0).arms.at(0).armSpec.maxLoadWeightKg = 120;
    oExpectWholeShotGeneration(errors, problem, true);
    const TzResult result = gSolveSchedule(problem, nullptr);
    const bool qThreeOfFour =
        std::any_of(result.candidates.begin(), result.candidates.end(), [](const TzArmLoadCandidate& candidate) {
            // The candidate has to keep both counts: a load planned for three from the start would
            // show 3 requested and prove nothing about the fit.
            return candidate.layoutRequestedCount == 4 && candidate.layoutPlacedCount == 3;
        });
    oExpectBool(L"four requested, three fit", qThreeOfFour, true, errors);
}

void oTwoDayWholeShots(TqCliErrorList& errors) {
    TzProblem problem = gQuantityTestProblem(12, 12, 12, 1, 1, 6);
    oAddQuantityTestSecondDay(problem);
    oExpectWholeShotGeneration(errors, problem, true);
}

// The case file's jobs may make anything up to their targets.
void oCaseFileWholeShots(TqCliErrorList& errors) {
    // The jobs are edited directly and not derived again, which would overwrite the new limits.
    // The credited amounts are not compared for this file, only the physical maximum and the
    // scores.
    TzProblem problem = gScheduleTestNamedCase(L"k1b4_opening_mixed_job_order.json").problem;
    for (TzJob& job : problem.jobs) {
        job.minToMakeGoodQty = 0;
        job.maxToMakeGoodQty = job.targetToMakeGoodQty;
    }
    oExpectWholeShotGeneration(errors, problem, false);
}

void oMixedLoads(TqCliErrorList& errors) {
    for (const int moldCount : {2, 3}) {
        TzProblem problem = gQuantityTestProblem(5, 3, 8, 4, 1, 12);
        // A copy, because the loop below adds molds to the manager that the returned reference
        // points into.
        const TqMold firstMold = gDeclaredMold(problem, L"M1");
        for (int index = 2; index <= moldCount; ++index) oAddMixedMold(problem, firstMold, index);
        // Called after the last mold is added and before the first solve, so that it covers every
        // mold of the problem.
        oResolveSharingAttributes(problem);
        oExpectWholeShotGeneration(errors, problem, true);
        const TzResult result = gSolveSchedule(problem, nullptr);
        const bool qMixed = std::any_of(
            result.candidates.begin(), result.candidates.end(), [moldCount](const TzArmLoadCandidate& candidate) {
                // One entry for each mold is required: with three molds, a load of two does not
                // count as mixed here.
                return candidate.accepted && candidate.moldQtys.size() == static_cast<std::size_t>(moldCount);
            });
        oExpectBool(L"mixed load present", qMixed, true, errors);
    }
}

}  // namespace

void oExpectWholeShotGeneration(TqCliErrorList& errors, const TzProblem& problem, bool checkCredited) {
    const TzResult result = gSolveSchedule(problem, nullptr);
    oExpectBool(L"generation has a plan", !result.factoryScheduleCands.empty(), true, errors);
    if (result.factoryScheduleCands.empty()) return;
    const TzFactoryScheduleCand& plan = result.factoryScheduleCands.front();
    std::map<std::wstring, std::int64_t> credited;
    std::map<std::wstring, std::int64_t> physical;
    for (const TzMachineDay& day : plan.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                for (const TzLoadService& service : load.services) {
                    credited[service.ownerId] += service.goodQty;
                    for (const TzMoldQty& entry : load.moldQtys) {
                        if (entry.moldId != service.moldId) continue;
                        // Credited and physical pieces are kept apart because a shot yields all
                        // its pieces whatever is needed: one copy of 4 serving a demand of 3 adds
                        // 3 to the first sum and 4 to the second. The product is widened to 64
                        // bits before multiplying.
                        physical[service.ownerId] +=
                            std::int64_t{gDeclaredMold(problem, entry.moldId).partsPerCycle} * entry.qty;
                    }
                }
            }
        }
    }
    // The demand of the problem alone: no machine days, no stored loads.
    const TzProductQuantityMap quantities = gQuantityState(problem, {}, {});
    for (const TzJob& job : problem.jobs) {
        const TqMold& mold = gDeclaredMold(problem, job.moldId);
        const TzJobQuantities jobQuantities = gJobQuantities(job, &mold);
        const std::int64_t bound = quantities.at(job.productId)->allowedStartsQty;
        if (checkCredited) {
            const std::int64_t parts = mold.partsPerCycle;
            // Integer division rounds down to whole shots, and the target caps the credit. With 4
            // pieces a shot and a target of 5, a bound of 6 gives 4 and credits 4, while a bound
            // of 8 gives 8 and credits 5. A mold with 0 pieces is kept out of the division.
            const std::int64_t wholeShots = parts == 0 ? 0 : parts * (bound / parts);
            oExpectInt(job.jobId + L" credited plan target", gOwnerSum(credited, job.jobId),
                       std::min<std::int64_t>(wholeShots, jobQuantities.targetToMakeGoodQty), errors);
        }
        // Compared without the cap at the target: surplus pieces of a last shot are allowed, but
        // only up to the bound.
        oExpectBool(job.jobId + L" physical maximum", bound >= gOwnerSum(physical, job.jobId), true, errors);
    }
    // The refresh changes its candidate in place, so it works on a copy and the solver's result
    // stays as the reference.
    TzFactoryScheduleCand refreshed = plan;
    oRefreshScheduleViews(refreshed, problem);
    oExpectText(L"generation and whole-plan refresh scores", gQuantityScoreText(refreshed.score),
                gQuantityScoreText(result.score), errors);
}

void oWholeShotBoundChecks(TqCliErrorList& errors) {
    oWholeShotRows(errors);
    oFourRequestedThreeFit(errors);
    oTwoDayWholeShots(errors);
    oCaseFileWholeShots(errors);
    oMixedLoads(errors);
}

}  // namespace zarncli
