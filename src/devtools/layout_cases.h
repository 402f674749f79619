#pragma once
// Layout case files: a layout case document that may carry one more member, "expect", saying
// what solving the case must give. Read one file or every case file of a folder into records
// ready to solve, and find the default case folders above the current directory.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/cli_files.h"
#include "factory/layout_request.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

struct TqCliExpectedDiagnostic {
    std::wstring code;
    std::int32_t moldIndex = -1;  // a factory mold index once the case is read; -1 for the layout
    std::int32_t count = 0;
};

// Each value has a presence flag before it, set only when its key was read.
struct TqCliLayoutExpect {
    bool qHasExpect = false;
    bool qHasAlgorithmContains = false;
    std::wstring algorithmContains;
    bool qHasResultCode = false;
    std::wstring resultCode;
    bool qHasFeasible = false;
    bool feasible = false;
    bool qHasRequestedCount = false;
    std::int32_t requestedCount = 0;
    bool qHasPlacedCount = false;
    std::int32_t placedCount = 0;
    bool qHasUpperPlacedCount = false;
    std::int32_t upperPlacedCount = 0;
    bool qHasLowerPlacedCount = false;
    std::int32_t lowerPlacedCount = 0;
    bool qHasOffsetArmRiserHeight = false;
    std::int64_t offsetArmRiserHeightUm = 0;
    bool qHasMinimumActual = false;
    std::int64_t minimumActualUm = 0;
    bool qHasDiagnostics = false;
    std::vector<TqCliExpectedDiagnostic> diagnostics;
};

// One case ready to solve. Its request and mold indexes refer to the process-wide factory as
// the reading left it: solve the cases before anything clears it again.
struct TqCliLayoutCase {
    std::wstring name;  // the path as listed
    TqLayoutRequest request;
    TqSolverSettings settings;
    std::vector<std::int32_t> globalMoldIndexes;  // factory index of every declared mold copy
    TqCliLayoutExpect expect;
};

// The "expect" member of a case document. Only the document's own top-level "expect" counts,
// and only the expect object's own members: a key met first elsewhere (a result code "feasible"
// before the "feasible" key, a mold named "expect") never hides or stands in for one.
TqCliLayoutExpect gLayoutExpectFromJsonText(std::string_view caseText);

// Turns expected diagnostics' mold indexes, positions among the case's declared mold copies,
// into factory mold indexes; -1 and positions outside the list stay as they are.
void oMapLayoutExpectToGlobal(TqCliLayoutExpect& expect, const std::vector<std::int32_t>& globalMoldIndexes);

// One case document read into the process-wide factory beside what it already holds: the
// request, its settings and mold indexes, and the expectations mapped to factory indexes.
TqCliLayoutCase gLayoutCaseFromJsonText(std::string_view caseText, const std::wstring& name);

// A path that is not a folder stands for itself; a folder gives its direct entries that are
// regular files (links followed) ending exactly in ".json", in path order.
std::vector<std::filesystem::path> gLayoutCaseFilePaths(const std::wstring& path);

// Clears the process-wide factory once and reads every case file of the path into it, in
// order, each opened by the path as listed and named by it; one that cannot be read fails as
// `failure` says. No case file throws "no json case files found".
std::vector<TqCliLayoutCase> gLayoutCasesFromPath(const std::wstring& path,
                                                  TqCaseFileFailure failure = TqCaseFileFailure::Unnamed);

// The folder `relative` (or Zarn/`relative`) in the current directory or the nearest folder
// above it that holds one; `relative` itself when none does.
std::wstring gFindCasesFolderUpward(std::wstring_view relative);
std::wstring gDefaultLayoutCasesPath();    // cli/cases
std::wstring gDefaultScheduleCasesPath();  // cli/cases/scheduler/regression

}  // namespace zarncli
