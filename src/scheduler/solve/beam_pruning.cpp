#include "scheduler/solve/beam_pruning.h"

#include <algorithm>

#include "scheduler/solve/beam_order.h"

namespace {

const TzBeamState& gInnerState(const TzBeamState& state) { return state; }
const TzBeamState& gInnerState(const TzCycleBuildState& build) { return build.beamState; }

std::wstring gSignatureOf(const TzBeamState& state) { return gBeamStateSignature(state); }
std::wstring gSignatureOf(const TzCycleBuildState& build) { return gCycleBuildStateSignature(build); }
std::wstring gTradeoffOf(const TzBeamState& state) { return gBeamStateTradeoffSignature(state); }
std::wstring gTradeoffOf(const TzCycleBuildState& build) { return gCycleBuildStateTradeoffSignature(build); }

bool qBetter(const TzBeamState& a, const TzBeamState& b) { return qBeamStateBetter(a, b); }
bool qBetter(const TzCycleBuildState& a, const TzCycleBuildState& b) { return qCycleBuildStateBetter(a, b); }

// The signature is worked out first, so a duplicate never pays for its trade-off text.
template <typename State>
void oTryAdd(const State& state, const std::wstring& signature, std::vector<State>& kept,
             std::vector<std::wstring>& keptSignatures, std::vector<std::wstring>& keptTradeoffs,
             bool requireDistinctTradeoff) {
    if (qSignatureAlreadySelected(keptSignatures, signature)) return;
    std::wstring tradeoff = gTradeoffOf(state);
    if (requireDistinctTradeoff && qSignatureAlreadySelected(keptTradeoffs, tradeoff)) return;
    keptSignatures.push_back(signature);
    keptTradeoffs.push_back(std::move(tradeoff));
    kept.push_back(state);
}

template <typename State>
void oPrune(std::vector<State>& states, const TzMachineDayConfig& config, std::int32_t cycleIndex,
            const std::wstring& armId, const std::wstring& stage, const std::wstring& reasonCode,
            std::vector<TzBeamTrace>& traces) {
    std::stable_sort(states.begin(), states.end(), [](const State& a, const State& b) { return qBetter(a, b); });
    if (states.size() <= kBeamWidth) return;
    // Each state's signature is built once and reused by both passes and the trace.
    std::vector<std::wstring> signatures;
    signatures.reserve(states.size());
    for (const State& state : states) signatures.push_back(gSignatureOf(state));
    std::vector<State> kept;
    std::vector<std::wstring> keptSignatures;
    std::vector<std::wstring> keptTradeoffs;
    for (const bool requireDistinct : {true, false}) {
        for (std::size_t i = 0; i < states.size() && kept.size() < kBeamWidth; ++i)
            oTryAdd(states[i], signatures[i], kept, keptSignatures, keptTradeoffs, requireDistinct);
    }
    const auto keptCount = static_cast<std::int32_t>(kept.size());
    const auto prunedCount = static_cast<std::int32_t>(states.size()) - keptCount;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (qSignatureAlreadySelected(keptSignatures, signatures[i])) continue;
        oRememberBeamTrace(traces, gBeamTrace(config, cycleIndex, armId, stage, reasonCode, keptCount, prunedCount,
                                              static_cast<std::int32_t>(i + 1), gInnerState(states[i])));
    }
    std::stable_partition(kept.begin(), kept.end(), [](const State& state) {
        return gInnerState(state).machineDayCand.boundReading.state == TzBoundReadingState::Applied;
    });
    states = std::move(kept);
}

}  // namespace

TzBeamTrace gBeamTrace(const TzMachineDayConfig& config, std::int32_t cycleIndex, const std::wstring& armId,
                       const std::wstring& stage, const std::wstring& reasonCode, std::int32_t keptCount,
                       std::int32_t prunedCount, std::int32_t rank, const TzBeamState& state) {
    return TzBeamTrace{config.date, config.machineId, cycleIndex, armId, stage, reasonCode,
                       keptCount,   prunedCount,      rank,       state.machineDayCand.candId, state.score};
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

void oPruneCycleBuildStates(std::vector<TzCycleBuildState>& states, const TzMachineDayConfig& config,
                            std::int32_t cycleIndex, const std::wstring& armId, std::vector<TzBeamTrace>& traces) {
    oPrune(states, config, cycleIndex, armId, L"arm_prune", L"beam_width_after_arm", traces);
}
