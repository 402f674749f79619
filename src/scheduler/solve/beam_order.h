#pragma once
// How the machine-day beam ranks its states and recognises alike ones: the order (an applied
// bound reading first, then score value, required cover, total cover, fewer changeovers, more
// setup persistence) and the text signatures of a state (what it holds, for duplicates) and of
// its trade-off (what it offers the planner). Ids enter the texts unescaped; the texts are only
// compared whole, for equality, and never leave the solve.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/solve/beam_records.h"

// The order on a state's applied reading and score alone.
bool qBeamRankBetter(bool aApplied, const TzScore& a, bool bApplied, const TzScore& b);
bool qBeamStateBetter(const TzBeamState& a, const TzBeamState& b);
bool qCycleBuildStateBetter(const TzCycleBuildState& a, const TzCycleBuildState& b);

// The cycle index, "[", each arm load as arm id "=" load key ";", and "]".
void oAppendCycleSlotLoads(std::wstring& text, const TzCycleSlot& slot);
// "C" and the slot's loads as above.
std::wstring gCycleSlotSignature(const TzCycleSlot& slot);
std::wstring gRemainingDemandSignature(const std::vector<TzJobState>& jobStates);
std::wstring gPreviousLoadSignature(const TzBeamState& state);
// A signature is head, "|remaining:", the remaining demand signature of the state's job states,
// then tail; the parts let a caller compare signatures without writing the long middle.
struct TzSignatureParts {
    std::wstring head;
    std::wstring tail;
};
TzSignatureParts gBeamStateSignatureParts(const TzBeamState& state);
TzSignatureParts gBeamStateTradeoffSignatureParts(const TzBeamState& state);
// The trade-off parts of the state with the given score in place of its own.
TzSignatureParts gTradeoffSignatureParts(const TzScore& score, const TzBeamState& state);
TzSignatureParts gCycleBuildStateSignatureParts(const TzCycleBuildState& build);
TzSignatureParts gCycleBuildStateTradeoffSignatureParts(const TzCycleBuildState& build);
// Remaining quantities that stand in for those of some jobs of a list: (job index, remaining),
// sorted by index, each index once.
using TzDemandPatch = std::vector<std::pair<std::size_t, std::int32_t>>;
std::wstring gSignatureText(const TzSignatureParts& parts, const std::vector<TzJobState>& jobStates,
                            const TzDemandPatch* patch = nullptr);

std::wstring gBeamStateSignature(const TzBeamState& state);
std::wstring gBeamStateTradeoffSignature(const TzBeamState& state);
std::wstring gCycleBuildStateSignature(const TzCycleBuildState& build);
std::wstring gCycleBuildStateTradeoffSignature(const TzCycleBuildState& build);

bool qSignatureAlreadySelected(const std::vector<std::wstring>& signatures, const std::wstring& signature);
