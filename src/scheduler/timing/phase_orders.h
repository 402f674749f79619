#pragma once
// The two phase orders of the timing layer, fixed for the life of the process: the thermal
// routes are visited heating, pre-cooling, cooling, and the service work of a carrier visit
// runs demolding, unmounting, mounting, charge and close. Constant tables, so nothing can
// change them at run time.
#include <array>

#include "scheduler/problem/process_records.h"

inline constexpr std::array<TzCyclePhase, 3> kThermalRouteOrder{TzCyclePhase::Heating, TzCyclePhase::PreCooling,
                                                                TzCyclePhase::Cooling};

inline constexpr std::array<TzCyclePhase, 4> kServiceOrder{TzCyclePhase::Demolding, TzCyclePhase::Unmounting,
                                                           TzCyclePhase::Mounting, TzCyclePhase::ChargeAndClose};
