/*
 * Builds small synthetic molds, arms, machine days and schedule loads for layout checks, and
 * compares the layouts that come back. A mold and an arm spec feed a layout solve, the one-arm day
 * puts that same arm spec into a problem, and the load function then records the resulting layout
 * in a candidate. There the layout key is the only tie between a load and its saved layout. The
 * functions share no state, and only the load function changes an argument.
 */
#include "selfcheck/schedule/edit_invariants/layout_witness_fixtures.h"

#include <algorithm>
#include <cstddef>

#include "foundation/length_text.h"
#include "service/layout/edit_context.h"
#include "service/layout_result_json.h"

namespace zarncli {

std::string gEditInvariantLayoutJson(const TqLayoutResult& layout) {
    return gServeLayoutJson(layout, TqLengthUnit::Millimetres);
}

bool qSameEditInvariantRects(const std::vector<TqFootprintRect>& a, const std::vector<TqFootprintRect>& b) {
    // Must come first, as the loop indexes b by a's size; two empty lists count as the same.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!qSameServeLayoutRect(a[i], b[i])) return false;
    }
    return true;
}

TqMold gEditInvariantBoxMold(const std::wstring& moldId, std::int64_t footprintXMm, std::int64_t footprintZMm) {
    TqMold mold;
    mold.name = moldId;
    mold.moldCount = 0;
    // Footprints arrive in millimetres and are stored in micrometres: 200 becomes 200000.
    mold.footprintXUm = footprintXMm * 1000;
    mold.footprintZUm = footprintZMm * 1000;
    mold.heightUm = 100000;
    mold.weightKg = 10.0;
    mold.partsPerCycle = 1;
    mold.yieldGoodTenths = 1000;
    mold.colorRgb = -1;
    mold.heatMinutes = -1;
    return mold;
}

TqArmSpec gEditInvariantBareArm() {
    TqArmSpec spec;
    spec.rotationEnvelopeDiameterUm = 2000000;
    spec.spiderDiameterUm = 2000000;
    spec.straightSpiderDiameterUm = 2000000;
    return spec;
}

TzMachineDayConfig gEditInvariantOneArmDay(const std::wstring& date, const std::wstring& machineId, std::int32_t cycles,
                                           const TqArmSpec& spec) {
    TzMachineDayConfig config;
    config.date = date;
    config.machineId = machineId;
    config.qAvailable = true;
    config.cycleSlotCount = cycles;
    TzMachineArm arm;
    arm.armId = L"A";
    arm.armIndex = 1;
    arm.armType.clear();
    arm.qAvailable = true;
    arm.qLayoutCapable = true;
    arm.armSpec = spec;
    config.arms.push_back(arm);
    return config;
}

void oAddEditInvariantLoad(TzFactoryScheduleCand& candidate, const std::wstring& date, const std::wstring& machineId,
                           std::int32_t cycles, std::int32_t cycle, const std::wstring& armId,
                           const std::vector<TzMoldQty>& molds, const std::wstring& layoutKey,
                           const TqLayoutResult& layout) {
    // An existing day keeps its own slot count; cycles is used only when the day is added.
    auto day = std::find_if(candidate.machineDays.begin(), candidate.machineDays.end(),
                            [&](const TzMachineDay& d) { return d.date == date && d.machineId == machineId; });
    if (day == candidate.machineDays.end()) {
        TzMachineDay added;
        added.date = date;
        added.machineId = machineId;
        added.cycleSlotCount = cycles;
        candidate.machineDays.push_back(added);
        // The push may reallocate the vector and invalidate day, so it is taken again from the
        // end.
        day = candidate.machineDays.end() - 1;
    }
    auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                             [cycle](const TzCycleSlot& s) { return s.cycleIndex == cycle; });
    if (slot == day->cycleSlots.end()) {
        // Slots stand in the order of the calls, not sorted by cycle index.
        day->cycleSlots.push_back(TzCycleSlot{cycle, {}});
        slot = day->cycleSlots.end() - 1;
    }
    TzArmLoad load;
    load.armId = armId;
    load.layoutRecordKey = layoutKey;
    load.moldQtys = molds;
    // Nothing is merged: a second call for the same arm and cycle appends a second load.
    slot->armLoads.push_back(load);
    // Without a key the load stays, but the layout argument is ignored.
    if (layoutKey.empty()) return;
    TzArmCycleLayout saved;
    saved.layoutRecordKey = layoutKey;
    saved.date = date;
    saved.cycleIndex = cycle;
    saved.moldQtys = molds;
    // Holds its own copy, so later changes to the caller's layout don't reach the candidate.
    saved.layoutResult = std::make_shared<const TqLayoutResult>(layout);
    candidate.armCycleLayouts.push_back(saved);
}

}  // namespace zarncli
