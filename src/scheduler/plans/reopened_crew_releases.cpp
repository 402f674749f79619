#include "scheduler/plans/reopened_crew_releases.h"

#include <algorithm>
#include <set>

#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/dispatched_positions.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/timeline_dates.h"

namespace {

TzStoredPlanRejection gReleaseRejection(const TzCrewRelease& release, std::int32_t cycleIndex, std::wstring message) {
    TzStoredPlanRejection rejection;
    rejection.date = release.date;
    rejection.machineId = release.machineId;
    rejection.armId = release.carrierId;
    rejection.cycleIndex = cycleIndex;
    rejection.reasonCode = L"stored_crew_release_invalid";
    rejection.message = std::move(message);
    return rejection;
}

bool qOwnerDeclared(const TzProblem& problem, const TzCrewRelease& release) {
    for (const TzMachineTopology& topology : problem.machineTopologies) {
        if (topology.machineId != release.machineId) continue;
        if (std::find(topology.carrierIds.begin(), topology.carrierIds.end(), release.carrierId) !=
            topology.carrierIds.end()) {
            return true;
        }
    }
    const TqMachine* machine = problem.factory.machineManager.gMachine(release.machineId);
    if (machine != nullptr && machine->gFindArm(release.carrierId) != nullptr) return true;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (config.machineId != release.machineId) continue;
        for (const TzMachineArm& arm : config.arms) {
            if (arm.armId == release.carrierId) return true;
        }
    }
    return false;
}

// The message of the first check the release fails, empty when it passes.
std::wstring gReleaseFault(const TzProblem& problem, const TzCrewRelease& release, std::set<std::wstring>& seenKeys) {
    const bool qNewKey = seenKeys.insert(gCrewReleaseKey(release)).second;
    const bool qDateConfigured =
        std::any_of(problem.machineDayConfigs.begin(), problem.machineDayConfigs.end(),
                    [&](const TzMachineDayConfig& config) { return config.date == release.date; });
    if (!qNewKey || problem.factory.moldManager.giTqMold(release.moldInstanceId) < 0 || !qDateConfigured) {
        return L"The crew release has a duplicate or unknown date or copy.";
    }
    if (!qOwnerDeclared(problem, release)) return L"The crew release names an owner the factory does not declare.";
    return {};
}

TzStoredPlanRejection gContradictedReleaseRejection(const TzCrewRelease& release) {
    return gReleaseRejection(release, 0, L"The crew release contradicts this date's known opening.");
}

TzTakenOffEntry gDroppedReleaseEntry(const TzCrewRelease& release) {
    TzTakenOffEntry entry;
    entry.date = release.date;
    entry.machineId = release.machineId;
    entry.armId = release.carrierId;
    entry.cycleIndex = 0;
    entry.reasonCode = L"stored_crew_release_dropped";
    entry.message = L"The planned removal of " + release.moldInstanceId + L" from " + release.machineId + L" arm " +
                    release.carrierId + L" before the shift on " + release.date + L" is dropped.";
    return entry;
}

}  // namespace

bool qPlaceReopenedCrewReleases(TzResult& result, TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                const std::vector<TzCrewRelease>& releases,
                                const std::vector<TzProductionLogLine>& protection, bool qTakeOff) {
    // A copy's releases are checked in cycle order, so that of two releases of one copy from one
    // arm on one date the later is the duplicate, as listed or not; those that pass keep the
    // plan's order.
    std::vector<bool> qPassed(releases.size(), false);
    std::set<std::wstring> seenKeys;
    for (const std::size_t i : gCrewReleasesInCycleOrder(releases)) {
        const TzCrewRelease& release = releases[i];
        const std::wstring fault = gReleaseFault(problem, release, seenKeys);
        if (fault.empty()) {
            qPassed[i] = true;
            continue;
        }
        const TzProductionLogLine* line = gProtectingLineRecordingRelease(protection, release);
        if (!qTakeOff || line != nullptr) {
            oRefuseStoredPlan(result, gReleaseRejection(release, release.afterCycle, fault), line, protection);
            return false;
        }
    }
    std::vector<TzCrewRelease> valid;
    for (std::size_t i = 0; i < releases.size(); ++i)
        if (qPassed[i]) valid.push_back(releases[i]);
    if (valid.empty()) return true;

    // Each date sees the releases kept on earlier dates and on itself, since the projection that
    // carries the openings into the next date reads the candidate's releases.
    std::set<std::wstring> droppedKeys;
    TzTimelineCarry carry = TzTimelineDateWalker(problem, candidate).gCarry();
    while (!carry.nextDate.empty()) {
        const TzTimelineDateContext context = TzTimelineDateWalker(problem, candidate, carry).gPrepareNext();
        for (const TzCrewRelease& release : valid) {
            if (release.date != context.date) continue;
            const bool qKept = release.afterCycle != 0 ||
                               qCrewReleaseOpeningVerifiable(problem, release, &context.openings) ||
                               !qCrewReleaseOpeningContradicted(release, context.openings);
            if (qKept) {
                candidate.crewReleases.push_back(release);
                continue;
            }
            const std::wstring key = gCrewReleaseKey(release);
            const TzProductionLogLine* line = gProtectingLineRecordingRelease(protection, release);
            if (!qTakeOff || line != nullptr) {
                oRefuseStoredPlan(result, gContradictedReleaseRejection(release), line, protection);
                return false;
            }
            droppedKeys.insert(key);
            result.takenOff.push_back(gDroppedReleaseEntry(release));
        }
        TzTimelineDateWalker projector(problem, candidate, carry);
        projector.gProjectPrepared(projector.gPrepareNext());
        carry = projector.gCarry();
    }
    std::erase_if(valid, [&](const TzCrewRelease& release) { return droppedKeys.count(gCrewReleaseKey(release)) > 0; });
    candidate.crewReleases = std::move(valid);
    return true;
}

bool qVerifyDispatchedRemovals(TzResult& result, const TzFactoryScheduleCand& candidate,
                               const std::vector<TzProductionLogLine>& protection) {
    for (const TzProductionLogLine& line : protection) {
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals) {
            const std::wstring reference =
                removal.date + L"|" + removal.machineId + L"|" + removal.carrierId + L"|" + removal.moldInstanceId;
            for (const TzMachineTimeline& timeline : candidate.timelines) {
                for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics) {
                    if (diagnostic.code != L"CREW_RELEASE_UNVERIFIED" || diagnostic.reference != reference) continue;
                    oRefuseStoredPlan(result, gReleaseRejection(removal, removal.afterCycle, diagnostic.message), &line,
                                      protection);
                    return false;
                }
            }
        }
    }
    return true;
}

TzContradictedReleaseDrop gDropContradictedOpeningReleases(TzFactoryScheduleCand& candidate, const TzProblem& problem) {
    TzContradictedReleaseDrop drop;
    if (candidate.crewReleases.empty()) return drop;
    TzTimelineDateWalker walker(problem, candidate);
    while (!walker.qDone()) {
        const TzTimelineDateContext context = walker.gPrepareNext();
        std::vector<bool> contradicted(candidate.crewReleases.size(), false);
        bool qAny = false;
        for (std::size_t i = 0; i < candidate.crewReleases.size(); ++i) {
            const TzCrewRelease& release = candidate.crewReleases[i];
            if (release.date != context.date || release.afterCycle != 0 ||
                !qCrewReleaseOpeningContradicted(release, context.openings))
                continue;
            if (const TzProductionLogLine* line = gProtectingLineRecordingRelease(candidate.dispatchLines, release)) {
                drop.recorded = release;
                drop.recordingLine = line;
                return drop;
            }
            contradicted[i] = true;
            qAny = true;
        }
        if (qAny) {
            std::vector<TzCrewRelease> kept;
            for (std::size_t i = 0; i < candidate.crewReleases.size(); ++i)
                (contradicted[i] ? drop.dropped : kept).push_back(std::move(candidate.crewReleases[i]));
            candidate.crewReleases = std::move(kept);
        }
        walker.gProjectPrepared(context);
    }
    return drop;
}

bool qDropReleasesContradictedByGivenCopies(TzResult& result, TzFactoryScheduleCand& candidate,
                                            const TzProblem& problem,
                                            const std::vector<TzProductionLogLine>& protection,
                                            std::vector<TzTakenOffEntry>& dropped) {
    const TzContradictedReleaseDrop drop = gDropContradictedOpeningReleases(candidate, problem);
    if (drop.recorded) {
        oRefuseStoredPlan(result, gContradictedReleaseRejection(*drop.recorded), drop.recordingLine, protection);
        return false;
    }
    for (const TzCrewRelease& release : drop.dropped) dropped.push_back(gDroppedReleaseEntry(release));
    if (!drop.dropped.empty()) oRefreshScheduleViews(candidate, problem);
    return true;
}

std::vector<TzTakenOffEntry> gCopyRemovalEntries(const std::vector<TzCrewRelease>& plannedReleases) {
    std::vector<TzTakenOffEntry> entries;
    for (const TzCrewRelease& release : plannedReleases) {
        TzTakenOffEntry entry;
        entry.date = release.date;
        entry.machineId = release.machineId;
        entry.armId = release.carrierId;
        entry.cycleIndex = release.afterCycle;
        entry.reasonCode = L"EDIT_COPY_REMOVED";
        entry.message = gCopyRemovalSentence(release);
        entries.push_back(std::move(entry));
    }
    return entries;
}
