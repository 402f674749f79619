/*
 * Applies the protection, the lines holding what was dispatched or reported, to a stored plan that
 * is opened again. Reconciling drops the stored loads and crew releases that the protection
 * overrides and hands past lines to the candidate; oAddProtectionFacts then adds the loads and
 * removals of the lines left. The checks run in a fixed sequence and stop at the first refusal,
 * which oRefuseStoredPlan writes into the result. Copies held by dispatched loads are indexed once
 * by date and copy, then compared with one stored load at a time. No state lives here between
 * calls: plan, protection, candidate and result belong to the caller.
 */
#include "scheduler/plans/dispatched_positions.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "foundation/decimal_text.h"
#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/problem.h"

namespace {

// Builds a rejection where there is no stored load to take the position from. Callers pass an
// empty arm and cycle 0 when the whole machine day is meant rather than one arm cycle.
TzStoredPlanRejection gDispatchedPositionRejection(const std::wstring& date, const std::wstring& machineId,
                                                   const std::wstring& armId, std::int32_t cycleIndex,
                                                   const wchar_t* reasonCode, const wchar_t* message) {
    TzStoredPlanRejection rejection;
    rejection.date = date;
    rejection.machineId = machineId;
    rejection.armId = armId;
    rejection.cycleIndex = cycleIndex;
    rejection.reasonCode = reasonCode;
    rejection.message = message;
    return rejection;
}

// Step 5: a dispatch of the plan's dates that names no position.
bool qCheckDispatchesHavePositions(TzResult& result, const TzStoredPlan& plan,
                                   const std::vector<TzProductionLogLine>& protection,
                                   const std::vector<TzProductionLogLine>& logLines) {
    for (const TzProductionLogLine& line : logLines) {
        // Passes over lines that are no dispatch, dispatches dated before the plan begins, and
        // those that name at least one position. Dates compare as text.
        if (line.kind != L"dispatch" || line.date < plan.firstDate || !line.positions.empty()) continue;
        // The line is handed over directly because it has no position by which a lookup could find
        // it.
        oRefuseStoredPlan(
            result,
            gDispatchedPositionRejection(line.date, line.machineId, L"", 0, L"dispatch_position_unavailable",
                                         L"The dispatched machine-day has no position."),
            &line, protection);
        return false;
    }
    return true;
}

// Step 6: the machine day and every position of each protecting line still exist. A reported
// run is refused at its first cycle beyond the day's slots.
bool qCheckDispatchedMachineDays(TzResult& result, const TzProblem& problem,
                                 const std::vector<TzProductionLogLine>& protection) {
    for (const TzProductionLogLine& line : protection) {
        const TzMachineDayConfig* config = gMachineDayConfig(problem, line.date, line.machineId);
        if (config == nullptr || !config->qAvailable) {
            // With an empty arm and cycle 0 no position identifies the line, so it is passed along
            // for the message to name it.
            oRefuseStoredPlan(
                result,
                gDispatchedPositionRejection(line.date, line.machineId, L"", 0, L"dispatch_position_unavailable",
                                             L"The machine-day is unavailable."),
                &line, protection);
            return false;
        }
        for (const TzDispatchPosition& position : line.positions) {
            const auto arm = std::find_if(config->arms.begin(), config->arms.end(),
                                          [&](const TzMachineArm& a) { return a.armId == position.armId; });
            // The run's last cycle, both ends included: a run from cycle 8 with a count of 5 ends
            // at 8 + 5 - 1 = 12. Testing this one number covers the whole run without walking its
            // cycles.
            const std::int64_t lastCycle = position.cycleIndex + position.cycleCount - 1;
            const bool qArmGone = arm == config->arms.end() || !arm->qAvailable;
            if (!qArmGone && lastCycle <= config->cycleSlotCount) continue;
            // A missing or unavailable arm is refused at the run's first cycle. Otherwise it is
            // the first cycle past the slots: with 10 slots, a run of cycles 8 to 12 gives max(8,
            // 11) = 11, and one that starts at 13 gives 13.
            const std::int32_t cycle =
                qArmGone ? position.cycleIndex : std::max(position.cycleIndex, config->cycleSlotCount + 1);
            // No line is passed, so oRefuseStoredPlan looks it up by position. That works because
            // the refused cycle lies inside the run, even when it is not the run's first.
            oRefuseStoredPlan(
                result,
                gDispatchedPositionRejection(line.date, line.machineId, position.armId, cycle,
                                             L"dispatch_position_unavailable", L"The position is no longer available."),
                nullptr, protection);
            return false;
        }
    }
    return true;
}

// Step 7: stored loads on an arm in the cycle right after a dispatched removal from it.
bool qCheckLoadsAfterDispatchedRemovals(TzResult& result, TzStoredPlan& plan,
                                        const std::vector<TzProductionLogLine>& protection, bool qTakeOff) {
    for (const TzProductionLogLine& line : protection) {
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals) {
            // A removal before the shift has afterCycle 0 and follows no cycle. Without this skip
            // it would match the loads of cycle 1 below.
            if (removal.afterCycle == 0) continue;
            for (auto load = plan.loads.begin(); load != plan.loads.end();) {
                // Only the cycle directly after the removal counts: a removal after cycle 4 hits a
                // load in cycle 5 on that arm, not one in cycle 6. The sum is made in 64 bits so
                // that the largest cycle index cannot overflow.
                if (load->date != removal.date || load->machineId != removal.machineId ||
                    load->armId != removal.carrierId ||
                    std::int64_t{load->cycleIndex} != removal.afterCycle + std::int64_t{1}) {
                    ++load;
                    continue;
                }
                const TzStoredPlanRejection rejection = gStoredPlanRejection(
                    *load, L"stored_crew_release_invalid", L"The load follows a dispatched mold removal on this arm.");
                // A protected load is refused even when taking off is allowed, since it stands for
                // what the floor already holds. Loads taken off before such a refusal stay in the
                // result's list and stay out of the plan.
                if (!qTakeOff || qStoredLoadProtected(protection, *load)) {
                    oRefuseStoredPlan(result, rejection, &line, protection);
                    return false;
                }
                TzTakenOffEntry entry;
                // Fills the rejection part of the entry through its base type; the molds are then
                // copied while the load still exists, before the erase below.
                static_cast<TzStoredPlanRejection&>(entry) = rejection;
                entry.molds = load->molds;
                result.takenOff.push_back(std::move(entry));
                // The erase returns the load that follows, so the loop must not advance the
                // iterator as well.
                load = plan.loads.erase(load);
            }
        }
    }
    return true;
}

}  // namespace

// Takes the position from the load, so the rejection stays valid after the load is changed or
// erased.
TzStoredPlanRejection gStoredPlanRejection(const TzStoredPlanLoadEntry& load, std::wstring reasonCode,
                                           std::wstring message, TzBoxedSharingExplanation sharing) {
    TzStoredPlanRejection rejection;
    rejection.date = load.date;
    rejection.machineId = load.machineId;
    rejection.armId = load.armId;
    rejection.cycleIndex = load.cycleIndex;
    rejection.reasonCode = std::move(reasonCode);
    rejection.message = std::move(message);
    rejection.sharing = std::move(sharing);
    return rejection;
}

// Scans the protection's lines on each call, so callers that need the answer repeatedly, such as a
// sort, should compute it once per load.
bool qStoredLoadProtected(const std::vector<TzProductionLogLine>& protection, const TzStoredPlanLoadEntry& load) {
    return gLogLineAtPosition(protection, load.date, load.machineId, load.armId, load.cycleIndex) != nullptr;
}

void oRefuseStoredPlan(TzResult& result, TzStoredPlanRejection rejection, const TzProductionLogLine* line,
                       const std::vector<TzProductionLogLine>& protection) {
    // Works only for a rejection that names a real arm cycle; one for a whole machine day needs
    // its line from the caller. When the lookup finds nothing either, the message stays without a
    // prefix.
    if (line == nullptr) {
        line =
            gLogLineAtPosition(protection, rejection.date, rejection.machineId, rejection.armId, rejection.cycleIndex);
    }
    if (line != nullptr) {
        rejection.message = (line->kind == L"cycles" ? L"Report " : L"Dispatch ") + line->lineId +
                            L" protects this position. " + rejection.message;
    }
    result.qStoredPlanRejected = true;
    result.storedPlanRejection = std::move(rejection);
    result.resultCode = TzResultCode::InvalidProblem;
}

// Molds and product starts must go together, or the load would keep starts of a mold it no longer
// carries. The id must not refer to a text inside this load, because erasing moves entries over it
// while it is still being compared.
void oRemoveLoadMold(TzStoredPlanLoadEntry& load, const std::wstring& moldId) {
    std::erase_if(load.molds, [&](const TzMoldQty& entry) { return entry.moldId == moldId; });
    std::erase_if(load.products, [&](const TzProductStarts& entry) { return entry.moldId == moldId; });
}

void oTakeOffLoadMold(TzStoredPlanLoadEntry& load, const std::wstring& moldId, const TzStoredPlanRejection& rejection,
                      std::vector<TzTakenOffEntry>& takenOff) {
    TzTakenOffEntry entry;
    static_cast<TzStoredPlanRejection&>(entry) = rejection;
    // Copies the entries before they are removed, quantities and copy names included, so the
    // record shows what the load lost. A mold can stand in more than one entry, hence no early
    // exit.
    for (const TzMoldQty& mold : load.molds) {
        if (mold.moldId == moldId) entry.molds.push_back(mold);
    }
    takenOff.push_back(std::move(entry));
    oRemoveLoadMold(load, moldId);
}

bool qCrewReleaseCoveredByDispatch(const TzCrewRelease& release, const std::vector<TzProductionLogLine>& protection,
                                   const std::vector<TzProductionLogLine>& logLines) {
    const std::wstring key = gCrewReleaseKey(release);
    // The first test: any protecting line, whatever its kind, that carries a removal with the
    // release's key covers it.
    for (const TzProductionLogLine& line : protection) {
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals) {
            if (gCrewReleaseKey(removal) == key) return true;
        }
    }
    // A removal after cycle n belongs to cycle n; one before the shift to the first cycle.
    const TzProductionLogLine* holder = gLogLineAtPosition(protection, release.date, release.machineId,
                                                           release.carrierId, std::max(release.afterCycle, 1));
    // A position held by a cycle report does not displace a stored release; only a dispatch does.
    if (holder == nullptr || holder->kind != L"dispatch") return false;
    // Searches the log lines rather than the protection. If a dispatch line there records this
    // very removal, the release is kept although a dispatch holds its position.
    for (const TzProductionLogLine& line : logLines) {
        if (line.kind != L"dispatch") continue;
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals) {
            if (qSameCrewRelease(removal, release)) return false;
        }
    }
    return true;
}

void oReconcileStoredPlanWithProtection(TzStoredPlan& plan, std::vector<TzProductionLogLine>& protection,
                                        const std::vector<TzProductionLogLine>& logLines,
                                        TzFactoryScheduleCand& candidate) {
    // Both removals need the full protection, past lines included, so they must come before the
    // lines are split by date below.
    std::erase_if(plan.loads,
                  [&](const TzStoredPlanLoadEntry& load) { return qStoredLoadProtected(protection, load); });
    std::erase_if(plan.crewReleases, [&](const TzCrewRelease& release) {
        return qCrewReleaseCoveredByDispatch(release, protection, logLines);
    });
    std::vector<TzProductionLogLine> kept;
    for (TzProductionLogLine& line : protection) {
        if (!(line.date < plan.firstDate)) {
            kept.push_back(std::move(line));
            continue;
        }
        // Past lines leave the protection, so their loads and positions are copied to the
        // candidate here. A position keeps its cycle count, so a long reported run stays one
        // entry.
        candidate.storedLoads.insert(candidate.storedLoads.end(), line.loads.begin(), line.loads.end());
        for (const TzDispatchPosition& position : line.positions) {
            candidate.pastProtectedPositions.push_back(
                {line.date, line.machineId, position.armId, position.cycleIndex, line.lineId, position.cycleCount});
        }
    }
    protection = std::move(kept);
    candidate.dispatchLines = protection;
}

// Nothing is checked for duplicates, so stored loads at protected positions must have left the
// plan first, as oReconcileStoredPlanWithProtection sees to.
void oAddProtectionFacts(TzStoredPlan& plan, const std::vector<TzProductionLogLine>& protection) {
    // The plan's list is exact-sized when read; appending line by line would grow it by doubling.
    std::size_t loads = plan.loads.size();
    for (const TzProductionLogLine& line : protection) loads += line.loads.size();
    plan.loads.reserve(loads);
    for (const TzProductionLogLine& line : protection) {
        plan.loads.insert(plan.loads.end(), line.loads.begin(), line.loads.end());
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals) {
            plan.crewReleases.push_back(static_cast<const TzCrewRelease&>(removal));
        }
    }
}

bool qCheckDispatchedPositions(TzResult& result, TzStoredPlan& plan, const TzProblem& problem,
                               const std::vector<TzProductionLogLine>& protection,
                               const std::vector<TzProductionLogLine>& logLines, bool qTakeOff) {
    // The first failing check ends the chain, so the result holds one rejection. The only check
    // that changes the plan runs last, so a refusal by the first two leaves its loads untouched.
    return qCheckDispatchesHavePositions(result, plan, protection, logLines) &&
           qCheckDispatchedMachineDays(result, problem, protection) &&
           qCheckLoadsAfterDispatchedRemovals(result, plan, protection, qTakeOff);
}

std::vector<TzStoredPlanLoadEntry> gSortedStoredLoads(std::vector<TzStoredPlanLoadEntry> loads,
                                                      const std::vector<TzProductionLogLine>& protection) {
    std::vector<std::pair<bool, TzStoredPlanLoadEntry*>> keyed;
    keyed.reserve(loads.size());
    // False sorts before true, so the flag is negated to bring protected loads to the front. The
    // pointers stay valid because the list is not resized until the loads have been moved out.
    for (TzStoredPlanLoadEntry& load : loads) keyed.emplace_back(!qStoredLoadProtected(protection, load), &load);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const TzStoredPlanLoadEntry& x = *a.second;
        const TzStoredPlanLoadEntry& y = *b.second;
        return std::tie(a.first, x.date, x.machineId, x.armId, x.cycleIndex) <
               std::tie(b.first, y.date, y.machineId, y.armId, y.cycleIndex);
    });
    std::vector<TzStoredPlanLoadEntry> sorted;
    sorted.reserve(keyed.size());
    for (const auto& [unprotected, load] : keyed) sorted.push_back(std::move(*load));
    return sorted;
}

TzDispatchedCopies gDispatchedCopies(const std::vector<TzProductionLogLine>& protection) {
    TzDispatchedCopies copies;
    for (const TzProductionLogLine& line : protection) {
        for (const TzStoredPlanLoadEntry& load : line.loads) {
            for (const TzMoldQty& mold : load.molds) {
                for (const std::wstring& copy : mold.moldInstanceIds) {
                    // One copy may be named by several loads of a date, so each is added; a
                    // multimap keeps equal keys in the order of insertion.
                    copies.emplace(std::make_pair(load.date, copy),
                                   TzDispatchedCopyHolder{load.machineId, load.armId, load.cycleIndex});
                }
            }
        }
    }
    return copies;
}

void oTakeOffHeldCopies(TzStoredPlanLoadEntry& load, const TzDispatchedCopies& copies, std::int32_t transferLagSlots,
                        std::vector<TzTakenOffEntry>& takenOff) {
    if (copies.empty()) return;
    // Works from a copy of the entries, because taking a mold off erases from the load's own list
    // and would invalidate both the loop and the mold id passed along.
    const std::vector<TzMoldQty> entries = load.molds;
    for (const TzMoldQty& entry : entries) {
        // An earlier entry of the same mold took all of its entries off already.
        if (std::none_of(load.molds.begin(), load.molds.end(),
                         [&](const TzMoldQty& mold) { return mold.moldId == entry.moldId; })) {
            continue;
        }
        bool qTaken = false;
        for (const std::wstring& copy : entry.moldInstanceIds) {
            const auto [first, last] = copies.equal_range({load.date, copy});
            for (auto it = first; it != last; ++it) {
                const TzDispatchedCopyHolder& holder = it->second;
                // The arm is not compared here, so a load whose own copies are in the index would
                // match itself.
                const bool qSameCycle = holder.cycleIndex == load.cycleIndex;
                // With a lag of 2, a load in cycle 5 conflicts with a holder on another arm in
                // cycle 7, as 5 + 2 >= 7, but not with one in cycle 8. A later use on the same arm
                // needs no transfer and is allowed.
                const bool qNeededLater = holder.cycleIndex > load.cycleIndex &&
                                          (holder.machineId != load.machineId || holder.armId != load.armId) &&
                                          std::int64_t{load.cycleIndex} + transferLagSlots >= holder.cycleIndex;
                if (!qSameCycle && !qNeededLater) continue;
                std::wstring message = L"No free copy of " + entry.moldId + L" on " + load.date + L", cycle " +
                                       gDecimalText(load.cycleIndex) + L": " + copy +
                                       (qSameCycle ? L" is still mounted on " : L" is needed on ") + holder.machineId +
                                       L" arm " + holder.armId + L" in cycle " + gDecimalText(holder.cycleIndex) + L".";
                oTakeOffLoadMold(load, entry.moldId, gStoredPlanRejection(load, L"mold_copy_held", std::move(message)),
                                 takenOff);
                qTaken = true;
                break;
            }
            // One held copy takes off the whole mold, so its remaining copies need no look.
            if (qTaken) break;
        }
    }
}
