/*
 * Turns short descriptions into opened schedules and results back into comparable text. Runs
 * become stored loads, gLoadScheduleFromStoredPlan opens them against a problem, and the first
 * candidate is what the edits work on. Helpers that change a problem do so in place on the
 * caller's copy: molds and orders come first, then the netting, then the sharing attributes, as
 * the no-lag problem shows. No state is shared between calls, since each case is asked for anew.
 */
#include "selfcheck/schedule/copy_removal/copy_removal_fixtures.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "scheduler/demand/netting_derivation.h"
#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/fixtures/named_case_fixture.h"

namespace zarncli {
namespace {

// The same file name stands in copy_removal_sections.h, which is not included here. Change both
// together, or the no-lag problem and the other sections would rest on different cases.
constexpr const wchar_t* kCopyRemovalRinglessCase = L"s84_ringless_stored.json";

// Guards each front() on the candidates in these fixtures: a result may be free of the rejection
// flag and still hold no candidate.
bool qCopyRemovalOpenedWithCandidate(const TzResult& opened) {
    return !opened.qStoredPlanRejected && !opened.factoryScheduleCands.empty();
}

}  // namespace

TqCliScheduleCase gCopyRemovalCase(const std::wstring& fileName) {
    // The reader's own text for a missing file does not say which one, and a section reads up
    // to two: the path is named before the reader is asked.
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / gUtf8FromWide(fileName);
    // The check looks in the default case folder, while the reader below is given the bare file
    // name.
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing case file: " + path.string());
    return gScheduleTestNamedCase(fileName);
}

TzStoredPlan gCopyRemovalStoredPlan(const std::wstring& date, const std::vector<TqCliStoredRun>& runs) {
    TzStoredPlan plan;
    plan.firstDate = date;
    plan.lastDate = date;
    for (const TqCliStoredRun& run : runs) {
        // Both ends count: {Q, 1, 3} followed by {P, 5, 6} gives five loads, for cycles 1, 2, 3, 5
        // and 6.
        for (std::int32_t cycle = run.firstCycleIndex; cycle <= run.lastCycleIndex; ++cycle) {
            TzStoredPlanLoadEntry load;
            load.date = date;
            load.machineId = run.machineId;
            load.armId = L"A";
            load.cycleIndex = cycle;
            // Mold and product carry the same mold id and a quantity of 1 each; a section that
            // wants more copies has to raise both.
            load.molds.push_back(TzMoldQty{run.moldId, 1, {}, false});
            load.products.push_back(TzProductStarts{L"P-" + run.productSuffix, run.moldId, 1});
            plan.loads.push_back(std::move(load));
        }
    }
    return plan;
}

// The reference points into the result passed in. Keep that result alive while using it, or copy
// the candidate within the same statement.
const TzFactoryScheduleCand& gCopyRemovalOpenedCandidate(const TzResult& opened) {
    if (!qCopyRemovalOpenedWithCandidate(opened)) throw std::runtime_error("the stored plan was refused");
    return opened.factoryScheduleCands.front();
}

TzFactoryScheduleCand gCopyRemovalCandidate(const std::wstring& date, const TzProblem& problem,
                                            const std::vector<TqCliStoredRun>& runs,
                                            const std::vector<TzCrewRelease>& crewReleases) {
    TzStoredPlan plan = gCopyRemovalStoredPlan(date, runs);
    plan.crewReleases = crewReleases;
    // The candidate is copied into the return value before the temporary result ends.
    return gCopyRemovalOpenedCandidate(gLoadScheduleFromStoredPlan(problem, plan, false, {}));
}

void oCopyRemovalAddSecondCopy(TzProblem& problem, const std::wstring& moldId) {
    const TqMold* first = problem.factory.moldManager.gMoldByMoldId(moldId);
    if (first == nullptr) throw std::runtime_error("no mold " + gUtf8FromWide(moldId));
    // The pointer leads into the manager that is about to grow, so the mold is copied first. The
    // instance id is cleared because the copy would otherwise carry the id of the first.
    TqMold copy = *first;
    copy.instanceId.clear();
    problem.factory.moldManager.oAdd(copy);
}

void oCopyRemovalDeriveNetting(TzProblem& problem) {
    // The derivation reads the whole problem and is complete before its jobs and netting are
    // replaced.
    TzNettingDerivation derivation = gNettingDerivation(problem);
    problem.jobs = std::move(derivation.jobs);
    problem.netting = std::move(derivation.netting);
    // Diagnostics are appended, not replaced, so a second call on the same problem keeps the
    // issues of the first.
    problem.declarationIssues.insert(problem.declarationIssues.end(), derivation.diagnostics.begin(),
                                     derivation.diagnostics.end());
}

// The reference is into the order list and ends its use once an order is added.
TzNettingOrder& gCopyRemovalFirstOrder(TzProblem& problem) {
    if (problem.orders.empty()) throw std::runtime_error("no netting order");
    return problem.orders.front();
}

TzNettingOrder& gCopyRemovalLastOrder(TzProblem& problem) {
    if (problem.orders.empty()) throw std::runtime_error("no netting order");
    return problem.orders.back();
}

TzProblem gCopyRemovalNoLagProblem() {
    TzProblem problem = gCopyRemovalCase(kCopyRemovalRinglessCase).problem;
    // With no lag, a copy set free after cycle 3 can be used elsewhere in cycle 4, so a refusal in
    // that cycle must have another ground.
    problem.moldTransferLagSlots = 0;
    const TqMold* m = problem.factory.moldManager.gMoldByMoldId(L"M");
    if (m == nullptr) throw std::runtime_error("no mold M");
    TqMold n = *m;
    n.name = L"N";
    n.instanceId.clear();
    problem.factory.moldManager.oAdd(n);
    // The id P-JN is what gCopyRemovalStoredPlan makes of the suffix "JN"; a run of N written with
    // that suffix finds this product.
    problem.products.push_back(TzNettingProduct{L"P-JN", L"P-JN", L"N", std::nullopt, L"2026-06-24"});
    // A value, not a reference, because the list is extended with it below. All that is not
    // renamed here, such as the quantities, stays as in the last order.
    TzNettingOrder order = gCopyRemovalLastOrder(problem);
    order.orderId = L"JN";
    order.number = L"JN";
    order.productId = L"P-JN";
    problem.orders.push_back(std::move(order));
    // Only now are product and order both in place, so the derivation can take JN into account.
    oCopyRemovalDeriveNetting(problem);
    oResolveSharingAttributes(problem);
    return problem;
}

std::wstring gCopyRemovalTakeOffText(const std::wstring& date, const TzProblem& problem,
                                     const std::vector<TqCliStoredRun>& runs) {
    // The third argument asks for take-off: loads that cannot stand are reported in takenOff
    // instead of the plan being refused.
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, gCopyRemovalStoredPlan(date, runs), true, {});
    if (!qCopyRemovalOpenedWithCandidate(opened)) throw std::runtime_error("the take-off open left no plan");
    std::wstring text;
    for (const TzTakenOffEntry& entry : opened.takenOff) {
        text += entry.machineId + L"|" + std::to_wstring(entry.cycleIndex) + L" " + entry.reasonCode + L" (" +
                entry.message + L")";
        // An entry without molds ends right after its message; one with a single copy of M adds "
        // Mx1".
        for (const TzMoldQty& mold : entry.molds) text += L" " + mold.moldId + L"x" + std::to_wstring(mold.qty);
        text += L"; ";
    }
    text += L"P runs";
    for (const TzMachineDay& day : opened.factoryScheduleCands.front().machineDays) {
        if (day.machineId != L"P") continue;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            // Slots without a load are passed over, so P with loads in cycles 5 and 6 gives "P
            // runs 5 6", and an empty P just "P runs".
            if (!slot.armLoads.empty()) text += L" " + std::to_wstring(slot.cycleIndex);
        }
    }
    return text;
}

std::wstring gCopyRemovalNoteText(const std::vector<TzDiagnostic>& reasons) {
    std::wstring text;
    bool qFirst = true;
    for (const TzDiagnostic& reason : reasons) {
        // Other reasons are left out so that the sections compare only the notes they are about.
        if (reason.code != L"EDIT_COPY_REMOVED" && reason.code != L"MOLD_CHANGE_INSIDE_SHIFT") continue;
        if (!qFirst) text += L" ";
        text += reason.message;
        qFirst = false;
    }
    return text;
}

// Does not ask whether the edit was accepted; the caller chooses this text for a refusal.
std::wstring gEditRefusalText(const TzScheduleEditResult& editResult) {
    return editResult.reasonCode + L": " + editResult.message;
}

}  // namespace zarncli
