#pragma once
// The scheduler's questions to the layout solver: the key under which an answer is kept, and
// whether some copies fit on an empty arm or a partial layout of one mold can be completed.
// Until the scheduler asks the real layout solver, both checks answer "not feasible, 0 placed",
// so only arms without layout geometry take copies; a test may install answers of its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "scheduler/problem/problem.h"

using TzEmptyArmLoadCheck =
    std::function<TqLayoutResult(const TzProblem&, const TqArmSpec&, const std::vector<std::wstring>& moldIds,
                                 const std::vector<std::int32_t>& copyCounts)>;
using TzSingleMoldPartialArmLoadCheck = std::function<TqLayoutResult(
    const TzProblem&, const TqArmSpec&, const std::wstring& moldId, std::int32_t copyCount, const TqLayoutResult&)>;

// Every field of the arm specification, the mold ids, the counts and the problem's layout
// settings; equal inputs give equal keys, and no two different inputs share one.
std::wstring gSchedulerLayoutCacheKey(const TzProblem& problem, const TqArmSpec& armSpec,
                                      const std::vector<std::wstring>& moldIds,
                                      const std::vector<std::int32_t>& copyCounts);

TqLayoutResult gCheckSchedulerEmptyArmLoad(const TzProblem& problem, const TqArmSpec& armSpec,
                                           const std::vector<std::wstring>& moldIds,
                                           const std::vector<std::int32_t>& copyCounts);

// Continues from the placements of the previous layout.
TqLayoutResult gCheckSchedulerSingleMoldPartialArmLoad(const TzProblem& problem, const TqArmSpec& armSpec,
                                                       const std::wstring& moldId, std::int32_t copyCount,
                                                       const TqLayoutResult& previous);

// Replace the answers for tests; an empty function restores "not feasible, 0 placed".
void oInstallEmptyArmLoadCheck(TzEmptyArmLoadCheck check);
void oInstallSingleMoldPartialArmLoadCheck(TzSingleMoldPartialArmLoadCheck check);
