#include "scheduler/plans/reopened_crew_releases.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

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

// What the checks of a plan's crew releases look up, made once for all of them: a search of the
// problem for every release grew with the releases times the machine days.
struct TzReleaseChecks {
    std::set<std::wstring_view> configuredDates;
    // (machine id, carrier id) of every carrier that a topology or a machine-day configuration
    // declares.
    std::set<std::pair<std::wstring_view, std::wstring_view>> declaredCarriers;
    std::set<std::wstring> seenKeys;

    explicit TzReleaseChecks(const TzProblem& problem) {
        for (const TzMachineTopology& topology : problem.machineTopologies)
            for (const std::wstring& carrierId : topology.carrierIds)
                declaredCarriers.emplace(topology.machineId, carrierId);
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            configuredDates.insert(config.date);
            for (const TzMachineArm& arm : config.arms) declaredCarriers.emplace(config.machineId, arm.armId);
        }
    }
};

bool qOwnerDeclared(const TzProblem& problem, const TzReleaseChecks& checks, const TzCrewRelease& release) {
    if (checks.declaredCarriers.contains({release.machineId, release.carrierId})) return true;
    const TqMachine* machine = problem.factory.machineManager.gMachine(release.machineId);
    return machine != nullptr && machine->gFindArm(release.carrierId) != nullptr;
}

// The message of the first check the release fails, empty when it passes.
std::wstring gReleaseFault(const TzProblem& problem, TzReleaseChecks& checks, const TzCrewRelease& release) {
    const bool qNewKey = checks.seenKeys.insert(gCrewReleaseKey(release)).second;
    const bool qDateConfigured = checks.configuredDates.contains(release.date);
    if (!qNewKey || problem.factory.moldManager.giTqMold(release.moldInstanceId) < 0 || !qDateConfigured) {
        return L"The crew release has a duplicate or unknown date or copy.";
    }
    if (!qOwnerDeclared(problem, checks, release)) return L"The crew release names an owner the factory does not declare.";
    return {};
}

// The first line of the protection that records each release's removal, by release key: a search
// of the protection for every release grew with the releases times the lines.
class TzRecordingLines {
public:
    explicit TzRecordingLines(const std::vector<TzProductionLogLine>& protection) {
        for (const TzProductionLogLine& line : protection)
            for (const TzDispatchMoldRemoval& removal : line.moldRemovals) first_.emplace(gCrewReleaseKey(removal), &line);
    }
    // What gProtectingLineRecordingRelease answers.
    const TzProductionLogLine* gLine(const TzCrewRelease& release) const {
        const auto found = first_.find(gCrewReleaseKey(release));
        return found == first_.end() ? nullptr : found->second;
    }

private:
    std::map<std::wstring, const TzProductionLogLine*> first_;
};

// The places of the releases by date, each date's in list order.
std::map<std::wstring_view, std::vector<std::size_t>> gReleasesByDate(const std::vector<TzCrewRelease>& releases) {
    std::map<std::wstring_view, std::vector<std::size_t>> byDate;
    for (std::size_t i = 0; i < releases.size(); ++i) byDate[releases[i].date].push_back(i);
    return byDate;
}

const std::vector<std::size_t>& gReleasesOf(const std::map<std::wstring_view, std::vector<std::size_t>>& byDate,
                                            const std::wstring& date) {
    static const std::vector<std::size_t> none;
    const auto found = byDate.find(date);
    return found == byDate.end() ? none : found->second;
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
    if (releases.empty()) return true;
    const TzRecordingLines recording(protection);
    // A copy's releases are checked in cycle order, so that of two releases of one copy from one
    // arm on one date the later is the duplicate, as listed or not; those that pass keep the
    // plan's order.
    std::vector<bool> qPassed(releases.size(), false);
    TzReleaseChecks checks(problem);
    for (const std::size_t i : gCrewReleasesInCycleOrder(releases)) {
        const TzCrewRelease& release = releases[i];
        const std::wstring fault = gReleaseFault(problem, checks, release);
        if (fault.empty()) {
            qPassed[i] = true;
            continue;
        }
        const TzProductionLogLine* line = recording.gLine(release);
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
    // carries the openings into the next date reads the candidate's releases: the walk reads the
    // releases appended to the candidate before each date it projects.
    const std::map<std::wstring_view, std::vector<std::size_t>> validByDate = gReleasesByDate(valid);
    std::set<std::wstring> droppedKeys;
    TzTimelineDateWalker walker(problem, candidate);
    std::vector<TzMachineTimeline> timelines;  // of one date at a time, not read
    bool qRefused = false;
    const auto oKeepReleases = [&](const TzCarriedOpenings& openings, const TzMountedCopyIndex& copies) {
        for (const std::size_t i : gReleasesOf(validByDate, openings.date)) {
            const TzCrewRelease& release = valid[i];
            const bool qKept = release.afterCycle != 0 ||
                               qCrewReleaseOpeningVerifiable(problem, release, &openings) ||
                               !qCrewReleaseOpeningContradicted(release, openings, &copies);
            if (qKept) {
                candidate.crewReleases.push_back(release);
                continue;
            }
            const std::wstring key = gCrewReleaseKey(release);
            const TzProductionLogLine* line = recording.gLine(release);
            if (!qTakeOff || line != nullptr) {
                oRefuseStoredPlan(result, gContradictedReleaseRejection(release), line, protection);
                qRefused = true;
                return false;
            }
            droppedKeys.insert(key);
            result.takenOff.push_back(gDroppedReleaseEntry(release));
        }
        return true;
    };
    while (!walker.qDone()) {
        walker.oProjectNextInto(timelines, oKeepReleases);
        if (qRefused) return false;
        timelines.clear();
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
    // A date reads its own releases alone, so the releases contradicted on a date leave the
    // candidate once the walk is over (or stops), dropped in the order the walk found them.
    const TzRecordingLines recording(candidate.dispatchLines);
    const std::map<std::wstring_view, std::vector<std::size_t>> byDate = gReleasesByDate(candidate.crewReleases);
    std::vector<std::size_t> contradicted;
    std::size_t beforeDate = 0;  // the contradicted releases of the dates before the walked one
    const auto oTakeOut = [&](std::size_t count) {
        std::vector<bool> qOut(candidate.crewReleases.size(), false);
        for (std::size_t k = 0; k < count; ++k) {
            qOut[contradicted[k]] = true;
            drop.dropped.push_back(candidate.crewReleases[contradicted[k]]);
        }
        std::vector<TzCrewRelease> kept;
        for (std::size_t i = 0; i < candidate.crewReleases.size(); ++i)
            if (!qOut[i]) kept.push_back(std::move(candidate.crewReleases[i]));
        candidate.crewReleases = std::move(kept);
    };
    TzTimelineDateWalker walker(problem, candidate);
    std::vector<TzMachineTimeline> timelines;  // of one date at a time, not read
    bool qRecorded = false;
    const auto oFindContradicted = [&](const TzCarriedOpenings& openings, const TzMountedCopyIndex& copies) {
        beforeDate = contradicted.size();
        for (const std::size_t i : gReleasesOf(byDate, openings.date)) {
            const TzCrewRelease& release = candidate.crewReleases[i];
            if (release.afterCycle != 0 || !qCrewReleaseOpeningContradicted(release, openings, &copies)) continue;
            if (const TzProductionLogLine* line = recording.gLine(release)) {
                drop.recorded = release;
                drop.recordingLine = line;
                qRecorded = true;
                return false;
            }
            contradicted.push_back(i);
        }
        return true;
    };
    while (!walker.qDone()) {
        walker.oProjectNextInto(timelines, {}, oFindContradicted);
        if (qRecorded) {
            oTakeOut(beforeDate);
            return drop;
        }
        timelines.clear();
    }
    if (!contradicted.empty()) oTakeOut(contradicted.size());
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
