#pragma once
// Keeping the machine-day beam at six states: rank, drop duplicates, prefer states that offer
// distinct trade-offs, then fill up with any distinct state, put states with an applied bound
// reading first, and leave a trace line for every dropped state that was not a duplicate. The
// solve keeps at most 240 trace lines.
#include <cstddef>
#include <string>
#include <vector>

#include "scheduler/problem/process_records.h"
#include "scheduler/solve/beam_order.h"
#include "scheduler/solve/beam_records.h"

inline constexpr std::size_t kBeamWidth = 6;
inline constexpr std::size_t kBeamTraceLimit = 240;

TzBeamTrace gBeamTrace(const TzMachineDayConfig& config, std::int32_t cycleIndex, const std::wstring& armId,
                       const std::wstring& stage, const std::wstring& reasonCode, std::int32_t keptCount,
                       std::int32_t prunedCount, std::int32_t rank, const TzBeamState& state);
void oRememberBeamTrace(std::vector<TzBeamTrace>& traces, const TzBeamTrace& trace);

void oTryAddBeamState(const TzBeamState& state, std::vector<TzBeamState>& kept, std::vector<std::wstring>& keptSignatures,
                      std::vector<std::wstring>& keptTradeoffs, bool requireDistinctTradeoff);
void oTryAddCycleBuildState(const TzCycleBuildState& state, std::vector<TzCycleBuildState>& kept,
                            std::vector<std::wstring>& keptSignatures, std::vector<std::wstring>& keptTradeoffs,
                            bool requireDistinctTradeoff);

void oPruneBeamStates(std::vector<TzBeamState>& states, const TzMachineDayConfig& config, std::int32_t cycleIndex,
                      std::vector<TzBeamTrace>& traces);
// One state of an arm step as pruning sees it before it is built: the cycle-build state it
// extends (or passes on unchanged) and, for an extension, the score, remaining demand and open
// cycle that accepting the choice gives (see oPreviewAcceptedCandidate); everything else is
// the base's.
struct TzCycleBuildProbe {
    const TzCycleBuildState* base = nullptr;
    bool qExtended = false;
    TzScore score;
    TzDemandPatch demandPatch;  // the remaining quantities the extension changes
    TzCycleSlot cycleSlot;
};

// Prunes the probes exactly as oPruneCycleBuildStates prunes the states they stand for, traces
// included, and gives the positions of the kept probes in kept order.
std::vector<std::size_t> gPruneCycleBuildProbes(const std::vector<TzCycleBuildProbe>& probes,
                                                const TzMachineDayConfig& config, std::int32_t cycleIndex,
                                                const std::wstring& armId, std::vector<TzBeamTrace>& traces);
void oPruneCycleBuildStates(std::vector<TzCycleBuildState>& states, const TzMachineDayConfig& config,
                            std::int32_t cycleIndex, const std::wstring& armId, std::vector<TzBeamTrace>& traces);
