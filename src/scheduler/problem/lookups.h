#pragma once
// Lookups over a read problem that the reader, validation and the later scheduler stages
// share: the totals a result starts from, the working window of a machine day, the stations
// that a machine day closes on a synchronized-index machine's routes, and the indexes of the
// topologies and machine-day configurations that walks over many machine days look up.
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

// The first configuration of each (date, machine id), for walks over many machine days: a
// search of the configurations per machine day grew with the square of the machine days. It
// points into the problem.
using TzMachineDayConfigIndex = std::map<std::pair<std::wstring_view, std::wstring_view>, const TzMachineDayConfig*>;
TzMachineDayConfigIndex gMachineDayConfigIndex(const TzProblem& problem);
// What gMachineDayConfig answers, from the index.
const TzMachineDayConfig* gIndexedMachineDayConfig(const TzMachineDayConfigIndex& index, std::wstring_view date,
                                                   std::wstring_view machineId);
// From the index when given, else from the problem's search.
const TzMachineDayConfig* gMachineDayConfig(const TzProblem& problem, const TzMachineDayConfigIndex* index,
                                            const std::wstring& date, const std::wstring& machineId);

// What the problem holds for one date of its plan window: every configuration of the date in the
// problem's order, the first configuration of each machine by machine id, and the mold-copies
// lines of the date in the problem's order.
struct TzProblemDate {
    std::vector<const TzMachineDayConfig*> configs;
    std::map<std::wstring_view, const TzMachineDayConfig*> machines;
    std::vector<const TzMoldCopiesLine*> copyLines;
};
// The configured dates from the problem's first date on, each with what the problem holds for
// it: for the walks and searches of a solve, which look the same dates up over and over, where a
// search of the whole problem per look-up grew with the square of the dates. It points into the
// problem.
struct TzProblemDateIndex {
    std::wstring firstDate;
    std::map<std::wstring, TzProblemDate, std::less<>> dates;
};
TzProblemDateIndex gProblemDateIndex(const TzProblem& problem);
// The entry of a configured date of the index; null for a date before its first or without a
// configuration.
const TzProblemDate* gIndexedDate(const TzProblemDateIndex& index, std::wstring_view date);
// The configurations of the date in the problem's order (they point into the problem), from the
// index when given and the date is not before its first date, else from the problem's search.
std::vector<const TzMachineDayConfig*> gDateConfigs(const TzProblem& problem, const TzProblemDateIndex* index,
                                                    const std::wstring& date);
// The same for the mold-copies lines of the date.
std::vector<const TzMoldCopiesLine*> gDateCopyLines(const TzProblem& problem, const TzProblemDateIndex* index,
                                                    const std::wstring& date);
