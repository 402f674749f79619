#include "scheduler/solve/arm_candidate_choices.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/demand/yield_arithmetic.h"

namespace {

using TzMoldGroup = TzArmChoiceMoldGroup;

// The number of choices at which the call drops those that rank below the limit.
constexpr std::size_t kPrunedChoiceCount = 64;

// The first `count` choices best first, in their order of arrival among equals; the rest go. The
// choices are ordered by their places (arrival breaks ties), so that only the kept ones move, once.
void oOrderChoices(std::vector<TzPendingChoice>& choices, std::size_t count, TzArmChoiceMolds& molds) {
    std::vector<std::uint32_t>& order = molds.choiceOrder;
    order.resize(choices.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    const auto before = [&choices](std::uint32_t a, std::uint32_t b) {
        if (qPendingChoiceBetter(choices[a], choices[b])) return true;
        if (qPendingChoiceBetter(choices[b], choices[a])) return false;
        return a < b;
    };
    const std::size_t kept = std::min(count, choices.size());
    if (kept < order.size())
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(), before);
    else
        std::sort(order.begin(), order.end(), before);
    std::vector<TzPendingChoice>& ordered = molds.orderedChoices;
    ordered.clear();
    for (std::size_t i = 0; i < kept; ++i) ordered.push_back(std::move(choices[order[i]]));
    choices.swap(ordered);
}

// Everything one call hands to its proposals.
struct TzChoiceCall {
    const TzMachineDayConfig& config;
    const TzMachineArm& arm;
    const TzProblem& problem;
    const TzBeamState& beamState;
    std::int32_t cycleIndex;
    std::int32_t& counter;
    TzLayoutCache& layoutCache;
    std::vector<TzArmLoadCandidate>& rejectedCandidates;
    std::wstring previousLoadKey;
    std::wstring pairReason;
    std::wstring groupReason;
    TzProposalMemo memo;
    TzPhysicalGroups keptGroups;
    // Stays empty: kept choices wait in the memo.
    std::vector<TzCandidateChoice> choices;
    // The context's molds; their groups and each job's group (null for a job without remaining
    // demand) are made by oMakeMoldGroups.
    TzArmChoiceMolds& molds;
    const std::wstring dueReason = L"due_demand";
    const std::wstring sameMoldReason = L"same_mold_group";
    // The proposals' mold uses, written over from proposal to proposal.
    std::vector<TzCandidateMoldUse> uses{};
    // When the call checks one share of its events: the share, and the next event's place.
    TzArmChoiceShare* share = nullptr;
    std::uint32_t event = 0;
    // When the call only walks: the events it lists, none checked.
    std::vector<TzArmChoiceEvent>* walked = nullptr;

    void oListEvent(TzArmChoiceEvent::TzKind kind, const std::vector<TzCandidateMoldUse>& proposed) {
        TzArmChoiceEvent& listed = walked->emplace_back();
        listed.kind = kind;
        if (kind == TzArmChoiceEvent::TzKind::Refusal) return;
        if (proposed.size() > listed.uses.size()) throw std::logic_error("a walk proposes more than three molds");
        listed.useCount = static_cast<std::uint8_t>(proposed.size());
        std::copy(proposed.begin(), proposed.end(), listed.uses.begin());
    }
    TzArmChoiceEvent::TzKind gProposalKind(const std::wstring& reasonCode) const {
        if (&reasonCode == &dueReason) return TzArmChoiceEvent::TzKind::DueDemand;
        if (&reasonCode == &sameMoldReason) return TzArmChoiceEvent::TzKind::SameMoldGroup;
        if (&reasonCode == &pairReason) return TzArmChoiceEvent::TzKind::Pair;
        if (&reasonCode == &groupReason) return TzArmChoiceEvent::TzKind::MoldGroup;
        throw std::logic_error("a walk proposes with an unknown reason");
    }
    const std::wstring& gProposalReason(TzArmChoiceEvent::TzKind kind) const {
        switch (kind) {
            case TzArmChoiceEvent::TzKind::DueDemand: return dueReason;
            case TzArmChoiceEvent::TzKind::SameMoldGroup: return sameMoldReason;
            case TzArmChoiceEvent::TzKind::Pair: return pairReason;
            case TzArmChoiceEvent::TzKind::MoldGroup: return groupReason;
            case TzArmChoiceEvent::TzKind::Refusal: break;
        }
        throw std::logic_error("a refusal has no proposal reason");
    }

    // With a share: whether the next event is the share's (it is counted either way).
    bool qOwnEvent() {
        const std::uint32_t e = event++;
        share->serialsByEvent.push_back(-1);
        return e % share->shares == share->share;
    }

    const TzJobState& gJob(std::int32_t index) const {
        return beamState.jobStates[static_cast<std::size_t>(index)];
    }
    bool qJobAllowed(std::int32_t index) const { return molds.jobAllowed[static_cast<std::size_t>(index)] != 0; }
    // Proposes the given uses, in their order.
    void oPropose(std::initializer_list<TzCandidateMoldUse> given, const std::wstring& reasonCode) {
        uses.assign(given);
        oPropose(uses, reasonCode);
    }
    void oPropose(const std::vector<TzCandidateMoldUse>& proposed, const std::wstring& reasonCode) {
        if (walked != nullptr) {
            oListEvent(gProposalKind(reasonCode), proposed);
            return;
        }
        if (share != nullptr) {
            if (!qOwnEvent()) return;
            const std::int32_t before = counter;
            const std::size_t held = memo.pendingChoices.size();
            oTryAddCandidateChoice(config, arm, problem, beamState, proposed, cycleIndex, counter, reasonCode,
                                   previousLoadKey, layoutCache, rejectedCandidates, keptGroups, choices, &memo);
            const std::uint32_t e = event - 1;
            share->serialsByEvent[e] =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) - static_cast<std::uint32_t>(before));
            // The shares' choices are merged and ordered once all are in, so none is dropped here.
            for (std::size_t k = held; k < memo.pendingChoices.size(); ++k) {
                share->pendingEvent.push_back(e);
                share->pendingStep.push_back(static_cast<std::int32_t>(
                    static_cast<std::uint32_t>(memo.pendingChoices[k].serial) - static_cast<std::uint32_t>(before)));
            }
            return;
        }
        oTryAddCandidateChoice(config, arm, problem, beamState, proposed, cycleIndex, counter, reasonCode,
                               previousLoadKey, layoutCache, rejectedCandidates, keptGroups, choices, &memo);
        // Once the list of refusals is full, a choice ranked below the limit can never be kept
        // nor remembered (later choices only push it further down), so it goes at once.
        if (memo.pendingChoices.size() >= kPrunedChoiceCount && rejectedCandidates.size() >= kRejectedCandidateLimit)
            oOrderChoices(memo.pendingChoices, kArmChoiceLimit, molds);
    }
    void oRefuse(std::initializer_list<TzCandidateMoldUse> given, std::wstring_view reasonCode,
                 const TzSharingExplanation* sharing = nullptr) {
        if (walked != nullptr) {
            oListEvent(TzArmChoiceEvent::TzKind::Refusal, {});
            return;
        }
        if (share != nullptr) {
            if (!qOwnEvent()) return;
            share->serialsByEvent[event - 1] = 1;
        }
        // A refusal that the full list would not keep still takes its serial.
        if (rejectedCandidates.size() >= kRejectedCandidateLimit) {
            counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
            return;
        }
        oRememberRefusal(given, reasonCode, sharing);
    }
    void oRememberRefusal(std::initializer_list<TzCandidateMoldUse> given, std::wstring_view reasonCode,
                          const TzSharingExplanation* sharing) {
        TzArmLoadCandidate candidate = gArmLoadCandidate(config, arm, beamState.jobStates, given, cycleIndex, counter,
                                                         std::wstring(reasonCode));
        if (sharing != nullptr) candidate.sharing = *sharing;
        oAssessCandidateEvidence(candidate, problem, &memo);
        oRememberRejectedCandidate(rejectedCandidates, std::move(candidate));
    }
};

std::int32_t gPartsPerCycle(const TzJobState& state) { return state.mold == nullptr ? 0 : state.mold->partsPerCycle; }

std::int32_t gYieldTenths(const TzJobState& state) {
    return state.mold != nullptr && state.mold->qYieldStated ? state.mold->yieldGoodTenths : 1000;
}

// Sets the owner of a quantity; an owner already set stays unless `qReplace`.
void oSetQuantityOwner(TzMoldGroup& group, std::int32_t quantity, std::int32_t owner, bool qReplace) {
    for (auto& [q, o] : group.quantityOwner) {
        if (q != quantity) continue;
        if (qReplace) o = owner;
        return;
    }
    group.quantityOwner.emplace_back(quantity, owner);
}

// Adds a quantity with its owner unless the group lists it already.
void oAddQuantity(TzMoldGroup& group, std::int32_t quantity, std::int32_t owner) {
    for (const auto& entry : group.quantityOwner)
        if (entry.first == quantity) return;
    group.quantities.push_back(quantity);
    group.quantityOwner.emplace_back(quantity, owner);
}

// The quantities gCandidateMoldQtys gives a need above 0 ([need, 2, 1] without repeats), each
// owned by the first job that wanted it. A group's quantities and owners list the same counts in
// the same order until the quantities are sorted, so the owners alone tell which are new. The
// jobs of one mold mostly want the same need, which then adds nothing.
void oAddQuantities(TzMoldGroup& group, std::int32_t need, std::int32_t owner) {
    if (need == group.lastNeed) return;
    group.lastNeed = need;
    oAddQuantity(group, need, owner);
    if (need > 2) oAddQuantity(group, 2, owner);
    if (need > 1) oAddQuantity(group, 1, owner);
}

// The starts each mold's products may still take, by mold number; products of other molds are
// left out.
void oFillStartsRoom(const TzBeamState& beamState, TzArmChoiceMolds& molds) {
    molds.startsRoom.assign(molds.groups.size(), 0);
    std::size_t place = 0;
    for (const auto& [productId, quantity] : beamState.productQuantities) {
        if (place == molds.moldByQuantity.size()) molds.moldByQuantity.emplace_back(nullptr, -1);
        auto& [known, mold] = molds.moldByQuantity[place++];
        if (known != quantity) {
            const auto number = molds.numberById.find(quantity->moldId);
            mold = number == molds.numberById.end() ? -1 : number->second;
            known = quantity;
        }
        if (mold < 0) continue;
        const std::int64_t free = quantity->allowedStartsQty - quantity->plannedStartsQty;
        molds.startsRoom[static_cast<std::size_t>(mold)] += free > 0 ? free : 0;
    }
}

// Marks the molds whose free copies the cycle's blocks, the cycle's uses or the arms' loads may
// change; a mold none of them names keeps every copy.
void oMarkNamedMolds(const TzChoiceCall& call, const TzCycleLoadsByArm& cycleLoadsByArm,
                     const TzUsedQtyByMold& usedQtyByMold, TzArmChoiceMolds& molds) {
    for (const std::int32_t mold : molds.named) molds.heldByName[static_cast<std::size_t>(mold)] = 0;
    molds.named.clear();
    molds.heldByName.resize(molds.groups.size(), 0);
    const auto mark = [&molds](const std::wstring& moldId) {
        const auto number = molds.numberById.find(moldId);
        if (number == molds.numberById.end()) return;
        char& held = molds.heldByName[static_cast<std::size_t>(number->second)];
        if (held != 0) return;
        held = 1;
        molds.named.push_back(number->second);
    };
    const auto blocks = call.beamState.moldBlocks.find(call.cycleIndex);
    if (blocks != call.beamState.moldBlocks.end())
        for (const auto& [moldId, qty] : blocks->second) mark(moldId);
    for (const auto& [moldId, qty] : usedQtyByMold) mark(moldId);
    for (const auto& [armId, load] : call.beamState.previousLoads)
        for (const TzMoldQty& entry : load) mark(entry.moldId);
    for (const auto& [armId, load] : cycleLoadsByArm)
        for (const TzMoldQty& entry : load) mark(entry.moldId);
}

// gAvailableMoldCap of a group's first job; asked only for a mold that something names.
std::int32_t gGroupCopyCap(const TzChoiceCall& call, const TzJobState& state, std::int32_t mold,
                           const TzCycleLoadsByArm& cycleLoadsByArm, const TzUsedQtyByMold& usedQtyByMold) {
    if (call.molds.heldByName[static_cast<std::size_t>(mold)] != 0)
        return gAvailableMoldCap(state, call.beamState, cycleLoadsByArm, call.arm.armId, call.cycleIndex,
                                 usedQtyByMold, call.problem.moldTransferLagSlots);
    return state.availableMoldCount < 0 ? 0 : state.availableMoldCount;
}

// The machine's sharing eligibility of a mold, asked once per context.
const TzSharingDecision* gMoldEligibility(TzChoiceCall& call, std::int32_t mold, const std::wstring& moldId) {
    TzArmChoiceMolds& molds = call.molds;
    const auto m = static_cast<std::size_t>(mold);
    if (molds.eligibilityKnown[m] == 0) {
        molds.eligibility[m] = gSharingEligibilityDecision(call.problem, moldId, call.config.machineId);
        molds.eligibilityKnown[m] = 1;
    }
    return &molds.eligibility[m];
}

// Groups the open jobs by their mold's exact id; the groups made are listed in first-job order.
void oMakeMoldGroups(TzChoiceCall& call, const TzCycleLoadsByArm& cycleLoadsByArm,
                     const TzUsedQtyByMold& usedQtyByMold) {
    TzArmChoiceMolds& molds = call.molds;
    ++molds.call;
    oFillStartsRoom(call.beamState, molds);
    oMarkNamedMolds(call, cycleLoadsByArm, usedQtyByMold, molds);
    molds.madeGroups.clear();
    molds.events.clear();
    if (molds.needs.size() != call.beamState.jobStates.size()) molds.needs.assign(call.beamState.jobStates.size(), {});
    const auto jobCount = static_cast<std::int32_t>(call.beamState.jobStates.size());
    for (std::int32_t i = 0; i < jobCount; ++i) {
        const TzJobState& state = call.gJob(i);
        if (state.remainingGoodQty < 1) continue;
        if (state.job == nullptr) throw std::logic_error("an open job state has no job");
        const std::int32_t mold = molds.moldByJob[static_cast<std::size_t>(i)];
        TzMoldGroup& group = molds.groups[static_cast<std::size_t>(mold)];
        if (group.madeInCall != molds.call) {
            group.madeInCall = molds.call;
            group.firstJob = -1;
            group.starts = 0;
            group.lastJob = -1;
            group.lastNeed = 0;
            group.quantities.clear();
            group.quantityOwner.clear();
            molds.madeGroups.push_back(mold);
            group.copyCap = gGroupCopyCap(call, state, mold, cycleLoadsByArm, usedQtyByMold);
            const std::int64_t starts = molds.startsRoom[static_cast<std::size_t>(mold)];
            const std::int32_t partsPerCycle = gPartsPerCycle(state);
            const std::int64_t cycles = partsPerCycle == 0 ? 0 : starts / partsPerCycle;
            group.noRoom = cycles == 0;
            if (cycles < group.copyCap) group.copyCap = static_cast<std::int32_t>(cycles);
            group.eligibility = gMoldEligibility(call, mold, state.job->moldId);
        }
        if (group.noRoom) continue;
        if (!group.eligibility->qAllowed || !call.qJobAllowed(i)) {
            molds.events.push_back(i);  // refused in the walk
            continue;
        }
        if (group.firstJob < 0) {
            group.firstJob = i;
            molds.events.push_back(i);  // proposes in the walk
        }
        // The starts and the need of a job depend on its remaining quantity, its mold and the
        // group's copy cap alone; the states of one search mostly share them.
        TzArmChoiceJobNeed& known = molds.needs[static_cast<std::size_t>(i)];
        if (known.mold != state.mold || known.remaining != state.remainingGoodQty || known.copyCap != group.copyCap) {
            known.mold = state.mold;
            known.remaining = state.remainingGoodQty;
            known.copyCap = group.copyCap;
            known.starts = gStartsToReachGood(std::int64_t{state.remainingGoodQty}, gYieldTenths(state));
            known.need = gMaxUsableMoldQty(known.starts, gPartsPerCycle(state), group.copyCap);
        }
        group.starts += known.starts;
        group.lastJob = i;
        if (known.need > 0) oAddQuantities(group, known.need, i);
    }
    for (const std::int32_t mold : molds.madeGroups) {
        TzMoldGroup& group = molds.groups[static_cast<std::size_t>(mold)];
        if (group.firstJob < 0) continue;
        const std::int32_t need =
            gMaxUsableMoldQty(group.starts, gPartsPerCycle(call.gJob(group.firstJob)), group.copyCap);
        if (need > 0) {
            oAddUniqueMoldQty(group.quantities, need);
            oSetQuantityOwner(group, need, group.firstJob, true);
        }
        std::sort(group.quantities.begin(), group.quantities.end(), std::greater<>());
    }
}

// The group of a job with remaining demand (made in this call by oMakeMoldGroups).
const TzMoldGroup& gGroupOf(const TzChoiceCall& call, std::int32_t jobIndex) {
    if (call.gJob(jobIndex).remainingGoodQty < 1)
        throw std::logic_error("a job without remaining demand has no mold group");
    return call.molds.groups[static_cast<std::size_t>(call.molds.moldByJob[static_cast<std::size_t>(jobIndex)])];
}

std::int32_t gOwner(const TzMoldGroup& group, std::int32_t quantity) {
    for (const auto& [q, owner] : group.quantityOwner)
        if (q == quantity) return owner;
    throw std::logic_error("a quantity of a mold group has no owner");
}

// The first jobs that open a group of their own and may propose loads, in job order.
const std::vector<std::int32_t>& gProposingFirstJobs(TzArmChoiceMolds& molds) {
    std::vector<std::int32_t>& firstJobs = molds.proposing;
    firstJobs.clear();
    for (const std::int32_t mold : molds.madeGroups) {
        const TzMoldGroup& group = molds.groups[static_cast<std::size_t>(mold)];
        if (group.firstJob >= 0 && !group.noRoom && !group.quantities.empty()) firstJobs.push_back(group.firstJob);
    }
    std::sort(firstJobs.begin(), firstJobs.end());
    return firstJobs;
}

// A job that may join an earlier job as partner: open, with room, first of its mold's group,
// another mold than every member so far and allowed on the machine.
bool qPartnerCandidate(const TzChoiceCall& call, std::int32_t jobIndex, std::initializer_list<std::int32_t> members) {
    const TzJobState& state = call.gJob(jobIndex);
    if (state.remainingGoodQty < 1) return false;
    // Groups are made per exact mold id, so one group means one mold.
    const TzMoldGroup& group = gGroupOf(call, jobIndex);
    if (group.noRoom || group.firstJob != jobIndex) return false;
    for (const std::int32_t member : members)
        if (&gGroupOf(call, member) == &group) return false;
    return group.eligibility->qAllowed && call.qJobAllowed(jobIndex);
}

const TzSharingDecision& gPairDecision(TzChoiceCall& call, std::int32_t a, std::int32_t b) {
    return gMemoPairDecision(*call.memo.search, call.problem, call.gJob(a).job->moldId, call.gJob(b).job->moldId,
                             call.config.machineId);
}

bool qPairAllowed(TzChoiceCall& call, std::int32_t a, std::int32_t b) { return gPairDecision(call, a, b).qAllowed; }

void oProposeTriples(TzChoiceCall& call, std::int32_t i, std::int32_t j,
                     const std::vector<std::int32_t>& partners) {
    for (const std::int32_t k : partners) {
        if (k <= j || !qPartnerCandidate(call, k, {i, j})) continue;
        if (!qPairAllowed(call, i, k) || !qPairAllowed(call, j, k)) continue;
        const TzMoldGroup& groupK = gGroupOf(call, k);
        if (groupK.quantities.empty()) continue;
        const std::array<TzCandidateMoldUse, 3> ones{gMoldUse(i, 1), gMoldUse(j, 1), gMoldUse(k, 1)};
        call.oPropose({ones[0], ones[1], ones[2]}, call.groupReason);
        for (std::size_t m = 0; m < ones.size(); ++m) {
            const TzMoldGroup& group = gGroupOf(call, ones[m].jobIndex);
            const TzMoldGroup& other1 = gGroupOf(call, ones[(m + 1) % 3].jobIndex);
            const TzMoldGroup& other2 = gGroupOf(call, ones[(m + 2) % 3].jobIndex);
            for (const std::int32_t q : group.quantities) {
                if (q < 2) continue;
                const std::int32_t owner = gOwner(group, q);
                if (owner >= other1.lastJob || owner >= other2.lastJob) continue;
                call.uses.assign(ones.begin(), ones.end());
                call.uses[m].moldQty = q;
                call.oPropose(call.uses, call.groupReason);
            }
        }
    }
}

void oProposePairs(TzChoiceCall& call, std::int32_t i,
                   const std::vector<std::int32_t>& partners) {
    const TzMoldGroup& groupI = gGroupOf(call, i);
    for (const std::int32_t j : partners) {
        if (j <= i || !qPartnerCandidate(call, j, {i})) continue;
        const TzSharingDecision& decision = gPairDecision(call, i, j);
        if (!decision.qAllowed) {
            call.oRefuse({gMoldUse(i, 1), gMoldUse(j, 1)}, decision.reasonCode, &decision.explanation);
            continue;
        }
        const TzMoldGroup& groupJ = gGroupOf(call, j);
        if (groupJ.quantities.empty()) continue;
        call.oPropose({gMoldUse(i, 1), gMoldUse(j, 1)}, call.pairReason);
        for (const std::int32_t q : groupI.quantities)
            if (q >= 2) call.oPropose({gMoldUse(i, q), gMoldUse(j, 1)}, call.groupReason);
        for (const std::int32_t q : groupJ.quantities)
            if (q >= 2) call.oPropose({gMoldUse(i, 1), gMoldUse(j, q)}, call.groupReason);
        oProposeTriples(call, i, j, partners);
    }
}

// Starts the context afresh unless it was made for this problem, configuration and list of jobs.
void oPrepareArmChoiceContext(TzArmChoiceContext& context, const TzProblem& problem, const TzMachineDayConfig& config,
                              const std::vector<TzJobState>& jobStates) {
    bool qSame = context.problem == &problem && context.config == &config && context.jobs.size() == jobStates.size();
    for (std::size_t i = 0; qSame && i < jobStates.size(); ++i) qSame = context.jobs[i] == jobStates[i].job;
    if (qSame) return;
    // The index is the solve's, for every search and configuration.
    const TzMachineDayConfigIndex* configs = context.proposals.configs;
    context = TzArmChoiceContext{};
    context.proposals.configs = configs;
    context.problem = &problem;
    context.config = &config;
    context.jobs.reserve(jobStates.size());
    for (const TzJobState& state : jobStates) context.jobs.push_back(state.job);
    context.indexes = gAllocationIndexes(problem, jobStates);
    TzArmChoiceMolds& molds = context.molds;
    molds.moldByJob.assign(jobStates.size(), -1);
    molds.jobAllowed.assign(jobStates.size(), 0);
    for (std::size_t i = 0; i < jobStates.size(); ++i) {
        const TzJob* job = jobStates[i].job;
        if (job == nullptr) continue;
        const auto [number, made] =
            molds.numberById.try_emplace(job->moldId, static_cast<std::int32_t>(molds.numberById.size()));
        molds.moldByJob[i] = number->second;
        molds.jobAllowed[i] = qJobAllowedOnMachine(*job, config.machineId) ? 1 : 0;
    }
    molds.eligibilityKnown.assign(molds.numberById.size(), 0);
    molds.eligibility.assign(molds.numberById.size(), TzSharingDecision{});
    molds.groups.assign(molds.numberById.size(), TzArmChoiceMoldGroup{});
}

}  // namespace

std::wstring gPairReasonCode(const TzProblem& problem) {
    return problem.scheduleRuleProfile.compatibilityStrategy == TzCompatibilityStrategy::HistoricalPractice
               ? L"historical_compatible_pair"
               : L"compatible_pair";
}

std::wstring gMoldGroupReasonCode(const TzProblem& problem) {
    return problem.scheduleRuleProfile.compatibilityStrategy == TzCompatibilityStrategy::HistoricalPractice
               ? L"historical_compatible_mold_group"
               : L"compatible_mold_group";
}

std::wstring gArmPreviousLoadKey(const TzBeamState& beamState, const std::wstring& armId, std::int32_t cycleIndex) {
    const auto key = beamState.previousLoadKeys.find(armId);
    if (key == beamState.previousLoadKeys.end()) return {};
    if (cycleIndex > 1 && beamState.previousLoads.find(armId) == beamState.previousLoads.end()) return {};
    return key->second;
}

namespace {

// The call of one state, arm and cycle, with the context prepared for it; its kept loads start
// empty.
TzChoiceCall gChoiceCall(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                         const TzBeamState& beamState, std::int32_t cycleIndex, std::int32_t& counter,
                         TzLayoutCache& layoutCache, std::vector<TzArmLoadCandidate>& rejectedCandidates,
                         TzArmChoiceContext& shared) {
    oPrepareArmChoiceContext(shared, problem, config, beamState.jobStates);
    oUseQuantitiesAfterStartsAt(shared.afterStarts, config.date, config.machineId, arm.armId, cycleIndex);
    oUseLayoutCache(shared.proposals, layoutCache);
    ++shared.moldProducts.call;
    shared.molds.keptLoads.oClear();
    return TzChoiceCall{config,
                        arm,
                        problem,
                        beamState,
                        cycleIndex,
                        counter,
                        layoutCache,
                        rejectedCandidates,
                        gArmPreviousLoadKey(beamState, arm.armId, cycleIndex),
                        gPairReasonCode(problem),
                        gMoldGroupReasonCode(problem),
                        {TzAllocationMemo{&shared.indexes, &shared.moldProducts, &shared.afterStarts, {}}, &shared.proposals, {}, {}, {}, false,
                         &shared.molds.moldByJob, &shared.molds.keptLoads, {}, nullptr, &shared.molds.merits},
                        {},
                        {},
                        shared.molds};
}

// Marks the molds of the arm's previous load key for the call's kept loads.
void oUsePreviousKeyMolds(TzChoiceCall& call, TzArmChoiceContext& shared) {
    if (call.previousLoadKey.empty()) return;
    oMarkPreviousKeyMolds(call.previousLoadKey, shared.molds.numberById, shared.molds.previousKeyMolds);
    call.memo.previousKeyMolds = &shared.molds.previousKeyMolds;
}

// Makes the call's mold groups and walks its jobs in order: refusals, single-mold loads, pairs
// and triples.
void oWalkArmChoices(TzChoiceCall& call, TzArmChoiceContext& shared, const TzCycleLoadsByArm& cycleLoadsByArm,
                     const TzUsedQtyByMold& usedQtyByMold) {
    oMakeMoldGroups(call, cycleLoadsByArm, usedQtyByMold);

    // Partners come from every later job while few molds can propose; past the window only the
    // first molds in job order partner with one another.
    const std::vector<std::int32_t>& proposing = gProposingFirstJobs(shared.molds);
    const bool windowInForce = proposing.size() > kPartnerWindow;
    std::vector<std::int32_t>& partners = shared.molds.partners;
    partners.clear();
    if (windowInForce) {
        partners.assign(proposing.begin(), proposing.begin() + static_cast<std::ptrdiff_t>(kPartnerWindow));
    } else {
        for (std::int32_t j = 0; j < static_cast<std::int32_t>(call.beamState.jobStates.size()); ++j)
            partners.push_back(j);
    }

    // Only the jobs that refuse or propose need the walk in job order: oMakeMoldGroups listed them.
    for (const std::int32_t i : shared.molds.events) {
        const TzMoldGroup& group = gGroupOf(call, i);
        if (!group.eligibility->qAllowed) {
            call.oRefuse({gMoldUse(i, 1)}, group.eligibility->reasonCode, &group.eligibility->explanation);
            continue;
        }
        if (!call.qJobAllowed(i)) {
            call.oRefuse({gMoldUse(i, 1)}, L"job_machine_not_allowed");
            continue;
        }
        if (group.firstJob != i) continue;
        if (group.quantities.empty()) {
            call.oRefuse({gMoldUse(i, 1)}, L"mold_cap_in_cycle");
            continue;
        }
        for (const std::int32_t q : group.quantities)
            call.oPropose({gMoldUse(i, q)}, q == 1 ? call.dueReason : call.sameMoldReason);
        if (windowInForce && std::find(partners.begin(), partners.end(), i) == partners.end()) continue;
        oProposePairs(call, i, partners);
    }
}

// Proposes a listed event's uses again, with its reason.
void oProposeListed(TzChoiceCall& call, const TzArmChoiceEvent& listed) {
    call.uses.assign(listed.uses.begin(), listed.uses.begin() + listed.useCount);
    call.oPropose(call.uses, call.gProposalReason(listed.kind));
}

// The call's kept choices, best first: the six best completed, those past the limit remembered
// from the last one up while the list has room.
std::vector<TzCandidateChoice> gCompletedArmChoices(TzChoiceCall& call) {
    std::vector<TzPendingChoice>& pending = call.memo.pendingChoices;
    oOrderChoices(pending, pending.size(), call.molds);
    for (std::size_t i = pending.size(); i > kArmChoiceLimit; --i) {
        if (call.rejectedCandidates.size() >= kRejectedCandidateLimit) break;
        TzArmLoadCandidate dropped =
            gCompletedChoice(call.config, call.arm, call.problem, call.beamState, call.cycleIndex, pending[i - 1],
                             call.memo)
                .candidate;
        dropped.reasonCode = L"arm_candidate_limit";
        oRememberRejectedCandidate(call.rejectedCandidates, std::move(dropped));
    }
    std::vector<TzCandidateChoice> choices;
    const std::size_t kept = std::min(pending.size(), kArmChoiceLimit);
    choices.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        choices.push_back(
            gCompletedChoice(call.config, call.arm, call.problem, call.beamState, call.cycleIndex, pending[i], call.memo));
    return choices;
}

}  // namespace

std::vector<TzCandidateChoice> gArmCandidateChoices(const TzMachineDayConfig& config, const TzMachineArm& arm,
                                                    const TzProblem& problem, const TzBeamState& beamState,
                                                    const TzCycleLoadsByArm& cycleLoadsByArm,
                                                    const TzUsedQtyByMold& usedQtyByMold, std::int32_t cycleIndex,
                                                    std::int32_t& counter, TzLayoutCache& layoutCache,
                                                    std::vector<TzArmLoadCandidate>& rejectedCandidates,
                                                    TzArmChoiceContext* context) {
    TzArmChoiceContext ownContext;
    TzArmChoiceContext& shared = context != nullptr ? *context : ownContext;
    TzChoiceCall call =
        gChoiceCall(config, arm, problem, beamState, cycleIndex, counter, layoutCache, rejectedCandidates, shared);
    oUsePreviousKeyMolds(call, shared);
    oWalkArmChoices(call, shared, cycleLoadsByArm, usedQtyByMold);
    return gCompletedArmChoices(call);
}

void oWalkArmCandidateChoices(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                              const TzBeamState& beamState, const TzCycleLoadsByArm& cycleLoadsByArm,
                              const TzUsedQtyByMold& usedQtyByMold, std::int32_t cycleIndex,
                              TzLayoutCache& layoutCache, std::vector<TzArmLoadCandidate>& rejectedCandidates,
                              TzArmChoiceContext& context, std::vector<TzArmChoiceEvent>& events) {
    std::int32_t counter = 1;
    TzChoiceCall call =
        gChoiceCall(config, arm, problem, beamState, cycleIndex, counter, layoutCache, rejectedCandidates, context);
    events.clear();
    call.walked = &events;
    oWalkArmChoices(call, context, cycleLoadsByArm, usedQtyByMold);
}

void oArmCandidateChoiceShare(const TzMachineDayConfig& config, const TzMachineArm& arm, const TzProblem& problem,
                              const TzBeamState& beamState, std::int32_t cycleIndex, TzLayoutCache& layoutCache,
                              std::vector<TzArmLoadCandidate>& rejectedCandidates, TzArmChoiceContext& context,
                              const std::vector<TzArmChoiceEvent>& events, TzArmChoiceShare& share) {
    if (rejectedCandidates.size() < kRejectedCandidateLimit)
        throw std::logic_error("the proposals of a state are shared out only once no refusal is remembered");
    std::int32_t counter = 1;
    TzChoiceCall call =
        gChoiceCall(config, arm, problem, beamState, cycleIndex, counter, layoutCache, rejectedCandidates, context);
    oUsePreviousKeyMolds(call, context);
    call.share = &share;
    share.serialsByEvent.clear();
    share.serialsByEvent.reserve(events.size());
    share.pendingEvent.clear();
    share.pendingStep.clear();
    for (const TzArmChoiceEvent& listed : events) {
        if (listed.kind == TzArmChoiceEvent::TzKind::Refusal) {
            // With the list full, a refusal only takes its serial.
            if (call.qOwnEvent()) share.serialsByEvent.back() = 1;
            continue;
        }
        oProposeListed(call, listed);
    }
    share.pending = std::move(call.memo.pendingChoices);
}

std::vector<TzCandidateChoice> gArmCandidateChoicesOfWalk(const TzMachineDayConfig& config, const TzMachineArm& arm,
                                                          const TzProblem& problem, const TzBeamState& beamState,
                                                          std::int32_t cycleIndex, std::int32_t& counter,
                                                          TzLayoutCache& layoutCache,
                                                          std::vector<TzArmLoadCandidate>& rejectedCandidates,
                                                          TzArmChoiceContext& context,
                                                          const std::vector<TzArmChoiceEvent>& events) {
    if (rejectedCandidates.size() < kRejectedCandidateLimit)
        throw std::logic_error("a state's listed walk is checked only once no refusal is remembered");
    TzChoiceCall call =
        gChoiceCall(config, arm, problem, beamState, cycleIndex, counter, layoutCache, rejectedCandidates, context);
    oUsePreviousKeyMolds(call, context);
    for (const TzArmChoiceEvent& listed : events) {
        if (listed.kind == TzArmChoiceEvent::TzKind::Refusal) {
            // With the list full, a refusal only takes its serial.
            counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
            continue;
        }
        oProposeListed(call, listed);
    }
    return gCompletedArmChoices(call);
}

std::vector<TzCandidateChoice> gArmCandidateChoicesOfShares(const TzMachineDayConfig& config, const TzMachineArm& arm,
                                                            const TzProblem& problem, const TzBeamState& beamState,
                                                            std::int32_t cycleIndex, std::int32_t& counter,
                                                            TzLayoutCache& layoutCache,
                                                            std::vector<TzArmLoadCandidate>& rejectedCandidates,
                                                            const std::vector<TzArmChoiceShare*>& shares,
                                                            TzArmChoiceContext& context) {
    std::int32_t unused = 0;
    TzChoiceCall call =
        gChoiceCall(config, arm, problem, beamState, cycleIndex, unused, layoutCache, rejectedCandidates, context);
    oUsePreviousKeyMolds(call, context);
    // Every share walked every event; each event's serials are its own share's.
    const std::size_t events = shares.front()->serialsByEvent.size();
    std::vector<std::uint32_t> firstSerial(events + 1, static_cast<std::uint32_t>(counter));
    for (std::size_t e = 0; e < events; ++e)
        firstSerial[e + 1] = firstSerial[e] + static_cast<std::uint32_t>(shares[e % shares.size()]->serialsByEvent[e]);
    // The choices in their order of arrival in one call: by event (an event keeps one at most).
    std::vector<std::pair<std::uint32_t, std::pair<std::size_t, std::size_t>>> arrivals;
    for (std::size_t k = 0; k < shares.size(); ++k)
        for (std::size_t j = 0; j < shares[k]->pending.size(); ++j)
            arrivals.push_back({shares[k]->pendingEvent[j], {k, j}});
    std::sort(arrivals.begin(), arrivals.end());
    std::vector<TzPendingChoice>& pending = call.memo.pendingChoices;
    for (const auto& [e, at] : arrivals) {
        TzArmChoiceShare& share = *shares[at.first];
        TzPendingChoice& choice = share.pending[at.second];
        if (!call.memo.keptLoads->qInsert(gNumberedLoad(call.memo, choice.gMoldUses(), true))) continue;
        const std::uint32_t step = static_cast<std::uint32_t>(share.pendingStep[at.second]);
        choice.serial = static_cast<std::int32_t>(firstSerial[e] + step);
        pending.push_back(std::move(choice));
    }
    counter = static_cast<std::int32_t>(firstSerial[events]);
    return gCompletedArmChoices(call);
}

std::int32_t gSerialsOfShares(const std::vector<TzArmChoiceShare*>& shares) {
    std::uint32_t taken = 0;
    const std::size_t events = shares.front()->serialsByEvent.size();
    for (std::size_t e = 0; e < events; ++e)
        taken += static_cast<std::uint32_t>(shares[e % shares.size()]->serialsByEvent[e]);
    return static_cast<std::int32_t>(taken);
}
