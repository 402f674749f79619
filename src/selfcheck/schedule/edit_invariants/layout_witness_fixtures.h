#pragma once
// What the layout sections of the edit-invariant suite build their witnesses from: a small box
// mold, a bare straight arm of 2000 mm, a machine day of one such arm, a schedule candidate whose
// loads name saved layouts, and the layout JSON that serves as a layout's exact fingerprint
// (two layouts are the same layout when their texts are equal byte for byte).
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

namespace zarncli {

// The layout as the layout service writes it, in millimetres.
std::string gEditInvariantLayoutJson(const TqLayoutResult& layout);

// Two placed lists of equal length whose rects are the same place by place (the round flag aside).
bool qSameEditInvariantRects(const std::vector<TqFootprintRect>& a, const std::vector<TqFootprintRect>& b);

// A box mold of the given footprint, 100 mm high, 10 kg, one part per cycle at a full yield,
// no colour or heat minutes, and a mold count of 0 (each addition to a problem adds one copy).
TqMold gEditInvariantBoxMold(const std::wstring& moldId, std::int64_t footprintXMm, std::int64_t footprintZMm);

// A straight arm whose rotation envelope and both spider diameters are 2000 mm, nothing else set.
TqArmSpec gEditInvariantBareArm();

// An available machine day of `cycles` cycle slots with the one available arm "A", stating no
// arm type, laid out on `spec`.
TzMachineDayConfig gEditInvariantOneArmDay(const std::wstring& date, const std::wstring& machineId, std::int32_t cycles,
                                           const TqArmSpec& spec);

// Appends a load of `molds` on arm `armId` to cycle `cycle` of the candidate's machine day of that
// date and machine (a day of `cycles` slots, added when missing; the cycle slot too). A non-empty
// `layoutKey` names the load's saved layout, which is appended to the candidate's saved layouts.
void oAddEditInvariantLoad(TzFactoryScheduleCand& candidate, const std::wstring& date, const std::wstring& machineId,
                           std::int32_t cycles, std::int32_t cycle, const std::wstring& armId,
                           const std::vector<TzMoldQty>& molds, const std::wstring& layoutKey,
                           const TqLayoutResult& layout);

}  // namespace zarncli
