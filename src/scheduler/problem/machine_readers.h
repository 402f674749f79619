#pragma once
// Readers of the machine objects, the machine topology objects and the arm objects of machine
// days of a scheduler problem document. Nothing here checks that ids are present or that
// references resolve; unknown enumeration texts become 0 and validation reports them.
#include <cstdint>
#include <string>
#include <string_view>

#include "factory/machine.h"
#include "scheduler/problem/process_records.h"

// Texts compared exactly; any other text gives 0.
TzStationCapability gStationCapabilityFromText(const std::wstring& text);
TzCyclePhase gCyclePhaseFromText(const std::wstring& text);
TzDispatchMode gDispatchModeFromText(const std::wstring& text);
TzRouteMode gRouteModeFromText(const std::wstring& text);

namespace zarncli {

// `position` counts the object items of the machine's "arms" from 1.
TqMachineArm gSchedulerMachineArmFromJson(std::string_view objectText, std::int32_t position);
TqMachine gSchedulerMachineFromJson(std::string_view objectText);
TzStationInstance gSchedulerStationInstanceFromJson(std::string_view objectText);
TzMovementResource gSchedulerMovementResourceFromJson(std::string_view objectText);
TzTransition gSchedulerTransitionFromJson(std::string_view objectText);
TzProcessRouteStep gSchedulerProcessRouteStepFromJson(std::string_view objectText);
TzProcessRouteRule gSchedulerProcessRouteRuleFromJson(std::string_view objectText);
TzMachineTopology gSchedulerMachineTopologyFromJson(std::string_view objectText);
// An arm of a machine day with its own arm specification; `position` counts the object items
// of the day's "arms" from 1.
TzMachineArm gSchedulerArmFromJson(std::string_view objectText, std::int32_t position);

}  // namespace zarncli
