// Random candidates allocated whole, then replayed shot by shot by a checker that knows nothing
// of how the allocation chooses: it only follows the copies from the sightings through the
// shots and the crew releases that the allocation says it carried out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "scheduler/plans/copy_allocation.h"

namespace copy_allocation_property_test {
namespace {

const std::vector<std::wstring> kDates{L"2026-03-02", L"2026-03-03"};
const std::vector<std::wstring> kMachines{L"M1", L"M2"};
const std::vector<std::wstring> kArms{L"A", L"B"};
constexpr std::int32_t kCycles = 4;

struct RandomCase {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

RandomCase MakeCase(std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
    RandomCase c;
    TzProblem& p = c.problem;
    p.moldTransferLagSlots = roll(3);
    std::map<std::wstring, std::vector<std::wstring>> copiesOf;
    std::vector<std::wstring> all;
    for (int g = 0; g < 4; ++g) {
        const std::wstring mold = L"G" + std::to_wstring(g);
        for (int k = roll(3) + 1; k-- > 0;) {
            TqMold record;
            record.name = mold;
            record.instanceId = L"g" + std::to_wstring(g) + L"c" + std::to_wstring(k);
            record.qAvailable = roll(8) != 0;
            p.factory.moldManager.oAdd(record);
            copiesOf[mold].push_back(record.instanceId);
            all.push_back(record.instanceId);
        }
    }
    for (const std::wstring& machine : kMachines) {
        if (roll(2) == 0) continue;
        TzMachineTopology topology;
        topology.machineId = machine;
        topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
        p.machineTopologies.push_back(topology);
    }
    for (const std::wstring& date : kDates) {
        for (const std::wstring& machine : kMachines) {
            TzMachineDayConfig config;
            config.date = date;
            config.machineId = machine;
            config.qAvailable = roll(10) != 0;
            config.cycleSlotCount = kCycles;
            for (const std::wstring& arm : kArms) {
                TzMachineArm record;
                record.armId = arm;
                config.arms.push_back(record);
                if (roll(5) != 0) config.carrierOpeningStates.push_back({arm, L"S", TzOpeningShotState::NoActiveShot});
            }
            p.machineDayConfigs.push_back(config);
        }
    }
    // Sightings on the first date, and a few more on the second that move copies about.
    for (const std::wstring& date : kDates) {
        std::vector<std::wstring> pool = all;
        std::shuffle(pool.begin(), pool.end(), rng);
        for (const std::wstring& machine : kMachines) {
            for (const std::wstring& arm : kArms) {
                const bool sighted = date == kDates[0] ? roll(6) != 0 : roll(3) == 0;
                if (!sighted) continue;
                TzMoldCopiesLine line{machine, arm, L"seen", date, {}};
                for (int n = roll(3); n-- > 0 && !pool.empty();) {
                    const std::wstring id = pool.back();
                    pool.pop_back();
                    line.copies.push_back({id, p.factory.moldManager[p.factory.moldManager.giTqMold(id)].name});
                }
                p.moldCopyLocations.moldCopiesLines.push_back(line);
            }
        }
    }
    c.candidate.candId = L"r";
    for (const std::wstring& date : kDates) {
        for (const std::wstring& machine : kMachines) {
            TzMachineDay day;
            day.date = date;
            day.machineId = machine;
            for (std::int32_t cycle = 1; cycle <= kCycles; ++cycle) {
                TzCycleSlot slot{cycle, {}};
                for (const std::wstring& arm : kArms) {
                    if (roll(5) < 2) continue;
                    TzArmLoad load;
                    load.armId = arm;
                    for (int e = roll(3); e-- > 0;) {
                        const std::wstring mold = L"G" + std::to_wstring(roll(4));
                        const std::vector<std::wstring>& copies = copiesOf[mold];
                        if (roll(2) == 0) {
                            load.moldQtys.push_back({mold, roll(2) + 1, {}, false});
                        } else {
                            const std::wstring name = copies[static_cast<std::size_t>(roll(static_cast<int>(copies.size())))];
                            load.moldQtys.push_back({mold, 1, {name}, roll(2) == 0});
                        }
                    }
                    slot.armLoads.push_back(load);
                }
                day.cycleSlots.push_back(slot);
            }
            c.candidate.machineDays.push_back(day);
        }
    }
    for (int r = roll(5); r-- > 0;) {
        c.candidate.crewReleases.push_back({kDates[static_cast<std::size_t>(roll(2))],
                                            kMachines[static_cast<std::size_t>(roll(2))],
                                            kArms[static_cast<std::size_t>(roll(2))],
                                            all[static_cast<std::size_t>(roll(static_cast<int>(all.size())))], roll(5)});
    }
    return c;
}

using TzCarrier = std::pair<std::wstring, std::wstring>;

std::set<std::wstring> IdSet(const std::vector<TzMoldCopy>& copies) {
    std::set<std::wstring> ids;
    for (const TzMoldCopy& copy : copies) ids.insert(copy.instanceId);
    return ids;
}

const TzArmLoad* FindLoad(const TzFactoryScheduleCand& candidate, const TzAllocatedShot& shot) {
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

// Everything the replay finds wrong, in words.
std::vector<std::string> Violations(const RandomCase& c, const TzCopyAllocation& a) {
    std::vector<std::string> found;
    const auto fault = [&](const std::string& text) { found.push_back(text); };
    const TqMoldManager& manager = c.problem.factory.moldManager;
    const std::int64_t lag = c.problem.moldTransferLagSlots;
    for (const std::wstring& date : kDates) {
        // Where the sightings up to this date put each copy.
        std::map<TzCarrier, std::set<std::wstring>> on;
        for (const TzMoldCopiesLine& line : c.problem.moldCopyLocations.moldCopiesLines) {
            if (line.date > date) continue;
            for (auto& [carrier, ids] : on)
                for (const TzMoldCopy& copy : line.copies) ids.erase(copy.instanceId);
            on[{line.machineId, line.armId}] = IdSet(line.copies);
        }
        std::map<std::wstring, TzCarrier> where;
        for (const auto& [carrier, ids] : on)
            for (const std::wstring& id : ids) where[id] = carrier;
        std::map<std::wstring, std::int64_t> freeFrom;

        const auto takeOff = [&](const TzCarrier& carrier, const std::wstring& id, std::int64_t from, const char* how) {
            if (!on[carrier].erase(id)) fault(Narrow(id) + " " + how + " from a carrier that does not hold it");
            where.erase(id);
            freeFrom[id] = from;
        };

        for (const auto& [key, day] : a.carrierDays) {
            if (key.date != date) continue;
            if (IdSet(day.mountedAtOpening) != on[{key.machineId, key.carrierId}])
                fault("opening of " + Narrow(key.machineId + L"|" + key.carrierId) + " is not the sighted one");
        }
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
        std::sort(shots.begin(), shots.end(), [](const TzAllocatedShot* x, const TzAllocatedShot* y) {
            return std::tie(x->sourceCycle->cycleIndex, x->machineId, x->carrierId) <
                   std::tie(y->sourceCycle->cycleIndex, y->machineId, y->carrierId);
        });
        std::stable_sort(releases.begin(), releases.end(),
                         [](const TzCrewRelease& x, const TzCrewRelease& y) { return x.afterCycle < y.afterCycle; });
        std::size_t nextRelease = 0;
        const auto releaseBefore = [&](std::int64_t cycle) {
            for (; nextRelease < releases.size() && releases[nextRelease].afterCycle < cycle; ++nextRelease) {
                const TzCrewRelease& r = releases[nextRelease];
                takeOff({r.machineId, r.carrierId}, r.moldInstanceId, r.afterCycle + 1 + lag, "released after a cycle");
            }
        };

        for (const TzAllocatedShot* shot : shots) {
            const std::int32_t cycle = shot->sourceCycle->cycleIndex;
            releaseBefore(cycle);
            const TzCarrier carrier{shot->machineId, shot->carrierId};
            const std::string at = Narrow(shot->shotId) + ": ";
            const std::set<std::wstring> before = on[carrier];
            const std::set<std::wstring> after = IdSet(shot->mountedAfter);
            if (shot->status != TzTimelineStatus::Complete) {
                if (after != before) fault(at + "an incomplete shot moved copies");
                continue;
            }
            const TzArmLoad* load = FindLoad(c.candidate, *shot);
            if (load == nullptr) {
                fault(at + "no such load");
                continue;
            }
            std::map<std::wstring, std::int64_t> wanted, held;
            for (const TzMoldQty& q : load->moldQtys) {
                wanted[q.moldId] += q.moldInstanceIds.empty() ? q.qty : static_cast<std::int64_t>(q.moldInstanceIds.size());
                for (const std::wstring& name : q.moldInstanceIds)
                    if (!q.qAnyCopy && !IdSet(shot->loadCopies).contains(name)) fault(at + "lacks required " + Narrow(name));
            }
            std::erase_if(wanted, [](const auto& entry) { return entry.second == 0; });
            for (const TzMoldCopy& copy : shot->loadCopies) ++held[copy.moldId];
            if (held != wanted) fault(at + "holds other quantities than its load");
            if (IdSet(shot->loadCopies) != after || shot->loadCopies.size() != after.size())
                fault(at + "mounts other copies than it holds");
            for (const std::wstring& id : before)
                if (!after.contains(id)) takeOff(carrier, id, cycle + lag, "taken off");
            for (const std::wstring& id : after) {
                if (before.contains(id)) continue;
                if (where.contains(id)) fault(at + Narrow(id) + " is still on " + Narrow(where[id].first + L"|" + where[id].second));
                if (freeFrom.contains(id) && cycle < freeFrom[id]) fault(at + Narrow(id) + " mounted inside its lag");
                if (!manager[manager.giTqMold(id)].qAvailable) fault(at + Narrow(id) + " is not available");
                where[id] = carrier;
            }
            on[carrier] = after;
        }
        releaseBefore(std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1);
        for (const auto& [key, day] : a.carrierDays)
            if (key.date == date && IdSet(day.mountedAtEnd) != on[{key.machineId, key.carrierId}])
                fault("end of " + Narrow(key.machineId + L"|" + key.carrierId) + " is not the replayed one");
    }
    return found;
}

TEST(MoldCopyAllocationProperty, RandomCandidatesReplayWithoutFault) {
    std::int64_t shots = 0, complete = 0, releases = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const RandomCase c = MakeCase(seed);
        const TzCopyAllocation allocation = gAllocateMoldCopies(c.problem, c.candidate);
        EXPECT_EQ(Violations(c, allocation), std::vector<std::string>{}) << "seed " << seed;
        EXPECT_EQ(gAllocateMoldCopies(c.problem, c.candidate), allocation) << "seed " << seed;
        for (const auto& [key, day] : allocation.carrierDays) {
            for (const TzAllocatedShot& shot : day.shots) {
                shots += shot.sourceCycle.has_value();
                complete += shot.sourceCycle.has_value() && shot.status == TzTimelineStatus::Complete;
            }
            releases += static_cast<std::int64_t>(day.executedReleases.size());
        }
        releases += static_cast<std::int64_t>(allocation.openingReleases.size());
    }
    // The cases reach both outcomes of a shot and carry releases out, so the replay proves something.
    EXPECT_GT(complete, shots / 3);
    EXPECT_LT(complete, shots);
    EXPECT_GT(releases, 20);
}

TEST(MoldCopyAllocationProperty, TheReplayCatchesACopyOnTwoCarriers) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const RandomCase c = MakeCase(seed);
        TzCopyAllocation broken = gAllocateMoldCopies(c.problem, c.candidate);
        // Give a copy that one carrier holds after its shot to another carrier's later shot.
        TzAllocatedShot* holder = nullptr;
        for (auto& [key, day] : broken.carrierDays) {
            for (TzAllocatedShot& shot : day.shots) {
                if (!shot.sourceCycle || shot.status != TzTimelineStatus::Complete) continue;
                if (holder == nullptr && !shot.mountedAfter.empty() && shot.sourceCycle->cycleIndex == 1) {
                    holder = &shot;
                } else if (holder != nullptr && shot.date == holder->date && shot.sourceCycle->cycleIndex == kCycles &&
                           (shot.machineId != holder->machineId || shot.carrierId != holder->carrierId) &&
                           !IdSet(shot.mountedAfter).contains(holder->mountedAfter.front().instanceId)) {
                    shot.mountedAfter.push_back(holder->mountedAfter.front());
                    shot.loadCopies.push_back(holder->mountedAfter.front());
                    EXPECT_FALSE(Violations(c, broken).empty()) << "seed " << seed;
                    return;
                }
            }
        }
    }
    FAIL() << "no case to break";
}

}  // namespace
}  // namespace copy_allocation_property_test
