#pragma once
// Which loads are worth trying on one arm in one cycle of a cycle-build state: the open jobs
// grouped by mold, the copies each mold may still put on the arm and the copy counts worth
// trying, single-mold loads, and pairs and triples of molds that may share the arm. Every
// proposal is built, checked and ranked as an arm-load candidate; the six best choices are
// returned. Pairs and triples are formed among the first eight molds (in first-job order) that
// reach the single loads, so that a machine day with hundreds of open molds does not propose
// millions of combinations per arm; with eight or fewer such molds nothing is left out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// The open jobs of one mold in one call: the first and last that may propose, their starts, the
// copies the arm may take and the copy counts worth trying, with the job each count was first
// wanted for (a group has a few counts). Kept by the context so that its room is reused.
struct TzArmChoiceMoldGroup {
    std::uint64_t madeInCall = 0;
    std::int32_t firstJob = -1;
    std::int64_t starts = 0;
    std::int32_t lastJob = -1;
    std::int32_t copyCap = 0;
    bool noRoom = false;
    std::int32_t lastNeed = 0;  // the need of the last job that added quantities
    std::vector<std::int32_t> quantities;
    std::vector<std::pair<std::int32_t, std::int32_t>> quantityOwner;
    // Whether the mold may run on the machine; the context's answer.
    const TzSharingDecision* eligibility = nullptr;
};

// The starts a job needs and the copies of its mold it may use, known for its remaining quantity,
// mold and the group's copy cap.
struct TzArmChoiceJobNeed {
    const TqMold* mold = nullptr;
    std::int32_t remaining = -1;
    std::int32_t copyCap = -1;
    std::int64_t starts = 0;
    std::int32_t need = 0;
};

// The molds of the context's jobs, numbered in first-job order by their exact ids, with what holds
// for a list of jobs on one machine whatever the beam state: whether each job may run there and,
// once asked, whether each mold may. Each product quantity's mold number is kept by its place in
// the beam state's map, with the quantity it was read from (kept alive, so that its address names
// it), since the states of a search share most quantities.
struct TzArmChoiceMolds {
    std::vector<std::int32_t> moldByJob;  // -1 for a job state without a job
    std::unordered_map<std::wstring_view, std::int32_t> numberById;
    std::vector<char> jobAllowed;
    std::vector<char> eligibilityKnown;
    std::vector<TzSharingDecision> eligibility;
    std::vector<std::pair<std::shared_ptr<const TzProductQuantity>, std::int32_t>> moldByQuantity;
    // Per call: the starts room of each mold, the groups (by mold number), those made in order,
    // and the jobs that refuse or propose, in job order. Each job's need is kept from call to call.
    std::vector<std::int64_t> startsRoom;
    std::vector<TzArmChoiceMoldGroup> groups;
    std::vector<std::int32_t> madeGroups;
    std::vector<std::int32_t> events;
    std::vector<TzArmChoiceJobNeed> needs;
    std::uint64_t call = 0;
    // Room reused by every call: the proposing first jobs, the loads kept for the arm, the
    // partners, and the ordering of the kept choices.
    std::vector<std::int32_t> proposing;
    TzNumberedLoadSet keptLoads;
    std::vector<char> previousKeyMolds;
    std::vector<TzJobMerit> merits;
    std::vector<std::int32_t> partners;
    std::vector<std::uint32_t> choiceOrder;
    std::vector<TzPendingChoice> orderedChoices;
    // The molds that the cycle's blocks, the cycle's uses or the arms' loads name in this call
    // (the others have all their copies free), and the list of them.
    std::vector<char> heldByName;
    std::vector<std::int32_t> named;
};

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
    TzArmChoiceMolds molds;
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

// The proposals and refusals of one state's walk in job order (its events), listed once. A
// refusal is listed without its uses: the events are checked in shares only while the list of
// refused candidates is full, when a refusal only takes its serial.
struct TzArmChoiceEvent {
    enum class TzKind : std::uint8_t { Refusal, DueDemand, SameMoldGroup, Pair, MoldGroup };
    TzKind kind = TzKind::Refusal;
    std::uint8_t useCount = 0;
    std::array<TzCandidateMoldUse, 3> uses{};
};

// Lists the state's events without checking any; `layoutCache` is the one `context` checks with.
void oWalkArmCandidateChoices(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                              const TzBeamState& beamState, const TzCycleLoadsByArm& cycleLoadsByArm,
                              const TzUsedQtyByMold& usedQtyByMold, std::int32_t cycleIndex,
                              TzLayoutCache& layoutCache, std::vector<TzArmLoadCandidate>& rejectedCandidates,
                              TzArmChoiceContext& context, std::vector<TzArmChoiceEvent>& events);

// One share of a state's events, checked apart from the other shares: share k of n takes the
// events whose place in the walk is k modulo n.
struct TzArmChoiceShare {
    std::size_t share = 0;
    std::size_t shares = 1;
    // By event: the serials it took, for this share's events (-1 for the others').
    std::vector<std::int32_t> serialsByEvent;
    // The choices this share kept, in the walk's order, with their event and the serials their
    // event had taken before them.
    std::vector<TzPendingChoice> pending;
    std::vector<std::uint32_t> pendingEvent;
    std::vector<std::int32_t> pendingStep;
};

// Checks the share's events of the state's walk as gArmCandidateChoices would, keeping its choices
// pending.
void oArmCandidateChoiceShare(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                              const TzBeamState& beamState, std::int32_t cycleIndex, TzLayoutCache& layoutCache,
                              std::vector<TzArmLoadCandidate>& rejectedCandidates, TzArmChoiceContext& context,
                              const std::vector<TzArmChoiceEvent>& events, TzArmChoiceShare& share);

// The choices of gArmCandidateChoices made of the state's listed walk, checked in order instead
// of walking again; only while the list of refused candidates is full.
std::vector<TzCandidateChoice> gArmCandidateChoicesOfWalk(const TzMachineDayConfig& config, const TzMachineArm& arm,
                                                          const TzProblem& problem, const TzBeamState& beamState,
                                                          std::int32_t cycleIndex, std::int32_t& counter,
                                                          TzLayoutCache& layoutCache,
                                                          std::vector<TzArmLoadCandidate>& rejectedCandidates,
                                                          TzArmChoiceContext& context,
                                                          const std::vector<TzArmChoiceEvent>& events);

// The choices of gArmCandidateChoices made of the shares of all its events: serials from
// `counter` on, in the walk's order; a load kept by an earlier event drops out.
std::vector<TzCandidateChoice> gArmCandidateChoicesOfShares(const TzMachineDayConfig& config, const TzMachineArm& arm,
                                                            const TzProblem& problem, const TzBeamState& beamState,
                                                            std::int32_t cycleIndex, std::int32_t& counter,
                                                            TzLayoutCache& layoutCache,
                                                            std::vector<TzArmLoadCandidate>& rejectedCandidates,
                                                            const std::vector<TzArmChoiceShare*>& shares,
                                                            TzArmChoiceContext& context);
// The serials the events of the shares took, 32-bit arithmetic that wraps.
std::int32_t gSerialsOfShares(const std::vector<TzArmChoiceShare*>& shares);
