#include "scheduler/solve/schedule_solve.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "layout_state/layout_thread_state.h"
#include "scheduler/demand/demand_rollups.h"
#include "scheduler/demand/job_exceptions.h"
#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/machine_day_order.h"
#include "scheduler/solve/result_summaries.h"
#include "scheduler/solve/solve_seed.h"

namespace {

using TzSolveClock = std::chrono::steady_clock;

std::int64_t gSolveMicrosSince(TzSolveClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(TzSolveClock::now() - start).count();
}

TzWholeScheduleState gInitialWholeState(const TzProblem& problem, const TzSolveSeed& seed) {
    TzWholeScheduleState state;
    state.machineDays = TzMachineDayList(seed.seedCand.machineDays);
    state.products = gQuantityState(problem, seed.seedCand.machineDays, seed.seedCand.storedLoads);
    state.jobStates = gJobStates(problem, state.products);
    oQuantityScore(state.score, state.products);
    oRefreshScoreValueFromFields(state.score);
    state.carry = TzTimelineDateWalker(problem, TzFactoryScheduleCand{}).gCarry();
    state.seedCopyNames = gFarCopyNames(problem, seed.seedCand.machineDays);
    return state;
}

// The load the accepted candidate became in the schedule; null when it is not there.
const TzArmLoad* gAcceptedLoad(const std::vector<TzMachineDay>& machineDays, const TzArmLoadCandidate& accepted) {
    for (const TzMachineDay& day : machineDays) {
        if (day.date != accepted.date || day.machineId != accepted.machineId) continue;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            if (slot.cycleIndex != accepted.cycleIndex) continue;
            for (const TzArmLoad& load : slot.armLoads)
                if (load.armId == accepted.armId) return &load;
            return nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

// One record per accepted candidate with a layout whose load is found, then the seed's records.
std::vector<TzArmCycleLayout> gAcceptedLayouts(const TzWholeScheduleState& state, const TzFactoryScheduleCand& cand,
                                               const TzFactoryScheduleCand& seedCand) {
    std::vector<TzArmCycleLayout> layouts;
    for (const TzArmLoadCandidateNode* node : gChainNodesOldestFirst(state.acceptedCandidates)) {
        for (const TzArmLoadCandidate& accepted : node->candidates) {
            if (!accepted.accepted || accepted.layoutRecordKey.empty()) continue;
            const TzArmLoad* load = gAcceptedLoad(cand.machineDays, accepted);
            if (load == nullptr) continue;
            layouts.push_back({accepted.layoutRecordKey, load->arm, accepted.date, accepted.cycleIndex, load->moldQtys,
                               accepted.layoutResult.gShared(),
                               accepted.fitRepresentations, accepted.fitFidelity, accepted.fitFailureClass,
                               accepted.fitClaim});
        }
    }
    layouts.insert(layouts.end(), seedCand.armCycleLayouts.begin(), seedCand.armCycleLayouts.end());
    return layouts;
}

void oAddSolveNotes(TzResult& result, const TzProblem& problem) {
    oAddDemandDiagnostics(result.diagnostics, result.summary,
                          L"Required demand remains after available machine-day capacity.");
    if (result.score.lateRequiredDemandGoodQty >= 1)
        oAddDiagnostic(result.diagnostics, L"DEMAND_LATE_REQUIRED", L"Required demand is scheduled after its due date.",
                       std::to_wstring(result.score.lateRequiredDemandGoodQty));
    oAddDiagnostic(result.diagnostics, L"SCHEDULE_SOLVER_ABSTRACT_BEAM",
                   L"Small deterministic beam generated arm-load candidates and ranked whole-schedule cands with an MVP "
                   L"opened-machine-day penalty. Global repair is not implemented in this slice.",
                   L"");
    oAddDiagnostic(result.diagnostics, L"SCHEDULE_MOLD_TRANSFER_LAG",
                   L"Mold availability uses same-day mold tokens with same-arm setup persistence and transfer lag slots.",
                   std::to_wstring(problem.moldTransferLagSlots));
}

}  // namespace

void oLabelTradeoffs(std::vector<TzFactoryScheduleCand>& cands) {
    if (cands.empty()) return;
    std::int32_t highestTotal = 0, lowestChanges = 1000000000, highestUtil = 0;
    std::size_t fewestDays = 1000000000;
    for (const TzFactoryScheduleCand& cand : cands) {
        highestTotal = std::max(highestTotal, cand.score.totalDemandCoveredGoodQty);
        lowestChanges = std::min(lowestChanges, cand.score.moldChangeoverCount);
        highestUtil = std::max(highestUtil, cand.score.armSlotUtilizationPct);
        fewestDays = std::min(fewestDays, cand.machineDays.size());
    }
    const TzScore& first = cands.front().score;
    const std::size_t firstDays = cands.front().machineDays.size();
    cands.front().tradeoffLabel = L"balanced";
    for (std::size_t i = 1; i < cands.size(); ++i) {
        const TzScore& score = cands[i].score;
        const std::size_t days = cands[i].machineDays.size();
        const std::int32_t total = score.totalDemandCoveredGoodQty;
        const std::int32_t changes = score.moldChangeoverCount;
        std::wstring& label = cands[i].tradeoffLabel;
        if (total == first.totalDemandCoveredGoodQty && changes == first.moldChangeoverCount &&
            score.armSlotUtilizationPct == first.armSlotUtilizationPct && days == firstDays)
            label = L"layout-variant";
        else if (total == highestTotal && changes > lowestChanges)
            label = L"max-coverage";
        else if (total < highestTotal && changes <= lowestChanges)
            label = L"low-changeover";
        else if (total < highestTotal && changes > lowestChanges && days <= fewestDays)
            label = L"few-machine-days";
        else
            label = score.armSlotUtilizationPct < highestUtil ? L"candidate" : L"high-utilization";
    }
}

namespace {

// Whether every kept state holds a machine day. Each state of a later step descends from a kept
// one and holds its days, a step always keeps at least one state, and every final state that
// holds a day becomes a candidate: from here on the solve is sure to answer one.
bool qCandidateSure(const std::vector<TzWholeScheduleState>& kept) {
    return !kept.empty() && std::none_of(kept.begin(), kept.end(), [](const TzWholeScheduleState& state) {
        return state.machineDays.empty();
    });
}

// The fewest bytes of any answer that a kept state can still become; none when one of them is
// not sure to pass the weigher's limit. Every final state descends from a kept one and holds its
// days with their weights, and the candidate selected is the first final state that holds a day:
// a state without days may leave the solve with no candidate at all.
std::optional<std::uint64_t> gFewestPastLimit(const std::vector<TzWholeScheduleState>& kept,
                                              const TzSolveDayWeigher& weigher) {
    if (kept.empty()) return std::nullopt;
    std::uint64_t fewest = std::numeric_limits<std::uint64_t>::max();
    for (const TzWholeScheduleState& state : kept) {
        if (state.machineDays.empty()) return std::nullopt;
        fewest = std::min(fewest, weigher.floorBytes + state.weighedBytes);
    }
    if (fewest <= weigher.limitBytes) return std::nullopt;
    return fewest;
}

// gSolveSchedule; with qGiveUpOnceSure, the solve gives up (and sets qGaveUp) at the first point
// where it is sure to answer a candidate, and the result is then of no use. With a weigher, the
// solve gives up (and sets qGaveUp and *fewestBytes) after the first step whose kept states are
// all past its limit; its steps are those of the whole solve.
TzResult gSolveScheduleWhole(const TzProblem& problem, const TzFactoryScheduleCand* storedCand, TzSolveProfile* profile,
                             std::int32_t workers, TzExaminedCandidates examined, bool qGiveUpOnceSure, bool& qGaveUp,
                             const TzSolveDayWeigher* weigher = nullptr, std::uint64_t* fewestBytes = nullptr) {
    const bool qKeepCandidates = examined == TzExaminedCandidates::Kept;
    TzSolveProfile ownProfile;
    TzSolveProfile& timing = profile != nullptr ? *profile : ownProfile;
    const auto solveStart = TzSolveClock::now();
    TzResult result = gFreshResult(problem);
    if (!qValidateProblem(problem, result.diagnostics)) {
        result.resultCode = TzResultCode::InvalidProblem;
        return result;
    }
    const TzSolveSeed seed = gSolveSeed(problem, storedCand);
    std::vector<TzWholeScheduleState> kept{gInitialWholeState(problem, seed)};
    // A dispatched removal that the kept loads cannot honour is the client's contradiction: the
    // search would plan the arm around a copy that is not there.
    if (std::optional<TzDiagnostic> unsupported = gUnsupportedDispatchRemoval(problem, seed, kept.front().carry)) {
        result.diagnostics.push_back(std::move(*unsupported));
        result.resultCode = TzResultCode::InvalidProblem;
        return result;
    }
    if (qGiveUpOnceSure && qCandidateSure(kept)) {
        qGaveUp = true;
        return result;
    }
    TzSolveTeam team(tqlayout::qLayoutThreadStateInstalled() ? 1 : workers);
    timing.workers = team.gWorkers();

    auto start = TzSolveClock::now();
    const auto order = gMachineDaySolveOrder(problem, &team);
    timing.orderUs += gSolveMicrosSince(start);

    start = TzSolveClock::now();
    // With threads to spare, each step lets go of the states the step before left out while it
    // waits for its last search; the last step's are let go here, before the final states give
    // up their candidates.
    std::vector<TzWholeScheduleState> leftOut;
    std::vector<TzWholeScheduleState>* const deferred = team.gWorkers() > 1 ? &leftOut : nullptr;
    TzWholeSolveShared shared(problem, seed.seedCand, qKeepCandidates);
    shared.weigher = weigher;
    for (const TzMachineDayConfig& config : order) {
        if (!config.qAvailable) continue;
        if (seed.fullyDispatchedMachineDays.contains({config.date, config.machineId})) continue;
        if (std::none_of(kept.begin(), kept.end(),
                         [](const TzWholeScheduleState& state) { return qHasRemainingDemand(state.jobStates); }))
            break;
        ++timing.machineDaysVisited;
        kept = gWholeScheduleBeamStep(problem, config, std::move(kept), seed, result, &timing.beam, &team, deferred,
                                      qGiveUpOnceSure, &shared);
        if (qGiveUpOnceSure && qCandidateSure(kept)) {
            oLetWholeStatesGo(leftOut, &team);
            qGaveUp = true;
            return result;
        }
        if (weigher == nullptr) continue;
        if (const std::optional<std::uint64_t> fewest = gFewestPastLimit(kept, *weigher)) {
            oLetWholeStatesGo(leftOut, &team);
            *fewestBytes = *fewest;
            qGaveUp = true;
            return result;
        }
    }
    oLetWholeStatesGo(leftOut, &team);
    timing.machineDayStepsUs += gSolveMicrosSince(start);

    start = TzSolveClock::now();
    std::vector<TzWholeScheduleState> finals = gWholeScheduleFinalStates(problem, std::move(kept));
    if (!finals.empty()) {
        result.score = finals.front().score;
        if (qKeepCandidates) oAppendChainCandidates(result.candidates, finals.front().acceptedCandidates);
        // Only the best state's unaccepted candidates are read: the others' chains are let go
        // first, so that the nodes the best state alone holds give up their candidates.
        for (std::size_t i = 1; i < finals.size(); ++i) {
            finals[i].rejectedCandidates.reset();
            finals[i].refusalEvidence.reset();
        }
    }
    // Made apart, each item writing only its own output: the best state's unaccepted candidates,
    // its demand summary and job exceptions (item 0, the longest: its candidate list alone needs
    // tens of megabytes of fresh memory), and each final state's candidate, taken in rank order
    // after.
    const auto refreshStart = TzSolveClock::now();
    std::vector<std::optional<TzFactoryScheduleCand>> made(finals.size());
    oRunSolveItems(&team, finals.size() + 1, [&](std::size_t item) {
        if (item == 0) {
            if (finals.empty()) return;
            TzWholeScheduleState& best = finals.front();
            oSummarizeDemand(result.summary, best.products, {});
            if (qKeepCandidates) {
                oMoveChainCandidates(result.candidates, std::move(best.rejectedCandidates));
                result.jobExceptions = gJobExceptions(problem, best.jobStates, result.candidates, best.products);
                return;
            }
            // The accepted candidates come first in the candidate list, as they would there.
            TzEvidenceTexts texts;
            std::vector<TzRefusalEvidence> evidence;
            for (const TzArmLoadCandidateNode* node : gChainNodesOldestFirst(best.acceptedCandidates))
                oAppendRefusalEvidence(evidence, node->candidates, texts);
            oAppendChainEvidence(evidence, best.refusalEvidence);
            result.jobExceptions = gJobExceptionsFromEvidence(problem, best.jobStates, evidence, best.products);
            return;
        }
        const std::size_t i = item - 1;
        const TzWholeScheduleState& state = finals[i];
        if (state.machineDays.empty()) return;
        const std::int32_t number = static_cast<std::int32_t>(i + 1);
        TzFactoryScheduleCand& cand = made[i].emplace();
        cand.candId = L"factory_schedule_cand_" + std::to_wstring(number);
        cand.rank = number;
        cand.score = state.score;
        cand.machineDays = state.machineDays.gVector();
        cand.crewReleases = gScheduleCrewReleases(cand.machineDays);
        cand.dispatchLines = seed.seedCand.dispatchLines;
        cand.storedLoads = seed.seedCand.storedLoads;
        cand.pastProtectedPositions = seed.seedCand.pastProtectedPositions;
        oRefreshScheduleViews(cand, problem);
        cand.armCycleLayouts = gAcceptedLayouts(state, cand, seed.seedCand);
    });
    const std::int64_t refreshUs = gSolveMicrosSince(refreshStart);
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (!made[i]) continue;
        TzFactoryScheduleCand& cand = *made[i];
        if (i == 0) {
            oSummarizeDemand(result.summary, cand.products, cand.machineDays);
            result.summary.sharingRuleWarningCount = cand.sharingRuleWarningCount;
            result.score = cand.score;
            result.diagnostics.insert(result.diagnostics.end(), cand.diagnostics.begin(), cand.diagnostics.end());
        }
        result.factoryScheduleCands.push_back(std::move(cand));
    }
    oLabelTradeoffs(result.factoryScheduleCands);
    result.summary.factoryScheduleCandCount = static_cast<std::int32_t>(result.factoryScheduleCands.size());
    result.summary.beamTraceCount = static_cast<std::int32_t>(result.beamTraces.size());
    result.summary.debugMachineDayCandCount = static_cast<std::int32_t>(result.debugMachineDayCands.size());
    const bool qMet = result.summary.unmetRequiredGoodQty < 1;
    result.resultCode = qMet ? TzResultCode::Ok : TzResultCode::Partial;
    result.ok = qMet;
    oAddSolveNotes(result, problem);
    timing.viewRefreshUs += refreshUs;
    timing.finalisationUs += gSolveMicrosSince(start) - refreshUs;
    timing.totalUs += gSolveMicrosSince(solveStart);
    return result;
}

}  // namespace

TzResult gSolveSchedule(const TzProblem& problem, const TzFactoryScheduleCand* storedCand, TzSolveProfile* profile,
                        std::int32_t workers, TzExaminedCandidates examined) {
    bool qGaveUp = false;
    return gSolveScheduleWhole(problem, storedCand, profile, workers, examined, false, qGaveUp);
}

std::optional<TzResult> gSolveScheduleUnlessCandidateSure(const TzProblem& problem,
                                                          const TzFactoryScheduleCand* storedCand,
                                                          TzSolveProfile* profile, std::int32_t workers,
                                                          TzExaminedCandidates examined) {
    bool qGaveUp = false;
    TzResult result = gSolveScheduleWhole(problem, storedCand, profile, workers, examined, true, qGaveUp);
    if (qGaveUp) return std::nullopt;
    return result;
}

std::optional<TzResult> gSolveScheduleUnlessPastLimit(const TzProblem& problem, const TzFactoryScheduleCand* storedCand,
                                                      const TzSolveDayWeigher& weigher, std::uint64_t& fewestBytes,
                                                      TzSolveProfile* profile, std::int32_t workers) {
    bool qGaveUp = false;
    TzResult result = gSolveScheduleWhole(problem, storedCand, profile, workers, TzExaminedCandidates::Kept, false,
                                          qGaveUp, &weigher, &fewestBytes);
    if (qGaveUp) return std::nullopt;
    return result;
}
