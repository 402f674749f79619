/*
 * Builds small scheduling problems in memory for the edit checks, and the helpers that read plans
 * made from them. A problem is put together in a fixed order: molds, machine days with their arms,
 * machine references, products and orders, and last the jobs, which are derived from the orders
 * and not written by hand. Callers then take an empty starting plan from the finished problem,
 * apply edits to it and count what was scheduled. One problem is also offered as JSON text for
 * tests that read it from a document.
 */
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "scheduler/demand/netting_derivation.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/problem/machine_day_reader.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {
namespace {

// The fixtures are written in millimetres while the fields hold micrometres: a side of 400 mm is
// stored as 400000.
constexpr std::int64_t kMicrometresPerMm = 1000;

// A straight arm, available and laid out with this geometry, at its position on the machine
// (counted from 1, as the problem reader counts it).
TzMachineArm gEditInvariantArm(const std::wstring& armId, std::int32_t position, const TqArmSpec& spec) {
    TzMachineArm arm;
    arm.armId = armId;
    arm.armIndex = position;
    arm.armType = L"Straight";
    arm.qAvailable = true;
    arm.qLayoutCapable = true;
    arm.armSpec = spec;
    return arm;
}

// One machine on one date, open for work but still without arms; the caller adds those.
TzMachineDayConfig gEditInvariantDay(const std::wstring& date, const std::wstring& machineId,
                                     std::int32_t cycleSlotCount) {
    TzMachineDayConfig config;
    config.date = date;
    config.machineId = machineId;
    config.qAvailable = true;
    config.cycleSlotCount = cycleSlotCount;
    return config;
}

// One mold type of the fixtures: one part per cycle at a full yield, no colour, no heat minutes,
// a square footprint and no geometry asset.
TqMold gEditInvariantFixtureMold(const std::wstring& moldId, std::int32_t copies, std::int64_t sideMm, std::int64_t heightMm,
                          double weightKg) {
    TqMold mold;
    mold.name = moldId;
    mold.moldCount = copies;
    mold.footprintXUm = sideMm * kMicrometresPerMm;
    mold.footprintZUm = sideMm * kMicrometresPerMm;
    mold.heightUm = heightMm * kMicrometresPerMm;
    mold.weightKg = weightKg;
    mold.partsPerCycle = 1;
    // The yield is counted in tenths of a percent, so 1000 means that every part is good and one
    // cycle yields one good part. Tests rely on this when they compare scheduled quantities with
    // cycle counts.
    mold.yieldGoodTenths = 1000;
    mold.colorRgb = -1;
    mold.heatMinutes = -1;
    mold.qCircleFootprint = false;
    return mold;
}

// The minimum and maximum equal the ordered quantity, so the order leaves no room for a larger or
// smaller amount.
TzNettingOrder gEditInvariantOrder(const std::wstring& orderId, const std::wstring& productId, std::int32_t quantity,
                                   const std::wstring& dueDate, std::int32_t priority) {
    TzNettingOrder order;
    order.orderId = orderId;
    order.number = orderId;
    order.productId = productId;
    order.orderedQty = quantity;
    order.minQty = quantity;
    order.maxQty = quantity;
    order.dueDate = dueDate;
    order.priority = priority;
    return order;
}

// The jobs and the netting record of the problem's products and orders as they now stand,
// replacing the ones it held; a derivation that ends with a fault leaves it as a declaration
// issue, where the problem reader would have put it, and no jobs.
void oDeriveEditInvariantJobs(TzProblem& problem) {
    // The derivation reads the problem before anything in it is replaced.
    TzNettingDerivation derivation = gNettingDerivation(problem);
    problem.jobs = std::move(derivation.jobs);
    problem.netting = std::move(derivation.netting);
    // Jobs and netting are replaced, but issues are appended. Deriving twice, as adding a second
    // order does, therefore keeps the issues of the first time.
    problem.declarationIssues.insert(problem.declarationIssues.end(), derivation.diagnostics.begin(),
                                     derivation.diagnostics.end());
}

}  // namespace

TqMold gEditInvariantMoldSpec(const std::wstring& moldId, std::int32_t copies) {
    return gEditInvariantFixtureMold(moldId, copies, 400, 300, 40.0);
}

// One day with two identical machines of two arms and three cycles each, which gives 2 x 2 x 3 =
// 12 arm cycles. There is room enough for small orders, so tests steer the outcome through the
// number of copies, the lag and the quantity.
TzProblem gScheduleEditInvariantProblem(std::int32_t copies, std::int32_t lag, std::int32_t quantity) {
    TzProblem problem;
    problem.schema = L"zarn.scheduler.problem.v2";
    problem.firstDate = kEditInvariantDate;
    problem.lastDate = kEditInvariantDate;
    problem.moldTransferLagSlots = lag;
    // The first value is the hard minimum, the second the target clearance.
    problem.moldToMoldClearance = {150 * kMicrometresPerMm, 300 * kMicrometresPerMm};
    problem.factory.moldManager.oAddCopiesFromSpec(gEditInvariantMoldSpec(L"MOLD-X", copies));

    TqArmSpec spec;
    spec.model = L"Edit invariant arm";
    spec.diameterUm = 2600 * kMicrometresPerMm;
    spec.rotationEnvelopeDiameterUm = 2600 * kMicrometresPerMm;
    spec.spiderDiameterUm = 2600 * kMicrometresPerMm;
    spec.straightSpiderDiameterUm = 2600 * kMicrometresPerMm;
    spec.centerDeadHeightUm = 420 * kMicrometresPerMm;
    // M1 and M2 get the same arm geometry, so a load that fits one arm is not refused on another
    // because of its size.
    for (const wchar_t* machineId : {L"M1", L"M2"}) {
        TzMachineDayConfig config = gEditInvariantDay(kEditInvariantDate, machineId, 3);
        config.arms.push_back(gEditInvariantArm(L"A", 1, spec));
        config.arms.push_back(gEditInvariantArm(L"B", 2, spec));
        problem.machineDayConfigs.push_back(std::move(config));
    }
    oResolveSchedulerMachineRefs(problem);

    problem.products.push_back({L"PRODUCT-X", L"PRODUCT-X", L"MOLD-X", std::nullopt, L"2026-06-24"});
    problem.orders.push_back(gEditInvariantOrder(L"JOB-X", L"PRODUCT-X", quantity, problem.lastDate, 80));
    // Comes last because the jobs follow from the product and the order added just above.
    oDeriveEditInvariantJobs(problem);
    return problem;
}

// A single copy on a single narrow arm: the 300 mm square has a diagonal of about 424 mm against a
// spider of 440 mm. The order equals the number of cycles, so at one part per cycle each cycle is
// needed; with `cycles` 2 the order is for two parts.
TzProblem gD5DiscreteAngleScheduleProblem(const std::shared_ptr<const TqGeometryAsset>& asset, std::int32_t cycles) {
    TzProblem problem;
    problem.schema = L"zarn.scheduler.problem.v2";
    problem.firstDate = L"2026-08-11";
    problem.lastDate = L"2026-08-11";
    problem.moldTransferLagSlots = 1;
    problem.moldToMoldClearance = {0, 0};
    // One sequence variant and a deterministic search keep the layouts repeatable between runs.
    problem.layoutSearchProfile.maxSequenceVariants = 1;
    problem.layoutSearchProfile.qDeterministic = true;
    problem.layoutSearchProfile.qUsePolarRings = true;

    TqMold mold = gEditInvariantFixtureMold(L"D5-MOLD", 1, 300, 100, 10.0);
    oBindGeometryAssetFixture(mold, asset);
    // The asset may be null. The binding above is called either way, and this test guards only the
    // reads of its id and revision.
    if (asset != nullptr) {
        mold.geometryAssetId = asset->assetId;
        mold.geometryAssetRevision = asset->revision;
    }
    problem.factory.moldManager.oAddCopiesFromSpec(mold);

    TqArmSpec spec;
    spec.model = L"D5 tight straight arm";
    spec.rotationEnvelopeDiameterUm = 440 * kMicrometresPerMm;
    spec.spiderDiameterUm = 440 * kMicrometresPerMm;
    spec.straightSpiderDiameterUm = 440 * kMicrometresPerMm;
    TzMachineDayConfig config = gEditInvariantDay(L"2026-08-11", L"D5-MACHINE", cycles);
    config.arms.push_back(gEditInvariantArm(L"D5-ARM", 1, spec));
    problem.machineDayConfigs.push_back(std::move(config));
    oResolveSchedulerMachineRefs(problem);

    problem.products.push_back({L"D5-PRODUCT", L"D5-PRODUCT", L"D5-MOLD", std::nullopt, L"2026-06-24"});
    problem.orders.push_back(gEditInvariantOrder(L"D5-JOB", L"D5-PRODUCT", cycles, L"2026-08-11", 100));
    oDeriveEditInvariantJobs(problem);
    return problem;
}

// The two-cycle form of the tight-arm problem as document text, with two cycle slots, an order of
// two and a plan without loads. Lengths are in millimetres here, unlike in the structs, so a
// change of dimensions has to be made in both places in the right unit.
std::string gD5SavedScheduleProblemJson(const TqGeometryAsset& asset) {
    std::string text =
        R"({"schema":"zarn.scheduler.problem.v2","basePlan":"automatic",)"
        R"("plan":{"schema":"zarn.schedule.plan.v3","firstDate":"2026-08-11","lastDate":"2026-08-11","loads":[]},)"
        R"("moldTransferLagSlots":1,"moldToMoldClearance":{"minMm":0,"targetMm":0},)"
        R"("layoutSearchProfile":{"mode":"fast","maxSequenceVariants":1,"qDeterministic":true,"qUsePolarRings":true},)"
        R"("machineDayConfigs":[{"date":"2026-08-11","machineId":"D5-MACHINE","qAvailable":true,"cycleSlotCount":2,)"
        R"("arms":[{"armId":"D5-ARM","armType":"Straight","qAvailable":true,"model":"D5 tight straight arm",)"
        R"("straightSpiderDiameterMm":440,"spiderDiameterMm":440,"rotationEnvelopeDiameterMm":440,)"
        R"("centerDeadHeightMm":0}]}],)"
        R"("molds":[{"moldId":"D5-MOLD","moldInstanceIds":["D5-MOLD-1"],"footprintXMm":300,"footprintZMm":300,)"
        R"("heightMm":100,"weightKg":10,"qCircleFootprint":true,"geometryAssetId":")";
    // Id and revision are inserted as they are, without escaping, so they must hold no quotes,
    // backslashes or control characters.
    text += asset.assetId;
    text += R"(","geometryAssetRevision":")";
    text += asset.revision;
    text +=
        R"("}],)"
        R"("products":[{"productId":"D5-PRODUCT","name":"D5-PRODUCT","heldSince":"2026-08-10","moldId":"D5-MOLD"}],)"
        R"("netting":{"orders":[{"orderId":"D5-JOB","number":"D5-JOB","productId":"D5-PRODUCT","orderedQty":2,)"
        R"("dueDate":"2026-08-11","priority":100}]}})";
    return text;
}

// The parameters are not in the order of the struct: product and mold come last here but before
// the cycles there. All the ids are wide strings, so two swapped ones still compile.
TzJobAssignment gCliJobAssignment(const std::wstring& machineId, const std::wstring& armId,
                                  std::int32_t beginCycleIndex, std::int32_t cycleCount,
                                  const std::wstring& productId, const std::wstring& moldId) {
    return {kEditInvariantDate, machineId, armId, productId, moldId, beginCycleIndex, cycleCount, 1};
}

// Adds the good parts credited to one owner over all days, slots, arms and loads. Three cycles of
// one part give 3, and an owner without any service gives 0. Comparing the sum before and after a
// refused edit shows whether the plan was touched.
std::int32_t gCliScheduledJobQty(const TzFactoryScheduleCand& candidate, const std::wstring& ownerId) {
    // Unsigned, so that a sum beyond 32 bits wraps as a 32-bit sum does instead of overflowing.
    std::uint32_t sum = 0;
    for (const TzMachineDay& day : candidate.machineDays)
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads)
                for (const TzLoadService& service : load.services)
                    if (service.ownerId == ownerId) sum += static_cast<std::uint32_t>(service.goodQty);
    return static_cast<std::int32_t>(sum);
}

bool qScheduleHasDiagnostic(const TzResult& result, const std::wstring& code) {
    return std::any_of(result.diagnostics.begin(), result.diagnostics.end(),
                       [&](const TzDiagnostic& diagnostic) { return diagnostic.code == code; });
}

// No loads are placed. The views are refreshed from the problem as passed, so finish changing the
// problem before calling this.
TzFactoryScheduleCand gEditInvariantStartingPlan(const TzProblem& problem) {
    TzFactoryScheduleCand candidate;
    oRefreshScheduleViews(candidate, problem);
    return candidate;
}

// Meant for a problem of one day. Two machines on one date become four entries on two dates; a
// second call would copy both days and enter each machine twice on the new date.
void oExtendEditInvariantProblem(TzProblem& problem, const std::wstring& nextDate) {
    problem.lastDate = nextDate;
    // Only the first job's due date moves; the orders keep theirs and nothing is derived again.
    // Adding a second job afterwards rebuilds the jobs from the orders and loses this date.
    if (!problem.jobs.empty()) problem.jobs.front().dueDate = nextDate;
    // The count is fixed before the loop because the loop itself lengthens the list; testing the
    // live size would never end.
    const std::size_t count = problem.machineDayConfigs.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, not a reference, since `push_back` may move the whole vector to new storage.
        TzMachineDayConfig copy = problem.machineDayConfigs[i];
        copy.date = nextDate;
        problem.machineDayConfigs.push_back(std::move(copy));
    }
}

// The mold is only named here and has to be in the problem's mold list already.
void oAddEditInvariantSecondJob(TzProblem& problem, const std::wstring& orderId, const std::wstring& productId,
                                const std::wstring& moldId) {
    problem.products.push_back({productId, productId, moldId, std::nullopt, L"2026-06-24"});
    // Starting from the first order carries over its due date and priority, so the two jobs differ
    // only in identity, product and quantity.
    TzNettingOrder order = problem.orders.empty() ? TzNettingOrder{} : problem.orders.front();
    order.orderId = orderId;
    order.number = orderId;
    order.productId = productId;
    order.orderedQty = 1;
    order.minQty = 1;
    order.maxQty = 1;
    problem.orders.push_back(std::move(order));
    // Rebuilds the jobs of all orders, not just the new one, so changes made by hand to existing
    // jobs are lost.
    oDeriveEditInvariantJobs(problem);
}

}  // namespace zarncli
