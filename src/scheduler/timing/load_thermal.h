#pragma once
// The thermal assessment of one arm load on one machine day. Until the thermal windows of the
// molds are worked out, every load is "notApplicable" with no diagnostic; a test may install an
// assessor of its own to drive the callers through the other states.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/load_key.h"

enum class TzThermalState : std::int32_t { Pass = 0, Fail = 1, Unverified = 2, NotApplicable = 3 };

struct TzThermalDiagnostic {
    std::wstring code;
    std::wstring message;
    std::wstring ref;
    std::int32_t severity = 0;  // 1 error, anything else a note

    bool operator==(const TzThermalDiagnostic&) const = default;
};

struct TzLoadThermalAssessment {
    TzThermalState thermalState = TzThermalState::NotApplicable;
    std::vector<TzThermalDiagnostic> diagnostics;

    bool operator==(const TzLoadThermalAssessment&) const = default;
};

using TzLoadThermalAssessor = std::function<TzLoadThermalAssessment(
    const TzProblem&, const std::wstring& machineId, const std::vector<TzMoldQty>& moldQtys, const std::wstring& date)>;

TzLoadThermalAssessment gAssessLoadThermalWindows(const TzProblem& problem, const std::wstring& machineId,
                                                  const std::vector<TzMoldQty>& moldQtys, const std::wstring& date);
std::vector<TzThermalDiagnostic> gLoadThermalDiagnostics(const TzLoadThermalAssessment& assessment);

// Replaces the assessor for tests; an empty function restores the "notApplicable" answer.
void oInstallLoadThermalAssessor(TzLoadThermalAssessor assessor);
