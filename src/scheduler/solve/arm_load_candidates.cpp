/*
 * Builds candidate loads of molds for one arm and cycle, checks them and ranks them.
 * oTryAddCandidateChoice takes a load through the product, sharing, thermal and layout checks in
 * that order, and a refused load may be remembered with its reason. Without a memo, a kept load
 * becomes a finished choice at once; with one it becomes a small pending choice that
 * gCompletedChoice later turns into the full record. The search memo shares evidence, sharing
 * decisions and layout answers between proposals, often by address, so what it points to must stay
 * in place while it is used.
 */
#include "scheduler/solve/arm_load_candidates.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "foundation/decimal_text.h"

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/solve/candidate_acceptance.h"
#include "scheduler/solve/fit_judgement.h"
#include "scheduler/solve/layout_bridge.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/timing/load_thermal.h"

namespace {

// The one way from a use to its job state: a job index out of range throws from at(), and a state
// without job or mold throws here, so callers dereference both without testing.
const TzJobState& gUseJob(const std::vector<TzJobState>& jobStates, const TzCandidateMoldUse& use) {
    const TzJobState& state = jobStates.at(static_cast<std::size_t>(use.jobIndex));
    if (state.job == nullptr || state.mold == nullptr)
        throw std::logic_error("a candidate uses a job state without its job or mold");
    return state;
}

// Counters and totals are added as unsigned, where overflow wraps instead of being undefined, and
// are brought back here: 2147483647 + 1 becomes -2147483648.
std::int32_t gWrapped(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Declared early because oKeepChoice ranks pending choices with it.
std::int32_t gArmLoadRankValue(const std::vector<TzJobState>& jobStates, const std::vector<TzCandidateMoldUse>& moldUses,
                               const std::vector<TzCandidateServiceChange>& serviceChanges,
                               const TzArmLoadCandidate& candidate, const std::wstring& previousLoadKey,
                               const std::vector<std::int32_t>* moldByJob, bool qMayBePrevious,
                               std::vector<TzJobMerit>* merits);

// Both product checks hold for every product the load makes. With a memo, the quantities are
// those its allocation found while setting the candidate's products.
bool qProductsTakeTheStarts(const TzMachineDayConfig& config, const TzBeamState& beamState,
                            const TzArmLoadCandidate& candidate, const TzProposalMemo* memo) {
    // With a memo, the allocation must still be the one filled for this very candidate, as the
    // quantity is looked up by the product's position i in its list.
    for (std::size_t i = 0; i < candidate.products.size(); ++i) {
        const TzProductStarts& starts = candidate.products[i];
        const TzProductQuantity& quantity = memo != nullptr
                                                ? *gCandidateProductQuantity(beamState, candidate, i, memo->allocation)
                                                : *beamState.productQuantities.at(starts.productId);
        if (!qProductStartsAfterCount(quantity, config.date) || !qProductStartsAllowed(quantity, starts.startsQty))
            return false;
    }
    return true;
}

// The load a candidate carries and what its checks read: its machine, cycle, reason, mold
// entries and copies; the id, date and arm are set by oSetCandidateIdentity.
void oSetCandidateLoad(TzArmLoadCandidate& candidate, const TzMachineDayConfig& config,
                       const std::vector<TzJobState>& jobStates, const std::vector<TzCandidateMoldUse>& moldUses,
                       std::int32_t cycleIndex, const std::wstring& reasonCode) {
    candidate.machineId = config.machineId;
    candidate.cycleIndex = cycleIndex;
    candidate.reasonCode = reasonCode;
    std::uint32_t total = 0;
    // A reused record's entries are written over, so their ids keep the room they have.
    std::vector<TzMoldQty>& moldQtys = candidate.moldQtys;
    moldQtys.reserve(moldUses.size());
    std::size_t used = 0;
    for (const TzCandidateMoldUse& use : moldUses) {
        const TzJob& job = *gUseJob(jobStates, use).job;
        // A reused record may hold more entries than this load. If it has 3 and the load has 2
        // uses, two are overwritten and the resize below drops the third.
        if (used < moldQtys.size()) {
            TzMoldQty& entry = moldQtys[used];
            entry.moldId = job.moldId;
            entry.qty = use.moldQty;
            // Instance ids and the any-copy flag would otherwise leak in from the load this entry
            // described before.
            entry.moldInstanceIds.clear();
            entry.qAnyCopy = false;
        } else {
            moldQtys.push_back(TzMoldQty{job.moldId, use.moldQty, {}, false});
        }
        ++used;
        total += static_cast<std::uint32_t>(use.moldQty);
    }
    moldQtys.resize(used);
    candidate.moldQty = gWrapped(total);
}

void oSetCandidateIdentity(TzArmLoadCandidate& candidate, const TzMachineDayConfig& config, const TzMachineArm& arm,
                           std::int32_t cycleIndex, std::int32_t serial) {
    std::wstring& id = candidate.candidateId;
    id.clear();
    // The 32 spare characters cover four bars, the C and two 32-bit numbers of at most 11
    // characters each, 27 in all, so the appends fit in the reserved room.
    id.reserve(config.date.size() + config.machineId.size() + arm.armId.size() + 32);
    id += config.date;
    id += L"|";
    id += config.machineId;
    id += L"|C";
    oAppendDecimal(id, cycleIndex);
    id += L"|";
    id += arm.armId;
    id += L"|";
    // The serial must stay the last part: oShiftCandidateSerial finds it behind the last bar,
    // which also works when an arm id contains a bar itself.
    oAppendDecimal(id, serial);
    candidate.date = config.date;
    candidate.armId = arm.armId;
}

TzCandidateEvidence gCandidateEvidence(const TzProblem& problem, const std::wstring& machineId,
                                       const std::vector<TzMoldQty>& moldQtys, const std::wstring& date,
                                       const TzMachineDayConfigIndex* configs = nullptr) {
    TzCandidateEvidence evidence;
    evidence.thermalAssessment = gAssessLoadThermalWindows(problem, machineId, moldQtys, date, configs);
    TzFitRepresentations fit = gFitRepresentationsForLoad(problem, moldQtys);
    evidence.fitRepresentations = std::move(fit.representations);
    evidence.fitFidelity = fit.fidelity;
    return evidence;
}

// The evidence of the candidate's mold list, from the memo (worked out there when new).
const TzCandidateEvidence& gMemoEvidence(TzProposalMemo& memo, const TzProblem& problem,
                                         const std::wstring& machineId, const std::vector<TzMoldQty>& moldQtys,
                                         const std::wstring& date) {
    // The key is the mold ids in load order, so loads that differ only in copies share one entry.
    // Machine and date are not part of it, so one search memo must serve a single machine and
    // date. The lookup takes the mold entries directly, and a vector of ids is built only for a
    // new entry.
    auto& evidenceByMolds = memo.search->evidenceByMolds;
    auto found = evidenceByMolds.find(moldQtys);
    if (found == evidenceByMolds.end()) {
        std::vector<std::wstring> moldIds;
        moldIds.reserve(moldQtys.size());
        for (const TzMoldQty& entry : moldQtys) moldIds.push_back(entry.moldId);
        found = evidenceByMolds
                    .emplace(std::move(moldIds),
                             gCandidateEvidence(problem, machineId, moldQtys, date, memo.search->configs))
                    .first;
    }
    return found->second;
}

}  // namespace

// Writes a load as numbers: mold 4 with 3 copies and mold 7 with 1 copy give 4, 3, 7, 1 with
// qCopies and 4, 7 without. The reference is to a buffer in the memo that the next call
// overwrites, so a caller must use or copy it before then.
const std::vector<std::int32_t>& gNumberedLoad(TzProposalMemo& memo, const std::vector<TzCandidateMoldUse>& uses,
                                               bool qCopies) {
    std::vector<std::int32_t>& key = memo.keptLoadKey;
    key.clear();
    for (const TzCandidateMoldUse& use : uses) {
        key.push_back(memo.moldByJob->at(static_cast<std::size_t>(use.jobIndex)));
        if (qCopies) key.push_back(use.moldQty);
    }
    return key;
}

namespace {

void oSetCandidateEvidence(TzArmLoadCandidate& candidate, const TzCandidateEvidence& evidence) {
    candidate.thermalAssessment = evidence.thermalAssessment;
    candidate.fitRepresentations = evidence.fitRepresentations;
    candidate.fitFidelity = evidence.fitFidelity;
}

// A thermal "fail" names the first error finding as the reason.
void oSetThermalRefusal(TzArmLoadCandidate& candidate, const TzLoadThermalAssessment& assessment) {
    // Without an error finding the reason code keeps the value it had. PROCESS_FORBIDDEN has a
    // reason of its own; other error codes become a window conflict.
    for (const TzTimingDiagnostic& finding : gLoadThermalDiagnostics(assessment)) {
        if (finding.severity != TzTimingDiagnosticSeverity::Error) continue;
        candidate.reasonCode =
            finding.code == L"PROCESS_FORBIDDEN" ? L"process_forbidden" : L"process_window_conflict";
        break;
    }
}

// The answer as the candidates of the search share it: one copy per answer of the search's
// caches, made when a candidate first keeps it; a copy of its own without a memo.
TzSharedValue<TqLayoutResult> gSharedLayoutAnswer(const TqLayoutResult& answer, TzSearchProposalMemo* search) {
    if (search == nullptr) return TzSharedValue<TqLayoutResult>(answer);
    // An answer's place names it only while the places of the search's answers are kept.
    if (search->sharedLayoutEpoch != search->layoutEpoch) {
        // After an epoch change a new answer may sit at the address of an old one, and a leftover
        // entry would then hand out the old layout.
        search->sharedLayouts.clear();
        search->sharedLayoutEpoch = search->layoutEpoch;
    }
    auto [shared, qNew] = search->sharedLayouts.try_emplace(&answer);
    if (qNew) shared->second = TzSharedValue<TqLayoutResult>(answer);
    return shared->second;
}

// The layout fields of a candidate from the answer to its question; whether it fits.
bool qSetCandidateLayoutAnswer(TzArmLoadCandidate& candidate, const TqLayoutResult& answer,
                               TzSearchProposalMemo* search) {
    // The witness and the layout fields are written before the fit test, so a refused candidate
    // also records how its layout failed. The record key and the shared result are set for a
    // fitting load alone.
    const TzFitWitness witness = gFitWitnessFromLayout(answer);
    candidate.fitFailureClass = witness.failureClass;
    candidate.fitClaim = witness.claim;
    candidate.source = TzArmLoadCandidateSource::LayoutBacked;
    oSetCandidateLayoutFields(candidate, answer);
    if (!answer.feasible || answer.placedCount < candidate.moldQty) return false;
    // Needs the candidate id to be set already, which is why oComplete sets the identity before
    // the layout.
    candidate.layoutRecordKey = candidate.candidateId + L"|layout";
    candidate.layoutResult = gSharedLayoutAnswer(answer, search);
    return true;
}

// The same test as in qSetCandidateLayoutAnswer, but without writing to the candidate, so that a
// proposal can be judged before its record is completed.
bool qLayoutFits(const TqLayoutResult& answer, std::int32_t moldQty) {
    return answer.feasible && answer.placedCount >= moldQty;
}

// One proposal's choice. At first only what the checks read is set: the load, its products, and
// where its evidence and layout answer are. The rest of the record (its id, date and arm, copies
// of the evidence and of the layout answer, the allocation) is made only when the choice is kept
// or its refusal is remembered, so a proposal that is dropped, or refused once the list of
// refusals is full, never pays for it.
struct TzProposal {
    explicit TzProposal(TzCandidateChoice& record) : choice(record) {}

    // A borrowed record: moving a TzProposal does not move the record, which has to outlive it.
    // The same holds for the list behind uses.
    TzCandidateChoice& choice;
    const TzMachineDayConfig* config = nullptr;
    const TzMachineArm* arm = nullptr;
    TzProposalMemo* memo = nullptr;
    const std::vector<TzCandidateMoldUse>* uses = nullptr;
    std::int32_t serial = 0;
    // Evidence found through the memo is pointed to, while evidence worked out without a memo is
    // held in ownEvidence. At most one of the two is set.
    const TzCandidateEvidence* memoEvidence = nullptr;
    std::optional<TzCandidateEvidence> ownEvidence;
    const TqLayoutResult* layout = nullptr;
    // Tells that the product allocation is finished, which without a memo happens while the
    // proposal is built; completed covers the whole record.
    bool allocated = false;
    bool completed = false;

    bool qHasEvidence() const { return memoEvidence != nullptr || ownEvidence.has_value(); }
    // Works the evidence out on first need and answers from the proposal afterwards. With mold
    // numbers, a one-mold load tries the pointer kept for its mold, then the table keyed by
    // numbers; without them, the table keyed by ids is asked. Since a memo always leads to
    // memoEvidence, the reference then outlives the proposal.
    const TzCandidateEvidence& gEvidence(const TzProblem& problem) {
        if (memoEvidence != nullptr) return *memoEvidence;
        if (ownEvidence) return *ownEvidence;
        const TzArmLoadCandidate& candidate = choice.candidate;
        if (memo != nullptr && memo->moldByJob != nullptr) {
            TzSearchProposalMemo::TzSingleMoldMemo* single = nullptr;
            if (uses->size() == 1) {
                single = &memo->search->gSingleMold(memo->moldByJob->at(static_cast<std::size_t>(uses->front().jobIndex)));
                if (single->evidence != nullptr) {
                    memoEvidence = single->evidence;
                    return *memoEvidence;
                }
            }
            auto& byNumbers = memo->search->numberedEvidence;
            // Copies are left out of the key, so 2 and 5 copies of one mold find the same
            // evidence.
            const std::vector<std::int32_t>& molds = gNumberedLoad(*memo, *uses, false);
            auto found = byNumbers.find(molds);
            if (found == byNumbers.end())
                found = byNumbers
                            .emplace(molds, gCandidateEvidence(problem, candidate.machineId, candidate.moldQtys,
                                                               config->date, memo->search->configs))
                            .first;
            memoEvidence = &found->second;
            if (single != nullptr) single->evidence = memoEvidence;
            return *memoEvidence;
        }
        if (memo != nullptr) {
            memoEvidence = &gMemoEvidence(*memo, problem, candidate.machineId, candidate.moldQtys, config->date);
            return *memoEvidence;
        }
        ownEvidence = gCandidateEvidence(problem, candidate.machineId, candidate.moldQtys, config->date);
        return *ownEvidence;
    }
    // Fills in the parts the checks do not read, once; a second call returns at the flag, so a
    // reason code set after the first call survives. Evidence is copied only if something has
    // already asked for it.
    void oComplete(const TzProblem& problem, const TzBeamState& beamState) {
        if (completed) return;
        TzArmLoadCandidate& candidate = choice.candidate;
        oSetCandidateIdentity(candidate, *config, *arm, candidate.cycleIndex, serial);
        if (qHasEvidence()) oSetCandidateEvidence(candidate, gEvidence(problem));
        if (layout != nullptr) qSetCandidateLayoutAnswer(candidate, *layout, memo != nullptr ? memo->search : nullptr);
        // The memo is not null here, because gProposal has already set allocated for a proposal
        // without one.
        if (!allocated) oFinishCandidateAllocation(problem, beamState, choice, memo->allocation);
        allocated = true;
        completed = true;
        // The record now holds an id, evidence and perhaps a layout, which setting up the next
        // load would not overwrite, so gProposalRecord has to start it afresh.
        if (memo != nullptr) memo->qProposalRecordChanged = true;
    }
};

// The record a proposal is built in: the memo's, made afresh only when a proposal changed more of
// it than the next one sets; without a memo, `own`, made here. (`own` is a pointer rather than an
// optional record, so that a proposal with a memo does not clear the room of a whole record.)
TzCandidateChoice& gProposalRecord(TzProposalMemo* memo, std::unique_ptr<TzCandidateChoice>& own) {
    if (memo == nullptr) {
        own = std::make_unique<TzCandidateChoice>();
        return *own;
    }
    if (memo->qProposalRecordChanged) {
        memo->proposalRecord = TzCandidateChoice{};
        memo->qProposalRecordChanged = false;
    }
    return memo->proposalRecord;
}

TzProposal gProposal(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                     const TzBeamState& beamState, const std::vector<TzCandidateMoldUse>& moldUses,
                     std::int32_t cycleIndex, std::int32_t& counter, const std::wstring& reasonCode,
                     TzProposalMemo* memo, TzCandidateChoice& record) {
    TzProposal proposal(record);
    proposal.config = &config;
    proposal.arm = &arm;
    proposal.memo = memo;
    proposal.uses = &moldUses;
    proposal.serial = counter;
    // A serial is used up by each proposal built, also by one that is dropped or refused later, so
    // kept candidates may have gaps between their serials.
    counter = gWrapped(static_cast<std::uint32_t>(counter) + 1u);
    TzCandidateChoice& choice = proposal.choice;
    oSetCandidateLoad(choice.candidate, config, beamState.jobStates, moldUses, cycleIndex, reasonCode);
    if (memo != nullptr) {
        // With a memo only the products are set now, and oComplete finishes the allocation from
        // the same working state. The next proposal on the memo writes over that state, so this
        // one must be completed, kept as pending or dropped before then.
        oSetCandidateProducts(problem, beamState, choice, memo->allocation);
    } else {
        oSetCandidateIdentity(choice.candidate, config, arm, cycleIndex, proposal.serial);
        oAllocateCandidateProducts(problem, beamState, choice);
        proposal.allocated = true;
    }
    return proposal;
}

void oRememberProposal(TzProposal& proposal, const TzProblem& problem, const TzBeamState& beamState,
                       std::vector<TzArmLoadCandidate>& rejectedCandidates) {
    // Tested before oComplete, so that a full list costs no record. The limit is not tested again
    // until the candidate is stored.
    if (rejectedCandidates.size() >= kRejectedCandidateLimit) return;
    proposal.oComplete(problem, beamState);
    // The refused proposal is not looked at again.
    oRememberRejectedCandidate(rejectedCandidates, std::move(proposal.choice.candidate));
}

// The group check with the decision taken from the search's memo.
const TzSharingDecision& gMemoGroupDecision(const TzArmLoadCandidate& candidate, const TzProblem& problem,
                                            TzProposalMemo& memo, const std::vector<TzCandidateMoldUse>& uses) {
    // The key includes the copies, unlike the one for evidence: 2 and 3 copies of a mold are
    // separate decisions. A one-mold load first scans the short list kept for its mold, whose
    // pointers lead into the numbered table. The machine is not in the key, so a search memo has
    // to stay with one machine.
    if (memo.moldByJob != nullptr) {
        TzSearchProposalMemo::TzSingleMoldMemo* single = nullptr;
        if (uses.size() == 1) {
            single = &memo.search->gSingleMold(memo.moldByJob->at(static_cast<std::size_t>(uses.front().jobIndex)));
            for (const auto& [copies, decision] : single->decisions)
                if (copies == uses.front().moldQty) return *decision;
        }
        auto& byNumbers = memo.search->numberedGroupDecisions;
        const std::vector<std::int32_t>& load = gNumberedLoad(memo, uses, true);
        auto found = byNumbers.find(load);
        if (found == byNumbers.end())
            found = byNumbers.emplace(load, gSharingGroupDecision(problem, candidate.moldQtys, candidate.machineId))
                        .first;
        if (single != nullptr) single->decisions.emplace_back(uses.front().moldQty, &found->second);
        return found->second;
    }
    auto& byIds = memo.search->groupDecisions;
    auto found = byIds.find(candidate.moldQtys);
    if (found == byIds.end())
        found = byIds
                    .emplace(gPhysicalGroup(candidate.moldQtys),
                             gSharingGroupDecision(problem, candidate.moldQtys, candidate.machineId))
                    .first;
    return found->second;
}

bool qPassesMemoSharingGroupCheck(TzArmLoadCandidate& candidate, const TzProblem& problem, TzProposalMemo& memo,
                                  const std::vector<TzCandidateMoldUse>& uses) {
    const TzSharingDecision& decision = gMemoGroupDecision(candidate, problem, memo, uses);
    if (!decision.qAllowed) {
        // Copied and not moved, because the decision belongs to the memo and answers later loads
        // too.
        candidate.reasonCode = decision.reasonCode;
        candidate.sharing = decision.explanation;
    }
    return decision.qAllowed;
}

// The sharing and thermal checks of a built proposal; a refusal is remembered.
bool qPassesSharingAndThermal(TzProposal& proposal, const TzProblem& problem, const TzBeamState& beamState,
                              std::vector<TzArmLoadCandidate>& rejectedCandidates) {
    // Sharing comes first, so the evidence of a load that may not share is worked out only when
    // its refusal will be remembered.
    TzArmLoadCandidate& candidate = proposal.choice.candidate;
    const bool qShares = proposal.memo != nullptr
                             ? qPassesMemoSharingGroupCheck(candidate, problem, *proposal.memo, *proposal.uses)
                             : qApplyCandidateSharingGroupCheck(candidate, problem);
    if (!qShares) {
        // The refusal wrote the sharing explanation, which oSetCandidateLoad does not reset. The
        // record must be marked even when the list is full and oComplete does not run.
        if (proposal.memo != nullptr) proposal.memo->qProposalRecordChanged = true;
        // The evidence only informs the remembered record.
        if (rejectedCandidates.size() < kRejectedCandidateLimit) proposal.gEvidence(problem);
        oRememberProposal(proposal, problem, beamState, rejectedCandidates);
        return false;
    }
    const TzLoadThermalAssessment& thermal = *proposal.gEvidence(problem).thermalAssessment;
    if (thermal.thermalState == TzThermalState::Fail) {
        // Changes the reason code alone, which the next proposal sets anyway, so the memo's record
        // needs no mark here.
        oSetThermalRefusal(candidate, thermal);
        oRememberProposal(proposal, problem, beamState, rejectedCandidates);
        return false;
    }
    return true;
}

void oRememberLayoutRefusal(TzProposal& proposal, const TzProblem& problem, const TzBeamState& beamState,
                            std::vector<TzArmLoadCandidate>& rejectedCandidates) {
    if (rejectedCandidates.size() >= kRejectedCandidateLimit) return;
    // Copies the layout fields into the candidate, and must run before the result code is read for
    // the reason. The oComplete inside oRememberProposal then returns at once.
    proposal.oComplete(problem, beamState);
    TzArmLoadCandidate& candidate = proposal.choice.candidate;
    candidate.reasonCode = L"layout_" + candidate.layoutResultCode;
    oRememberProposal(proposal, problem, beamState, rejectedCandidates);
}

// A load already kept for the arm is dropped before its rank is worked out. With a memo the
// choice is held pending, its rank found from its job gains alone.
void oKeepChoice(TzProposal&& proposal, const TzProblem& problem, const TzBeamState& beamState,
                 const std::vector<TzCandidateMoldUse>& moldUses, const std::wstring& previousLoadKey,
                 TzPhysicalGroups& keptGroups, std::vector<TzCandidateChoice>& choices) {
    TzProposalMemo* memo = proposal.memo;
    const bool qNumbered = memo != nullptr && memo->moldByJob != nullptr;
    TzPhysicalGroup group;
    if (qNumbered) {
        // One call both tests and records the load: the first proposal of a load wins and later
        // equal ones are dropped, whatever their reason code.
        if (!memo->keptLoads->qInsert(gNumberedLoad(*memo, moldUses, true))) return;
    } else {
        if (keptGroups.find(proposal.choice.candidate.moldQtys) != keptGroups.end()) return;
        // Taken while the candidate still has its mold list, as the record is moved away further
        // down.
        group = gPhysicalGroup(proposal.choice.candidate.moldQtys);
    }
    if (memo != nullptr) {
        const TzArmLoadCandidate& candidate = proposal.choice.candidate;
        // The candidate's date and arm id are still unset at this point, so the place is handed
        // over separately.
        const TzCandidatePlace place{proposal.config->date, candidate.machineId, proposal.arm->armId,
                                     candidate.cycleIndex};
        const TzJob* first = gCandidateJobGains(problem, beamState, candidate, place, memo->allocation, memo->gains);
        TzPendingChoice pending;
        pending.oSetMoldUses(moldUses);
        // The pending choice points into the search's set of reason codes, because the candidate's
        // own string is overwritten by the next proposal.
        pending.reasonCode = &*memo->search->reasonCodes.insert(candidate.reasonCode).first;
        pending.serial = proposal.serial;
        // One mold that the previous key does not name proves that the loads differ, which spares
        // comparing the key. With molds 1 and 2 in the previous key, a load of 1 and 3 is ruled
        // out at mold 3.
        bool qMayBePrevious = true;
        if (qNumbered && memo->previousKeyMolds != nullptr) {
            for (const TzCandidateMoldUse& use : moldUses)
                if ((*memo->previousKeyMolds)[static_cast<std::size_t>(
                        (*memo->moldByJob)[static_cast<std::size_t>(use.jobIndex)])] == 0)
                    qMayBePrevious = false;
        }
        pending.rankValue = gArmLoadRankValue(beamState.jobStates, moldUses, memo->gains, candidate, previousLoadKey,
                                       qNumbered ? memo->moldByJob : nullptr, qMayBePrevious, memo->merits);
        // The pending choice holds addresses of job and mold ids, evidence and layout, so the job
        // states, the search memo and the layout cache must keep them until gCompletedChoice has
        // run.
        pending.jobId = first == nullptr ? nullptr : &first->jobId;
        pending.moldId = &gUseJob(beamState.jobStates, moldUses.front()).job->moldId;
        pending.evidence = &proposal.gEvidence(problem);
        pending.layout = proposal.layout;
        if (!qNumbered) keptGroups.insert(std::move(group));
        memo->pendingChoices.push_back(std::move(pending));
        return;
    }
    // Without a memo the record is finished first, since the rank is worked out from the job takes
    // of the finished allocation.
    proposal.oComplete(problem, beamState);
    TzCandidateChoice& choice = proposal.choice;
    choice.rankValue =
        gCandidateRankValue(beamState.jobStates, moldUses, choice.jobTakes, choice.candidate, previousLoadKey);
    keptGroups.insert(std::move(group));
    choices.push_back(std::move(choice));
}

// A load's layout question: the molds of its uses with their copy counts, answered by the
// empty-arm test.
struct TzLoadLayoutQuestion {
    // Two lists that match index for index. The molds are pointers to the job states' molds; gAsk
    // makes the copies the solver takes, so a question that a cache answers does not pay for them.
    std::vector<const TqMold*> molds;
    std::vector<std::int32_t> counts;

    TzLoadLayoutQuestion(const std::vector<TzJobState>& jobStates, const std::vector<TzCandidateMoldUse>& moldUses) {
        molds.reserve(moldUses.size());
        counts.reserve(moldUses.size());
        for (const TzCandidateMoldUse& use : moldUses) {
            molds.push_back(gUseJob(jobStates, use).mold);
            counts.push_back(use.moldQty);
        }
    }

    TqLayoutResult gAsk(const TzProblem& problem, const TqArmSpec& armSpec) const {
        std::vector<TqMold> copies;
        copies.reserve(molds.size());
        for (const TqMold* mold : molds) copies.push_back(*mold);
        return gCheckSchedulerEmptyArmLoad(problem, armSpec, copies, counts);
    }
};

// The layout question's key; with a memo, from the parts it keeps.
std::wstring gLayoutQuestionKey(const TzProblem& problem, const TqArmSpec& armSpec,
                                const std::vector<const TqMold*>& molds, const std::vector<std::int32_t>& counts,
                                TzProposalMemo* memo) {
    if (memo == nullptr) {
        std::vector<TqMold> copies;
        copies.reserve(molds.size());
        for (const TqMold* mold : molds) copies.push_back(*mold);
        return gSchedulerLayoutCacheKey(problem, armSpec, copies, counts);
    }
    // With a memo the key is put together from the arm's prefix, the number of molds, then for
    // each mold its count and its text. This has to spell the same key as gSchedulerLayoutCacheKey
    // above, or one question would be cached under two keys. Prefixes and texts are found by
    // address, so arm specs and molds must neither move nor change while the search memo is used.
    auto [prefix, newArm] = memo->search->layoutKeyPrefixes.try_emplace(&armSpec);
    if (newArm) prefix->second = gSchedulerLayoutCacheKeyPrefix(problem, armSpec);
    std::wstring key;
    key.reserve(prefix->second.size() + 160 * molds.size() + 8);
    key = prefix->second;
    oAppendSchedulerLayoutCacheKeyCount(key, static_cast<std::int64_t>(molds.size()));
    for (std::size_t i = 0; i < molds.size(); ++i) {
        oAppendSchedulerLayoutCacheKeyCount(key, counts.at(i));
        auto [text, made] = memo->search->layoutMoldTexts.try_emplace(molds[i]);
        if (made) text->second = gSchedulerLayoutCacheKeyMoldText(*molds[i]);
        key += text->second;
    }
    return key;
}

// The cache's answer to the layout question of a load, asked of the empty-arm test when missing;
// with a memo, a question asked before is found by its molds and counts.
const TqLayoutResult& gLayoutAnswer(const TzMachineArm& arm, const TzProblem& problem,
                                    const std::vector<TzJobState>& jobStates,
                                    const std::vector<TzCandidateMoldUse>& moldUses, TzLayoutCache& layoutCache,
                                    TzProposalMemo* memo) {
    // Looks in up to three places, cheapest first: the short list of the single mold, the search's
    // table keyed by the addresses of arm and molds with their copies, and the layout cache with
    // its text key. An answer found further down is noted in the places above it. The reference
    // leads into the cache.
    TzSearchProposalMemo::TzLayoutQuestion* question = nullptr;
    TzSearchProposalMemo::TzSingleMoldMemo* single = nullptr;
    if (memo != nullptr && memo->moldByJob != nullptr && moldUses.size() == 1) {
        const TzCandidateMoldUse& use = moldUses.front();
        const TqMold* mold = gUseJob(jobStates, use).mold;
        single = &memo->search->gSingleMold(memo->moldByJob->at(static_cast<std::size_t>(use.jobIndex)));
        // The epoch moves on when the search drops its layout answers. Each mold's list is emptied
        // the next time it is used, so nobody has to visit them all.
        if (single->layoutEpoch != memo->search->layoutEpoch) {
            single->layouts.clear();
            single->layoutEpoch = memo->search->layoutEpoch;
        }
        for (const auto& known : single->layouts)
            if (known.armSpec == &arm.armSpec && known.mold == mold && known.copies == use.moldQty) return *known.answer;
    }
    const auto oKeepSingle = [&](const TqLayoutResult& answer) {
        if (single != nullptr)
            single->layouts.push_back({&arm.armSpec, gUseJob(jobStates, moldUses.front()).mold, moldUses.front().moldQty,
                                       &answer});
    };
    if (memo != nullptr) {
        // The memo's question record is filled again for each lookup, which saves allocating a new
        // mold list; the table takes its own copy when the answer is stored.
        question = &memo->search->layoutQuestion;
        question->first = &arm.armSpec;
        question->second.clear();
        for (const TzCandidateMoldUse& use : moldUses)
            question->second.emplace_back(gUseJob(jobStates, use).mold, use.moldQty);
        const auto known = memo->search->layoutAnswers.find(*question);
        if (known != memo->search->layoutAnswers.end()) {
            oKeepSingle(*known->second);
            return *known->second;
        }
    }
    const TzLoadLayoutQuestion load(jobStates, moldUses);
    const TqLayoutResult& answer =
        layoutCache.gFindOrAsk(gLayoutQuestionKey(problem, arm.armSpec, load.molds, load.counts, memo),
                               [&] { return load.gAsk(problem, arm.armSpec); });
    // Stores the answer's address and not a copy, so the entry holds only as long as the cache
    // keeps that answer. oUseLayoutCache and oForgetLayoutAnswers drop such entries.
    if (question != nullptr) memo->search->layoutAnswers.emplace(*question, &answer);
    oKeepSingle(answer);
    return answer;
}

}  // namespace

// Builds a candidate without running a check on it. Job, product and mold are those of the first
// use, and with no uses they stay unset. The counter moves on by one and wraps after the largest
// value.
TzArmLoadCandidate gArmLoadCandidate(const TzMachineDayConfig& config, const TzMachineArm& arm,
                                     const std::vector<TzJobState>& jobStates,
                                     const std::vector<TzCandidateMoldUse>& moldUses, std::int32_t cycleIndex,
                                     std::int32_t& counter, const std::wstring& reasonCode) {
    TzArmLoadCandidate candidate;
    oSetCandidateLoad(candidate, config, jobStates, moldUses, cycleIndex, reasonCode);
    oSetCandidateIdentity(candidate, config, arm, cycleIndex, counter);
    counter = gWrapped(static_cast<std::uint32_t>(counter) + 1u);
    if (!moldUses.empty()) {
        const TzJob& first = *gUseJob(jobStates, moldUses.front()).job;
        candidate.jobId = first.jobId;
        candidate.jobIds = {first.jobId};
        candidate.productId = first.productId;
        candidate.moldId = first.moldId;
    }
    return candidate;
}

// Reads the machine, the date and the mold list from the candidate, so its load and identity must
// be set before the call.
void oAssessCandidateEvidence(TzArmLoadCandidate& candidate, const TzProblem& problem, TzProposalMemo* memo) {
    if (memo == nullptr) {
        oSetCandidateEvidence(candidate,
                              gCandidateEvidence(problem, candidate.machineId, candidate.moldQtys, candidate.date));
        return;
    }
    oSetCandidateEvidence(candidate,
                          gMemoEvidence(*memo, problem, candidate.machineId, candidate.moldQtys, candidate.date));
}

bool qApplyCandidateThermalCheck(TzArmLoadCandidate& candidate, const TzProblem& problem, TzProposalMemo* memo) {
    oAssessCandidateEvidence(candidate, problem, memo);
    // Only a fail refuses the load; the other thermal states pass, and the evidence stays on the
    // candidate either way.
    if (candidate.thermalAssessment->thermalState != TzThermalState::Fail) return true;
    oSetThermalRefusal(candidate, *candidate.thermalAssessment);
    return false;
}

namespace {

// Mixes one part into a running hash.
std::size_t gMixedLoadHash(std::size_t hash, std::size_t part) {
    // Multiplying after each xor makes the order of the parts count, so A, B and B, A normally
    // hash apart. The braces reject a size_t too narrow for the constant when the code is
    // compiled.
    return (hash ^ part) * std::size_t{0x100000001b3};
}

std::size_t gMoldIdHash(std::wstring_view id) { return std::hash<std::wstring_view>{}(id); }

}  // namespace

// The two overloads must give the same hash for the same ids in the same order, because a table
// keyed by id lists is searched with mold entries. A change to one has to be made in the other.
std::size_t TzMoldIdsHash::operator()(const std::vector<std::wstring>& ids) const {
    std::size_t hash = ids.size();
    for (const std::wstring& id : ids) hash = gMixedLoadHash(hash, gMoldIdHash(id));
    return hash;
}

std::size_t TzMoldIdsHash::operator()(const std::vector<TzMoldQty>& moldQtys) const {
    std::size_t hash = moldQtys.size();
    for (const TzMoldQty& entry : moldQtys) hash = gMixedLoadHash(hash, gMoldIdHash(entry.moldId));
    return hash;
}

// Compares position by position and ignores the copies: A, B does not equal B, A, and A with 2
// copies equals a key of A.
bool TzMoldIdsEqual::operator()(const std::vector<std::wstring>& a, const std::vector<TzMoldQty>& b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i].moldId) return false;
    return true;
}

// As with TzMoldIdsHash, both overloads have to agree, down to the cast of the copies, or a kept
// group would not be found from a candidate's mold list.
std::size_t TzLoadHash::operator()(const TzPhysicalGroup& group) const {
    std::size_t hash = group.size();
    for (const auto& [moldId, copies] : group)
        hash = gMixedLoadHash(gMixedLoadHash(hash, gMoldIdHash(moldId)), static_cast<std::uint32_t>(copies));
    return hash;
}

std::size_t TzLoadHash::operator()(const std::vector<TzMoldQty>& moldQtys) const {
    std::size_t hash = moldQtys.size();
    for (const TzMoldQty& entry : moldQtys)
        hash = gMixedLoadHash(gMixedLoadHash(hash, gMoldIdHash(entry.moldId)), static_cast<std::uint32_t>(entry.qty));
    return hash;
}

bool TzLoadEqual::operator()(const TzPhysicalGroup& a, const std::vector<TzMoldQty>& b) const {
    if (a.size() != b.size()) return false;
    // The copies are compared first, since a number is cheaper to tell apart than an id.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].second != b[i].qty || a[i].first != b[i].moldId) return false;
    return true;
}

std::size_t TzNumberedLoadHash::operator()(const std::vector<std::int32_t>& load) const {
    std::size_t hash = load.size();
    for (const std::int32_t part : load) hash = gMixedLoadHash(hash, static_cast<std::uint32_t>(part));
    return hash;
}

bool TzNumberedLoadSet::qSameLoad(std::uint32_t place, const std::vector<std::int32_t>& load) const {
    // Places count from 1, so that 0 can mean a free slot. The number at start is the load's
    // length, and its parts follow it.
    const std::size_t start = place - 1;
    if (static_cast<std::size_t>(loads[start]) != load.size()) return false;
    return std::equal(load.begin(), load.end(), loads.begin() + static_cast<std::ptrdiff_t>(start + 1));
}

// The table begins with 256 slots and doubles, so its size stays a power of two and the mask can
// stand in for a remainder. The loads themselves stay where they are; the hash kept in each slot
// is enough to find its new position.
void TzNumberedLoadSet::oGrow() {
    std::vector<TzSlot> grown(slots.empty() ? 256 : slots.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (const TzSlot& slot : slots) {
        if (slot.place == 0) continue;
        std::size_t at = slot.hash & mask;
        while (grown[at].place != 0) at = (at + 1) & mask;
        grown[at] = slot;
    }
    slots.swap(grown);
}

bool TzNumberedLoadSet::qInsert(const std::vector<std::int32_t>& load) {
    // Keeps the table at most half full, so a probe always meets a free slot and ends. With 256
    // slots, the 129th load gives 129 * 2 = 258 and doubles the table first; an empty table grows
    // on its first insert.
    if ((count + 1) * 2 > slots.size()) oGrow();
    std::uint64_t mixed = TzNumberedLoadHash{}(load);
    // The slot is picked from the low bits, so the high bits are folded down first; otherwise
    // loads that differ mainly there would crowd into the same slots.
    mixed ^= mixed >> 31;
    mixed *= 0xbf58476d1ce4e5b9ull;
    mixed ^= mixed >> 29;
    const auto hash = static_cast<std::uint32_t>(mixed);
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    // Walks on from the home slot, wrapping at the end. The stored hash is compared before the
    // load, so most different loads are told apart without reading their parts.
    for (; slots[at].place != 0; at = (at + 1) & mask)
        if (slots[at].hash == hash && qSameLoad(slots[at].place, load)) return false;
    // The place is taken before the load is appended. Into an empty set, 4, 3, 7, 1 goes to place
    // 1 and loads becomes 4, 4, 3, 7, 1, with the length in front; the next load gets place 6.
    slots[at] = TzSlot{static_cast<std::uint32_t>(loads.size() + 1), hash};
    loads.push_back(static_cast<std::int32_t>(load.size()));
    loads.insert(loads.end(), load.begin(), load.end());
    ++count;
    return true;
}

// Keeps the grown table for the next use and frees only its slots; a set with nothing in it skips
// the fill.
void TzNumberedLoadSet::oClear() {
    if (count == 0) return;
    std::fill(slots.begin(), slots.end(), TzSlot{});
    loads.clear();
    count = 0;
}

// Hashes addresses and not contents, so two equal arm specs at different places are different
// questions here. The text key of the layout cache can still bring them together.
std::size_t TzSearchProposalMemo::TzLayoutQuestionHash::operator()(const TzLayoutQuestion& question) const {
    std::size_t hash = std::hash<const TqArmSpec*>{}(question.first);
    for (const auto& [mold, count] : question.second)
        hash = gMixedLoadHash(gMixedLoadHash(hash, std::hash<const TqMold*>{}(mold)), static_cast<std::uint32_t>(count));
    return hash;
}

std::size_t TzMoldPairHash::operator()(const TzMoldIdViewPair& pair) const {
    return gMixedLoadHash(gMoldIdHash(pair.first), gMoldIdHash(pair.second));
}

const TzSharingDecision& gMemoPairDecision(TzSearchProposalMemo& memo, const TzProblem& problem,
                                           const std::wstring& moldIdA, const std::wstring& moldIdB,
                                           const std::wstring& machineId) {
    // The lookup uses views, so strings are made only for a new pair. The machine is not part of
    // the key, so the memo must be used with the same machine throughout.
    auto found = memo.pairDecisions.find(TzMoldIdViewPair(moldIdA, moldIdB));
    if (found == memo.pairDecisions.end())
        found = memo.pairDecisions
                    .emplace(TzMoldIdPair(moldIdA, moldIdB), gSharingPairDecision(problem, moldIdA, moldIdB, machineId))
                    .first;
    return found->second;
}

bool qApplyCandidateSharingGroupCheck(TzArmLoadCandidate& candidate, const TzProblem& problem) {
    TzSharingDecision decision = gSharingGroupDecision(problem, candidate.moldQtys, candidate.machineId);
    if (!decision.qAllowed) {
        // The decision is local, so its parts can be moved; qAllowed is a separate member and is
        // still read afterwards.
        candidate.reasonCode = std::move(decision.reasonCode);
        candidate.sharing = std::move(decision.explanation);
    }
    return decision.qAllowed;
}

bool qApplyLayoutCheck(TzArmLoadCandidate& candidate, const TzMachineArm& arm, const TzProblem& problem,
                       const std::vector<TzJobState>& jobStates, const std::vector<TzCandidateMoldUse>& moldUses,
                       TzLayoutCache& layoutCache, const TqLayoutResult** layoutOut, TzProposalMemo* memo) {
    // An arm without layout geometry passes unchecked: the candidate's layout fields stay
    // untouched and so does layoutOut.
    if (!arm.qLayoutCapable) return true;
    const TqLayoutResult& answer = gLayoutAnswer(arm, problem, jobStates, moldUses, layoutCache, memo);
    if (layoutOut != nullptr) *layoutOut = &answer;
    return qSetCandidateLayoutAnswer(candidate, answer, memo != nullptr ? memo->search : nullptr);
}

// The list keeps the first refusals up to the limit and ignores later ones, so their order of
// arrival decides which remain.
void oRememberRejectedCandidate(std::vector<TzArmLoadCandidate>& list, const TzArmLoadCandidate& candidate) {
    if (list.size() < kRejectedCandidateLimit) list.push_back(candidate);
}

void oRememberRejectedCandidate(std::vector<TzArmLoadCandidate>& list, TzArmLoadCandidate&& candidate) {
    if (list.size() < kRejectedCandidateLimit) list.push_back(std::move(candidate));
}

namespace {

// gCandidateRankValue. With `moldByJob`, the per-mold shares are told apart by the jobs' mold
// numbers (one per exact mold id) instead of their ids; `qMayBePrevious` false says the previous
// load key cannot be the candidate's (it names none of some mold of the load), so it is not read;
// `merits`, when given, keeps each job's merit (by job index) for its job and mold records.
std::int32_t gArmLoadRankValue(const std::vector<TzJobState>& jobStates, const std::vector<TzCandidateMoldUse>& moldUses,
                        const std::vector<TzCandidateServiceChange>& serviceChanges,
                        const TzArmLoadCandidate& candidate, const std::wstring& previousLoadKey,
                        const std::vector<std::int32_t>* moldByJob, bool qMayBePrevious,
                        std::vector<TzJobMerit>* merits) {
    // Made whole wherever one is used, so that the room held on the stack needs no clearing.
    struct Weighted {
        std::int64_t sum;
        std::int64_t weight;
    };
    // Summed as unsigned, so that negative gains and penalties, and an overflow, wrap in a defined
    // way until gWrapped turns the total back.
    std::uint32_t value = 0;
    // A load has few molds, so a short list found by the id (or number) does, held on the stack
    // while it fits; the per-mold shares are summed in 32 bits, where the order does not matter.
    struct TzMoldShare {
        const std::wstring* id;
        std::int32_t number;
        Weighted weighted;
    };
    constexpr std::size_t kHeldMolds = 8;
    std::array<TzMoldShare, kHeldMolds> heldByMold;  // the first `held` are in use
    std::size_t held = 0;
    std::vector<TzMoldShare> moreByMold;
    const auto qSame = [moldByJob](const TzMoldShare& share, const std::wstring& moldId, std::int32_t number) {
        return moldByJob != nullptr ? share.number == number : *share.id == moldId;
    };
    // Finds the mold's share or starts one at zero: the first 8 molds on the stack, further ones
    // in the vector. A reference into the vector may dangle after the next new mold, so the loop
    // below fetches it anew for each change and does not hold it. The ids are pointed to as well
    // and belong to the jobs.
    const auto weightedOf = [&](const std::wstring& moldId, std::int32_t number) -> Weighted& {
        for (std::size_t i = 0; i < held; ++i)
            if (qSame(heldByMold[i], moldId, number)) return heldByMold[i].weighted;
        for (TzMoldShare& share : moreByMold)
            if (qSame(share, moldId, number)) return share.weighted;
        if (held < kHeldMolds) {
            heldByMold[held] = TzMoldShare{&moldId, number, Weighted{0, 0}};
            return heldByMold[held++].weighted;
        }
        return moreByMold.emplace_back(TzMoldShare{&moldId, number, Weighted{0, 0}}).weighted;
    };
    for (const TzCandidateServiceChange& change : serviceChanges) {
        // Required gain weighs more than three times as much as deferrable gain: 2 required and 1
        // deferrable add 2300.
        value += 1000u * static_cast<std::uint32_t>(change.requiredGain) +
                 300u * static_cast<std::uint32_t>(change.deferrableGain);
        const TzJobState& state = jobStates.at(static_cast<std::size_t>(change.jobIndex));
        if (state.job == nullptr) throw std::logic_error("a service change names a job state without its job");
        const std::int32_t number =
            moldByJob != nullptr ? moldByJob->at(static_cast<std::size_t>(change.jobIndex)) : -1;
        Weighted& weighted = weightedOf(state.job->moldId, number);
        std::int64_t merit = 0;
        if (merits != nullptr) {
            // A different number of jobs makes the indexes meaningless, so the whole list is
            // reset. Within a list, a merit is worked out again when the job or mold pointer at
            // its index has changed.
            if (merits->size() != jobStates.size()) merits->assign(jobStates.size(), TzJobMerit{});
            TzJobMerit& known = (*merits)[static_cast<std::size_t>(change.jobIndex)];
            if (known.job != state.job || known.mold != state.mold) {
                known.job = state.job;
                known.mold = state.mold;
                known.merit = std::int64_t{state.job->priority} + gJobSortRankBonus(state);
            }
            merit = known.merit;
        } else {
            merit = std::int64_t{state.job->priority} + gJobSortRankBonus(state);
        }
        // Wrapped like the 64-bit sums they stand for; the products stay far inside 64 bits.
        weighted.sum = static_cast<std::int64_t>(static_cast<std::uint64_t>(weighted.sum) +
                                                 static_cast<std::uint64_t>(merit * change.coveredGain));
        weighted.weight += change.coveredGain;
    }
    // Each mold adds the average merit of its jobs, weighted by the gain they cover: merit 100
    // over 3 and merit 50 over 1 give 350 / 4 = 87, with the fraction cut off. A zero weight adds
    // nothing and avoids dividing by zero.
    const auto addShare = [&value](const Weighted& weighted) {
        if (weighted.weight == 0) return;
        value += static_cast<std::uint32_t>(static_cast<std::uint64_t>(weighted.sum / weighted.weight));
    };
    for (std::size_t i = 0; i < held; ++i) addShare(heldByMold[i].weighted);
    for (const TzMoldShare& share : moreByMold) addShare(share.weighted);
    // Going on with the previous load gains 500 and changing it costs 250, so equal loads stand
    // 750 apart. Without a previous load neither applies.
    if (!previousLoadKey.empty())
        value += qMayBePrevious && qLoadKeyIs(previousLoadKey, candidate.moldQtys) ? 500u : -250u;
    std::uint32_t copies = 0;
    for (const TzCandidateMoldUse& use : moldUses) copies += static_cast<std::uint32_t>(use.moldQty);
    // One mold is charged like two, so the fixed part is 2880 - 3000 = -120 for both. A third mold
    // costs 1500 more. A single mold with 3 copies thus gets 360 - 120 = 240 here.
    const std::uint32_t uses = moldUses.size() < 2 ? 2u : static_cast<std::uint32_t>(moldUses.size());
    return gWrapped(value + 120u * copies - 1500u * uses + 2880u);
}

}  // namespace

std::int32_t gCandidateRankValue(const std::vector<TzJobState>& jobStates,
                                 const std::vector<TzCandidateMoldUse>& moldUses,
                                 const std::vector<TzCandidateServiceChange>& serviceChanges,
                                 const TzArmLoadCandidate& candidate, const std::wstring& previousLoadKey) {
    return gArmLoadRankValue(jobStates, moldUses, serviceChanges, candidate, previousLoadKey, nullptr, true, nullptr);
}

// Marks, by mold number, the molds the previous load key names. The numbers must run from 0 to one
// below the size of numberById, because marked gets that size. A mark too many costs one key
// comparison in the ranking, while a missing one would turn the bonus for keeping the load into
// the penalty for changing it.
void oMarkPreviousKeyMolds(const std::wstring& previousLoadKey,
                           const std::unordered_map<std::wstring_view, std::int32_t>& numberById,
                           std::vector<char>& marked) {
    std::fill(marked.begin(), marked.end(), 0);
    marked.resize(numberById.size(), 0);
    const auto mark = [&](std::wstring_view id) {
        const auto number = numberById.find(id);
        if (number != numberById.end()) marked[static_cast<std::size_t>(number->second)] = 1;
    };
    // The key's entries are "id:qty" joined by "+", with "+", ":" and "\" escaped in the ids; a
    // key that is not of that form names no load's molds, so whatever it marks does no harm.
    std::wstring id;
    bool qInQty = false;
    for (std::size_t k = 0; k < previousLoadKey.size(); ++k) {
        const wchar_t c = previousLoadKey[k];
        if (qInQty) {
            // For the key M1:2+M3:1 the quantity 2 is skipped up to the plus sign, the id starts
            // empty again and M3 is read next.
            if (c == L'+') {
                qInQty = false;
                id.clear();
            }
            continue;
        }
        if (c == L'\\' && k + 1 < previousLoadKey.size()) {
            // The character after a backslash is taken as it is, so an escaped colon becomes part
            // of the id and does not end it.
            id += previousLoadKey[++k];
        } else if (c == L':') {
            qInQty = true;
            mark(id);
            // Molds with an empty id are written "?".
            if (id == L"?") mark(std::wstring_view());
        } else {
            id += c;
        }
    }
}

// Higher rank first, then the smaller job id, then the smaller mold id. Two choices equal in all
// three are neither better nor worse, which a sort needs.
bool qCandidateChoiceBetter(const TzCandidateChoice& a, const TzCandidateChoice& b) {
    if (a.rankValue != b.rankValue) return a.rankValue > b.rankValue;
    if (a.candidate.jobId != b.candidate.jobId) return a.candidate.jobId < b.candidate.jobId;
    return a.candidate.moldId < b.candidate.moldId;
}

// Keeps the order of the entries, so A with B and B with A count as two groups.
TzPhysicalGroup gPhysicalGroup(const std::vector<TzMoldQty>& moldQtys) {
    TzPhysicalGroup group;
    group.reserve(moldQtys.size());
    for (const TzMoldQty& entry : moldQtys) group.emplace_back(entry.moldId, entry.qty);
    return group;
}

void oTryAddCandidateChoice(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                            const TzBeamState& beamState, const std::vector<TzCandidateMoldUse>& moldUses,
                            std::int32_t cycleIndex, std::int32_t& counter, const std::wstring& reasonCode,
                            const std::wstring& previousLoadKey, TzLayoutCache& layoutCache,
                            std::vector<TzArmLoadCandidate>& rejectedCandidates, TzPhysicalGroups& keptGroups,
                            std::vector<TzCandidateChoice>& choices, TzProposalMemo* memo) {
    const std::vector<TzJobState>& jobStates = beamState.jobStates;
    std::unique_ptr<TzCandidateChoice> own;
    TzProposal proposal = gProposal(config, arm, problem, beamState, moldUses, cycleIndex, counter, reasonCode, memo,
                                    gProposalRecord(memo, own));
    // A load whose products cannot take its starts is dropped without a trace: it is not put among
    // the refusals, and fewer copies are not tried either.
    if (!qProductsTakeTheStarts(config, beamState, proposal.choice.candidate, memo)) return;
    if (!qPassesSharingAndThermal(proposal, problem, beamState, rejectedCandidates)) return;
    if (!arm.qLayoutCapable) {
        oKeepChoice(std::move(proposal), problem, beamState, moldUses, previousLoadKey, keptGroups, choices);
        return;
    }
    const TqLayoutResult& answer = gLayoutAnswer(arm, problem, jobStates, moldUses, layoutCache, memo);
    proposal.layout = &answer;
    if (qLayoutFits(answer, proposal.choice.candidate.moldQty)) {
        oKeepChoice(std::move(proposal), problem, beamState, moldUses, previousLoadKey, keptGroups, choices);
        return;
    }
    oRememberLayoutRefusal(proposal, problem, beamState, rejectedCandidates);

    // From here on a one-mold load that did not fit gets a second chance with the copies the
    // solver did place. If 10 were asked and 7 placed, 7 is proposed, unless
    // gCandidateMoldQtys(10) already lists 7. With several molds the placed count does not tell
    // which copies to leave out.
    if (moldUses.size() != 1) return;
    const std::int32_t asked = moldUses.front().moldQty;
    const std::int32_t placed = answer.placedCount;
    if (placed <= 0 || placed >= asked) return;
    for (const std::int32_t tried : gCandidateMoldQtys(asked))
        if (tried == placed) return;
    // Named here because the partial proposal keeps a pointer to this list until it is kept or
    // refused.
    const std::vector<TzCandidateMoldUse> partialUses{gMoldUse(moldUses.front().jobIndex, placed)};
    TzCandidateChoice partialRecord;
    TzProposal partial =
        gProposal(config, arm, problem, beamState, partialUses, cycleIndex, counter, reasonCode, memo, partialRecord);
    if (!qPassesSharingAndThermal(partial, problem, beamState, rejectedCandidates)) return;
    const TqMold& mold = *gUseJob(jobStates, partialUses.front()).mold;
    std::wstring key = gLayoutQuestionKey(problem, arm.armSpec, {&mold}, {placed}, memo);
    // The partial answer is derived from the full one and put in the cache under the key that
    // gLayoutAnswer will use. The call below then finds it there and does not ask the empty-arm
    // test. An answer the cache already has is left in place.
    if (layoutCache.gFind(key) == nullptr)
        layoutCache.gKeep(std::move(key), gCheckSchedulerSingleMoldPartialArmLoad(problem, arm.armSpec, mold, placed, answer),
                          true);
    const TqLayoutResult& partialAnswer = gLayoutAnswer(arm, problem, jobStates, partialUses, layoutCache, memo);
    partial.layout = &partialAnswer;
    if (!qLayoutFits(partialAnswer, partial.choice.candidate.moldQty)) {
        oRememberLayoutRefusal(partial, problem, beamState, rejectedCandidates);
        return;
    }
    oKeepChoice(std::move(partial), problem, beamState, partialUses, previousLoadKey, keptGroups, choices);
}

void oAskLayoutQuestionAhead(const TzMachineArm& arm, const TzProblem& problem,
                             const std::vector<TzJobState>& jobStates,
                             const std::vector<TzCandidateMoldUse>& moldUses, TzLayoutCache& layoutCache,
                             TzSearchProposalMemo& search) {
    // Asking ahead only spares the checks work: whatever fails here fails again, in its place,
    // in the check that asks the question.
    try {
        // A question the search's checks on this cache have found answered needs no key.
        TzSearchProposalMemo::TzLayoutQuestion& question = search.layoutQuestion;
        question.first = &arm.armSpec;
        question.second.clear();
        for (const TzCandidateMoldUse& use : moldUses)
            question.second.emplace_back(gUseJob(jobStates, use).mold, use.moldQty);
        // The known answers count only if they came from this cache and it has not shrunk since,
        // the same condition under which oUseLayoutCache keeps them.
        if (search.layoutCache == &layoutCache && search.layoutCacheSize <= layoutCache.size() &&
            search.layoutAnswers.contains(question))
            return;
        const TzLoadLayoutQuestion load(jobStates, moldUses);
        // A bare memo with nothing but the search set, enough for gLayoutQuestionKey to reuse the
        // arm prefixes and mold texts.
        TzProposalMemo memo;
        memo.search = &search;
        layoutCache.oAskAhead(gLayoutQuestionKey(problem, arm.armSpec, load.molds, load.counts, &memo),
                              [&] { return load.gAsk(problem, arm.armSpec); });
    } catch (...) {
    }
}

void oForgetLayoutAnswers(TzSearchProposalMemo& memo) {
    memo.layoutAnswers.clear();
    // The table is emptied directly; the lists per mold and the shared copies notice the new epoch
    // and empty themselves on their next use.
    ++memo.layoutEpoch;
    memo.layoutCache = nullptr;
    memo.layoutCacheSize = 0;
}

// Adds a shift to the serial at the end of the id and carries the new id over to the layout record
// key. A serial of 7 shifted by 5 becomes 12, and the key that began with the old id begins with
// the new one and keeps its layout ending.
void oShiftCandidateSerial(TzArmLoadCandidate& candidate, std::int32_t shift) {
    std::wstring& id = candidate.candidateId;
    const std::size_t bar = id.rfind(L'|');
    if (bar == std::wstring::npos) throw std::logic_error("an arm-load candidate id without its serial");
    // The old id is needed only to replace it at the front of the record key, so it is not copied
    // for a candidate without one.
    const std::wstring before = candidate.layoutRecordKey.empty() ? std::wstring() : id;
    std::int64_t serial = 0;
    const bool qNegative = bar + 1 < id.size() && id[bar + 1] == L'-';
    for (std::size_t at = bar + (qNegative ? 2 : 1); at < id.size(); ++at) serial = serial * 10 + (id[at] - L'0');
    if (qNegative) serial = -serial;
    id.resize(bar + 1);
    // Wraps just as the counter does, so a shifted serial equals the one the counter would have
    // reached.
    oAppendDecimal(id, gWrapped(static_cast<std::uint32_t>(serial) + static_cast<std::uint32_t>(shift)));
    if (before.empty()) return;
    if (candidate.layoutRecordKey.compare(0, before.size(), before) != 0)
        throw std::logic_error("a layout record key that is not its candidate's id");
    candidate.layoutRecordKey.replace(0, before.size(), id);
}

void oUseLayoutCache(TzSearchProposalMemo& memo, const TzLayoutCache& cache) {
    // A smaller size means that the cache has dropped answers which the table may still point to.
    // Going from 40 answers to 55 keeps the table; going from 40 to 12 clears it.
    if (memo.layoutCache != &cache || cache.size() < memo.layoutCacheSize) {
        memo.layoutAnswers.clear();
        ++memo.layoutEpoch;
    }
    memo.layoutCache = &cache;
    memo.layoutCacheSize = cache.size();
}

void TzPendingChoice::oSetMoldUses(const std::vector<TzCandidateMoldUse>& uses) {
    // The count decides where the uses are: up to kHeldUses in the fixed array, and above that all
    // of them in moreUses, so the two are not mixed.
    useCount = uses.size();
    moreUses.clear();
    if (useCount > kHeldUses) {
        moreUses = uses;
        return;
    }
    std::copy(uses.begin(), uses.end(), heldUses.begin());
}

std::vector<TzCandidateMoldUse> TzPendingChoice::gMoldUses() const {
    if (useCount > kHeldUses) return moreUses;
    return {heldUses.begin(), heldUses.begin() + static_cast<std::ptrdiff_t>(useCount)};
}

// Orders pending choices just as qCandidateChoiceBetter orders finished ones, with a missing job
// taken as an empty id, which sorts first. The mold id is dereferenced without a test; oKeepChoice
// always sets it.
bool qPendingChoiceBetter(const TzPendingChoice& a, const TzPendingChoice& b) {
    if (a.rankValue != b.rankValue) return a.rankValue > b.rankValue;
    const std::wstring_view jobA = a.jobId == nullptr ? std::wstring_view() : std::wstring_view(*a.jobId);
    const std::wstring_view jobB = b.jobId == nullptr ? std::wstring_view() : std::wstring_view(*b.jobId);
    if (jobA != jobB) return jobA < jobB;
    return *a.moldId < *b.moldId;
}

TzCandidateChoice gCompletedChoice(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                                   const TzBeamState& beamState, std::int32_t cycleIndex,
                                   const TzPendingChoice& pending, TzProposalMemo& memo) {
    // A local copy, because gProposal advances its counter. The candidate gets the serial of its
    // first proposal, and the running counter is not touched.
    std::int32_t serial = pending.serial;
    TzCandidateChoice record;
    const std::vector<TzCandidateMoldUse> moldUses = pending.gMoldUses();
    TzProposal proposal = gProposal(config, arm, problem, beamState, moldUses, cycleIndex, serial,
                                    *pending.reasonCode, &memo, record);
    // Handing over the evidence and layout found earlier means that no check runs again. The rank
    // is taken over as well, so the beam state must be the one the choice was proposed from, or
    // products and rank would not match.
    proposal.memoEvidence = pending.evidence;
    proposal.layout = pending.layout;
    proposal.oComplete(problem, beamState);
    proposal.choice.rankValue = pending.rankValue;
    // The choice is a reference to the local record, so without the move it would be copied on
    // return.
    return std::move(proposal.choice);
}
