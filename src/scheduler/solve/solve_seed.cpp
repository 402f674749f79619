/*
 * Turns a stored candidate into the floor a solve plans around, and checks that floor's mold
 * removals against the loads left on it. gSolveSeed walks the dispatch lines, and the first line
 * of each configured machine day copies that day, replaces its releases and strips the loads no
 * line dispatched. Layout records are picked only after that, because they are matched against the
 * stripped days. gUnsupportedDispatchRemoval then reads the finished seed: for each release it
 * looks back for the arm's last load, and turns to the carried openings only when there is none.
 */
#include "scheduler/solve/solve_seed.h"

#include <algorithm>
#include <map>
#include <vector>

#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/solve/machine_day_from_cand.h"
#include "scheduler/timing/carried_openings.h"

namespace {

bool qSeedPositionDispatched(const TzFactoryScheduleCand& stored, const TzMachineDay& day, const std::wstring& armId,
                 std::int32_t cycleIndex) {
    return gLogLineAtPosition(stored.dispatchLines, day.date, day.machineId, armId, cycleIndex) != nullptr;
}

// A day without available arms or without cycle slots counts as fully dispatched.
bool qFullyDispatched(const TzFactoryScheduleCand& stored, const TzMachineDayConfig& config) {
    for (const TzMachineArm& arm : config.arms) {
        // An arm that is not available needs no lines. With two available arms and three cycle
        // slots, six positions must each have a line, and the first one missing settles the
        // answer.
        if (!arm.qAvailable) continue;
        for (std::int32_t c = 1; c <= config.cycleSlotCount; ++c)
            if (gLogLineAtPosition(stored.dispatchLines, config.date, config.machineId, arm.armId, c) == nullptr)
                return false;
    }
    return true;
}

// Returns a copy, so the caller can strip loads from it while the stored candidate stays whole.
// When the stored candidate has no such day, the line still gets one, built from the
// configuration.
TzMachineDay gStoredMachineDay(const TzFactoryScheduleCand& stored, const TzMachineDayConfig& config,
                               const TzProductionLogLine& line) {
    for (const TzMachineDay& day : stored.machineDays)
        if (day.date == line.date && day.machineId == line.machineId) return day;
    return gConfiguredMachineDay(config, L"|stored");
}

// The candidate's releases on the line's machine day that a mold removal of some dispatch names.
std::vector<TzCrewRelease> gDispatchedReleases(const TzFactoryScheduleCand& stored, const TzProductionLogLine& line) {
    // Keys are gathered from the removals of every dispatch line, not just those of this machine
    // day; the date and machine are tested on the release below.
    std::set<std::wstring> removalKeys;
    for (const TzProductionLogLine& dispatch : stored.dispatchLines)
        for (const TzDispatchMoldRemoval& removal : dispatch.moldRemovals) removalKeys.insert(gCrewReleaseKey(removal));
    std::vector<TzCrewRelease> releases;
    for (const TzCrewRelease& release : stored.crewReleases)
        if (release.date == line.date && release.machineId == line.machineId &&
            removalKeys.contains(gCrewReleaseKey(release)))
            releases.push_back(release);
    return releases;
}

// A layout is kept only while a load that survived the stripping has its date, cycle and arm, so
// the seed holds no record of a load it dropped.
bool qSeededLoadHasLayout(const std::vector<TzMachineDay>& seeded, const TzArmCycleLayout& layout) {
    for (const TzMachineDay& day : seeded) {
        if (day.date != layout.date) continue;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            if (slot.cycleIndex != layout.cycleIndex) continue;
            if (std::any_of(slot.armLoads.begin(), slot.armLoads.end(),
                            [&](const TzArmLoad& load) { return load.arm == layout.arm; }))
                return true;
        }
    }
    return false;
}

// The cycle of the arm's last load with molds up to `cycle` on the day, 0 when there is none,
// and whether that load holds the copy. A later slot of one index replaces an earlier one, as
// the plates read them.
std::pair<std::int32_t, bool> gLastLoadHolding(const TzMachineDay& day, const std::wstring& armId, std::int32_t cycle,
                                               const std::wstring& instanceId) {
    // The map orders the slots by cycle whatever their order in the day, which the backward walk
    // below relies on. Indexes below 1 are left out, so a returned 0 can only mean that no load
    // was found.
    std::map<std::int32_t, const TzCycleSlot*> slotsByCycle;
    for (const TzCycleSlot& slot : day.cycleSlots)
        if (slot.cycleIndex >= 1 && slot.cycleIndex <= cycle) slotsByCycle[slot.cycleIndex] = &slot;
    for (auto slot = slotsByCycle.rbegin(); slot != slotsByCycle.rend(); ++slot) {
        bool qLoaded = false;
        bool qHolds = false;
        for (const TzArmLoad& load : slot->second->armLoads) {
            if (load.armId != armId) continue;
            for (const TzMoldQty& mold : load.moldQtys) {
                // Set only inside the mold loop: a load without molds counts as idle, and the walk
                // goes on to an earlier cycle.
                qLoaded = true;
                const std::vector<std::wstring>& ids = mold.moldInstanceIds;
                qHolds = qHolds || std::find(ids.begin(), ids.end(), instanceId) != ids.end();
            }
        }
        // The latest loaded cycle decides alone. With loads in cycles 2 and 4 and a limit of 5, a
        // copy held only in cycle 2 gives {4, false}.
        if (qLoaded) return {slot->first, qHolds};
    }
    return {0, false};
}

// The arm opens the release's date with its copy mounted, the date being the carry's next one.
bool qOpensWithCopy(const TzProblem& problem, const TzTimelineCarry& carry, const TzCrewRelease& release) {
    // The carry describes the openings of its next date only, so a release on another date cannot
    // be confirmed from it.
    if (release.date != carry.nextDate) return false;
    const TzCarriedOpenings openings = gReconcileTimelineOpenings(problem, release.date, carry.openings);
    const auto opening = openings.carriers.find({release.machineId, release.carrierId});
    // An arm with no opening, or one whose mounted molds are not known, does not count as holding
    // the copy.
    if (opening == openings.carriers.end() || !opening->second.mountedKnown) return false;
    const std::vector<TzMoldCopy>& copies = opening->second.mountedCopies;
    return std::any_of(copies.begin(), copies.end(),
                       [&](const TzMoldCopy& copy) { return copy.instanceId.gText() == release.moldInstanceId; });
}

const TzProductionLogLine* gRemovingLine(const std::vector<TzProductionLogLine>& lines, const TzCrewRelease& release) {
    const std::wstring key = gCrewReleaseKey(release);
    for (const TzProductionLogLine& line : lines)
        for (const TzDispatchMoldRemoval& removal : line.moldRemovals)
            if (gCrewReleaseKey(removal) == key) return &line;
    return nullptr;
}

}  // namespace

TzSolveSeed gSolveSeed(const TzProblem& problem, const TzFactoryScheduleCand* storedCand) {
    TzSolveSeed seed;
    if (storedCand == nullptr) return seed;
    const TzFactoryScheduleCand& stored = *storedCand;
    TzFactoryScheduleCand& cand = seed.seedCand;
    cand.storedLoads = stored.storedLoads;
    cand.pastProtectedPositions = stored.pastProtectedPositions;
    cand.dispatchLines = stored.dispatchLines;
    for (const TzProductionLogLine& line : stored.dispatchLines) {
        const TzMachineDayKey key{line.date, line.machineId};
        // Several lines of one machine day seed it once. The first can do the work for all, since
        // the helpers below read the whole list of dispatch lines.
        if (seed.dispatchedMachineDays.contains(key)) continue;
        // A dispatch of a machine day the problem does not configure has nothing to seed.
        const TzMachineDayConfig* config = gMachineDayConfig(problem, line.date, line.machineId);
        if (config == nullptr) continue;
        // Inserted only after the configuration is found, so this set names exactly the days
        // pushed into the seed candidate.
        seed.dispatchedMachineDays.insert(key);
        TzMachineDay day = gStoredMachineDay(stored, *config, line);
        // Overwrites whatever releases the copied day carried; those that no dispatch names drop
        // out here.
        day.crewReleases = gDispatchedReleases(stored, line);
        // Only loads are erased, so a slot stays in the day even when it ends up empty. If arms A
        // and B are loaded in cycle 1 and only A has a line, the slot keeps A's load alone.
        for (TzCycleSlot& slot : day.cycleSlots)
            std::erase_if(slot.armLoads,
                          [&](const TzArmLoad& load) { return !qSeedPositionDispatched(stored, day, load.armId, slot.cycleIndex); });
        // Judged from the configuration and the lines, not from the loads kept in the day.
        if (qFullyDispatched(stored, *config)) seed.fullyDispatchedMachineDays.insert({config->date, config->machineId});
        cand.machineDays.push_back(std::move(day));
    }
    if (stored.dispatchLines.empty()) return seed;
    for (const TzArmCycleLayout& layout : stored.armCycleLayouts)
        if (qSeededLoadHasLayout(cand.machineDays, layout)) cand.armCycleLayouts.push_back(layout);
    return seed;
}

std::optional<TzDiagnostic> gUnsupportedDispatchRemoval(const TzProblem& problem, const TzSolveSeed& seed,
                                                        const TzTimelineCarry& carry) {
    const std::vector<TzProductionLogLine>& lines = seed.seedCand.dispatchLines;
    for (const TzMachineDay& day : seed.seedCand.machineDays) {
        for (const TzCrewRelease& release : day.crewReleases) {
            // A release before the first cycle has no earlier load on its day to be checked
            // against, so it is passed over.
            if (release.afterCycle < 1) continue;
            const auto [cycle, qHolds] =
                gLastLoadHolding(day, release.carrierId, release.afterCycle, release.moldInstanceId);
            // A load holding the copy in cycle 2 supports a removal after cycle 3. If that load
            // lacks the copy, the removal is unsupported even when the arm opened the day with it,
            // because the opening counts only when no load was found.
            if (qHolds || (cycle == 0 && qOpensWithCopy(problem, carry, release))) continue;
            // gSolveSeed keeps only releases that some removal names, so its seeds always yield a
            // line here; the release key stands in for the line id otherwise.
            const TzProductionLogLine* line = gRemovingLine(lines, release);
            std::wstring message = L"log line " + (line != nullptr ? line->lineId : gCrewReleaseKey(release)) +
                                   L" removes " + release.moldInstanceId + L" from " + release.machineId + L" arm " +
                                   release.carrierId + L" after cycle " + std::to_wstring(release.afterCycle);
            message += cycle == 0 ? L", but no load is dispatched on that arm up to that cycle to put it there"
                                  : L", but the arm's last dispatched load up to that cycle, in cycle " +
                                        std::to_wstring(cycle) + L", does not hold it";
            return TzDiagnostic{std::wstring(kUnsupportedDispatchRemovalCode), message,
                                release.date + L"|" + release.machineId + L"|" + release.carrierId + L"|" +
                                    release.moldInstanceId,
                                {}};
        }
    }
    return std::nullopt;
}
