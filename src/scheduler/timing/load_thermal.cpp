#include "scheduler/timing/load_thermal.h"

#include <utility>

namespace {

TzLoadThermalAssessor& gInstalledAssessor() {
    static TzLoadThermalAssessor assessor;
    return assessor;
}

}  // namespace

TzLoadThermalAssessment gAssessLoadThermalWindows(const TzProblem& problem, const std::wstring& machineId,
                                                  const std::vector<TzMoldQty>& moldQtys, const std::wstring& date) {
    const TzLoadThermalAssessor& assessor = gInstalledAssessor();
    if (assessor) return assessor(problem, machineId, moldQtys, date);
    return {};
}

std::vector<TzThermalDiagnostic> gLoadThermalDiagnostics(const TzLoadThermalAssessment& assessment) {
    return assessment.diagnostics;
}

void oInstallLoadThermalAssessor(TzLoadThermalAssessor assessor) { gInstalledAssessor() = std::move(assessor); }
