#include "scheduler/solve/beam_pruning.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

#include "scheduler/solve/beam_order.h"

namespace {

const TzBeamState& gInnerState(const TzBeamState& state) { return state; }
const TzBeamState& gInnerState(const TzCycleBuildState& build) { return build.beamState; }

// What ranking, duplicate detection and traces read of a state: its candidate (id, bound
// reading, closed cycles, bounds, releases), its score and its remaining demand.
const TzMachineDayCand& gCandOf(const TzBeamState& state) { return state.machineDayCand; }
const TzMachineDayCand& gCandOf(const TzCycleBuildState& build) { return build.beamState.machineDayCand; }
const TzMachineDayCand& gCandOf(const TzCycleBuildProbe& probe) { return probe.base->beamState.machineDayCand; }
const TzScore& gScoreOf(const TzBeamState& state) { return state.score; }
const TzScore& gScoreOf(const TzCycleBuildState& build) { return build.beamState.score; }
const TzScore& gScoreOf(const TzCycleBuildProbe& probe) {
    return probe.qExtended ? probe.score : probe.base->beamState.score;
}
const std::vector<TzJobState>& gJobsOf(const TzBeamState& state) { return state.jobStates; }
const std::vector<TzJobState>& gJobsOf(const TzCycleBuildState& build) { return build.beamState.jobStates; }
const std::vector<TzJobState>& gJobsOf(const TzCycleBuildProbe& probe) { return probe.base->beamState.jobStates; }
const TzDemandPatch* gPatchOf(const TzBeamState&) { return nullptr; }
const TzDemandPatch* gPatchOf(const TzCycleBuildState&) { return nullptr; }
const TzDemandPatch* gPatchOf(const TzCycleBuildProbe& probe) {
    return probe.qExtended ? &probe.demandPatch : nullptr;
}
const TzCycleSlot& gOpenCycleOf(const TzCycleBuildProbe& probe) {
    return probe.qExtended ? probe.cycleSlot : probe.base->cycleSlot;
}

TzSignatureParts gSignaturePartsOf(const TzBeamState& state) { return gBeamStateSignatureParts(state); }
TzSignatureParts gSignaturePartsOf(const TzCycleBuildState& build) { return gCycleBuildStateSignatureParts(build); }
TzSignatureParts gTradeoffPartsOf(const TzBeamState& state) { return gBeamStateTradeoffSignatureParts(state); }
TzSignatureParts gTradeoffPartsOf(const TzCycleBuildState& build) {
    return gCycleBuildStateTradeoffSignatureParts(build);
}

bool qAppliedReading(const TzMachineDayCand& cand) {
    return cand.boundReading.state == TzBoundReadingState::Applied;
}

// A trace of a ranked state, read from its candidate id and score (a probe has no state of its own).
TzBeamTrace gRankedBeamTrace(const TzMachineDayConfig& config, std::int32_t cycleIndex, const std::wstring& armId,
                             const std::wstring& stage, const std::wstring& reasonCode, std::int32_t keptCount,
                             std::int32_t prunedCount, std::int32_t rank, const std::wstring& candId,
                             const TzScore& score) {
    return TzBeamTrace{config.date, config.machineId, cycleIndex, armId, stage, reasonCode,
                       keptCount,   prunedCount,      rank,       candId, score};
}

template <typename State>
bool qBetter(const State& a, const State& b) {
    return qBeamRankBetter(qAppliedReading(gCandOf(a)), gScoreOf(a), qAppliedReading(gCandOf(b)), gScoreOf(b));
}

// The signature is worked out first, so a duplicate never pays for its trade-off text.
template <typename State>
void oTryAdd(const State& state, const std::wstring& signature, std::vector<State>& kept,
             std::vector<std::wstring>& keptSignatures, std::vector<std::wstring>& keptTradeoffs,
             bool requireDistinctTradeoff) {
    if (qSignatureAlreadySelected(keptSignatures, signature)) return;
    std::wstring tradeoff = gSignatureText(gTradeoffPartsOf(state), gInnerState(state).jobStates);
    if (requireDistinctTradeoff && qSignatureAlreadySelected(keptTradeoffs, tradeoff)) return;
    keptSignatures.push_back(signature);
    keptTradeoffs.push_back(std::move(tradeoff));
    kept.push_back(state);
}

const std::wstring& gJobIdText(const TzJobState& state) {
    static const std::wstring kNone;
    return state.job == nullptr ? kNone : state.job->jobId;
}

const std::wstring& gMoldIdText(const TzJobState& state) {
    static const std::wstring kNone;
    return state.job == nullptr ? kNone : state.job->moldId;
}

// Both lists write the same job id and mold id text at every position (a missing job writes
// what empty ids write).
bool qSameJobTexts(const std::vector<TzJobState>& a, const std::vector<TzJobState>& b) {
    if (&a == &b) return true;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].job == b[i].job) continue;
        if (gJobIdText(a[i]) != gJobIdText(b[i]) || gMoldIdText(a[i]) != gMoldIdText(b[i])) return false;
    }
    return true;
}

// A remaining demand: a job list read through an optional patch.
struct TzDemandView {
    const std::vector<TzJobState>* jobs = nullptr;
    const TzDemandPatch* patch = nullptr;

    // Calls visit(remaining) for every job in order.
    template <typename Visit>
    void oEach(const Visit& visit) const {
        std::size_t next = 0;
        const std::size_t patched = patch == nullptr ? 0 : patch->size();
        for (std::size_t i = 0; i < jobs->size(); ++i) {
            if (next < patched && (*patch)[next].first == i)
                visit((*patch)[next++].second);
            else
                visit((*jobs)[i].remainingGoodQty);
        }
    }
};

bool qSameDemand(const TzDemandView& a, const TzDemandView& b) {
    if (a.patch == nullptr && b.patch == nullptr) {
        for (std::size_t i = 0; i < a.jobs->size(); ++i)
            if ((*a.jobs)[i].remainingGoodQty != (*b.jobs)[i].remainingGoodQty) return false;
        return true;
    }
    std::vector<std::int32_t> left;
    left.reserve(a.jobs->size());
    a.oEach([&left](std::int32_t remaining) { left.push_back(remaining); });
    std::size_t i = 0;
    bool same = true;
    b.oEach([&](std::int32_t remaining) { same = same && left[i++] == remaining; });
    return same;
}

// One job's part of a demand hash.
std::uint64_t gDemandHashTerm(std::size_t index, std::int32_t remaining) {
    std::uint64_t term = (static_cast<std::uint64_t>(index) << 32) ^ static_cast<std::uint32_t>(remaining);
    term *= 0x9e3779b97f4a7c15ull;
    term ^= term >> 29;
    term *= 0xbf58476d1ce4e5b9ull;
    term ^= term >> 32;
    return term;
}

// Only tells apart: equal hashes still compare every demand. The sum of one term per job, so
// that a patched list's hash is its list's with the patched jobs' terms changed; the probes of
// one state share its list's sum.
std::uint64_t gJobsDemandHash(const std::vector<TzJobState>& jobs) {
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) hash += gDemandHashTerm(i, jobs[i].remainingGoodQty);
    return hash;
}

std::uint64_t gPatchedDemandHash(std::uint64_t jobsHash, const TzDemandView& demand) {
    if (demand.patch == nullptr) return jobsHash;
    for (const auto& [index, remaining] : *demand.patch)
        jobsHash += gDemandHashTerm(index, remaining) -
                    gDemandHashTerm(index, demand.jobs->at(index).remainingGoodQty);
    return jobsHash;
}

// One signature of a ranked state, kept in its parts. The whole text is written only when the
// parts cannot decide.
struct TzRankedSignature {
    TzSignatureParts parts;
    TzDemandView demand;
    std::size_t jobClass = 0;  // states of one class write the same ids at every position
    std::uint64_t demandHash = 0;
    mutable std::optional<std::wstring> text;

    const std::wstring& gText() const {
        if (!text) text = gSignatureText(parts, *demand.jobs, demand.patch);
        return *text;
    }
};

// Exactly whether the two signature texts are equal. With equal heads and ids that read alike
// at every position, the texts agree up to the first remaining demand that differs, and two
// different numbers followed by ";" differ there; with all demands equal, the tails decide.
// Heads that differ before either ends make the texts differ at the same place.
bool qSameSignature(const TzRankedSignature& a, const TzRankedSignature& b) {
    const std::wstring& x = a.parts.head;
    const std::wstring& y = b.parts.head;
    if (a.jobClass == b.jobClass && x == y)
        return a.demandHash == b.demandHash && qSameDemand(a.demand, b.demand) && a.parts.tail == b.parts.tail;
    const std::size_t common = std::min(x.size(), y.size());
    if (x.compare(0, common, y, 0, common) != 0) return false;
    return a.gText() == b.gText();
}

// The class of each list: the first earlier list that writes the same ids. The probes of one
// state share its list, whose class is then found once.
std::vector<std::size_t> gJobClasses(const std::vector<const std::vector<TzJobState>*>& lists) {
    std::vector<std::size_t> classes(lists.size());
    std::vector<std::size_t> representatives;
    std::vector<std::pair<const std::vector<TzJobState>*, std::size_t>> classOfList;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const auto known = std::find_if(classOfList.begin(), classOfList.end(),
                                        [&](const auto& entry) { return entry.first == lists[i]; });
        if (known != classOfList.end()) {
            classes[i] = known->second;
            continue;
        }
        std::size_t found = representatives.size();
        for (std::size_t c = 0; c < representatives.size() && found == representatives.size(); ++c)
            if (qSameJobTexts(*lists[representatives[c]], *lists[i])) found = c;
        if (found == representatives.size()) representatives.push_back(i);
        classes[i] = found;
        classOfList.emplace_back(lists[i], found);
    }
    return classes;
}

// Ranking and pruning work on positions into the states; the positions of the kept states come
// back in their kept order, and the caller moves or builds them.
template <typename State, typename PartsOf, typename TradeoffOf>
std::vector<std::size_t> gPrunedPositions(const std::vector<State>& states, const TzMachineDayConfig& config,
                                          std::int32_t cycleIndex, const std::wstring& armId,
                                          const std::wstring& stage, const std::wstring& reasonCode,
                                          std::vector<TzBeamTrace>& traces, const PartsOf& partsOf,
                                          const TradeoffOf& tradeoffOf) {
    const std::size_t count = states.size();
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&states](std::size_t a, std::size_t b) { return qBetter(states[a], states[b]); });
    if (count <= kBeamWidth) return order;
    const auto ranked = [&](std::size_t position) -> const State& { return states[order[position]]; };

    std::vector<const std::vector<TzJobState>*> jobLists;
    jobLists.reserve(count);
    for (std::size_t p = 0; p < count; ++p) jobLists.push_back(&gJobsOf(ranked(p)));
    const std::vector<std::size_t> classes = gJobClasses(jobLists);
    std::vector<TzRankedSignature> signatures(count);
    std::vector<TzRankedSignature> tradeoffs(count);
    std::vector<std::pair<const std::vector<TzJobState>*, std::uint64_t>> hashOfList;
    for (std::size_t p = 0; p < count; ++p) {
        const TzDemandView demand{jobLists[p], gPatchOf(ranked(p))};
        auto known = std::find_if(hashOfList.begin(), hashOfList.end(),
                                  [&](const auto& entry) { return entry.first == jobLists[p]; });
        if (known == hashOfList.end())
            known = hashOfList.emplace(hashOfList.end(), jobLists[p], gJobsDemandHash(*jobLists[p]));
        const std::uint64_t hash = gPatchedDemandHash(known->second, demand);
        signatures[p] = TzRankedSignature{partsOf(ranked(p)), demand, classes[p], hash, {}};
        tradeoffs[p] = TzRankedSignature{tradeoffOf(ranked(p)), demand, classes[p], hash, {}};
    }
    std::vector<std::size_t> keptPositions;
    const auto qHeld = [&keptPositions](const std::vector<TzRankedSignature>& list, std::size_t p) {
        for (const std::size_t k : keptPositions)
            if (k == p || qSameSignature(list[k], list[p])) return true;
        return false;
    };
    for (const bool requireDistinct : {true, false}) {
        for (std::size_t p = 0; p < count && keptPositions.size() < kBeamWidth; ++p) {
            if (qHeld(signatures, p)) continue;
            if (requireDistinct && qHeld(tradeoffs, p)) continue;
            keptPositions.push_back(p);
        }
    }
    const auto keptCount = static_cast<std::int32_t>(keptPositions.size());
    const auto prunedCount = static_cast<std::int32_t>(count) - keptCount;
    for (std::size_t p = 0; p < count; ++p) {
        if (qHeld(signatures, p)) continue;
        oRememberBeamTrace(traces, gRankedBeamTrace(config, cycleIndex, armId, stage, reasonCode, keptCount, prunedCount,
                                                    static_cast<std::int32_t>(p + 1), gCandOf(ranked(p)).candId,
                                                    gScoreOf(ranked(p))));
    }
    std::stable_partition(keptPositions.begin(), keptPositions.end(),
                          [&](std::size_t p) { return qAppliedReading(gCandOf(ranked(p))); });
    std::vector<std::size_t> kept;
    kept.reserve(keptPositions.size());
    for (const std::size_t p : keptPositions) kept.push_back(order[p]);
    return kept;
}

template <typename State>
void oPrune(std::vector<State>& states, const TzMachineDayConfig& config, std::int32_t cycleIndex,
            const std::wstring& armId, const std::wstring& stage, const std::wstring& reasonCode,
            std::vector<TzBeamTrace>& traces) {
    const std::vector<std::size_t> kept =
        gPrunedPositions(states, config, cycleIndex, armId, stage, reasonCode, traces,
                         [](const State& state) { return gSignaturePartsOf(state); },
                         [](const State& state) { return gTradeoffPartsOf(state); });
    std::vector<State> result;
    result.reserve(kept.size());
    for (const std::size_t index : kept) result.push_back(std::move(states[index]));
    states = std::move(result);
}

}  // namespace

TzBeamTrace gBeamTrace(const TzMachineDayConfig& config, std::int32_t cycleIndex, const std::wstring& armId,
                       const std::wstring& stage, const std::wstring& reasonCode, std::int32_t keptCount,
                       std::int32_t prunedCount, std::int32_t rank, const TzBeamState& state) {
    return gRankedBeamTrace(config, cycleIndex, armId, stage, reasonCode, keptCount, prunedCount, rank,
                            state.machineDayCand.candId, state.score);
}

void oRememberBeamTrace(std::vector<TzBeamTrace>& traces, const TzBeamTrace& trace) {
    if (traces.size() < kBeamTraceLimit) traces.push_back(trace);
}

void oTryAddBeamState(const TzBeamState& state, std::vector<TzBeamState>& kept, std::vector<std::wstring>& keptSignatures,
                      std::vector<std::wstring>& keptTradeoffs, bool requireDistinctTradeoff) {
    oTryAdd(state, gBeamStateSignature(state), kept, keptSignatures, keptTradeoffs, requireDistinctTradeoff);
}

void oTryAddCycleBuildState(const TzCycleBuildState& state, std::vector<TzCycleBuildState>& kept,
                            std::vector<std::wstring>& keptSignatures, std::vector<std::wstring>& keptTradeoffs,
                            bool requireDistinctTradeoff) {
    oTryAdd(state, gCycleBuildStateSignature(state), kept, keptSignatures, keptTradeoffs, requireDistinctTradeoff);
}

void oPruneBeamStates(std::vector<TzBeamState>& states, const TzMachineDayConfig& config, std::int32_t cycleIndex,
                      std::vector<TzBeamTrace>& traces) {
    oPrune(states, config, cycleIndex, std::wstring(), L"cycle_prune", L"beam_width_after_cycle", traces);
}

std::vector<std::size_t> gPruneCycleBuildProbes(const std::vector<TzCycleBuildProbe>& probes,
                                                const TzMachineDayConfig& config, std::int32_t cycleIndex,
                                                const std::wstring& armId, std::vector<TzBeamTrace>& traces) {
    // The extensions of one state share its closed part: its signature parts are written once.
    std::map<const TzCycleBuildState*, TzSignatureParts> baseParts;
    const auto gBaseParts = [&baseParts](const TzCycleBuildProbe& probe) -> const TzSignatureParts& {
        auto [entry, made] = baseParts.try_emplace(probe.base);
        if (made) entry->second = gBeamStateSignatureParts(probe.base->beamState);
        return entry->second;
    };
    // Both signatures of a probe end with its open cycle, written once.
    std::vector<std::optional<std::wstring>> cycleTexts(probes.size());
    const auto withCycle = [&](TzSignatureParts parts, const TzCycleBuildProbe& probe) {
        std::optional<std::wstring>& cycle = cycleTexts[static_cast<std::size_t>(&probe - probes.data())];
        if (!cycle) cycle = gCycleSlotSignature(gOpenCycleOf(probe));
        parts.tail += L"|cycle:";
        parts.tail += *cycle;
        return parts;
    };
    return gPrunedPositions(
        probes, config, cycleIndex, armId, L"arm_prune", L"beam_width_after_arm", traces,
        [&](const TzCycleBuildProbe& probe) { return withCycle(gBaseParts(probe), probe); },
        [&](const TzCycleBuildProbe& probe) {
            return withCycle(gTradeoffSignatureParts(gScoreOf(probe), probe.base->beamState), probe);
        });
}

void oPruneCycleBuildStates(std::vector<TzCycleBuildState>& states, const TzMachineDayConfig& config,
                            std::int32_t cycleIndex, const std::wstring& armId, std::vector<TzBeamTrace>& traces) {
    oPrune(states, config, cycleIndex, armId, L"arm_prune", L"beam_width_after_arm", traces);
}
