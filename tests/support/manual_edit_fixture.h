#pragma once
// A small plan for the tests of the four manual schedule edits: the ring machine M1 of the ring
// fixture (four carriers K1 to K4, six cycle slots) on two dates, 2026-09-01 and 2026-09-02,
// molds MA and MB of four copies each that change arms without a transfer lag, the products P-A of MA and P-B, P-C, P-D of MB. Runs are
// loaded cycle by cycle with their product starts; product limits, dispatch lines and stops are
// added by the tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "support/ring_timeline_fixture.h"

namespace manual_edit_fixture {

inline const std::wstring kDay1 = L"2026-09-01";
inline const std::wstring kDay2 = L"2026-09-02";

struct TzEditPlan : ring_fixture::TzRingFixture {
    TzEditPlan() {
        AddDate(kDay2);
        // Copies change arms between cycles without a transfer lag.
        problem.moldTransferMinutes = TzMoldTransferMinutes{0, TzTimingBasis::Measured};
        problem.moldTransferLagSlots = 0;
        for (const auto& [product, mold] : std::vector<std::pair<std::wstring, std::wstring>>{
                 {L"P-A", L"MA"}, {L"P-B", L"MB"}, {L"P-C", L"MB"}, {L"P-D", L"MB"}}) {
            TzNettingProduct record;
            record.productId = product;
            record.moldId = mold;
            problem.products.push_back(record);
        }
    }

    // The carrier holds the copies and the starts in each of `count` cycles from `begin`.
    void Run(const std::wstring& carrier, std::int32_t begin, std::int32_t count, const std::vector<TzMoldQty>& qtys,
             const std::vector<TzProductStarts>& starts = {}, const std::wstring& date = kDay1) {
        for (std::int32_t cycle = begin; cycle < begin + count; ++cycle) {
            Load(carrier, cycle, qtys, date);
            Slot(cycle, date).armLoads.back().products = starts;
        }
    }

    TzCycleSlot& Slot(std::int32_t cycle, const std::wstring& date = kDay1) {
        for (TzMachineDay& day : candidate.machineDays)
            if (day.date == date && day.machineId == L"M1")
                for (TzCycleSlot& slot : day.cycleSlots)
                    if (slot.cycleIndex == cycle) return slot;
        throw std::logic_error("no such slot");
    }

    // The carrier's load in the cycle, null when there is none.
    const TzArmLoad* LoadOf(const std::wstring& carrier, std::int32_t cycle, const std::wstring& date = kDay1) const {
        const TzMachineDay* day = MachineDay(date);
        if (day == nullptr) return nullptr;
        for (const TzCycleSlot& slot : day->cycleSlots)
            if (slot.cycleIndex == cycle)
                for (const TzArmLoad& load : slot.armLoads)
                    if (load.armId == carrier) return &load;
        return nullptr;
    }

    // The arm's cycle bound on the candidate's day (the day must exist).
    void Bound(const std::wstring& carrier, std::int32_t limit, const std::wstring& date = kDay1) {
        TzArmCycleBound bound;
        bound.armId = carrier;
        bound.cycleLimit = limit;
        for (TzMachineDay& day : candidate.machineDays)
            if (day.date == date && day.machineId == L"M1") day.armCycleBounds.push_back(bound);
    }

    void PartsPerCycle(const std::wstring& mold, std::int32_t parts) {
        for (TqMold& record : problem.factory.moldManager.molds)
            if (record.name == mold) record.partsPerCycle = parts;
    }

    // A quantity state: counted through `countThroughDay`, `allowed` starts beyond the planned.
    void Quantity(const std::wstring& product, const std::wstring& countThroughDay, std::int64_t allowed) {
        auto quantity = std::make_shared<TzProductQuantity>();
        quantity->productId = product;
        quantity->countThroughDay = countThroughDay;
        quantity->allowedStartsQty = allowed;
        candidate.products[product] = quantity;
    }

    // A dispatch line that dispatches the carrier's cycle.
    void Dispatch(const std::wstring& lineId, const std::wstring& carrier, std::int32_t cycle,
                  const std::wstring& date = kDay1) {
        TzProductionLogLine line;
        line.lineId = lineId;
        line.kind = L"dispatch";
        line.date = date;
        line.machineId = L"M1";
        TzDispatchPosition position;
        position.armId = carrier;
        position.cycleIndex = cycle;
        line.positions.push_back(position);
        candidate.dispatchLines.push_back(line);
    }

    void Stop(const std::wstring& carrier, std::int32_t cycle, const std::wstring& date = kDay1) {
        problem.stoppedPositions.stoppedPositions[{date, L"M1", carrier, cycle}] = TzStopRef{L"s1", true, 0};
    }

    // The views as a document holds them. The product quantities stay those the test set (none
    // by default, so no product has limits): the plan has no orders to make them from.
    void Refresh() {
        const TzProductQuantityMap kept = candidate.products;
        oRefreshScheduleViews(candidate, problem);
        candidate.products = kept;
    }
};

inline TzMoldQty gCopies(const std::wstring& mold, std::int32_t count) { return {mold, count, {}, true}; }

}  // namespace manual_edit_fixture
