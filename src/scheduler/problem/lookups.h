#pragma once
// Lookups over a read problem that the reader, validation and the later scheduler stages
// share: the totals a result starts from, the working window of a machine day, and the
// stations that a machine day closes on a synchronized-index machine's routes.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scheduler/problem/problem.h"

// Counts of topologies, machine-day configurations and jobs; every other total 0.
TzResultSummary gSummary(const TzProblem& problem);

// The day's own window when it states one (a -1 side included), else the edit policy's.
std::pair<std::int32_t, std::int32_t> gMachineDayWindow(const TzProblem& problem, const TzMachineDayConfig& config);

// The closed stations that the routes of a synchronized-index topology pass through, each
// once, in rule and step order. An alternatives rule counts only when all its steps are closed.
std::vector<std::wstring> gClosedRoutedStations(const TzMachineTopology* topology, const TzMachineDayConfig& config);

// The first topology of the machine, or null.
const TzMachineTopology* gMachineTopology(const TzProblem& problem, const std::wstring& machineId);

// The first topology of each machine, for walks over every machine day: a search of the
// topologies per machine day grew with the square of the machines. It points into the problem.
using TzMachineTopologyIndex = std::map<std::wstring_view, const TzMachineTopology*>;
TzMachineTopologyIndex gMachineTopologyIndex(const TzProblem& problem);
// What gMachineTopology answers, from the index.
const TzMachineTopology* gIndexedTopology(const TzMachineTopologyIndex& index, const std::wstring& machineId);
