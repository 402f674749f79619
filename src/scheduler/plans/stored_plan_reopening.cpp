#include "scheduler/plans/stored_plan_reopening.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/ascii.h"
#include "scheduler/demand/job_exceptions.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/copy_refusals.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/dispatched_positions.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/mold_availability.h"
#include "scheduler/plans/reopened_crew_releases.h"
#include "scheduler/plans/reopened_product_starts.h"
#include "scheduler/plans/stored_layout_replay.h"
#include "scheduler/plans/stored_load_checks.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/result_summaries.h"

namespace {

// One pass over a plan. A pass that took something off after loads were placed asks for a
// repetition over the reduced plan: its result is then the repetition's, with `before` (the
// removals of loads outside the plan and after dispatched removals, which the reduced plan no
// longer holds) in front and `after` (what this pass took off from placing the loads on) behind.
struct TzReopenPass {
    TzResult result;
    bool qRepeat = false;
    TzStoredPlan nextPlan;
    std::vector<TzTakenOffEntry> before;
    std::vector<TzTakenOffEntry> after;
};

bool qOutsidePlanDates(const TzStoredPlan& plan, const std::wstring& date) {
    return date < plan.firstDate || date > plan.lastDate;
}

bool qSamePosition(const TzStoredPlanLoadEntry& load, const TzStoredPlanRejection& at) {
    return load.date == at.date && load.machineId == at.machineId && load.armId == at.armId &&
           load.cycleIndex == at.cycleIndex;
}

// The kept loads close up in place, in order: a list of them beside the plan's grew by doubling
// to hold the whole plan a second time.
void oTakeOffOutsideLoads(TzResult& result, TzStoredPlan& plan, const std::vector<TzProductionLogLine>& protection) {
    auto kept = plan.loads.begin();
    for (auto load = plan.loads.begin(); load != plan.loads.end(); ++load) {
        if (!qOutsidePlanDates(plan, load->date) || qStoredLoadProtected(protection, *load)) {
            if (kept != load) *kept = std::move(*load);
            ++kept;
            continue;
        }
        TzTakenOffEntry entry;
        static_cast<TzStoredPlanRejection&>(entry) =
            gStoredPlanRejection(*load, L"outside_plan_dates", L"The load is outside the plan's dates.");
        entry.molds = std::move(load->molds);
        result.takenOff.push_back(std::move(entry));
    }
    plan.loads.erase(kept, plan.loads.end());
    std::erase_if(plan.crewReleases, [&](const TzCrewRelease& release) {
        return qOutsidePlanDates(plan, release.date) &&
               gProtectingLineRecordingRelease(protection, release) == nullptr;
    });
}

// The mold id a reason of the availability check concerns: the third field of its reference.
std::wstring gReasonMoldId(const std::wstring& reference) {
    std::size_t begin = 0;
    for (int field = 0; field < 2; ++field) {
        begin = reference.find(L'|', begin);
        if (begin == std::wstring::npos) return {};
        ++begin;
    }
    return reference.substr(begin, reference.find(L'|', begin) - begin);
}

// A plan opened as stored runs as its copies can: an idle arm keeps them mounted. Taking molds
// off plans anew, and plans as the edits do, with the copies of an idle arm given up.
TzIdleArmCopies gIdleArmCopies(bool qTakeOff) {
    return qTakeOff ? TzIdleArmCopies::GivenUp : TzIdleArmCopies::KeptMounted;
}

// The working plan without the molds that the given entries took off at their positions; the
// loads this leaves without molds are omitted. Every entry here names a position of the plan
// that carries its molds, so a repetition always works on less.
TzStoredPlan gReducedPlan(const TzStoredPlan& plan, const std::vector<TzTakenOffEntry>& entries) {
    TzStoredPlan reduced = plan;
    std::vector<bool> touched(reduced.loads.size(), false);
    for (std::size_t i = 0; i < reduced.loads.size(); ++i) {
        TzStoredPlanLoadEntry& load = reduced.loads[i];
        for (const TzTakenOffEntry& entry : entries) {
            if (!qSamePosition(load, entry)) continue;
            for (const TzMoldQty& mold : entry.molds) {
                oRemoveLoadMold(load, mold.moldId);
                touched[i] = true;
            }
        }
    }
    std::vector<TzStoredPlanLoadEntry> kept;
    for (std::size_t i = 0; i < reduced.loads.size(); ++i) {
        if (!touched[i] || !reduced.loads[i].molds.empty()) kept.push_back(std::move(reduced.loads[i]));
    }
    reduced.loads = std::move(kept);
    if (reduced == plan) throw std::logic_error("a repeated reopening would not reduce the stored plan");
    return reduced;
}

void oAskRepeat(TzReopenPass& pass, TzStoredPlan nextPlan, std::size_t beforeCount,
                std::vector<TzTakenOffEntry> after) {
    pass.qRepeat = true;
    pass.nextPlan = std::move(nextPlan);
    pass.before.assign(pass.result.takenOff.begin(), pass.result.takenOff.begin() + beforeCount);
    pass.after = std::move(after);
}

TzStoredPlanRejection gCopyRefusalRejection(const TzCopyRefusal& refusal) {
    TzStoredPlanRejection at;
    at.date = refusal.date;
    at.machineId = refusal.machineId;
    at.armId = refusal.armId;
    at.cycleIndex = refusal.cycleIndex;
    at.reasonCode = refusal.reasonCode;
    at.message = refusal.message;
    return at;
}

// Copies held on other arms are freed by planned releases, and the stored releases those
// contradict are dropped; refusals that remain take the refused mold off the loads at their
// positions and ask for a repetition.
void oGiveReopenedCopies(TzReopenPass& pass, TzFactoryScheduleCand& candidate, const TzProblem& problem,
                         const TzStoredPlan& plan, const std::vector<TzProductionLogLine>& protection,
                         std::size_t beforeCount) {
    std::vector<TzCrewRelease> planned;
    const std::vector<TzCopyRefusal> refusals = gGiveCopies(candidate, problem, nullptr, planned);
    if (refusals.empty()) {
        // Without a planned release the stored ones stand against the openings they were placed
        // on. A dropped release was never carried out, so dropping moves no copy and one round
        // of each is all it takes.
        std::vector<TzTakenOffEntry> dropped;
        if (!planned.empty() &&
            !qDropReleasesContradictedByGivenCopies(pass.result, candidate, problem, protection, dropped))
            return;
        std::erase_if(planned, [&](const TzCrewRelease& release) {
            return std::none_of(candidate.crewReleases.begin(), candidate.crewReleases.end(),
                                [&](const TzCrewRelease& kept) { return qSameCrewRelease(kept, release); });
        });
        const std::vector<TzTakenOffEntry> entries = gCopyRemovalEntries(planned);
        pass.result.takenOff.insert(pass.result.takenOff.end(), entries.begin(), entries.end());
        pass.result.takenOff.insert(pass.result.takenOff.end(), dropped.begin(), dropped.end());
        return;
    }
    TzStoredPlan next = plan;
    std::vector<TzTakenOffEntry> local;
    for (const TzCopyRefusal& refusal : refusals) {
        const TzStoredPlanRejection at = gCopyRefusalRejection(refusal);
        if (gLogLineAtPosition(protection, at.date, at.machineId, at.armId, at.cycleIndex) != nullptr) {
            oRefuseStoredPlan(pass.result, at, nullptr, protection);
            return;
        }
        for (TzStoredPlanLoadEntry& load : next.loads) {
            if (!qSamePosition(load, at)) continue;
            oTakeOffLoadMold(load, refusal.moldId, gStoredPlanRejection(load, at.reasonCode, at.message), local);
        }
    }
    std::erase_if(next.loads, [&](const TzStoredPlanLoadEntry& load) {
        return load.molds.empty() && std::any_of(local.begin(), local.end(), [&](const TzTakenOffEntry& entry) {
                   return qSamePosition(load, entry);
               });
    });
    if (next == plan) throw std::logic_error("a copy refusal would not reduce the stored plan");
    oAskRepeat(pass, std::move(next), beforeCount, std::move(local));
}

// Without taking anything off, a plan holds as stored only where every load finds its copies
// free: the first load whose copy is held on another carrier or still in transfer refuses it,
// with the reason and sentence the walk finds there as the plan runs, without a release of its
// own: a carrier keeps its copies mounted, idle or past its last load.
bool qEveryCopyFreeAsStored(TzResult& result, const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                            const std::vector<TzProductionLogLine>& protection) {
    const std::optional<TzCopyRefusal> refusal =
        gCopyNotFreeAsPlanned(candidate, problem, TzIdleArmCopies::KeptMounted);
    if (!refusal) return true;
    oRefuseStoredPlan(result, gCopyRefusalRejection(*refusal), nullptr, protection);
    return false;
}

void oSortCycleSlots(TzFactoryScheduleCand& candidate) {
    for (TzMachineDay& day : candidate.machineDays) {
        std::stable_sort(day.cycleSlots.begin(), day.cycleSlots.end(),
                         [](const TzCycleSlot& a, const TzCycleSlot& b) { return a.cycleIndex < b.cycleIndex; });
    }
}

// A finding of the count, read back from the reference the count writes itself: the date, "|",
// the cycle, "|", the mold id, "|active=", "|blocked=" and "|available=" with their numbers. A
// date holds no bar and the numbers are decimal, so the mold id is what lies between the cycle
// and the counts, whatever it holds.
struct TzCountFinding {
    std::wstring date;
    std::int64_t cycle = 0;
    std::wstring moldId;
    std::int64_t blocked = 0;
    std::int64_t available = 0;
};

std::int64_t gDecimalAt(const std::wstring& text, std::size_t at) {
    std::int64_t value = 0;
    for (; at < text.size() && zarncli::qAsciiDigit(text[at]); ++at) value = value * 10 + (text[at] - L'0');
    return value;
}

TzCountFinding gCountFinding(const std::wstring& reference) {
    TzCountFinding finding;
    const std::size_t bar = reference.find(L'|');
    finding.date = reference.substr(0, bar);
    if (bar == std::wstring::npos) return finding;
    finding.cycle = gDecimalAt(reference, bar + 1);
    const std::size_t mold = reference.find(L'|', bar + 1);
    const std::size_t counts = reference.rfind(L"|active=");
    if (mold == std::wstring::npos || counts == std::wstring::npos || counts < mold) return finding;
    finding.moldId = reference.substr(mold + 1, counts - mold - 1);
    const auto number = [&](const std::wstring& key) {
        const std::size_t at = reference.find(key, counts);
        return at == std::wstring::npos ? 0 : gDecimalAt(reference, at + key.size());
    };
    finding.blocked = number(L"|blocked=");
    finding.available = number(L"|available=");
    return finding;
}

std::pair<std::wstring, std::int64_t> gFindingCycle(const std::wstring& reference) {
    TzCountFinding finding = gCountFinding(reference);
    return {std::move(finding.date), finding.cycle};
}

// Without taking anything off, the count refuses at the load placed last when copies run short,
// and its sentence names the cycle where they do, which may be another. The copy allocation walks
// the same loads cycle by cycle and finds the first load that cannot run, and why: held on
// another arm, or in transfer. That load refuses the plan, in its own cycle, where it comes no
// later than the count's first finding; a finding the walk does not meet by then keeps the
// count's refusal, and so does a count that already refuses the load placed last (`last`) in its
// own cycle for the lag the walk finds it in. The walk runs on the refused candidate with the
// stored releases: one that would refuse the plan is dropped there, as a take-off drops it, since
// the walk never carries out a release that its opening contradicts, and a plan's copies are
// judged before its releases. None where the count's refusal stands.
std::optional<TzCopyRefusal> gFirstUnrunnableLoad(TzFactoryScheduleCand walked, const TzProblem& problem,
                                                  const std::vector<TzCrewRelease>& releases,
                                                  const std::vector<TzProductionLogLine>& protection,
                                                  const TzScheduleEditResult& counted,
                                                  const TzScheduleEditResult& refusing,
                                                  const TzStoredPlanLoadEntry& last) {
    oSortCycleSlots(walked);
    TzResult placing;
    if (!qPlaceReopenedCrewReleases(placing, walked, problem, releases, protection, true)) return std::nullopt;
    oRefreshScheduleViews(walked, problem);
    std::optional<TzCopyRefusal> fault = gCopyNotFreeAsPlanned(walked, problem, TzIdleArmCopies::KeptMounted);
    if (!fault) return std::nullopt;
    const std::pair<std::wstring, std::int64_t> at{fault->date, fault->cycleIndex};
    if (at > gFindingCycle(counted.reasons.front().ref)) return std::nullopt;
    if (fault->reasonCode == L"mold_copy_in_transfer" && refusing.reasonCode == L"mold_transfer_lag_conflict" &&
        gFindingCycle(refusing.reasons.front().ref) == at && last.date == fault->date &&
        last.machineId == fault->machineId && last.armId == fault->armId && last.cycleIndex == fault->cycleIndex)
        return std::nullopt;
    return fault;
}

// The load that the count's first finding refuses. The finding says that in its cycle the loads
// carrying its mold ask for more copies than the cycle has free: those available, less, for the
// lag, those still in transfer. Of the loads placed, in the plan's load order (within a cycle
// the order in which the copy allocation serves them, but protected loads first), those of the
// finding's date and cycle that carry the mold take the free copies one after another, and the
// first that asks for more than are left is the one refused, as the load placed last is the
// first that asks the count for a copy too many. Where the load placed last lies in that cycle
// it is that load; either way the position names the cycle and the mold of the sentence.
const TzStoredPlanLoadEntry& gCountRefusedLoad(const std::vector<TzStoredPlanLoadEntry>& accepted, std::size_t placed,
                                               const TzDiagnostic& reason) {
    const TzCountFinding finding = gCountFinding(reason.ref);
    const std::int64_t freeCopies =
        finding.available - (reason.code == L"mold_transfer_lag_conflict" ? finding.blocked : 0);
    std::int64_t asked = 0;
    for (std::size_t at = 0; at < placed; ++at) {
        const TzStoredPlanLoadEntry& load = accepted[at];
        if (load.date != finding.date || load.cycleIndex != finding.cycle) continue;
        for (const TzMoldQty& mold : load.molds)
            if (mold.moldId == finding.moldId && mold.qty >= 1) asked += mold.qty;
        if (asked > freeCopies) return load;
    }
    return accepted[placed - 1];
}

// The accepted loads placed again one at a time into a copy of the candidate without cycle
// slots, so that the load that first asks for a copy too many is the one refused or reduced.
// The plan is refused, without a take-off or where that load's position is protected, at the
// load of the count's first finding, in the cycle its sentence names. With a take-off that load
// is protected too: protected loads come first in the load order, so every load placed before a
// protected one is protected, and the take-off could take the mold off none of them instead. A
// refusal leaves the count that made it in `refusing` and the number of loads placed, the one
// whose placing ran it short last, in `placed`: without a take-off the walk's first fault may
// refuse the plan instead.
bool qPlaceWithinMoldAvailability(TzResult& result, std::vector<TzStoredPlanLoadEntry>& accepted,
                                  const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                  const std::vector<TzProductionLogLine>& protection, bool qTakeOff,
                                  TzScheduleEditResult& refusing, std::size_t& placed) {
    TzFactoryScheduleCand trial = candidate;
    for (TzMachineDay& day : trial.machineDays) day.cycleSlots.clear();
    // The count is kept as the loads go in: each load moves the findings of its own position and
    // the lag after it alone, so that a plan whose copies run short once does not count every
    // load again after each one it places.
    TzStoredPlacementIndex index(problem);
    TzMoldAvailabilityCount count(trial, problem, gIdleArmCopies(qTakeOff));
    for (std::size_t at = 0; at < accepted.size(); ++at) {
        TzStoredPlanLoadEntry& load = accepted[at];
        TzArmLoad& armLoad = gStoredArmLoad(trial, problem, load, &index);
        count.oRecount(load.date, load.machineId, load.armId, load.cycleIndex);
        if (count.qAccepted()) continue;
        TzScheduleEditResult check = count.gResult();
        if (!qTakeOff || qStoredLoadProtected(protection, load)) {
            const TzStoredPlanLoadEntry& refused = gCountRefusedLoad(accepted, at + 1, check.reasons.front());
            oRefuseStoredPlan(result, gStoredPlanRejection(refused, check.reasonCode, check.message), nullptr,
                              protection);
            refusing = std::move(check);
            placed = at + 1;
            return false;
        }
        for (const TzDiagnostic& reason : check.reasons) {
            oTakeOffLoadMold(load, gReasonMoldId(reason.ref), gStoredPlanRejection(load, reason.code, reason.message),
                             result.takenOff);
        }
        armLoad.moldQtys = load.molds;
        armLoad.products = load.products;
        count.oRecount(load.date, load.machineId, load.armId, load.cycleIndex);
    }
    std::erase_if(accepted, [](const TzStoredPlanLoadEntry& load) { return load.molds.empty(); });
    return true;
}

// Without taking anything off, a plan whose copies the count finds short is refused at the first
// load the walk cannot run, with its reason and sentence, where that load comes before the
// count's refusal; `last` is the load whose placing ran the count short.
void oRefuseShortCopies(TzResult& result, TzFactoryScheduleCand walked, const TzProblem& problem,
                        const std::vector<TzCrewRelease>& releases, const std::vector<TzProductionLogLine>& protection,
                        const TzScheduleEditResult& counted, const TzScheduleEditResult& refusing,
                        const TzStoredPlanLoadEntry& last) {
    const std::optional<TzCopyRefusal> fault =
        gFirstUnrunnableLoad(std::move(walked), problem, releases, protection, counted, refusing, last);
    if (fault) oRefuseStoredPlan(result, gCopyRefusalRejection(*fault), nullptr, protection);
}

// The pass works on its own plan, taken from the caller: a repetition gets the reduced plan
// this pass makes from it, so the plan it was given is not read again.
TzReopenPass gReopenPass(const TzProblem& problem, TzStoredPlan plan, bool qTakeOff,
                         const std::vector<TzProductionLogLine>& logLines) {
    TzReopenPass pass;
    TzResult& result = pass.result;
    std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(logLines);
    TzFactoryScheduleCand candidate;
    oReconcileStoredPlanWithProtection(plan, protection, logLines, candidate);
    oTakeOffOutsideLoads(result, plan, protection);
    oAddProtectionFacts(plan, protection);

    result.summary = gSummary(problem);
    if (!qValidateProblem(problem, result.diagnostics)) {
        result.resultCode = TzResultCode::InvalidProblem;
        return pass;
    }
    if (!qCheckDispatchedPositions(result, plan, problem, protection, logLines, qTakeOff)) return pass;
    const std::size_t beforeCount = result.takenOff.size();

    candidate.firstDate = plan.firstDate;
    candidate.lastDate = plan.lastDate;
    candidate.candId = L"stored-plan";
    candidate.rank = 1;
    const TzDispatchedCopies heldCopies = protection.empty() ? TzDispatchedCopies{} : gDispatchedCopies(protection);
    std::vector<TzStoredPlanLoadEntry> accepted;
    // Only a take-off reduces the plan for a repetition or for the giving of copies; without one
    // the plan's loads are not read again and move into the pass instead of being copied.
    std::vector<TzStoredPlanLoadEntry> sorted =
        qTakeOff ? gSortedStoredLoads(plan.loads, protection) : gSortedStoredLoads(std::move(plan.loads), protection);
    if (!qPassStoredLoads(result, accepted, problem, std::move(sorted), protection, heldCopies, qTakeOff)) return pass;
    oBalanceReopenedProductStarts(problem, accepted);

    oPlaceStoredArmLoads(candidate, problem, accepted);
    const std::size_t placedMark = result.takenOff.size();
    if (const TzScheduleEditResult counted =
            gCheckScheduleMoldAvailability(candidate, problem, gIdleArmCopies(qTakeOff));
        !counted.accepted) {
        TzScheduleEditResult refusing;
        std::size_t placed = 0;
        if (!qPlaceWithinMoldAvailability(result, accepted, candidate, problem, protection, qTakeOff, refusing,
                                          placed)) {
            // The refused candidate is not read again.
            if (!qTakeOff)
                oRefuseShortCopies(result, std::move(candidate), problem, plan.crewReleases, protection, counted,
                                   refusing, accepted[placed - 1]);
            return pass;
        }
    }
    TzStoredLayoutCache cache;
    if (!qReplayStoredLayouts(result, candidate, problem, accepted, protection, qTakeOff, cache)) return pass;
    // The candidate holds the placed loads and their layouts now; the accepted list and the
    // cache's keys go before the views are refreshed, which is when a reopening holds the most.
    std::vector<TzStoredPlanLoadEntry>().swap(accepted);
    cache.clear();
    if (result.takenOff.size() > placedMark) {
        std::vector<TzTakenOffEntry> after(result.takenOff.begin() + placedMark, result.takenOff.end());
        TzStoredPlan reduced = gReducedPlan(plan, after);
        oAskRepeat(pass, std::move(reduced), beforeCount, std::move(after));
        return pass;
    }

    oSortCycleSlots(candidate);
    if (!qPlaceReopenedCrewReleases(result, candidate, problem, plan.crewReleases, protection, qTakeOff)) return pass;
    oRefreshScheduleViews(candidate, problem);
    if (!qVerifyDispatchedRemovals(result, candidate, protection)) return pass;
    if (qTakeOff) {
        oGiveReopenedCopies(pass, candidate, problem, plan, protection, beforeCount);
        if (pass.qRepeat || result.qStoredPlanRejected) return pass;
    } else if (!qEveryCopyFreeAsStored(result, candidate, problem, protection)) {
        return pass;
    }

    // The candidate keeps its own notes, so the result's are a copy, with room for the count of
    // layout solves that closes them.
    result.diagnostics.reserve(result.diagnostics.size() + candidate.diagnostics.size() + 1);
    result.diagnostics.insert(result.diagnostics.end(), candidate.diagnostics.begin(), candidate.diagnostics.end());
    result.score = candidate.score;
    result.summary = gPlanSummary(problem, candidate);
    result.ok = candidate.score.unmetRequiredDemandGoodQty == 0;
    result.resultCode = result.ok ? TzResultCode::Ok : TzResultCode::Partial;
    result.jobExceptions = gComputedJobExceptions(problem, candidate.products);
    result.factoryScheduleCands.push_back(std::move(candidate));
    oAddDiagnostic(result.diagnostics, L"STORED_PLAN_LAYOUT_SOLVES", L"Layout oracle calls while loading the stored plan.",
                   L"independent=" + std::to_wstring(result.independentLayoutSolves) +
                       L"|constrained=" + std::to_wstring(result.constrainedLayoutSolves));
    return pass;
}

}  // namespace

TzResult gLoadScheduleFromStoredPlan(const TzProblem& problem, TzStoredPlan plan, bool takeOff,
                                     const std::vector<TzProductionLogLine>& logLines, std::int32_t* repeats) {
    // The removals of every pass that asked for a repetition wrap the final pass's own: the
    // earliest pass's outermost, as a recursion would return them.
    std::vector<TzTakenOffEntry> before;
    std::vector<std::vector<TzTakenOffEntry>> afters;
    while (true) {
        TzReopenPass pass = gReopenPass(problem, std::move(plan), takeOff, logLines);
        if (!pass.qRepeat) {
            if (repeats != nullptr) *repeats = static_cast<std::int32_t>(afters.size());
            TzResult result = std::move(pass.result);
            before.insert(before.end(), std::make_move_iterator(result.takenOff.begin()),
                          std::make_move_iterator(result.takenOff.end()));
            for (auto it = afters.rbegin(); it != afters.rend(); ++it) before.insert(before.end(), it->begin(), it->end());
            result.takenOff = std::move(before);
            return result;
        }
        before.insert(before.end(), pass.before.begin(), pass.before.end());
        afters.push_back(std::move(pass.after));
        plan = std::move(pass.nextPlan);
    }
}
