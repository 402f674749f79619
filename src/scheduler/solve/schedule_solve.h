#pragma once
// The scheduler's solve entry: a validated problem, and optionally a stored candidate whose
// dispatched machine days stay as they are, become at most three ranked and labelled
// whole-schedule candidates. The machine days are visited in solve order while any demand
// remains, each extending the kept whole schedules by its own beam search; the final states
// become candidates with refreshed views, and the result carries the demand and method notes.
#include <cstdint>
#include <optional>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"
#include "scheduler/solve/whole_schedule_beam.h"

// What one solve did and where its steady-clock time went, for timing reports; nothing of it
// reaches the result.
struct TzSolveProfile {
    std::int64_t machineDaysVisited = 0;
    TzWholeScheduleCounts beam;
    std::int64_t orderUs = 0;
    std::int64_t machineDayStepsUs = 0;  // the whole-schedule beam steps, searches included
    std::int64_t finalisationUs = 0;     // final pick, the best state's accepted candidates, summary and notes
    // The final states' candidates made and their views refreshed, and beside them the best
    // state's unaccepted candidates, its demand summary and job exceptions.
    std::int64_t viewRefreshUs = 0;
    std::int64_t totalUs = 0;
    std::int32_t workers = 1;  // the threads the solve could use at once
};

// The trade-off labels of a result's candidates, each judged by its refreshed score against the
// first candidate and the extremes over all: "balanced" for the first, then "layout-variant",
// "max-coverage", "low-changeover", "few-machine-days", "candidate" or "high-utilization".
void oLabelTradeoffs(std::vector<TzFactoryScheduleCand>& cands);

// What a solve's result holds of the arm-load candidates its searches examined: every one (the
// developer commands and the suites read them), or none, for a caller that writes only the
// answer, which reads of them the accepted layouts and the refusals' evidence for the job
// exceptions alone. A year's plan examined hundreds of thousands; the answers are the same bytes.
enum class TzExaminedCandidates { Kept, Dropped };

// storedCand is null without a stored candidate. Only exhausted memory throws. The machine-day
// searches run on the process's solve workers (solve_workers.h); `workers`, for tests and
// benchmarks only, caps the threads the solve may use at once: 1 runs it all on the calling
// thread, 0 (every other caller) takes the pool's count. The answer is the same bytes for every
// count. A caller that has installed per-thread layout state runs on its own thread alone,
// since the pool's threads would not see what it installed.
TzResult gSolveSchedule(const TzProblem& problem, const TzFactoryScheduleCand* storedCand,
                        TzSolveProfile* profile = nullptr, std::int32_t workers = 0,
                        TzExaminedCandidates examined = TzExaminedCandidates::Kept);

// gSolveSchedule for a caller that would refuse any answer holding a candidate (one whose
// snapshot the board alone puts past its limit): the solve gives up, answering nothing, as soon
// as it is sure to answer a candidate. That is before any search when the stored candidate
// seeds a machine day, else once every state it keeps holds a machine day: in the search of the
// first day that loads anything, after the first cycle by which every state it keeps loads a
// mold. A solve that never gets there runs whole and answers what gSolveSchedule answers.
std::optional<TzResult> gSolveScheduleUnlessCandidateSure(const TzProblem& problem,
                                                          const TzFactoryScheduleCand* storedCand,
                                                          TzSolveProfile* profile = nullptr, std::int32_t workers = 0,
                                                          TzExaminedCandidates examined = TzExaminedCandidates::Kept);

// gSolveSchedule for a caller that would refuse any answer past the weigher's limit: the solve
// gives up, answering nothing and setting `fewestBytes` to the fewest bytes that an answer of its
// kept states can take, after the first machine day by which every state it keeps holds days
// whose weights with the floor pass the limit. Until then its steps are those of gSolveSchedule,
// and a solve that never gets there answers what gSolveSchedule answers.
std::optional<TzResult> gSolveScheduleUnlessPastLimit(const TzProblem& problem, const TzFactoryScheduleCand* storedCand,
                                                      const TzSolveDayWeigher& weigher, std::uint64_t& fewestBytes,
                                                      TzSolveProfile* profile = nullptr, std::int32_t workers = 0);
