#pragma once
// A small problem for reopening stored plans, and stored loads and log lines written in one
// line each. Machine R1 on 2024-03-05 runs four cycle slots on arms A and B (one straight
// 1600 mm arm specification, model RS-1600) beside the closed arm C; R1 is closed on 2024-03-06, and R2 runs
// arm A on 2024-03-05. Molds (approved heating 18 to 26 minutes unless named otherwise): M3
// (300 mm, copies M3#1 and M3#2, three pieces a cycle, process class P1), M4 (400 mm, copies
// M4#1 and M4#2, class P1), X (300 mm, class P2), D (300 mm, heating 30 to 40 minutes), N
// (300 mm, no product) and BIG (1500 mm, fits no arm). Products P1 and P2 of M3 (orders of
// one and four pieces), P4 of M4, PX of X, PD of D and PB of BIG.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/problem/production_log_records.h"

namespace zarntest {

nlohmann::ordered_json gStoredPlanDocument();
TzProblem gStoredPlanProblem(const nlohmann::ordered_json& document = gStoredPlanDocument());

struct TqStoredStarts {
    std::wstring productId;
    std::wstring moldId;
    std::int64_t startsQty = 0;
};

// A load of R1 on 2024-03-05 unless changed; copies are named only where a test needs them.
TzStoredPlanLoadEntry gStoredLoad(const std::wstring& armId, std::int32_t cycleIndex,
                                  const std::vector<std::pair<std::wstring, std::int32_t>>& molds,
                                  const std::vector<TqStoredStarts>& products = {},
                                  const std::wstring& date = L"2024-03-05", const std::wstring& machineId = L"R1");

// A dispatch of R1 holding one cycle of each load, which it carries.
TzProductionLogLine gDispatchOf(const std::wstring& lineId, const std::vector<TzStoredPlanLoadEntry>& loads,
                                const std::wstring& date = L"2024-03-05", const std::wstring& machineId = L"R1");

// A report of cycles first to last on one arm of R1.
TzProductionLogLine gCyclesReport(const std::wstring& lineId, const std::wstring& armId, std::int32_t first,
                                  std::int32_t last, const std::wstring& date = L"2024-03-05");

}  // namespace zarntest
