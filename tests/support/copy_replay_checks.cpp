/*
 * Replays each plan date on its own against three linked records: the copies on each carrier, the
 * carrier of each copy, and the first cycle in which a removed copy may mount again. Opening
 * releases come first, then the shots in cycle order with the crew releases due before each, and
 * last the comparison with the stated ends. A fault is noted as text and the replay goes on, so
 * one call can report several.
 */
#include "support/copy_replay_checks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "foundation/utf8.h"

namespace zarntest {
namespace {

using TqCarrier = std::pair<std::wstring, std::wstring>;

// Duplicate ids collapse here, so a caller that cares about repeats must also compare sizes.
std::set<std::wstring> gIdSet(const std::vector<TzMoldCopy>& copies) {
    std::set<std::wstring> ids;
    for (const TzMoldCopy& copy : copies) ids.insert(copy.instanceId);
    return ids;
}

// Reads the shot's source cycle unchecked, so the shot must have one; the result points into the
// candidate, or is null when no load matches date, machine, cycle and arm.
const TzArmLoad* gFindLoad(const TzFactoryScheduleCand& candidate, const TzAllocatedShot& shot) {
    for (const TzMachineDay& day : candidate.machineDays) {
        if (day.date != shot.date || day.machineId != shot.machineId) continue;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            if (slot.cycleIndex != shot.sourceCycle->cycleIndex) continue;
            for (const TzArmLoad& load : slot.armLoads)
                if (load.armId == shot.carrierId) return &load;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> gCopyReplayFaults(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const TzCopyAllocation& a) {
    std::vector<std::string> found;
    const auto fault = [&](const std::string& text) { found.push_back(text); };
    const TqMoldManager& manager = problem.factory.moldManager;
    const std::int64_t lag = problem.moldTransferLagSlots;
    std::set<std::wstring> dates;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) dates.insert(config.date);
    for (const std::wstring& date : dates) {
        // Where the sightings up to this date put each copy.
        std::map<TqCarrier, std::set<std::wstring>> on;
        // Lines apply in stored order: each takes its copies off every carrier, then replaces its
        // own carrier's whole set. If c1 is listed on A1 and later on A2, it ends on A2 alone.
        for (const TzMoldCopiesLine& line : problem.moldCopyLocations.moldCopiesLines) {
            if (line.date > date) continue;
            for (auto& [carrier, ids] : on)
                for (const TzMoldCopy& copy : line.copies) ids.erase(copy.instanceId);
            on[{line.machineId, line.armId}] = gIdSet(line.copies);
        }
        std::map<std::wstring, TqCarrier> where;
        for (const auto& [carrier, ids] : on)
            for (const std::wstring& id : ids) where[id] = carrier;
        // A copy with no entry has not been taken off on this date and meets no lag.
        std::map<std::wstring, std::int64_t> freeFrom;

        // Records the removal even after a fault, so that the later steps still have a state to
        // work from.
        const auto takeOff = [&](const TqCarrier& carrier, const std::wstring& id, std::int64_t from, const char* how) {
            if (!on[carrier].erase(id)) fault(gUtf8FromWide(id) + " " + how + " from a carrier that does not hold it");
            where.erase(id);
            freeFrom[id] = from;
        };

        // Must run before the opening releases below, since the stated opening still includes the
        // copies they take off. A carrier with no sighting has to open empty.
        for (const auto& [key, day] : a.carrierDays) {
            if (key.date != date) continue;
            if (gIdSet(day.mountedAtOpening) != on[{key.machineId, key.carrierId}])
                fault("opening of " + gUtf8FromWide(key.machineId + L"|" + key.carrierId) + " is not the sighted one");
        }
        // Free from cycle 1: no transfer lag is added to a release before the shift.
        for (const TzOpeningRelease& done : a.openingReleases)
            if (done.release.date == date)
                takeOff({done.release.machineId, done.release.carrierId}, done.copy.instanceId, 1, "released before the shift");

        std::vector<const TzAllocatedShot*> shots;
        std::vector<TzCrewRelease> releases;
        for (const auto& [key, day] : a.carrierDays) {
            if (key.date != date) continue;
            for (const TzAllocatedShot& shot : day.shots)
                if (shot.sourceCycle) shots.push_back(&shot);
            releases.insert(releases.end(), day.executedReleases.begin(), day.executedReleases.end());
        }
        // Within one cycle, machine and then carrier decide the order, so with no lag an earlier
        // carrier can hand a copy to a later one in that same cycle.
        std::sort(shots.begin(), shots.end(), [](const TzAllocatedShot* x, const TzAllocatedShot* y) {
            return std::tie(x->sourceCycle->cycleIndex, x->machineId, x->carrierId) <
                   std::tie(y->sourceCycle->cycleIndex, y->machineId, y->carrierId);
        });
        std::stable_sort(releases.begin(), releases.end(),
                         [](const TzCrewRelease& x, const TzCrewRelease& y) { return x.afterCycle < y.afterCycle; });
        std::size_t nextRelease = 0;
        // The position is kept between calls, so each release is carried out once. With a lag of
        // 1, a release after cycle 3 frees its copy from cycle 5, while a shot in cycle 3 frees it
        // from cycle 4.
        const auto releaseBefore = [&](std::int64_t cycle) {
            for (; nextRelease < releases.size() && releases[nextRelease].afterCycle < cycle; ++nextRelease) {
                const TzCrewRelease& r = releases[nextRelease];
                takeOff({r.machineId, r.carrierId}, r.moldInstanceId, r.afterCycle + 1 + lag, "released after a cycle");
            }
        };

        for (const TzAllocatedShot* shot : shots) {
            const std::int32_t cycle = shot->sourceCycle->cycleIndex;
            releaseBefore(cycle);
            const TqCarrier carrier{shot->machineId, shot->carrierId};
            const std::string at = gUtf8FromWide(shot->shotId) + ": ";
            // A copy of the set, not a reference, because takeOff erases from the carrier's own
            // set while this one is being looped over.
            const std::set<std::wstring> before = on[carrier];
            const std::set<std::wstring> after = gIdSet(shot->mountedAfter);
            if (shot->status != TzTimelineStatus::Complete) {
                if (after != before) fault(at + "an incomplete shot moved copies");
                continue;
            }
            const TzArmLoad* load = gFindLoad(candidate, *shot);
            if (load == nullptr) {
                fault(at + "no such load");
                continue;
            }
            std::map<std::wstring, std::int64_t> wanted, held;
            for (const TzMoldQty& q : load->moldQtys) {
                // Named copies count by their names and the stated quantity is then ignored;
                // entries of one mold add up.
                wanted[q.moldId] += q.moldInstanceIds.empty() ? q.qty : static_cast<std::int64_t>(q.moldInstanceIds.size());
                for (const std::wstring& name : q.moldInstanceIds)
                    if (!q.qAnyCopy && !gIdSet(shot->loadCopies).contains(name)) fault(at + "lacks required " + gUtf8FromWide(name));
            }
            // The held map never contains a zero, so a zero entry left here would make equal loads
            // compare as different.
            std::erase_if(wanted, [](const auto& entry) { return entry.second == 0; });
            for (const TzMoldCopy& copy : shot->loadCopies) ++held[copy.moldId];
            if (held != wanted) fault(at + "holds other quantities than its load");
            // The size check catches a copy listed twice: c1 and c1 give a set of one but a list
            // of two.
            if (gIdSet(shot->loadCopies) != after || shot->loadCopies.size() != after.size())
                fault(at + "mounts other copies than it holds");
            // Removals come before mounts, and each starts the copy's lag at this shot's cycle.
            for (const std::wstring& id : before)
                if (!after.contains(id)) takeOff(carrier, id, cycle + lag, "taken off");
            for (const std::wstring& id : after) {
                if (before.contains(id)) continue;
                if (where.contains(id)) fault(at + gUtf8FromWide(id) + " is still on " + gUtf8FromWide(where[id].first + L"|" + where[id].second));
                if (freeFrom.contains(id) && cycle < freeFrom[id]) fault(at + gUtf8FromWide(id) + " mounted inside its lag");
                if (!manager[manager.giTqMold(id)].qAvailable) fault(at + gUtf8FromWide(id) + " is not available");
                where[id] = carrier;
            }
            // Takes over the stated copies even after a fault, so later shots are judged from what
            // the allocation claims.
            on[carrier] = after;
        }
        // Carries out the releases left after the last shot. The bound is above any 32-bit cycle
        // number, and widening before adding 1 avoids overflow.
        releaseBefore(std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1);
        for (const auto& [key, day] : a.carrierDays)
            if (key.date == date && gIdSet(day.mountedAtEnd) != on[{key.machineId, key.carrierId}])
                fault("end of " + gUtf8FromWide(key.machineId + L"|" + key.carrierId) + " is not the replayed one");
    }
    return found;
}

}  // namespace zarntest
