#pragma once
// The generated scheduler problems made projectable. The generated turrets route cooling as
// alternatives and route no service phase, which the ring checks refuse before any walk; here
// they route every phase in order so that the benchmarks time the walk itself.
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
