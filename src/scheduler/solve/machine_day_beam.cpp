#include "scheduler/solve/machine_day_beam.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "scheduler/demand/demand_rollups.h"
#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/solve/arm_candidate_choices.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/solve/arm_day_plans.h"
#include "scheduler/solve/beam_pruning.h"
#include "scheduler/solve/bounded_cycle_close.h"
#include "scheduler/solve/bounded_cycle_finalisation.h"
#include "scheduler/solve/candidate_acceptance.h"
#include "scheduler/solve/candidate_mold_quantities.h"
#include "scheduler/solve/mold_blocks.h"
#include "scheduler/solve/opening_load_keys.h"
#include "scheduler/timing/arm_cycle_clocks.h"
#include "scheduler/timing/projection_memo.h"

namespace {

std::wstring gBeamCandId(const TzMachineDayConfig& config, std::size_t rank) {
    return config.date + L"|" + config.machineId + L"|beam_abstract_" + std::to_wstring(rank);
}

bool qLoadsMolds(const TzCycleSlot& slot) {
    return std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                       [](const TzArmLoad& load) { return !load.moldQtys.empty(); });
}

bool qStateLoadsMold(const TzBeamState& state) {
    const std::vector<TzCycleSlot>& slots = state.machineDayCand.cycleSlots;
    return std::any_of(slots.begin(), slots.end(), qLoadsMolds);
}

// The places of the states that choose on an arm, in order.
std::vector<std::size_t> gChoosingStates(const std::vector<char>& qChoosing) {
    std::vector<std::size_t> choosing;
    for (std::size_t b = 0; b < qChoosing.size(); ++b)
        if (qChoosing[b] != 0) choosing.push_back(b);
    return choosing;
}

// The accepted candidates of a ranked state as the answer holds them. A candidate that no other
// state of the search still shares is moved: it was made mutable and is only handed out as const.
std::vector<TzArmLoadCandidate> gTakenCandidates(std::vector<TzAcceptedCandidate> accepted) {
    std::vector<TzArmLoadCandidate> taken;
    taken.reserve(accepted.size());
    for (TzAcceptedCandidate& candidate : accepted) {
        if (candidate.use_count() == 1)
            taken.push_back(std::move(const_cast<TzArmLoadCandidate&>(*candidate)));
        else
            taken.push_back(*candidate);
    }
    return taken;
}

std::atomic<std::uint32_t> gEveryNthApartChoiceAgain{0};

// The proposals per state of a search's first arm step from which its inner work is spread over
// the team's threads. The small generated problem's searches propose about ten, and ran twice as
// slow spread; the medium one's propose 250 to 380.
constexpr std::int64_t kApartProposalFloor = 64;
std::atomic<bool> qSpreadEverySearch{false};

// Whether the inner work of a search whose `states` make `proposals` in all is worth spreading.
bool qWorthSpreading(std::int64_t proposals, std::size_t states) {
    return proposals >= kApartProposalFloor * static_cast<std::int64_t>(std::max<std::size_t>(states, 1));
}

// What one solve worker keeps for a search whose states' arm choices run apart: its own arm-choice
// context, and its cache over the search's layout answers.
struct TzSearchWorker {
    TzSearchWorker(TzLayoutCache* base, TzLayoutStage* stage) : layouts(base, stage) {}
    TzArmChoiceContext armChoices;
    TzLayoutCache layouts;
};

// One state's arm choices made apart from the others': the refused candidates it remembered
// (when the search's list still had room), the serials it took, and the worker that made them.
struct TzApartChoices {
    // Begun with as many empty places as the search's list had filled: the state's own list is
    // then full exactly when its refusals alone would fill the search's, so it makes no record
    // that the join would drop (the states joined before it only leave less room).
    std::vector<TzArmLoadCandidate> rejected;
    std::int32_t serials = 0;
    std::int32_t worker = 0;
};

// The values every state and arm of one search shares.
struct TzMachineDaySearch {
    const TzProblem& problem;
    const TzMachineDayConfig& config;
    std::int32_t lag;
    const std::vector<TzMachineDay>& machineDays;
    const TzTimelineCarry& carry;
    const TzFactoryScheduleCand& currentCand;
    const TzMachineDay* storedDay = nullptr;
    std::int32_t counter = 1;
    TzLayoutCache layoutCache;
    TzMachineDayBeamResult result;
    TzArmChoiceContext armChoices;
    // The probes of an arm step, kept so that every step reuses their room.
    std::vector<TzCycleBuildProbe> armProbes;
    // The threads that make the states' arm choices and close their cycles at once; null: the
    // calling thread alone.
    TzSolveTeam* team = nullptr;
    // With several threads, each worker's arm choices and layout cache (gSolveWorkerNumber), and
    // the stage through which the workers share the answers of layout questions (the caller's,
    // or the search's own).
    std::array<std::unique_ptr<TzSearchWorker>, kMaxSolveWorkers> workers;
    TzLayoutStage* layoutStage = nullptr;
    TzLayoutStage ownLayoutStage;
    std::int64_t choicesMadeAgain = 0;
    // The questions the search has asked ahead: the later arm steps propose mostly the same loads,
    // whose answers stay on the stage while the search lasts (a failed one is asked again by the
    // check that needs it).
    using TzAheadQuestion = TzSearchProposalMemo::TzLayoutQuestion;
    std::unordered_set<TzAheadQuestion, TzSearchProposalMemo::TzLayoutQuestionHash> askedAhead;
    // What the projections of the search's cycle closings share, one memo per solve worker
    // (gSolveWorkerNumber), made when the worker first closes a state: a memo only spares work,
    // so which closings a worker's memo saw changes no answer.
    std::array<std::unique_ptr<TzTimelineProjectionMemo>, kMaxSolveWorkers> projectionMemos;

    // Whether the states' arm choices and closings go to the team's threads: only for a search
    // whose states are worth it, judged once, on the proposals of its first arm step: handing
    // small items to other threads costs more than it saves.
    bool qInnerJudged = false;
    bool qInnerApart = false;
    // The solve's lookups, made from currentCand; null: the search looks records up itself.
    const TzSolveLookups* lookups = nullptr;

    bool qApart() const { return qInnerApart && team != nullptr && team->gWorkers() > 1; }

    // The arm step the search is judged on goes through the team's threads too when its arm has
    // layout geometry and its states have as many open jobs as a spread search has proposals (a
    // state proposes about one load for every one or two open jobs): its questions are the
    // search's first, all new, and answered one after the other on this thread they would hold up
    // the whole step. Its choices are the same either way.
    bool qFirstStepApart(const std::vector<TzCycleBuildState>& builds, const TzMachineArm& arm) const {
        if (qInnerJudged || !arm.qLayoutCapable || team == nullptr || team->gWorkers() < 2) return false;
        if (qSpreadEverySearch.load(std::memory_order_relaxed)) return true;  // tests spread every search
        std::int64_t open = 0;
        for (const TzCycleBuildState& build : builds)
            open += std::count_if(build.beamState.jobStates.begin(), build.beamState.jobStates.end(),
                                  [](const TzJobState& job) { return job.remainingGoodQty > 0; });
        return qWorthSpreading(open, builds.size());
    }

    void oJudgeInnerWork(std::int32_t proposals, std::size_t states) {
        if (qInnerJudged) return;
        qInnerJudged = true;
        qInnerApart = qSpreadEverySearch.load(std::memory_order_relaxed) || qWorthSpreading(proposals, states);
    }

    TzSearchWorker& gWorker(std::int32_t number) {
        std::unique_ptr<TzSearchWorker>& worker = workers[static_cast<std::size_t>(number)];
        if (worker == nullptr) {
            worker = std::make_unique<TzSearchWorker>(&layoutCache,
                                                      layoutStage != nullptr ? layoutStage : &ownLayoutStage);
            worker->armChoices.proposals.configs = armChoices.proposals.configs;
        }
        return *worker;
    }

    TzTimelineProjectionMemo& gProjectionMemo() {
        std::unique_ptr<TzTimelineProjectionMemo>& memo =
            projectionMemos[static_cast<std::size_t>(gSolveWorkerNumber())];
        if (memo == nullptr) {
            memo = std::make_unique<TzTimelineProjectionMemo>();
            // The closings read carrier days from the date's allocation, never from a timeline.
            memo->qUnwalkedCarrierDays = false;
            memo->dates = gLookupDates(lookups);
            if (lookups != nullptr) memo->configs = lookups->configs;
        }
        return *memo;
    }

    TzBeamState gInitialState(const std::vector<TzJobState>& jobStates, const TzMoldBlocks& moldBlocks,
                              const TzProductQuantityMap& productQuantities) const {
        TzBeamState state;
        state.jobStates = jobStates;
        state.productQuantities = productQuantities;
        state.moldBlocks = moldBlocks;
        TzMachineDayCand& cand = state.machineDayCand;
        cand.candId = gBeamCandId(config, 1);
        cand.date = config.date;
        cand.machineId = config.machineId;
        cand.armCycleBounds = gInitialArmCycleBounds(config, true);
        cand.boundReading = {TzBoundReadingState::None, L"", L""};
        if (storedDay != nullptr) cand.crewReleases = storedDay->crewReleases;
        state.previousLoadKeys = gOpeningLoadKeys(problem, config, carry.openings, gLookupDates(lookups));
        TzScore quantities;
        oQuantityScore(quantities, productQuantities);
        state.score.cycleSlotCount = config.cycleSlotCount;
        state.score.unmetRequiredDemandGoodQty = quantities.unmetRequiredDemandGoodQty;
        oRefreshScoreValueFromFields(state.score);
        return state;
    }

    // The highest cycle of the stored day that loads a mold; 0 without one.
    std::int32_t gStoredPrefixEnd() const {
        std::int32_t end = 0;
        if (storedDay == nullptr) return end;
        for (const TzCycleSlot& slot : storedDay->cycleSlots)
            if (qLoadsMolds(slot)) end = std::max(end, slot.cycleIndex);
        return end;
    }

    // The state's cycle slots and copy-allocation checkpoint are handed on to the build rather
    // than copied: a closing reads the parent's cycles from its build, and the level is dropped
    // once its cycle is built.
    TzCycleBuildState gCycleBuildState(TzBeamState& state, std::size_t parentIndex, std::int32_t c) const {
        TzCycleBuildState build;
        build.parentIndex = static_cast<std::int64_t>(parentIndex);
        std::vector<TzCycleSlot> slots = std::move(state.machineDayCand.cycleSlots);
        state.machineDayCand.cycleSlots.clear();
        std::shared_ptr<TzCopyAllocationCheckpoint> checkpoint = std::move(state.copyCheckpoint);
        state.copyCheckpoint.reset();
        build.beamState = state;
        build.beamState.machineDayCand.cycleSlots = std::move(slots);
        build.beamState.copyCheckpoint = std::move(checkpoint);
        build.cycleSlot.cycleIndex = c;
        if (storedDay != nullptr) {
            for (const TzCycleSlot& slot : storedDay->cycleSlots) {
                if (slot.cycleIndex != c) continue;
                build.cycleSlot.armLoads = slot.armLoads;
                break;
            }
        }
        oRebuildCycleMoldUse(build);
        return build;
    }

    // The floor holds the arm in cycle c: a dispatch covers it, a stop makes it impossible, or
    // the crew works on it after the previous cycle.
    bool qArmHeld(const TzMachineArm& arm, std::int32_t c) const {
        if (gLogLineAtPosition(currentCand.dispatchLines, config.date, config.machineId, arm.armId, c) != nullptr)
            return true;
        const TzStopRef* stop =
            gStoppedRefAtPosition(problem.stoppedPositions, config.date, config.machineId, arm.armId, c, {});
        if (stop != nullptr && stop->qInStop) return true;
        if (storedDay == nullptr) return false;
        return std::any_of(storedDay->crewReleases.begin(), storedDay->crewReleases.end(),
                           [&](const TzCrewRelease& release) {
                               return release.carrierId == arm.armId && release.afterCycle >= 1 &&
                                      release.afterCycle == c - 1;
                           });
    }

    // A copy the crew took off the arm before cycle c does not bring its mold back on that arm
    // the same day. A release naming a copy the mold manager does not know filters nothing.
    bool qBringsReleasedMoldBack(const TzMachineArm& arm, std::int32_t c, const TzCandidateChoice& choice) const {
        if (storedDay == nullptr) return false;
        const TqMoldManager& molds = problem.factory.moldManager;
        for (const TzCrewRelease& release : storedDay->crewReleases) {
            if (release.carrierId != arm.armId || release.afterCycle >= c) continue;
            const int index = molds.giTqMold(release.moldInstanceId);
            if (index < 0) continue;
            if (gMoldQtyInLoadByMoldId(choice.candidate.moldQtys, molds.gMold(index)->name) > 0) return true;
        }
        return false;
    }

    // Whether a dispatched load of the release's arm after cycle c, up to the release's cycle,
    // names the release's copy: that load mounts the copy again, so the arm need not keep it
    // until then.
    bool qDispatchedLoadHoldsBefore(const TzCrewRelease& release, std::int32_t c) const {
        if (storedDay == nullptr) return false;
        auto qNamesCopy = [&](const TzArmLoad& load) {
            return load.armId == release.carrierId &&
                   std::any_of(load.moldQtys.begin(), load.moldQtys.end(), [&](const TzMoldQty& mold) {
                       const std::vector<std::wstring>& ids = mold.moldInstanceIds;
                       return std::find(ids.begin(), ids.end(), release.moldInstanceId) != ids.end();
                   });
        };
        return std::any_of(storedDay->cycleSlots.begin(), storedDay->cycleSlots.end(), [&](const TzCycleSlot& slot) {
            return slot.cycleIndex > c && slot.cycleIndex <= release.afterCycle &&
                   std::any_of(slot.armLoads.begin(), slot.armLoads.end(), qNamesCopy) &&
                   gLogLineAtPosition(currentCand.dispatchLines, config.date, config.machineId, release.carrierId,
                                      slot.cycleIndex) != nullptr;
        });
    }

    // A copy that a crew release takes off the arm after cycle c or a later one stays on the arm
    // up to that cycle: the release is a fact of the floor. Where a dispatched load of the arm
    // after c and up to that cycle names the copy, that load mounts it again, and nothing keeps
    // it before. A load of c keeps every copy the arm carries into c of the mold of a kept copy:
    // the copy allocation, not the load, says which copies of a mold stay, and it keeps those of
    // the arm's plate. An arm left idle keeps them all, as its plate stays mounted. Mold id ->
    // copies to keep.
    std::map<std::wstring, std::int32_t> gCopiesKeptThrough(const TzBeamState& state, const TzMachineArm& arm,
                                                            std::int32_t c) const {
        std::map<std::wstring, std::int32_t> kept;
        const std::vector<TzCrewRelease>& releases = state.machineDayCand.crewReleases;
        const TqMoldManager& molds = problem.factory.moldManager;
        for (const TzCrewRelease& release : releases) {
            if (release.machineId != config.machineId || release.carrierId != arm.armId || release.afterCycle < c ||
                qDispatchedLoadHoldsBefore(release, c))
                continue;
            const int index = molds.giTqMold(release.moldInstanceId);
            if (index >= 0) kept.try_emplace(molds.gMold(index)->name, 0);
        }
        if (kept.empty()) return kept;
        const std::map<std::wstring, std::int32_t> plate =
            gArmPlateAtCycle(problem, config, carry, state.machineDayCand.cycleSlots, releases, arm.armId, c,
                             gLookupDates(lookups));
        for (auto& [moldId, copies] : kept) {
            const auto mounted = plate.find(moldId);
            if (mounted != plate.end()) copies = mounted->second;
        }
        std::erase_if(kept, [](const auto& entry) { return entry.second < 1; });
        return kept;
    }

    static bool qTakesOffKeptCopies(const std::map<std::wstring, std::int32_t>& kept, const TzCandidateChoice& choice) {
        return std::any_of(kept.begin(), kept.end(), [&](const auto& entry) {
            return gMoldQtyInLoadByMoldId(choice.candidate.moldQtys, entry.first) < entry.second;
        });
    }

    bool qReplacesPlateInsideShift(const TzCycleBuildState& build, const TzMachineArm& arm, std::int32_t c,
                                   const TzCandidateChoice& choice) const {
        if (!problem.scheduleRuleProfile.moldChangesOnlyAtShiftStart) return false;
        return !gPlateReplacedInsideShift(problem, config, build.beamState.machineDayCand.cycleSlots, arm.armId, c,
                                          gLoadKey(choice.candidate.moldQtys))
                    .empty();
    }

    std::int32_t gArmCycleLimit(const TzBeamState& state, const std::wstring& armId) const {
        for (const TzArmCycleBound& bound : state.machineDayCand.armCycleBounds)
            if (bound.armId == armId) return bound.cycleLimit;
        return config.cycleSlotCount;
    }

    // The arm's choices for a state, less those that bring a released mold back, take a copy off
    // before its release or replace the plate inside a shift.
    std::vector<TzCandidateChoice> gStateChoices(const TzCycleBuildState& build, const TzMachineArm& arm,
                                                 std::int32_t c, std::int32_t& serial, TzLayoutCache& cache,
                                                 std::vector<TzArmLoadCandidate>& rejected,
                                                 TzArmChoiceContext& context) const {
        std::vector<TzCandidateChoice> choices =
            gArmCandidateChoices(config, arm, problem, build.beamState, build.cycleLoadsByArm, build.usedQtyByMold, c,
                                 serial, cache, rejected, &context);
        oDropHeldBackChoices(build, arm, c, choices);
        return choices;
    }

    // The same choices, from the state's walk listed once the search's list of refused candidates
    // is full.
    std::vector<TzCandidateChoice> gStateChoicesOfWalk(const TzCycleBuildState& build, const TzMachineArm& arm,
                                                       std::int32_t c, std::int32_t& serial, TzLayoutCache& cache,
                                                       std::vector<TzArmLoadCandidate>& rejected,
                                                       TzArmChoiceContext& context,
                                                       const std::vector<TzArmChoiceEvent>& walk) const {
        std::vector<TzCandidateChoice> choices = gArmCandidateChoicesOfWalk(config, arm, problem, build.beamState, c,
                                                                            serial, cache, rejected, context, walk);
        oDropHeldBackChoices(build, arm, c, choices);
        return choices;
    }

    void oDropHeldBackChoices(const TzCycleBuildState& build, const TzMachineArm& arm, std::int32_t c,
                              std::vector<TzCandidateChoice>& choices) const {
        const std::map<std::wstring, std::int32_t> kept = gCopiesKeptThrough(build.beamState, arm, c);
        std::erase_if(choices, [&](const TzCandidateChoice& choice) {
            return qBringsReleasedMoldBack(arm, c, choice) || qTakesOffKeptCopies(kept, choice) ||
                   qReplacesPlateInsideShift(build, arm, c, choice);
        });
    }

    // Takes the items of a list run apart in index order, joining the layout answers each noted
    // to the search's (`join` then takes the item's output). An item that used another answer than
    // the search's cache holds by then (a derived one on either side), and every later item of
    // its worker, which may have found that answer, are made again on this thread by `again`, from
    // where the items before them left the search. workerOf[i] is -1 for an item left out.
    template <class Join, class Again>
    void oJoinInOrder(const std::vector<std::int32_t>& workerOf, Join&& join, Again&& again) {
        std::uint32_t redone = 0;  // the workers whose later items are made again
        for (std::size_t i = 0; i < workerOf.size(); ++i) {
            if (workerOf[i] < 0) continue;
            const std::uint32_t bit = 1u << workerOf[i];
            TzSearchWorker& worker = *workers[static_cast<std::size_t>(workerOf[i])];
            const std::uint32_t forced = gEveryNthApartChoiceAgain.load(std::memory_order_relaxed);
            const bool qForced = forced != 0 && (i + 1) % forced == 0;
            if ((redone & bit) == 0 && !qForced && worker.layouts.qJoinsBase(i)) {
                worker.layouts.oJoinBase(i);
                join(i);
                continue;
            }
            if ((redone & bit) == 0) {
                worker.layouts.oSetAsideAll();
                oForgetLayoutAnswers(worker.armChoices.proposals);
                redone |= bit;
            }
            again(i);
            ++choicesMadeAgain;
        }
        for (const std::unique_ptr<TzSearchWorker>& worker : workers)
            if (worker != nullptr) worker->layouts.oEndJoins();
    }

    // The events of the states' walks, listed on the team's threads. A walk asks no layout
    // question, so nothing of it is joined.
    std::vector<std::vector<TzArmChoiceEvent>> gWalks(const std::vector<TzCycleBuildState>& builds,
                                                      const std::vector<std::size_t>& choosing,
                                                      const TzMachineArm& arm, std::int32_t c) {
        std::vector<std::vector<TzArmChoiceEvent>> walks(choosing.size());
        oRunSolveItems(team, choosing.size(), [&](std::size_t s) {
            TzSearchWorker& worker = gWorker(gSolveWorkerNumber());
            const TzCycleBuildState& build = builds[choosing[s]];
            std::vector<TzArmLoadCandidate> unused;
            oWalkArmCandidateChoices(config, arm, problem, build.beamState, build.cycleLoadsByArm,
                                     build.usedQtyByMold, c, worker.layouts, unused, worker.armChoices, walks[s]);
        });
        return walks;
    }

    // The states of a search propose mostly the same loads, and the searches of a step too: checked
    // side by side, every thread would wait for the one that asks a new load's layout question
    // first, and the new questions would be answered one after the other. So the distinct layout
    // questions of the walks' proposals are asked ahead on the team's threads, each by one thread,
    // and the checks then find them answered on the stage. A question asked ahead that no check
    // asks (its proposal fails before its layout) only costs its work: answers are the questions'
    // own whoever asks them, and nothing is noted for the joins. Only for an arm with layout
    // geometry.
    void oAskLayoutQuestionsAhead(const std::vector<TzCycleBuildState>& builds,
                                  const std::vector<std::size_t>& choosing,
                                  const std::vector<std::vector<TzArmChoiceEvent>>& walks, const TzMachineArm& arm) {
        std::vector<std::pair<std::size_t, std::size_t>> asked;  // (state, event) of each new question
        TzAheadQuestion question;
        question.first = &arm.armSpec;
        for (std::size_t s = 0; s < walks.size(); ++s) {
            const std::vector<TzJobState>& jobs = builds[choosing[s]].beamState.jobStates;
            for (std::size_t e = 0; e < walks[s].size(); ++e) {
                const TzArmChoiceEvent& event = walks[s][e];
                if (event.kind == TzArmChoiceEvent::TzKind::Refusal) continue;
                question.second.clear();
                for (std::size_t u = 0; u < event.useCount; ++u)
                    question.second.emplace_back(jobs[static_cast<std::size_t>(event.uses[u].jobIndex)].mold,
                                                 event.uses[u].moldQty);
                if (askedAhead.insert(question).second) asked.emplace_back(s, e);
            }
        }
        oRunSolveItems(team, asked.size(), [&](std::size_t i) {
            TzSearchWorker& worker = gWorker(gSolveWorkerNumber());
            const auto [s, e] = asked[i];
            const TzArmChoiceEvent& event = walks[s][e];
            const std::vector<TzCandidateMoldUse> uses(event.uses.begin(), event.uses.begin() + event.useCount);
            oAskLayoutQuestionAhead(arm, problem, builds[choosing[s]].beamState.jobStates, uses, worker.layouts,
                                    worker.armChoices.proposals);
        });
    }

    // Once the search's list of refused candidates is full, each state's proposals are shared out
    // too: each state's walk is listed once, and share k of a state checks every kChoiceShares-th
    // event of it on the team's threads. The shares are joined to the search's layout answers in
    // the order of states and shares, as the states' choices are, and each state's shares are then
    // merged in the walk's order and completed.
    static constexpr std::size_t kChoiceShares = 4;
    // Sharing out adds a round of walks and a merge per state; it pays only where threads are left
    // over while a step's six searches run.
    static constexpr std::int32_t kShareOutFromWorkers = 7;

    bool qShareOut() const {
        return qApart() && team->gWorkers() >= kShareOutFromWorkers &&
               result.rejectedCandidates.size() >= kRejectedCandidateLimit;
    }

    void oChooseSharedOut(std::vector<TzCycleBuildState>& builds, const std::vector<char>& qChoosing,
                          const TzMachineArm& arm, std::int32_t c,
                          std::vector<std::vector<TzCandidateChoice>>& choicesByBuild) {
        std::vector<TzArmLoadCandidate>& refused = result.rejectedCandidates;
        const std::vector<std::size_t> choosing = gChoosingStates(qChoosing);
        const std::vector<std::vector<TzArmChoiceEvent>> walks = gWalks(builds, choosing, arm, c);
        if (arm.qLayoutCapable) oAskLayoutQuestionsAhead(builds, choosing, walks, arm);
        const std::size_t items = choosing.size() * kChoiceShares;
        std::vector<TzArmChoiceShare> shares(items);
        std::vector<std::int32_t> workerOf(items, 0);
        const auto oCheckShare = [&](std::size_t i, TzLayoutCache& cache, TzArmChoiceContext& context) {
            const TzCycleBuildState& build = builds[choosing[i / kChoiceShares]];
            shares[i].share = i % kChoiceShares;
            shares[i].shares = kChoiceShares;
            oArmCandidateChoiceShare(config, arm, problem, build.beamState, c, cache, refused, context,
                                     walks[i / kChoiceShares], shares[i]);
        };
        oRunSolveItems(team, items, [&](std::size_t i) {
            workerOf[i] = gSolveWorkerNumber();
            TzSearchWorker& worker = gWorker(workerOf[i]);
            worker.layouts.oNoteKeptFor(i);
            oCheckShare(i, worker.layouts, worker.armChoices);
        });
        oJoinInOrder(workerOf, [](std::size_t) {}, [&](std::size_t i) { oCheckShare(i, layoutCache, armChoices); });
        // The states' serials follow one another; with those known, the states complete apart.
        std::vector<std::vector<TzArmChoiceShare*>> ofState(choosing.size());
        std::vector<std::int32_t> firstSerial(choosing.size());
        for (std::size_t s = 0; s < choosing.size(); ++s) {
            for (std::size_t k = 0; k < kChoiceShares; ++k) ofState[s].push_back(&shares[s * kChoiceShares + k]);
            firstSerial[s] = counter;
            counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) +
                                                static_cast<std::uint32_t>(gSerialsOfShares(ofState[s])));
        }
        oRunSolveItems(team, choosing.size(), [&](std::size_t s) {
            const std::size_t b = choosing[s];
            TzSearchWorker& worker = gWorker(gSolveWorkerNumber());
            std::int32_t serial = firstSerial[s];
            choicesByBuild[b] = gArmCandidateChoicesOfShares(config, arm, problem, builds[b].beamState, c, serial,
                                                             worker.layouts, refused, ofState[s], worker.armChoices);
            oDropHeldBackChoices(builds[b], arm, c, choicesByBuild[b]);
        });
    }

    // The states' choices made on the team's threads, each with serials from 1, its own list of
    // refused candidates and its worker's layout cache, then taken state by state as one thread
    // would have made them (oJoinInOrder): serials moved on by those of the states before,
    // refused candidates appended while the list has room.
    void oChooseApart(std::vector<TzCycleBuildState>& builds, const std::vector<char>& qChoosing,
                      const TzMachineArm& arm, std::int32_t c,
                      std::vector<std::vector<TzCandidateChoice>>& choicesByBuild) {
        // A full list takes nothing more; the states then only read its length.
        std::vector<TzArmLoadCandidate>& refused = result.rejectedCandidates;
        const std::size_t filled = refused.size();
        const bool qRefusedFull = filled >= kRejectedCandidateLimit;
        // A state's walk listed to ask its questions ahead is checked as listed once the list is
        // full, when its refusals need nothing but their serials.
        std::vector<std::vector<TzArmChoiceEvent>> walks;
        std::vector<const std::vector<TzArmChoiceEvent>*> walkOf(builds.size(), nullptr);
        if (arm.qLayoutCapable) {
            const std::vector<std::size_t> choosing = gChoosingStates(qChoosing);
            walks = gWalks(builds, choosing, arm, c);
            oAskLayoutQuestionsAhead(builds, choosing, walks, arm);
            if (qRefusedFull)
                for (std::size_t s = 0; s < choosing.size(); ++s) walkOf[choosing[s]] = &walks[s];
        }
        std::vector<TzApartChoices> apart(builds.size());
        oRunSolveItems(team, builds.size(), [&](std::size_t b) {
            if (qChoosing[b] == 0) return;
            apart[b].worker = gSolveWorkerNumber();
            TzSearchWorker& worker = gWorker(apart[b].worker);
            worker.layouts.oNoteKeptFor(b);
            if (!qRefusedFull) apart[b].rejected.resize(filled);
            std::int32_t serial = 1;
            if (walkOf[b] != nullptr) {
                choicesByBuild[b] = gStateChoicesOfWalk(builds[b], arm, c, serial, worker.layouts, refused,
                                                        worker.armChoices, *walkOf[b]);
            } else {
                choicesByBuild[b] = gStateChoices(builds[b], arm, c, serial, worker.layouts,
                                                  qRefusedFull ? refused : apart[b].rejected, worker.armChoices);
            }
            apart[b].serials = static_cast<std::int32_t>(static_cast<std::uint32_t>(serial) - 1u);
        });
        std::vector<std::int32_t> workerOf(builds.size(), -1);
        for (std::size_t b = 0; b < builds.size(); ++b)
            if (qChoosing[b] != 0) workerOf[b] = apart[b].worker;
        const auto oJoin = [&](std::size_t b) {
            const std::int32_t shift = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) - 1u);
            for (TzCandidateChoice& choice : choicesByBuild[b]) oShiftCandidateSerial(choice.candidate, shift);
            for (std::size_t r = filled; r < apart[b].rejected.size(); ++r) {
                TzArmLoadCandidate& candidate = apart[b].rejected[r];
                oShiftCandidateSerial(candidate, shift);
                oRememberRejectedCandidate(refused, std::move(candidate));
            }
            counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) +
                                                static_cast<std::uint32_t>(apart[b].serials));
        };
        oJoinInOrder(workerOf, oJoin, [&](std::size_t b) {
            choicesByBuild[b] = gStateChoices(builds[b], arm, c, counter, layoutCache, refused, armChoices);
        });
    }

    // Every state is extended by each of the arm's choices, or passed on when the arm is over
    // its limit or has no choice. The extensions are ranked and pruned on what acceptance would
    // make of their score, demand and open cycle; only the kept ones are built.
    void oExtendByArm(std::vector<TzCycleBuildState>& builds, const TzMachineArm& arm, std::int32_t c) {
        std::vector<std::vector<TzCandidateChoice>> choicesByBuild(builds.size());
        std::vector<char> qChoosing(builds.size(), 0);
        for (std::size_t b = 0; b < builds.size(); ++b)
            qChoosing[b] = c <= gArmCycleLimit(builds[b].beamState, arm.armId) ? 1 : 0;
        const std::int32_t before = counter;
        if (qFirstStepApart(builds, arm)) {
            oChooseApart(builds, qChoosing, arm, c, choicesByBuild);
        } else if (qShareOut()) {
            oChooseSharedOut(builds, qChoosing, arm, c, choicesByBuild);
        } else if (qApart()) {
            oChooseApart(builds, qChoosing, arm, c, choicesByBuild);
        } else {
            for (std::size_t b = 0; b < builds.size(); ++b)
                if (qChoosing[b] != 0)
                    choicesByBuild[b] =
                        gStateChoices(builds[b], arm, c, counter, layoutCache, result.rejectedCandidates, armChoices);
        }
        oJudgeInnerWork(static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) -
                                                  static_cast<std::uint32_t>(before)),
                        builds.size());
        std::vector<TzCycleBuildProbe>& probes = armProbes;
        probes.clear();
        std::vector<std::size_t> buildOf;   // the position in builds each probe stands on
        std::vector<std::size_t> choiceOf;  // its choice's position in the build's choices
        buildOf.reserve(builds.size() * kArmChoiceLimit);
        choiceOf.reserve(builds.size() * kArmChoiceLimit);
        for (std::size_t b = 0; b < builds.size(); ++b) {
            TzCycleBuildState& build = builds[b];
            if (qChoosing[b] != 0) {
                const std::vector<TzCandidateChoice>& choices = choicesByBuild[b];
                if (choices.empty()) oRefreshScoreValueFromFields(build.beamState.score);
                for (std::size_t k = 0; k < choices.size(); ++k) {
                    TzCycleBuildProbe& probe = probes.emplace_back();
                    probe.base = &build;
                    probe.qExtended = true;
                    probe.score = build.beamState.score;
                    probe.cycleSlot = build.cycleSlot;
                    oPreviewAcceptedCandidate(build.beamState, choices[k], arm, probe.score, probe.demandPatch,
                                              probe.cycleSlot);
                    buildOf.push_back(b);
                    choiceOf.push_back(k);
                }
                if (!choices.empty()) continue;
            }
            probes.push_back({&build, false, {}, {}, {}});
            buildOf.push_back(b);
            choiceOf.push_back(0);
        }
        const std::vector<std::size_t> kept = gPruneCycleBuildProbes(probes, config, c, arm.armId, result.beamTraces);
        // A base whose last kept extension is being built is moved rather than copied. Each kept
        // extension is built apart from the others: the copies first, while no base has moved,
        // then the moves, each extension with its own choice.
        std::vector<std::size_t> usesLeft(builds.size(), 0);
        for (const std::size_t p : kept) ++usesLeft[buildOf[p]];
        std::vector<char> qLastUse(kept.size(), 0);
        for (std::size_t j = 0; j < kept.size(); ++j) qLastUse[j] = --usesLeft[buildOf[kept[j]]] == 0 ? 1 : 0;
        std::vector<TzCycleBuildState> next(kept.size());
        TzSolveTeam* const spread = qApart() ? team : nullptr;
        oRunSolveItems(spread, kept.size(), [&](std::size_t j) {
            if (qLastUse[j] == 0) next[j] = builds[buildOf[kept[j]]];
        });
        oRunSolveItems(spread, kept.size(), [&](std::size_t j) {
            const std::size_t p = kept[j];
            TzCycleBuildState& extended = next[j];
            if (qLastUse[j] != 0) extended = std::move(builds[buildOf[p]]);
            if (!probes[p].qExtended) return;
            TzCandidateChoice& choice = choicesByBuild[buildOf[p]][choiceOf[p]];
            oAddAcceptedCandidate(extended.beamState, choice, problem, arm, extended.cycleLoadsByArm,
                                  extended.usedQtyByMold, extended.cycleSlot,
                                  gCurrentLayouts(lookups, currentCand, config.date));
            extended.choicesByArm.insert_or_assign(arm.armId, std::move(choice));
        });
        builds = std::move(next);
    }

    // The level's states give their cycle slots to their builds.
    std::vector<TzBeamState> gBuildCycle(std::vector<TzBeamState>& level, std::int32_t c) {
        std::vector<TzCycleBuildState> builds(level.size());
        oRunSolveItems(qApart() ? team : nullptr, level.size(),
                       [&](std::size_t i) { builds[i] = gCycleBuildState(level[i], i, c); });
        for (const TzMachineArm& arm : config.arms) {
            if (!arm.qAvailable || qArmHeld(arm, c)) continue;
            oExtendByArm(builds, arm, c);
        }
        // A closing takes over its state's checkpoint, so the extensions of one state that share
        // it leave it to the last of them and resume from copies of their own: otherwise every
        // closing but one allocates its date whole, over every machine of the date.
        std::set<const TzCopyAllocationCheckpoint*> handedOn;
        std::vector<std::size_t> copied;
        for (std::size_t b = builds.size(); b-- > 0;) {
            const std::shared_ptr<TzCopyAllocationCheckpoint>& checkpoint = builds[b].beamState.copyCheckpoint;
            if (checkpoint != nullptr && !handedOn.insert(checkpoint.get()).second) copied.push_back(b);
        }
        // The copies only read the checkpoints that the last extensions keep.
        oRunSolveItems(qApart() ? team : nullptr, copied.size(), [&](std::size_t k) {
            std::shared_ptr<TzCopyAllocationCheckpoint>& checkpoint = builds[copied[k]].beamState.copyCheckpoint;
            checkpoint = gCopiedCopyAllocationCheckpoint(*checkpoint);
        });
        // The states' closings are independent: each writes its own state, profile and refused
        // candidates, which are gathered state by state.
        std::vector<TzBoundedCycleProfile> profiles(builds.size());
        std::vector<std::vector<TzArmLoadCandidate>> refused(builds.size());
        oRunSolveItems(qApart() ? team : nullptr, builds.size(), [&](std::size_t b) {
            TzCycleBuildState& build = builds[b];
            const TzBeamState& parent = level[static_cast<std::size_t>(build.parentIndex)];
            profiles[b] = oFinalizeBoundedCycle(build, parent, problem, config, lag, machineDays, carry, refused[b],
                                                currentCand, &gProjectionMemo(), lookups);
        });
        std::vector<TzBeamState> next;
        next.reserve(builds.size());
        for (std::size_t b = 0; b < builds.size(); ++b) {
            result.cycleProfiles.push_back(profiles[b]);
            result.rejectedCandidates.insert(result.rejectedCandidates.end(),
                                             std::make_move_iterator(refused[b].begin()),
                                             std::make_move_iterator(refused[b].end()));
            next.push_back(std::move(builds[b].beamState));
        }
        oPruneBeamStates(next, config, c, result.beamTraces);
        return next;
    }

    bool qDayDone(const std::vector<TzBeamState>& level, std::int32_t c) const {
        const std::vector<TzJobState>& jobs = level.front().jobStates;
        if (std::none_of(jobs.begin(), jobs.end(), [](const TzJobState& job) { return job.remainingGoodQty > 0; }))
            return true;
        return std::none_of(level.begin(), level.end(), [&](const TzBeamState& state) {
            const std::vector<TzArmCycleBound>& bounds = state.machineDayCand.armCycleBounds;
            return std::any_of(bounds.begin(), bounds.end(),
                               [&](const TzArmCycleBound& bound) { return bound.cycleLimit > c; });
        });
    }

    void oRank(std::vector<TzBeamState>& level) {
        const std::int32_t n = config.cycleSlotCount;
        oPruneBeamStates(level, config, n, result.beamTraces);
        const auto qApplied = [](const TzBeamState& state) {
            return state.machineDayCand.boundReading.state == TzBoundReadingState::Applied;
        };
        if (std::any_of(level.begin(), level.end(), qApplied))
            std::erase_if(level, [&](const TzBeamState& state) { return !qApplied(state); });
        const std::size_t ranked = std::min<std::size_t>(level.size(), 3);
        // The level is not read again: its first states are moved into the answer.
        for (std::size_t k = 1; k <= ranked; ++k) {
            TzBeamState state = std::move(level[k - 1]);
            TzMachineDayCand& cand = state.machineDayCand;
            cand.candId = gBeamCandId(config, k);
            while (static_cast<std::int64_t>(cand.cycleSlots.size()) < n)
                cand.cycleSlots.push_back({static_cast<std::int32_t>(cand.cycleSlots.size() + 1), {}});
            oRefreshArmDayMetrics(state.score, config, cand);
            state.score.rejectedCandidateCount = static_cast<std::int32_t>(result.rejectedCandidates.size());
            oRefreshScoreValueFromFields(state.score);
            cand.score = state.score;
            oRememberBeamTrace(result.beamTraces,
                               gBeamTrace(config, n, L"", L"cand_rank", L"ranked_machine_day_cand",
                                          static_cast<std::int32_t>(ranked), 0, static_cast<std::int32_t>(k), state));
            if (k == 1) result.bestJobStates = state.jobStates;
            result.machineDayCands.push_back(std::move(cand));
            result.candJobStates.push_back(std::move(state.jobStates));
            result.candProductQuantities.push_back(std::move(state.productQuantities));
            result.candAcceptedCandidates.push_back(gTakenCandidates(std::move(state.acceptedCandidates)));
        }
    }
};

}  // namespace

void oMakeEveryNthApartChoiceAgainForTest(std::uint32_t n) { gEveryNthApartChoiceAgain.store(n); }

void oSpreadEverySearchForTest(bool qEvery) { qSpreadEverySearch.store(qEvery); }

TzMachineDayBeamResult gBeamMachineDay(const TzProblem& problem, const TzMachineDayConfig& config,
                                       const std::vector<TzJobState>& jobStates, std::int32_t transferLagSlots,
                                       const TzMoldBlocks& moldBlocks, const std::vector<TzMachineDay>& machineDays,
                                       const TzTimelineCarry& carry, const TzProductQuantityMap& productQuantities,
                                       const TzFactoryScheduleCand& currentCand, TzMachineDaySearchCounts* counts,
                                       TzSolveTeam* team, TzLayoutStage* layoutStage, bool qStopOnceLoading,
                                       const TzSolveLookups* lookups) {
    TzMachineDaySearch search{problem, config, transferLagSlots, machineDays, carry, currentCand, nullptr, 1,
                              {}, {}, {}, {}, team, {}, layoutStage, {}, 0, {}, {}};
    search.lookups = lookups;
    if (lookups != nullptr) search.armChoices.proposals.configs = lookups->configs;
    search.storedDay = gCurrentMachineDay(lookups, currentCand, config.date, config.machineId);
    const std::int32_t storedPrefixEnd = search.gStoredPrefixEnd();
    std::vector<TzBeamState> level{search.gInitialState(jobStates, moldBlocks, productQuantities)};
    bool qCut = false;
    for (std::int32_t c = 1; c <= config.cycleSlotCount; ++c) {
        level = search.gBuildCycle(level, c);
        if (c >= storedPrefixEnd && search.qDayDone(level, c)) break;
        // A closed cycle is never taken back, so every state after this level keeps a load.
        qCut = qStopOnceLoading && std::all_of(level.begin(), level.end(), qStateLoadsMold);
        if (qCut) break;
    }
    search.oRank(level);
    if (qCut && !std::all_of(search.result.machineDayCands.begin(), search.result.machineDayCands.end(),
                             [](const TzMachineDayCand& cand) {
                                 return std::any_of(cand.cycleSlots.begin(), cand.cycleSlots.end(), qLoadsMolds);
                             }))
        throw std::logic_error("a machine day cut once it loads answered a candidate that loads nothing");
    if (counts != nullptr) {
        counts->proposals = search.counter - 1;
        counts->layoutQuestions = static_cast<std::int64_t>(search.layoutCache.size());
        counts->choicesMadeAgain = search.choicesMadeAgain;
    }
    return std::move(search.result);
}
