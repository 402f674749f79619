#pragma once
// The layout inspection document of one arm cycle, "zarn.schedule.layout-inspection.v1": the
// cycle as the client named it, the arm and the molds of the cycle's load, the sharing notes
// that name exactly that load, and the layout the scheduler's inspection found for it; with the
// arm and mold objects it is made of and the byte limit of the document.
#include <cstdint>
#include <string>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "scheduler/solve/arm_cycle_inspection.h"
#include "scheduler/solve/load_key.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

// The params of "schedule.layout": which cycle of which arm on which machine day is inspected.
// The texts are echoed as the client sent them; the cycle counts from 1.
struct TqServeScheduleLayoutParams {
    std::string documentId;
    std::uint64_t revision = 0;
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;
};

// "model", "armType", "maxLoadWeightKg", "spiderDiameterMm", then the three stored lengths of a
// straight arm or the four lengths and the riser heights of an offset arm, never both.
std::string gServeScheduleLayoutArmJson(const TqArmSpec& arm);

// One mold of the load: its id and copy count from the load's quantity, everything else from the
// mold record; the geometry asset members only when the mold names an asset id or a revision.
std::string gServeScheduleLayoutMoldJson(const TqMold& mold, const TzMoldQty& moldQty);

// The document of an available inspection. The layout is written without the solver's profile.
std::string gServeScheduleLayoutJson(const TqServeScheduleSession& session, const TqServeScheduleLayoutParams& params,
                                     const TzArmCycleLayoutInspection& inspection);

// 65536 bytes and 2048 more for each mold copy the layout was asked to place.
std::uint64_t gServeScheduleLayoutByteLimit(const TzArmCycleLayoutInspection& inspection);

}  // namespace zarncli
