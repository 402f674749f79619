/*
 * Ranks beam states against each other and writes them as texts by which equal states can be
 * recognized. The ranking compares scores field by field. A signature is built as a head and a
 * tail, and gSignatureText puts the remaining demand between them, so the same parts can serve
 * several demand figures. There are two families of signature: one spells out the load of each
 * cycle slot, the other puts score totals in their place. The cycle-build forms extend the
 * beam-state forms with the slot under construction.
 */
#include "scheduler/solve/beam_order.h"

#include <algorithm>

#include "foundation/decimal_text.h"
#include "scheduler/plans/log_facts.h"

namespace {

// Writes one entry per job state in list order, so the same jobs in another order give another
// text. Job J1 on mold M1 with 40 left becomes "J1:M1:40;".
void oAppendRemainingDemand(std::wstring& text, const std::vector<TzJobState>& jobStates,
                            const TzDemandPatch* patch = nullptr) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < jobStates.size(); ++i) {
        const TzJobState& state = jobStates[i];
        std::int32_t remaining = state.remainingGoodQty;
        // The patch is read with a single cursor, so its entries must rise by job index without
        // repeats. With entries (1, 40) and (3, 0), states 1 and 3 take 40 and 0 and the others
        // keep their own quantity. An entry out of order would never match, and would block those
        // after it.
        if (patch != nullptr && next < patch->size() && (*patch)[next].first == i) remaining = (*patch)[next++].second;
        if (state.job != nullptr) {
            text += state.job->jobId;
            text += L':';
            text += state.job->moldId;
        } else {
            // A state without a job still writes both separators, as in "::40;", so it keeps its
            // place in the text.
            text += L':';
        }
        text += L':';
        oAppendDecimal(text, remaining);
        text += L';';
    }
}

}  // namespace

// An applied bound reading outranks any score; the later fields only break ties. With equal score
// values, 90 required pieces covered beat 80 whatever the totals. Full equality gives false both
// ways, as a sort's comparison requires.
bool qBeamRankBetter(bool aApplied, const TzScore& x, bool bApplied, const TzScore& y) {
    if (aApplied != bApplied) return aApplied;
    if (x.scoreValue != y.scoreValue) return x.scoreValue > y.scoreValue;
    if (x.requiredDemandCoveredGoodQty != y.requiredDemandCoveredGoodQty)
        return x.requiredDemandCoveredGoodQty > y.requiredDemandCoveredGoodQty;
    if (x.totalDemandCoveredGoodQty != y.totalDemandCoveredGoodQty)
        return x.totalDemandCoveredGoodQty > y.totalDemandCoveredGoodQty;
    if (x.moldChangeoverCount != y.moldChangeoverCount) return x.moldChangeoverCount < y.moldChangeoverCount;
    return x.setupPersistenceCount > y.setupPersistenceCount;
}

bool qBeamStateBetter(const TzBeamState& a, const TzBeamState& b) {
    return qBeamRankBetter(a.machineDayCand.boundReading.state == TzBoundReadingState::Applied, a.score,
                           b.machineDayCand.boundReading.state == TzBoundReadingState::Applied, b.score);
}

bool qCycleBuildStateBetter(const TzCycleBuildState& a, const TzCycleBuildState& b) {
    return qBeamStateBetter(a.beamState, b.beamState);
}

// Slot 2 with one load on arm A gives "2[A=key;]", where key is the text from gLoadKey. Loads are
// written in the order the slot holds them.
void oAppendCycleSlotLoads(std::wstring& text, const TzCycleSlot& slot) {
    oAppendDecimal(text, slot.cycleIndex);
    text += L'[';
    for (const TzArmLoad& load : slot.armLoads) {
        text += load.armId;
        text += L'=';
        text += gLoadKey(load.moldQtys);
        text += L';';
    }
    text += L']';
}

std::wstring gCycleSlotSignature(const TzCycleSlot& slot) {
    std::wstring text = L"C";
    oAppendCycleSlotLoads(text, slot);
    return text;
}

std::wstring gRemainingDemandSignature(const std::vector<TzJobState>& jobStates) {
    std::wstring text;
    oAppendRemainingDemand(text, jobStates);
    return text;
}

std::wstring gPreviousLoadSignature(const TzBeamState& state) {
    std::wstring text;
    // A std::map of wide text already walks its keys in character-code order.
    for (const auto& [armId, key] : state.previousLoadKeys) {
        text += armId;
        text += L'=';
        text += key;
        text += L';';
    }
    return text;
}

// The remaining demand is left out here because gSignatureText adds it.
TzSignatureParts gBeamStateSignatureParts(const TzBeamState& state) {
    TzSignatureParts parts;
    for (const TzCycleSlot& slot : state.machineDayCand.cycleSlots) parts.head += gCycleSlotSignature(slot);
    parts.tail = L"|previous:";
    parts.tail += gPreviousLoadSignature(state);
    for (const TzArmCycleBound& bound : state.machineDayCand.armCycleBounds) {
        parts.tail += L"|limit:";
        parts.tail += bound.armId;
        parts.tail += L':';
        oAppendDecimal(parts.tail, bound.cycleLimit);
    }
    for (const TzCrewRelease& release : state.machineDayCand.crewReleases) {
        parts.tail += L'|';
        parts.tail += gCrewReleaseKey(release);
    }
    return parts;
}

TzSignatureParts gBeamStateTradeoffSignatureParts(const TzBeamState& state) {
    return gTradeoffSignatureParts(state.score, state);
}

// The score is a separate argument, so it need not be the state's own. The score value is not
// written, so states with equal text can still rank differently.
TzSignatureParts gTradeoffSignatureParts(const TzScore& score, const TzBeamState& state) {
    TzSignatureParts parts;
    std::wstring& text = parts.head;
    text = L"req:";
    oAppendDecimal(text, score.requiredDemandCoveredGoodQty);
    text += L"|total:";
    oAppendDecimal(text, score.totalDemandCoveredGoodQty);
    text += L"|lateReq:";
    oAppendDecimal(text, score.lateRequiredDemandGoodQty);
    text += L"|lateDef:";
    oAppendDecimal(text, score.lateDeferrableDemandGoodQty);
    text += L"|changes:";
    oAppendDecimal(text, score.moldChangeoverCount);
    text += L"|setup:";
    oAppendDecimal(text, score.setupPersistenceCount);
    text += L"|used:";
    oAppendDecimal(text, score.usedCycleSlotCount);
    parts.tail = L"|previous:";
    parts.tail += gPreviousLoadSignature(state);
    return parts;
}

TzSignatureParts gCycleBuildStateSignatureParts(const TzCycleBuildState& build) {
    TzSignatureParts parts = gBeamStateSignatureParts(build.beamState);
    parts.tail += L"|cycle:";
    parts.tail += gCycleSlotSignature(build.cycleSlot);
    return parts;
}

TzSignatureParts gCycleBuildStateTradeoffSignatureParts(const TzCycleBuildState& build) {
    TzSignatureParts parts = gBeamStateTradeoffSignatureParts(build.beamState);
    parts.tail += L"|cycle:";
    parts.tail += gCycleSlotSignature(build.cycleSlot);
    return parts;
}

// With a patch, the text is the one the job states would give if they held the patched quantities,
// and no state is copied or changed.
std::wstring gSignatureText(const TzSignatureParts& parts, const std::vector<TzJobState>& jobStates,
                            const TzDemandPatch* patch) {
    std::wstring text = parts.head;
    text += L"|remaining:";
    oAppendRemainingDemand(text, jobStates, patch);
    text += parts.tail;
    return text;
}

std::wstring gBeamStateSignature(const TzBeamState& state) {
    return gSignatureText(gBeamStateSignatureParts(state), state.jobStates);
}

std::wstring gBeamStateTradeoffSignature(const TzBeamState& state) {
    return gSignatureText(gBeamStateTradeoffSignatureParts(state), state.jobStates);
}

std::wstring gCycleBuildStateSignature(const TzCycleBuildState& build) {
    return gSignatureText(gCycleBuildStateSignatureParts(build), build.beamState.jobStates);
}

std::wstring gCycleBuildStateTradeoffSignature(const TzCycleBuildState& build) {
    return gSignatureText(gCycleBuildStateTradeoffSignatureParts(build), build.beamState.jobStates);
}

// Compares whole texts one by one and adds nothing to the list, so recording a new signature is
// left to the caller.
bool qSignatureAlreadySelected(const std::vector<std::wstring>& signatures, const std::wstring& signature) {
    return std::find(signatures.begin(), signatures.end(), signature) != signatures.end();
}
