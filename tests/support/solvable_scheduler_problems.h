#pragma once
// The generated scheduler problems made projectable and solvable, for the benchmarks and the
// whole-solve digest runs. The generated turrets route cooling as alternatives and route no
// service phase, which the ring checks refuse before any walk; here they route every phase in
// order so that the walk itself runs. The load and unload stations also change tools, since the
// routes mount and unmount there: so the problem validates and solves.
#include <algorithm>
#include <utility>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

inline TzProblem gProjectableProblem(const TqProblemDocumentSize& size) {
    TzProblem problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(size));
    for (TzMachineTopology& topology : problem.machineTopologies) {
        for (TzProcessRouteRule& rule : topology.processRouteRules) rule.mode = TzRouteMode::OrderedSplit;
        for (const auto& [phase, station] : std::vector<std::pair<TzCyclePhase, const wchar_t*>>{
                 {TzCyclePhase::Demolding, L"UNLOAD-1"}, {TzCyclePhase::Unmounting, L"UNLOAD-1"},
                 {TzCyclePhase::Mounting, L"LOAD-1"}, {TzCyclePhase::ChargeAndClose, L"LOAD-1"}})
            topology.processRouteRules.push_back({phase, TzRouteMode::OrderedSplit, {{station, 1000}}});
    }
    return problem;
}

inline TzProblem gSolvableProblem(const TqProblemDocumentSize& size) {
    TzProblem problem = gProjectableProblem(size);
    for (TzMachineTopology& topology : problem.machineTopologies)
        for (TzStationInstance& station : topology.stationInstances) {
            if (station.stationId != L"LOAD-1" && station.stationId != L"UNLOAD-1") continue;
            std::vector<TzStationCapability>& capabilities = station.capabilities;
            if (std::find(capabilities.begin(), capabilities.end(), TzStationCapability::ToolChange) == capabilities.end())
                capabilities.push_back(TzStationCapability::ToolChange);
        }
    return problem;
}
