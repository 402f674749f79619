#pragma once
// One proposal of what an arm carries in one cycle of a machine day, built, checked and ranked:
// the candidate record with its serial id, the product checks, the mold-sharing decision of the
// whole load, the thermal window of its molds and, on an arm with layout geometry, the layout
// fit (one question per distinct load, shared through the beam call's cache). A passed
// proposal becomes a candidate choice unless the arm already kept the same physical load;
// refused ones are remembered with their reason, up to a fixed number per beam call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "factory/layout_result.h"
#include "foundation/shared_value.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/candidate_mold_quantities.h"
#include "scheduler/solve/layout_answer_cache.h"

inline constexpr std::size_t kRejectedCandidateLimit = 240;

// The (mold id, quantity) pairs of a load in their order; ordered sets compare them element by
// element.
using TzPhysicalGroup = std::vector<std::pair<std::wstring, std::int32_t>>;
// The evidence of a load that depends only on its molds in their order: the thermal windows of
// its molds on the machine and date, and how each mold's fit is represented. The candidates
// given the evidence share its assessment.
struct TzCandidateEvidence {
    TzSharedValue<TzLoadThermalAssessment> thermalAssessment;
    std::vector<TzMoldFitRepresentation> fitRepresentations;
    TzFitFidelity fitFidelity = TzFitFidelity::Conservative;
};

// A kept choice held by what makes it again: its proposal's uses, reason and serial, its rank, the
// texts it is ordered by, and where its evidence and layout answer are (in the memo and in the
// beam call's cache). It becomes a whole choice only when it is returned or remembered, since an
// arm keeps six of the many it ranks.
struct TzPendingChoice {
    // The proposal's uses: held here up to three (singles, pairs and triples), so that keeping and
    // ordering choices moves no list; a longer load holds them all in `moreUses`.
    static constexpr std::size_t kHeldUses = 3;
    std::array<TzCandidateMoldUse, kHeldUses> heldUses{};
    std::size_t useCount = 0;
    std::vector<TzCandidateMoldUse> moreUses;
    const std::wstring* reasonCode = nullptr;  // the search memo's copy of the text
    std::int32_t serial = 0;
    std::int32_t rankValue = 0;
    const std::wstring* jobId = nullptr;  // the first gaining job's id; null when no job gains
    const std::wstring* moldId = nullptr;  // the first mold's id
    const TzCandidateEvidence* evidence = nullptr;
    const TqLayoutResult* layout = nullptr;  // null on an arm without layout geometry

    void oSetMoldUses(const std::vector<TzCandidateMoldUse>& uses);
    std::vector<TzCandidateMoldUse> gMoldUses() const;
};

// Lists of mold ids, hashed and compared so that a list kept with its texts is found with a load's
// mold quantities (their copies left out).
struct TzMoldIdsHash {
    using is_transparent = void;
    std::size_t operator()(const std::vector<std::wstring>& ids) const;
    std::size_t operator()(const std::vector<TzMoldQty>& moldQtys) const;
};
struct TzMoldIdsEqual {
    using is_transparent = void;
    bool operator()(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b) const { return a == b; }
    bool operator()(const std::vector<std::wstring>& a, const std::vector<TzMoldQty>& b) const;
    bool operator()(const std::vector<TzMoldQty>& a, const std::vector<std::wstring>& b) const { return (*this)(b, a); }
};
// Loads as their (mold id, copies) entries, hashed and compared so that a kept load is found with
// a candidate's mold quantities.
struct TzLoadHash {
    using is_transparent = void;
    std::size_t operator()(const TzPhysicalGroup& group) const;
    std::size_t operator()(const std::vector<TzMoldQty>& moldQtys) const;
};
struct TzLoadEqual {
    using is_transparent = void;
    bool operator()(const TzPhysicalGroup& a, const TzPhysicalGroup& b) const { return a == b; }
    bool operator()(const TzPhysicalGroup& a, const std::vector<TzMoldQty>& b) const;
    bool operator()(const std::vector<TzMoldQty>& a, const TzPhysicalGroup& b) const { return (*this)(b, a); }
};
// The loads an arm kept, found with a candidate's mold quantities, so a load already kept costs no
// copy of its ids.
using TzPhysicalGroups = std::unordered_set<TzPhysicalGroup, TzLoadHash, TzLoadEqual>;
// Pairs of mold ids, hashed and compared so that a pair kept with its texts is found with views
// of them.
using TzMoldIdPair = std::pair<std::wstring, std::wstring>;
using TzMoldIdViewPair = std::pair<std::wstring_view, std::wstring_view>;
struct TzMoldPairHash {
    using is_transparent = void;
    std::size_t operator()(const TzMoldIdViewPair& pair) const;
    std::size_t operator()(const TzMoldIdPair& pair) const { return (*this)(TzMoldIdViewPair(pair.first, pair.second)); }
};
struct TzMoldPairEqual {
    using is_transparent = void;
    bool operator()(const TzMoldIdViewPair& a, const TzMoldIdViewPair& b) const { return a == b; }
};

// What the proposals of every state, arm and cycle of one machine-day search share, as it is
// first worked out: the evidence of each list of mold ids (copy counts do not change it; the
// machine and date are the search's), and the parts of the layout questions' keys (each arm's
// prefix and each mold's text). Arm and mold records are known by their place in the problem,
// which outlives the memo.
// Loads as lists of mold numbers (with or without their copies), hashed by their numbers.
struct TzNumberedLoadHash {
    std::size_t operator()(const std::vector<std::int32_t>& load) const;
};

// A set of loads as lists of mold numbers (with their copies), kept flat: the lists one after the
// other and an open-addressed table of their places, so that keeping a load allocates nothing
// once the room has grown, and emptying the set frees nothing. Made to be reused call after call.
class TzNumberedLoadSet {
public:
    // Whether the load was new; it is kept then.
    bool qInsert(const std::vector<std::int32_t>& load);
    void oClear();
    std::size_t gSize() const { return count; }

private:
    struct TzSlot {
        std::uint32_t place = 0;  // 0 for an empty slot, else 1 + where the load starts in `loads`
        std::uint32_t hash = 0;
    };
    void oGrow();
    bool qSameLoad(std::uint32_t place, const std::vector<std::int32_t>& load) const;
    std::vector<std::int32_t> loads;  // each load as its length followed by its numbers
    std::vector<TzSlot> slots;        // a power of two in size, at most half full
    std::size_t count = 0;
};

struct TzSearchProposalMemo {
    // The memo's maps are only looked up, never walked, so they are hashed: a lookup then compares
    // the ids of one entry instead of those of a path through an ordered tree.
    std::unordered_map<std::vector<std::wstring>, TzCandidateEvidence, TzMoldIdsHash, TzMoldIdsEqual> evidenceByMolds;
    std::unordered_map<const TqArmSpec*, std::wstring> layoutKeyPrefixes;
    std::unordered_map<const TqMold*, std::wstring> layoutMoldTexts;
    // Where the layout cache holds the answer to each question already asked (by the arm, and the
    // molds with their counts), so that a question asked again needs no key. An answer stays where
    // it is while the cache only grows; the places are forgotten when another cache, or a
    // smaller one, is given (oUseLayoutCache).
    using TzLayoutQuestion = std::pair<const TqArmSpec*, std::vector<std::pair<const TqMold*, std::int32_t>>>;
    struct TzLayoutQuestionHash {
        std::size_t operator()(const TzLayoutQuestion& question) const;
    };
    // Hashed by the record addresses and counts: a known answer costs one hash and one comparison
    // of the question's entries instead of a path of comparisons through an ordered tree.
    std::unordered_map<TzLayoutQuestion, const TqLayoutResult*, TzLayoutQuestionHash> layoutAnswers;
    // The one copy of each answer that the search's candidates share, by the answer's place, for
    // the places of layout epoch `sharedLayoutEpoch` only.
    std::unordered_map<const TqLayoutResult*, TzSharedValue<TqLayoutResult>> sharedLayouts;
    std::uint64_t sharedLayoutEpoch = 0;
    // The question being looked up, written over for each proposal so that finding a known answer
    // allocates nothing; copied into layoutAnswers only when new.
    TzLayoutQuestion layoutQuestion;
    const TzLayoutCache* layoutCache = nullptr;
    std::size_t layoutCacheSize = 0;
    // The sharing decisions of the search's machine by the load, and by the pair of mold ids.
    std::unordered_map<TzPhysicalGroup, TzSharingDecision, TzLoadHash, TzLoadEqual> groupDecisions;
    std::unordered_map<TzMoldIdPair, TzSharingDecision, TzMoldPairHash, TzMoldPairEqual> pairDecisions;
    // The same group decisions and evidence by the loads' mold numbers, for proposals whose
    // molds are numbered: by (mold number, copies) lists and by mold number lists.
    std::unordered_map<std::vector<std::int32_t>, TzSharingDecision, TzNumberedLoadHash> numberedGroupDecisions;
    std::unordered_map<std::vector<std::int32_t>, TzCandidateEvidence, TzNumberedLoadHash> numberedEvidence;
    // The first configuration of each date and machine, from the solve's index when the search
    // has one; the evidence then finds its configuration there instead of in the whole problem.
    const TzMachineDayConfigIndex* configs = nullptr;
    // The reason codes of the pending choices, each text kept once.
    std::unordered_set<std::wstring> reasonCodes;
    // What loads of one numbered mold have found in the maps above, by the mold number, so that
    // most proposals find it without hashing a list: the evidence, the group decisions by copies,
    // and the layout answers by arm, mold record and copies (those of layout epoch `layoutEpoch`
    // only; the epoch moves on whenever the answers' places are forgotten).
    struct TzSingleMoldLayout {
        const TqArmSpec* armSpec = nullptr;
        const TqMold* mold = nullptr;
        std::int32_t copies = 0;
        const TqLayoutResult* answer = nullptr;
    };
    struct TzSingleMoldMemo {
        const TzCandidateEvidence* evidence = nullptr;
        std::vector<std::pair<std::int32_t, const TzSharingDecision*>> decisions;
        std::uint64_t layoutEpoch = 0;
        std::vector<TzSingleMoldLayout> layouts;
    };
    std::vector<TzSingleMoldMemo> singleMolds;
    std::uint64_t layoutEpoch = 0;
    TzSingleMoldMemo& gSingleMold(std::int32_t number) {
        const auto at = static_cast<std::size_t>(number);
        if (at >= singleMolds.size()) singleMolds.resize(at + 1);
        return singleMolds[at];
    }
};
// gSharingPairDecision of the search's machine, made once per pair of mold ids.
const TzSharingDecision& gMemoPairDecision(TzSearchProposalMemo& memo, const TzProblem& problem,
                                           const std::wstring& moldIdA, const std::wstring& moldIdB,
                                           const std::wstring& machineId);
// Keeps the places of the layout answers when `cache` is the cache they were found in and has
// not shrunk since; forgets them otherwise.
void oUseLayoutCache(TzSearchProposalMemo& memo, const TzLayoutCache& cache);
// Forgets the places of the layout answers, as a cache given anew would.
void oForgetLayoutAnswers(TzSearchProposalMemo& memo);

// Has the cache's stage ask the layout question of a load on an empty layout arm ahead of the
// threads that will check the load (TzLayoutCache::oAskAhead); `search` keeps the key's parts.
// It never throws: a failure is left to the check that asks the question.
void oAskLayoutQuestionAhead(const TzMachineArm& arm, const TzProblem& problem,
                             const std::vector<TzJobState>& jobStates,
                             const std::vector<TzCandidateMoldUse>& moldUses, TzLayoutCache& layoutCache,
                             TzSearchProposalMemo& search);

// A job's merit in a rank (its priority and sort-rank bonus), known for its job and mold records.
struct TzJobMerit {
    const TzJob* job = nullptr;
    const TqMold* mold = nullptr;
    std::int64_t merit = 0;
};

// What the proposals of one beam state for one arm, machine, date and cycle share: the allocation
// memo, the search's memo, the choices kept so far, in their order of arrival, with the gains of
// the last one ranked, and the record the proposals are built in one after the other (made afresh
// after one that was completed or refused for its sharing, which set more than the next sets).
struct TzProposalMemo {
    TzAllocationMemo allocation;
    TzSearchProposalMemo* search = nullptr;
    std::vector<TzPendingChoice> pendingChoices;
    std::vector<TzCandidateServiceChange> gains;
    TzCandidateChoice proposalRecord;
    bool qProposalRecordChanged = false;
    // When given, the mold number of each job state (one number per exact mold id), and the set
    // (empty at first) the loads kept so far are then held in as (mold number, copies) lists
    // instead of the caller's kept groups, so that finding or keeping a load copies and compares
    // no ids. `keptLoadKey` is the room a proposal's list is written in.
    const std::vector<std::int32_t>* moldByJob = nullptr;
    TzNumberedLoadSet* keptLoads = nullptr;
    std::vector<std::int32_t> keptLoadKey;
    // With mold numbers, when given: by mold number, whether the arm's previous load key names
    // the mold (oMarkPreviousKeyMolds); a load with a mold it does not name is not that load.
    const std::vector<char>* previousKeyMolds = nullptr;
    // When given, the merits of the jobs by job index, kept from call to call.
    std::vector<TzJobMerit>* merits = nullptr;
};

// The uses' mold numbers, each followed by its copies when `qCopies`, written in the memo's room;
// the uses name the load's molds in the order of its mold quantities.
const std::vector<std::int32_t>& gNumberedLoad(TzProposalMemo& memo, const std::vector<TzCandidateMoldUse>& uses,
                                               bool qCopies);

// The id is date "|" machine "|C" cycle "|" arm "|" counter; the counter then rises by one.
// oShiftCandidateSerial moves the serial at the end of the id (and of the layout record key)
// on by `shift`, 32-bit arithmetic that wraps, as if the counter had stood that much higher.
TzArmLoadCandidate gArmLoadCandidate(const TzMachineDayConfig& config, const TzMachineArm& arm,
                                     const std::vector<TzJobState>& jobStates,
                                     const std::vector<TzCandidateMoldUse>& moldUses, std::int32_t cycleIndex,
                                     std::int32_t& counter, const std::wstring& reasonCode);
void oShiftCandidateSerial(TzArmLoadCandidate& candidate, std::int32_t shift);

// With a memo, the evidence of a mold list already assessed is taken from it.
void oAssessCandidateEvidence(TzArmLoadCandidate& candidate, const TzProblem& problem,
                              TzProposalMemo* memo = nullptr);
// Assesses the evidence; a thermal "fail" refuses with "process_forbidden" or
// "process_window_conflict" after its first error finding.
bool qApplyCandidateThermalCheck(TzArmLoadCandidate& candidate, const TzProblem& problem,
                                 TzProposalMemo* memo = nullptr);
bool qApplyCandidateSharingGroupCheck(TzArmLoadCandidate& candidate, const TzProblem& problem);
// Passes at once on an arm without layout geometry. Otherwise the answer of the cache (asked of
// the empty-arm test when missing) must be feasible and place every copy; `layoutOut`, when
// given, receives the cached answer, which lives as long as the cache.
bool qApplyLayoutCheck(TzArmLoadCandidate& candidate, const TzMachineArm& arm, const TzProblem& problem,
                       const std::vector<TzJobState>& jobStates, const std::vector<TzCandidateMoldUse>& moldUses,
                       TzLayoutCache& layoutCache, const TqLayoutResult** layoutOut = nullptr,
                       TzProposalMemo* memo = nullptr);

// Keeps a copy while the list holds fewer than kRejectedCandidateLimit entries.
void oRememberRejectedCandidate(std::vector<TzArmLoadCandidate>& list, const TzArmLoadCandidate& candidate);
void oRememberRejectedCandidate(std::vector<TzArmLoadCandidate>& list, TzArmLoadCandidate&& candidate);

// Demand served, the jobs' priority and rank bonus weighted by their gains per mold, the arm's
// previous plate kept (+500) or changed (-250), copies and molds; wraps in 32 bits.
std::int32_t gCandidateRankValue(const std::vector<TzJobState>& jobStates,
                                 const std::vector<TzCandidateMoldUse>& moldUses,
                                 const std::vector<TzCandidateServiceChange>& serviceChanges,
                                 const TzArmLoadCandidate& candidate, const std::wstring& previousLoadKey);
// Marks, by mold number, the molds whose ids the previous load key names (each with its number
// in `numberById`); every mold of a load whose key it is is marked.
void oMarkPreviousKeyMolds(const std::wstring& previousLoadKey,
                           const std::unordered_map<std::wstring_view, std::int32_t>& numberById,
                           std::vector<char>& marked);
// The higher rank value, then the smaller job id, then the smaller mold id.
bool qCandidateChoiceBetter(const TzCandidateChoice& a, const TzCandidateChoice& b);
TzPhysicalGroup gPhysicalGroup(const std::vector<TzMoldQty>& moldQtys);

// Builds, checks and ranks one proposal and appends it to `choices` (with a memo: to the memo's
// pending choices) when its physical group is new among `keptGroups`. A proposal whose products
// may not take the starts vanishes; a refused one is remembered; a single-mold load that placed
// fewer copies than asked is retried once with the copies that were placed, when that count is
// not one the enumeration tries anyway. With a memo (its parts kept by the caller for the beam
// state's jobs, machine and place) the products and job gains are found without a walk over
// every product and job state, and what the proposals share is worked out once.
void oTryAddCandidateChoice(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                            const TzBeamState& beamState, const std::vector<TzCandidateMoldUse>& moldUses,
                            std::int32_t cycleIndex, std::int32_t& counter, const std::wstring& reasonCode,
                            const std::wstring& previousLoadKey, TzLayoutCache& layoutCache,
                            std::vector<TzArmLoadCandidate>& rejectedCandidates, TzPhysicalGroups& keptGroups,
                            std::vector<TzCandidateChoice>& choices, TzProposalMemo* memo = nullptr);

// The order of qCandidateChoiceBetter on pending choices.
bool qPendingChoiceBetter(const TzPendingChoice& a, const TzPendingChoice& b);
// The whole choice that the pending one stands for, as it would have been kept; `memo` is the one
// it was kept with.
TzCandidateChoice gCompletedChoice(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                                   const TzBeamState& beamState, std::int32_t cycleIndex,
                                   const TzPendingChoice& pending, TzProposalMemo& memo);
