/*
 * Answers questions about a read problem in two ways: by walking its vectors, or through indexes
 * built once from it. Both ways must give the same answer, so the index builders keep the first
 * entry of a repeated key, just as a front-to-back search stops at its first match. The indexes
 * hold pointers and, in their machine keys, text views into the problem, so they last only while
 * its topologies, configurations and copy lines stay in place.
 */
#include "scheduler/problem/lookups.h"

#include <algorithm>

namespace {

// A size above INT32_MAX is held at that limit, where a bare cast could turn negative.
std::int32_t gCount(std::size_t size) { return static_cast<std::int32_t>(std::min<std::size_t>(size, INT32_MAX)); }

// The first entry for the station decides, and a station without an entry counts as open.
bool qStationClosed(const TzMachineDayConfig& config, const std::wstring& stationId) {
    for (const TzStationAvailability& availability : config.stationAvailability) {
        if (availability.stationId == stationId) return !availability.qAvailable;
    }
    return false;
}

}  // namespace

TzResultSummary gSummary(const TzProblem& problem) {
    TzResultSummary summary;
    summary.machineTopologyCount = gCount(problem.machineTopologies.size());
    summary.machineDayConfigCount = gCount(problem.machineDayConfigs.size());
    summary.jobCount = gCount(problem.jobs.size());
    return summary;
}

std::pair<std::int32_t, std::int32_t> gMachineDayWindow(const TzProblem& problem, const TzMachineDayConfig& config) {
    // One stated side is enough to set the policy aside: a day that states only start 480 gives
    // {480, -1}, not the policy's end.
    if (config.machineDayStartMinute || config.machineDayEndMinute) {
        return {config.machineDayStartMinute.value_or(-1), config.machineDayEndMinute.value_or(-1)};
    }
    return {problem.editPolicy.machineDayStartMinute, problem.editPolicy.machineDayEndMinute};
}

std::vector<std::wstring> gClosedRoutedStations(const TzMachineTopology* topology, const TzMachineDayConfig& config) {
    std::vector<std::wstring> closed;
    if (topology == nullptr || topology->dispatchMode != TzDispatchMode::SynchronizedIndex) return closed;
    for (const TzProcessRouteRule& rule : topology->processRouteRules) {
        if (rule.steps.empty()) continue;
        bool qAllClosed = true;
        bool qAnyClosed = false;
        for (const TzProcessRouteStep& step : rule.steps) {
            const bool qClosed = qStationClosed(config, step.stationId);
            qAllClosed = qAllClosed && qClosed;
            qAnyClosed = qAnyClosed || qClosed;
        }
        // With station A closed and B open, an alternatives rule is skipped because B is still
        // there to use, while a rule of another mode goes on and reports A.
        if (rule.mode == TzRouteMode::Alternatives ? !qAllClosed : !qAnyClosed) continue;
        for (const TzProcessRouteStep& step : rule.steps) {
            if (qStationClosed(config, step.stationId) &&
                std::find(closed.begin(), closed.end(), step.stationId) == closed.end()) {
                closed.push_back(step.stationId);
            }
        }
    }
    return closed;
}

const TzMachineTopology* gMachineTopology(const TzProblem& problem, const std::wstring& machineId) {
    for (const TzMachineTopology& topology : problem.machineTopologies) {
        if (topology.machineId == machineId) return &topology;
    }
    return nullptr;
}

TzMachineTopologyIndex gMachineTopologyIndex(const TzProblem& problem) {
    TzMachineTopologyIndex index;
    for (const TzMachineTopology& topology : problem.machineTopologies) index.emplace(topology.machineId, &topology);
    return index;
}

const TzMachineTopology* gIndexedTopology(const TzMachineTopologyIndex& index, const std::wstring& machineId) {
    const auto found = index.find(machineId);
    return found == index.end() ? nullptr : found->second;
}

TzMachineDayConfigIndex gMachineDayConfigIndex(const TzProblem& problem) {
    TzMachineDayConfigIndex index;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        index.emplace(std::pair<std::wstring_view, std::wstring_view>{config.date, config.machineId}, &config);
    return index;
}

const TzMachineDayConfig* gIndexedMachineDayConfig(const TzMachineDayConfigIndex& index, std::wstring_view date,
                                                   std::wstring_view machineId) {
    const auto found = index.find({date, machineId});
    return found == index.end() ? nullptr : found->second;
}

const TzMachineDayConfig* gMachineDayConfig(const TzProblem& problem, const TzMachineDayConfigIndex* index,
                                            const std::wstring& date, const std::wstring& machineId) {
    return index != nullptr ? gIndexedMachineDayConfig(*index, date, machineId)
                            : gMachineDayConfig(problem, date, machineId);
}

TzProblemDateIndex gProblemDateIndex(const TzProblem& problem) {
    TzProblemDateIndex index;
    index.firstDate = problem.firstDate;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        // Dates compare as text, which follows the calendar only while they are written
        // YYYY-MM-DD. Earlier ones are left out, so gDateConfigs and gDateCopyLines search the
        // problem for them.
        if (config.date < problem.firstDate) continue;
        // The entry is created on the date's first configuration. A second configuration of the
        // same machine is refused by emplace but still joins configs, which keeps them all.
        TzProblemDate& date = index.dates[config.date];
        date.machines.emplace(config.machineId, &config);
        date.configs.push_back(&config);
    }
    // This runs after the configurations because it adds lines only to dates that already have an
    // entry; lines of other dates stay out of the index.
    for (const TzMoldCopiesLine& line : problem.moldCopyLocations.moldCopiesLines) {
        const auto date = index.dates.find(line.date);
        if (date != index.dates.end()) date->second.copyLines.push_back(&line);
    }
    return index;
}

const TzProblemDate* gIndexedDate(const TzProblemDateIndex& index, std::wstring_view date) {
    const auto found = index.dates.find(date);
    return found == index.dates.end() ? nullptr : &found->second;
}

std::vector<const TzMachineDayConfig*> gDateConfigs(const TzProblem& problem, const TzProblemDateIndex* index,
                                                    const std::wstring& date) {
    // From firstDate on, a missing entry proves that the date has no configuration, so the empty
    // answer needs no search.
    if (index != nullptr && !(date < index->firstDate)) {
        const TzProblemDate* found = gIndexedDate(*index, date);
        return found != nullptr ? found->configs : std::vector<const TzMachineDayConfig*>{};
    }
    std::vector<const TzMachineDayConfig*> configs;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        if (config.date == date) configs.push_back(&config);
    return configs;
}

std::vector<const TzMoldCopiesLine*> gDateCopyLines(const TzProblem& problem, const TzProblemDateIndex* index,
                                                    const std::wstring& date) {
    if (index != nullptr && !(date < index->firstDate)) {
        const TzProblemDate* found = gIndexedDate(*index, date);
        // A missing entry proves nothing here, unlike in gDateConfigs, since the index drops the
        // lines of such dates; the search below finds them.
        if (found != nullptr) return found->copyLines;
        // A date without configurations has its lines all the same.
    }
    std::vector<const TzMoldCopiesLine*> lines;
    for (const TzMoldCopiesLine& line : problem.moldCopyLocations.moldCopiesLines)
        if (line.date == date) lines.push_back(&line);
    return lines;
}
