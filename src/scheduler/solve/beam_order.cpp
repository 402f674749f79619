#include "scheduler/solve/beam_order.h"

#include <algorithm>

#include "scheduler/plans/log_facts.h"

namespace {

void oAppendNumber(std::wstring& text, long long value) { text += std::to_wstring(value); }

}  // namespace

bool qBeamStateBetter(const TzBeamState& a, const TzBeamState& b) {
    const bool aApplied = a.machineDayCand.boundReading.state == TzBoundReadingState::Applied;
    const bool bApplied = b.machineDayCand.boundReading.state == TzBoundReadingState::Applied;
    if (aApplied != bApplied) return aApplied;
    const TzScore& x = a.score;
    const TzScore& y = b.score;
    if (x.scoreValue != y.scoreValue) return x.scoreValue > y.scoreValue;
    if (x.requiredDemandCoveredGoodQty != y.requiredDemandCoveredGoodQty)
        return x.requiredDemandCoveredGoodQty > y.requiredDemandCoveredGoodQty;
    if (x.totalDemandCoveredGoodQty != y.totalDemandCoveredGoodQty)
        return x.totalDemandCoveredGoodQty > y.totalDemandCoveredGoodQty;
    if (x.moldChangeoverCount != y.moldChangeoverCount) return x.moldChangeoverCount < y.moldChangeoverCount;
    return x.setupPersistenceCount > y.setupPersistenceCount;
}

bool qCycleBuildStateBetter(const TzCycleBuildState& a, const TzCycleBuildState& b) {
    return qBeamStateBetter(a.beamState, b.beamState);
}

std::wstring gCycleSlotSignature(const TzCycleSlot& slot) {
    std::wstring text = L"C";
    oAppendNumber(text, slot.cycleIndex);
    text += L'[';
    for (const TzArmLoad& load : slot.armLoads) {
        text += load.armId;
        text += L'=';
        text += gLoadKey(load.moldQtys);
        text += L';';
    }
    text += L']';
    return text;
}

std::wstring gRemainingDemandSignature(const std::vector<TzJobState>& jobStates) {
    std::wstring text;
    for (const TzJobState& state : jobStates) {
        if (state.job != nullptr) {
            text += state.job->jobId;
            text += L':';
            text += state.job->moldId;
        } else {
            text += L':';
        }
        text += L':';
        oAppendNumber(text, state.remainingGoodQty);
        text += L';';
    }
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

std::wstring gBeamStateSignature(const TzBeamState& state) {
    std::wstring text;
    for (const TzCycleSlot& slot : state.machineDayCand.cycleSlots) text += gCycleSlotSignature(slot);
    text += L"|remaining:";
    text += gRemainingDemandSignature(state.jobStates);
    text += L"|previous:";
    text += gPreviousLoadSignature(state);
    for (const TzArmCycleBound& bound : state.machineDayCand.armCycleBounds) {
        text += L"|limit:";
        text += bound.armId;
        text += L':';
        oAppendNumber(text, bound.cycleLimit);
    }
    for (const TzCrewRelease& release : state.machineDayCand.crewReleases) {
        text += L'|';
        text += gCrewReleaseKey(release);
    }
    return text;
}

std::wstring gBeamStateTradeoffSignature(const TzBeamState& state) {
    const TzScore& score = state.score;
    std::wstring text = L"req:";
    oAppendNumber(text, score.requiredDemandCoveredGoodQty);
    text += L"|total:";
    oAppendNumber(text, score.totalDemandCoveredGoodQty);
    text += L"|lateReq:";
    oAppendNumber(text, score.lateRequiredDemandGoodQty);
    text += L"|lateDef:";
    oAppendNumber(text, score.lateDeferrableDemandGoodQty);
    text += L"|changes:";
    oAppendNumber(text, score.moldChangeoverCount);
    text += L"|setup:";
    oAppendNumber(text, score.setupPersistenceCount);
    text += L"|used:";
    oAppendNumber(text, score.usedCycleSlotCount);
    text += L"|remaining:";
    text += gRemainingDemandSignature(state.jobStates);
    text += L"|previous:";
    text += gPreviousLoadSignature(state);
    return text;
}

std::wstring gCycleBuildStateSignature(const TzCycleBuildState& build) {
    return gBeamStateSignature(build.beamState) + L"|cycle:" + gCycleSlotSignature(build.cycleSlot);
}

std::wstring gCycleBuildStateTradeoffSignature(const TzCycleBuildState& build) {
    return gBeamStateTradeoffSignature(build.beamState) + L"|cycle:" + gCycleSlotSignature(build.cycleSlot);
}

bool qSignatureAlreadySelected(const std::vector<std::wstring>& signatures, const std::wstring& signature) {
    return std::find(signatures.begin(), signatures.end(), signature) != signatures.end();
}
