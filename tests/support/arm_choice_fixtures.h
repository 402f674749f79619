#pragma once
// A small machine day for the arm-load candidates and choices: machine K1 on 2024-03-05 with an
// arm "A" that has no layout geometry and an arm "L" of a 1500 mm spider, box molds with their
// copies, one product and one order per job, and the beam state that opens the day (the
// quantity state without loads and the job states in beam order).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "support/scheduler_layout_fixtures.h"

namespace zarntest {

// Molds of different "material" values may not share an arm; a mold without one passes.
inline TzSharingRule gMaterialSharingRule() {
    TzSharingRule rule;
    rule.ruleId = L"material";
    rule.kind = TzSharingRuleKind::SameValue;
    rule.attribute = L"material";
    rule.missing = TzSharingMissing::Pass;
    rule.reasonCode = L"material_mismatch";
    return rule;
}

// A job (order) of `qty` pieces due on `dueDate`, all of them required when `required`, on a
// product of its own unless one is named.
inline TzJob& oAddDemandJob(TzProblem& problem, const std::wstring& jobId, const std::wstring& moldId,
                            std::int32_t qty, bool required = true, std::wstring productId = L"",
                            const std::wstring& dueDate = L"2024-03-08") {
    if (productId.empty()) productId = L"P-" + jobId;
    bool known = false;
    for (const TzNettingProduct& product : problem.products) known = known || product.productId == productId;
    if (!known) problem.products.push_back({productId, productId, moldId, std::nullopt, L"2024-03-01"});
    TzNettingOrder order;
    order.orderId = jobId;
    order.number = jobId;
    order.productId = productId;
    order.orderedQty = order.maxQty = qty;
    order.minQty = required ? qty : 0;
    order.dueDate = dueDate;
    problem.orders.push_back(order);
    TzJob& job = problem.jobs.emplace_back();
    job.jobId = jobId;
    job.productId = productId;
    job.moldId = moldId;
    job.targetToMakeGoodQty = job.maxToMakeGoodQty = qty;
    job.minToMakeGoodQty = required ? qty : 0;
    job.dueDate = order.dueDate;
    return job;
}

struct TzArmChoiceFixture {
    TzProblem problem = gLayoutBridgeProblem();
    TzMachineDayConfig config;

    TzArmChoiceFixture() {
        config.date = L"2024-03-05";
        config.machineId = L"K1";
        config.cycleSlotCount = 4;
        TzMachineArm abstractArm;
        abstractArm.armId = L"A";
        abstractArm.armRef = TqArmRef{0, 0};
        TzMachineArm layoutArm;
        layoutArm.armId = L"L";
        layoutArm.armIndex = 1;
        layoutArm.armRef = TqArmRef{0, 1};
        layoutArm.qLayoutCapable = true;
        layoutArm.armSpec = gBridgeArm(1500);
        config.arms = {abstractArm, layoutArm};
    }

    const TzMachineArm& gAbstractArm() const { return config.arms[0]; }
    const TzMachineArm& gLayoutArm() const { return config.arms[1]; }

    // `copies` copies of a 400 by 400 mm box mold (or of the given size).
    TzArmChoiceFixture& oMold(const std::wstring& moldId, std::int32_t copies, std::int64_t sizeMm = 400,
                              std::int32_t partsPerCycle = 1) {
        oAddBoxMold(problem, moldId, sizeMm, sizeMm, copies);
        for (TqMold& mold : problem.factory.moldManager.molds)
            if (mold.name == moldId) mold.partsPerCycle = partsPerCycle;
        return *this;
    }

    TzJob& oJob(const std::wstring& jobId, const std::wstring& moldId, std::int32_t qty, bool required = true,
                std::wstring productId = L"") {
        return oAddDemandJob(problem, jobId, moldId, qty, required, std::move(productId));
    }

    // Job states keep pointers into the problem: add every job before taking the state.
    TzBeamState gBeam() const {
        TzBeamState beam;
        beam.productQuantities = gQuantityState(problem, {}, {});
        beam.jobStates = gJobStates(problem, beam.productQuantities);
        return beam;
    }
};

}  // namespace zarntest
