#pragma once
// The solve's outer beam over whole schedules. For each machine day in solve order every kept
// state gives its successors: itself with the day left empty, and one child per machine-day
// candidate of the day's beam search that loads a mold; the successors are sorted and at most
// six kept, states of distinct trade-offs first, never two of one load signature. After the
// last machine day the state of the lowest weighted objective goes first and at most three
// states are kept. The candidates that a machine day examined and did not accept are held once,
// in a chain shared by every descendant (or, in a solve that keeps none, only their evidence for
// the job exceptions).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/candidate_parts_pool.h"
#include "scheduler/solve/solve_lookups.h"
#include "scheduler/solve/schedule_result.h"
#include "scheduler/solve/solve_seed.h"
#include "scheduler/solve/solve_workers.h"
#include "scheduler/solve/whole_schedule_state.h"

inline constexpr std::size_t kWholeScheduleBeamWidth = 6;
inline constexpr std::size_t kWholeScheduleFinalCount = 3;

// What the steps of one solve share, made once for the solve: the pool of the kept candidates'
// layout answers and assessments, the indexes of the problem's dates and configurations, the
// searches' lookups of the seed (which must outlive it) and the copy allocation's index of the
// problem. It is not copied or moved: the lookups point at the indexes. Without qKeepRefused the
// states keep, of the candidates their days refused, only the evidence for the job exceptions.
struct TzWholeSolveShared {
    TzWholeSolveShared(const TzProblem& problem, const TzFactoryScheduleCand& seedCand, bool qKeepRefused = true);
    TzWholeSolveShared(const TzWholeSolveShared&) = delete;
    TzWholeSolveShared& operator=(const TzWholeSolveShared&) = delete;

    TzCandidatePartsPool parts;
    const TzProblemDateIndex dates;
    const TzMachineDayConfigIndex configs;
    const TzSolveLookups lookups;
    const std::shared_ptr<const TzCopyAllocationIndex> copyIndex;
    const bool qKeepRefused;
    const TzSolveDayWeigher* weigher = nullptr;  // null: the chosen days are not weighed
};

// What the steps of one solve did, for timing reports: the machine-day searches run with their
// proposals, layout questions and states whose choices were made again, the dates projected to
// advance carries, and steady-clock microseconds spent in the searches. Times never reach a
// result.
struct TzWholeScheduleCounts {
    std::int64_t machineDayBeams = 0;
    std::int64_t proposals = 0;
    std::int64_t layoutQuestions = 0;
    std::int64_t choicesMadeAgain = 0;
    std::int64_t carryProjections = 0;
    std::int64_t beamUs = 0;
    std::int64_t carryUs = 0;
};

// True when a sorts before b: the higher score value less 8000 per machine day (a state without
// machine days counting one; 32-bit arithmetic that wraps), more required cover, more total
// cover, less late required demand, fewer changeovers, more setup persistence, fewer machine days.
bool qWholeScheduleStateBefore(const TzWholeScheduleState& a, const TzWholeScheduleState& b);

// The weighted objective of a state by the problem's rates, in 64-bit arithmetic that wraps.
std::int64_t gWholeScheduleObjective(const TzProblem& problem, const TzWholeScheduleState& state);

// The states chosen from one list of offered states, in order, with the offered states'
// trade-off figures as far as they were needed. The signatures are never written: their
// comparisons (whole_schedule_signatures.h) compare the machine-day lists' hashes first, and
// building each offered state's texts from every machine day it holds grew with the square of
// the days of a solve.
struct TzWholeScheduleSelection {
    std::vector<std::size_t> chosen;  // places in the offered list, in order of selection
    std::vector<std::wstring> tradeoffFigures;  // by place in the offered list; empty until needed
};

// Offers the state at `index` of `offered`: nothing happens when `limit` states are chosen, when
// a chosen state has its load signature, or (with qDiverse) when a chosen state has its
// trade-off signature (the trade-off signatures of the chosen states are those seen);
// otherwise the state is chosen.
void oSelectWholeScheduleState(const std::vector<TzWholeScheduleState>& offered, std::size_t index,
                               TzWholeScheduleSelection& selection, bool qDiverse, std::size_t limit);

// A pass with qDiverse over the sorted states, then one without; the chosen states in order.
std::vector<TzWholeScheduleState> gSelectWholeScheduleStates(std::vector<TzWholeScheduleState> sorted,
                                                             std::size_t limit);

// One machine day: the successors of every kept state, sorted stably and selected down to six.
// Beam traces and debug machine-day candidates go to the result up to 240 each, the rest counted
// as omitted in its summary. A machine-day answer without product quantities for one of its
// candidates throws std::out_of_range. With a team, the states' searches run on its threads; the
// answer is the same bytes as without. The counts' times are then summed over the threads.
// Without `leftOut` the states the step leaves out are let go before it returns. With it, they
// are put in *leftOut, and the states found there (those the step before left out) are let go
// on the team's threads after the step's searches, in the time the threads would wait for the
// step's last search. With qStopOnceSure, for a solve that gives up once every state it keeps
// holds a machine day: a search that would give it that ends as soon as it is sure to, and the
// states the step then answers are of no other use. With what the steps of the solve share, the
// candidates the successors keep hold the pool's instances of their layout answers and
// assessments, and the steps look records up in its indexes.
std::vector<TzWholeScheduleState> gWholeScheduleBeamStep(const TzProblem& problem, const TzMachineDayConfig& config,
                                                         std::vector<TzWholeScheduleState> kept,
                                                         const TzSolveSeed& seed, TzResult& result,
                                                         TzWholeScheduleCounts* counts = nullptr,
                                                         TzSolveTeam* team = nullptr,
                                                         std::vector<TzWholeScheduleState>* leftOut = nullptr,
                                                         bool qStopOnceSure = false,
                                                         TzWholeSolveShared* shared = nullptr);

// Lets the states go on the team's threads, or in order without a team, and leaves the list
// empty. Freeing a step's left-out states (their days, job states and candidates) took a few
// percent of a solve on one thread.
void oLetWholeStatesGo(std::vector<TzWholeScheduleState>& states, TzSolveTeam* team);

// For tests only: every beam step merges its states' outputs last state first, the fault that a
// merge by completion order would make now and then; the tests show that the answers notice it.
void oMergeWholeScheduleStepsReversedForTest(bool qReversed);

// The kept states with the first of the lowest objective moved to the front, selected down to three.
std::vector<TzWholeScheduleState> gWholeScheduleFinalStates(const TzProblem& problem,
                                                            std::vector<TzWholeScheduleState> kept);

// The nodes of the chain, oldest machine day first.
std::vector<const TzArmLoadCandidateNode*> gChainNodesOldestFirst(const TzArmLoadCandidateChain& chain);

// Appends the candidates of every node of the chain, oldest machine day first, each node's in its order.
void oAppendChainCandidates(std::vector<TzArmLoadCandidate>& out, const TzArmLoadCandidateChain& chain);

// The same, moving the candidates of the nodes that no other chain holds; the chain is used up.
// Its nodes must have been made by gExtendedChain.
void oMoveChainCandidates(std::vector<TzArmLoadCandidate>& out, TzArmLoadCandidateChain chain);

// The chain with one more node holding the candidates; the chain itself when there are none.
TzArmLoadCandidateChain gExtendedChain(const TzArmLoadCandidateChain& chain,
                                       std::vector<TzArmLoadCandidate> candidates);
TzRefusalEvidenceChain gExtendedChain(const TzRefusalEvidenceChain& chain, std::vector<TzRefusalEvidence> evidence);

// Appends the evidence of every node of the chain, oldest machine day first.
void oAppendChainEvidence(std::vector<TzRefusalEvidence>& out, const TzRefusalEvidenceChain& chain);
