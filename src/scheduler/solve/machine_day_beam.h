#pragma once
// Planning one machine on one date by a small beam over its cycles and arms. Each cycle, every
// kept state is extended arm by arm by the arm's candidate choices (or left empty on that arm),
// pruned to six after every arm, then every state's cycle is closed and proved by projection
// and the states are pruned again. The three best states become the machine-day candidates.
// Arms that the floor already holds in a cycle (a dispatch, a stop, a crew at work) keep what
// the seed candidate has there and get no new choice.
#include <cstdint>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/layout_answer_cache.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/solve_lookups.h"
#include "scheduler/solve/solve_workers.h"
#include "scheduler/timing/timeline_dates.h"

// What one search asked for, for timing reports: the arm-load candidates it proposed, the
// distinct layout questions it put to the layout solver, and (with several threads) the states,
// or shares of a state's proposals, whose arm choices were made again on the search's thread,
// since one before them kept another answer to one of their layout questions.
struct TzMachineDaySearchCounts {
    std::int64_t proposals = 0;
    std::int64_t layoutQuestions = 0;
    std::int64_t choicesMadeAgain = 0;
};

// jobStates, productQuantities and moldBlocks are those of the whole-schedule state being
// extended; machineDays are the machine days of the same date it planned before; currentCand is
// the seed candidate of the solve (empty without one). Always returns at least one candidate.
// With a team, work of the search that is independent runs on its threads (for a search whose
// first arm step proposes enough loads to be worth it); the answer is the same as without.
// `layoutStage`, when given, is the stage through which the searches of one beam step share the
// answers of layout questions (layout_answer_cache.h); it must outlive the search. With
// qStopOnceLoading the search ends after the first cycle by which every state it keeps loads a
// mold: the day is cut there, but every candidate it answers is sure to load one, which is all
// that a caller about to give the solve up reads.
TzMachineDayBeamResult gBeamMachineDay(const TzProblem& problem, const TzMachineDayConfig& config,
                                       const std::vector<TzJobState>& jobStates, std::int32_t transferLagSlots,
                                       const TzMoldBlocks& moldBlocks, const std::vector<TzMachineDay>& machineDays,
                                       const TzTimelineCarry& carry, const TzProductQuantityMap& productQuantities,
                                       const TzFactoryScheduleCand& currentCand,
                                       TzMachineDaySearchCounts* counts = nullptr, TzSolveTeam* team = nullptr,
                                       TzLayoutStage* layoutStage = nullptr, bool qStopOnceLoading = false,
                                       const TzSolveLookups* lookups = nullptr);

// For tests only: with n above 0, a search whose states' arm choices run on several threads makes
// every n-th state's choices again on its own thread, as when a state before it kept another
// answer to one of its layout questions; the answers must not change. 0 turns it off.
void oMakeEveryNthApartChoiceAgainForTest(std::uint32_t n);

// For tests only: every search spreads its inner work over the team's threads, however small its
// states (the small problems of the tests would otherwise keep it on one thread).
void oSpreadEverySearchForTest(bool qEvery);
