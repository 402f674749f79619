#pragma once
// Which loads are worth trying on one arm in one cycle of a cycle-build state: the open jobs
// grouped by mold, the copies each mold may still put on the arm and the copy counts worth
// trying, single-mold loads, and pairs and triples of molds that may share the arm. Every
// proposal is built, checked and ranked as an arm-load candidate; the six best choices are
// returned. Pairs and triples are formed among the first eight molds (in first-job order) that
// reach the single loads, so that a machine day with hundreds of open molds does not propose
// millions of combinations per arm; with eight or fewer such molds nothing is left out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/arm_load_candidates.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/candidate_mold_quantities.h"

inline constexpr std::size_t kArmChoiceLimit = 6;
inline constexpr std::size_t kPartnerWindow = 8;

// The reason code of a pair or of a mold group by the problem's compatibility strategy.
std::wstring gPairReasonCode(const TzProblem& problem);
std::wstring gMoldGroupReasonCode(const TzProblem& problem);

// The arm's previous load key when it carries a plate into this cycle: the opening key in cycle
// 1, afterwards only when the arm had a load in the last closed cycle; empty otherwise.
std::wstring gArmPreviousLoadKey(const TzBeamState& beamState, const std::wstring& armId, std::int32_t cycleIndex);

// What the arm choices of one machine-day search share across calls: the indexes of the job states
// by product and of the problem's products by mold, the search's proposal memo, the products each
// mold's copies make on the machine, and the products' quantities after starts at the place of
// the last call (the states of one search share most of their quantities). It holds for one problem, configuration and list of jobs (the job of each
// job state, which the states of one search share); a call given other ones starts it afresh.
struct TzArmChoiceContext {
    const TzProblem* problem = nullptr;
    const TzMachineDayConfig* config = nullptr;
    std::vector<const TzJob*> jobs;
    TzAllocationIndexes indexes;
    TzSearchProposalMemo proposals;
    TzMoldCycleProducts moldProducts;
    TzQuantitiesAfterStarts afterStarts;
};

// At most six choices, best first; choices beyond the sixth are remembered as
// "arm_candidate_limit". `context`, when given, is kept by the caller from call to call.
std::vector<TzCandidateChoice> gArmCandidateChoices(const TzMachineDayConfig& config, const TzMachineArm& arm,
                                                    const TzProblem& problem, const TzBeamState& beamState,
                                                    const TzCycleLoadsByArm& cycleLoadsByArm,
                                                    const TzUsedQtyByMold& usedQtyByMold, std::int32_t cycleIndex,
                                                    std::int32_t& counter, TzLayoutCache& layoutCache,
                                                    std::vector<TzArmLoadCandidate>& rejectedCandidates,
                                                    TzArmChoiceContext* context = nullptr);
