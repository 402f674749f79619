#pragma once
// The problems of the scheduler's end-to-end harness: the hand-written documents of
// tests/fixtures/scheduler and the small generated one, each solved whole and judged from
// outside the solver (every candidate by the soundness checks, the result code by the unmet
// demand).
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_result.h"
#include "support/schedule_soundness.h"

namespace zarntest {

struct TqScheduleE2eCase {
    std::string name;      // the fixture's file name, or "generated-small"
    std::string document;  // the problem document's bytes
};

// The fixture folder's documents in name order, then the small generated problem.
std::vector<TqScheduleE2eCase> gScheduleE2eCases();

// The problem document read as the engine reads it.
TzProblem gScheduleE2eProblem(const std::string& document);

// gSolveSchedule of the problem without a stored candidate, on `workers` threads at most (0: the
// pool's count).
TzResult gSolveScheduleE2e(const TzProblem& problem, std::int32_t workers = 0);

// One line per fault of the result: its candidates' soundness faults (prefixed with the
// candidate id), and a result code that disagrees with the unmet required demand (code 1
// exactly when none is unmet, for a valid problem).
std::vector<std::string> gScheduleResultFaults(const TzProblem& problem, const TzResult& result,
                                               TqSoundnessLayoutCache* layoutCache = nullptr);

}  // namespace zarntest
