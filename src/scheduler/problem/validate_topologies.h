#pragma once
// Validation of the machine topologies (stations, movement resources, transitions, process
// routes and the checks of each dispatch mode) and of phase duration windows, with the
// topology lookups the checks use. Every fault is a diagnostic; one call reports everything.
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"

bool qValidateMachineTopologies(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics);
// An unspecified window passes at once.
bool qValidateDurationWindow(const TzDurationWindow& window, const std::wstring& reference,
                             std::vector<TzDiagnostic>& diagnostics);
// All seven windows, references base|phase name.
bool qValidateMoldCycleTimes(const TzMoldCycleTimes& cycleTimes, const std::wstring& referenceBase,
                             std::vector<TzDiagnostic>& diagnostics);
// Known to the machine manager or named by some machine-day configuration.
bool qConfiguredMachineId(const TzProblem& problem, const std::wstring& machineId);
bool qKnownTopologyCarrier(const TzProblem& problem, const std::wstring& machineId, const std::wstring& carrierId);
// Phases 1 to 7 select their window; any other value the heating window.
const TzDurationWindow& gCyclePhaseWindow(const TzMoldCycleTimes& cycleTimes, TzCyclePhase phase);
// "chargeAndClose" ... "unmounting"; "unknown" outside 1 to 7.
std::wstring gCyclePhaseName(TzCyclePhase phase);
bool qProblemDefinesPhase(const TzProblem& problem, const std::wstring& machineId, TzCyclePhase phase);
bool qTransitionAllowsCarrier(const TzTransition& transition, const std::wstring& carrierId);
bool qCarrierTouchesStation(const TzMachineTopology& topology, const std::wstring& carrierId,
                            const std::wstring& stationId);
