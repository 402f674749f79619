#pragma once
// The large generated scheduler problem without the sections that its validation refuses (the
// topologies, whose carriers do not cover every arm, the station availability, shift boundaries
// and carrier observations that then name nothing, and the sharing rules), so that it validates
// and the steps that work only on a valid problem run on it whole.
#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

inline TzProblem gValidLargeProblem() {
    TzProblem problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gLargeProblemDocumentSize()));
    for (TzMachineDayConfig& config : problem.machineDayConfigs) {
        config.stationAvailability.clear();
        config.shiftBoundaryMinutes.clear();
        config.carrierOpeningStates.clear();
    }
    problem.machineTopologies.clear();
    problem.scheduleRuleProfile.sharingRules.clear();
    return problem;
}
