#include "scheduler/solve/whole_schedule_beam.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "scheduler/demand/demand_rollups.h"
#include "scheduler/demand/job_exceptions.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/solve/machine_day_beam.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/solve/mold_blocks.h"
#include "scheduler/solve/solve_workers.h"
#include "scheduler/solve/whole_schedule_signatures.h"

namespace {

std::int32_t gWholeAdd32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int64_t gWholeAdd64(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t gWholeMicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

std::int32_t gWholeSortKey(const TzWholeScheduleState& state) {
    const std::uint32_t days = static_cast<std::uint32_t>(std::max<std::size_t>(state.machineDays.size(), 1));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(state.score.scoreValue) - 8000u * days);
}

bool qWholeDayLoadsMolds(const TzMachineDayCand& cand) {
    return std::any_of(cand.cycleSlots.begin(), cand.cycleSlots.end(), [](const TzCycleSlot& slot) {
        return std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                           [](const TzArmLoad& load) { return !load.moldQtys.empty(); });
    });
}

// The first entries of `more` that a list holding `held` entries could still take: the rest are
// only counted when the step's outputs are merged.
template <typename T>
std::vector<T> gWithinInspectionRoom(const std::vector<T>& more, std::size_t held) {
    const std::size_t room = held < kMaxInspectionEntries ? kMaxInspectionEntries - held : 0;
    return std::vector<T>(more.begin(), more.begin() + static_cast<std::ptrdiff_t>(std::min(room, more.size())));
}

// Appends what stays within the limit of the `total` entries whose first ones `more` holds, and
// counts the rest as omitted.
template <typename T>
void oAppendWithinInspectionLimit(std::vector<T>& kept, std::vector<T>& more, std::size_t total,
                                  std::int32_t& omitted) {
    const std::size_t room = kept.size() < kMaxInspectionEntries ? kMaxInspectionEntries - kept.size() : 0;
    const std::size_t taken = std::min(room, more.size());
    kept.insert(kept.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.begin() + static_cast<std::ptrdiff_t>(taken)));
    omitted = gWholeAdd32(omitted, static_cast<std::int32_t>(total - taken));
}

// What one kept state gives a beam step: its successors in order, the beam traces and debug
// machine-day candidates of its search (as many as the result could still take, and how many
// there were), and its counts. The states of a step fill theirs apart, and the step merges them
// state by state.
struct TzWholeStateStep {
    std::vector<TzWholeScheduleState> successors;
    std::vector<TzBeamTrace> traces;
    std::size_t traceCount = 0;
    std::vector<TzMachineDayCand> debugCands;
    std::size_t debugCandCount = 0;
    TzWholeScheduleCounts counts;
};

std::atomic<bool> qWholeMergeReversedForTest{false};

void oAddWholeCounts(TzWholeScheduleCounts& total, const TzWholeScheduleCounts& more) {
    total.machineDayBeams += more.machineDayBeams;
    total.proposals += more.proposals;
    total.layoutQuestions += more.layoutQuestions;
    total.choicesMadeAgain += more.choicesMadeAgain;
    total.carryProjections += more.carryProjections;
    total.beamUs += more.beamUs;
    total.carryUs += more.carryUs;
}

// The candidate's figures added to the state's; the demand still open is the candidate's.
void oAddMachineDayScore(TzScore& score, const TzScore& day) {
    for (auto field : {&TzScore::totalDemandCoveredGoodQty, &TzScore::requiredDemandCoveredGoodQty,
                       &TzScore::deferrableDemandCoveredGoodQty, &TzScore::lateRequiredDemandGoodQty,
                       &TzScore::lateDeferrableDemandGoodQty, &TzScore::cycleSlotCount, &TzScore::usedCycleSlotCount,
                       &TzScore::armLoadCount, &TzScore::availableArmSlotCount, &TzScore::usedArmSlotCount,
                       &TzScore::emptyArmSlotCount, &TzScore::openedArmDayCount, &TzScore::armRunSegmentCount,
                       &TzScore::stableArmDayCount, &TzScore::fragmentedArmRunCount, &TzScore::carryOutArmDayCount,
                       &TzScore::moldChangeoverCount, &TzScore::setupPersistenceCount,
                       &TzScore::abstractCandidateCount, &TzScore::layoutBackedCandidateCount,
                       &TzScore::rejectedCandidateCount})
        score.*field = gWholeAdd32(score.*field, day.*field);
    score.overHeatingMinutes = gWholeAdd64(score.overHeatingMinutes, day.overHeatingMinutes);
    score.idleOvenMinutes = gWholeAdd64(score.idleOvenMinutes, day.idleOvenMinutes);
    score.unmetRequiredDemandGoodQty = day.unmetRequiredDemandGoodQty;
    score.deferredDemandGoodQty = day.deferredDemandGoodQty;
    score.qOverHeatingKnown = score.qOverHeatingKnown && day.qOverHeatingKnown;
    score.qIdleOvenKnown = score.qIdleOvenKnown && day.qIdleOvenKnown;
    oRefreshScoreValueFromFields(score);
}

// Projects the state's schedule over every plan date before the configuration's date. The walk
// reads the machine days from the carry's date on, the dates it projects and the later ones whose
// loads name copies; with what the solve shares and a state that started from the seed's days,
// those after the later of the configuration's date and the state's planned dates are the
// seed's untouched, whose names the state holds indexed, and the walk is given the nearer days
// alone: a walk over every day of the state at every step grew with the square of the days.
void oAdvanceWholeCarry(const TzProblem& problem, const TzMachineDayConfig& config, TzWholeScheduleState& state,
                        TzWholeScheduleCounts& counts, const TzWholeSolveShared* shared) {
    // An empty carry date means the walk has no date left: the carry stays as it is.
    if (state.carry.nextDate.empty() || !(state.carry.nextDate < config.date)) return;
    const auto start = std::chrono::steady_clock::now();
    TzFactoryScheduleCand schedule;
    const std::wstring nearThrough = std::max(state.plannedThrough, config.date);
    const bool qNear = shared != nullptr && state.seedCopyNames != nullptr;
    if (qNear)
        state.machineDays.oVisitDates(state.carry.nextDate, nearThrough, [&](std::size_t, const TzMachineDay& day) {
            schedule.machineDays.push_back(day);
            return true;
        });
    else
        schedule.machineDays = state.machineDays.gVector();
    schedule.crewReleases = gScheduleCrewReleases(schedule.machineDays);
    const auto walk = [&](TzTimelineDateWalker& walker) {
        while (!walker.qDone() && walker.gCarry().nextDate < config.date) {
            walker.gProjectPrepared(walker.gPrepareNext());
            ++counts.carryProjections;
        }
        state.carry = walker.gCarry();
    };
    if (qNear) {
        TzTimelineDateWalker walker(problem, schedule, state.carry, shared->dates, shared->copyIndex.get(),
                                    state.seedCopyNames.get(), &nearThrough);
        walk(walker);
    } else {
        TzTimelineDateWalker walker(problem, schedule, state.carry);
        walk(walker);
    }
    counts.carryUs += gWholeMicrosSince(start);
}

// The blocks the state holds for the date.
TzMoldBlocks gWholeDateBlocks(const TzWholeScheduleState& state, const std::wstring& date) {
    const TzMoldBlocks* found = state.moldBlocksByDate.gFind(date);
    return found != nullptr ? *found : TzMoldBlocks{};
}

// The day's blocks of the state, with those of same-date machine days that are fully
// dispatched and release a copy after a cycle.
TzMoldBlocks gWholeDayBlocks(const TzProblem& problem, const TzMachineDayConfig& config,
                             const TzWholeScheduleState& state, const std::vector<TzMachineDay>& sameDate,
                             const TzSolveSeed& seed, const TzWholeSolveShared* shared) {
    TzMoldBlocks blocks = gWholeDateBlocks(state, config.date);
    for (const TzMachineDay& day : sameDate) {
        if (!seed.fullyDispatchedMachineDays.contains({day.date, day.machineId})) continue;
        if (std::none_of(day.crewReleases.begin(), day.crewReleases.end(),
                         [](const TzCrewRelease& release) { return release.afterCycle > 0; }))
            continue;
        const TzMachineDayConfig* dayConfig =
            gMachineDayConfig(problem, shared != nullptr ? &shared->configs : nullptr, day.date, day.machineId);
        if (dayConfig == nullptr) continue;
        oApplyChosenCandMoldBlocks(blocks, problem, *dayConfig, state.carry, {day},
                                   shared != nullptr ? &shared->dates : nullptr);
    }
    return blocks;
}

// What a state's successors hold of the candidates that its search refused, with those of its
// earlier days: the candidates themselves or, when the solve keeps none, their evidence.
struct TzWholeRefusals {
    TzArmLoadCandidateChain candidates;
    TzRefusalEvidenceChain evidence;
};

void oSetWholeRefusals(TzWholeScheduleState& state, const TzWholeRefusals& refusals) {
    state.rejectedCandidates = refusals.candidates;
    state.refusalEvidence = refusals.evidence;
}

// `child` is a copy of the state being extended, without the job states and product quantities
// it takes from the answer. What the answer holds is copied, never moved (see
// oAddWholeSuccessors).
void oAddWholeChild(const TzProblem& problem, const TzMachineDayConfig& config, TzWholeScheduleState child,
                    const std::vector<TzMachineDay>& sameDate, const TzSolveSeed& seed,
                    const TzMachineDayBeamResult& answer, std::size_t i, const TzWholeRefusals& refusals,
                    const TzProblemDateIndex* dates, const TzSolveDayWeigher* weigher,
                    std::vector<TzWholeScheduleState>& successors) {
    const TzMachineDayCand& cand = answer.machineDayCands[i];
    child.jobStates = answer.candJobStates.at(i);
    child.products = answer.candProductQuantities.at(i);
    std::vector<TzMachineDay> blockingDays;
    blockingDays.reserve(sameDate.size() + 1);
    blockingDays.insert(blockingDays.end(), sameDate.begin(), sameDate.end());
    blockingDays.push_back(gMachineDayFromCand(config, cand));
    TzMoldBlocks blocks = gWholeDateBlocks(child, config.date);
    oApplyChosenCandMoldBlocks(blocks, problem, config, child.carry, blockingDays, dates);
    child.moldBlocksByDate.oSet(config.date, std::make_shared<const TzMoldBlocks>(std::move(blocks)));
    TzMachineDay day = std::move(blockingDays.back());
    if (weigher != nullptr) child.weighedBytes += weigher->weigh(config, day);
    const TzMachineDayList& held = child.machineDays;
    std::size_t seeded = held.size();
    if (seed.dispatchedMachineDays.contains({config.date, config.machineId}))
        held.oVisitDate(config.date, [&](std::size_t at, const TzMachineDay& heldDay) {
            if (heldDay.machineId != config.machineId) return true;
            seeded = at;
            return false;
        });
    if (seeded != held.size())
        child.machineDays.oReplace(seeded, std::move(day));
    else
        child.machineDays.push_back(std::move(day));
    child.plannedThrough = std::max(child.plannedThrough, config.date);
    oAddMachineDayScore(child.score, cand.score);
    child.acceptedCandidates = gExtendedChain(child.acceptedCandidates, answer.candAcceptedCandidates.at(i));
    oSetWholeRefusals(child, refusals);
    successors.push_back(std::move(child));
}

// A copy of the state for a child, without the job states and product quantities that the
// child takes from the machine-day answer; every other member is copied.
TzWholeScheduleState gWholeChildBase(const TzWholeScheduleState& state) {
    TzWholeScheduleState child;
    child.moldBlocksByDate = state.moldBlocksByDate;
    child.machineDays = state.machineDays;
    child.carry = state.carry;
    child.score = state.score;
    child.acceptedCandidates = state.acceptedCandidates;
    child.rejectedCandidates = state.rejectedCandidates;
    child.refusalEvidence = state.refusalEvidence;
    child.seedCopyNames = state.seedCopyNames;
    child.plannedThrough = state.plannedThrough;
    child.weighedBytes = state.weighedBytes;
    return child;
}

// The successors of one state for the machine day, in order: the state unchanged when its
// demand is met; else the state with the day left empty (when it holds machine days), one child
// per loading candidate, and the state itself when it has neither machine days nor children.
// `tracesHeld` and `debugCandsHeld` are the numbers of beam traces and debug candidates that the
// result held before the step; `team` runs the search's inner work, whose threads share layout
// answers through `layoutStage`. With qStopOnceLoading a state without days has its search end
// as soon as the day is sure to load (gBeamMachineDay).
void oAddWholeSuccessors(const TzProblem& problem, const TzMachineDayConfig& config, TzWholeScheduleState state,
                         const TzSolveSeed& seed, std::size_t tracesHeld, std::size_t debugCandsHeld,
                         TzWholeStateStep& step, TzSolveTeam* team, TzLayoutStage* layoutStage,
                         bool qStopOnceLoading, TzWholeSolveShared* shared) {
    std::vector<TzWholeScheduleState>& successors = step.successors;
    if (!qHasRemainingDemand(state.jobStates)) {
        successors.push_back(std::move(state));
        return;
    }
    oAdvanceWholeCarry(problem, config, state, step.counts, shared);
    const TzProblemDateIndex* dates = shared != nullptr ? &shared->dates : nullptr;
    std::vector<TzMachineDay> sameDate;
    state.machineDays.oVisitDate(config.date, [&](std::size_t, const TzMachineDay& day) {
        if (day.machineId != config.machineId) sameDate.push_back(day);
        return true;
    });
    const TzMoldBlocks blocks = gWholeDayBlocks(problem, config, state, sameDate, seed, shared);

    const auto start = std::chrono::steady_clock::now();
    TzMachineDaySearchCounts searchCounts;
    TzMachineDayBeamResult answer =
        gBeamMachineDay(problem, config, state.jobStates, problem.moldTransferLagSlots, blocks, sameDate, state.carry,
                        state.products, seed.seedCand, &searchCounts, team, layoutStage,
                        qStopOnceLoading && state.machineDays.empty(), shared != nullptr ? &shared->lookups : nullptr);
    // The states keep the candidates for the rest of the solve, with the pool's instances of what
    // they share with the candidates of other searches.
    const bool qKeepRefused = shared == nullptr || shared->qKeepRefused;
    if (shared != nullptr) {
        if (qKeepRefused) shared->parts.oShare(answer.rejectedCandidates);
        for (std::vector<TzArmLoadCandidate>& accepted : answer.candAcceptedCandidates) shared->parts.oShare(accepted);
    }
    ++step.counts.machineDayBeams;
    step.counts.proposals += searchCounts.proposals;
    step.counts.layoutQuestions += searchCounts.layoutQuestions;
    step.counts.choicesMadeAgain += searchCounts.choicesMadeAgain;
    step.counts.beamUs += gWholeMicrosSince(start);
    step.traces = gWithinInspectionRoom(answer.beamTraces, tracesHeld);
    step.traceCount = answer.beamTraces.size();
    step.debugCands = gWithinInspectionRoom(answer.machineDayCands, debugCandsHeld);
    step.debugCandCount = answer.machineDayCands.size();

    const std::int32_t rejected = static_cast<std::int32_t>(answer.rejectedCandidates.size());
    // The answer's candidates, job states and product quantities are copied, not moved: the
    // search made them amid its short-lived data, and keeping those allocations for the rest of
    // the solve leaves the heap fragmented for every later search (with the candidates moved, the
    // medium problem's searches ran about 30% slower). A solve that keeps no candidates keeps
    // only what the job exceptions read of the refused ones: the candidates of every state's
    // every day grew past the rest of the solve's memory.
    const TzWholeRefusals node =
        qKeepRefused
            ? TzWholeRefusals{gExtendedChain(state.rejectedCandidates, answer.rejectedCandidates), nullptr}
            : TzWholeRefusals{nullptr, gExtendedChain(state.refusalEvidence,
                                                      shared->parts.gRefusalEvidence(answer.rejectedCandidates))};

    const bool qHasDays = !state.machineDays.empty();
    if (qHasDays) {
        // The children take their job states and product quantities from the answer, so the
        // state's own go to the empty day.
        TzWholeScheduleState empty = gWholeChildBase(state);
        empty.jobStates = std::move(state.jobStates);
        empty.products = std::move(state.products);
        oSetWholeRefusals(empty, node);
        empty.score.rejectedCandidateCount = gWholeAdd32(empty.score.rejectedCandidateCount, rejected);
        successors.push_back(std::move(empty));
    }
    std::vector<std::size_t> loading;
    for (std::size_t i = 0; i < answer.machineDayCands.size(); ++i)
        if (qWholeDayLoadsMolds(answer.machineDayCands[i])) loading.push_back(i);
    // The last child takes the state itself instead of a copy.
    for (std::size_t k = 0; k < loading.size(); ++k) {
        if (k + 1 < loading.size())
            oAddWholeChild(problem, config, gWholeChildBase(state), sameDate, seed, answer, loading[k], node, dates,
                           shared != nullptr ? shared->weigher : nullptr, successors);
        else
            oAddWholeChild(problem, config, std::move(state), sameDate, seed, answer, loading[k], node, dates,
                           shared != nullptr ? shared->weigher : nullptr, successors);
    }
    if (loading.empty() && !qHasDays) {
        oSetWholeRefusals(state, node);
        state.score.rejectedCandidateCount = gWholeAdd32(state.score.rejectedCandidateCount, rejected);
        successors.push_back(std::move(state));
    }
}

// Room in `out` for the candidates of the nodes as well.
void oReserveWholeChainRoom(std::vector<TzArmLoadCandidate>& out,
                            const std::vector<const TzArmLoadCandidateNode*>& nodes) {
    std::size_t count = out.size();
    for (const TzArmLoadCandidateNode* node : nodes) count += node->candidates.size();
    out.reserve(count);
}

// The states gSelectWholeScheduleStates chooses, moved out of `sorted`; the rest stay there.
std::vector<TzWholeScheduleState> gTakeSelectedWholeStates(std::vector<TzWholeScheduleState>& sorted,
                                                           std::size_t limit) {
    TzWholeScheduleSelection selection;
    for (const bool qDiverse : {true, false})
        for (std::size_t i = 0; i < sorted.size(); ++i) oSelectWholeScheduleState(sorted, i, selection, qDiverse, limit);
    std::vector<TzWholeScheduleState> kept;
    kept.reserve(selection.chosen.size());
    for (const std::size_t i : selection.chosen) kept.push_back(std::move(sorted[i]));
    return kept;
}

}  // namespace

TzWholeSolveShared::TzWholeSolveShared(const TzProblem& problem, const TzFactoryScheduleCand& seedCand,
                                       bool qKeepRefused)
    : dates(gProblemDateIndex(problem)),
      configs(gMachineDayConfigIndex(problem)),
      lookups(gSolveLookups(dates, configs, seedCand)),
      copyIndex(gCopyAllocationIndex(problem)),
      qKeepRefused(qKeepRefused) {}

bool qWholeScheduleStateBefore(const TzWholeScheduleState& a, const TzWholeScheduleState& b) {
    const std::int32_t keyA = gWholeSortKey(a), keyB = gWholeSortKey(b);
    if (keyA != keyB) return keyA > keyB;
    const TzScore& sa = a.score;
    const TzScore& sb = b.score;
    if (sa.requiredDemandCoveredGoodQty != sb.requiredDemandCoveredGoodQty)
        return sa.requiredDemandCoveredGoodQty > sb.requiredDemandCoveredGoodQty;
    if (sa.totalDemandCoveredGoodQty != sb.totalDemandCoveredGoodQty)
        return sa.totalDemandCoveredGoodQty > sb.totalDemandCoveredGoodQty;
    if (sa.lateRequiredDemandGoodQty != sb.lateRequiredDemandGoodQty)
        return sa.lateRequiredDemandGoodQty < sb.lateRequiredDemandGoodQty;
    if (sa.moldChangeoverCount != sb.moldChangeoverCount) return sa.moldChangeoverCount < sb.moldChangeoverCount;
    if (sa.setupPersistenceCount != sb.setupPersistenceCount)
        return sa.setupPersistenceCount > sb.setupPersistenceCount;
    return a.machineDays.size() < b.machineDays.size();
}

std::int64_t gWholeScheduleObjective(const TzProblem& problem, const TzWholeScheduleState& state) {
    TzResultSummary summary;
    oSummarizeDemand(summary, state.products, state.machineDays.gVector());
    const TzObjectiveRates& rates = problem.objectiveRates;
    const auto term = [](std::int64_t rate, std::int64_t value) {
        return static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(value);
    };
    return static_cast<std::int64_t>(
        term(rates.unmetRequiredGoodQty, summary.unmetRequiredGoodQty) +
        term(rates.lateRequiredPieceDays, summary.lateRequiredPieceDays) +
        term(rates.wantedShortGoodQty, summary.wantedShortGoodQty) +
        term(rates.openedMachineDayCount, summary.openedMachineDayCount) +
        term(rates.moldChangeoverCount, state.score.moldChangeoverCount));
}

void oSelectWholeScheduleState(const std::vector<TzWholeScheduleState>& offered, std::size_t index,
                               TzWholeScheduleSelection& selection, bool qDiverse, std::size_t limit) {
    if (selection.chosen.size() >= limit) return;
    const TzWholeScheduleState& own = offered[index];
    for (const std::size_t chosen : selection.chosen)
        if (qSameWholeScheduleLoads(offered[chosen], own)) return;
    selection.tradeoffFigures.resize(offered.size());
    const auto figures = [&](std::size_t at) -> const std::wstring& {
        std::wstring& text = selection.tradeoffFigures[at];
        if (text.empty()) text = gWholeScheduleTradeoffFigures(offered[at]);
        return text;
    };
    if (qDiverse)
        for (const std::size_t chosen : selection.chosen)
            if (qSameWholeScheduleTradeoff(offered[chosen], figures(chosen), own, figures(index))) return;
    selection.chosen.push_back(index);
}

std::vector<TzWholeScheduleState> gSelectWholeScheduleStates(std::vector<TzWholeScheduleState> sorted,
                                                             std::size_t limit) {
    return gTakeSelectedWholeStates(sorted, limit);
}

std::vector<TzWholeScheduleState> gWholeScheduleBeamStep(const TzProblem& problem, const TzMachineDayConfig& config,
                                                         std::vector<TzWholeScheduleState> kept,
                                                         const TzSolveSeed& seed, TzResult& result,
                                                         TzWholeScheduleCounts* counts, TzSolveTeam* team,
                                                         std::vector<TzWholeScheduleState>* leftOut,
                                                         bool qStopOnceSure, TzWholeSolveShared* shared) {
    // The states' searches run apart; their outputs are merged state by state, as one thread
    // would have made them one after the other.
    std::vector<TzWholeStateStep> steps(kept.size());
    const std::size_t tracesHeld = result.beamTraces.size();
    const std::size_t debugCandsHeld = result.debugMachineDayCands.size();
    // The searches share the answers of the layout questions their threads ask; those of the
    // day's searches are largely the same.
    const std::unique_ptr<TzLayoutStage> layoutStage =
        team != nullptr && team->gWorkers() > 1 ? std::make_unique<TzLayoutStage>() : nullptr;
    std::vector<TzWholeScheduleState> earlier;
    if (leftOut != nullptr) earlier = std::move(*leftOut);
    // Until a day loads a mold the step extends one state without days, whose successors then
    // all hold a day once its search answers a day that loads.
    const bool qStopOnceLoading = qStopOnceSure && kept.size() == 1;
    oRunSolveItems(team, kept.size() + earlier.size(), [&](std::size_t i) {
        if (i >= kept.size()) {
            earlier[i - kept.size()] = TzWholeScheduleState{};
            return;
        }
        oAddWholeSuccessors(problem, config, std::move(kept[i]), seed, tracesHeld, debugCandsHeld, steps[i], team,
                            layoutStage.get(), qStopOnceLoading, shared);
    });
    kept.clear();
    std::size_t successorCount = 0;
    for (const TzWholeStateStep& step : steps) successorCount += step.successors.size();
    std::vector<TzWholeScheduleState> successors;
    successors.reserve(successorCount);
    if (qWholeMergeReversedForTest.load(std::memory_order_relaxed)) std::reverse(steps.begin(), steps.end());
    for (TzWholeStateStep& step : steps) {
        oAppendWithinInspectionLimit(result.beamTraces, step.traces, step.traceCount,
                                     result.summary.beamTraceOmittedCount);
        oAppendWithinInspectionLimit(result.debugMachineDayCands, step.debugCands, step.debugCandCount,
                                     result.summary.debugMachineDayCandOmittedCount);
        if (counts != nullptr) oAddWholeCounts(*counts, step.counts);
        successors.insert(successors.end(), std::make_move_iterator(step.successors.begin()),
                          std::make_move_iterator(step.successors.end()));
    }
    steps.clear();
    std::stable_sort(successors.begin(), successors.end(), qWholeScheduleStateBefore);
    std::vector<TzWholeScheduleState> chosen = gTakeSelectedWholeStates(successors, kWholeScheduleBeamWidth);
    if (leftOut != nullptr)
        *leftOut = std::move(successors);
    else
        oLetWholeStatesGo(successors, team);
    return chosen;
}

void oLetWholeStatesGo(std::vector<TzWholeScheduleState>& states, TzSolveTeam* team) {
    oRunSolveItems(team, states.size(), [&](std::size_t i) { states[i] = TzWholeScheduleState{}; });
    states.clear();
}

void oMergeWholeScheduleStepsReversedForTest(bool qReversed) { qWholeMergeReversedForTest.store(qReversed); }

std::vector<TzWholeScheduleState> gWholeScheduleFinalStates(const TzProblem& problem,
                                                            std::vector<TzWholeScheduleState> states) {
    std::size_t best = 0;
    std::optional<std::int64_t> lowest;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::int64_t objective = gWholeScheduleObjective(problem, states[i]);
        if (lowest && objective >= *lowest) continue;
        lowest = objective;
        best = i;
    }
    if (best > 0) std::rotate(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(best),
                              states.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    return gSelectWholeScheduleStates(std::move(states), kWholeScheduleFinalCount);
}

std::vector<const TzArmLoadCandidateNode*> gChainNodesOldestFirst(const TzArmLoadCandidateChain& chain) {
    std::vector<const TzArmLoadCandidateNode*> nodes;
    for (const TzArmLoadCandidateNode* at = chain.get(); at != nullptr; at = at->parent.get()) nodes.push_back(at);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

void oAppendChainCandidates(std::vector<TzArmLoadCandidate>& out, const TzArmLoadCandidateChain& chain) {
    const std::vector<const TzArmLoadCandidateNode*> nodes = gChainNodesOldestFirst(chain);
    oReserveWholeChainRoom(out, nodes);
    for (const TzArmLoadCandidateNode* node : nodes)
        out.insert(out.end(), node->candidates.begin(), node->candidates.end());
}

void oMoveChainCandidates(std::vector<TzArmLoadCandidate>& out, TzArmLoadCandidateChain chain) {
    // The nodes held by this chain alone: from the newest, as long as nothing else holds the
    // node (another holder of a node also reaches all of its parents).
    std::size_t owned = 0;
    for (const TzArmLoadCandidateChain* link = &chain; *link != nullptr && link->use_count() == 1;
         link = &(*link)->parent)
        ++owned;
    const std::vector<const TzArmLoadCandidateNode*> nodes = gChainNodesOldestFirst(chain);
    oReserveWholeChainRoom(out, nodes);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::vector<TzArmLoadCandidate>& candidates = nodes[i]->candidates;
        if (i + owned < nodes.size()) {
            out.insert(out.end(), candidates.begin(), candidates.end());
            continue;
        }
        // Nodes are made mutable (gExtendedChain) and only handed out as const; this one has no
        // other holder, so its candidates may move.
        auto& mine = const_cast<std::vector<TzArmLoadCandidate>&>(candidates);
        out.insert(out.end(), std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()));
    }
}

TzArmLoadCandidateChain gExtendedChain(const TzArmLoadCandidateChain& chain,
                                       std::vector<TzArmLoadCandidate> candidates) {
    if (candidates.empty()) return chain;
    return std::make_shared<TzArmLoadCandidateNode>(TzArmLoadCandidateNode{chain, std::move(candidates)});
}

TzRefusalEvidenceChain gExtendedChain(const TzRefusalEvidenceChain& chain, std::vector<TzRefusalEvidence> evidence) {
    if (evidence.empty()) return chain;
    return std::make_shared<TzRefusalEvidenceNode>(TzRefusalEvidenceNode{chain, std::move(evidence)});
}

void oAppendChainEvidence(std::vector<TzRefusalEvidence>& out, const TzRefusalEvidenceChain& chain) {
    std::vector<const TzRefusalEvidenceNode*> nodes;
    std::size_t count = out.size();
    for (const TzRefusalEvidenceNode* at = chain.get(); at != nullptr; at = at->parent.get()) {
        nodes.push_back(at);
        count += at->evidence.size();
    }
    out.reserve(count);
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        out.insert(out.end(), (*node)->evidence.begin(), (*node)->evidence.end());
}
